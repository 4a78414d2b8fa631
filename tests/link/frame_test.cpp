// Frames in both directions against byte layouts written out by hand.
#include "link/byte_io.h"
#include "link/commands.h"
#include "link/frame.h"
#include "link/frame_io.h"
#include "link/login_frame.h"
#include "test_client.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The non-zero bytes of a frame, by offset.
std::map<int, int> NonZero(const wire::Frame &f)
{
    // Comparing this map with an expected one checks the zeros as well: a stray byte anywhere in
    // the frame adds an entry and fails the comparison.
    std::map<int, int> out;
    for (int i = 0; i < wire::FRAME_SIZE; ++i)
        if (f[std::size_t(i)])
            out[i] = f[std::size_t(i)];
    return out;
}

// The exact size also proves that a single frame was queued. Taking it leaves the ring empty for
// whatever the test does next.
wire::Frame OnlyQueuedFrame(Client &c)
{
    EXPECT_EQ(c.link.sendRing.Unread(), wire::FRAME_SIZE);
    return c.link.sendRing.TakeFrame();
}

TEST(OutgoingFrame, HeaderValuesAndKeyStandWhereTheServerReadsThem)
{
    TestClient t;
    t.c().link.frameKey = {0xAB, 0xCD};
    wire::InfoRecord rec;
    rec.Cmd = CMD_CLAIM;
    rec.Seat = 4;
    rec.FlagA = 0x11;
    rec.FlagB = 0x22;
    // The values are written high byte first as signed 16-bit numbers. -1 fills bytes 8 and 9 with
    // FF, 255 shows only in byte 11, 256 only in byte 12, and 300 gives 01 2C in bytes 14 and 15.
    rec.value = {-1, 255, 256, 300};
    General::SendCommand(t.c(), rec);

    const std::map<int, int> expected{
        {3, 7}, {5, 0x11}, {6, 4}, {7, 0x22},
        {8, 0xFF}, {9, 0xFF}, {11, 0xFF}, {12, 0x01}, {14, 0x01}, {15, 0x2C},
        {260, 0xAB}, {261, 0xCD},
    };
    EXPECT_EQ(NonZero(OnlyQueuedFrame(t.c())), expected);
    EXPECT_TRUE(t.c().link.sendTimer.on);
}

// 300 is 256 + 44, so byte 2 becomes 1 and byte 3 becomes 44. The receiving side reads byte 3
// alone, which makes the two directions unequal for such commands.
TEST(OutgoingFrame, CommandAbove255WritesItsHighByte)
{
    TestClient t;
    wire::InfoRecord rec;
    rec.Cmd = 300;
    General::SendCommand(t.c(), rec);
    const std::map<int, int> expected{{2, 1}, {3, 44}};
    EXPECT_EQ(NonZero(OnlyQueuedFrame(t.c())), expected);
}

TEST(OutgoingFrame, QueueFrameStampsTheKeyAndChangesNothingElse)
{
    TestClient t;
    t.c().link.frameKey = {0x12, 0x34};
    RawFrame raw;
    // The frame brings a key of its own, which must be replaced by the link's, while the four
    // bytes behind the key at 268 to 271 must come through untouched.
    raw.Cmd(45).Set(8, {0x04, 0x0B}).Set(100, {7}).Set(268, {1, 2, 3, 4}).Key(0x99, 0x99);
    General::QueueFrame(t.c(), raw.bytes);
    const std::map<int, int> expected{{3, 45}, {8, 4}, {9, 11}, {100, 7}, {260, 0x12},
                                      {261, 0x34}, {268, 1}, {269, 2}, {270, 3}, {271, 4}};
    EXPECT_EQ(NonZero(OnlyQueuedFrame(t.c())), expected);
}

// The ring takes 127 frames. The 128th is refused and counted, so those waiting are neither
// overwritten nor cut. The running number goes out in byte 9, the low byte of the first value,
// where up to 127 fits.
TEST(OutgoingFrame, FullSendRingRefusesNewFramesInsteadOfOverwriting)
{
    TestClient t;
    wire::InfoRecord rec;
    rec.Cmd = CMD_KEEPALIVE;
    for (int n = 0; n < 128; ++n) {
        rec.value[0] = std::int16_t(n);
        General::SendCommand(t.c(), rec);
    }
    EXPECT_EQ(t.c().link.sendRing.Unread(), 127 * wire::FRAME_SIZE);
    EXPECT_EQ(t.c().link.sendDropped, 1);
    for (int n = 0; n < 127; ++n)
        ASSERT_EQ(t.c().link.sendRing.TakeFrame()[9], n) << "every queued frame kept, in order";
}

