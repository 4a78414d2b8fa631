// The hidden table as the player lives it: F1 pressed on the table, the
// window restored as a window system restores it. While the table is away
// nothing of the game shows over the desktop; what is still due when it
// comes back shows then; the table plays on without the player, its ready
// as its countdowns say; a clock that started while the table was away
// starts again with its seconds, so that a click on what it offers means
// what the button says.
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

bool IsReady(const Sent &s)
{
    return s.cmd == CMD_CONTINUE && s.v[3] == 1;
}

// A player who walks away from his table does not hold up the three others:
// the hidden table's ready goes out when the sheet's countdown ends (or a
// second after a departure), exactly once, while the sheet waits for him.
// Back between hands he finds it with what is left of its countdown; back
// once the next hand runs, 战绩 has it.
TEST(HiddenTable, TheReadyGoesByItsCountdownAndTheSheetWaitsForTheReturn)
{
    struct Hide {
        const char *name;
        std::function<void(TestClient &)> run;  // hides the table, and the hand ends
        int hiddenAt;                           // the second of the hiding after the hand's end
    };
    const std::vector<Hide> hides{
        {"F1 before the hand's end", [](TestClient &t) {
             PressF1(t.c());
             EndHand(t);
         }, 0},
        {"隐藏 with the sheet up", [](TestClient &t) {
             EndHand(t);
             ASSERT_TRUE(Forms::ScoreForm(t.c()).isVisible());
             Second(t);
             ASSERT_TRUE(PlayerClick(t.c().form->AnNiu[4]));
             ASSERT_TRUE(t.c().link.bossHidden);
         }, 1},
    };
    enum class Back { BeforeTheReady, AfterTheReady, InTheNextHand, Never, AfterADeparture };
    struct Return {
        const char *name;
        Back back;
        int at;  // seconds after the hand's end
    };
    const std::vector<Return> returns{
        {"back between hands before the ready", Back::BeforeTheReady, 6},
        {"back between hands after the ready", Back::AfterTheReady, 20},
        {"back once the next hand runs", Back::InTheNextHand, 20},
        {"away for good", Back::Never, 40},
        {"a player leaves while the table is away", Back::AfterADeparture, 40},
    };
    constexpr int kReadyAt = 16;  // the sheet's fifteen seconds, then the ready
    for (const Hide &h : hides) {
        for (const Return &r : returns) {
            SCOPED_TRACE(std::string(h.name) + ", " + r.name);
            auto t = PlayingClient(0, kOwn);
            Client &c = t->c();
            c.form->show();
            h.run(*t);
            TakeSent(*t);
            if (r.back == Back::AfterADeparture) {
                RawFrame left;
                left.Cmd(CMD_PLAYER_LEFT);
                Dispatch(*t, PutText(left, 16, "bot_b"));
            }
            std::vector<int> readiesAt;
            for (int s = h.hiddenAt + 1; s <= 40; ++s) {
                Second(*t);
                for (const Sent &sent : TakeSent(*t))
                    if (IsReady(sent))
                        readiesAt.push_back(s);
                if (s < r.at) {
                    EXPECT_FALSE(Forms::ScoreForm(c).isVisible()) << "over the hidden table at second " << s;
                }
                if (s != r.at || r.back == Back::Never || r.back == Back::AfterADeparture)
                    continue;
                if (r.back == Back::InTheNextHand)
                    Dispatch(*t, HandStartFrame(kOwn, 3, 4));
                Restore(c);
                switch (r.back) {
                case Back::BeforeTheReady:
                    EXPECT_TRUE(Forms::ScoreForm(c).isVisible());
                    EXPECT_TRUE(c.link.readyTimer.on);
                    EXPECT_EQ(c.link.countdown, kReadyAt - 1 - r.at) << "what is left of its countdown";
                    EXPECT_EQ(c.form->Number->text(), QString::number(kReadyAt - 1 - r.at));
                    EXPECT_FALSE(c.form->Number->isHidden());
                    break;
                case Back::AfterTheReady:
                    EXPECT_TRUE(Forms::ScoreForm(c).isVisible());
                    EXPECT_FALSE(c.link.readyTimer.on);
                    break;
                case Back::InTheNextHand:
                    EXPECT_FALSE(Forms::ScoreForm(c).isVisible()) << "the hand is the player's now";
                    ASSERT_TRUE(PlayerClick(c.form->AnNiu[5]));  // 战绩
                    EXPECT_TRUE(Forms::ScoreForm(c).isVisible());
                    break;
                default: break;
                }
            }
            // A departure gives the rest of the seats the hidden table's one
            // second; else the sheet's countdown runs to its end.
            const int want = r.back == Back::AfterADeparture ? h.hiddenAt + 2 : kReadyAt;
            EXPECT_EQ(readiesAt, std::vector<int>{want}) << "one ready, when its countdown ends";
        }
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
