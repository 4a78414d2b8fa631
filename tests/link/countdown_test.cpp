// The turn, ready and 出争 countdowns of the main tick under a clock that
// only moves when the test says, and the automatic play at the turn's end.
#include "../table/hand_fixture.h"
#include "table/claims.h"
#include "window/main_form.h"
#include "window/quit_dialog.h"
#include "window/text_fit.h"
#include "send_click.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QTest>

namespace {

constexpr int kOwn = 1, kRight = 2;
const std::vector<int> kHand = {0x41, 0x41, 0x41, 0x42, 0x43, 0x81, 0x82, 0x83, 0x25, 0x25, 0x27, 0x28, 0x29, 0x45};

std::unique_ptr<TestClient> InOwnTurn()
{
    auto t = PlayingClient(0, kOwn);
    DealHand(*t, kHand, kOwn, kOwn, 0x87, 0x86);
    TakeSent(*t);
    t->clock.stepPerRead = 0;
    t->sound.ClearEvents();
    return t;
}

int Warnings(TestClient &t)
{
    int n = 0;
    for (const auto &e : t.sound.Events())
        if (e.file.endsWith(QStringLiteral("tishi.wav")) &&
            (e.kind == platform::SoundEvent::Create || e.kind == platform::SoundEvent::CreateFailed))
            ++n;
    return n;
}

// One second on the clock (across midnight when it comes), then a tick.
void Second(TestClient &t)
{
    t.clock.now += 1.0;
    if (t.clock.now >= 86400.0)
        t.clock.now -= 86400.0;
    t.Tick();
}

TEST(TurnCountdown, ShowsEachSecondAndPlaysForThePlayerAtTheEnd)
{
    for (double start : {36000.0, 86398.5}) {
        SCOPED_TRACE(start);
        auto t = InOwnTurn();
        Client &c = t->c();
        t->clock.now = start;
        Dispatch(*t, OfferFrame(kOwn, OP_PASS, 3));
        t->Tick();  // within the same second: nothing
        EXPECT_EQ(c.form->Number->text(), QStringLiteral("3"));
        std::vector<QString> shown;
        for (int s = 0; s < 3; ++s) {
            Second(*t);
            shown.push_back(c.form->Number->text());
        }
        EXPECT_EQ(shown, (std::vector<QString>{"2", "1", "0"}));
        EXPECT_TRUE(TakeSent(*t).empty());
        Second(*t);
        EXPECT_EQ(TakeSent(*t), (std::vector<Sent>{Pass(kOwn), Discard(kOwn, 0x29)})) << "the last slot";
        EXPECT_EQ(c.table.turnState, TURN_TIMED_OUT);
        EXPECT_FALSE(c.link.turnTimer.on);
        EXPECT_TRUE(c.form->Number->isHidden());
        EXPECT_EQ(c.table.custom[0].HandCount, 13);
        EXPECT_EQ(c.window.timeoutnum, 1);
        EXPECT_EQ(CountTiles(c), 108);
        Second(*t);
        EXPECT_TRUE(TakeSent(*t).empty()) << "one automatic answer";
    }
}

TEST(TurnCountdown, WarningsInTheLastFiveSecondsOnly)
{
    auto t = InOwnTurn();
    Dispatch(*t, OfferFrame(kOwn, OP_PASS, 8));
    std::vector<int> warned;
    for (int s = 0; s < 8; ++s) {
        const int before = Warnings(*t);
        Second(*t);
        warned.push_back(Warnings(*t) - before);
    }
    // 7, 6 silent; 5, 4, 3, 2, 1, 0 warn.
    EXPECT_EQ(warned, (std::vector<int>{0, 0, 1, 1, 1, 1, 1, 1}));
}

TEST(TurnCountdown, OffAnotherSeatsDiscardItOnlyPasses)
{
    auto t = InOwnTurn();
    Client &c = t->c();
    Dispatch(*t, OfferFrame(kOwn, OP_PASS, 3));
    c.form->MJ_Image_MouseDown(c.table.custom[0].Slot[4].ImgIndex, 1, 0, 0, 0);
    Dispatch(*t, DrawFrame(kRight));
    Dispatch(*t, DiscardFrame(kRight, 0x25));
    TakeSent(*t);
    Dispatch(*t, OfferFrame(kOwn, OP_PENG | OP_PASS, 2));
    for (int s = 0; s < 3; ++s)
        Second(*t);
    EXPECT_EQ(TakeSent(*t), std::vector<Sent>{Pass(kOwn)});
    EXPECT_EQ(c.table.custom[0].HandCount, 13);
    for (QWidget *b : c.form->Operation)
        EXPECT_TRUE(b->isHidden());
}

TEST(TurnCountdown, RepeatedTimeOutsHideTheTable)
{
    auto t = InOwnTurn();
    Client &c = t->c();
    c.link.timeoutLimit = 1;
    Dispatch(*t, OfferFrame(kOwn, OP_PASS, 2));
    for (int s = 0; s < 3; ++s)
        Second(*t);
    EXPECT_TRUE(c.link.bossHidden);
    EXPECT_EQ(c.link.thinkTime, 0);
    EXPECT_EQ(t->hall.minimized, 1);
    Dispatch(*t, OfferFrame(kOwn, OP_PASS, 9));
    EXPECT_EQ(c.link.countdown, 1) << "while hidden every turn answers at once";
}

// A player whose quit dialog is up is at the table, deciding: his turns
// still run out and are played for him, but the table does not hide and
// take the dialog with it, and his 确定 leaves the table. 取消 leaves him
// at the table, where the next time-out hides it.
TEST(TurnCountdown, TimeOutsDoNotHideTheTableUnderTheQuitDialog)
{
    for (const bool confirm : {true, false}) {
        SCOPED_TRACE(confirm);
        auto t = InOwnTurn();
        Client &c = t->c();
        c.form->show();
        t->hall.restored = 0;  // start-up brought the hall forward once
        c.link.timeoutLimit = 3;
        const int thinkTime = c.link.thinkTime;
        SendClick(c.form->AnNiu[8]);  // 退出
        ASSERT_TRUE(Forms::QuitDialogShown(c));
        for (int turn = 0; turn < 3; ++turn) {
            Dispatch(*t, OfferFrame(kOwn, OP_PASS, 2));
            for (int s = 0; s < 3; ++s)
                Second(*t);
            if (turn < 2)
                Dispatch(*t, DrawFrame(kOwn, 0x49));
        }
        EXPECT_EQ(c.window.timeoutnum, 3);
        EXPECT_EQ(c.table.custom[0].HandCount, 13) << "the turns were played for him";
        EXPECT_FALSE(c.link.bossHidden);
        EXPECT_FALSE(c.form->isMinimized());
        EXPECT_EQ(t->hall.minimized, 0);
        EXPECT_EQ(c.link.thinkTime, thinkTime);
        ASSERT_TRUE(Forms::QuitDialogShown(c)) << "the dialog waits for his answer";
        EXPECT_EQ(c.form->Sysmsg[1]->item(0)->text(), QStringLiteral("您已连续超时3次，由系统代您出牌"))
            << "the strip does not say the table hid";
        TakeSent(*t);
        frmExit &d = Forms::QuitDialog(c);
        if (confirm) {
            SendClick(d.pbCloseMe, d.pbCloseMe->rect().center(), ClickRoute::ThroughWindow);
            EXPECT_FALSE(Forms::QuitDialogLoaded(c));
            EXPECT_EQ(t->hall.restored, 1) << "确定 took him back to the hall";
            EXPECT_FALSE(c.table.inHand);
            continue;
        }
        SendClick(d.pbCancel, d.pbCancel->rect().center(), ClickRoute::ThroughWindow);
        EXPECT_FALSE(Forms::QuitDialogShown(c));
        Dispatch(*t, DrawFrame(kOwn, 0x49));
        Dispatch(*t, OfferFrame(kOwn, OP_PASS, 2));
        for (int s = 0; s < 3; ++s)
            Second(*t);
        EXPECT_TRUE(c.link.bossHidden) << "with the dialog answered the time-outs hide the table";
        EXPECT_TRUE(c.form->isMinimized());
    }
}

// The line that says why the table went away is read whole at both sizes,
// never below a readable size, in one row of the strip: the last chat
// line stays above it (on the small table it took both rows and wiped the
// chat out). Its count may run to two digits.
TEST(TurnCountdown, TheTimeOutLineFitsOneRowOfTheStripAtBothSizes)
{
    for (const QSize screen : {QSize(1024, 768), QSize(800, 600)}) {
        for (const int limit : {3, 12}) {
            SCOPED_TRACE(screen.width());
            SCOPED_TRACE(limit);
            auto t = PlayingClient(0, kOwn, screen);
            DealHand(*t, kHand, kOwn, kOwn, 0x87, 0x86);
            t->clock.stepPerRead = 0;
            Client &c = t->c();
            c.form->PostSystemMessage(QStringLiteral("西门吹雪: 快点出牌"));
            c.form->PostSystemMessage(QStringLiteral("南宫小雨: 来了来了"));
            c.link.timeoutLimit = limit;
            c.window.timeoutnum = limit - 1;
            Dispatch(*t, OfferFrame(kOwn, OP_PASS, 2));
            for (int s = 0; s < 3; ++s)
                Second(*t);
            ASSERT_TRUE(c.link.bossHidden);
            const std::array<QListWidget *, 2> &lines = c.form->Sysmsg;
            ASSERT_EQ(lines[0]->count(), 1);
            ASSERT_EQ(lines[1]->count(), 1);
            EXPECT_EQ(lines[0]->item(0)->text().toStdString(), "南宫小雨: 来了来了") << "the last chat line stays";
            const QListWidgetItem *said = lines[1]->item(0);
            const QString text = said->text();
            EXPECT_GE(QFontInfo(said->font()).pixelSize(), TextFit::kReadablePixels);
            EXPECT_LE(QFontMetrics(said->font()).horizontalAdvance(text), lines[1]->viewport()->width() - 4);
            EXPECT_TRUE(text.contains(QStringLiteral("超时%1次").arg(limit))) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("牌桌已隐藏"))) << text.toStdString();
            // The large table's row, at a size whose ink reads, still tells
            // how to bring the table back.
            if (screen.width() == 1024) {
                EXPECT_TRUE(text.contains(QStringLiteral("即恢复"))) << text.toStdString();
            }
        }
    }
}

