// The relay and the table's relay client over real loopback sockets.
#include "loopback.h"
#include "platform/p2p_socket.h"
#include "relay_server.h"

#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>

using namespace RelayWire;

namespace {

// One player's end of the relay: the real client socket plus a log of what it signals. The lambdas
// append to frames and requests in order of arrival, so a test waits for a log to fill and then
// compares its entries, whose first member is the slot in this player's own numbering.
struct Peer {
    explicit Peer(quint16 port)
    {
        socket.RelayHost = QStringLiteral("127.0.0.1");
        socket.RelayPort = port;
        socket.UserCount = 3;
        QObject::connect(&socket, &platform::P2PSocket::FrameArrived,
                         [this](int slot, const QByteArray &f) { frames.push_back({slot, f}); });
        QObject::connect(&socket, &platform::P2PSocket::PeerRequest,
                         [this](int slot, int code) { requests.push_back({slot, code}); });
    }
    platform::P2PSocket socket{nullptr};
    std::vector<std::pair<int, QByteArray>> frames;
    std::vector<std::pair<int, int>> requests;
};

struct RelayFixture : ::testing::Test {
    void SetUp() override
    {
        RelayServer::Options o;
        // With port 0 the system picks a free port, so the tests read the real one back through
        // Port().
        o.port = 0;
        // Small enough for the slow-peer test to overflow: one of its 61440-byte frames fits under
        // 65536, two do not.
        o.maxQueuedBytes = 64 * 1024;
        relay = std::make_unique<RelayServer>(o);
        ASSERT_TRUE(relay->Listen());
    }
    // Two players logged in who asked for each other: alice has bob in
    // slot 2, bob has alice in slot 1.
    void LinkAliceAndBob()
    {
        // The callers set both RelayPort values before this, because the peers are built with port
        // 0.
        alice.socket.Login(QStringLiteral("alice"));
        bob.socket.Login(QStringLiteral("bob"));
        ASSERT_TRUE(WaitUntil([&] { return relay->LoggedIn() == 2; }));
        alice.socket.ConnectPeer(2, QStringLiteral("bob"));
        bob.socket.ConnectPeer(1, QStringLiteral("alice"));
        ASSERT_TRUE(WaitUntil([&] { return alice.socket.SlotState(2) == kSlotLinked && bob.socket.SlotState(1) == kSlotLinked; }));
    }
    std::unique_ptr<RelayServer> relay;
    // The relay has no port yet when these are built, hence the 0. As they are declared after the
    // relay, they are destroyed before it.
    Peer alice{0}, bob{0};
};

} // namespace

TEST_F(RelayFixture, ALinkComesUpWhenBothAskAndEachIsAskedForItsStream)
{
    alice.socket.RelayPort = bob.socket.RelayPort = relay->Port();
    std::vector<int> states;
    QObject::connect(&alice.socket, &platform::P2PSocket::StateChanged, [&](int s) { states.push_back(s); });
    alice.socket.Login(QStringLiteral("alice"));
    ASSERT_TRUE(WaitUntil([&] { return !states.empty(); }));
    EXPECT_EQ(states.front(), kStateLoggedIn);
    EXPECT_TRUE(alice.socket.LoggedIn());

    // Asked for, but bob is not there yet: requested, not linked.
    alice.socket.ConnectPeer(2, QStringLiteral("bob"));
    EXPECT_EQ(alice.socket.UserID(2), QStringLiteral("bob"));
    EXPECT_EQ(alice.socket.SlotState(2), kSlotRequested);
    bob.socket.Login(QStringLiteral("bob"));
    ASSERT_TRUE(WaitUntil([&] { return relay->LoggedIn() == 2; }));
    // The condition cannot hold, so this waits out its full limit and gives a link that came up
    // too early the time to show itself.
    WaitUntil([] { return false; }, 100);
    EXPECT_EQ(alice.socket.SlotState(2), kSlotRequested);

    bob.socket.ConnectPeer(1, QStringLiteral("alice"));
    ASSERT_TRUE(WaitUntil([&] { return alice.socket.SlotState(2) == kSlotLinked && bob.socket.SlotState(1) == kSlotLinked; }));
    // The stream request is a message of its own beside the slot state, so it gets its own wait.
    ASSERT_TRUE(WaitUntil([&] { return !alice.requests.empty() && !bob.requests.empty(); }));
    EXPECT_EQ(alice.requests.front(), std::make_pair(2, kRequestStream));
    EXPECT_EQ(bob.requests.front(), std::make_pair(1, kRequestStream));
}

