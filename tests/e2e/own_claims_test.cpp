// The real client, offscreen, plays the stand-in server's arranged hand
// (--arrange-claims) as a player does: a concealed kong, a pong and a win
// by clicks on the claim buttons, both discards by clicks on hand tiles,
// the 出争 by a click on its button. Every click is a mouse press and
// release that reaches the table window at the widget's place. The server
// takes every answer, and the table and the settlement afterwards are what
// the server decided.
#define QTEST_QPA_MOUSE_HANDLING
#include "game_server.h"
#include "link/commands.h"
#include "loopback.h"
#include "own_tiles.h"
#include "player_click.h"
#include "results/result_row.h"
#include "server_books.h"
#include "table/claims.h"
#include "test_client.h"
#include "window/main_form.h"
#include "window/table_controls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace {

namespace k = engine::claims_hand;

std::vector<int> Concealed(const SeatRecord &s)
{
    std::vector<int> v;
    for (int j = s.HandStart; j < s.HandStart + s.HandCount; ++j)
        v.push_back(s.Slot[std::size_t(j)].Tile & 0xFF);
    std::sort(v.begin(), v.end());
    return v;
}

TEST(OwnClaimsEndToEnd, KongPongAndWinByTheButtonsDiscardsByTheTilesSettledAsTheServerSays)
{
    GameServer::Options o;
    o.table = true;
    o.arrangeClaims = true;
    o.seed = 4;
    o.hands = 1;
    o.paceMs = 10;
    o.offerSeconds = 90;  // the player answers long before the countdown ends
    o.handPaceMs = o.drawPauseMs = o.robotThinkMs = 40;
    o.dealDelayMs = 200;
    o.patienceMs = 600000;
    GameServer server(o);
    ASSERT_TRUE(server.Listen());
    std::vector<QString> slips;
    QObject::connect(&server, &GameServer::TableNews, [&](const QString &line) {
        if (line.contains(QStringLiteral("refused")) || line.contains(QStringLiteral("plays for it")))
            slips.push_back(line);
    });

    TestClient t;
    t.clock.stepPerRead = 0.05;  // the animations' waits end at once
    Client &c = t.c();
    MainForm &f = *c.form;
    std::vector<QString> sheets;
    c.results.onSheet = [&](const QString &line) { sheets.push_back(line); };
    ASSERT_TRUE(f.Form_Load(QStringLiteral("ann$pw$127.0.0.1$%1$桌$0$$$$$0$$$0$0$").arg(server.Port())));

    const auto offered = [&](int button) {
        return c.table.turnState == TURN_WAITING && c.table.operationState[std::size_t(button)] == 2 &&
               !f.Operation[std::size_t(button)]->isHidden();
    };
    const auto serverHand = [&] {
        std::vector<int> v;
        for (engine::Tile tile : server.CurrentHand()->Seats()[std::size_t(server.OwnIndex())].hand)
            v.push_back(tile);
        std::sort(v.begin(), v.end());
        return v;
    };
    constexpr int kWait = 120000;

    // The deal: four of a kind in the own hand, the concealed kong offered
    // at once.
    ASSERT_TRUE(WaitUntil([&] { return offered(2); }, kWait));
    EXPECT_EQ(c.table.custom[0].HandCount, 14);
    EXPECT_EQ(Concealed(c.table.custom[0]), serverHand());
    ASSERT_TRUE(PlayerClick(f.Operation[2]));
    // The replacement drawn, the own turn again: the drawn tile goes.
    ASSERT_TRUE(WaitUntil([&] { return offered(4) && c.table.offerPending && c.table.custom[0].HandCount == 11; }, kWait));
    EXPECT_EQ(Concealed(c.table.custom[0]), serverHand());
    const int drawn = server.CurrentHand()->Seats()[std::size_t(server.OwnIndex())].hand.back();
    PictureImage *drawnTile = HandTile(c, drawn);
    ASSERT_NE(drawnTile, nullptr);
    ASSERT_TRUE(PlayerClick(drawnTile));
    EXPECT_EQ(c.table.custom[0].HandCount, 10);

    // The pong on the next seat's discard, then the lone tile goes.
    ASSERT_TRUE(WaitUntil([&] { return offered(1); }, kWait));
    EXPECT_EQ(c.table.lastDiscardTile & 0xFF, k::kPong);
    ASSERT_TRUE(PlayerClick(f.Operation[1]));
    ASSERT_TRUE(WaitUntil([&] { return offered(4) && c.table.offerPending && c.table.custom[0].HandCount == 8; }, kWait));
    EXPECT_EQ(Concealed(c.table.custom[0]), serverHand());
    PictureImage *lone = HandTile(c, k::kLone);
    ASSERT_NE(lone, nullptr);
    ASSERT_TRUE(PlayerClick(lone));

    // The win on the next seat's discard.
    ASSERT_TRUE(WaitUntil([&] { return offered(3); }, kWait));
    EXPECT_EQ(c.table.lastDiscardTile & 0xFF, k::kWin);
    EXPECT_EQ(Concealed(c.table.custom[0]), serverHand());
    ASSERT_TRUE(PlayerClick(f.Operation[3]));

    // The 出争 question comes to the winner first.
    ASSERT_TRUE(WaitUntil([&] { return c.link.chuZhengActive && !f.imgChuZheng[1]->isHidden(); }, kWait));
    ASSERT_TRUE(PlayerClick(f.imgChuZheng[1]));
    EXPECT_FALSE(c.link.chuZhengActive);
    EXPECT_TRUE(f.imgChuZheng[0]->isHidden());
    EXPECT_TRUE(f.imgChuZheng[1]->isHidden());

    ASSERT_TRUE(WaitUntil([&] { return server.HandsFinished() >= 1 && !sheets.empty(); }, kWait));
    for (const QString &s : slips)
        ADD_FAILURE() << qPrintable(s);

    // The server's record: the client won on the next seat's discard,
    // declared, and laid a concealed kong and a pong.
    const int own = server.OwnIndex();
    const engine::HandResult &r = server.CurrentHand()->Result();
    EXPECT_EQ(r.winner, own);
    EXPECT_FALSE(r.selfDrawn);
    EXPECT_EQ(r.discarder, (own + 1) % 4);
    EXPECT_TRUE(r.declared[std::size_t(own)]);
    const auto &melds = server.CurrentHand()->Seats()[std::size_t(own)].melds;
    ASSERT_EQ(melds.size(), 2u);
    EXPECT_EQ(melds[0].kind, engine::MeldKind::ConcealedKong);
    EXPECT_EQ(melds[1].kind, engine::MeldKind::Pong);
    EXPECT_EQ(server.CurrentHand()->Seats()[std::size_t(own)].river, (std::vector<engine::Tile>{engine::Tile(drawn), k::kLone}));

    // The client's table: the two melds laid from the own slots, the two
    // discards in the own river.
    const SeatRecord &mine = c.table.custom[0];
    EXPECT_EQ(c.table.melds[0], 2);
    EXPECT_EQ(c.table.meldExtras[0], 1) << "the kong's fourth tile";
    EXPECT_EQ(c.table.riverCount[0], 2);
    std::vector<std::pair<int, int>> laid;
    for (int j = 0; j < mine.HandStart; ++j)
        if (mine.Slot[std::size_t(j)].State > SLOT_HAND)
            laid.push_back({mine.Slot[std::size_t(j)].State, mine.Slot[std::size_t(j)].Tile & 0xFF});
    std::sort(laid.begin(), laid.end());
    EXPECT_EQ(laid, (std::vector<std::pair<int, int>>{{SLOT_PENG, k::kPong},
                                                       {SLOT_PENG, k::kPong},
                                                       {SLOT_PENG, k::kPong},
                                                       {SLOT_ANGANG, k::kKong},
                                                       {SLOT_ANGANG, k::kKong},
                                                       {SLOT_ANGANG, k::kKong}}));

    // The settlement: each seat's row and total as the server scored them.
    for (int v = 0; v < 4; ++v) {
        SCOPED_TRACE(v);
        const int seat = ServerSeatOf(own, v);
        const engine::SeatScore &score = r.scores[std::size_t(seat)];
        const Total::ResultRow row = Total::ReadRow(c.results, v);
        EXPECT_EQ(row.Won, v == 0);
        EXPECT_EQ(row.ChuZheng, v == 0);
        EXPECT_EQ(row.Final, score.final);
        EXPECT_EQ(row.Base, score.baseUnits);
        EXPECT_EQ(row.Horse1Units, score.horseUnits[0]);
        EXPECT_EQ(row.Horse2Units, score.horseUnits[1]);
        EXPECT_EQ(c.results.runningTotal[std::size_t(v)], double(server.Totals()[std::size_t(seat)]));
    }
    const Total::ResultRow ownRow = Total::ReadRow(c.results, 0);
    ASSERT_EQ(ownRow.GangCount, 1);
    EXPECT_EQ(ownRow.Gangs[0].Tile, k::kKong);
    EXPECT_EQ(ownRow.Gangs[0].Kind, 2) << "concealed";
    EXPECT_FALSE(t.app.Ended());
    EXPECT_TRUE(t.app.boxes.empty());
}

} // namespace
