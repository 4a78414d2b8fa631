// The end of a watched hand: the onlooker gets the sheet as a player does,
// is asked for nothing, and keeps the sheet over the watched table's next
// hand, which starts without him, as long as a player may keep it.
#include "list_items.h"
#include "watch_fixture.h"

#include "results/result_windows.h"
#include "results/score_window.h"

#include <QListWidget>

#include <gtest/gtest.h>

namespace {

// A settlement row in coins at stake 10, every amount 0.
RawFrame Row(int seat)
{
    RawFrame f;
    f.Cmd(CMD_SETTLEMENT).Set(6, {seat}).Set(10, {0, 10}).Set(14, {0, 1});
    return f;
}

TEST(OnlookerSheet, TheSheetStaysOverTheNextHandForAPlayersTimeAndAsksForNothing)
{
    auto t = WatchingClient(2, 1);
    Client &c = t->c();
    for (int seat : {1, 2, 4, 8})
        Dispatch(*t, Row(seat));
    ASSERT_EQ(c.results.settlementRuns, 1);
    const Score &score = Forms::ScoreForm(c);
    EXPECT_TRUE(score.isVisible()) << "the sheet is shown";
    EXPECT_FALSE(ListItems(c.form->Sysmsg[0]).join(u'|').contains(QStringLiteral("继续")))
        << "no call to press a button that does nothing for an onlooker";
    EXPECT_EQ(ListItems(c.form->Sysmsg[1]), QStringList{QStringLiteral("游戏将在15秒内开始")});
    EXPECT_FALSE(c.link.readyTimer.on) << "no countdown to a ready it never gives";
    EXPECT_TRUE(c.form->Number->isHidden());

    // The watched table's next hand starts a moment later.
    RawFrame settled;
    settled.Cmd(CMD_CONTINUE).Set(6, {1}).Set(15, {2});
    Dispatch(*t, settled);
    Dispatch(*t, HandStartFrame(1, 2, 5));
    t->Tick(3);
    ASSERT_LT(t->clock.now - c.results.sheetShownAt, 15.0) << "the next hand came within a player's time";
    EXPECT_TRUE(score.isVisible()) << "the next deal does not take the sheet away";

    // Fifteen seconds after it came, as a player's countdown runs out.
    t->clock.stepPerRead = 0;
    t->clock.now = c.results.sheetShownAt + 14.5;
    t->Tick(3);
    EXPECT_TRUE(score.isVisible()) << "still within fifteen seconds";
    t->clock.now = c.results.sheetShownAt + 15.2;
    t->Tick(3);
    EXPECT_FALSE(score.isVisible()) << "gone once its time is up";
    EXPECT_FALSE(c.results.sheetHeld);

    // The next hand's sheet is kept the same way (the horse notice's wait
    // needs a clock that moves).
    t->clock.stepPerRead = 0.05;
    for (int seat : {1, 2, 4, 8})
        Dispatch(*t, Row(seat));
    EXPECT_EQ(c.results.settlementRuns, 2);
    EXPECT_TRUE(score.isVisible());
    EXPECT_TRUE(c.results.sheetHeld);
}

} // namespace
