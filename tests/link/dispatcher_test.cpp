// The dispatcher: which handling each command reaches, the hand-over of the
// rest to the props plug-in, and the session key.
#include "link/commands.h"
#include "link/dispatcher.h"
#include "link/frame_io.h"
#include "test_client.h"
#include "window/main_form.h"

#include <gtest/gtest.h>

namespace {

using General::Handling;

// Commands missing from the table, such as 0, 11 to 13, 24 to 28 and numbers below zero or above
// 255, must come out as HandOver, so a new handling has to be entered here too.
TEST(Dispatcher, EachCommandReachesItsHandling)
{
    const std::vector<std::pair<int, Handling>> table{
        {1, Handling::Deal}, {2, Handling::Discard}, {3, Handling::SeatName},
        {4, Handling::HandStart}, {5, Handling::Draw}, {6, Handling::ClaimOffer},
        {7, Handling::Claim}, {8, Handling::ChuZheng}, {9, Handling::HandScore},
        {10, Handling::BuyHorse}, {14, Handling::LaiZi}, {15, Handling::Reveal},
        {16, Handling::Continue}, {17, Handling::Settlement}, {18, Handling::Login},
        {19, Handling::Chat}, {20, Handling::PlayerInfo}, {21, Handling::PlayerLeft},
        {22, Handling::ForceExit}, {23, Handling::Ready}, {29, Handling::ReconnectResult},
        {40, Handling::TableSnapshot}, {41, Handling::HandState}, {44, Handling::PropFrame},
        {45, Handling::PropFrame}, {46, Handling::PropScore}, {91, Handling::OwnGold},
        {92, Handling::PlayerGold},
    };
    std::map<int, Handling> handled(table.begin(), table.end());
    for (int cmd = -5; cmd <= 300; ++cmd) {
        const auto it = handled.find(cmd);
        const Handling want = it == handled.end() ? Handling::HandOver : it->second;
        EXPECT_EQ(General::HandlingOf(cmd), want) << "command " << cmd;
    }
    // The commands only the client sends have no handling of their own.
    EXPECT_EQ(General::HandlingOf(CMD_KEEPALIVE), Handling::HandOver);
    EXPECT_EQ(General::HandlingOf(CMD_RECONNECT), Handling::HandOver);
}

// ReceiveFrame must run before DispatchCommand: it takes the frame out of the receive ring into
// the link's state, and the dispatcher then works on what it left there.
void Dispatch(TestClient &t, const RawFrame &raw)
{
    Arrive(t.c(), {raw.bytes});
    General::ReceiveFrame(t.c());
    General::DispatchCommand(t.c());
}

TEST(Dispatcher, CommandsWithoutHandlingGoToTheRunningPlugin)
{
    for (int cmd : {0, 11, 24, 28, 93, 200, 255}) {
        SCOPED_TRACE(cmd);
        TestClient t;
        PluginRecorder plugin;
        t.c().results.Prop_Dll = &plugin;
        RawFrame raw;
        // A byte far behind the header makes the later comparison fail if just the header or a
        // shortened frame is handed over.
        raw.Cmd(cmd).Set(100, {0x5A});

        // The same recorder serves both halves. The count of one after the second dispatch
        // therefore also shows that the first frame was dropped, not kept back for a plug-in that
        // starts later.
        t.c().results.Prop_GameDllState = 0;
        Dispatch(t, raw);
        EXPECT_TRUE(plugin.frames.empty()) << "dropped while the plug-in does not run";

        t.c().results.Prop_GameDllState = 1;
        Dispatch(t, raw);
        ASSERT_EQ(plugin.frames.size(), 1u);
        EXPECT_EQ(plugin.frames[0], raw.bytes) << "the whole frame";
    }
}

TEST(Dispatcher, SessionKeyComesFromEveryFrameButTheReconnectAnswer)
{
    TestClient t;
    Dispatch(t, RawFrame().Cmd(11).Key(0x12, 0x34));
    EXPECT_EQ(t.c().link.frameKey, (wire::SessionKey{0x12, 0x34})) << "also from a dropped frame";

    RawFrame reconnect;
    // The reconnect answer carries a key different from the stored one, so an unchanged frameKey
    // proves it was passed over.
    reconnect.Cmd(CMD_RECONNECT_RESULT).Set(15, {1}).Key(0x56, 0x78);
    Dispatch(t, reconnect);
    EXPECT_EQ(t.c().link.frameKey, (wire::SessionKey{0x12, 0x34}));

    Dispatch(t, RawFrame().Cmd(CMD_CHAT).Key(0, 0));
    EXPECT_EQ(t.c().link.frameKey, (wire::SessionKey{0, 0})) << "a zero key is a key too";
}

// The key is stamped when a frame is queued, not when it leaves. The three frames stay in the ring
// until the end, and the first two still carry AA 01 although BB 02 arrived before they were taken
// out.
TEST(Dispatcher, OutgoingFramesCarryTheKeyUntilAFrameChangesIt)
{
    TestClient t;
    Dispatch(t, RawFrame().Cmd(11).Key(0xAA, 0x01));
    t.c().form->TimerKeepAlive_Timer();
    t.c().form->TimerKeepAlive_Timer();
    Dispatch(t, RawFrame().Cmd(11).Key(0xBB, 0x02));
    t.c().form->TimerKeepAlive_Timer();

    std::vector<std::pair<int, int>> keys;
    // Bytes 260 and 261 hold the key. The loop takes a frame while a whole one is unread, so it
    // ends with the ring drained.
    while (t.c().link.sendRing.Unread() >= wire::FRAME_SIZE) {
        const wire::Frame f = t.c().link.sendRing.TakeFrame();
        keys.emplace_back(f[260], f[261]);
    }
    EXPECT_EQ(keys, (std::vector<std::pair<int, int>>{{0xAA, 1}, {0xAA, 1}, {0xBB, 2}}));
}

} // namespace
