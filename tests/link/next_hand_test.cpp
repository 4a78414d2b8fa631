// CMD_CONTINUE from the server between hands (the next hand arranged, the
// seating settled, players short of coins) and the ready button.
#include "../table/hand_fixture.h"
#include "link/countdowns.h"
#include "link/other_exit.h"
#include "results/result_windows.h"
#include "results/score_window.h"
#include "table/claims.h"
#include "table/countdown_clock.h"
#include "window/main_form.h"
#include "window/table_controls.h"

#include <QListWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Own seat 1 at position 0; BOT_C (seat 8) at 1, BOT_B (4) at 2, BOT_A (2) at 3.
constexpr int kOwn = 1, kBotA = 2, kBotB = 4;

// Builds the server's frame one byte per argument: seat at 6, v1 at 11, v2 at 13 and kind at 15.
// The tests use kind 0 for arranging the next hand and kind 3 for players short of coins. The
// frame is returned by value, so a caller can chain further bytes onto it.
RawFrame Continue(int kind, int seat = 0, int v1 = 0, int v2 = 0)
{
    RawFrame f;
    f.Cmd(CMD_CONTINUE).Set(6, {seat}).Set(11, {v1}).Set(13, {v2}).Set(15, {kind});
    return f;
}

// Gives the top entry of the first message strip, or an empty string when the strip has no
// entries, because item(0) is null there.
QString Line0(const Client &c)
{
    return c.form->Sysmsg[0]->count() ? c.form->Sysmsg[0]->item(0)->text() : QString();
}

