// The chat box under the table: Enter sends the line (at most one per
// 0.8 s), a click on another player's picture makes the line a whisper to
// that player with the prefix "你对" name "说:" in front, and Backspace
// into that prefix takes it out whole. The own lines come back from the
// server like everybody's; nothing here writes them into the log.
#include "window/chat_input.h"

#include "client.h"
#include "link/commands.h"
#include "link/frame_io.h"
#include "window/chat_log.h"
#include "window/hot_keys.h"
#include "window/main_form.h"
#include "window/popups.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <utility>

namespace {

constexpr int kLogLimit = 100;  // lines the log may hold before typing clears it

// The character keys typed in the chat box, before the box takes them.
class ChatKeys : public QObject {
public:
    explicit ChatKeys(MainForm *form) : QObject(form), form_(form) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto &key = *static_cast<QKeyEvent *>(event);
        if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)
            form_->Chat_KeyPress(HotKeys::VK_RETURN);
        else if (key.key() == Qt::Key_Backspace)
            form_->Chat_KeyPress(HotKeys::VK_BACK);
        else if (!key.text().isEmpty())
            form_->Chat_KeyPress(key.text().front().unicode());
        return false;
    }

private:
    MainForm *form_;
};

} // namespace

namespace Operate {

void SendChatLine(Client &c)
{
    LinkState &l = c.link;
    QLineEdit *box = c.form->Chat;
    QString text = box->text();
    if (text.isEmpty() || text.trimmed() == l.whisperPrefix)
        return;
    wire::InfoRecord rec;
    rec.Cmd = CMD_CHAT;
    rec.Seat = c.table.custom[0].Seat;
    const QString &nick = l.users[0].NickName;
    if (!l.whisperPrefix.isEmpty() && text.contains(l.whisperPrefix)) {
        // "你对" name "说:" becomes nick "对" name "说:". The prefix comes out
        // where it stands, so what was typed in front of it stays whole.
        text.remove(text.indexOf(l.whisperPrefix), l.whisperPrefix.size());
        rec.value[1] = std::int16_t(l.whisperSeat);
        text = nick + l.whisperPrefix.mid(1) + text;
    } else {
        text = nick + QStringLiteral("说道: ") + text;
    }
    l.whisperPrefix.clear();
    box->clear();
    l.chatOut = text;
    General::SendCommand(c, rec);
}

} // namespace Operate

void MainForm::Chat_KeyPress(int KeyAscii)
{
    Client &c = client_;
    LinkState &l = c.link;
    if (Forms::ChatLogLineCount(c) > kLogLimit)
        Forms::ClearChatLog(c);
    if (KeyAscii == HotKeys::VK_RETURN && !l.onlookerMode) {
        if (l.chatAllowed) {
            // The lock is taken even when the box turns out to hold nothing
            // to send.
            l.chatAllowed = false;
            TimerChat->start();
            Operate::SendChatLine(c);
        } else if (!Chat->text().isEmpty()) {
            Forms::AddChatLogLine(c, QStringLiteral("（发送消息太快！）"));
            Chat->clear();
        }
    }
    if (!l.whisperPrefix.isEmpty() && KeyAscii == HotKeys::VK_BACK) {
        c.window.savedChatText = Chat->text();
        // The prefix stands wherever the player's typing left it: text may
        // come before it. Backspace reaches into it when what it deletes
        // (the selection, or the character before the caret) overlaps it;
        // at the very start of a box that opens with it the cut waits for
        // the next change.
        // A box that no longer holds the prefix ends whisper mode as well.
        const qsizetype at = Chat->text().indexOf(l.whisperPrefix);
        const qsizetype end = at + l.whisperPrefix.size();
        bool intoPrefix = at < 0;
        if (at >= 0 && Chat->hasSelectedText()) {
            const qsizetype from = Chat->selectionStart();
            intoPrefix = from < end && from + Chat->selectedText().size() > at;
        } else if (at >= 0) {
            const qsizetype caret = Chat->cursorPosition();
            intoPrefix = (caret > at && caret <= end) || (at == 0 && caret == 0);
        }
        if (intoPrefix)
            c.window.prefixCutArmed = true;
    }
}

void MainForm::Chat_Change()
{
    WindowState &w = client_.window;
    LinkState &l = client_.link;
    if (!w.prefixCutArmed)
        return;
    w.prefixCutArmed = false;
    // Whisper mode already ended (a line went out meanwhile): there is no
    // prefix left to cut, and the text saved before it must not come back.
    if (l.whisperPrefix.isEmpty())
        return;
    QString kept = w.savedChatText;
    const QString prefix = std::exchange(l.whisperPrefix, QString());
    l.whisperSeat = 0;
    // The prefix goes whole from where it stood, and everything the player
    // typed before and after it stays. A box that no longer holds it (it
    // was emptied or edited while whisper mode stayed on) stays as it is.
    const qsizetype at = kept.indexOf(prefix);
    if (at < 0)
        return;
    kept.remove(at, prefix.size());
    Chat->setText(kept);
    Chat->setCursorPosition(int(Chat->text().size()));
}

void MainForm::Tou_Click(int Index)
{
    Client &c = client_;
    LinkState &l = c.link;
    if (!l.loggedIn || Index < 1 || Index > 3)
        return;
    const QString &target = l.users[std::size_t(Index)].NickName;
    if (target.isEmpty())
        return;
    QString typed = Chat->text();
    l.whisperSeat = c.table.custom[std::size_t(Index)].Seat;
    // A second click replaces the old prefix rather than stacking another
    // in front of it.
    if (!typed.isEmpty() && !l.whisperPrefix.isEmpty() && typed.contains(l.whisperPrefix))
        typed.remove(typed.indexOf(l.whisperPrefix), l.whisperPrefix.size());
    l.whisperPrefix = QStringLiteral("你对") + target + QStringLiteral("说:");
    Chat->setText(l.whisperPrefix + typed);
    Chat->setCursorPosition(int(Chat->text().size()));
    // The keys the player now types are for the box, wherever the keyboard
    // was: one of the table's own windows opened last (the chat log, the
    // phrases) keeps it after a click on the table where no window manager
    // hands it over, and the line would go there.
    activateWindow();
    Chat->setFocus();
}

void MainForm::TimerChat_Timer()
{
    TimerChat->stop();
    client_.link.chatAllowed = true;
}

void MainForm::ConnectChatInput()
{
    Chat->installEventFilter(new ChatKeys(this));
    connect(Chat, &QLineEdit::textChanged, this, &MainForm::Chat_Change);
    connect(TimerChat, &QTimer::timeout, this, &MainForm::TimerChat_Timer);
    for (int i = 1; i <= 3; ++i)
        connect(Tou[std::size_t(i)], &PictureImage::clicked, this, [this, i] { Tou_Click(i); });
    connect(Lbchat, &TextLabel::clicked, this, &MainForm::Lbchat_Click);
}

// The chat-log label beside the chat box: the same toggle as the chat-log
// button.
void MainForm::Lbchat_Click() { Operate::ToggleChatLog(client_); }