// Only time-outs in a row count towards hiding the table: a discard by a
// tile press is an answer like a claim button and starts the count again.
TEST(TurnCountdown, OnlyTimeOutsInARowHideTheTable)
{
    struct Case {
        bool discardByPress;
        bool hidden;
    } cases[] = {{true, false}, {false, true}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.discardByPress);
        auto t = InOwnTurn();
        Client &c = t->c();
        c.link.timeoutLimit = 3;
        const auto runOut = [&] {
            for (int s = 0; s < 3; ++s)
                Second(*t);
        };
        std::vector<int> counts;
        for (int round = 0; round < 3; ++round) {
            // The own turn, answered by pressing the first concealed tile or
            // left to the automatic player.
            Dispatch(*t, OfferFrame(kOwn, OP_PASS, 2));
            if (k.discardByPress) {
                const SeatRecord &own = c.table.custom[0];
                c.form->MJ_Image_MouseDown(own.Slot[std::size_t(own.HandStart)].ImgIndex, 1, 0, 0, 0);
            } else {
                runOut();
            }
            counts.push_back(c.window.timeoutnum);
            // A pong offered on the next seat's discard, let run out.
            Dispatch(*t, DrawFrame(kRight));
            Dispatch(*t, DiscardFrame(kRight, 0x25));
            Dispatch(*t, OfferFrame(kOwn, OP_PENG | OP_PASS, 2));
            runOut();
            counts.push_back(c.window.timeoutnum);
            Dispatch(*t, DrawFrame(kOwn, 0x49));
            TakeSent(*t);
        }
        EXPECT_EQ(counts, k.discardByPress ? (std::vector<int>{0, 1, 0, 1, 0, 1}) : (std::vector<int>{1, 2, 3, 4, 5, 6}));
        EXPECT_EQ(c.link.bossHidden, k.hidden);
        EXPECT_EQ(t->hall.minimized, k.hidden ? 1 : 0);
    }
}