// Each case gets a fresh client. The frame acts on the hand only while a ready countdown is
// pending, and takes the multiplier only when none is.
TEST(NextHand, ArrangingArmsTheShuffleOnceAndUpdatesTheWealthMultiplier)
{
    struct Case {
        const char *what;
        bool pending, onlooker;
        int v1, v2;
        std::int32_t wealthBefore;
        bool armed, random, banner;
        std::int32_t wealthAfter;
    } cases[] = {
        {"arranged, random seating", true, false, 1, 0, 0, true, true, false, 0},
        {"shuffling now: banner, wealth kept", true, false, 0, 1, 7, true, false, true, 7},
        {"not pending: only the multiplier", false, false, 0, 0, 7, false, false, false, 0x01020304},
        {"onlooker: no shuffle", true, true, 1, 1, 0, false, false, false, 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        auto t = PlayingClient(0, kOwn);
        Client &c = t->c();
        // The pending mark is an integer flag, with -1 for set; every case must leave it at 0.
        c.link.readyCountdownPending = k.pending ? -1 : 0;
        c.link.onlookerMode = k.onlooker;
        c.link.isWealthMutiple = k.wealthBefore;
        // Starts as true so that the frame's effect shows: it drops to false only in the cases
        // that had a countdown pending.
        c.table.inHand = true;
        // Bytes 16 to 19 hold the multiplier with the low byte first, so 4, 3, 2, 1 reads as
        // 0x01020304. The cases that must not take it keep the value they began with.
        Dispatch(*t, Continue(0, 0, k.v1, k.v2).Set(16, {4, 3, 2, 1}));
        EXPECT_EQ(c.link.readyCountdownPending, 0);
        EXPECT_EQ(c.table.inHand, !k.pending);
        EXPECT_EQ(c.link.shuffleArmed, k.armed);
        EXPECT_EQ(c.link.randomSeating, k.random);
        EXPECT_EQ(!c.form->ImgShuffle->isHidden(), k.banner);
        EXPECT_EQ(c.form->TimerShuffle->isActive(), k.banner);
        if (k.banner) {
            EXPECT_EQ(c.form->LblShuffle->text(), QStringLiteral("正在随机换座中.."));
        }
        EXPECT_EQ(c.link.isWealthMutiple, k.wealthAfter);
        // The label is compared only where this frame wrote the multiplier. In the banner case the
        // 7 was put into the field by the test, so the label need not show it.
        if (k.wealthAfter != 0 && !k.banner) {
            EXPECT_EQ(c.form->lbwealth->text(), QString::number(k.wealthAfter));
        }
    }
}

// A short player is one whose bit is missing from the seat byte, so the other two players'
// shortage must leave the own table open.
TEST(NextHand, OtherPlayersShortOfCoinsAreNamedAndTheTableStays)
{
    auto t = PlayingClient(0, kOwn);
    Client &c = t->c();
    c.link.readyTimer.Start();
    // 15 - (2 | 4) = 9 keeps bits 1 and 8, the own seat and BOT_C, so BOT_A and BOT_B are the ones
    // named.
    Dispatch(*t, Continue(3, 15 - (kBotA | kBotB)));
    EXPECT_EQ(Line0(c), QStringLiteral("玩家BOT_A，BOT_B金币不够，退出游戏！"));
    EXPECT_FALSE(c.link.readyTimer.on);
    EXPECT_TRUE(Forms::ScoreForm(c).isVisible());
    EXPECT_FALSE(c.link.tableClosed);
    EXPECT_FALSE(Forms::OtherExitLoaded(c));
    EXPECT_FALSE(c.form->Nid[3]->text().isEmpty()) << "the others' seats are left to their departures";
}

TEST(NextHand, TheOwnPlayerShortOfCoinsIsPromptedAndLeavesTheTable)
{
    // The byte at 11 chooses the prompt: with the own bit in it the player is told to change
    // rooms, with 0 to collect the relief coins. Everything else must come out the same.
    for (bool changeRooms : {true, false}) {
        SCOPED_TRACE(changeRooms);
        auto t = PlayingClient(0, kOwn);
        Client &c = t->c();
        // The reconnect permission and the link check are switched on first, so that finding them
        // off afterwards proves that leaving the table did it.
        c.link.g_bCanRecon = true;
        c.link.linkCheckTimer.Start();
        // 15 - (1 | 2) = 12: the own seat and BOT_A are both short, and the own shortage decides
        // what happens.
        Dispatch(*t, Continue(3, 15 - (kOwn | kBotA), changeRooms ? kOwn : 0));
        EXPECT_TRUE(c.link.tableClosed);
        ASSERT_TRUE(Forms::OtherExitLoaded(c));
        EXPECT_EQ(Forms::OtherExit(c).Label1->text(),
                  changeRooms ? QStringLiteral("您的金币不够，请更换房间或充值后继续游戏！")
                              : QStringLiteral("您的金币不够，请领取低保或充值后继续游戏！"));
        EXPECT_FALSE(c.link.g_bCanRecon);
        EXPECT_FALSE(c.link.linkCheckTimer.on);
        EXPECT_FALSE(c.form->TimerBong->isActive());
        // Positions 1 to 3 are the other players; each is emptied in the form, in the link's user
        // list and in the table.
        for (std::size_t i = 1; i <= 3; ++i) {
            EXPECT_TRUE(c.form->Nid[i]->text().isEmpty());
            EXPECT_TRUE(c.link.users[i].NickName.isEmpty());
            EXPECT_TRUE(c.table.custom[i].UserName.isEmpty());
        }
        EXPECT_TRUE(Line0(c).isEmpty()) << "vacating the seats clears the line again";
        EXPECT_FALSE(t->app.Ended());
    }
}

TEST(NextHand, AnOnlookerStopsWatchingWhoeverIsShort)
{
    auto t = PlayingClient(0, kOwn);
    t->c().link.onlookerMode = true;
    // 15 - 4 = 11 leaves the own bit set, so it is another player's shortage alone that ends the
    // watching.
    Dispatch(*t, Continue(3, 15 - kBotB));
    ASSERT_EQ(t->app.boxes.size(), 1u);
    EXPECT_EQ(t->app.boxes[0].first, QStringLiteral("有用户退出，旁观结束！"));
    EXPECT_TRUE(t->app.Ended());
}

TEST(ReadyButton, AClosedTableLeadsBackToTheHallAndTellsTheServerNothing)
{
    for (bool hall : {true, false}) {
        SCOPED_TRACE(hall);
        auto t = PlayingClient(0, kOwn);
        Client &c = t->c();
        c.link.tableClosed = true;
        c.window.buttonPressed[2] = true;  // pressed or not, the way back works
        c.table.tableCleared = true;
        t->hall.present = hall;
        // Empties the record of sent frames, so that the check after the click sees only what the
        // click sent.
        TakeSent(*t);
        const int restored = t->hall.restored;
        c.form->AnNiu_Click(2);
        EXPECT_TRUE(TakeSent(*t).empty());
        EXPECT_FALSE(c.table.tableCleared);
        EXPECT_EQ(t->hall.restored, restored + (hall ? 1 : 0));
        // With no hall to go back to, the same click ends the program instead.
        EXPECT_EQ(t->app.Ended(), !hall);
    }
}

// The countdown stands in one place for the whole game: the next hand's
// arranging leaves it under the wild-tile panel, where the left player's
// claim and 出争 words, which come at the left edge, never lie over it.
TEST(NextHand, TheCountdownKeepsItsPlaceClearOfTheLeftPlayersWords)
{
    constexpr int kLeft = 8;  // BOT_C, at position 1
    for (const QSize screen : {kLargeScreen, QSize(800, 600)}) {
        SCOPED_TRACE(screen.width());
        auto t = PlayingClient(0, kOwn, screen);
        Client &c = t->c();
        MainForm &f = *c.form;
        // The clock face and its digits are joined into one rectangle, so a shift of either that
        // changes the outer bounds is noticed.
        const QRect clock = f.Time_Img->geometry() | f.Number->geometry();
        c.link.readyCountdownPending = -1;
        c.table.inHand = true;
        Dispatch(*t, Continue(0, 0, 0, 0));
        EXPECT_EQ(f.Time_Img->geometry() | f.Number->geometry(), clock) << "the arranging leaves the countdown";

        DealHand(*t, {0x41, 0x41, 0x41, 0x42, 0x43, 0x81, 0x82, 0x83, 0x25, 0x25, 0x27, 0x28, 0x29, 0x45}, kOwn, kOwn,
                 0x87, 0x86);
        EXPECT_EQ(f.Time_Img->geometry() | f.Number->geometry(), clock) << "and so does the next deal";
        // Taken again after the deal, so the overlap checks below use the place where the
        // countdown really stands even if the comparison above has failed.
        const QRect shown = f.Time_Img->geometry() | f.Number->geometry();
        Dispatch(*t, ClaimFrame(kLeft, OP_PENG, 0x25, 0x25, 0x25));
        // Visibility is asserted first, since the geometry of a word that was never shown would
        // prove nothing about overlap.
        ASSERT_TRUE(f.Words->isVisible());
        EXPECT_FALSE(f.Speak[0]->geometry().intersects(shown)) << "the pong's bubble";
        EXPECT_FALSE(f.Words->geometry().intersects(shown)) << "the pong's word";
        RawFrame declared;
        declared.Cmd(CMD_CHUZHENG).Set(6, {kLeft}).Set(14, {0, 1});
        Dispatch(*t, declared);
        ASSERT_TRUE(f.Words_ChuZheng[0]->isVisible());
        EXPECT_FALSE(f.Speak[0]->geometry().intersects(shown)) << "the 出争 bubble";
        EXPECT_FALSE(f.Words_ChuZheng[0]->geometry().intersects(shown)) << "the 出争 word";
    }
}

// The ready goes out whether or not seating is random; only an armed random seating also starts
// the shuffle.
TEST(ReadyButton, AnArmedRandomSeatingStartsTheShuffleOnce)
{
    for (bool random : {true, false}) {
        SCOPED_TRACE(random);
        auto t = PlayingClient(0, kOwn);
        Client &c = t->c();
        c.window.buttonPressed[2] = false;
        c.link.shuffleArmed = true;
        c.link.randomSeating = random;
        TakeSent(*t);
        c.form->AnNiu_Click(2);
        // Exactly one frame may leave: the own seat's CMD_CONTINUE with 1 as its last value.
        EXPECT_EQ(TakeSent(*t), (std::vector<Sent>{{CMD_CONTINUE, kOwn, {0, 0, 0, 1}}}));
        EXPECT_EQ(c.form->TimerShuffle->isActive(), random);
        EXPECT_EQ(c.link.shuffleArmed, !random) << "an arming is used once";
        // Starting the shuffle empties the own place, so its seat reads 0; otherwise the own seat
        // number stays.
        EXPECT_EQ(c.table.custom[0].Seat, random ? 0 : kOwn);
    }
}

} // namespace

