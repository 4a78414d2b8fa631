// The settlement run as the client lives it: four hand scores and four
// rows arrive as frames, and the sheet, the records, the labels, the boards,
// the history and the next-hand countdown follow.
#define QTEST_QPA_MOUSE_HANDLING
#include "list_items.h"
#include "player_click.h"
#include "own_tiles.h"
#include "../table/hand_fixture.h"
#include "settlement_frames.h"
#include "results/player_records.h"
#include "results/hand_history.h"
#include "results/hero_board.h"
#include "results/horse_notice.h"
#include "results/list_lines.h"
#include "results/result_windows.h"
#include "results/score_window.h"
#include "table/ini_file.h"
#include "window/main_form.h"
#include "window/table_controls.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QListWidget>
#include <QScrollBar>
#include <QTimer>

#include <functional>
#include <limits>

#include <gtest/gtest.h>

namespace {

using namespace SettlementFrames;

TEST(SettlementRun, TheSheetTheRecordsAndTheBoardsAfterAHand)
{
    auto t = PlayingClient(0, kOwn);
    Client &c = t->c();
    for (UserRecord &u : c.link.users)
        u.Gold = 100;
    c.link.users[1].Gold = 5;  // loses more than it has
    c.link.handNumber = 7;
    const QString cashBefore = c.form->Cash[0]->text();
    c.results.playerFaces = {{{QStringLiteral("甲"), QStringLiteral("3")}, {QStringLiteral("乙"), QStringLiteral("12")},
                              {QStringLiteral("丙"), QStringLiteral("0")}, {QStringLiteral("丁"), QStringLiteral("19")}}};
    EndHand(*t);

    EXPECT_EQ(c.results.settlementRuns, 1);
    const Score &score = Forms::ScoreForm(c);
    const QStringList own = ListItems(score.State[0]);
    ASSERT_FALSE(own.isEmpty());
    EXPECT_EQ(own.first(), QStringLiteral("初始：") + cashBefore) << "the coin label as it stood before the sheet";
    EXPECT_TRUE(own.contains(QStringLiteral("自摸   60")));
    EXPECT_TRUE(own.contains(QStringLiteral("买马之前得分: 30金币")));
    EXPECT_EQ(own.last(), QStringLiteral("最终分：30金币"));
    EXPECT_TRUE(ListItems(score.State[1]).contains(QStringLiteral("     -20")));
    EXPECT_EQ(ListItems(score.State[4]), QStringList{QStringLiteral("最终分：30金币")});
    EXPECT_EQ(ListItems(score.State[5]), QStringList{QStringLiteral("最终分：-10金币")});
    for (std::size_t v = 0; v < 4; ++v)
        EXPECT_EQ(score.State[v]->count(), score.State[0]->count());
    EXPECT_EQ(score.ID[1]->text(), QStringLiteral("乙"));
    EXPECT_EQ(score.Tou[3]->property("picId").toInt(), c.pics.avatarPicIds[19]);
    EXPECT_TRUE(score.isVisible());

    // Records and labels.
    EXPECT_EQ(c.table.handAmount[0], 30);
    EXPECT_EQ(c.results.runningTotal[0], 30);
    EXPECT_EQ(c.results.runningTotal[1], -10);
    EXPECT_EQ(c.link.users[0].Gold, 130);
    EXPECT_EQ(c.link.users[1].Gold, 0) << "coins never below 0";
    EXPECT_EQ(c.link.users[0].Wins, 1);
    EXPECT_EQ(c.link.users[2].Losses, 1);
    EXPECT_EQ(c.form->Cash[0]->text(), QStringLiteral("130金币"));
    EXPECT_EQ(c.form->Cash[1]->text(), QStringLiteral("0金币"));
    EXPECT_EQ(c.form->Level[2]->text(), QStringLiteral("雀圣"));
    EXPECT_EQ(c.link.users[2].LevelTitle, QStringLiteral("雀圣"));
    EXPECT_EQ(c.table.winnerSeat, 0) << "no win shown: the positive score decides";

    // The hero board.
    const Hero &hero = Forms::HeroForm(c);
    EXPECT_EQ(ListItems(hero.Num), QStringList{QStringLiteral("7") + QString(11, u' ')});
    EXPECT_EQ(ListItems(hero.Grade[1]), QStringList{QStringLiteral("-10      金币")});
    EXPECT_EQ(hero.sumScore[0]->text(), QStringLiteral("30金币"));

    // The hand is over and the countdown runs.
    EXPECT_FALSE(c.table.inHand);
    EXPECT_FALSE(c.link.holdLeaveMsgs);
    EXPECT_FALSE(c.window.buttonPressed[2]);
    EXPECT_TRUE(c.link.readyTimer.on);
    EXPECT_EQ(c.link.countdown, 15);
    EXPECT_EQ(c.form->Number->text(), QStringLiteral("15"));
    EXPECT_FALSE(c.form->Number->isHidden());
    EXPECT_EQ(c.form->Sysmsg[0]->item(0)->text(), QStringLiteral("请点击【继续】按钮继续游戏！"));
    EXPECT_EQ(c.form->Sysmsg[1]->item(0)->text(), QStringLiteral("游戏将在15秒内开始"));
    EXPECT_EQ(c.results.Prop_ScoreState, 2);
    EXPECT_TRUE(Forms::HorseNotice(c).isHidden()) << "the notice closed before the sheet";
    EXPECT_EQ(Forms::HorseNotice(c).lblMaName1->text(), QStringLiteral(" ：没有马可买"));

    // The hand went into the history and comes back from it.
    classIniFile history;
    history.INIFileName(QDir(t->app.ProgramDir()).filePath(QStringLiteral("info.qv")));
    EXPECT_EQ(history.GetIniKey(QStringLiteral("juNum:7"), QStringLiteral("name( 3 )")), QStringLiteral("丁"));
    EXPECT_EQ(history.GetIniKey(QStringLiteral("juNum:7"), QStringLiteral("count( 4 )( 0 )")),
              QStringLiteral("最终分：30金币"));
}

TEST(SettlementRun, TheCountdownSendsReadyAndTheButtonEndsItEarlier)
{
    for (bool press : {false, true}) {
        SCOPED_TRACE(press ? "ready button" : "countdown");
        auto t = PlayingClient(0, kOwn);
        Client &c = t->c();
        EndHand(*t);
        TakeSent(*t);
        t->clock.stepPerRead = 0;
        if (press) {
            c.form->AnNiu_Click(2);
            c.form->AnNiu_Click(2);  // pressed already: nothing more
            EXPECT_FALSE(c.link.readyTimer.on);
            EXPECT_FALSE(c.form->OK[0]->isHidden());
        } else {
            for (int s = 0; s <= 15; ++s) {
                t->clock.now += 1.0;
                t->Tick();
            }
        }
        EXPECT_EQ(TakeSent(*t), (std::vector<Sent>{{CMD_CONTINUE, kOwn, {0, 0, 0, 1}}}));
        EXPECT_TRUE(c.table.tableCleared);
        EXPECT_TRUE(c.window.buttonPressed[2]);
        EXPECT_TRUE(c.form->Number->isHidden());
        t->clock.now += 20;
        t->Tick(3);
        EXPECT_TRUE(TakeSent(*t).empty()) << "ready is said once";
    }
}

TEST(SettlementRun, TheCountdownStaysInSightUntilReadyAndTheNextHandTakesTheSheetAway)
{
    auto t = PlayingClient(0, kOwn);
    Client &c = t->c();
    EndHand(*t);
    t->clock.stepPerRead = 0;
    MainForm &f = *c.form;
    const auto shown = [&](const QString &digits) {
        return !f.Number->isHidden() && !f.Time_Img->isHidden() && f.Number->text() == digits;
    };
    EXPECT_TRUE(shown(QStringLiteral("15")));

    // The robots are ready at once: the table is cleared for the next hand,
    // and the countdown to the own ready goes on in sight.
    for (const char *bot : {"bot_a", "bot_b", "bot_c"}) {
        RawFrame ready;
        ready.Cmd(CMD_READY).Set(14, {0, 1});
        Dispatch(*t, PutText(ready, 16, bot));
    }
    ASSERT_TRUE(c.table.tableCleared);
    EXPECT_TRUE(c.link.readyTimer.on);
    EXPECT_TRUE(shown(QStringLiteral("15")));
    for (int left = 14; left >= 1; --left) {
        t->clock.now += 1.0;
        t->Tick();
        ASSERT_TRUE(shown(QString::number(left))) << left;
    }
    EXPECT_EQ(f.Number->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    TakeSent(*t);
    for (int s = 0; s < 2; ++s) {  // 0, then the ready
        t->clock.now += 1.0;
        t->Tick();
    }
    EXPECT_EQ(TakeSent(*t), (std::vector<Sent>{{CMD_CONTINUE, kOwn, {0, 0, 0, 1}}}));
    EXPECT_TRUE(f.Number->isHidden());

    // The next hand starts: the sheet and the call to press 继续 go, a line
    // of another kind stays.
    Score &score = Forms::ScoreForm(c);
    ASSERT_TRUE(score.isVisible());
    Hero &hero = Forms::HeroForm(c);
    hero.show();  // the player looks at the past hands too
    f.Sysmsg[1]->clear();
    f.Sysmsg[1]->addItem(QStringLiteral("BOT_C退出了游戏 17:5:3"));
    t->clock.stepPerRead = 1.0;  // the wall and the dice take no time
    Dispatch(*t, HandStartFrame(kOwn, 3, 4));
    EXPECT_TRUE(c.table.inHand);
    EXPECT_FALSE(score.isVisible());
    EXPECT_FALSE(hero.isVisible());
    EXPECT_EQ(f.Sysmsg[0]->count(), 0);
    EXPECT_EQ(ListItems(f.Sysmsg[1]), QStringList{QStringLiteral("BOT_C退出了游戏 17:5:3")});
    EXPECT_GT(score.State[0]->count(), 10) << "hidden, the sheet is still there for the score button";
}

// The sheet's clock is the only word of when the next hand starts: a press
// on the own tiles after the hand (with the own turn's offer the hand's end
// left behind, as an empty wall leaves it) neither hides it nor starts its
// seconds again, and discards nothing.
TEST(SettlementRun, APressOnTheOwnTilesAfterTheHandLeavesTheSheetsClock)
{
    auto t = PlayingClient(0, kOwn);
    Client &c = t->c();
    MainForm &f = *c.form;
    DealHand(*t, {0x41, 0x41, 0x41, 0x42, 0x43, 0x81, 0x82, 0x83, 0x25, 0x25, 0x27, 0x28, 0x29, 0x45}, kOwn, kOwn,
             0x87, 0x86);
    EndHand(*t);
    t->clock.stepPerRead = 0;
    c.table.offerPending = true;
    TakeSent(*t);
    t->clock.now += 1.0;
    t->Tick();
    ASSERT_EQ(f.Number->text(), QStringLiteral("14"));
    for (const int tile : {0x45, 0x41}) {
        PictureImage *own = HandTile(c, tile);
        ASSERT_NE(own, nullptr);
        SendClick(own);
        EXPECT_TRUE(!f.Number->isHidden() && !f.Time_Img->isHidden()) << "the clock stays with the sheet";
        EXPECT_EQ(f.Number->text(), QStringLiteral("14"));
        EXPECT_EQ(c.link.countdown, 14);
    }
    EXPECT_TRUE(TakeSent(*t).empty()) << "no discard after the hand";
    for (int left = 13; left >= 0; --left) {
        t->clock.now += 1.0;
        t->Tick();
        ASSERT_EQ(f.Number->text(), QString::number(left));
    }
    t->clock.now += 1.0;
    t->Tick();
    EXPECT_EQ(TakeSent(*t), (std::vector<Sent>{{CMD_CONTINUE, kOwn, {0, 0, 0, 1}}}));
}

// The robots declare ready as soon as the sheet is out; the player's 继续
// still says ready at once, not when the countdown ends.
TEST(SettlementRun, AfterTheOthersAreReadyTheButtonStillSaysReady)
{
    auto t = PlayingClient(0, kOwn);
    Client &c = t->c();
    EndHand(*t);
    t->clock.stepPerRead = 0;
    for (const char *bot : {"bot_a", "bot_b", "bot_c"}) {
        RawFrame ready;
        ready.Cmd(CMD_READY).Set(14, {0, 1});
        Dispatch(*t, PutText(ready, 16, bot));
    }
    ASSERT_TRUE(c.table.tableCleared);
    TakeSent(*t);
    c.form->AnNiu_Click(2);
    EXPECT_EQ(TakeSent(*t), (std::vector<Sent>{{CMD_CONTINUE, kOwn, {0, 0, 0, 1}}}));
    EXPECT_FALSE(c.link.readyTimer.on);
    EXPECT_FALSE(c.form->OK[0]->isHidden());
    EXPECT_TRUE(c.form->Number->isHidden());
    c.form->AnNiu_Click(2);
    t->clock.now += 20;
    t->Tick(3);
    EXPECT_TRUE(TakeSent(*t).empty()) << "ready is said once";
}

// The others are quicker than the horse notice: their ready marks come
// while it shows. The table is cleared for the next hand only once the
// sheet is out, with the hand's amounts on it and on the hero board.
TEST(SettlementRun, OthersReadyDuringTheHorseNoticeLeaveTheHandsAmounts)
{
    auto t = PlayingClient(0, kOwn);
    Client &c = t->c();
    bool noticeUp = false;
    EndHand(*t, 30, [&] {
        noticeUp = Forms::HorseNotice(c).isVisible();
        for (const char *bot : {"bot_a", "bot_b", "bot_c"}) {
            RawFrame ready;
            ready.Cmd(CMD_READY).Set(14, {0, 1});
            Dispatch(*t, PutText(ready, 16, bot));
        }
    });
    ASSERT_TRUE(noticeUp) << "the marks came during the notice";
    const Hero &hero = Forms::HeroForm(c);
    EXPECT_EQ(ListItems(hero.Grade[0]), QStringList{QStringLiteral("30       金币")});
    EXPECT_EQ(ListItems(hero.Grade[1]), QStringList{QStringLiteral("-10      金币")});
    EXPECT_EQ(ListItems(Forms::ScoreForm(c).State[4]), QStringList{QStringLiteral("最终分：30金币")});
    EXPECT_TRUE(Forms::ScoreForm(c).isVisible());
    EXPECT_TRUE(c.table.tableCleared) << "cleared for the next hand once the sheet is out";
    EXPECT_TRUE(c.link.readyTimer.on);
}

TEST(SettlementRun, HandsFollowOneAnotherOnTheBoardsAndInTheHistory)
{
    auto t = PlayingClient(0, kOwn);
    Client &c = t->c();
    for (int hand = 1; hand <= 3; ++hand) {
        if (hand > 1)
            Dispatch(*t, HandStartFrame(kOwn, 3, 4));
        c.link.handNumber = hand;
        EndHand(*t);
    }
    const Hero &hero = Forms::HeroForm(c);
    EXPECT_EQ(hero.Num->count(), 3);
    EXPECT_EQ(hero.Grade[2]->count(), 3);
    EXPECT_EQ(hero.sumScore[0]->text(), QStringLiteral("90金币"));
    EXPECT_EQ(hero.sumScore[3]->text(), QStringLiteral("-30金币"));
    EXPECT_EQ(c.results.runningTotal[3], -30);

    // Another hand's sheet comes back from the board.
    Score &score = Forms::ScoreForm(c);
    score.State[0]->clear();
    Forms::HeroForm(c).Grade[1]->setCurrentRow(1);
    Forms::HeroForm(c).Grade_Click(1);
    EXPECT_EQ(ListItems(score.State[4]), QStringList{QStringLiteral("最终分：30金币")});
    EXPECT_GT(score.State[0]->count(), 10);
}

// The board's numbers and amounts are read row by row: while the horse
// notice of a hand is up, the hand is on neither list, and it comes to both
// with its sheet.
TEST(SettlementRun, TheBoardsNumberComesWithItsAmounts)
{
    auto t = PlayingClient(0, kOwn);
    Client &c = t->c();
    const Hero &hero = Forms::HeroForm(c);
    const auto rows = [&] {
        QStringList seen{QStringLiteral("numbers %1").arg(hero.Num->count())};
        for (std::size_t v = 0; v < 4; ++v)
            seen << QStringLiteral("results(%1) %2").arg(v).arg(hero.Grade[v]->count());
        return seen.join(QStringLiteral(", "));
    };
    c.link.handNumber = 13;
    EndHand(*t);
    Dispatch(*t, HandStartFrame(kOwn, 3, 4));
    c.link.handNumber = 14;
    QString duringNotice;
    EndHand(*t, 50, [&] {
        if (Forms::HorseNotice(c).isVisible())
            duringNotice = rows();
    });
    const auto want = [](int n) {
        return QStringLiteral("numbers %1, results(0) %1, results(1) %1, results(2) %1, results(3) %1")
            .arg(n)
            .toStdString();
    };
    EXPECT_EQ(duringNotice.toStdString(), want(1)) << "while the notice is up the board shows hand 13 alone";
    EXPECT_EQ(rows().toStdString(), want(2));
    EXPECT_EQ(ListItems(hero.Num).last().trimmed(), QStringLiteral("14"));
    EXPECT_EQ(ListItems(hero.Grade[0]).last(), QStringLiteral("50       金币"));
}

// A client back from a lost link after the hand's end may have missed any
// of its end frames, so the server sends them all again: a hand whose
// sheet has run takes none of them a second time, neither before nor after
// its ready, and the next hand's end counts again.
TEST(SettlementRun, TheHandsEndSentAgainIsTakenOnce)
{
    auto t = PlayingClient(0, kOwn);
    Client &c = t->c();
    EndHand(*t);
    ASSERT_EQ(c.results.settlementRuns, 1);
    for (bool afterReady : {false, true}) {
        if (afterReady)
            c.form->AnNiu_Click(2);  // ready, and the table cleared for the next hand
        EndHand(*t, 50);
        EXPECT_EQ(c.results.settlementRuns, 1) << afterReady;
        EXPECT_EQ(c.results.runningTotal[0], 30) << afterReady;
        EXPECT_EQ(c.results.runningTotal[2], -10) << afterReady;
        if (!afterReady) {
            EXPECT_EQ(c.table.custom[0].HandScore, 30) << "the sheet's score stays";
        }
    }
    EXPECT_EQ(Forms::HeroForm(c).Num->count(), 1);

    // A hand cut short before its last row: the rows sent again complete it.
    Dispatch(*t, HandStartFrame(kOwn, 3, 4));
    Dispatch(*t, Score8(kOwn, 30, 60));
    Dispatch(*t, Row(kOwn, 30, 3, {{17, 1}, {26, 1}}));
    Dispatch(*t, Row(kRight, -10, -1));
    EndHand(*t);
    EXPECT_EQ(c.results.settlementRuns, 2);
    EXPECT_EQ(c.results.runningTotal[0], 60);
    EXPECT_EQ(c.results.runningTotal[1], -20);
}

// The ready frames waiting in the send ring.
int ReadiesQueued(const Client &c)
{
    int n = 0;
    std::vector<std::uint8_t> bytes = c.link.sendRing.Peek();
    for (std::size_t at = 0; at + wire::FRAME_SIZE <= bytes.size(); at += wire::FRAME_SIZE)
        n += bytes[at + wire::FrameAt::Cmd] == CMD_CONTINUE && bytes[at + 15] == 1 ? 1 : 0;
    return n;
}

RawFrame HandStateFrame(int dealerMask)
{
    RawFrame state;
    state.Cmd(CMD_HAND_STATE).Set(6, {dealerMask}).Set(8, {0, 3, 0, 4, 0, 0x25, 0, 0x24});
    return state;
}

// A link lost between the player's ready and the next hand's start: the
// client comes back to that hand under way (its state and snapshots, no
// start). It is a hand of its own: its end makes its own sheet, totals and
// history, and a second reconnect within it does not count it again.
TEST(SettlementRun, AHandJoinedAfterTheLastSheetIsAHandOfItsOwn)
{
    auto t = PlayingClient(0, kOwn);
    Client &c = t->c();
    EndHand(*t);
    ASSERT_EQ(c.results.settlementRuns, 1);
    ASSERT_EQ(c.link.handNumber, 1);
    ASSERT_TRUE(PlayerClick(c.form->AnNiu[2]));

    Dispatch(*t, HandStateFrame(kRight));
    EXPECT_EQ(c.link.handNumber, 2);
    EXPECT_TRUE(c.table.inHand);
    EXPECT_FALSE(c.results.handSettled);
    EXPECT_TRUE(c.form->OK[0]->isHidden()) << "the last hand's ready mark";
    EXPECT_FALSE(Forms::ScoreForm(c).isVisible()) << "the last hand's sheet";
    Dispatch(*t, HandStateFrame(kRight));
    EXPECT_EQ(c.link.handNumber, 2);

    EndHand(*t, 50);
    EXPECT_EQ(c.results.settlementRuns, 2);
    EXPECT_EQ(c.results.runningTotal[0], 80);
    EXPECT_EQ(c.results.runningTotal[1], -20);
    EXPECT_EQ(Forms::HeroForm(c).Num->count(), 2);
    classIniFile history;
    history.INIFileName(QDir(t->app.ProgramDir()).filePath(QStringLiteral("info.qv")));
    for (const auto &[n, last] : std::vector<std::pair<int, QString>>{
             {1, QStringLiteral("最终分：30金币")}, {2, QStringLiteral("最终分：50金币")}, {3, QString()}}) {
        SheetPage page;
        HandHistory::Load(history, n, page);
        EXPECT_EQ(page.lists[4].empty() ? QString() : page.lists[4].front(), last) << "hand " << n;
    }
}

// The server sends a hand's end again only while it waits for the own
// ready. A ready the player gave (by 继续 or by the countdown) that the
// lost link swallowed is given again once the four rows are in again; a
// player not yet ready is left to his button and countdown.
TEST(SettlementRun, AReadyLostWithTheLinkIsGivenAgainWithTheHandsEndSentAgain)
{
    for (const bool declared : {true, false}) {
        SCOPED_TRACE(declared ? "ready given" : "not ready yet");
        auto t = PlayingClient(0, kOwn);
        Client &c = t->c();
        EndHand(*t);
        ASSERT_EQ(c.results.settlementRuns, 1);
        if (declared) {
            ASSERT_TRUE(PlayerClick(c.form->AnNiu[2]));
            ASSERT_EQ(ReadiesQueued(c), 1);
        }
        // Lost with the link (or dropped as a frame of the lost session).
        c.link.sendRing.read = c.link.sendRing.write;

        Dispatch(*t, Score8(kOwn, 30, 30));
        for (int s : {kRight, kTop, kLeft})
            Dispatch(*t, Score8(s, -10, -10));
        for (int s : {kOwn, kRight, kTop})
            Dispatch(*t, Row(s, s == kOwn ? 30 : -10, s == kOwn ? 3 : -1));
        EXPECT_EQ(ReadiesQueued(c), 0) << "three rows are not the end";
        Dispatch(*t, Row(kLeft, -10, -1));
        EXPECT_EQ(ReadiesQueued(c), declared ? 1 : 0);
        EXPECT_EQ(c.results.settlementRuns, 1) << "the sheet is not shown again";
        EXPECT_EQ(c.results.runningTotal[0], 30);
        EXPECT_EQ(c.window.buttonPressed[2], declared) << "the button offers the ready while it is not given";
    }
}

TEST(SettlementRun, OnlookersSaveTheHandButCountNothingDown)
{
    auto t = PlayingClient(0, kOwn);
    Client &c = t->c();
    c.link.onlookerMode = true;
    c.link.handNumber = 2;
    c.form->Number->setText(QStringLiteral("4"));
    EndHand(*t);
    EXPECT_FALSE(c.link.readyTimer.on);
    EXPECT_EQ(c.form->Number->text(), QStringLiteral("4"));
    EXPECT_EQ(c.form->Sysmsg[1]->item(0)->text(), QStringLiteral("游戏将在15秒内开始"));
    EXPECT_TRUE(QFile::exists(QDir(t->app.ProgramDir()).filePath(QStringLiteral("info.qv"))));
}

TEST(SettlementRun, AMinimisedTableStillCountsDownButShowsNoSheet)
{
    auto t = PlayingClient(0, kOwn);
    Client &c = t->c();
    c.form->showMinimized();
    EndHand(*t);
    EXPECT_FALSE(Forms::ScoreForm(c).isVisible());
    EXPECT_GT(Forms::ScoreForm(c).State[0]->count(), 0);
    EXPECT_TRUE(c.link.readyTimer.on);
}

TEST(SettlementRun, APastHandPickedDuringTheHorseNoticeStaysOutOfThisHandsSheet)
{
    auto t = PlayingClient(0, kOwn);
    Client &c = t->c();
    c.link.handNumber = 1;
    EndHand(*t);
    const SheetPage first = Forms::ScoreForm(c).Page();

    Dispatch(*t, HandStartFrame(kOwn, 3, 4));
    c.link.handNumber = 2;
    bool noticeUp = false;
    EndHand(*t, 50, [&] {
        noticeUp = Forms::HorseNotice(c).isVisible();
        Hero &hero = Forms::HeroForm(c);
        hero.Grade[2]->setCurrentRow(0);
        hero.Grade_Click(2);
    });
    ASSERT_TRUE(noticeUp) << "the pick came while the notice was up";

    const Score &score = Forms::ScoreForm(c);
    for (std::size_t v = 0; v < 4; ++v) {
        SCOPED_TRACE(v);
        EXPECT_EQ(score.State[v]->count(), first.lists[v].size()) << "one sheet's lines, not two";
        EXPECT_EQ(score.State[v + 4]->count(), 1);
    }
    EXPECT_EQ(ListItems(score.State[0]).last(), QStringLiteral("最终分：50金币"));
    EXPECT_FALSE(ListItems(score.State[0]).contains(QStringLiteral("最终分：30金币")));
    EXPECT_EQ(ListItems(score.State[4]), QStringList{QStringLiteral("最终分：50金币")});

    // What is saved for hand 2 is hand 2's sheet; hand 1's stays as it was.
    classIniFile history;
    history.INIFileName(QDir(t->app.ProgramDir()).filePath(QStringLiteral("info.qv")));
    const auto key = [&](int hand, const QString &k) { return history.GetIniKey(QStringLiteral("juNum:%1").arg(hand), k); };
    EXPECT_EQ(key(2, QStringLiteral("count( 0 )")), QString::number(first.lists[0].size()));
    EXPECT_EQ(key(2, QStringLiteral("count( 4 )")), QStringLiteral("1"));
    EXPECT_EQ(key(2, QStringLiteral("count( 4 )( 0 )")), QStringLiteral("最终分：50金币"));
    EXPECT_EQ(key(1, QStringLiteral("count( 4 )( 0 )")), QStringLiteral("最终分：30金币"));
}

TEST(SettlementRun, EachSheetOpensAtItsFirstLineAndEveryLineFitsItsField)
{
    auto t = PlayingClient(0, kOwn);
    Client &c = t->c();
    // Names and amounts longer than the design's fields were made for.
    c.results.playerFaces = {{{QStringLiteral("player12"), QStringLiteral("3")},
                              {QStringLiteral("风卷残云"), QStringLiteral("12")},
                              {QStringLiteral("bot_b"), QStringLiteral("0")},
                              {QStringLiteral("bot_c"), QStringLiteral("19")}}};
    c.link.handNumber = 1;
    EndHand(*t, 1234567890);
    Score &score = Forms::ScoreForm(c);
    // In the next hand the player opens the last sheet (战绩), reads to
    // its end and selects a line.
    Dispatch(*t, HandStartFrame(kOwn, 3, 4));
    score.show();
    QApplication::processEvents();
    score.State[1]->setCurrentRow(score.State[1]->count() - 1);
    score.State[1]->scrollToBottom();

    c.link.handNumber = 2;
    EndHand(*t, 40);
    QApplication::processEvents();
    for (std::size_t k = 0; k < score.State.size(); ++k) {
        SCOPED_TRACE(k);
        QListWidget *list = score.State[k];
        // A new sheet starts at its first line, or, where its lines scroll
        // (shortened clear of the claim buttons), at its totals.
        if (list->verticalScrollBar()->isVisible())
            EXPECT_TRUE(list->viewport()->rect().contains(list->visualItemRect(list->item(list->count() - 1))));
        else
            EXPECT_EQ(ListLines::TopIndex(list), 0) << "a new sheet starts at its first line";
        EXPECT_EQ(list->currentRow(), -1);
    }

    Dispatch(*t, HandStartFrame(kOwn, 3, 4));
    EndHand(*t, 1234567890);
    QApplication::processEvents();
    for (std::size_t k = 0; k < score.State.size(); ++k) {
        SCOPED_TRACE(k);
        QListWidget *list = score.State[k];
        EXPECT_EQ(list->textElideMode(), Qt::ElideNone);
        const int room = list->viewport()->width();
        for (int row = 0; row < list->count(); ++row) {
            const QListWidgetItem *item = list->item(row);
            EXPECT_LE(QFontMetrics(item->font()).horizontalAdvance(item->text()), room) << item->text().toStdString();
        }
        // Every line of the sheet shows without scrolling: the totals at
        // the end are on the screen with the rest.
        int rows = 0;
        for (int row = 0; row < list->count(); ++row)
            rows += list->sizeHintForRow(row);
        EXPECT_LE(rows, list->viewport()->height());
        EXPECT_FALSE(list->verticalScrollBar()->isVisible());
    }
    EXPECT_TRUE(ListItems(score.State[0]).contains(QStringLiteral("买马之前得分: 1234567890金币")));
    // The names above the columns, on the sheet and on the hero board.
    std::vector<FittedLabel *> names(score.ID.begin(), score.ID.end());
    const Hero &hero = Forms::HeroForm(c);
    names.insert(names.end(), hero.ID.begin(), hero.ID.end());
    for (FittedLabel *name : names) {
        SCOPED_TRACE(name->text().toStdString());
        EXPECT_FALSE(name->text().isEmpty());
        EXPECT_LE(QFontMetrics(name->ShownFont()).horizontalAdvance(name->text()), name->contentsRect().width());
        EXPECT_DOUBLE_EQ(name->font().pointSizeF(), 10.5) << "the design's font stays the label's own";
    }
}

TEST(SettlementRun, CountersAtTheirLargestValueStayThere)
{
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    struct Case {
        double amount;
        std::int64_t handScore;
        bool win;
    };
    for (const Case &k : {Case{300, 300, true}, Case{-300, -300, false}, Case{0, 20, true}, Case{0, 0, false}}) {
        SCOPED_TRACE(k.amount);
        UserRecord u;
        u.Wins = kMax;
        u.Losses = kMax;
        Total::SettleRecord(u, k.amount, k.handScore);
        EXPECT_EQ(u.Wins, kMax);
        EXPECT_EQ(u.Losses, kMax);
        UserRecord fresh;
        Total::SettleRecord(fresh, k.amount, k.handScore);
        EXPECT_EQ(fresh.Wins, k.win ? 1 : 0);
        EXPECT_EQ(fresh.Losses, k.win ? 0 : 1);
    }

    // A whole settlement with every profile at its largest counters.
    auto t = PlayingClient(0, kOwn);
    Client &c = t->c();
    for (UserRecord &u : c.link.users)
        u.Wins = u.Losses = kMax;
    EndHand(*t);
    EXPECT_EQ(c.results.settlementRuns, 1);
    for (const UserRecord &u : c.link.users) {
        EXPECT_EQ(u.Wins, kMax);
        EXPECT_EQ(u.Losses, kMax);
    }
}

} // namespace

namespace {

// With the props plug-in the sheet waits for the plug-in's scores, and the
// robots' ready marks, the next hand's table fee and a player's profile come
// in meanwhile; the profile finds the table full and clears it. The sheet
// still shows this hand's scores and the coins the hand began with, and the
// ready marks leave the finished hand on the table until its sheet is out.
TEST(SettlementRun, WithThePlugInTheSheetKeepsTheHandsScoresAndTheOthersReadyMarksWait)
{
    PluginRecorder plugin;  // outlives the client, which holds it
    auto t = PlayingClient(0, kOwn);
    Client &c = t->c();
    // The three others waited at the table before it was seated, as the
    // server fills a table.
    c.link.opponentCount = 3;
    ASSERT_EQ(c.form->Cash[1]->text(), QStringLiteral("5000金币"));
    c.results.Prop_Dll = &plugin;
    c.results.Prop_GameDllState = PROP_RUNNING;
    c.results.Prop_PumpOn = true;
    plugin.scoreReadyAt = 4;  // the plug-in answers on the fourth question
    t->clock.stepPerRead = 1.0;

    RawFrame propScore;
    Dispatch(*t, propScore.Cmd(CMD_PROP_SCORE));
    Dispatch(*t, Score8(kOwn, 30, 30));
    for (int s : {kRight, kTop, kLeft})
        Dispatch(*t, Score8(s, -10, -10));
    for (int s : {kOwn, kRight, kTop, kLeft})
        Dispatch(*t, s == kOwn ? Row(kOwn, 30, 3, {{17, 1}, {26, 1}}) : Row(s, -10, -1));
    EXPECT_EQ(plugin.showEnds, 1);
    for (const char *bot : {"bot_a", "bot_b", "bot_c"}) {
        RawFrame ready;
        ready.Cmd(CMD_READY).Set(14, {0, 1});
        Dispatch(*t, PutText(ready, 16, bot));
    }
    EXPECT_EQ(c.results.settlementRuns, 0);
    EXPECT_FALSE(c.table.tableCleared) << "the finished hand stays until its sheet is out";

    // The fee of the next hand, 10 from every seat, as the server takes it
    // once the rows are out.
    const auto fee = [](int cmd, const std::string &account) {
        RawFrame f;
        f.Cmd(cmd).Set(16, {1, 10});
        return PutText(f, 25, account);
    };
    Dispatch(*t, fee(CMD_OWN_GOLD, ""));
    for (const char *bot : {"bot_a", "bot_b", "bot_c"})
        Dispatch(*t, fee(CMD_PLAYER_GOLD, bot));
    ASSERT_EQ(c.form->Cash[1]->text(), QStringLiteral("4990金币"));
    Profile refreshed;
    refreshed.seat = kTop;
    refreshed.account = "bot_b";
    refreshed.nickname = QStringLiteral("BOT_B");
    Dispatch(*t, ProfileFrame(refreshed));
    ASSERT_TRUE(c.table.tableCleared) << "the profile found the table full and cleared it";
    ASSERT_EQ(c.table.custom[0].HandScore, 0);

    for (int i = 0; i < 10 && c.results.settlementRuns == 0; ++i)
        t->Tick();
    ASSERT_EQ(c.results.settlementRuns, 1);
    const Score &score = Forms::ScoreForm(c);
    EXPECT_TRUE(ListItems(score.State[0]).contains(QStringLiteral("总分：30金币"))) << ListItems(score.State[0]).join(u'|').toStdString();
    for (std::size_t v = 1; v < 4; ++v)
        EXPECT_TRUE(ListItems(score.State[v]).contains(QStringLiteral("总分：-10金币"))) << v;
    for (std::size_t v = 1; v < 4; ++v)
        EXPECT_EQ(ListItems(score.State[v]).value(0), QStringLiteral("初始：5000金币")) << v;
    EXPECT_EQ(c.form->Cash[1]->text(), QStringLiteral("4980金币")) << "the hand's -10 on the balance less the fee";
    EXPECT_FALSE(ListItems(score.State[1]).contains(QStringLiteral(" 黄庄 "))) << "not a drawn hand";
    EXPECT_TRUE(c.table.tableCleared) << "the ready marks clear the table once the sheet is out";
    EXPECT_FALSE(c.form->Number->isHidden());
    EXPECT_EQ(c.form->Number->text(), QStringLiteral("15"));
}

// Turns that timed out hid the table before the hand ended: the sheet is
// filled meanwhile and comes up when the player brings the table back.
TEST(SettlementRun, ASheetFilledWhileTheTableWasHiddenShowsWhenItComesBack)
{
    auto t = PlayingClient(0, kOwn);
    Client &c = t->c();
    c.form->showMinimized();
    ASSERT_TRUE(c.form->isMinimized());
    EndHand(*t);
    const Score &score = Forms::ScoreForm(c);
    EXPECT_FALSE(score.isVisible());
    EXPECT_GT(score.State[0]->count(), 10) << "filled";
    c.form->showNormal();
    QApplication::processEvents();
    EXPECT_FALSE(c.form->isMinimized());
    EXPECT_TRUE(score.isVisible()) << "the sheet comes up with the table";
    Forms::ScoreForm(c).hide();
    c.form->showMinimized();
    c.form->showNormal();
    QApplication::processEvents();
    EXPECT_FALSE(score.isVisible()) << "once: the player closed it";
}

} // namespace