TEST(OutgoingChat, TextIsCutToHundredCharactersInGbk)
{
    struct Case {
        const char *name;
        QString text;
        int lastByte;  // last text byte, or -1 when nothing is sent
        std::vector<int> head;
    };
    // One hundred of these take 200 bytes, from 16 to 215. The limit is thus counted in
    // characters; a limit of 100 bytes would stop at 115.
    const QString zhong(100, QChar(0x4E2D));  // 中 is D6 D0 in GBK
    const std::vector<Case> cases{
        {"empty sends nothing", QString(), -1, {}},
        {"150 single-byte characters keep 100", QString(150, u'a'), 115, {0x61, 0x61}},
        {"100 double-byte characters fill 200 bytes", zhong, 215, {0xD6, 0xD0}},
        {"a character outside GBK travels as '?'", QString::fromUcs4(U"x\U0001F600y"), 18,
         {'x', '?', 'y'}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        TestClient t;
        // The text does not travel in the record: SendCommand takes it from chatOut and leaves
        // that empty, even when there was nothing to send.
        t.c().link.chatOut = k.text;
        wire::InfoRecord rec;
        rec.Cmd = CMD_CHAT;
        General::SendCommand(t.c(), rec);
        EXPECT_TRUE(t.c().link.chatOut.isEmpty());
        if (k.lastByte < 0) {
            EXPECT_EQ(t.c().link.sendRing.Unread(), 0);
            continue;
        }
        const wire::Frame f = OnlyQueuedFrame(t.c());
        for (std::size_t i = 0; i < k.head.size(); ++i)
            EXPECT_EQ(f[16 + i], k.head[i]);
        EXPECT_NE(f[std::size_t(k.lastByte)], 0);
        // Behind the last text byte the frame must be zero up to 259, since the key begins at 260.
        for (int i = k.lastByte + 1; i < 260; ++i)
            ASSERT_EQ(f[std::size_t(i)], 0) << "byte " << i;
    }
}

TEST(IncomingFrame, HeaderKeepsLowBytesExceptInSettlementRows)
{
    struct Case {
        const char *name;
        RawFrame frame;
        wire::InfoRecord want;
    };
    std::vector<Case> cases;
    {
        Case k{"value cut to its low byte", {}, {}};
        // 0x0105 loses its high byte and becomes 5, and 0xFFFE becomes 0xFE, 254 and not -2. The
        // settlement case below sends the same two pairs and gets 261 and -2.
        k.frame.Cmd(CMD_DRAW).Set(12, {0x01, 0x05}).Set(14, {0xFF, 0xFE});
        k.want.Cmd = CMD_DRAW;
        k.want.value = {0, 0, 5, 0xFE};
        cases.push_back(k);
    }
    {
        Case k{"settlement values kept whole and signed", {}, {}};
        k.frame.Cmd(CMD_SETTLEMENT).Set(8, {0x7F, 0xFF}).Set(10, {0x80, 0x00}).Set(12, {0x01, 0x05}).Set(14, {0xFF, 0xFE});
        k.want.Cmd = CMD_SETTLEMENT;
        k.want.value = {32767, -32768, 261, -2};
        cases.push_back(k);
    }
    {
        Case k{"seat high nibble dropped, command byte 2 ignored", {}, {}};
        // Bytes 2 and 3 together would be 260, but byte 3 alone gives command 4. The seat byte
        // 0x38 keeps its low half, 8, while the flag bytes on both sides of it stay whole.
        k.frame.Set(2, {0x01, 0x04}).Set(5, {0xA5, 0x38, 0x5A});
        k.want.Cmd = CMD_HAND_START;
        k.want.FlagA = 0xA5;
        k.want.Seat = 8;
        k.want.FlagB = 0x5A;
        cases.push_back(k);
    }
    for (Case &k : cases) {
        SCOPED_TRACE(k.name);
        TestClient t;
        Arrive(t.c(), {k.frame.bytes});
        General::ReceiveFrame(t.c());
        const wire::InfoRecord &got = t.c().link.info;
        EXPECT_EQ(got.Cmd, k.want.Cmd);
        EXPECT_EQ(got.FlagA, k.want.FlagA);
        EXPECT_EQ(got.Seat, k.want.Seat);
        EXPECT_EQ(got.FlagB, k.want.FlagB);
        EXPECT_EQ(got.value, k.want.value);
        // The raw frame is kept unaltered beside the decoded header, so handlers can still read
        // what the header cuts off.
        EXPECT_EQ(t.c().link.Msg, k.frame.bytes);
        EXPECT_EQ(t.c().link.recvRing.read, wire::FRAME_SIZE);
    }
}

TEST(IncomingFrame, SeatNamesAreAppendedUntilATableReset)
{
    TestClient t;
    RawFrame full;  // sixteen bytes and no terminating zero: taken whole
    full.Cmd(CMD_SEAT_NAME).Set(6, {0x04});
    for (int i = 0; i < 16; ++i)
        full.Set(16 + i, {'a' + i});
    // Byte 32 is the first one behind the name field. A reader that looks for a terminating zero
    // past the field would add this letter.
    full.Set(32, {'Z'});
    RawFrame shortName;
    // Seat byte 0x14 names the same seat as 0x04, so this name is added to the one already there.
    // The zero ends it, and the x behind it is ignored.
    shortName.Cmd(CMD_SEAT_NAME).Set(6, {0x14}).Set(16, {'b', 'o', 'b', 0, 'x'});

    Arrive(t.c(), {full.bytes, shortName.bytes});
    General::ReceiveFrame(t.c());
    EXPECT_EQ(t.c().link.seatNames[2], QStringLiteral("abcdefghijklmnop"));
    General::ReceiveFrame(t.c());
    EXPECT_EQ(t.c().link.seatNames[2], QStringLiteral("abcdefghijklmnopbob"));
    EXPECT_EQ(t.c().link.recvRing.read, 2 * wire::FRAME_SIZE);
}

TEST(LoginFrame, UserNameAndPasswordAsSingleBytes)
{
    // Name and password begin at their fixed places, 16 and 32, however short the name is. The
    // frame also carries 18 as its command and a 1 in byte 14.
    const std::map<int, int> expected{{3, 18}, {14, 1}, {16, 'a'}, {17, 'b'}, {18, 'c'},
                                      {32, 'x'}, {33, 'y'}};
    EXPECT_EQ(NonZero(wire::BuildLoginFrame(QStringLiteral("abc"), QStringLiteral("xy"))), expected);
}

// The name has 16 bytes and the password the 228 from 32 to 259. Longer input is cut there, so a
// long name cannot run into the password and a long password cannot reach the key.
TEST(LoginFrame, LongFieldsStopAtTheirEnds)
{
    const wire::Frame f = wire::BuildLoginFrame(QString(40, u'u'), QString(400, u'p'));
    for (int i = 16; i < 32; ++i)
        EXPECT_EQ(f[std::size_t(i)], 'u');
    for (int i = 32; i < 260; ++i)
        EXPECT_EQ(f[std::size_t(i)], 'p');
    for (int i = 260; i < 272; ++i)
        EXPECT_EQ(f[std::size_t(i)], 0) << "key and ticket stay clear";
}

// A read has to fit completely: four bytes from 269 would need byte 272, one past the end, and
// give no value. Zero bytes at 272 are still allowed and give an empty result, not a failure.
TEST(ByteReader, LittleEndianTicketAndBounds)
{
    RawFrame raw;
    raw.Set(268, {0xFE, 0xFF, 0xFF, 0xFF});
    const bytes::Reader r(raw.bytes);
    EXPECT_EQ(r.U32LE(268), 0xFFFFFFFEu);
    EXPECT_EQ(r.U32LE(269), std::nullopt);
    EXPECT_EQ(r.U8(272), std::nullopt);
    EXPECT_EQ(r.Bytes(270, 3), std::nullopt);
    EXPECT_EQ(r.Bytes(272, 0)->size(), 0u);
    EXPECT_EQ(r.I16BE(8), 0);
}

} // namespace
