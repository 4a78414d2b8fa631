// The relay's message codec, shared by the relay and the table's client.
#include "platform/relay_protocol.h"

#include <gtest/gtest.h>

using namespace RelayWire;

namespace {

// Builds the 8-byte header by hand, so the tests can state lengths, kinds and slots that no proper
// message has. Length and value are little-endian: 3000 becomes b8 0b 00 00, and -2 becomes fe ff.
QByteArray Header(std::uint32_t length, int kind, int slot, int value = 0)
{
    QByteArray h(8, '\0');
    for (int i = 0; i < 4; ++i)
        h[i] = char(length >> (8 * i) & 0xff);
    h[4] = char(kind);
    h[5] = char(slot);
    h[6] = char(value & 0xff);
    h[7] = char(value >> 8 & 0xff);
    return h;
}

} // namespace

TEST(RelayWire, EveryMessageSurvivesTheTripFedWholeOrByteByByte)
{
    // As 7 and 256 share no factor, the body runs through all 256 byte values, zero included.
    QByteArray frame(3000, '\0');
    for (int i = 0; i < frame.size(); ++i)
        frame[i] = char(i * 7);
    const std::vector<Message> sent = {
        {Kind::Login, 0, 3, QStringLiteral("张三").toUtf8()},
        {Kind::ConnectPeer, 2, 0, QByteArray("robot_nan")},
        {Kind::SendFrame, 3, 0, frame},
        {Kind::SendFrame, 1, 0, {}},  // an empty frame is a frame too
        {Kind::SlotState, 1, 15, QByteArray("bob")},
        {Kind::PeerRequest, 2, 14, {}},
        {Kind::SendSize, 1, -2, {}},  // values are signed 16-bit
        {Kind::Logout, 0, 0, {}},
    };
    QByteArray stream;
    for (const Message &m : sent)
        stream += Encode(m);

    for (const bool byteByByte : {false, true}) {
        SCOPED_TRACE(byteByByte ? "byte by byte" : "whole");
        Decoder d;
        std::vector<Message> got;
        // Next hands out one message per call, so this repeats until it gives none. No message
        // together with Error::None means that more bytes are needed.
        auto drain = [&] {
            for (;;) {
                Decoder::Result r = d.Next();
                ASSERT_EQ(r.error, Error::None);
                if (!r.message)
                    return;
                got.push_back(*r.message);
            }
        };
        if (byteByByte) {
            // The eight messages make 3082 bytes, 64 of headers and 3018 of bodies, and Next is
            // called after every one of them.
            for (char ch : stream) {
                d.Feed(QByteArray(1, ch));
                drain();
            }
        } else {
            d.Feed(stream);
            drain();
        }
        ASSERT_EQ(got.size(), sent.size());
        for (std::size_t i = 0; i < sent.size(); ++i) {
            EXPECT_EQ(got[i].kind, sent[i].kind) << i;
            EXPECT_EQ(got[i].slot, sent[i].slot) << i;
            EXPECT_EQ(got[i].value, sent[i].value) << i;
            EXPECT_EQ(got[i].body, sent[i].body) << i;
        }
        // Bytes left over here would mean that a message was taken for shorter than it is.
        EXPECT_EQ(d.Buffered(), 0u);
    }
    EXPECT_EQ(NameOf(Message{Kind::Login, 0, 3, QStringLiteral("张三").toUtf8()}), QStringLiteral("张三"));
}

TEST(RelayWire, BadHeadersAreRefusedBeforeTheirBodyAndTheStreamStaysRefused)
{
    struct Case {
        const char *what;
        QByteArray bytes;
        Error error;
    };
    // Only headers, with no body behind them, so the error has to come from the header alone. The
    // length limit depends on the kind: the last case would be a valid length for a frame.
    const Case cases[] = {
        {"a body beyond the limit", Header(std::uint32_t(kMaxBody) + 1, int(Kind::SendFrame), 1), Error::BodyTooLong},
        {"a length near 4 GiB", Header(0xffffffffu, int(Kind::SendFrame), 1), Error::BodyTooLong},
        {"an unknown kind", Header(0, 99, 1), Error::BadKind},
        {"kind zero", Header(0, 0, 0), Error::BadKind},
        {"a slot beyond the last", Header(0, int(Kind::DropPeer), kMaxSlots + 1), Error::BadSlot},
        {"an overlong name", Header(kMaxNameBytes + 1, int(Kind::Login), 0), Error::NameTooLong},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Decoder d;
        d.Feed(Encode({Kind::Logout, 0, 0, {}}) + c.bytes);
        ASSERT_TRUE(d.Next().message);  // the good message before it still counts
        EXPECT_EQ(d.Next().error, c.error);
        // After a bad header nobody can tell where the next message starts, so even a well-formed
        // one must get the first error again.
        d.Feed(Encode({Kind::Logout, 0, 0, {}}));
        const Decoder::Result after = d.Next();
        EXPECT_FALSE(after.message);
        EXPECT_EQ(after.error, c.error);
    }
}

TEST(RelayWire, AnIncompleteMessageGivesNothingYet)
{
    const QByteArray whole = Encode({Kind::SendFrame, 1, 0, QByteArray(100, 'x')});
    Decoder d;
    // The message is 108 bytes long. The first cut falls inside the header, after 5 of its 8
    // bytes; the second, at 55, leaves the header whole and 47 of the 100 body bytes.
    d.Feed(whole.left(5));
    EXPECT_FALSE(d.Next().message);
    d.Feed(whole.mid(5, 50));
    const Decoder::Result r = d.Next();
    EXPECT_FALSE(r.message);
    EXPECT_EQ(r.error, Error::None);
    d.Feed(whole.mid(55));
    ASSERT_TRUE(d.Next().message);
}

// The cut name has exactly the longest length the decoder takes, as one byte more is refused as
// NameTooLong. Each x is one byte in UTF-8, so 200 of them are well over it.
TEST(RelayWire, LongNamesAreCutToTheLimitWhenEncoded)
{
    Decoder d;
    d.Feed(EncodeName(Kind::Login, 0, 3, QString(200, u'x')));
    const Decoder::Result r = d.Next();
    ASSERT_TRUE(r.message);
    EXPECT_EQ(r.message->body.size(), kMaxNameBytes);
}
