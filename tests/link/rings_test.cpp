// The rings and the socket's arrival handler, fed through a real loopback
// connection.
#include "link/frame_io.h"
#include "link/rings.h"
#include "loopback.h"
#include "platform/tcp_client.h"
#include "test_client.h"
#include "window/main_form.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

// Copies the whole frame out, so the array stays valid after the frame is gone.
QByteArray Bytes(const wire::Frame &f)
{
    return QByteArray(reinterpret_cast<const char *>(f.data()), wire::FRAME_SIZE);
}

// A frame that can be told from its neighbours: byte 16 holds the low byte of n and byte 17 the
// rest, so byte 16 alone identifies frames below 256.
wire::Frame Numbered(int n)
{
    RawFrame raw;
    raw.Cmd(11).Set(16, {n & 0xFF, n >> 8});
    return raw.bytes;
}

TEST(ByteRing, WrapsRoundAndKeepsFramesWhole)
{
    // The ring holds 128 frames' worth of bytes, so 384 appends take the write index round it
    // three times.
    wire::ByteRing ring(wire::RING_SIZE);
    // Fill and drain past the end several times.
    for (int n = 0; n < 3 * 128; ++n) {
        ASSERT_TRUE(ring.Append(Numbered(n)));
        // Draining at every seventh append keeps at most seven frames unread, so an append must
        // find room however far the indices have run.
        if (ring.Unread() >= 100 * wire::FRAME_SIZE || n % 7 == 0) {
            while (ring.Unread() >= wire::FRAME_SIZE) {
                const wire::Frame f = ring.TakeFrame();
                EXPECT_EQ(f[3], 11);
            }
        }
    }
    while (ring.Unread() >= wire::FRAME_SIZE)
        ring.TakeFrame();
    EXPECT_EQ(ring.Unread(), 0);
    // Equal indices mean empty, which is why the ring can never be filled to its last byte.
    EXPECT_EQ(ring.read, ring.write);
}

// Nothing to read and nothing to add are no copies at all (a copy from
// or into no storage is undefined behaviour even for zero bytes).
TEST(ByteRing, AnEmptyRingAndAnEmptyAppend)
{
    wire::ByteRing ring(wire::RING_SIZE);
    EXPECT_TRUE(ring.Peek().empty());
    EXPECT_TRUE(ring.Append({}));
    EXPECT_TRUE(ring.AppendUntilFull({}));
    EXPECT_EQ(ring.Unread(), 0);
    ASSERT_TRUE(ring.Append(Numbered(1)));
    // Empties the ring with its indices away from the start, unlike the fresh ring above.
    ring.Skip(ring.Unread());
    EXPECT_TRUE(ring.Peek().empty());
}

TEST(ByteRing, RefusesWhatWouldMeetTheReadIndex)
{
    wire::ByteRing ring(wire::RING_SIZE);
    for (int n = 0; n < 127; ++n)
        ASSERT_TRUE(ring.Append(Numbered(n)));
    // 34,816 bytes less 127 * 272 = 34,544 unread, less the one byte kept free, leaves 271: one
    // short of a frame.
    EXPECT_EQ(ring.Free(), 271);
    EXPECT_FALSE(ring.Append(Numbered(127)));  // no room for a whole frame
    EXPECT_EQ(ring.Unread(), 127 * wire::FRAME_SIZE);
    EXPECT_EQ(ring.TakeFrame()[16], 0);        // the oldest frame is untouched
}

