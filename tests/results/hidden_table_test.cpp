// The hidden table as the player lives it: F1 pressed on the table, the
// window restored as a window system restores it. While the table is away
// nothing of the game shows over the desktop; what is still due when it
// comes back shows then; the table plays on without the player, its ready
// as its countdowns say; a question is answered once, by the hidden table or
// by the player who is back in time to see it with the seconds it has left.
#define QTEST_QPA_MOUSE_HANDLING
#include "open_question.h"
#include "player_click.h"
#include "settlement_frames.h"
#include "link/frame_io.h"
#include "link/other_exit.h"
#include "results/horse_notice.h"
#include "results/result_windows.h"
#include "results/score_window.h"
#include "table/claims.h"
#include "table/tiles.h"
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
// Seconds its frame waited in the ring before (behind an animation of the
// table) are none of them: he never saw it.
TEST(HiddenTable, AClockThatStartedAwayRunsItsSecondsOnTheReturn)
{
    struct Case {
        const char *name;
        RawFrame question;
        std::function<QWidget *(Client &)> button;
        int cmd, at, answer;  // the frame's command and the value that holds the answer
        double waited;        // in the ring before its dispatch
    };
    RawFrame chuZheng;
    chuZheng.Cmd(CMD_CHUZHENG).Set(6, {kOwn}).Set(10, {0, 1}).Set(100, {6});
    const std::vector<Case> cases{
        {"a pong offer", OfferFrame(kOwn, OP_PENG | OP_PASS, 6), [](Client &c) { return c.form->Operation[1]; },
         CMD_CLAIM, 0, OP_PENG, 0},
        {"the 出争 question", chuZheng, [](Client &c) { return c.form->imgChuZheng[1]; },
         CMD_CHUZHENG, 1, 1, 0},
        {"a pong offer that waited 3 s", OfferFrame(kOwn, OP_PENG | OP_PASS, 6),
         [](Client &c) { return c.form->Operation[1]; }, CMD_CLAIM, 0, OP_PENG, 3.0},
        {"the 出争 question that waited 3 s", chuZheng, [](Client &c) { return c.form->imgChuZheng[1]; },
         CMD_CHUZHENG, 1, 1, 3.0},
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
        General::StoreArrival(c, k.question.bytes);
        t->clock.now += k.waited;
        General::ReceiveFrame(c);
        General::DispatchCommand(c);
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

// A question open as the table hides, or one that comes to the hidden
// table, is answered exactly once: by the hidden table after the single
// second it gives every question, or by the player who is back within that
// second, who finds it with the seconds the server still gives it (counted
// from its frame's arrival) and whose click is the answer. Hidden at every
// second of a ten-second question (and before it came), and back at once,
// a second later, or once the hidden table has answered.
TEST(HiddenTable, EveryQuestionIsAnsweredOnceByTheHiddenTableOrByThePlayerBackInTime)
{
    constexpr int kSeconds = 10;
    const std::vector<int> k13 = {0x41, 0x41, 0x41, 0x42, 0x43, 0x81, 0x82, 0x83, 0x25, 0x25, 0x27, 0x28, 0x29};
    std::vector<int> k14 = k13;
    k14.push_back(0x45);
    struct Kind {
        const char *name;
        int dealer;
        std::vector<int> hand;
        RawFrame question;
        bool own;                                  // an own turn: the answer is a discard after a pass
        std::function<QWidget *(Client &)> click;  // what the player clicks
        int answerCmd, answerAt, playersAnswer, tablesAnswer;  // for the other kinds
    };
    RawFrame chuZheng;
    chuZheng.Cmd(CMD_CHUZHENG).Set(6, {kOwn}).Set(10, {0, 1}).Set(100, {kSeconds});
    const auto firstTile = [](Client &c) {
        const SeatRecord &own = c.table.custom[POS_SELF];
        return c.form->MJ_Image[std::size_t(own.Slot[std::size_t(own.HandStart)].ImgIndex)];
    };
    const std::vector<Kind> kinds{
        {"an own turn", kOwn, k14, OfferFrame(kOwn, OP_PASS, kSeconds), true, firstTile, 0, 0, 0, 0},
        {"a pong offer", kRight, k13, OfferFrame(kOwn, OP_PENG | OP_PASS, kSeconds), false,
         [](Client &c) { return c.form->Operation[1]; }, CMD_CLAIM, 0, OP_PENG, OP_PASS},
        {"the 出争 question", kRight, k13, chuZheng, false, [](Client &c) { return c.form->imgChuZheng[1]; },
         CMD_CHUZHENG, 1, 1, 0},
    };
    for (const Kind &k : kinds) {
        for (int hideAt = -1; hideAt < kSeconds; ++hideAt) {
            for (int backAfter : {0, 1, 2}) {
                SCOPED_TRACE(std::string(k.name) + ", hidden at second " + std::to_string(hideAt) + ", back after " +
                             std::to_string(backAfter));
                auto t = PlayingClient(0, k.dealer);
                Client &c = t->c();
                DealHand(*t, k.hand, kOwn, k.dealer, 0x87, 0x86);
                if (!k.own)
                    Dispatch(*t, DiscardFrame(kRight, 0x25));
                TakeSent(*t);
                t->clock.stepPerRead = 0;  // the clock moves by the seconds below only
                std::vector<Sent> sent;
                // A second of the clock and the twenty ticks that the
                // 出争 question's clock counts in it.
                const auto second = [&] {
                    t->clock.now += 1.0;
                    t->Tick(20);
                    for (const Sent &f : TakeSent(*t))
                        sent.push_back(f);
                };
                if (hideAt < 0)
                    PressF1(c);
                Dispatch(*t, k.question);
                const SeatRecord &own = c.table.custom[POS_SELF];
                const int first = General::DiscardWireValue(own.Slot[std::size_t(own.HandStart)].Tile);
                const int last = General::DiscardWireValue(own.Slot[std::size_t(own.HandStart + own.HandCount - 1)].Tile);
                for (int s = 0; s < hideAt; ++s)
                    second();
                ASSERT_TRUE(sent.empty()) << "answered before the hiding";
                if (hideAt >= 0)
                    PressF1(c);
                EXPECT_LE(c.link.countdown, 1) << "the hidden table's single second";
                for (int s = 0; s < backAfter; ++s)
                    second();
                Restore(c);
                const bool answeredAway = !sent.empty();
                // The hidden table answers after its single second.
                EXPECT_EQ(answeredAway, backAfter >= 2);
                const int left = kSeconds - std::max(hideAt, 0) - backAfter;
                if (answeredAway) {
                    EXPECT_EQ(QuestionLeftOpen(c), "") << "an answered question shows again";
                } else {
                    if (left >= 1) {
                        EXPECT_EQ(c.link.countdown, left) << "the seconds the server still gives it";
                        EXPECT_EQ(c.form->Number->text(), QString::number(left));
                        EXPECT_FALSE(c.form->Number->isHidden());
                    }
                    QWidget *w = k.click(c);
                    EXPECT_TRUE(PlayerClick(w)) << "what the player finds open, he answers";
                }
                for (int s = 0; s < kSeconds + 2; ++s)
                    second();
                std::vector<Sent> answers, discards;
                for (const Sent &f : sent) {
                    if (f.cmd == CMD_CLAIM || f.cmd == CMD_CHUZHENG)
                        answers.push_back(f);
                    if (f.cmd == CMD_DISCARD)
                        discards.push_back(f);
                }
                ASSERT_EQ(answers.size(), 1u) << "one answer to one question";
                const bool players = !answeredAway && left >= 1;
                if (k.own) {
                    EXPECT_EQ(answers.front(), Pass(kOwn));
                    ASSERT_EQ(discards.size(), 1u);
                    if (answeredAway || players) {
                        EXPECT_EQ(discards.front().v[3], players ? first : last);
                    }
                } else {
                    EXPECT_EQ(answers.front().cmd, k.answerCmd);
                    if (answeredAway || players) {
                        EXPECT_EQ(answers.front().v[std::size_t(k.answerAt)], players ? k.playersAnswer : k.tablesAnswer);
                    }
                    EXPECT_TRUE(discards.empty());
                }
            }
        }
    }
}

} // namespace
