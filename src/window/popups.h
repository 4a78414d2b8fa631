#pragma once

struct Client;

// The pop-up windows over the table that the table buttons and the keys
// open and hide, beyond the end-of-hand windows and the quit dialog: the
// chat log, the quick phrases, the settings window and the player card.
// Until a window exists its calls have nothing to show or hide.
namespace Operate {
// The chat log's own toggle (its label on the table and the chat-log
// button): a visible log is hidden, a hidden one shown and placed.
void ToggleChatLog(Client &c);
// The chat log shown and placed.
void ShowChatLog(Client &c);
// The settings button: a visible settings window is hidden, a hidden one
// shown near the lower right corner of the table.
void ToggleSettings(Client &c);
} // namespace Operate

namespace Forms {
void HideChatLog(Client &c);
void HidePhrases(Client &c);
void HideSettings(Client &c);
// The player card, hidden (kept) or closed (made afresh on its next use).
void HidePlayerCard(Client &c);
void ClosePlayerCard(Client &c);
} // namespace Forms
