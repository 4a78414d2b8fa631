#include "window/chat_log_list.h"

#include "client.h"
#include "window/main_form.h"

#include <QListWidget>

namespace Forms {

// Kept by the table window until the chat log window shows it.
QListWidget *ChatLogList(Client &c)
{
    auto *list = c.form->findChild<QListWidget *>(QStringLiteral("Text1"));
    if (!list) {
        list = new QListWidget(c.form.get());
        list->setObjectName(QStringLiteral("Text1"));
        list->hide();
    }
    return list;
}

} // namespace Forms