// Slot numbers belong to the player who asked. What alice sends in her slot 2 arrives in bob's
// slot 1, because that is where he asked for her, and his answer from slot 1 arrives in her slot
// 2.
TEST_F(RelayFixture, FramesReachThePeerInTheSlotWhereItAskedBack)
{
    alice.socket.RelayPort = bob.socket.RelayPort = relay->Port();
    LinkAliceAndBob();
    alice.socket.SendFrame(2, QByteArray("frame-1"));
    alice.socket.SendFrame(2, QByteArray("frame-2"));
    bob.socket.SendFrame(1, QByteArray("from bob"));
    // A slot without a link sends nothing anywhere.
    alice.socket.SendFrame(3, QByteArray("nobody"));
    ASSERT_TRUE(WaitUntil([&] { return bob.frames.size() == 2 && alice.frames.size() == 1; }));
    EXPECT_EQ(bob.frames[0], std::make_pair(1, QByteArray("frame-1")));
    EXPECT_EQ(bob.frames[1], std::make_pair(1, QByteArray("frame-2")));
    EXPECT_EQ(alice.frames[0], std::make_pair(2, QByteArray("from bob")));

    // Dropped by one side: the other's slot falls back to requested and
    // nothing more goes either way.
    bob.socket.DropPeer(1);
    ASSERT_TRUE(WaitUntil([&] { return alice.socket.SlotState(2) == kSlotRequested; }));
    alice.socket.SendFrame(2, QByteArray("late"));
    WaitUntil([] { return false; }, 100);
    // Still the two frames from before the drop: alice's request stands, but a slot that is only
    // requested carries nothing.
    EXPECT_EQ(bob.frames.size(), 2u);
}

TEST_F(RelayFixture, APeerThatVanishesLeavesItsPartnersSlotRequested)
{
    alice.socket.RelayPort = bob.socket.RelayPort = relay->Port();
    LinkAliceAndBob();
    {
        // A third player who goes away without logging out.
        Peer carol(relay->Port());
        // Carol asks for alice without waiting for her login to be confirmed, and the link must
        // come up all the same.
        carol.socket.Login(QStringLiteral("carol"));
        carol.socket.ConnectPeer(1, QStringLiteral("alice"));
        alice.socket.ConnectPeer(3, QStringLiteral("carol"));
        ASSERT_TRUE(WaitUntil([&] { return alice.socket.SlotState(3) == kSlotLinked; }));
    }
    // Leaving the block destroyed carol's socket with no Logout, so the relay has to notice the
    // closed connection itself, take her off the count and tell alice.
    ASSERT_TRUE(WaitUntil([&] { return alice.socket.SlotState(3) == kSlotRequested; }));
    EXPECT_EQ(relay->LoggedIn(), 2);
    EXPECT_EQ(alice.socket.SlotState(2), kSlotLinked);

    // And a logout ends all of bob's links at once.
    bob.socket.Logout();
    // The player who logs out has his slot freed at once, with no wait. His partner hears of it
    // through the relay and falls back to requested, since her own request still stands.
    EXPECT_EQ(bob.socket.SlotState(1), kSlotFree);
    ASSERT_TRUE(WaitUntil([&] { return alice.socket.SlotState(2) == kSlotRequested; }));
}