// What breaks a row of time-outs, with three to hide the table: the
// player's pass by the right button on the table, and a lost link the
// table played through (the turns played while it was down were neither
// the player's). A question put on the link since lost runs out after the
// reconnect without counting; the server asks again what is still open.
TEST(TurnCountdown, APassByTheRightButtonOrAReconnectBreaksTheRow)
{
    enum Step { RunOut, RightButtonPass, Reconnect, RunOutOverReconnect };
    struct Case {
        const char *name;
        std::vector<Step> steps;
        std::vector<int> counts;  // after each step
        bool hidden;
    } cases[] = {
        {"three in a row", {RunOut, RunOut, RunOut}, {1, 2, 3}, true},
        {"a pass by the right button between", {RunOut, RunOut, RightButtonPass, RunOut}, {1, 2, 0, 1}, false},
        {"a reconnect between", {RunOut, RunOut, Reconnect, RunOut}, {1, 2, 0, 1}, false},
        {"the lost link's question runs out", {RunOut, RunOut, RunOutOverReconnect, RunOut}, {1, 2, 0, 1}, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        auto t = InOwnTurn();
        Client &c = t->c();
        c.form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(c.form.get()));
        c.link.timeoutLimit = 3;
        Dispatch(*t, OfferFrame(kOwn, OP_PASS, 8));
        c.form->MJ_Image_MouseDown(c.table.custom[0].Slot[4].ImgIndex, 1, 0, 0, 0);  // the own turn, answered
        TakeSent(*t);
        ASSERT_EQ(c.window.timeoutnum, 0);
        const auto pongOffered = [&] {
            Dispatch(*t, DrawFrame(kRight));
            Dispatch(*t, DiscardFrame(kRight, 0x25));
            Dispatch(*t, OfferFrame(kOwn, OP_PENG | OP_PASS, 2));
        };
        const auto runOut = [&] {
            for (int s = 0; s < 3; ++s)
                Second(*t);
        };
        const auto reconnected = [&] {
            RawFrame accepted;
            accepted.Cmd(CMD_RECONNECT_RESULT).Set(15, {1});
            Dispatch(*t, accepted);
        };
        std::vector<int> counts;
        for (const Step step : k.steps) {
            switch (step) {
            case RunOut:
                pongOffered();
                runOut();
                break;
            case RightButtonPass: {
                pongOffered();
                // A spot of the table with nothing on it.
                const QPoint spot(c.form->Pic1->width() / 2, c.form->Pic1->height() / 4);
                ASSERT_EQ(c.form->Pic1->childAt(spot), nullptr);
                QTest::mouseClick(c.form->Pic1, Qt::RightButton, {}, spot);
                EXPECT_EQ(TakeSent(*t), std::vector<Sent>{Pass(kOwn)});
                break;
            }
            case Reconnect: reconnected(); break;
            case RunOutOverReconnect:
                pongOffered();
                reconnected();
                runOut();
                break;
            }
            counts.push_back(c.window.timeoutnum);
            TakeSent(*t);
        }
        EXPECT_EQ(counts, k.counts);
        EXPECT_EQ(c.link.bossHidden, k.hidden);
    }
}

