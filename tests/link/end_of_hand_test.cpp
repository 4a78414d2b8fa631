// The server's frames of the end of a hand as they arrive: the 出争 question
// and another seat's declaration, the four hand scores and the four
// settlement rows.
#define QTEST_QPA_MOUSE_HANDLING
#include "player_click.h"

#include "../table/hand_fixture.h"
#include "results/result_row.h"
#include "results/score_window.h"
#include "results/hero_board.h"
#include "results/result_windows.h"
#include "table/claims.h"
#include "window/design_geometry.h"
#include "window/main_form.h"
#include "open_question.h"

#include <gtest/gtest.h>

#include <limits>
#include <QListWidget>
#include <QFile>
#include <QDir>

namespace {

namespace DG = DesignGeometry;

// Seat masks as the server sends them, seen by a client whose own seat is 0. The screen positions
// run the other way round: own 0, left 1, top 2, right 3. For another own seat the names no longer
// fit.
constexpr int kOwn = 1, kRight = 2, kTop = 4, kLeft = 8;
// Amounts too large for a signed 64-bit value are held at this limit, and at its negative on the
// other side.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// The widgets carry the number of the picture they show as a property, which lets the tests
// compare pictures without looking at pixels.
int PicId(const QWidget *w) { return w->property("picId").toInt(); }

// The header values are big-endian pairs from byte 8 on, so bytes 10 and 11 make the second value
// 1, which marks a question. The seconds travel apart from the header, at byte 100.
RawFrame QuestionFrame(int seconds)
{
    RawFrame f;
    f.Cmd(CMD_CHUZHENG).Set(6, {kOwn}).Set(10, {0, 1}).Set(100, {seconds});
    return f;
}
// The same command with its 1 in the fourth value, bytes 14 and 15, and the second value left at
// zero tells of a seat that has declared.
RawFrame DeclarationFrame(int seat)
{
    RawFrame f;
    f.Cmd(CMD_CHUZHENG).Set(6, {seat}).Set(14, {0, 1});
    return f;
}

// ---- the 出争 question ----

TEST(ChuZheng, TheQuestionOpensTheTwoAnswersWithItsCountdown)
{
    // The border lies between two and three: three seconds are taken as sent, while two and zero
    // are replaced by eight. The boss key overrides the sent time, so six becomes one.
    struct Case {
        const char *name;
        int seconds;
        bool boss;
        int shown;
    } cases[] = {
        {"as sent", 5, false, 5},
        {"three seconds", 3, false, 3},
        {"two or less gives eight", 2, false, 8},
        {"none gives eight", 0, false, 8},
        {"the boss key gives one", 6, true, 1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        auto t = PlayingClient(0, kOwn);
        Client &c = t->c();
        // This has to be set before the frame arrives, because the countdown is chosen when the
        // question opens.
        c.link.bossHidden = k.boss;
        Dispatch(*t, QuestionFrame(k.seconds));
        EXPECT_EQ(c.table.turnState, TURN_CHUZHENG);
        EXPECT_TRUE(c.link.chuZhengActive);
        EXPECT_EQ(c.link.chuZhengTicks, 0);
        EXPECT_EQ(c.link.countdown, k.shown);
        for (int i = 0; i < 2; ++i) {
            EXPECT_FALSE(c.form->imgChuZheng[std::size_t(i)]->isHidden());
            // 880 and 881 are the unlit pictures of answers 0 and 1; the lit ones are two numbers
            // higher.
            EXPECT_EQ(PicId(c.form->imgChuZheng[std::size_t(i)]), 880 + i);
        }
        EXPECT_EQ(c.form->Number->text(), QString::number(k.shown));
        EXPECT_FALSE(c.form->Number->isHidden());
        EXPECT_FALSE(c.form->Time_Img->isHidden());
        EXPECT_TRUE(TakeSent(*t).empty());
    }
}

// The question frame names seat 1 while the client's own mask is 2. The answer has to carry 2, so
// it is built from the client's own seat and does not echo the seat byte of the question.
TEST(ChuZheng, AClickAnswersOnceAndClosesThePrompt)
{
    for (int answer : {0, 1}) {
        SCOPED_TRACE(answer);
        auto t = PlayingClient(1, kOwn);  // own seat mask 2
        Client &c = t->c();
        // A think time unlike the question's six seconds shows that closing the prompt puts the
        // countdown back to the think time.
        c.link.thinkTime = 12;
        Dispatch(*t, QuestionFrame(6));
        c.form->imgChuZheng_Click(answer);
        // The second value is the answer, 0 for pass and 1 for declare. The fourth value is 1 with
        // both.
        EXPECT_EQ(TakeSent(*t), (std::vector<Sent>{{CMD_CHUZHENG, 2, {0, answer, 0, 1}}}));
        EXPECT_FALSE(c.link.chuZhengActive);
        EXPECT_TRUE(c.form->imgChuZheng[0]->isHidden());
        EXPECT_TRUE(c.form->imgChuZheng[1]->isHidden());
        EXPECT_TRUE(c.form->Number->isHidden());
        EXPECT_TRUE(c.form->Time_Img->isHidden());
        EXPECT_EQ(c.link.countdown, 12);
        // The countdown has nothing left to answer.
        for (int s = 0; s < 10; ++s) {
            // Ten seconds are more than the six of the question, so a countdown still alive after
            // the click would have sent a second answer by the end of the loop.
            t->clock.now += 1.0;
            t->Tick(20);
        }
        EXPECT_TRUE(TakeSent(*t).empty());
    }
}

// A question of n seconds is answered in second n + 1: with three, the display goes 2, 1, 0 while
// nothing is sent, and the fourth second sends the pass.
TEST(ChuZheng, NoAnswerBeforeTheCountdownEndsSendsPassOnce)
{
    auto t = PlayingClient(0, kOwn);
    Client &c = t->c();
    Dispatch(*t, QuestionFrame(3));
    // Counting starts at the present clock value, so each step of one second below takes exactly
    // one off the display.
    c.link.turnStamp = t->clock.now;
    for (int s = 0; s < 3; ++s) {
        t->clock.now += 1.0;
        t->Tick(20);
        EXPECT_TRUE(TakeSent(*t).empty()) << s;
    }
    EXPECT_EQ(c.form->Number->text(), QStringLiteral("0"));
    t->clock.now += 1.0;
    t->Tick(20);
    EXPECT_EQ(TakeSent(*t), (std::vector<Sent>{{CMD_CHUZHENG, kOwn, {0, 0, 0, 1}}}));
    EXPECT_TRUE(c.form->imgChuZheng[1]->isHidden());
    // The pass must also end the countdown; if it stayed active, these seconds would bring further
    // answers.
    for (int s = 0; s < 5; ++s) {
        t->clock.now += 1.0;
        t->Tick(20);
    }
    EXPECT_TRUE(TakeSent(*t).empty());
}

// Three time-outs in a row hide the table, and the questions answer after a
// second while it is hidden. Once the player brings the window back the
// question has its own seconds again: a click three seconds in declares.
TEST(ChuZheng, AfterTheHiddenTableIsBroughtBackAClickInTimeDeclares)
{
    auto t = PlayingClient(0, kOwn);
    Client &c = t->c();
    // The limit is set here so that the three unanswered offers below just reach it and hide the
    // table.
    c.link.timeoutLimit = 3;
    // The clock moves first and the ticks follow, since the countdown notices a passed second only
    // when a tick runs.
    const auto second = [&] {
        t->clock.now += 1.0;
        t->Tick(20);
    };
    for (int offer = 0; offer < 3; ++offer) {
        Dispatch(*t, OfferFrame(kOwn, OP_PENG | OP_PASS, 2));
        for (int s = 0; s < 3; ++s)
            second();
    }
    ASSERT_TRUE(c.link.bossHidden);
    ASSERT_TRUE(c.form->isMinimized());
    c.form->showNormal();  // the player restores the window
    // Restoring the window is enough to end the hidden state: the flag goes, the think time
    // returns to eight and the count of time-outs in a row starts again at zero.
    EXPECT_FALSE(c.link.bossHidden);
    EXPECT_EQ(c.link.thinkTime, 8);
    EXPECT_EQ(c.window.timeoutnum, 0);
    // Throws away what the three expired offers sent, so the checks below see the answers to the
    // new question alone.
    TakeSent(*t);

    Dispatch(*t, QuestionFrame(6));
    // Had the hidden flag survived the restore, this would be one second and the click below would
    // come too late.
    EXPECT_EQ(c.link.countdown, 6);
    for (int s = 0; s < 3; ++s)
        second();
    EXPECT_TRUE(TakeSent(*t).empty()) << "the question is still open";
    ASSERT_FALSE(c.form->imgChuZheng[1]->isHidden());
    c.form->imgChuZheng_Click(1);
    EXPECT_EQ(TakeSent(*t), (std::vector<Sent>{{CMD_CHUZHENG, kOwn, {0, 1, 0, 1}}}));
    // Restored again without having been hidden, nothing else changes.
    c.link.thinkTime = 12;
    // The window returns to normal from maximised, not from hidden. The think time of 12 must
    // survive, or resizing the window would overwrite it with eight.
    c.form->showMaximized();
    c.form->showNormal();
    EXPECT_EQ(c.link.thinkTime, 12);
}

// A server may ask several seats at once: the other seats' declarations
// that come while the own question is open leave it open, its answers
// shown and its clock running, and the player's click still declares.
// The own declaration coming back (the server answered for the player)
// closes it.
TEST(ChuZheng, AnotherSeatsDeclarationLeavesTheOwnQuestionOpen)
{
    // Declarations are sent in the listed order. In the last case the right seat's must leave the
    // question open and the own seat's, coming after it, must close it.
    struct Case {
        const char *name;
        std::vector<int> declared;  // seat masks, own mask 1
        bool open;
    } cases[] = {
        {"the right seat", {kRight}, true},
        {"every other seat", {kLeft, kTop, kRight}, true},
        {"the own seat, as the server answered for the player", {kRight, kOwn}, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        auto t = PlayingClient(0, kOwn);
        Client &c = t->c();
        c.form->show();
        // The click further down goes to the picture on the form, so the window has to be really
        // on screen first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(c.form.get()));
        // Reading the clock must not move it here, or the exact values 5 and 4 on the display
        // would depend on how often the code asks for the time.
        t->clock.stepPerRead = 0;
        Dispatch(*t, QuestionFrame(6));
        c.link.turnStamp = t->clock.now;
        t->clock.now += 1.0;
        t->Tick(20);
        ASSERT_EQ(c.form->Number->text(), QStringLiteral("5"));
        for (int seat : k.declared)
            Dispatch(*t, DeclarationFrame(seat));
        // The display stood at 5 before the declarations. One more second must give 4; a countdown
        // restarted or stopped by another seat's frame would show something else.
        t->clock.now += 1.0;
        t->Tick(20);
        if (!k.open) {
            EXPECT_EQ(QuestionLeftOpen(c), "");
            EXPECT_TRUE(TakeSent(*t).empty()) << "the server has the answer";
            continue;
        }
        EXPECT_TRUE(c.link.chuZhengActive);
        EXPECT_EQ(c.table.turnState, TURN_CHUZHENG);
        EXPECT_EQ(c.form->Number->text(), QStringLiteral("4")) << "the clock runs on";
        EXPECT_FALSE(c.form->Number->isHidden());
        ASSERT_TRUE(PlayerClick(c.form->imgChuZheng[1]));
        EXPECT_EQ(TakeSent(*t), (std::vector<Sent>{{CMD_CHUZHENG, kOwn, {0, 1, 0, 1}}}));
        EXPECT_EQ(QuestionLeftOpen(c), "");
        // Eight seconds outlast the four that were left, so a countdown surviving the click would
        // show up as a second answer.
        for (int s = 0; s < 8; ++s) {
            t->clock.now += 1.0;
            t->Tick(20);
        }
        EXPECT_TRUE(TakeSent(*t).empty()) << "answered once";
    }
}

// A lit answer shows its plain picture number plus two, 882 or 883. Moving onto one answer has to
// put the other back, and moving over the table behind them puts both back.
TEST(ChuZheng, ThePointerLightsOneAnswerAtATime)
{
    auto t = PlayingClient(0, kOwn);
    Client &c = t->c();
    Dispatch(*t, QuestionFrame(6));
    auto &b = c.form->imgChuZheng;
    c.form->imgChuZheng_MouseMove(0, 0, 0, 1, 1);
    EXPECT_EQ(PicId(b[0]), 882);
    EXPECT_EQ(PicId(b[1]), 881);
    c.form->imgChuZheng_MouseMove(1, 0, 0, 1, 1);
    EXPECT_EQ(PicId(b[0]), 880);
    EXPECT_EQ(PicId(b[1]), 883);
    EXPECT_EQ(c.link.chuZhengHover, (std::array<bool, 2>{false, true}));
    // The table picture gets the pointer once it has left the answers, so this handler is the one
    // that clears the last lit answer.
    c.form->Pic1_MouseMove(0, 0, 5, 5);
    EXPECT_EQ(PicId(b[1]), 881);
    EXPECT_EQ(c.link.chuZhengHover, (std::array<bool, 2>{false, false}));
}

// A declaration shows a bubble and a word at the seat's screen position. Positions 1 to 3 use
// entries 0 to 2 of both arrays, as the own seat, position 0, has no entry. Only the low four bits
// of the seat byte count: 0x48 is read as 8, the left seat.
TEST(ChuZheng, ADeclarationIsMarkedBesideTheDeclaringSeat)
{
    struct Case {
        const char *name;
        int seat;  // server mask, own mask 1
        int position;
    } cases[] = {{"right", kRight, 3}, {"top", kTop, 2}, {"left", kLeft, 1}, {"high nibble ignored", 0x40 | kLeft, 1}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        auto t = PlayingClient(0, kOwn);
        Client &c = t->c();
        Dispatch(*t, DeclarationFrame(k.seat));
        const std::size_t i = std::size_t(k.position - 1);
        const QWidget *bubble = c.form->Speak[i];
        const QWidget *word = c.form->Words_ChuZheng[i];
        EXPECT_FALSE(bubble->isHidden());
        EXPECT_FALSE(word->isHidden());
        EXPECT_EQ(PicId(word), 890);
        // The top player's bubble hangs on that player's picture, at 80 percent of its height plus
        // 65 and 80 percent of its width minus 60, so it follows when the picture moves. The side
        // seats have fixed places.
        if (k.position == 2) {
            const QWidget *tou = c.form->Tou[2];
            EXPECT_DOUBLE_EQ(DG::Top(bubble), DG::Top(tou) + 0.8 * DG::Height(tou) + 65);
            EXPECT_DOUBLE_EQ(DG::Left(bubble), DG::Left(tou) + 0.8 * DG::Width(tou) - 60);
        } else {
            EXPECT_DOUBLE_EQ(DG::Top(bubble), 330);
            // The right player's box, 120 wide, stays 4 pixels inside the
            // table's right edge: at 936 its word was cut at the window's.
            EXPECT_DOUBLE_EQ(DG::Left(bubble), k.position == 1 ? 8 : 1024 - 120 - 4);
        }
        // The word is placed by fractions of the bubble's size, so it has to be placed after the
        // bubble and moves along with it.
        EXPECT_DOUBLE_EQ(DG::Top(word), DG::Top(bubble) + 0.24 * DG::Height(bubble));
        EXPECT_DOUBLE_EQ(DG::Left(word), DG::Left(bubble) + 0.17 * DG::Width(bubble));
        EXPECT_TRUE(c.form->Pic1->rect().contains(word->geometry()));
        EXPECT_FALSE(c.link.chuZhengActive) << "a declaration asks nothing";
        // Words of the other two positions must stay hidden, which catches a wrong turn from mask
        // to position.
        for (std::size_t j = 0; j < 3; ++j) {
            if (j != i) {
                EXPECT_TRUE(c.form->Words_ChuZheng[j]->isHidden());
            }
        }
    }
}

// A frame with neither the question's value nor the declaration's value set must not be taken for
// either one, even though its command and seat are valid.
TEST(ChuZheng, AnOwnDeclarationOrAnEmptyFrameShowsNothing)
{
    auto t = PlayingClient(0, kOwn);
    Client &c = t->c();
    Dispatch(*t, DeclarationFrame(kOwn));
    RawFrame empty;
    empty.Cmd(CMD_CHUZHENG).Set(6, {kTop});
    Dispatch(*t, empty);
    for (std::size_t j = 0; j < 3; ++j) {
        EXPECT_TRUE(c.form->Speak[j]->isHidden());
        EXPECT_TRUE(c.form->Words_ChuZheng[j]->isHidden());
    }
    EXPECT_FALSE(c.link.chuZhengActive);
}

// ---- hand scores ----

RawFrame ScoreFrame(int seat, int keepSign, std::array<int, 8> result, int subSign = 1,
                    std::array<int, 8> sub = {}, const std::string &note = "")
{
    RawFrame f;
    // Byte 11 is the low byte of the second header value and decides the sign of the hand score: 1
    // keeps the number as read, 0 negates it.
    f.Cmd(CMD_HAND_SCORE).Set(6, {seat}).Set(10, {0, keepSign});
    for (int k = 0; k < 8; ++k) {
        // The score fills bytes 16 to 23 and the subtotal bytes 26 to 33, lowest byte first,
        // unlike the header values, which are sent highest byte first.
        f.Set(16 + k, {result[std::size_t(k)]});
        f.Set(26 + k, {sub[std::size_t(k)]});
    }
    // The subtotal has a sign byte of its own just in front of it, separate from the one in the
    // header.
    f.Set(25, {subSign});
    return PutText(f, 36, note);
}

// The eight bytes are one two's complement number: F0 followed by seven FF is -16, and a zero sign
// byte turns it into 16. The lone 0x80 top byte is the smallest 64-bit value, which has no
// positive counterpart; it is held at the largest value instead.
TEST(HandScore, AmountsAreReadWholeInSixtyFourBits)
{
    struct Case {
        const char *name;
        std::array<int, 8> bytes;
        int keepSign;
        std::int64_t expected;
    } cases[] = {
        {"sixteen", {0x10, 0, 0, 0, 0, 0, 0, 0}, 1, 16},
        {"sixteen negated", {0x10, 0, 0, 0, 0, 0, 0, 0}, 0, -16},
        {"minus sixteen", {0xF0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 1, -16},
        {"minus sixteen negated", {0xF0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 0, 16},
        {"ten thousand million", {0x00, 0xE4, 0x0B, 0x54, 0x02, 0, 0, 0}, 1, 10000000000LL},
        {"minus ten thousand million", {0x00, 0x1C, 0xF4, 0xAB, 0xFD, 0xFF, 0xFF, 0xFF}, 1, -10000000000LL},
        {"past 32 bits by one", {0x00, 0x00, 0x00, 0x80, 0, 0, 0, 0}, 1, 2147483648LL},
        {"top byte 0x80 holds at the largest", {0, 0, 0, 0, 0, 0, 0, 0x80}, 1, kMax},
        {"the smallest negated holds at the largest", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, 0, -kMax},
        {"the largest", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, 1, kMax},
        {"top byte 0x81 negated", {0x81, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x81}, 0, 0x7E0000000000007FLL},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        auto t = PlayingClient(0, kOwn);
        Client &c = t->c();
        // The same bytes feed both fields, but the subtotal's sign byte stays 1. For "sixteen
        // negated" the hand score is -16 and the subtotal 16, which shows that the header's sign
        // does not reach the subtotal.
        Dispatch(*t, ScoreFrame(kTop, k.keepSign, k.bytes, 1, k.bytes));
        EXPECT_EQ(c.table.custom[2].HandScore, k.expected);
        // The subtotal is read the same way, its sign byte 1 keeps it.
        const std::int64_t sub = k.keepSign ? k.expected : Total::Negate(k.expected);
        EXPECT_EQ(c.table.subTotals[2], sub);
    }
}

// 0x2C 0x01 is 44 + 256 = 300. Sign byte 0 makes it -300 and 7 leaves it at 300, so any non-zero
// sign byte keeps the number. The hand score beside it stays 5 because it follows its own sign.
TEST(HandScore, TheSubtotalsSignByteNegatesIt)
{
    auto t = PlayingClient(0, kOwn);
    Client &c = t->c();
    Dispatch(*t, ScoreFrame(kLeft, 1, {5}, 0, {0x2C, 0x01}));
    EXPECT_EQ(c.table.custom[1].HandScore, 5);
    EXPECT_EQ(c.table.subTotals[1], -300);
    Dispatch(*t, ScoreFrame(kRight, 1, {5}, 7, {0x2C, 0x01}));
    EXPECT_EQ(c.table.subTotals[3], 300);
}

TEST(HandScore, TheFirstFrameHoldsThePluginFramesAndTheDepartures)
{
    auto t = PlayingClient(0, kOwn);
    Client &c = t->c();
    // A stray byte in both held frames makes the clearing visible: they must come back as zeros
    // when the first score arrives.
    c.link.heldFrameA[5] = 9;
    c.link.heldFrameB[7] = 9;
    Dispatch(*t, ScoreFrame(kRight, 1, {1}));
    EXPECT_TRUE(c.link.holdFrameA);
    EXPECT_TRUE(c.link.holdFrameB);
    EXPECT_TRUE(c.link.holdLeaveMsgs);
    EXPECT_EQ(c.link.heldFrameA, wire::Frame{}) << "a frame parked before is dropped";
    EXPECT_EQ(c.link.heldFrameB, wire::Frame{});
    // Seat mask 2 has become position 3. Code that runs after the handler has to treat this field
    // as a position and must not convert it again.
    EXPECT_EQ(c.link.info.Seat, 3) << "the seat becomes its screen position";
    // The next hand releases the holds.
    Dispatch(*t, HandStartFrame(kOwn, 1, 2));
    EXPECT_FALSE(c.link.holdLeaveMsgs);
    EXPECT_FALSE(c.link.holdFrameA);
}

// What counts is different seats, not frames. Top, own and top again are three frames from two
// seats, left makes the third, and the right seat completes the set. The note is taken from that
// completing frame, and the notes of the earlier ones are ignored.
TEST(HandScore, TheWinnerNoteComesWithTheFourthSeat)
{
    auto t = PlayingClient(0, kOwn);
    Client &c = t->c();
    Dispatch(*t, ScoreFrame(kTop, 1, {1}, 1, {}, "xyz"));
    Dispatch(*t, ScoreFrame(kOwn, 1, {2}, 1, {}, "xyz"));
    Dispatch(*t, ScoreFrame(kTop, 1, {3}, 1, {}, "xyz"));  // the same seat again
    EXPECT_EQ(c.results.winnerNote, QString()) << "three seats only";
    EXPECT_EQ(c.table.custom[2].HandScore, 3) << "the later frame stands";
    Dispatch(*t, ScoreFrame(kLeft, 1, {4}, 1, {}, "zzz"));
    EXPECT_EQ(c.results.winnerNote, QString());
    // The leading blank is trimmed from the note, and the zero sign byte turns the 5 into -5.
    Dispatch(*t, ScoreFrame(kRight, 0, {5}, 1, {}, " abc"));
    EXPECT_EQ(c.results.winnerNote, QStringLiteral("abc"));
    EXPECT_EQ(c.table.custom[3].HandScore, -5);
    // The counter is back at zero, which is what allows the second set of four frames below to
    // bring a new note.
    EXPECT_EQ(c.table.resultFrameCount, 0);
    // A note in GBK with a zero inside it.
    for (int s : {kOwn, kRight, kTop})
        Dispatch(*t, ScoreFrame(s, 1, {1}));
    // A zero inside the note does not end it but becomes a blank, and the text behind it still
    // belongs to the note.
    Dispatch(*t, ScoreFrame(kLeft, 1, {1}, 1, {}, Gbk::Encode(QStringLiteral("清一色")) + std::string(1, '\0') + "x"));
    EXPECT_EQ(c.results.winnerNote, QStringLiteral("清一色 x"));
}

// ---- settlement rows ----

// A row: frame bytes and their values beside the stake and the unit.
RawFrame RowFrame(int seat, int stake = 10, int unit = 1, const std::vector<std::pair<int, int>> &bytes = {})
{
    RawFrame f;
    // Stake and unit are split into high and low byte: 300 gives 1 and 44, and a unit of -1 gives
    // FF FF, which the receiver has to read as a signed value to get -1 back.
    f.Cmd(CMD_SETTLEMENT).Set(6, {seat}).Set(10, {stake >> 8 & 255, stake & 255}).Set(14, {unit >> 8 & 255, unit & 255});
    for (auto [at, v] : bytes)
        f.Set(at, {v});
    return f;
}
// An amount is a sign byte followed by eight bytes of magnitude, lowest first. 70000 is 0x11170
// and goes out as 70 11 01 and five zeros.
std::vector<std::pair<int, int>> Amount(int signAt, int sign, std::uint64_t magnitude)
{
    std::vector<std::pair<int, int>> out{{signAt, sign}};
    for (int k = 0; k < 8; ++k)
        out.push_back({signAt + 1 + k, int(magnitude >> (8 * k) & 255)});
    return out;
}
// Appends the given lists in order, so a row can be put together from plain bytes and several
// amounts.
template <typename... L> std::vector<std::pair<int, int>> Join(L... lists)
{
    std::vector<std::pair<int, int>> out;
    (out.insert(out.end(), lists.begin(), lists.end()), ...);
    return out;
}

TEST(Settlement, RowsAreFiledByScreenPositionWithWholeValues)
{
    auto t = PlayingClient(0, kOwn);
    Client &c = t->c();
    // The picture has to be visible beforehand, or finding it hidden after the row would prove
    // nothing.
    c.form->imgMa->show();
    const auto winnerBytes =
               Join(std::vector<std::pair<int, int>>{{17, 1}, {18, 4}, {19, 8}, {20, 1}, {21, 1}, {24, 1}, {26, 1},
                                                     {27, 1}, {28, 0xC7}, {29, 0xE5}, {54, 1}, {55, 2}, {84, 1},
                                                     {85, 4}, {86, 2}, {87, 2}, {88, 0x26}, {90, 4}, {94, 3},
                                                     {95, 0x45}, {97, 2}},
                    Amount(44, 1, 10000000000ULL), Amount(56, 1, 0xFFFFFFFFFFFFFFFFULL), Amount(65, 0, 40),
                    Amount(75, 1, 70000));
    // The left seat's mask 8 files the row under position 1, which is where it is read back below.
    Dispatch(*t, RowFrame(kLeft, 300, -1, winnerBytes));
    EXPECT_TRUE(c.form->imgMa->isHidden()) << "the horse picture goes with the first row";
    const Total::ResultRow r = Total::ReadRow(c.results, 1);
    EXPECT_EQ(r.Stake, 300) << "whole, not its low byte";
    EXPECT_EQ(r.UnitFlag, -1);
    EXPECT_TRUE(r.Won);
    EXPECT_TRUE(r.GangShangPao);
    EXPECT_TRUE(r.QiangGang);
    EXPECT_TRUE(r.Horse1);
    EXPECT_TRUE(r.ChuZheng);
    EXPECT_TRUE(r.Horse2);
    EXPECT_TRUE(r.ZiMo);
    EXPECT_TRUE(r.IsDealer);
    EXPECT_EQ(r.Title[0], 0xC7);
    EXPECT_EQ(r.Title[1], 0xE5);
    EXPECT_EQ(r.Final, 10000000000LL);
    EXPECT_TRUE(r.GangRobbed);
    EXPECT_TRUE(r.FourLaiZiWin);
    EXPECT_EQ(r.Base, kMax) << "a magnitude past 64 bits holds at the largest";
    // The sign byte sent for this amount is 0, so the magnitude 40 comes back negative, while the
    // 70000 with sign 1 stays positive.
    EXPECT_EQ(r.Horse1Units, -40);
    EXPECT_EQ(r.Horse2Units, 70000);
    EXPECT_TRUE(r.HardWin);
    EXPECT_EQ(r.LaiZiGangCount, 4);
    // The kongs are entries of seven bytes from byte 87 on, with kind, tile and supplier at
    // distances 0, 1 and 3. The second therefore has its kind at 94, its tile at 95 and its
    // supplier at 97.
    ASSERT_EQ(r.GangCount, 2);
    EXPECT_EQ(r.Gangs[0].Kind, 2);
    EXPECT_EQ(r.Gangs[0].Tile, 0x26);
    EXPECT_EQ(r.Gangs[0].Supplier, 4);
    EXPECT_EQ(r.Gangs[1].Kind, 3);
    EXPECT_EQ(r.Gangs[1].Tile, 0x45);
    EXPECT_EQ(r.Gangs[1].Supplier, 2);
    EXPECT_EQ(Total::Column(c.results, 1, 28 - 14), 0xC7) << "column j holds byte j + 14";
    EXPECT_EQ(c.link.info.Seat, 1);
    EXPECT_EQ(Total::ReadRow(c.results, 0).Stake, 0) << "other positions untouched";
}

// Unlike the hand scores, these amounts are not two's complement: the magnitude is read as
// unsigned, held at the largest value and only then given its sign. That is why the largest value
// plus five with sign 0 ends at minus the largest and does not wrap round.
TEST(Settlement, SignedAmountsOfTheRow)
{
    struct Case {
        const char *name;
        int sign;
        std::uint64_t magnitude;
        std::int64_t expected;
    } cases[] = {
        {"minus thirty-two", 0, 0x20, -32},
        {"thirty-two", 1, 0x20, 32},
        {"any non-zero sign is positive", 0x80, 0x20, 32},
        {"zero", 0, 0, 0},
        {"past 32 bits", 0, 0x1234567890ULL, -0x1234567890LL},
        {"largest", 1, std::uint64_t(kMax), kMax},
        {"past the largest, negative", 0, std::uint64_t(kMax) + 5, -kMax},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        auto t = PlayingClient(0, kOwn);
        Dispatch(*t, RowFrame(kTop, 10, 1, Amount(44, k.sign, k.magnitude)));
        EXPECT_EQ(Total::ReadRow(t->c().results, 2).Final, k.expected);
    }
}

// The sheet waits for four different positions. Own, right, right again and top are four frames
// but three positions, so nothing runs until the left seat's row. A repeated row replaces the
// earlier one and does not count twice.
TEST(Settlement, TheSheetFollowsWhenEveryPositionHasItsRow)
{
    auto t = PlayingClient(0, kOwn);
    Client &c = t->c();
    Dispatch(*t, RowFrame(kOwn));
    Dispatch(*t, RowFrame(kRight));
    Dispatch(*t, RowFrame(kRight, 55));  // the same seat again
    EXPECT_EQ(Total::ReadRow(c.results, 3).Stake, 55) << "the later row stands";
    EXPECT_EQ(c.results.settlementRuns, 0) << "three positions, not four";
    Dispatch(*t, RowFrame(kTop));
    EXPECT_EQ(c.results.settlementRuns, 0);
    Dispatch(*t, RowFrame(kLeft));
    EXPECT_EQ(c.results.settlementRuns, 1);
    EXPECT_TRUE(c.results.Prop_ScoreWait);
    EXPECT_EQ(c.table.Fen_Num, 0);
    // After the sheet has run, a further row must not start it again; the count is opened anew by
    // the next hand start.
    Dispatch(*t, RowFrame(kTop));
    EXPECT_EQ(c.results.settlementRuns, 1) << "the hand's rows again, before the next hand starts";
    // The next hand's rows count afresh.
    Dispatch(*t, HandStartFrame(kOwn, 3, 4));
    for (int s : {kOwn, kRight, kTop})
        Dispatch(*t, RowFrame(s));
    EXPECT_EQ(c.results.settlementRuns, 1);
    Dispatch(*t, RowFrame(kLeft));
    EXPECT_EQ(c.results.settlementRuns, 2);
    // No plug-in runs in this client, so the path that hands the end of the hand to one is not
    // taken.
    EXPECT_EQ(c.results.showEndCalls, 0);
}

// A player leaves between the hand scores and the settlement rows, as the
// frames come through the main tick: the rows still pass, the sheet, the
// totals and the history come, and the departure follows once the sheet is
// up (the seat emptied, the others' seats cleared for a new seating).
TEST(Settlement, ADepartureAmongTheHandsEndFramesWaitsForTheSheet)
{
    auto t = PlayingClient(0, kOwn);
    Client &c = t->c();
    t->clock.stepPerRead = 1.0;  // the horse notice's five seconds pass quickly
    RawFrame left;
    // The departure stands between the last score and the first row. By then the scores have set
    // the hold on departures, so it has to wait while the rows behind it pass.
    left.Cmd(CMD_PLAYER_LEFT).Set(6, {kTop});
    PutText(left, 16, "bot_b");  // position 2
    std::vector<wire::Frame> frames;
    for (int s : {kOwn, kRight, kTop, kLeft})
        frames.push_back(ScoreFrame(s, 1, {s == kOwn ? 30 : 0}).bytes);
    frames.push_back(left.bytes);
    for (int s : {kOwn, kRight, kTop, kLeft})
        frames.push_back(RowFrame(s).bytes);
    // The nine frames are put in the ring together, so their order there and not the timing of the
    // test decides what is handled when.
    Arrive(c, frames);
    // The limit of 200 ticks turns a ring that never empties into a failed check below and not an
    // endless loop.
    for (int i = 0; i < 200 && c.link.recvRing.Unread() > 0; ++i)
        t->Tick();
    // An empty ring does not yet mean that the held departure has been carried out; a few more
    // ticks give it the chance.
    t->Tick(4);
    EXPECT_EQ(c.link.recvRing.Unread(), 0);
    // Exactly one run: the departure neither kept the sheet from coming nor made it come twice.
    EXPECT_EQ(c.results.settlementRuns, 1) << "the rows made the sheet";
    EXPECT_TRUE(Forms::ScoreForm(c).isVisible());
    EXPECT_EQ(Forms::HeroForm(c).Num->count(), 1) << "the hand on the hero board";
    EXPECT_TRUE(QFile::exists(QDir(t->app.ProgramDir()).filePath(QStringLiteral("info.qv")))) << "the history";
    EXPECT_TRUE(c.form->Nid[2]->text().isEmpty()) << "the departed player's place is empty";
    EXPECT_EQ(c.table.custom[2].UserName, QString());
    EXPECT_FALSE(t->app.Ended());
}

// The same four rows end in the other branch when a plug-in runs: the own sheet stays away,
// showEndCalls goes up once and the score state becomes 1. The wait flag is set in both branches.
TEST(Settlement, ARunningPluginIsHandedTheEndOfTheHandInstead)
{
    auto t = PlayingClient(0, kOwn);
    Client &c = t->c();
    c.results.Prop_GameDllState = PROP_RUNNING;
    for (int s : {kOwn, kRight, kTop, kLeft})
        Dispatch(*t, RowFrame(s));
    EXPECT_EQ(c.results.settlementRuns, 0);
    EXPECT_EQ(c.results.showEndCalls, 1);
    EXPECT_EQ(c.results.Prop_ScoreState, 1);
    EXPECT_TRUE(c.results.Prop_ScoreWait);
}

TEST(Settlement, AKongCountPastFourReadsNoFurtherThanTheRow)
{
    auto t = PlayingClient(0, kOwn);
    // Byte 108 is the kind of the fourth kong, 87 + 3 * 7. Byte 115 would begin a fifth, which the
    // row has no room for. The count itself is kept as sent, so a loop over the kongs must not
    // trust it as its bound.
    Dispatch(*t, RowFrame(kOwn, 10, 1, {{86, 200}, {108, 3}, {115, 9}}));
    const Total::ResultRow r = Total::ReadRow(t->c().results, 0);
    EXPECT_EQ(r.GangCount, 200);
    EXPECT_EQ(r.Gangs[3].Kind, 3);
    // Column 101 would be byte 115, where 9 was sent. Reading 0 shows that the byte was not
    // stored.
    EXPECT_EQ(Total::Column(t->c().results, 0, 101), 0) << "past the row";
}

} // namespace