// A client connected to a loopback peer; what the peer writes reaches the rings through the
// client's own socket handler.
class Arrivals : public ::testing::Test {
protected:
    void SetUp() override
    {
        t.c().form->Winsock1->Connect(QStringLiteral("127.0.0.1"), peer.Port());
        ASSERT_TRUE(peer.WaitForClient());
        // The peer can accept before the client has handled its own connect event, so both ends
        // are waited for.
        ASSERT_TRUE(WaitUntil([&] { return sock().State() == platform::TcpClient::sckConnected; }));
    }
    platform::TcpClient &sock() { return *t.c().form->Winsock1; }
    // Writes the chunks one by one, each arriving on its own.
    void Send(const QByteArray &all, const std::vector<int> &chunks)
    {
        int at = 0;
        for (int n : chunks) {
            // Taken before the write, since the growth of this index shows that the chunk has
            // arrived.
            const int before = t.c().link.recvRing.write;
            peer.Write(all.mid(at, n));
            at += n;
            ASSERT_TRUE(WaitUntil([&] {
                // The modulo covers a write index that wrapped; n must stay below RING_SIZE, as a
                // full lap would look like no growth. An arrival that does not fit never moves the
                // index by n, so the program's end also stops the wait.
                return (t.c().link.recvRing.write - before + wire::RING_SIZE) % wire::RING_SIZE == n ||
                       t.app.Ended();
            }));
        }
    }

    TestClient t;
    LoopbackPeer peer;
};

TEST_F(Arrivals, FrameSplitOverManyArrivalsIsWholeOnceTheLastByteComes)
{
    const wire::Frame f = Numbered(42);
    // The chunks add up to 271 bytes, one short of a frame.
    Send(Bytes(f), {100, 1, 70, 100});
    EXPECT_EQ(t.c().link.recvRing.Unread(), 271);
    Send(Bytes(f).right(1), {1});
    EXPECT_EQ(t.c().link.recvRing.Unread(), 272);
    EXPECT_TRUE(t.c().link.recvTimer.on);
    General::ReceiveFrame(t.c());
    EXPECT_EQ(t.c().link.Msg, f);
}

TEST_F(Arrivals, ManyFramesInOneArrival)
{
    QByteArray all;
    for (int n = 0; n < 10; ++n)
        all += Bytes(Numbered(n));
    Send(all, {int(all.size())});
    for (int n = 0; n < 10; ++n) {
        // Each call takes one frame, in the order of arrival, and leaves the rest in the ring.
        General::ReceiveFrame(t.c());
        EXPECT_EQ(t.c().link.Msg[16], n);
    }
    EXPECT_EQ(t.c().link.recvRing.Unread(), 0);
}

TEST_F(Arrivals, FullReceiveRingEndsTheProgramWithoutOverwriting)
{
    QByteArray all;
    for (int n = 0; n < 127; ++n)
        all += Bytes(Numbered(n));
    // 34,544 and 271 bytes make 34,815, the most the ring can hold.
    Send(all + Bytes(Numbered(127)).left(271), {int(all.size()), 271});
    EXPECT_FALSE(t.app.Ended()) << "34,815 unread bytes still fit";
    // One more byte would bring the write index onto the read index and make the full ring look
    // empty.
    Send(QByteArray(1, 'x'), {1});
    EXPECT_TRUE(t.app.Ended());
    EXPECT_EQ(t.hall.restored, 1) << "the hall's window comes back first";
    EXPECT_EQ(t.c().link.recvRing.Unread(), wire::RING_SIZE - 1);
    EXPECT_EQ(t.c().link.recvRing.TakeFrame()[16], 0) << "the oldest frame is intact";
}

TEST_F(Arrivals, WhileTheProxyHandshakeRunsBytesGoToTheReplyRing)
{
    t.c().link.linkReady = false;
    // Written directly, because Send waits for the receive ring, which must not grow here.
    peer.Write(QByteArray("\x05\x02", 2));
    ASSERT_TRUE(WaitUntil([&] { return t.c().link.proxyReply.Unread() == 2; }));
    EXPECT_EQ(t.c().link.recvRing.Unread(), 0);
    EXPECT_FALSE(t.c().link.recvTimer.on);
}

TEST_F(Arrivals, ServerCloseClosesTheSocket)
{
    peer.CloseClient();
    ASSERT_TRUE(WaitUntil([&] { return sock().State() == platform::TcpClient::sckClosed; }));
    EXPECT_EQ(t.c().link.recvRing.Unread(), 0);
}

} // namespace
