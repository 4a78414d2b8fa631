// The main tick: thresholds of the soft timers, the order of the steps, one
// frame each way per tick, held and parked frames, blinking, the watchdog.
#include "link/commands.h"
#include "link/frame_io.h"
#include "link/hall_link.h"
#include "link/main_tick.h"
#include "loopback.h"
#include "platform/tcp_client.h"
#include "test_client.h"
#include "window/main_form.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QTimer>

#include <array>
#include <cstdint>

namespace {

std::vector<TickStep> Trace(TestClient &t)
{
    auto trace = std::make_shared<std::vector<TickStep>>();
    t.c().link.onTickStep = [trace](TickStep s) { trace->push_back(s); };
    t.Tick();
    t.c().link.onTickStep = nullptr;
    return *trace;
}

bool Ran(const std::vector<TickStep> &trace, TickStep step)
{
    return std::find(trace.begin(), trace.end(), step) != trace.end();
}

wire::Frame Unknown(int n)
{
    RawFrame raw;
    raw.Cmd(11).Set(16, {n});
    return raw.bytes;
}

TEST(MainTick, StepsRunInTheirFixedOrder)
{
    const std::vector<TickStep> order{
        TickStep::Send, TickStep::Receive, TickStep::Login, TickStep::Blink,
        TickStep::ChoiceCountdown, TickStep::TurnCountdown, TickStep::ReadyCountdown,
        TickStep::LinkCheck, TickStep::Bubble, TickStep::PropPump, TickStep::ScoreHandOff,
        TickStep::BoxCountdown, TickStep::CameraSwitch};
    // The login step starts the link check afresh, so the two are brought
    // due on separate ticks.
    for (TickStep left : {TickStep::Login, TickStep::LinkCheck}) {
        TestClient t;
        LinkState &l = t.c().link;
        l.loggedIn = true;  // a session, so the link check on the closed socket only checks again
        // Bring every soft timer to the tick on which its step is due.
        for (auto [timer, threshold] : {std::pair{&l.sendTimer, 1}, {&l.recvTimer, 2}, {&l.loginTimer, 4},
                                        {&l.blinkTimer, 8}, {&l.linkCheckTimer, 40}, {&l.bubbleTimer, 40}}) {
            timer->on = true;
            timer->ticks = threshold - 1;
        }
        (left == TickStep::Login ? l.loginTimer : l.linkCheckTimer).on = false;
        t.c().results.Prop_PumpOn = true;
        t.c().video.camTogglePending = true;

        std::vector<TickStep> want = order;
        std::erase(want, left);
        EXPECT_EQ(Trace(t), want);
    }
}

TEST(MainTick, SoftTimersRunOnTheirThresholds)
{
    struct Case {
        const char *name;
        wire::SoftTimer LinkState::*timer;
        TickStep step;
        int every;
        bool once;  // the step stops its own timer
    };
    const std::vector<Case> cases{
        {"send, then nothing left to send", &LinkState::sendTimer, TickStep::Send, 1, true},
        {"receive every second tick", &LinkState::recvTimer, TickStep::Receive, 2, false},
        {"blink every 8", &LinkState::blinkTimer, TickStep::Blink, 8, false},
        {"link check every 40", &LinkState::linkCheckTimer, TickStep::LinkCheck, 40, false},
        {"bubble every 40", &LinkState::bubbleTimer, TickStep::Bubble, 40, false},
        {"login once, after 4", &LinkState::loginTimer, TickStep::Login, 4, true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        TestClient t;
        t.c().link.loggedIn = true;  // a session, so the link check on the closed socket only checks again
        t.Tick(13);  // idle counters cycle on their own meanwhile
        (t.c().link.*k.timer).Start();
        std::vector<int> ran, want;
        for (int n = 1; n <= 85; ++n) {
            if (Ran(Trace(t), k.step))
                ran.push_back(n);
            if (n % k.every == 0 && !(k.once && n > k.every))
                want.push_back(n);
        }
        EXPECT_EQ(ran, want);
    }
}

TEST(MainTick, IdleCounterCyclesUpToItsThreshold)
{
    TestClient t;
    for (int n = 1; n <= 20; ++n) {
        t.Tick();
        EXPECT_EQ(t.c().link.blinkTimer.ticks, n % 8);
        EXPECT_EQ(t.c().link.linkCheckTimer.ticks, n);
        EXPECT_EQ(t.c().link.turnTimer.ticks, n % 20);
        EXPECT_EQ(t.c().link.chuZhengTicks, n % 20);
    }
}

TEST(MainTick, TenFramesArrivingAtOnceTakeTenTicks)
{
    TestClient t;
    PluginRecorder plugin;
    t.c().results.Prop_GameDllState = 1;
    t.c().results.Prop_Dll = &plugin;
    std::vector<wire::Frame> frames;
    for (int n = 0; n < 10; ++n)
        frames.push_back(Unknown(n));
    Arrive(t.c(), frames);

    t.Tick();
    EXPECT_EQ(plugin.frames.size(), 0u) << "the receive step first runs on the second tick";
    for (int n = 1; n <= 10; ++n) {
        t.Tick();
        ASSERT_EQ(plugin.frames.size(), std::size_t(n));
        EXPECT_EQ(plugin.frames.back()[16], n - 1);
        EXPECT_EQ(t.c().link.frameWaiting, n < 10);
    }
}

class ConnectedTick : public ::testing::Test {
protected:
    void SetUp() override
    {
        t.c().form->Winsock1->Connect(QStringLiteral("127.0.0.1"), peer.Port());
        ASSERT_TRUE(peer.WaitForClient());
        ASSERT_TRUE(WaitUntil([&] { return t.c().form->Winsock1->State() == 7; }));
    }
    // Ticks once, then sends a mark on the client's link and waits for it:
    // whatever the tick sent went out ahead of the mark on the same stream,
    // so once the mark is in, all of it is (and nothing of it is still on
    // its way when the test counts what the peer got). The mark is taken
    // off again.
    void TickAndSettle()
    {
        t.Tick();
        static constexpr std::array<std::uint8_t, 4> kMark{'M', 'A', 'R', 'K'};
        const QByteArray mark(reinterpret_cast<const char *>(kMark.data()), qsizetype(kMark.size()));
        ASSERT_TRUE(t.c().form->Winsock1->SendData(kMark));
        ASSERT_TRUE(WaitUntil([&] {
            const QByteArray &got = peer.Received();
            return got.size() % wire::FRAME_SIZE == mark.size() && got.endsWith(mark);
        }));
        peer.Received().chop(mark.size());
    }
    void Queue(int cmd, int v0 = 0)
    {
        wire::InfoRecord rec;
        rec.Cmd = std::int16_t(cmd);
        rec.value[0] = std::int16_t(v0);
        General::SendCommand(t.c(), rec);
    }

    TestClient t;
    LoopbackPeer peer;
};

TEST_F(ConnectedTick, OneFrameEachWayPerTick)
{
    PluginRecorder plugin;
    t.c().results.Prop_GameDllState = 1;
    t.c().results.Prop_Dll = &plugin;
    for (int n = 0; n < 3; ++n)
        Queue(CMD_KEEPALIVE);
    Arrive(t.c(), {Unknown(0), Unknown(1), Unknown(2)});
    t.c().link.recvTimer.ticks = 1;

    for (int n = 1; n <= 3; ++n) {
        TickAndSettle();
        EXPECT_EQ(peer.Received().size(), n * wire::FRAME_SIZE);
        EXPECT_EQ(plugin.frames.size(), std::size_t(n));
    }
    TickAndSettle();
    EXPECT_EQ(peer.Received().size(), 3 * wire::FRAME_SIZE);
    EXPECT_FALSE(t.c().link.sendTimer.on) << "an empty ring stops the send step";
}

// Frames that keep arriving, as a server sends them during a hand: one
// between every two ticks, and a burst that fills most of the ring. Each is
// handled, in the order sent, at the tick's pace.
TEST_F(ConnectedTick, SteadyArrivalsAndBurstsAreAllHandledInOrder)
{
    PluginRecorder plugin;
    t.c().results.Prop_GameDllState = 1;
    t.c().results.Prop_Dll = &plugin;
    const auto send = [&](int from, int count) {
        QByteArray bytes;
        for (int n = from; n < from + count; ++n) {
            const wire::Frame f = Unknown(n % 256);
            bytes += QByteArray(reinterpret_cast<const char *>(f.data()), int(f.size()));
        }
        const int before = t.c().link.recvRing.write;
        peer.Write(bytes);
        // A ring left full ends the program, and nothing more is stored.
        return WaitUntil([&] {
            return (t.c().link.recvRing.write - before + wire::RING_SIZE) % wire::RING_SIZE ==
                       count * wire::FRAME_SIZE ||
                   t.app.Ended();
        }) && !t.app.Ended();
    };
    const auto handledInOrder = [&](std::size_t count) {
        if (plugin.frames.size() != count)
            return false;
        for (std::size_t n = 0; n < count; ++n) {
            if (plugin.frames[n][16] != n % 256)
                return false;
        }
        return true;
    };

    constexpr int kSteady = 200;
    for (int n = 0; n < kSteady; ++n) {
        ASSERT_TRUE(send(n, 1)) << "frame " << n << " found the receive ring full";
        t.Tick();
    }
    t.Tick(4);
    EXPECT_TRUE(handledInOrder(kSteady)) << plugin.frames.size() << " of " << kSteady << " handled";
    EXPECT_FALSE(t.app.Ended());

    plugin.frames.clear();
    constexpr int kBurst = 100;
    ASSERT_TRUE(send(0, kBurst));
    t.Tick(kBurst + 2);
    EXPECT_TRUE(handledInOrder(kBurst)) << plugin.frames.size() << " of " << kBurst << " handled";
    EXPECT_EQ(t.c().link.recvRing.Unread(), 0);
    EXPECT_FALSE(t.app.Ended());
}

TEST_F(ConnectedTick, PluginFramesAreParkedByTheirValueRange)
{
    struct Case {
        const char *name;
        int v0;
        bool holdA, holdB, inHand;
        bool sent;
        int parkedIn;  // 0 none, 1 A, 2 B
    };
    const std::vector<Case> cases{
        {"1035 parked in A", 1035, true, false, false, false, 1},
        {"1040 sent", 1040, true, false, false, true, 0},
        {"1035 sent when A is not held", 1035, false, false, false, true, 0},
        {"3090 parked in B outside a hand", 3090, false, true, false, false, 2},
        {"3090 sent during a hand", 3090, false, true, true, true, 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        LinkState &l = t.c().link;
        l.holdFrameA = k.holdA;
        l.holdFrameB = k.holdB;
        l.heldFrameA.fill(0);
        l.heldFrameB.fill(0);
        t.c().table.inHand = k.inHand;
        peer.Received().clear();
        Queue(CMD_PROP_45, k.v0);
        TickAndSettle();
        EXPECT_EQ(peer.Received().size(), k.sent ? wire::FRAME_SIZE : 0);
        EXPECT_EQ(l.heldFrameA[3], k.parkedIn == 1 ? CMD_PROP_45 : 0);
        EXPECT_EQ(l.heldFrameB[3], k.parkedIn == 2 ? CMD_PROP_45 : 0);
        if (k.parkedIn == 1) {
            EXPECT_FALSE(l.holdFrameA) << "a hold parks one frame";
        }
        if (k.parkedIn == 2) {
            EXPECT_FALSE(l.holdFrameB);
        }
    }
}

TEST(MainTick, FramesQueuedWhileDisconnectedGoOutOnceConnected)
{
    TestClient t;
    t.c().table.custom[0].Seat = 8;
    t.c().form->TimerKeepAlive_Timer();
    t.Tick(2);
    EXPECT_FALSE(t.c().link.sendTimer.on);
    EXPECT_EQ(t.c().link.sendRing.Unread(), wire::FRAME_SIZE);

    LoopbackPeer peer;
    t.c().form->Winsock1->Connect(QStringLiteral("127.0.0.1"), peer.Port());
    ASSERT_TRUE(peer.WaitForClient());
    ASSERT_TRUE(WaitUntil([&] { return t.c().form->Winsock1->State() == 7; }));
    t.Tick(2);
    EXPECT_EQ(t.c().link.sendRing.Unread(), wire::FRAME_SIZE) << "waits for the next queued frame";

    t.c().form->TimerKeepAlive_Timer();
    t.Tick(2);
    ASSERT_TRUE(WaitUntil([&] { return peer.Received().size() == 2 * wire::FRAME_SIZE; }));
    EXPECT_EQ(peer.Received()[3], CMD_KEEPALIVE);
    EXPECT_EQ(peer.Received()[6], 8);
}

// A departure while the hand's end holds it: the frames of the hand's end
// behind it pass (the hold lifts only once they have made the sheet), the
// frames of the table after the departure (another player's ready, the
// next seating, the next hand) wait for it without holding up the frames
// behind them, and when the hold is off the departure goes first, then
// what waited for it, in the order they came.
TEST(MainTick, AHeldDepartureLetsTheHandsEndPassAndHoldsTheNextSeating)
{
    RawFrame names;
    names.Cmd(CMD_SEAT_NAME).Set(6, {1}).Set(16, {'b', 'o', 'b'});
    RawFrame start;
    start.Cmd(CMD_HAND_START).Set(6, {1}).Set(8, {0, 3, 0, 4});
    RawFrame ready;
    ready.Cmd(CMD_READY).Set(6, {2});
    // The next hand as a table that did not wait brings it: its wild tile,
    // another seat's draw, an offer to another seat, a chat line.
    RawFrame deal;
    deal.Cmd(CMD_DEAL).Set(6, {2});
    RawFrame wild;
    wild.Cmd(CMD_LAIZI).Set(8, {0, 0, 0, 1, 0, 0x17, 0, 0x16});
    RawFrame draw;
    draw.Cmd(CMD_DRAW).Set(6, {2});
    RawFrame offer;
    offer.Cmd(CMD_CLAIM_OFFER).Set(6, {2}).Set(8, {0, OP_PASS});
    RawFrame chat;
    chat.Cmd(CMD_CHAT).Set(6, {4}).Set(16, {'h', 'i'});
    RawFrame row;
    row.Cmd(CMD_SETTLEMENT).Set(6, {4});
    constexpr int kPlugin = 11;
    struct Case {
        const char *name;
        std::vector<wire::Frame> behind;
        std::vector<int> whileHeld;  // commands dispatched while the hold is on
        std::vector<int> after;      // and once it is off
    } cases[] = {
        {"a plug-in frame", {Unknown(1)}, {kPlugin}, {CMD_PLAYER_LEFT}},
        {"the next seat names", {names.bytes}, {}, {CMD_PLAYER_LEFT, CMD_SEAT_NAME}},
        {"the next hand", {start.bytes}, {}, {CMD_PLAYER_LEFT, CMD_HAND_START}},
        {"another player's ready, then plug-in frames",
         {ready.bytes, Unknown(1), Unknown(2)},
         {kPlugin, kPlugin},
         {CMD_PLAYER_LEFT, CMD_READY}},
        // What comes after the frames set aside keeps its place behind them:
        // a chat line names the players of the seating that waits, and only
        // the hand's own rows go on.
        {"the next seat names, a chat line, the hand's last row",
         {names.bytes, chat.bytes, row.bytes},
         {CMD_SETTLEMENT},
         {CMD_PLAYER_LEFT, CMD_SEAT_NAME, CMD_CHAT}},
        // Once the next hand waits, nothing of it goes ahead: not its wild
        // tile, a draw, an offer, a chat line, nor its plug-in frames.
        {"the next hand and what comes with it",
         {deal.bytes, wild.bytes, draw.bytes, offer.bytes, chat.bytes, Unknown(1)},
         {},
         {CMD_PLAYER_LEFT, CMD_DEAL, CMD_LAIZI, CMD_DRAW, CMD_CLAIM_OFFER, CMD_CHAT, kPlugin}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        TestClient t;
        t.clock.stepPerRead = 0.05;  // the next hand's wall and dice end their waits
        PluginRecorder plugin;
        t.c().results.Prop_GameDllState = 1;
        t.c().results.Prop_Dll = &plugin;
        t.c().table.custom[0].Seat = 8;
        t.c().table.custom[1].Seat = 4;
        t.c().link.holdLeaveMsgs = true;
        std::vector<int> dispatched;
        t.c().link.onDispatched = [&] { dispatched.push_back(t.c().link.info.Cmd); };
        RawFrame left;
        left.Cmd(CMD_PLAYER_LEFT).Set(6, {2});
        std::vector<wire::Frame> frames{left.bytes};
        frames.insert(frames.end(), k.behind.begin(), k.behind.end());
        Arrive(t.c(), frames);

        t.Tick(20 * int(frames.size()));
        EXPECT_EQ(dispatched, k.whileHeld);
        EXPECT_EQ(plugin.frames.size(), std::size_t(std::count(k.whileHeld.begin(), k.whileHeld.end(), kPlugin)))
            << "the plug-in's frames reach it";
        EXPECT_EQ(t.c().table.custom[1].Seat, 4) << "the departure waits for the hold to lift";
        EXPECT_TRUE(t.c().form->TimerKeepAlive->isActive()) << "another seat's departure waits with keep-alives";

        dispatched.clear();
        t.c().link.holdLeaveMsgs = false;
        t.Tick(2);  // the receive step's next turn
        EXPECT_EQ(t.c().table.custom[1].Seat, 0) << "the departure cleared the seats";
        t.Tick(20);
        EXPECT_EQ(dispatched, k.after);
        EXPECT_EQ(t.c().link.recvRing.Unread(), 0);
        EXPECT_TRUE(t.c().link.heldLeaves.empty());
        t.c().link.onDispatched = nullptr;
    }
}

// A hand among the frames set aside ends while they are dispatched: its
// first score holds departures again. The next departure set aside then
// waits at their head, and the hand's row behind it still goes on, or
// its sheet (which lifts the hold) would never come.
TEST(MainTick, AHandEndingAmongTheFramesSetAsideHoldsTheNextDepartureAgain)
{
    TestClient t;
    t.clock.stepPerRead = 0.05;
    t.c().table.custom[0].Seat = 8;
    t.c().table.custom[1].Seat = 4;
    t.c().link.holdLeaveMsgs = true;
    std::vector<int> dispatched;
    t.c().link.onDispatched = [&] { dispatched.push_back(t.c().link.info.Cmd); };
    RawFrame left, deal, score, leftAgain, row;
    left.Cmd(CMD_PLAYER_LEFT).Set(6, {2});
    deal.Cmd(CMD_DEAL).Set(6, {2});
    score.Cmd(CMD_HAND_SCORE).Set(6, {2});
    leftAgain.Cmd(CMD_PLAYER_LEFT).Set(6, {4});
    row.Cmd(CMD_SETTLEMENT).Set(6, {2});
    Arrive(t.c(), {left.bytes, deal.bytes, score.bytes, leftAgain.bytes, row.bytes});
    t.Tick(100);
    ASSERT_TRUE(dispatched.empty()) << "all wait behind the departure and the next hand";
    ASSERT_EQ(t.c().link.heldLeaves.size(), 5u);

    t.c().link.holdLeaveMsgs = false;
    t.Tick(100);
    EXPECT_EQ(dispatched, (std::vector<int>{CMD_PLAYER_LEFT, CMD_DEAL, CMD_HAND_SCORE, CMD_SETTLEMENT}));
    EXPECT_TRUE(t.c().link.holdLeaveMsgs) << "the score held departures again";
    ASSERT_EQ(t.c().link.heldLeaves.size(), 1u);
    EXPECT_EQ(t.c().link.heldLeaves.front().bytes[wire::FrameAt::Cmd], CMD_PLAYER_LEFT);

    t.c().link.holdLeaveMsgs = false;
    t.Tick(4);
    EXPECT_EQ(dispatched.back(), CMD_PLAYER_LEFT);
    EXPECT_TRUE(t.c().link.heldLeaves.empty());
    t.c().link.onDispatched = nullptr;
}

TEST(MainTick, OwnDepartureHeldWithoutKeepAlive)
{
    TestClient t;
    t.c().table.custom[0].Seat = 8;
    t.c().link.holdLeaveMsgs = true;
    RawFrame left;
    left.Cmd(CMD_PLAYER_LEFT).Set(6, {8});
    Arrive(t.c(), {left.bytes});
    t.Tick(4);
    EXPECT_FALSE(t.c().form->TimerKeepAlive->isActive());
}

TEST(MainTick, LastDiscardBlinksThreeTimesAndEndsVisible)
{
    TestClient t;
    QLabel *img = t.c().form->MJ_Image[5];
    img->setVisible(true);
    t.c().table.lastDiscardImage = 5;
    t.c().table.blinkCount = 3;
    t.c().link.blinkTimer.Start();
    std::vector<bool> seen;
    for (int n = 1; n <= 40; ++n) {
        t.Tick();
        if (n % 8 == 0)
            seen.push_back(img->isVisibleTo(t.c().form.get()));
    }
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false, true, true}));
}

// The next discard comes while the filed tile still blinks (a quick robot):
// the blink ends, so neither the filed tile nor the new discard in the
// centre, which a claim offer may be about, is ever left hidden.
TEST(MainTick, ANewDiscardInTheCentreEndsTheBlink)
{
    TestClient t;
    TableState &s = t.c().table;
    QLabel *filed = t.c().form->MJ_Image[5];
    QLabel *centre = t.c().form->MJ_Image[9];
    filed->setVisible(true);
    s.lastDiscardImage = 5;
    s.blinkCount = 3;
    t.c().link.blinkTimer.Start();
    t.Tick(8);
    ASSERT_FALSE(filed->isVisibleTo(t.c().form.get())) << "the filed tile blinks";

    centre->setVisible(true);
    s.lastDiscardImage = 9;
    s.pendingDiscard = true;
    for (int n = 1; n <= 32; ++n) {
        t.Tick();
        EXPECT_TRUE(centre->isVisibleTo(t.c().form.get())) << "tick " << n;
    }
    EXPECT_TRUE(filed->isVisibleTo(t.c().form.get()));
    EXPECT_EQ(s.blinkCount, 0);
}

TEST(MainTick, ChatButtonAlternatesAndEndsOnTheNormalPicture)
{
    TestClient t;
    t.c().window.chatBlinkCount = 8;
    t.c().link.blinkTimer.Start();
    std::vector<int> ids;
    for (int n = 1; n <= 80; ++n) {
        t.Tick();
        if (n % 8 == 0)
            ids.push_back(t.c().form->AnNiu[1]->property("picId").toInt());
    }
    EXPECT_EQ(ids, (std::vector<int>{103, 104, 103, 104, 103, 104, 103, 104, 103, 103}));
}

TEST(MainTick, KeepAliveFrame)
{
    TestClient t;
    t.c().table.custom[0].Seat = 4;
    t.c().link.frameKey = {0x12, 0x34};
    t.c().form->TimerKeepAlive_Timer();
    const wire::Frame f = t.c().link.sendRing.TakeFrame();
    wire::Frame want{};
    want[3] = 24;
    want[6] = 4;
    want[260] = 0x12;
    want[261] = 0x34;
    EXPECT_EQ(f, want);
}

TEST(MainTick, WatchdogGivesTheTableUpAfterLongSilenceInAHand)
{
    TestClient t;
    t.c().table.inHand = true;
    t.c().link.recvTimer.Start();
    t.Tick(2 * 4999);
    EXPECT_EQ(t.hall.restored, 0);
    t.Tick(2);
    EXPECT_EQ(t.hall.restored, 1);
    EXPECT_EQ(t.c().form->Sysmsg[0]->item(0)->text(), QStringLiteral("已经与服务器断开连接，请重新入座！"));
    EXPECT_EQ(t.c().link.linkIdleTicks, 0);
    EXPECT_FALSE(t.app.Ended());
}

TEST(MainTick, WatchdogEndsTheProgramWhenTheHallIsGone)
{
    TestClient t;
    t.hall.present = false;
    t.c().table.inHand = true;
    t.c().link.recvTimer.Start();
    t.c().link.linkIdleTicks = 4999;
    t.Tick(2);
    EXPECT_TRUE(t.app.Ended());
}

TEST(MainTick, LinkCheckOnAClosedSocket)
{
    struct Case {
        const char *name;
        bool hall, canReconnect, wasLoggedIn;
        bool ended, checkStillOn, loggedIn;
        bool toldTheHall = false;  // a box, WM_HALL_LOGIN and the hall restored
    };
    const std::vector<Case> cases{
        {"hall gone: the end", false, true, true, true, true, true},
        {"reconnect allowed: the dialog takes over", true, true, true, false, false, false},
        {"no reconnect: checks again", true, false, true, false, true, true},
        {"never logged in: a message, the hall, the end", true, false, false, true, true, false, true},
    };
    const QString noServer = QStringLiteral("无法连接游戏服务器，请检查您的网络后重新进入游戏！");
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        TestClient t;
        t.hall.present = k.hall;
        t.c().link.g_bCanRecon = k.canReconnect;
        t.c().link.loggedIn = k.wasLoggedIn;
        t.c().link.linkCheckTimer.Start();
        t.Tick(40);
        EXPECT_EQ(t.app.Ended(), k.ended);
        EXPECT_EQ(t.c().link.linkCheckTimer.on, k.checkStillOn);
        EXPECT_EQ(t.c().link.loggedIn, k.loggedIn);
        EXPECT_EQ(t.app.boxes.size(), k.toldTheHall ? 1u : 0u);
        if (k.toldTheHall) {
            EXPECT_EQ(t.app.boxes[0].first, noServer);
            EXPECT_EQ(t.c().form->Sysmsg[0]->item(0)->text(), noServer);
            EXPECT_EQ(t.hall.posted, std::vector<std::uint32_t>{WM_HALL_LOGIN});
            EXPECT_EQ(t.hall.restored, 1);
        }
    }
}