TEST_F(RelayFixture, ASlowPeerLosesFramesNotTheRelaysMemory)
{
    alice.socket.RelayPort = relay->Port();
    alice.socket.Login(QStringLiteral("alice"));
    // Bob speaks the protocol by hand and then reads as little as a socket
    // can.
    QTcpSocket slow;
    // Qt stops taking data from the system once this buffer is full. Bob's side then backs up
    // through TCP until frames pile up in the relay's own queue.
    slow.setReadBufferSize(1024);
    slow.connectToHost(QStringLiteral("127.0.0.1"), relay->Port());
    ASSERT_TRUE(WaitUntil([&] { return slow.state() == QAbstractSocket::ConnectedState; }));
    slow.write(EncodeName(Kind::Login, 0, 3, QStringLiteral("bob")));
    slow.write(EncodeName(Kind::ConnectPeer, 1, 0, QStringLiteral("alice")));
    alice.socket.ConnectPeer(2, QStringLiteral("bob"));
    ASSERT_TRUE(WaitUntil([&] { return alice.socket.SlotState(2) == kSlotLinked; }));

    const QByteArray frame(60 * 1024, 'f');
    constexpr int kSent = 400;  // 24 MB, far beyond what sockets buffer
    for (int i = 0; i < kSent; ++i) {
        alice.socket.SendFrame(2, frame);
        // A short wait after each frame lets the sockets work, so that the frames do not all pile
        // up in alice's client.
        WaitUntil([] { return false; }, 1);
    }
    // A frame ends as forwarded, dropped by the relay or dropped by alice's client. Summing the
    // three shows when all 400 are accounted for, without bob having to read them.
    ASSERT_TRUE(WaitUntil([&] { return relay->FramesForwarded() + relay->FramesDropped() + alice.socket.FramesDropped() >= kSent; }));
    EXPECT_GT(relay->FramesDropped(), 0);
    EXPECT_LT(relay->FramesForwarded(), kSent);
    // Dropping must take out whole messages: a frame cut short would shift the stream and be
    // counted here.
    EXPECT_EQ(relay->ProtocolErrors(), 0);
}

TEST_F(RelayFixture, GarbageEndsOnlyTheSessionThatSentIt)
{
    alice.socket.RelayPort = bob.socket.RelayPort = relay->Port();
    LinkAliceAndBob();
    // Read as a little-endian length, "GET " is 542393671. The name goes through Encode because
    // EncodeName would cut it to the permitted length.
    const QByteArray inputs[] = {
        QByteArray(64, '\xff'),                   // a huge length
        QByteArray("GET / HTTP/1.1\r\n\r\n"),    // another protocol
        Encode({Kind::Login, 0, 3, QByteArray(200, 'n')}),  // an overlong name
    };
    for (const QByteArray &garbage : inputs) {
        QTcpSocket raw;
        raw.connectToHost(QStringLiteral("127.0.0.1"), relay->Port());
        ASSERT_TRUE(WaitUntil([&] { return raw.state() == QAbstractSocket::ConnectedState; }));
        // Taken anew for each input, so the check below ties exactly one error to it.
        const int errors = relay->ProtocolErrors();
        raw.write(garbage);
        // The relay must close the connection itself; this end does not hang up.
        ASSERT_TRUE(WaitUntil([&] { return raw.state() == QAbstractSocket::UnconnectedState; }));
        EXPECT_EQ(relay->ProtocolErrors(), errors + 1);
    }
    alice.socket.SendFrame(2, QByteArray("still here"));
    ASSERT_TRUE(WaitUntil([&] { return bob.frames.size() == 1; }));
    EXPECT_EQ(relay->LoggedIn(), 2);
}

TEST_F(RelayFixture, ARobotPeerSendsItsPatternToWhoeverAsks)
{
    // The fixture's relay has no robots, so another takes its place, on a port that alice is given
    // afterwards.
    relay.reset();
    RelayServer::Options o;
    o.port = 0;
    o.robotPeers = {QStringLiteral("robot_dong")};
    o.robotFrameMs = 50;
    relay = std::make_unique<RelayServer>(o);
    ASSERT_TRUE(relay->Listen());
    alice.socket.RelayPort = relay->Port();
    alice.socket.Login(QStringLiteral("alice"));
    alice.socket.ConnectPeer(3, QStringLiteral("robot_dong"));
    // Two frames show that the robot keeps sending. It is linked without a login or a request from
    // its side.
    ASSERT_TRUE(WaitUntil([&] { return alice.frames.size() >= 2; }));
    EXPECT_EQ(alice.socket.SlotState(3), kSlotLinked);
    EXPECT_EQ(alice.frames[0].first, 3);
    QImage picture;
    EXPECT_TRUE(picture.loadFromData(alice.frames[0].second, "JPEG"));
    EXPECT_EQ(picture.size(), QSize(160, 120));
}
