#pragma once

struct Client;

namespace Operate {

// Whether the chat box's line goes out as a whisper: whisper mode is on and
// the box begins with its prefix, untouched, as the player sees it there.
bool ChatIsWhisper(const Client &c);

// Sends the chat box's line as the table's send button does: to the whole
// table ("name说道: text"), or, while the box holds the whisper prefix, to
// the chosen player only ("name对target说:text"). An empty box, or one with
// the prefix alone, sends nothing and keeps its text. A sent line empties
// the box and ends whisper mode.
void SendChatLine(Client &c);

} // namespace Operate
