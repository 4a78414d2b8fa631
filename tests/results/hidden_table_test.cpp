// The hidden table as the player lives it: F1 pressed on the table, the
// window restored as a window system restores it. While the table is away
// nothing of the game shows over the desktop; what is still due when it
// comes back shows then; the ready waits for a sheet the player has not
// seen; a clock that started while the table was away starts again with its
// seconds, so that a click on what it offers means what the button says.
#define QTEST_QPA_MOUSE_HANDLING
#include "player_click.h"
#include "settlement_frames.h"
#include "link/other_exit.h"
#include "results/horse_notice.h"
#include "results/result_windows.h"
#include "results/score_window.h"
#include "table/claims.h"
#include "window/main_form.h"
#include "window/player_card.h"
#include "window/table_controls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace SettlementFrames;

// The player presses F1 with the focus on the table.
void PressF1(Client &c)
{
    c.form->show();
    QApplication::setActiveWindow(c.form.get());
    c.form->Pic1->setFocus();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(c.form->Pic1, &down);
    ASSERT_TRUE(c.link.bossHidden);
}

// The window system gives the window back.
void Restore(Client &c)
{
    c.form->showNormal();
    QApplication::processEvents();
    ASSERT_FALSE(c.link.bossHidden);
}

// One second of the main tick.
void Second(TestClient &t)
{
    t.clock.now += 1.0;
    t.Tick();
}

bool AnyBubbleShown()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->windowTitle() == QStringLiteral("speakbox") && w->isVisible())
            return true;
    return false;
}

RawFrame PhraseFrame(int seat)
{
    RawFrame f;
    f.Cmd(CMD_CHAT).Set(6, {seat}).Set(9, {1}).Set(15, {1});
    return f;
}

RawFrame ShortOfCoins()
{
    RawFrame f;
    f.Cmd(CMD_CONTINUE).Set(6, {15 - kOwn}).Set(15, {3});
    return f;
}

