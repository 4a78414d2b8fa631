/*
 * Packs messages into a header and body, and cuts a received byte stream back into messages. Bytes
 * enter through Decoder::Feed, and Decoder::Next is then called until it returns no message.
 * Limits on length, kind and slot are applied while reading, from the header alone. The first
 * refused header sets error_, after which Feed ignores its input and Next repeats the same error.
 */
#include "platform/relay_protocol.h"

#include "link/byte_io.h"

#include <span>

namespace RelayWire {

namespace {

// Any byte may be cast to Kind, so 8 is in range of the type yet matches no case and gives false.
// A new kind must be listed here too, or Next refuses it as BadKind.
bool KnownKind(std::uint8_t k)
{
    switch (Kind(k)) {
    case Kind::Login:
    case Kind::Logout:
    case Kind::ConnectPeer:
    case Kind::DropPeer:
    case Kind::SendFormat:
    case Kind::SendSize:
    case Kind::SendFrame:
    case Kind::State:
    case Kind::SlotState:
    case Kind::Frame:
    case Kind::PeerRequest:
    case Kind::PeerFormat:
    case Kind::PeerSize:
        return true;
    }
    return false;
}

// The view borrows b's memory, so it holds only while b is neither changed nor destroyed; `from`
// must not exceed b's size.
std::span<const std::uint8_t> Span(const QByteArray &b, std::size_t from = 0)
{
    return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t *>(b.constData()),
                                         std::size_t(b.size()))
        .subspan(from);
}

} // namespace

bool CarriesName(Kind kind)
{
    return kind == Kind::Login || kind == Kind::ConnectPeer || kind == Kind::SlotState;
}

QByteArray Encode(const Message &m)
{
    QByteArray out(qsizetype(kHeaderSize) + m.body.size(), '\0');
    bytes::Writer w(std::span<std::uint8_t>(reinterpret_cast<std::uint8_t *>(out.data()),
                                            std::size_t(out.size())));
    w.U32LE(0, std::uint32_t(m.body.size()));
    w.U8(4, std::uint8_t(m.kind));
    w.U8(5, std::uint8_t(m.slot));
    // The value travels as 16-bit two's complement, low byte first: -2 is 0xFFFE and goes out as
    // FE, FF.
    w.U8(6, std::uint8_t(std::uint16_t(std::int16_t(m.value)) & 0xff));
    w.U8(7, std::uint8_t(std::uint16_t(std::int16_t(m.value)) >> 8));
    w.Bytes(kHeaderSize, Span(m.body));
    return out;
}

QByteArray EncodeName(Kind kind, int slot, int value, const QString &name)
{
    QByteArray utf8 = name.toUtf8();
    // The limit counts UTF-8 bytes, not characters: 40 two-byte letters make 80 bytes and keep 32
    // letters. A longer body would end the reader's stream with NameTooLong.
    if (utf8.size() > kMaxNameBytes)
        utf8.truncate(kMaxNameBytes);
    return Encode({kind, slot, value, utf8});
}

QString NameOf(const Message &m)
{
    return QString::fromUtf8(m.body);
}

void Decoder::Feed(const QByteArray &bytes)
{
    if (error_ != Error::None)
        return;
    // Drop what was read before growing, so a long stream keeps one
    // message's worth of memory.
    if (read_ > 0 && read_ * 2 >= std::size_t(buffer_.size())) {
        // With 100 bytes held, nothing moves at 40 read, but at 50 the front half goes.
        buffer_.remove(0, qsizetype(read_));
        read_ = 0;
    }
    buffer_.append(bytes);
}

Decoder::Result Decoder::Next()
{
    if (error_ != Error::None)
        return {std::nullopt, error_};
    const bytes::Reader r(Span(buffer_, read_));
    const auto length = r.U32LE(0);
    const auto kind = r.U8(4);
    const auto slot = r.U8(5);
    const auto lo = r.U8(6);
    const auto hi = r.U8(7);
    if (!length || !kind || !slot || !lo || !hi)
        return {};
    // The header alone tells whether the message can be taken; refuse it
    // before waiting for a body that would not fit.
    if (*length > kMaxBody)
        error_ = Error::BodyTooLong;
    else if (!KnownKind(*kind))
        error_ = Error::BadKind;
    else if (*slot > kMaxSlots)
        error_ = Error::BadSlot;
    else if (CarriesName(Kind(*kind)) && *length > std::uint32_t(kMaxNameBytes))
        error_ = Error::NameTooLong;
    if (error_ != Error::None)
        return {std::nullopt, error_};
    const auto body = r.Bytes(kHeaderSize, *length);
    // read_ has not moved, so the same header is parsed again after the next Feed.
    if (!body)
        return {};
    Message m;
    m.kind = Kind(*kind);
    m.slot = *slot;
    m.value = std::int16_t(std::uint16_t(*lo | *hi << 8));
    m.body = QByteArray(reinterpret_cast<const char *>(body->data()), qsizetype(body->size()));
    read_ += kHeaderSize + *length;
    return {std::move(m), Error::None};
}

} // namespace RelayWire
