// The real client, offscreen, plays a whole game of five hands against the
// stand-in server, its own turns left to the automatic play and its ready
// declared by the next-hand countdown. After the game the client's running
// totals, coins, boards and hand history agree with the server's books, and
// the prompt's OK takes the player back to the hall.
#include "game_server.h"
#include "link/commands.h"
#include "link/other_exit.h"
#include "loopback.h"
#include "quick_table.h"
#include "results/hand_history.h"
#include "results/hero_board.h"
#include "results/result_windows.h"
#include "results/score_window.h"
#include "server_books.h"
#include "table/ini_file.h"
#include "test_client.h"
#include "window/main_form.h"
#include "window/table_controls.h"

#include <QDir>
#include <QElapsedTimer>
#include <QListWidget>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

TEST(WholeGameEndToEnd, FiveHandsInARowAndTheClientsBooksEqualTheServers)
{
    constexpr int kHands = 5;
    GameServer::Options o = QuickTable(5, kHands);
    o.leaveAfter = 2;       // a robot leaves after the second hand
    GameServer server(o);
    ASSERT_TRUE(server.Listen());

    TestClient t;
    t.clock.stepPerRead = 0.3;  // waits and countdowns pass in a few ticks
    std::vector<QString> sheets;
    QElapsedTimer clock;
    clock.start();
    // After every hand each name keeps its player's level under it (the
    // next hand starts with it), not the hand's result.
    std::vector<std::string> levelFaults;
    t.c().results.onSheet = [&](const QString &line) {
        sheets.push_back(line);
        std::printf("after %.1f s: %s\n", clock.elapsed() / 1000.0, qPrintable(line));
        for (int v = 0; v < 4; ++v) {
            const QString shown = t.c().form->Level[std::size_t(v)]->text();
            const QString level = server.Players()[std::size_t(ServerSeatOf(server.OwnIndex(), v))].title;
            if (shown != level)
                levelFaults.push_back("sheet " + std::to_string(sheets.size()) + ", position " + std::to_string(v) +
                                      ": " + shown.toStdString() + " for " + level.toStdString());
        }
    };
    ASSERT_TRUE(t.c().form->Form_Load(QStringLiteral("ann$pw$127.0.0.1$%1$桌$0$$$$$0$$$0$0$").arg(server.Port())));
    ASSERT_TRUE(WaitUntil([&] { return int(sheets.size()) >= kHands && server.GameOver(); }))
        << sheets.size() << " sheets";
    ASSERT_TRUE(WaitUntil([&] { return t.c().link.tableClosed; })) << "the server's end of the game";
    Client &c = t.c();

    for (const std::string &fault : levelFaults)
        ADD_FAILURE() << fault;
    EXPECT_EQ(server.HandsFinished(), kHands);
    EXPECT_EQ(server.Departures(), 1);
    // Screen position v sits in server seat (own - v) mod 4.
    const int own = server.OwnIndex();
    std::int64_t sum = 0;
    for (int v = 0; v < 4; ++v) {
        const int seat = ServerSeatOf(own, v);
        SCOPED_TRACE(v);
        EXPECT_EQ(c.results.runningTotal[std::size_t(v)], double(server.Totals()[std::size_t(seat)]));
        EXPECT_EQ(c.link.users[std::size_t(v)].Gold, double(server.Coins(seat)));
        sum += server.Totals()[std::size_t(seat)];
    }
    EXPECT_EQ(sum, 0) << "every payment goes from one seat to another";

    // One hero-board row and one history section per hand, numbered 1 to 5.
    const Hero &hero = Forms::HeroForm(c);
    ASSERT_EQ(hero.Num->count(), kHands);
    classIniFile history;
    history.INIFileName(QDir(t.app.ProgramDir()).filePath(QStringLiteral("info.qv")));
    for (int n = 1; n <= kHands; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(hero.Num->item(n - 1)->text().trimmed(), QString::number(n));
        SheetPage page;
        HandHistory::Load(history, n, page);
        ASSERT_EQ(page.lists[4].size(), 1);
        EXPECT_EQ(page.lists[4][0], QStringLiteral("最终分：") + hero.Grade[0]->item(n - 1)->text().remove(u' '));
    }
    // The server's last words are in the prompt, and the client stayed.
    ASSERT_TRUE(Forms::OtherExitLoaded(c));
    EXPECT_TRUE(Forms::OtherExit(c).Label1->text().contains(QStringLiteral("牌局结束")));
    EXPECT_FALSE(t.app.Ended());
    EXPECT_TRUE(t.app.boxes.empty());

    // The player confirms: the table makes way and the hall comes forward.
    const int restored = t.hall.restored;
    Q_EMIT Forms::OtherExit(c).imgOK->clicked();
    EXPECT_EQ(t.hall.restored, restored + 1);
    EXPECT_TRUE(c.form->isMinimized());
    EXPECT_FALSE(Forms::OtherExitLoaded(c));
    EXPECT_FALSE(t.app.Ended());
}

} // namespace