TEST(MainTick, LoginStepWaitsForTheConnectAndSendsTheLoginFrame)
{
    TestClient t;
    LoopbackPeer peer;
    t.c().link.loginFrame[3] = CMD_LOGIN;
    t.c().form->Winsock1->Connect(QStringLiteral("127.0.0.1"), peer.Port());
    t.c().link.loginTimer.Start();
    t.Tick(4);
    EXPECT_TRUE(t.c().link.loginSent);
    EXPECT_FALSE(t.c().link.loginTimer.on);
    EXPECT_TRUE(t.c().link.linkCheckTimer.on);
    EXPECT_EQ(t.hall.posted, std::vector<std::uint32_t>{WM_HALL_LOGIN});
    ASSERT_TRUE(peer.WaitForClient());
    ASSERT_TRUE(WaitUntil([&] { return peer.Received().size() == wire::FRAME_SIZE; }));
    EXPECT_EQ(peer.Received()[3], CMD_LOGIN);
}

TEST(MainTick, LoginStepGivesUpOnARefusedConnect)
{
    TestClient t;
    quint16 deadPort;
    {
        LoopbackPeer gone;  // a port that was free a moment ago
        deadPort = gone.Port();
    }
    t.c().form->Winsock1->Connect(QStringLiteral("127.0.0.1"), deadPort);
    t.c().link.loginTimer.Start();
    t.Tick(4);
    EXPECT_FALSE(t.c().link.loginSent);
    EXPECT_FALSE(t.c().link.loginTimer.on);
    EXPECT_TRUE(t.c().link.linkCheckTimer.on) << "the link check takes the lost link from here";
}

} // namespace