// A reconnect between hands: the strip says the client is reconnecting
// until the table is back, and the next hand's start is that moment; a
// reconnect in a hand ends its word once the resumed hand is laid out.
TEST(NextHand, TheWordOnAReconnectGoesWhenTheNextHandOpens)
{
    auto t = PlayingClient();
    RawFrame answer;
    answer.Cmd(CMD_RECONNECT_RESULT).Set(15, {1});
    Dispatch(*t, answer);
    QListWidget *upper = t->c().form->Sysmsg[0];
    ASSERT_EQ(upper->count(), 1);
    ASSERT_EQ(upper->item(0)->text(), QStringLiteral("正在重连服务器，请等待...！"));
    // No hand is being resumed, so the start frame below counts as the opening of a new one.
    t->c().link.resume = LinkState::Resume::None;
    Dispatch(*t, HandStartFrame(1, 2, 3));
    // Both strips are searched by prefix, which catches 正在重连 as well as 正在重新连接.
    for (const QListWidget *line : t->c().form->Sysmsg)
        for (int i = 0; i < line->count(); ++i)
            EXPECT_FALSE(line->item(i)->text().startsWith(QStringLiteral("正在重"))) << line->item(i)->text().toStdString();
}

// The table starts the next hand while the own ready is still counted down
// (the sheet was held for the plug-in, and the table did not wait): the
// countdown ends there. Run on, it would share its seconds with the turns'
// countdowns and send a ready in the middle of the hand.
TEST(NextHand, AHandStartedWithoutTheOwnReadyEndsItsCountdown)
{
    auto t = PlayingClient();
    Client &c = t->c();
    // Sets up a running countdown by hand: timer on, stamped with the present second, 10 to go.
    c.link.readyTimer.Start();
    c.link.readyStamp = c.clock.SecondsSinceMidnight();
    c.link.countdown = 10;
    General::ShowReadyCountdown(c);
    // isVisibleTo asks whether the digits would show if the form did, so the check holds even when
    // the form itself is not on screen.
    ASSERT_TRUE(c.form->Number->isVisibleTo(c.form.get()));
    TakeSent(*t);

    Dispatch(*t, HandStartFrame(1, 2, 3));
    EXPECT_FALSE(c.link.readyTimer.on);
    EXPECT_FALSE(c.form->Number->isVisibleTo(c.form.get())) << "no seconds left standing from the sheet";
    // Forty steps run well past the 10 that were left, so a countdown still alive would have
    // expired and sent its ready by then.
    for (int i = 0; i < 40; ++i) {
        t->clock.now += 1;
        General::ReadyCountdownStep(c);
    }
    // Other commands may go out meanwhile; only the ready is ruled out.
    for (const Sent &s : TakeSent(*t))
        EXPECT_NE(s.cmd, CMD_CONTINUE) << "a ready in the middle of the hand";
}
