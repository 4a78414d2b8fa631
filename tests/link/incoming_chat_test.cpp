// Chat frames from the server as they are unpacked: plug-in messages handed
// on, the text read from its bytes, the speaker's position, the own name,
// the blocked words, the chat log and the message strip, quick phrases in
// the speaker's voice, and the chat button's flashing.
#include "../table/hand_fixture.h"
#include "link/incoming_chat.h"
#include "window/chat_log.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>

namespace {

constexpr int kOwnIndex = 3;  // own seat mask 8

std::unique_ptr<TestClient> Table(PluginRecorder *plugIn = nullptr)
{
    auto t = PlayingClient(kOwnIndex, 1);
    // The own name as the profile gives it, and a strip without the
    // start-up's line.
    t->c().link.users[0].NickName = QStringLiteral("ALICE");
    for (QListWidget *line : t->c().form->Sysmsg)
        line->clear();
    if (plugIn) {
        t->c().results.Prop_Dll = plugIn;
        t->c().results.Prop_GameDllState = PROP_RUNNING;
    }
    return t;
}

RawFrame ChatFrame(int seat, const QString &text, int list = 0, int item = 0, std::uint32_t marker = 0)
{
    RawFrame f;
    f.Cmd(CMD_CHAT).Set(6, {seat}).Set(9, {list}).Set(15, {item});
    PutText(f, 16, Gbk::Encode(text));
    f.Set(236, {int(marker >> 24), int(marker >> 16 & 0xFF), int(marker >> 8 & 0xFF), int(marker & 0xFF)});
    return f;
}

QStringList LogLines(Client &c)
{
    QStringList out;
    if (!Forms::ChatLogLoaded(c))
        return out;
    QListWidget *list = c.window.chatLog->Text1;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

QStringList Strip(Client &c)
{
    QStringList out;
    for (QListWidget *line : c.form->Sysmsg)
        out << (line->count() ? line->item(0)->text() : QString());
    return out;
}

TEST(IncomingChat, PlugInMessagesGoToThePlugInAndNeverToTheLog)
{
    for (const std::uint32_t marker : {272u, 260u}) {
        for (const bool running : {true, false}) {
            SCOPED_TRACE(testing::Message() << marker << (running ? " running" : " not running"));
            PluginRecorder plugIn;
            auto t = Table(running ? &plugIn : nullptr);
            Client &c = t->c();
            Dispatch(*t, ChatFrame(4, QStringLiteral("BOT_B说道: 道具"), 0, 0, marker));
            EXPECT_EQ(plugIn.frames.size(), running ? 1u : 0u);
            EXPECT_TRUE(LogLines(c).isEmpty());
            EXPECT_EQ(Strip(c), (QStringList{QString(), QString()}));
            EXPECT_EQ(c.window.chatBlinkCount, 0);
        }
    }
    // Any other marker is chat, the plug-in running or not.
    PluginRecorder plugIn;
    auto t = Table(&plugIn);
    Dispatch(*t, ChatFrame(4, QStringLiteral("BOT_B说道: 你好"), 0, 0, 0x00010110));
    EXPECT_TRUE(plugIn.frames.empty());
    EXPECT_EQ(LogLines(t->c()), QStringList{QStringLiteral(" BOT_B说道: 你好")});
}

TEST(IncomingChat, TheSpeakersPositionDecidesTheFlashing)
{
    struct Case {
        int seat;
        int position;  // as left in info.Seat
        int blinks;
    };
    for (const Case k : {Case{4, 1, 8}, Case{2, 2, 8}, Case{1, 3, 8}, Case{8, 0, 0}, Case{0, 0, 0},
                         Case{0x34, 1, 8}}) {
        SCOPED_TRACE(k.seat);
        auto t = Table();
        Client &c = t->c();
        Arrive(c, {ChatFrame(k.seat, QStringLiteral("一句话")).bytes});
        General::ReceiveFrame(c);
        EXPECT_EQ(c.link.info.Seat, k.position);
        EXPECT_EQ(c.window.chatBlinkCount, k.blinks);
        EXPECT_EQ(LogLines(c), QStringList{QStringLiteral(" 一句话")});
    }
    // Before the own seat is known the mask stays as it came, and a line
    // from any seat but none flashes the button.
    auto t = Table();
    Client &c = t->c();
    c.table.custom[0].Seat = 0;
    Arrive(c, {ChatFrame(2, QStringLiteral("早")).bytes});
    General::ReceiveFrame(c);
    EXPECT_EQ(c.link.info.Seat, 2);
    EXPECT_EQ(c.window.chatBlinkCount, 8);
}

TEST(IncomingChat, TheOwnNameBecomesYouExceptInNotices)
{
    struct Case {
        const char16_t *text;
        const char16_t *logged;
    };
    for (const Case k : {
             Case{u"ALICE说道: 早", u" 你说道: 早"},
             Case{u"BOT_A对ALICE说:跟ALICE说", u" BOT_A对你说:跟ALICE说"},  // the first only
             Case{u"BOT_A说道: alice", u" BOT_A说道: alice"},                // exact case
             Case{u"系统提示：ALICE进入了房间", u" 系统提示：ALICE进入了房间"},
         }) {
        auto t = Table();
        Client &c = t->c();
        ASSERT_EQ(c.link.users[0].NickName, QStringLiteral("ALICE"));
        Dispatch(*t, ChatFrame(0, QString::fromUtf16(k.text)));
        EXPECT_EQ(LogLines(c), QStringList{QString::fromUtf16(k.logged)});
        EXPECT_EQ(Strip(c)[0], QString::fromUtf16(k.logged).mid(1));
        EXPECT_EQ(c.window.chatBlinkCount, 0);  // a notice from seat 0 does not flash
    }
    // Without an own nickname nothing is replaced (an empty name matches
    // everywhere).
    auto t = Table();
    t->c().link.users[0].NickName.clear();
    Dispatch(*t, ChatFrame(1, QStringLiteral("BOT_C说道: 好")));
    EXPECT_EQ(LogLines(t->c()), QStringList{QStringLiteral(" BOT_C说道: 好")});
}

TEST(IncomingChat, LongLinesWrapAtFortySixColumnsAndTheStripTakesFortyFive)
{
    const QString han(23, QChar(u'中'));  // 46 columns
    const QString ascii(37, u'x');
    auto t = Table();
    Client &c = t->c();
    // 60 characters: logged whole in two lines, posted as the first 45
    // (over both rows of the strip, too long for one at a readable size).
    Dispatch(*t, ChatFrame(4, han + ascii));
    EXPECT_EQ(LogLines(c), (QStringList{u' ' + han, u' ' + ascii}));
    EXPECT_EQ(Strip(c).join(QString()), (han + ascii).left(45));
    // A double-byte character that goes past the width stays on its line.
    Forms::ClearChatLog(c);
    Dispatch(*t, ChatFrame(4, u'a' + han + QStringLiteral("尾")));
    EXPECT_EQ(LogLines(c), (QStringList{QStringLiteral(" a") + han, QStringLiteral(" 尾")}));
}

TEST(IncomingChat, BlockedWordsAreRemovedAndALineOfNothingElseIsNotLogged)
{
    auto t = Table();
    Client &c = t->c();
    Dispatch(*t, ChatFrame(4, QStringLiteral("傻逼fuck")));
    EXPECT_TRUE(LogLines(c).isEmpty());
    Dispatch(*t, ChatFrame(4, QStringLiteral("BOT_B说道: 你个傻逼，Fuck")));
    EXPECT_EQ(LogLines(c), QStringList{QStringLiteral(" BOT_B说道: 你个，Fuck")});
}

TEST(IncomingChat, ThreeLinesInARowLeaveTheLastTwoInTheStripAndAllInTheLog)
{
    auto t = Table();
    Client &c = t->c();
    for (const char16_t *line : {u"一", u"二", u"三"})
        Dispatch(*t, ChatFrame(4, QString::fromUtf16(line)));
    EXPECT_EQ(Strip(c), (QStringList{QStringLiteral("二"), QStringLiteral("三")}));
    EXPECT_EQ(LogLines(c), (QStringList{QStringLiteral(" 一"), QStringLiteral(" 二"), QStringLiteral(" 三")}));
    // The log stays scrolled to its newest line, also while hidden.
    QListWidget *list = c.window.chatLog->Text1;
    EXPECT_FALSE(c.window.chatLog->isVisible());
    for (int i = 0; i < 40; ++i)
        Dispatch(*t, ChatFrame(4, QStringLiteral("行%1").arg(i)));
    c.window.chatLog->show();
    QCoreApplication::processEvents();
    const QRect last = list->visualItemRect(list->item(list->count() - 1));
    EXPECT_TRUE(list->viewport()->rect().contains(last)) << last.y();
    EXPECT_GT(list->indexAt(QPoint(2, 2)).row(), 0);
}

// Nobody types at a table that is only watched, so nothing clears the log:
// the others' lines keep coming all evening. The log keeps the newest ones
// and stays the same size, however long the table runs.
TEST(IncomingChat, AnUntypedLogKeepsItsNewestLinesAndStopsGrowing)
{
    auto t = Table();
    Client &c = t->c();
    constexpr int kMore = 30;
    for (int i = 0; i < Forms::kChatLogMostLines + kMore; ++i)
        Dispatch(*t, ChatFrame(4, QStringLiteral("行%1").arg(i)));
    const QStringList lines = LogLines(c);
    ASSERT_EQ(lines.size(), Forms::kChatLogMostLines);
    EXPECT_EQ(lines.front(), QStringLiteral(" 行%1").arg(kMore));
    EXPECT_EQ(lines.back(), QStringLiteral(" 行%1").arg(Forms::kChatLogMostLines + kMore - 1));
    // A line wrapped in two comes in whole; the oldest make room for it.
    Dispatch(*t, ChatFrame(4, QString(30, u'长')));
    EXPECT_EQ(LogLines(c).size(), Forms::kChatLogMostLines);
    EXPECT_EQ(LogLines(c).back(), u' ' + QString(7, u'长'));
    EXPECT_EQ(LogLines(c).front(), QStringLiteral(" 行%1").arg(kMore + 2));
}

// The text ends at its first zero byte or after byte 215; a character
// whose lead byte is byte 215 takes byte 216 as its trail, and nothing
// after that is read.
TEST(IncomingChat, TheTextNeverReachesPastItsField)
{
    const auto frameOf = [](const std::string &bytes) {
        wire::Frame f{};
        for (std::size_t i = 0; i < bytes.size() && 16 + i < f.size(); ++i)
            f[16 + i] = std::uint8_t(bytes[i]);
        return f;
    };
    const std::string ah = "\xB0\xA1";  // 啊
    std::string all;
    for (int i = 0; i < 100; ++i)
        all += ah;
    struct Case {
        const char *name;
        std::string bytes;  // from byte 16 on
        QString text;
    };
    const Case cases[] = {
        {"zero ends it", std::string("ab\0cd", 5), QStringLiteral("ab")},
        {"200 single bytes, 216 unread", std::string(200, 'a') + "b", QString(200, u'a')},
        {"lead byte at 215", std::string(199, 'a') + ah + "b", QString(199, u'a') + QStringLiteral("啊")},
        {"all double-byte", all + "b", QString(100, QChar(u'啊'))},
        {"odd start, lead at 215", "a" + all.substr(0, 198) + ah + "zz", u'a' + QString(100, QChar(u'啊'))},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(General::ChatFrameText(frameOf(k.bytes)), k.text);
    }
    // Frames cut short (as a fuzzer may give them) read what is there.
    const wire::Frame full = frameOf(std::string(200, 'a'));
    EXPECT_EQ(General::ChatFrameText(std::span(full).first(20)), QStringLiteral("aaaa"));
    EXPECT_EQ(General::ChatFrameText(std::span(full).first(10)), QString());
    EXPECT_FALSE(General::IsPluginChat(std::span(full).first(239)));
}

TEST(IncomingChat, AQuickPhraseShowsInTheSpeakersVoiceUnlessMinimisedOrMissing)
{
    struct Case {
        const char *name;
        int list, item;
        bool minimised;
        bool spoken;
    };
    for (const Case k : {Case{"list 1 item 3", 1, 3, false, true}, Case{"list 2 item 1", 2, 1, false, true},
                         Case{"no such item", 1, 4, false, false}, Case{"minimised", 1, 3, true, false},
                         Case{"typed text", 0, 3, false, false}}) {
        SCOPED_TRACE(k.name);
        auto t = Table();
        Client &c = t->c();
        QFile ini(QDir(c.app.ProgramDir()).filePath(QStringLiteral("chat.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(Gbk::Encode(QStringLiteral("[Phrase1]\nnum=3\n1=快点吧\n2=你好\n3=再见了\n[Phrase2]\nnum=1\n1=加油\n"))
                      .c_str());
        ini.close();
        if (k.minimised) {
            c.form->show();
            c.form->showMinimized();
        }
        t->sound.ClearEvents();
        // From the left (mask 4 seen from 8), who speaks with voice set 00,
        // code 10, sex 1.
        Dispatch(*t, ChatFrame(4, QStringLiteral("BOT_B说道: 再见了"), k.list, k.item));
        QStringList voices;
        for (const platform::SoundEvent &e : t->sound.Events())
            if (e.kind == platform::SoundEvent::Create || e.kind == platform::SoundEvent::CreateFailed)
                voices << QFileInfo(e.file).fileName();
        const QString expected =
            QStringLiteral("v0010%1%2a%3.wav").arg(c.link.users[1].Sex).arg(c.link.users[1].VoiceKind).arg(k.item - 1);
        EXPECT_EQ(voices, k.spoken ? QStringList{expected} : QStringList{});
        // The line as sent is logged in every case.
        EXPECT_EQ(LogLines(c), QStringList{QStringLiteral(" BOT_B说道: 再见了")});
        EXPECT_EQ(c.window.chatBlinkCount, 8);
    }
}

} // namespace