// What comes to a hidden table: shown while it is away or not, and on its
// return. The sheet and a prompt still wait for the player; the player
// card and a bubble belong to their moment.
TEST(HiddenTable, NothingOfTheGameShowsWhileAwayWhatIsStillDueShowsOnTheReturn)
{
    struct Case {
        const char *name;
        std::function<void(TestClient &)> arrive;
        std::function<bool(Client &)> shown;
        bool shownOnReturn;
    };
    const std::vector<Case> cases{
        {"the sheet", [](TestClient &t) { EndHand(t); },
         [](Client &c) { return Forms::ScoreLoaded(c) && Forms::ScoreForm(c).isVisible(); }, true},
        {"the low-coins prompt", [](TestClient &t) { Dispatch(t, ShortOfCoins()); },
         [](Client &c) { return Forms::OtherExitLoaded(c) && Forms::OtherExit(c).isVisible(); }, true},
        {"the player card", [](TestClient &t) { SendMove(t.c().form->Tou[1]); },
         [](Client &c) { return PlayerCard::Shown(c); }, false},
        {"a quick phrase's bubble", [](TestClient &t) { Dispatch(t, PhraseFrame(kRight)); },
         [](Client &) { return AnyBubbleShown(); }, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        auto t = PlayingClient(0, kOwn);
        Client &c = t->c();
        PressF1(c);
        k.arrive(*t);
        EXPECT_FALSE(k.shown(c)) << "over the hidden table";
        Restore(c);
        EXPECT_EQ(k.shown(c), k.shownOnReturn) << "on the return";
    }
}

// The horse notice comes while the table is away: it waits, and shows if the
// table comes back within its seconds; before the sheet, which follows.
TEST(HiddenTable, TheHorseNoticeShowsWhenTheTableComesBackWithinItsSeconds)
{
    auto t = PlayingClient(0, kOwn);
    Client &c = t->c();
    PressF1(c);
    bool awayShown = true, backShown = false;
    EndHand(*t, 30, [&] {
        awayShown = Forms::HorseNotice(c).isVisible();
        Restore(c);
        backShown = Forms::HorseNotice(c).isVisible();
    });
    EXPECT_FALSE(awayShown);
    EXPECT_TRUE(backShown);
    EXPECT_FALSE(Forms::HorseNotice(c).isVisible()) << "its seconds are over";
    EXPECT_TRUE(Forms::ScoreForm(c).isVisible());
}

// A sheet the player has not seen keeps the ready: not in the seconds the
// table is away, not for the others' ready marks meanwhile, and on the
// return its whole countdown runs with the sheet on the screen. (Without a
// display, where nobody can look, the table plays on: the settlement run's
// own tests.)
TEST(HiddenTable, TheReadyWaitsForTheSheetThePlayerHasNotSeen)
{
    struct Case {
        const char *name;
        std::function<void(TestClient &)> hide;  // and the hand ends
    };
    const std::vector<Case> cases{
        {"F1 before the hand's end", [](TestClient &t) {
             PressF1(t.c());
             EndHand(t);
         }},
        {"隐藏 with the sheet up", [](TestClient &t) {
             EndHand(t);
             ASSERT_TRUE(Forms::ScoreForm(t.c()).isVisible());
             Second(t);
             ASSERT_TRUE(PlayerClick(t.c().form->AnNiu[4]));
             ASSERT_TRUE(t.c().link.bossHidden);
         }},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        auto t = PlayingClient(0, kOwn);
        t->app.canSee = true;  // a player at a display, not a table playing on by itself
        Client &c = t->c();
        c.form->show();
        k.hide(*t);
        TakeSent(*t);
        for (int s = 0; s < 30; ++s)
            Second(*t);
        // The others are ready meanwhile.
        for (const char *robot : {"bot_a", "bot_b", "bot_c"}) {
            RawFrame ready;
            ready.Cmd(CMD_READY).Set(14, {0, 1});
            Dispatch(*t, PutText(ready, 16, robot));
        }
        EXPECT_FALSE(c.window.buttonPressed[2]) << "the ready is still the player's";
        for (int s = 0; s < 5; ++s)
            Second(*t);
        EXPECT_TRUE(TakeSent(*t).empty()) << "no ready while the sheet is unseen";
        EXPECT_FALSE(Forms::ScoreForm(c).isVisible());

        Restore(c);
        EXPECT_TRUE(Forms::ScoreForm(c).isVisible());
        EXPECT_EQ(c.link.countdown, 15);
        EXPECT_FALSE(c.form->Number->isHidden());
        for (int s = 0; s < 15; ++s) {
            EXPECT_TRUE(TakeSent(*t).empty()) << "second " << s;
            Second(*t);
        }
        Second(*t);
        EXPECT_EQ(TakeSent(*t), (std::vector<Sent>{{CMD_CONTINUE, kOwn, {0, 0, 0, 1}}}));
    }
}

// An offer or the 出争 question that came to the hidden table got its single
// second; the player who is back in that second finds it with its seconds,
// untouched by the automatic play, and his click sends what he clicked.
TEST(HiddenTable, AClockThatStartedAwayRunsItsSecondsOnTheReturn)
{
    struct Case {
        const char *name;
        RawFrame question;
        std::function<QWidget *(Client &)> button;
        int cmd, at, answer;  // the frame's command and the value that holds the answer
    };
    RawFrame chuZheng;
    chuZheng.Cmd(CMD_CHUZHENG).Set(6, {kOwn}).Set(10, {0, 1}).Set(100, {6});
    const std::vector<Case> cases{
        {"a pong offer", OfferFrame(kOwn, OP_PENG | OP_PASS, 6), [](Client &c) { return c.form->Operation[1]; },
         CMD_CLAIM, 0, OP_PENG},
        {"the 出争 question", chuZheng, [](Client &c) { return c.form->imgChuZheng[1]; },
         CMD_CHUZHENG, 1, 1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        auto t = PlayingClient(0, kRight);
        Client &c = t->c();
        DealHand(*t, {0x41, 0x41, 0x41, 0x42, 0x43, 0x81, 0x82, 0x83, 0x25, 0x25, 0x27, 0x28, 0x29}, kOwn, kRight,
                 0x87, 0x86);
        Dispatch(*t, DiscardFrame(kRight, 0x25));
        TakeSent(*t);
        PressF1(c);
        Dispatch(*t, k.question);
        EXPECT_EQ(c.link.countdown, 1) << "the hidden table's second";
        Restore(c);
        EXPECT_EQ(c.link.countdown, 6);
        EXPECT_EQ(c.form->Number->text(), QStringLiteral("6"));
        for (int s = 0; s < 4; ++s)
            Second(*t);
        EXPECT_TRUE(TakeSent(*t).empty()) << "nothing answered by itself";
        ASSERT_TRUE(PlayerClick(k.button(c)));
        std::vector<Sent> sent = TakeSent(*t);
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.front().cmd, k.cmd);
        EXPECT_EQ(sent.front().v[std::size_t(k.at)], k.answer);
    }
}

} // namespace
