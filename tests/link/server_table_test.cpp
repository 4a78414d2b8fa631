// The stand-in server's table against a real client over loopback: three
// robots seated beside the client, then the first hand with the dealer,
// the dice and the wall head the client works out for itself.
#include "game_server.h"
#include "link/hall_link.h"
#include "loopback.h"
#include "test_client.h"
#include "window/main_form.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(ServerTable, RobotsAreSeatedAndTheHandStartsAsTheClientExpects)
{
    for (std::uint32_t seed : {1u, 2u, 7u}) {
        SCOPED_TRACE(seed);
        GameServer::Options o;
        o.table = true;
        o.seed = seed;
        o.paceMs = 10;
        GameServer server(o);
        ASSERT_TRUE(server.Listen());

        TestClient t;
        t.clock.stepPerRead = 0.05;  // the animations' waits end at once
        ASSERT_TRUE(t.c().form->Form_Load(
            QStringLiteral("ann$pw$127.0.0.1$%1$桌$0$$$$$0$$$0$0$").arg(server.Port())));
        ASSERT_TRUE(WaitUntil([&] { return t.c().table.inHand; }));

        const GameServer::HandPlan &h = server.LastHand();
        const TableState &s = t.c().table;
        EXPECT_EQ(s.custom[0].Seat, h.ownMask);
        EXPECT_EQ(s.custom[0].UserName, QStringLiteral("ann"));
        EXPECT_TRUE(s.custom[std::size_t(h.dealerPosition)].IsDealer);
        EXPECT_EQ(s.wallHead, h.wallHead);
        EXPECT_EQ(s.wallTail, h.wallTail);
        EXPECT_EQ(std::count(t.hall.posted.begin(), t.hall.posted.end(), WM_HALL_HANDSTART), 1);
        // Each robot sits where its seat mask puts it.
        for (std::size_t p = 1; p < 4; ++p) {
            const int index = GameServer::MaskIndex(s.custom[p].Seat);
            const GameServer::Player &robot = server.Players()[std::size_t(index)];
            EXPECT_TRUE(robot.robot);
            EXPECT_EQ(s.custom[p].UserName, robot.account);
            EXPECT_EQ(t.c().link.users[p].NickName, robot.nickname);
            EXPECT_EQ(t.c().form->Nid[p]->text(), QStringLiteral("[电脑] ") + robot.nickname);
        }
        EXPECT_EQ(t.c().link.users[0].NickName, QStringLiteral("ann"));
        EXPECT_EQ(t.c().link.reconnectTicket, (std::array<std::uint8_t, 4>{0xFE, 0xFF, 0xFF, 0xFF}));
        EXPECT_FALSE(t.app.Ended());
        EXPECT_TRUE(t.app.boxes.empty());
    }
}

} // namespace
