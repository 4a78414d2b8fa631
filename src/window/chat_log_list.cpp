#include "window/chat_log_list.h"

#include "window/chat_log.h"

#include <QListWidget>

namespace Forms {

// The chat log window's own list: using it loads the window, hidden.
QListWidget *ChatLogList(Client &c)
{
    return ChatLog(c).Text1;
}

} // namespace Forms
