// The real client, offscreen, plays whole hands against the stand-in
// server on loopback with fixed seeds, its own turns left to the automatic
// discard. After every frame of a hand it dispatches, its own hand must be
// the server's record of it, and both sides must account for all 108 tiles.
#include "game_server.h"
#include "link/commands.h"
#include "link/hall_link.h"
#include "loopback.h"
#include "test_client.h"
#include "window/main_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

std::uint32_t SerialOf(const wire::Frame &f)
{
    const std::size_t at = GameServer::kSerialAt;
    return std::uint32_t(f[at]) | std::uint32_t(f[at + 1]) << 8 | std::uint32_t(f[at + 2]) << 16 |
           std::uint32_t(f[at + 3]) << 24;
}

// The tiles the client's table shows: the wall, the flipped tile, the
// hands, the melds and the rivers; a discard still in the centre is the
// one tile that may be missing from that count.
int ClientTiles(const TableState &s)
{
    int n = int(std::count(s.wallTaken.begin(), s.wallTaken.end(), 0));
    if (s.laiZiTile > 0)
        n += 1;
    for (std::size_t p = 0; p < 4; ++p)
        n += s.custom[p].HandCount + 3 * s.melds[p] + s.meldExtras[p] + s.riverCount[p];
    return n;
}

TEST(ServerHandsEndToEnd, TheClientsHandIsTheServersRecordAfterEveryFrame)
{
    for (std::uint32_t seed : {3u, 8u}) {
        SCOPED_TRACE(seed);
        GameServer::Options o;
        o.table = true;
        o.seed = seed;
        o.hands = 1;
        o.paceMs = 10;
        o.offerSeconds = 2;
        o.handPaceMs = o.drawPauseMs = o.robotThinkMs = 60;
        o.dealDelayMs = 200;
        o.patienceMs = 600000;  // the client answers every offer itself
        GameServer server(o);
        ASSERT_TRUE(server.Listen());

        TestClient t;
        t.clock.stepPerRead = 0.05;  // the animations' waits end at once
        std::uint32_t lastSerial = 0;
        int checked = 0;
        std::vector<std::string> faults;
        t.c().link.onTickStep = [&](TickStep step) {
            if (step == TickStep::Receive)
                return;  // the frame of this tick is not dispatched yet
            const std::uint32_t serial = SerialOf(t.c().link.Msg);
            if (serial == 0 || serial == lastSerial)
                return;
            lastSerial = serial;
            const auto &journal = server.Journal();
            const auto e = std::find_if(journal.begin(), journal.end(),
                                        [&](const GameServer::JournalEntry &j) { return j.serial == serial; });
            if (e == journal.end())
                return;
            const SeatRecord &own = t.c().table.custom[0];
            std::vector<engine::Tile> mine;
            for (int k = 0; k < own.HandCount; ++k)
                mine.push_back(engine::Tile(own.Slot[std::size_t(own.HandStart + k)].Tile & 0xFF));
            std::sort(mine.begin(), mine.end());
            if (mine != e->ownHand)
                faults.push_back("own hand differs after frame " + std::to_string(serial) + " (command " +
                                 std::to_string(e->cmd) + ")");
            if (e->accounted != 108)
                faults.push_back("the server lost track of a tile at frame " + std::to_string(serial));
            // From the horses on, tiles leave the wall for no seat and the
            // reveal empties the hidden counts: the count holds for play.
            const bool end = e->cmd == CMD_BUY_HORSE || e->cmd == CMD_REVEAL || e->cmd == CMD_HAND_SCORE ||
                             e->cmd == CMD_SETTLEMENT;
            const int shown = end ? 108 : ClientTiles(t.c().table);
            if (shown != 108 && shown != 107)
                faults.push_back("the client shows " + std::to_string(shown) + " tiles after frame " +
                                 std::to_string(serial));
            ++checked;
        };
        ASSERT_TRUE(t.c().form->Form_Load(
            QStringLiteral("ann$pw$127.0.0.1$%1$桌$0$$$$$0$$$0$0$").arg(server.Port())));
        ASSERT_TRUE(WaitUntil([&] { return server.HandsFinished() >= 1; }));
        ASSERT_TRUE(WaitUntil([&] { return lastSerial == server.Journal().back().serial; }));
        for (const std::string &f : faults)
            ADD_FAILURE() << f;
        EXPECT_GT(checked, 50);
        // The hand ended with the horses (after a win with two tiles left),
        // the reveal, four scores and four rows, and the client took them
        // all without ending.
        const engine::HandResult &r = server.CurrentHand()->Result();
        std::map<int, int> ends;
        std::vector<int> order;
        for (const GameServer::JournalEntry &j : server.Journal())
            if (j.cmd == CMD_BUY_HORSE || j.cmd == CMD_REVEAL || j.cmd == CMD_HAND_SCORE || j.cmd == CMD_SETTLEMENT) {
                ++ends[j.cmd];
                if (order.empty() || order.back() != j.cmd)
                    order.push_back(j.cmd);
            }
        const bool horses = r.winner >= 0 && r.wallLeft >= 2;
        std::vector<int> expected = {CMD_REVEAL, CMD_HAND_SCORE, CMD_SETTLEMENT};
        if (horses)
            expected.insert(expected.begin(), CMD_BUY_HORSE);
        EXPECT_EQ(order, expected);
        EXPECT_EQ(ends[CMD_BUY_HORSE], horses ? 1 : 0);
        EXPECT_GE(ends[CMD_REVEAL], 4);
        EXPECT_EQ(ends[CMD_HAND_SCORE], 4);
        EXPECT_EQ(ends[CMD_SETTLEMENT], 4);
        std::int64_t sum = 0;
        for (std::size_t k = 0; k < 4; ++k)
            sum += server.Totals()[k];
        EXPECT_EQ(sum, 0);
        EXPECT_FALSE(t.app.Ended());
        EXPECT_TRUE(t.app.boxes.empty());
    }
}

} // namespace
