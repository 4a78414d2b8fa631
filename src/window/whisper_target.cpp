/*
 * Clicking a player, once logged in, aims the chat line at them: their seat is stored and a prefix
 * with their nickname goes before the text already typed.
 */
#include "client.h"
#include "window/main_form.h"

#include <QLineEdit>

void MainForm::Tou_Click(int Index)
{
    Client &c = client_;
    LinkState &l = c.link;
    if (!l.loggedIn || Index < 1 || Index > 3)
        return;
    const auto i = std::size_t(Index);
    if (l.users[i].NickName.isEmpty())
        return;
    QString typed = Chat->text();
    l.whisperSeat = c.table.custom[i].Seat;
    // A second click replaces the old prefix instead of stacking a new one.
    if (!typed.isEmpty() && !l.whisperPrefix.isEmpty() && typed.contains(l.whisperPrefix))
        typed.remove(0, l.whisperPrefix.size());
    // Kept in the link state so that the next click can find this prefix and swap it.
    l.whisperPrefix = QStringLiteral("你对") + l.users[i].NickName + QStringLiteral("说:");
    Chat->setText(l.whisperPrefix + typed);
    Chat->setCursorPosition(int(Chat->text().size()));
    Chat->setFocus();
}
