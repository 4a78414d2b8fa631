#pragma once

class QListWidget;
struct Client;

namespace Forms {

// The chat log's list of lines, made on first use.
QListWidget *ChatLogList(Client &c);

} // namespace Forms