TEST(ReadyCountdown, AtZeroTheTableClearsAndTheClientIsReady)
{
    for (double start : {36000.0, 86399.2}) {
        auto t = InOwnTurn();
        Client &c = t->c();
        t->clock.now = start;
        c.link.readyStamp = start;
        c.link.countdown = 2;
        c.link.readyTimer.Start();
        c.table.tableCleared = false;
        const int before = Warnings(*t);
        Second(*t);
        Second(*t);
        EXPECT_EQ(c.form->Number->text(), QStringLiteral("0"));
        EXPECT_TRUE(TakeSent(*t).empty());
        Second(*t);
        EXPECT_EQ(TakeSent(*t), (std::vector<Sent>{{CMD_CONTINUE, kOwn, {0, 0, 0, 1}}}));
        EXPECT_TRUE(c.table.tableCleared);
        EXPECT_EQ(c.table.custom[0].HandCount, 0);
        EXPECT_FALSE(c.link.readyTimer.on);
        EXPECT_EQ(Warnings(*t), before) << "the ready countdown is silent";
    }
}

TEST(ChoiceCountdown, AnUnansweredQuestionIsAnsweredWithPass)
{
    auto t = InOwnTurn();
    Client &c = t->c();
    c.link.chuZhengActive = true;
    c.link.countdown = 1;
    c.link.turnStamp = t->clock.now;
    auto second = [&] {
        t->clock.now += 1.0;
        t->Tick(20);  // the question is looked at once every 20 ticks
    };
    second();
    EXPECT_TRUE(TakeSent(*t).empty());
    second();
    EXPECT_EQ(TakeSent(*t), (std::vector<Sent>{{CMD_CHUZHENG, kOwn, {0, 0, 0, 1}}}));
    EXPECT_FALSE(c.link.chuZhengActive);
}

} // namespace
