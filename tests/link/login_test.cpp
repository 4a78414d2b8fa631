// The login and reconnect answers, and a real login against the stand-in
// server over loopback.
#include "game_server.h"
#include "link/commands.h"
#include "link/frame_io.h"
#include "link/dispatcher.h"
#include "link/hall_link.h"
#include "loopback.h"
#include "page_server.h"
#include "test_client.h"
#include "window/main_form.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QTimer>

namespace {

// Takes one frame through the client by hand, without the main tick: the bytes arrive, are read as
// a frame, and the command in it is carried out. When this returns, the effects can be checked
// directly.
void Dispatch(TestClient &t, const RawFrame &raw)
{
    Arrive(t.c(), {raw.bytes});
    General::ReceiveFrame(t.c());
    General::DispatchCommand(t.c());
}

// Gives the top row of one of the message lists, or an empty string for an empty list, so a
// missing line fails a comparison instead of reading a null item.
QString Line(TestClient &t, int i)
{
    QListWidget *w = t.c().form->Sysmsg[std::size_t(i)];
    return w->count() ? w->item(0)->text() : QString();
}

TEST(LoginAnswer, AcceptedOpensTheSession)
{
    struct Case {
        const char *name;
        int byte9, byte11;
        int timeoutLimit, thinkTime;
    };
    // Byte 9 is the timeout limit, with 0 replaced by 3. The think time is the low four bits of
    // byte 11: 0x1A gives 10, and 0x07 gives 7.
    for (const Case &k : {Case{"limit 0 stands for 3", 0, 0x1A, 3, 10}, Case{"limit 5", 5, 0x07, 5, 7}}) {
        SCOPED_TRACE(k.name);
        TestClient t;
        // Leftovers of an earlier session are planted first, so the checks below show that an
        // accepted login clears them.
        t.c().link.holdFrameA = t.c().link.holdLeaveMsgs = true;
        t.c().link.heldFrameB[100] = 9;
        t.c().results.runningTotal = {1, 2, 3, 4};
        RawFrame answer;
        answer.Cmd(CMD_LOGIN).Set(9, {k.byte9}).Set(11, {k.byte11}).Set(15, {1});
        Dispatch(t, answer);

        const LinkState &l = t.c().link;
        EXPECT_EQ(l.timeoutLimit, k.timeoutLimit);
        EXPECT_EQ(l.thinkTime, k.thinkTime);
        EXPECT_TRUE(l.loggedIn);
        EXPECT_TRUE(l.g_bCanRecon);
        EXPECT_FALSE(l.holdFrameA);
        EXPECT_FALSE(l.holdLeaveMsgs);
        EXPECT_EQ(l.heldFrameB, wire::Frame{});
        EXPECT_EQ(t.c().results.runningTotal, (std::array<double, 4>{}));
        EXPECT_TRUE(t.c().form->TimerKeepAlive->isActive());
        EXPECT_EQ(t.hall.posted, std::vector<std::uint32_t>{WM_HALL_CONNECTED});
        EXPECT_EQ(Line(t, 0), QStringLiteral("连接服务器成功！"));
        EXPECT_TRUE(Line(t, 1).startsWith(QStringLiteral("系统提示，欢迎进入Morvane ")));
        EXPECT_TRUE(l.adName.isEmpty());
        EXPECT_TRUE(l.adPage.isEmpty()) << "an empty ad name leaves the page as it was";
        EXPECT_FALSE(t.app.Ended());
    }
}

TEST(LoginAnswer, AdNameOfAHundredBytesIsTakenWhole)
{
    TestClient t;
    // A page on a loopback port that nothing serves: the address goes to
    // the web view, which must not look for it beyond this machine.
    QString name = QStringLiteral("http://127.0.0.1:%1/").arg(DeadPort());
    // The port's length varies, so the padding is worked out to reach exactly 100 characters. With
    // a five-digit port the start takes 23 and 77 letters follow.
    name += QString(100 - name.size(), u'a');
    RawFrame answer;
    answer.Cmd(CMD_LOGIN).Set(15, {1});
    for (int i = 16; i < 116; ++i)
        answer.Set(i, {name[i - 16].toLatin1()});
    // The name fills bytes 16 to 115 with no ending zero. The Z right behind it would show up in
    // the name if reading ran one byte too far.
    answer.Set(116, {'Z'});
    Dispatch(t, answer);
    EXPECT_EQ(t.c().link.adName, name);
    EXPECT_EQ(t.c().link.adPage, name + QStringLiteral(".gamead"));
    EXPECT_EQ(t.c().form->WebBrowser1->LocationURL(), QUrl(name));
}

TEST(LoginAnswer, RefusalEndsTheProgramAfterTellingTheHall)
{
    struct Case {
        int result;
        const char *line;
    };
    // Only result 2 has a line of its own. 0 and 7 stand for the rest, which share the general
    // refusal.
    for (const Case &k : {Case{2, "启动游戏失败，请重新在大厅就座后进入游戏！"},
                          Case{0, "验证错误，请重新登陆游戏！"}, Case{7, "验证错误，请重新登陆游戏！"}}) {
        SCOPED_TRACE(k.result);
        TestClient t;
        RawFrame answer;
        answer.Cmd(CMD_LOGIN).Set(15, {k.result});
        Dispatch(t, answer);
        EXPECT_EQ(Line(t, 0), QString::fromUtf8(k.line));
        EXPECT_EQ(t.hall.posted, std::vector<std::uint32_t>{WM_HALL_LOGIN});
        EXPECT_EQ(t.hall.restored, 1);
        EXPECT_TRUE(t.app.Ended());
        EXPECT_TRUE(t.c().form->TimerKeepAlive->isActive()) << "the keep-alive starts for every answer";
    }
}

// The answer alone switches sending back on and marks the session as reconnected, which LeaveTable
// later meets with a longer wait.
TEST(ReconnectAnswer, AcceptedResumesSending)
{
    TestClient t;
    RawFrame answer;
    answer.Cmd(CMD_RECONNECT_RESULT).Set(15, {1});
    Dispatch(t, answer);
    EXPECT_TRUE(t.c().link.loggedIn);
    EXPECT_TRUE(t.c().link.afterReconnect);
    EXPECT_TRUE(t.c().link.sendTimer.on);
    EXPECT_EQ(Line(t, 0), QStringLiteral("正在重连服务器，请等待...！"));
}

// Unlike a refused login, which writes to the message list, this refusal opens a message box
// before the program ends.
TEST(ReconnectAnswer, RefusedShowsWhyThenEnds)
{
    TestClient t;
    RawFrame answer;
    answer.Cmd(CMD_RECONNECT_RESULT).Set(15, {2});
    Dispatch(t, answer);
    ASSERT_EQ(t.app.boxes.size(), 1u);
    EXPECT_EQ(t.app.boxes[0].first, QStringLiteral("重连服务器失败，退出后请重新入座！"));
    EXPECT_EQ(t.hall.restored, 1);
    EXPECT_TRUE(t.app.Ended());
}

TEST(StartUp, NoCommandLineEndsTheProgram)
{
    TestClient t;
    // A command line of nothing but spaces counts as none, and Form_Load reports this by returning
    // false.
    EXPECT_FALSE(t.c().form->Form_Load(QStringLiteral("  ")));
    ASSERT_EQ(t.app.boxes.size(), 1u);
    EXPECT_EQ(t.app.boxes[0].first, QStringLiteral("本游戏需从游戏大厅中启动！"));
    EXPECT_EQ(t.app.boxes[0].second, QStringLiteral("警告"));
    EXPECT_TRUE(t.app.Ended());
}

// The client and the stand-in server on a loopback port: login, answer,
// keep-alives carrying the server's key, all over the real main tick.
TEST(RealLink, LoginAndKeepAlivesOverLoopback)
{
    GameServer::Options o;
    // The log prints the key in decimal, so 0x5A and 0xA5 appear below as 90,165.
    o.key = {0x5A, 0xA5};
    GameServer server(o);
    ASSERT_TRUE(server.Listen());
    std::vector<QString> lines;
    // Connected before the client starts, so the first entry in lines is the login itself.
    QObject::connect(&server, &GameServer::FrameReceived, [&](const QString &l) { lines.push_back(l); });

    TestClient t;
    t.c().form->TimerKeepAlive->setInterval(100);  // keep the test short
    ASSERT_TRUE(t.c().form->Form_Load(
        QStringLiteral("alice$pw$127.0.0.1$%1$桌$0$$$$$0$$$0$0$").arg(server.Port())));
    EXPECT_EQ(Line(t, 0), QStringLiteral("正在连接服务器..."));

    // Waiting for three keep-alives shows that the timer repeats and the link holds after the
    // login.
    ASSERT_TRUE(WaitUntil([&] { return server.Received().value(QStringLiteral("CMD_KEEPALIVE")) >= 3; }));
    ASSERT_FALSE(lines.empty());
    // The login goes out before the server has given its key, hence 0,0. The account and password
    // from the command line stand at bytes 16 and 32, printed in hex: 616c696365 is alice, 7077 is
    // pw.
    EXPECT_EQ(lines[0], QStringLiteral("CMD_LOGIN v=0,0,0,256 key=0,0 @16=616c696365 @32=7077"));
    // The first frame after the answer already carries the server's key, so the client must have
    // taken it over before the keep-alive was sent.
    EXPECT_EQ(lines[1], QStringLiteral("CMD_KEEPALIVE v=0,0,0,0 key=90,165"));
    EXPECT_TRUE(t.c().link.loggedIn);
    EXPECT_EQ(Line(t, 0), QStringLiteral("连接服务器成功！"));
    EXPECT_FALSE(t.app.Ended());
}

} // namespace
