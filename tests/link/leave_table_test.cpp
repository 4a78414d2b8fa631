// Leaving the table and the session reset.
#include "link/commands.h"
#include "link/hall_link.h"
#include "loopback.h"
#include "platform/tcp_client.h"
#include "test_client.h"
#include "window/main_form.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTimer>

namespace {

TEST(LeaveTable, LeaveFrameWhenConnectedThenTheLinkStops)
{
    struct Case {
        const char *name;
        int seat;
        bool connected;
        bool afterReconnect;
    };
    for (const Case &k : {Case{"seated", 4, true, false}, Case{"no seat", 0, true, true},
                          Case{"socket closed", 8, false, false}}) {
        SCOPED_TRACE(k.name);
        TestClient t;
        LoopbackPeer peer;
        if (k.connected) {
            t.c().form->Winsock1->Connect(QStringLiteral("127.0.0.1"), peer.Port());
            ASSERT_TRUE(peer.WaitForClient());
            ASSERT_TRUE(WaitUntil([&] { return t.c().form->Winsock1->State() == 7; }));
        }
        t.c().table.custom[0].Seat = std::uint8_t(k.seat);
        t.c().link.afterReconnect = k.afterReconnect;
        t.c().link.g_bCanRecon = true;
        t.c().link.sendTimer.Start();
        t.c().link.frameKey = {9, 9};
        t.c().form->TimerBong->start();
        t.clock.stepPerRead = 0.05;
        const double before = t.clock.now;

        Api::LeaveTable(t.c());
        const double waited = t.clock.now - before;
        EXPECT_GT(waited, k.afterReconnect ? 0.8 : 0.4);
        EXPECT_LT(waited, k.afterReconnect ? 1.0 : 0.6);
        EXPECT_FALSE(t.c().link.g_bCanRecon) << "no reconnect after leaving";
        EXPECT_FALSE(t.c().link.sendTimer.on);
        EXPECT_FALSE(t.c().form->TimerBong->isActive());
        if (k.connected) {
            ASSERT_TRUE(WaitUntil([&] { return peer.Received().size() == 272; }));
            QByteArray want(272, '\0');
            want[3] = char(CMD_CONTINUE);
            want[6] = char(k.seat);
            EXPECT_EQ(peer.Received(), want) << "values, key and ticket all 0";
        }
    }
}

TEST(ResetSession, EmptiesTheSeatsAndKeepsWhatSurvivesASession)
{
    TestClient t;
    const QString history = QDir(t.app.ProgramDir()).filePath(QStringLiteral("info.qv"));
    {
        QFile f(history);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[1]\r\n");
    }
    UserRecord &u = t.c().link.users[2];
    u.Account = QStringLiteral("bob");
    u.PlayerNo = 42;
    u.Gold = 1000;
    u.NickName = QStringLiteral("Bob");
    t.c().table.custom[2] = SeatRecord{QStringLiteral("bob"), 0, 2};
    t.c().table.inHand = true;
    t.c().link.wealthMultiples = {2, 2, 2, 2};

    Api::ResetSession(t.c());
    EXPECT_EQ(u.Account, QStringLiteral("bob"));
    EXPECT_EQ(u.PlayerNo, 42);
    EXPECT_EQ(u.Gold, 0);
    EXPECT_TRUE(u.NickName.isEmpty());
    EXPECT_TRUE(t.c().table.custom[2].UserName.isEmpty());
    EXPECT_EQ(t.c().table.custom[2].Seat, 0);
    EXPECT_FALSE(t.c().table.inHand);
    EXPECT_TRUE(t.c().window.buttonPressed[2]);
    EXPECT_FALSE(QFile::exists(history));
    EXPECT_EQ(t.c().link.wealthMultiples, (std::array<std::int32_t, 4>{}));
    Api::ResetSession(t.c());  // a missing history file is no error
}

} // namespace
