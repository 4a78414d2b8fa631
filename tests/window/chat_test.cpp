// The chat box, the chat log window and the word filter: Enter and its
// flood lock, whispers by a click on a player's picture, Backspace into the
// whisper prefix, the log's toggle, placement, hiding and clearing.
#include "../table/hand_fixture.h"
#include "loopback.h"
#include "send_click.h"
#include "table/resets.h"
#include "window/chat_log.h"
#include "window/hot_keys.h"
#include "window/design_geometry.h"
#include "window/popup_place.h"
#include "window/popups.h"
#include "window/control_setup.h"
#include "window/text_fit.h"
#include "window/word_filter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <span>

namespace {

const QSize kSmallScreen{800, 600};

std::unique_ptr<TestClient> AtTable(QSize screen = kLargeScreen)
{
    auto t = PlayingClient(0, 1, screen);
    Client &c = t->c();
    c.form->SetWindowTw({1200, 900, screen.width() * 15.0, screen.height() * 15.0});
    c.form->show();
    c.link.users[0].NickName = QStringLiteral("Alice");
    c.link.users[1].NickName = QStringLiteral("Bob");
    c.link.users[2].NickName = QStringLiteral("Carol");
    return t;
}

struct ChatSent {
    QString text;
    int whisperSeat = 0;
    bool operator==(const ChatSent &) const = default;
};
std::vector<ChatSent> TakeChat(TestClient &t)
{
    std::vector<ChatSent> out;
    auto &ring = t.c().link.sendRing;
    while (ring.Unread() >= wire::FRAME_SIZE) {
        const wire::Frame f = ring.TakeFrame();
        if (f[3] == CMD_CHAT)
            out.push_back({Gbk::Decode(std::span(f).subspan(16, 200)), f[10] << 8 | f[11]});
    }
    return out;
}

// A key as the keyboard delivers it to the chat box.
void Key(Client &c, Qt::Key key, const QString &text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(c.form->Chat, &press);
}
void Enter(Client &c) { Key(c, Qt::Key_Return, QStringLiteral("\r")); }
void Backspace(Client &c, int caret)
{
    c.form->Chat->setCursorPosition(caret);
    Key(c, Qt::Key_Backspace, QStringLiteral("\b"));
}

QStringList LogLines(Client &c)
{
    QStringList out;
    QListWidget *list = Forms::ChatLog(c).Text1;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

const QString kTooFast = QStringLiteral("（发送消息太快！）");

TEST(WordFilter, RemovesEachBlockedWordEverywhereCaseSensitively)
{
    struct Case {
        const char16_t *in, *out;
    };
    for (const Case k : {
             Case{u"今天手气不错", u"今天手气不错"},               // nothing blocked
             Case{u"Fuck SHIT fUck", u"Fuck SHIT fUck"},           // capitals stay
             Case{u"unfuckable shitty", u"unable ty"},             // inside longer words too
             Case{u"屄屄a屄", u"a"},                               // the single character
             Case{u"傻逼fuck王八蛋shit", u""},                      // nothing but blocked words
             Case{u"傻fuck逼", u"傻逼"},                            // its pieces joined by a later removal: stays
             Case{u"fu傻逼ck", u""},                                // joined for a later word: removed
         }) {
        EXPECT_EQ(FiltChat::FilterChat(QString::fromUtf16(k.in)), QString::fromUtf16(k.out))
            << QString::fromUtf16(k.in).toStdString();
    }
    // A long all-double-byte line, and every blocked word travels in GBK.
    const QString line(100, QChar(u'屄'));
    EXPECT_TRUE(FiltChat::FilterChat(line).isEmpty());
    EXPECT_TRUE(Gbk::EncodeChar(U'屄').has_value());
}

TEST(ChatInput, EnterSendsAtMostOneLineInEightHundredMilliseconds)
{
    auto t = AtTable();
    Client &c = t->c();
    MainForm &f = *c.form;
    f.Chat->setText(QStringLiteral("一"));
    Enter(c);
    EXPECT_EQ(TakeChat(*t), (std::vector<ChatSent>{{QStringLiteral("Alice说道: 一"), 0}}));
    EXPECT_TRUE(f.TimerChat->isActive());
    EXPECT_EQ(f.TimerChat->interval(), 800);

    // Too soon: the line is lost and the log says why.
    f.Chat->setText(QStringLiteral("二"));
    Enter(c);
    EXPECT_TRUE(TakeChat(*t).empty());
    EXPECT_TRUE(f.Chat->text().isEmpty());
    EXPECT_EQ(LogLines(c), QStringList{kTooFast});
    // An empty box draws no notice.
    Enter(c);
    EXPECT_EQ(LogLines(c).size(), 1);

    // Once the pause has run out on the event loop, Enter sends again.
    ASSERT_TRUE(WaitUntil([&] { return c.link.chatAllowed; }));
    EXPECT_FALSE(f.TimerChat->isActive());
    f.Chat->setText(QStringLiteral("三"));
    Enter(c);
    EXPECT_EQ(TakeChat(*t), (std::vector<ChatSent>{{QStringLiteral("Alice说道: 三"), 0}}));
}

TEST(ChatInput, AnEmptyEnterTakesTheLockAndAnOnlookersEnterDoesNothing)
{
    auto t = AtTable();
    Client &c = t->c();
    Enter(c);
    EXPECT_FALSE(c.link.chatAllowed);
    c.form->Chat->setText(QStringLiteral("hi"));
    Enter(c);
    EXPECT_TRUE(TakeChat(*t).empty());
    EXPECT_EQ(LogLines(c), QStringList{kTooFast});

    auto o = AtTable();
    Client &oc = o->c();
    oc.link.onlookerMode = true;
    oc.form->Chat->setText(QStringLiteral("hi"));
    Enter(oc);
    EXPECT_TRUE(TakeChat(*o).empty());
    EXPECT_TRUE(oc.link.chatAllowed);
    EXPECT_EQ(oc.form->Chat->text(), QStringLiteral("hi"));
}

TEST(ChatInput, AClickOnAPlayersPictureMakesTheLineAWhisper)
{
    auto t = AtTable();
    Client &c = t->c();
    MainForm &f = *c.form;
    const int bobMask = c.table.custom[1].Seat;
    ASSERT_NE(bobMask, 0);
    Q_EMIT f.Tou[1]->clicked();
    EXPECT_EQ(f.Chat->text(), QStringLiteral("你对Bob说:"));
    f.Chat->insert(QStringLiteral("hi"));
    EXPECT_EQ(f.Chat->text(), QStringLiteral("你对Bob说:hi"));
    Enter(c);
    EXPECT_EQ(TakeChat(*t), (std::vector<ChatSent>{{QStringLiteral("Alice对Bob说:hi"), bobMask}}));
    EXPECT_TRUE(f.Chat->text().isEmpty());
    // The next line is public.
    f.TimerChat_Timer();
    f.Chat->setText(QStringLiteral("all"));
    Enter(c);
    EXPECT_EQ(TakeChat(*t), (std::vector<ChatSent>{{QStringLiteral("Alice说道: all"), 0}}));

    // A second click changes the target and keeps what was typed.
    f.Chat->setText(QStringLiteral("hello"));
    Q_EMIT f.Tou[1]->clicked();
    Q_EMIT f.Tou[2]->clicked();
    EXPECT_EQ(f.Chat->text(), QStringLiteral("你对Carol说:hello"));
    EXPECT_EQ(c.link.whisperSeat, c.table.custom[2].Seat);
}

TEST(ChatInput, PicturesThatDoNotWhisper)
{
    struct Case {
        const char *name;
        int index;
        bool loggedIn;
        bool nickname;
    };
    for (const Case k : {Case{"own picture", 0, true, true}, Case{"no nickname", 3, true, false},
                         Case{"before the login", 1, false, true}}) {
        SCOPED_TRACE(k.name);
        auto t = AtTable();
        Client &c = t->c();
        c.link.loggedIn = k.loggedIn;
        if (!k.nickname)
            c.link.users[std::size_t(k.index)].NickName.clear();
        c.form->Chat->setText(QStringLiteral("x"));
        c.form->Tou_Click(k.index);
        EXPECT_EQ(c.form->Chat->text(), QStringLiteral("x"));
        EXPECT_TRUE(c.link.whisperPrefix.isEmpty());
    }
}

TEST(ChatInput, BackspaceIntoTheWhisperPrefixTakesItOutWhole)
{
    const QString prefix = QStringLiteral("你对Bob说:");  // 7 characters
    struct Case {
        const char *name;
        int caret;
        QString after;
        bool whisperAfter;
        int selected = 0;  // characters selected back from the caret
    };
    for (const Case &k : {
             Case{"inside the prefix", 3, QStringLiteral("hello"), false},
             Case{"right after it", 7, QStringLiteral("hello"), false},
             Case{"in the typed text", 9, prefix + QStringLiteral("hllo"), true},
             // The caret cannot stand before the prefix: it goes to its end.
             Case{"at the very start", 0, QStringLiteral("hello"), false},
             // A selection within the prefix is none: the prefix goes whole.
             Case{"a selection within the prefix", 5, QStringLiteral("hello"), false, 3},
             // One reaching past it deletes only its part after the prefix.
             Case{"a selection reaching out of the prefix", 9, prefix + QStringLiteral("llo"), true, 4},
             Case{"a selection in the typed text", 10, prefix + QStringLiteral("hlo"), true, 2},
         }) {
        SCOPED_TRACE(k.name);
        auto t = AtTable();
        Client &c = t->c();
        MainForm &f = *c.form;
        f.Tou_Click(1);
        f.Chat->insert(QStringLiteral("hello"));
        if (k.selected > 0) {
            f.Chat->setSelection(k.caret - k.selected, k.selected);
            Key(c, Qt::Key_Backspace, QStringLiteral("\b"));
        } else {
            Backspace(c, k.caret);
        }
        EXPECT_EQ(f.Chat->text(), k.after);
        EXPECT_EQ(!c.link.whisperPrefix.isEmpty(), k.whisperAfter);
        if (!k.whisperAfter) {
            EXPECT_EQ(c.link.whisperSeat, 0);
            EXPECT_EQ(f.Chat->cursorPosition(), f.Chat->text().size());
        }
    }

    // A box emptied while whisper mode stayed on is left alone by the cut.
    auto e = AtTable();
    Client &ec = e->c();
    ec.form->Tou_Click(1);
    ec.form->Chat->setText(QStringLiteral("ab"));
    Backspace(ec, 1);
    EXPECT_EQ(ec.form->Chat->text(), QStringLiteral("b"));
    EXPECT_TRUE(ec.link.whisperPrefix.isEmpty());

    // A line sent after an armed cut does not bring the saved text back.
    auto s = AtTable();
    Client &sc = s->c();
    sc.form->Tou_Click(1);
    sc.form->Chat->insert(QStringLiteral("hi"));
    Backspace(sc, 0);
    Enter(sc);
    EXPECT_EQ(TakeChat(*s).size(), 1u);
    EXPECT_TRUE(sc.form->Chat->text().isEmpty());
}

// However the player moves the caret or edits the box, what he types goes
// after the whisper prefix, the prefix stays as it is, and the line goes
// out as the whisper the box shows.
TEST(ChatInput, EditsNeverBreakTheWhisperPrefix)
{
    const QString prefix = QStringLiteral("你对Bob说:");  // 7 characters
    const auto pointAt = [](QLineEdit *box, int position) {
        const QSignalBlocker quiet(box);
        const int caret = box->cursorPosition();
        box->setCursorPosition(position);
        const QPoint at = box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        box->setCursorPosition(caret);
        return at;
    };
    struct Case {
        const char *name;
        std::function<void(Client &)> edit;
        QString box;  // what the box shows then
    };
    for (const Case &k : {
             Case{"a click inside the prefix, then keys",
                  [&](Client &c) {
                      // Where the click lands is read before any caret rule.
                      const QPoint at = pointAt(c.form->Chat, 2);
                      for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                          QMouseEvent e(type, at, c.form->Chat->mapToGlobal(at), Qt::LeftButton,
                                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                        Qt::NoModifier);
                          QApplication::sendEvent(c.form->Chat, &e);
                      }
                      Key(c, Qt::Key_P, QStringLiteral("p"));
                      Key(c, Qt::Key_S, QStringLiteral("s"));
                  },
                  prefix + QStringLiteral("pshi")},
             Case{"Home, then keys",
                  [](Client &c) {
                      Key(c, Qt::Key_Home);
                      Key(c, Qt::Key_P, QStringLiteral("p"));
                  },
                  prefix + QStringLiteral("phi")},
             Case{"the whole box selected, then a key",
                  [](Client &c) {
                      c.form->Chat->selectAll();
                      Key(c, Qt::Key_X, QStringLiteral("x"));
                  },
                  prefix + QStringLiteral("x")},
             Case{"the whole box selected, then Delete",
                  [](Client &c) {
                      c.form->Chat->selectAll();
                      Key(c, Qt::Key_Delete);
                  },
                  prefix},
             Case{"a paste with the caret put inside the prefix",
                  [](Client &c) {
                      QApplication::clipboard()->setText(QStringLiteral("zz"));
                      c.form->Chat->setCursorPosition(3);
                      c.form->Chat->paste();
                  },
                  prefix + QStringLiteral("zzhi")},
             Case{"an input method's text aimed into the prefix",
                  [](Client &c) {
                      c.form->Chat->setCursorPosition(7);
                      QInputMethodEvent e;
                      e.setCommitString(QStringLiteral("好"), -5, 0);
                      QApplication::sendEvent(c.form->Chat, &e);
                  },
                  prefix + QStringLiteral("hi")},
         }) {
        SCOPED_TRACE(k.name);
        auto t = AtTable();
        Client &c = t->c();
        MainForm &f = *c.form;
        f.Tou_Click(1);
        f.Chat->insert(QStringLiteral("hi"));
        k.edit(c);
        EXPECT_EQ(f.Chat->text().toStdString(), k.box.toStdString());
        EXPECT_GE(f.Chat->cursorPosition(), prefix.size());
        Enter(c);
        // The prefix alone is no line.
        std::vector<ChatSent> sent;
        if (k.box != prefix)
            sent.push_back({QStringLiteral("Alice对Bob说:") + k.box.mid(prefix.size()), c.table.custom[1].Seat});
        const std::vector<ChatSent> got = TakeChat(*t);
        EXPECT_EQ(got, sent) << "sent " << got.size() << " line(s): "
                             << (got.empty() ? std::string() : got[0].text.toStdString()) << " to seat "
                             << (got.empty() ? 0 : got[0].whisperSeat);
    }

    // A box the table empties, or the player clears, shows a public line,
    // and whisper mode ends with the prefix.
    auto t = AtTable();
    Client &c = t->c();
    MainForm &f = *c.form;
    f.Tou_Click(1);
    f.Chat->insert(QStringLiteral("hi"));
    f.Chat->clear();
    EXPECT_TRUE(c.link.whisperPrefix.isEmpty());
    f.Chat->insert(QStringLiteral("all"));
    Enter(c);
    EXPECT_EQ(TakeChat(*t), (std::vector<ChatSent>{{QStringLiteral("Alice说道: all"), 0}}));
}

TEST(ChatInput, TypingIntoTheChatBoxClearsALogOfMoreThanAHundredLines)
{
    auto t = AtTable();
    Client &c = t->c();
    for (int i = 0; i < 100; ++i)
        Forms::AddChatLogLine(c, QString::number(i));
    Key(c, Qt::Key_A, QStringLiteral("a"));
    EXPECT_EQ(Forms::ChatLogLineCount(c), 100) << "a hundred lines stay";
    Forms::AddChatLogLine(c, QStringLiteral("101"));
    Forms::AddChatLogLine(c, QStringLiteral("102"));
    EXPECT_EQ(Forms::ChatLogLineCount(c), 102) << "the log grows while nobody types";
    Key(c, Qt::Key_B, QStringLiteral("b"));
    EXPECT_EQ(Forms::ChatLogLineCount(c), 0);
    EXPECT_EQ(c.form->Chat->text(), QStringLiteral("ab"));
}

// The chat-log button and the chat-log label beside the chat box, each
// pressed as a player does, are the same toggle.
TEST(ChatLog, TheToggleShowsAndPlacesTheLogAfreshAndHidesIt)
{
    for (const QSize screen : {kLargeScreen, kSmallScreen}) {
        for (const bool label : {false, true}) {
            SCOPED_TRACE(screen.width());
            SCOPED_TRACE(label ? "the chat-log label" : "the chat-log button");
            auto t = AtTable(screen);
            Client &c = t->c();
            MainForm &f = *c.form;
            const double s = c.window.sx;
            const auto toggle = [&] { SendClick(label ? static_cast<QWidget *>(f.Lbchat) : f.AnNiu[1]); };
            // At the table's left edge, ending above the own hand: its
            // tiles' top (564), a chosen tile 10 pixels higher, a gap of 4.
            // On the small table the log, as wide as its readable lines
            // need, reaches there into the claim buttons' row, which is
            // kept free from the hand's start: it ends just above the row.
            const auto expectPlaced = [&] {
                const Talk &log = Forms::ChatLog(c);
                const QRectF w = f.WindowTw();
                const double x0 = w.left() + f.Pic1LeftTw(), y0 = w.top() + f.Pic1TopTw();
                const double handTopPx = 564 * s - 10 - 4 * s;
                const QRectF at = PopupPlace::GeometryTw(&log);
                EXPECT_NEAR(at.left(), x0 + 8 * s * 15, 15);
                QRect bar;
                for (std::size_t i = 1; i < f.Operation.size(); ++i)
                    bar |= QRect(f.Operation[i]->mapToGlobal(QPoint()), f.Operation[i]->size());
                const QRect low = log.frameGeometry().translated(
                    0, int(std::lround((y0 + handTopPx * 15 - at.bottom()) / 15)));
                const bool meetsBar = low.intersects(bar);
                EXPECT_EQ(meetsBar, screen == kSmallScreen);
                if (!meetsBar) {
                    EXPECT_NEAR(at.top(), y0 + handTopPx * 15 - at.height(), 15);
                } else {
                    EXPECT_LT(log.frameGeometry().bottom(), bar.top());
                    EXPECT_GE(log.frameGeometry().bottom(), bar.top() - 4) << "lifted higher than clears the row";
                }
            };
            toggle();
            ASSERT_TRUE(Forms::ChatLogLoaded(c));
            Talk &log = Forms::ChatLog(c);
            ASSERT_TRUE(log.isVisible());
            // Drawn for the large table, shrunk with the small one, but no
            // further than its 12-pixel lines' digits stay ten pixels tall,
            // and never larger than on the large table.
            const double k = std::min(
                1.0, std::max(s, TextFit::InkReadablePixels(ControlSetup::SongFont(9)) / 12.0));
            EXPECT_EQ(log.size(), QSize(qRound(320 * k), qRound(180 * k)));
            EXPECT_EQ(log.Text1->geometry(), DesignGeometry::ToPixels({8 * k, 16 * k, 305 * k, 158 * k}, 1));
            expectPlaced();
            toggle();
            EXPECT_FALSE(log.isVisible());
            // The table moved: the next opening follows it.
            f.SetWindowTw(f.WindowTw().translated(1500, 750));
            toggle();
            EXPECT_TRUE(log.isVisible());
            expectPlaced();
        }
    }
}

// The log's lines read on both tables: 10 pixels or more, and a line of
// the 46 columns the log wraps to (23 double-byte characters) whole in the
// list's width, beside the scroll bar of a full log.
TEST(ChatLog, ItsLinesReadWholeOnBothTables)
{
    for (const QSize screen : {kLargeScreen, kSmallScreen}) {
        SCOPED_TRACE(screen.width());
        auto t = AtTable(screen);
        Client &c = t->c();
        SendClick(c.form->AnNiu[1]);
        Talk &log = Forms::ChatLog(c);
        ASSERT_TRUE(log.isVisible());
        for (int i = 0; i < 30; ++i)
            Forms::AddChatLogText(c, QString(23, QChar(0x8BDD)), 46);
        EXPECT_GE(QFontInfo(log.Text1->font()).pixelSize(), TextFit::kReadablePixels);
        EXPECT_TRUE(TextFit::LinesWhole(log.Text1));
    }
}

TEST(ChatLog, WaysToHideTheLog)
{
    const std::vector<std::pair<const char *, std::function<void(Client &)>>> ways = {
        {"its strip", [](Client &c) { Q_EMIT Forms::ChatLog(c).Label1->clicked(); }},
        {"Alt then C inside it",
         [](Client &c) {
             Forms::ChatLog(c).Text1_KeyDown(HotKeys::VK_ALT, 0);
             Forms::ChatLog(c).Text1_KeyDown(HotKeys::VK_C, 0);
         }},
        {"C then Alt inside it",
         [](Client &c) {
             Forms::ChatLog(c).Text1_KeyDown(HotKeys::VK_C, 0);
             Forms::ChatLog(c).Text1_KeyDown(HotKeys::VK_ALT, 0);
         }},
        {"a click on the table", [](Client &c) { c.form->Pic1_Click(); }},
        {"the table reset", [](Client &c) { NewGame::ResetTable(c); }},
        {"the boss key", [](Client &c) { c.form->Pic1_KeyDown(HotKeys::VK_F1, 0); }},
    };
    for (const auto &[name, hide] : ways) {
        SCOPED_TRACE(name);
        auto t = AtTable();
        Client &c = t->c();
        Forms::AddChatLogLine(c, QStringLiteral("kept"));
        Operate::ShowChatLog(c);
        ASSERT_TRUE(Forms::ChatLog(c).isVisible());
        hide(c);
        EXPECT_FALSE(Forms::ChatLog(c).isVisible());
        EXPECT_EQ(LogLines(c), QStringList{QStringLiteral("kept")});
    }
    // Another key between Alt and C keeps it open; Alt then C on the table
    // closes it, as the chat button does.
    auto t = AtTable();
    Client &c = t->c();
    Operate::ShowChatLog(c);
    Forms::ChatLog(c).Text1_KeyDown(HotKeys::VK_ALT, 0);
    Forms::ChatLog(c).Text1_KeyDown(HotKeys::VK_SPACE, 0);
    Forms::ChatLog(c).Text1_KeyDown(HotKeys::VK_C, 0);
    EXPECT_TRUE(Forms::ChatLog(c).isVisible());
    c.form->Pic1_KeyDown(HotKeys::VK_ALT, 0);
    c.form->Pic1_KeyDown(HotKeys::VK_C, 0);
    EXPECT_FALSE(Forms::ChatLog(c).isVisible());
}

} // namespace
