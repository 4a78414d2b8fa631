// The chat box under the table: Enter sends the line (at most one per
// 0.8 s), a click on another player's picture makes the line a whisper to
// that player with the prefix "你对" name "说:" in front, and Backspace
// into that prefix takes it out whole. The prefix is the box's first part
// and stays whole: the caret never stands inside it, and an edit that
// would change it otherwise (a drop, a paste) is refused, so what the box
// shows is what goes out and a whisper never reaches the whole table. The
// own lines come back from the server like everybody's; nothing here
// writes them into the log.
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
#include <QValidator>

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

// Refuses every edit of the box that leaves it without its whisper prefix
// at the front, but for the Backspace that takes the prefix out whole and
// an edit that empties the box. Text the table itself puts there is not
// asked about.
class PrefixKeeper : public QValidator {
public:
    PrefixKeeper(QObject *parent, const Client &c) : QValidator(parent), client_(c) {}

    State validate(QString &text, int &) const override
    {
        const QString &prefix = client_.link.whisperPrefix;
        const bool kept = prefix.isEmpty() || text.isEmpty() || text.startsWith(prefix);
        return kept || client_.window.prefixCutArmed ? Acceptable : Invalid;
    }

private:
    const Client &client_;
};

} // namespace

namespace Operate {

bool ChatIsWhisper(const Client &c)
{
    const QString &prefix = c.link.whisperPrefix;
    return !prefix.isEmpty() && c.form->Chat->text().startsWith(prefix);
}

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
    if (ChatIsWhisper(c)) {
        // "你对" name "说:" becomes nick "对" name "说:".
        text.remove(0, l.whisperPrefix.size());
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
        // The prefix opens the box and the caret stands at or after its end:
        // Backspace reaches into it right after it, with nothing selected.
        // A box that no longer holds the prefix ends whisper mode as well.
        const bool intoPrefix = !Operate::ChatIsWhisper(c) ||
                                (!Chat->hasSelectedText() && Chat->cursorPosition() <= l.whisperPrefix.size());
        if (intoPrefix)
            c.window.prefixCutArmed = true;
    }
}

void MainForm::Chat_Change()
{
    WindowState &w = client_.window;
    LinkState &l = client_.link;
    if (!w.prefixCutArmed) {
        // The box lost its prefix another way (the table emptied it, or
        // the player cleared the line): the box shows a public line, and
        // whisper mode ends with the prefix, as with the cut.
        if (!l.whisperPrefix.isEmpty() && !Operate::ChatIsWhisper(client_))
            l.whisperPrefix.clear();
        return;
    }
    w.prefixCutArmed = false;
    // Whisper mode already ended (a line went out meanwhile): there is no
    // prefix left to cut, and the text saved before it must not come back.
    if (l.whisperPrefix.isEmpty())
        return;
    QString kept = w.savedChatText;
    const QString prefix = std::exchange(l.whisperPrefix, QString());
    l.whisperSeat = 0;
    // The prefix goes whole, and everything the player typed after it
    // stays. A box that no longer held it stays as it is.
    if (!kept.startsWith(prefix))
        return;
    kept.remove(0, prefix.size());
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
    if (Operate::ChatIsWhisper(c))
        typed.remove(0, l.whisperPrefix.size());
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

void MainForm::KeepCaretPastPrefix()
{
    if (!Operate::ChatIsWhisper(client_))
        return;
    const int end = int(client_.link.whisperPrefix.size());
    if (Chat->hasSelectedText() && Chat->selectionEnd() > end) {
        // A selection reaching into the prefix keeps its part after it.
        if (Chat->selectionStart() < end)
            Chat->setSelection(end, Chat->selectionEnd() - end);
    } else if (Chat->hasSelectedText() || Chat->cursorPosition() < end) {
        Chat->setCursorPosition(end);
    }
}

void MainForm::TimerChat_Timer()
{
    TimerChat->stop();
    client_.link.chatAllowed = true;
}

void MainForm::ConnectChatInput()
{
    Chat->installEventFilter(new ChatKeys(this));
    Chat->setValidator(new PrefixKeeper(Chat, client_));
    connect(Chat, &QLineEdit::textChanged, this, &MainForm::Chat_Change);
    connect(Chat, &QLineEdit::cursorPositionChanged, this, &MainForm::KeepCaretPastPrefix);
    connect(Chat, &QLineEdit::selectionChanged, this, &MainForm::KeepCaretPastPrefix);
    connect(TimerChat, &QTimer::timeout, this, &MainForm::TimerChat_Timer);
    for (int i = 1; i <= 3; ++i)
        connect(Tou[std::size_t(i)], &PictureImage::clicked, this, [this, i] { Tou_Click(i); });
    connect(Lbchat, &TextLabel::clicked, this, &MainForm::Lbchat_Click);
}

// The chat-log label beside the chat box: the same toggle as the chat-log
// button.
void MainForm::Lbchat_Click() { Operate::ToggleChatLog(client_); }
