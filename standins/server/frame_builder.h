#pragma once

#include "link/byte_io.h"
#include "link/frame.h"
#include "table/gbk.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

// (Header only: the stand-in's build lists its sources one by one.)
//
// A server frame written field by field, the way the client reads it: the
// header, then payload bytes at their offsets. Text that would run past its
// field is cut at the field's end.
class FrameBuilder {
public:
    explicit FrameBuilder(int cmd);

    FrameBuilder &Seat(int mask);
    FrameBuilder &Values(std::array<std::int16_t, 4> values);
    FrameBuilder &Byte(int at, int value);
    FrameBuilder &U32LE(int at, std::uint32_t value);
    FrameBuilder &U64LE(int at, std::uint64_t value);
    // One byte per character (account names, faces, voice fields).
    FrameBuilder &Latin1(int at, int fieldBytes, const QString &text);
    // GBK text (nicknames, places, titles, tags).
    FrameBuilder &Gbk(int at, int fieldBytes, const QString &text);
    FrameBuilder &Ticket(std::uint32_t ticket);

    const wire::Frame &Bytes() const { return frame_; }
    QByteArray Wire() const;

private:
    wire::Frame frame_{};
};

inline FrameBuilder::FrameBuilder(int cmd)
{
    frame_[wire::FrameAt::Cmd] = std::uint8_t(cmd);
}

inline FrameBuilder &FrameBuilder::Seat(int mask)
{
    frame_[wire::FrameAt::Seat] = std::uint8_t(mask);
    return *this;
}

inline FrameBuilder &FrameBuilder::Values(std::array<std::int16_t, 4> values)
{
    bytes::Writer w(frame_);
    for (std::size_t i = 0; i < values.size(); ++i)
        w.I16BE(wire::FrameAt::Values + 2 * i, values[i]);
    return *this;
}

inline FrameBuilder &FrameBuilder::Byte(int at, int value)
{
    bytes::Writer(frame_).U8(std::size_t(at), std::uint8_t(value));
    return *this;
}

inline FrameBuilder &FrameBuilder::U32LE(int at, std::uint32_t value)
{
    bytes::Writer(frame_).U32LE(std::size_t(at), value);
    return *this;
}

inline FrameBuilder &FrameBuilder::U64LE(int at, std::uint64_t value)
{
    bytes::Writer(frame_).U64LE(std::size_t(at), value);
    return *this;
}

inline FrameBuilder &FrameBuilder::Latin1(int at, int fieldBytes, const QString &text)
{
    const QByteArray b = text.toLatin1().left(fieldBytes);
    bytes::Writer(frame_).Bytes(std::size_t(at), {reinterpret_cast<const std::uint8_t *>(b.constData()),
                                                  std::size_t(b.size())});
    return *this;
}

inline FrameBuilder &FrameBuilder::Gbk(int at, int fieldBytes, const QString &text)
{
    std::string b = Gbk::Encode(text);
    // Whole characters only.
    std::size_t n = 0;
    while (n < b.size()) {
        const std::size_t step = std::uint8_t(b[n]) >= 0x80 ? 2 : 1;
        if (n + step > std::size_t(fieldBytes))
            break;
        n += step;
    }
    b.resize(n);
    bytes::Writer(frame_).Bytes(std::size_t(at), {reinterpret_cast<const std::uint8_t *>(b.data()), b.size()});
    return *this;
}

inline FrameBuilder &FrameBuilder::Ticket(std::uint32_t ticket)
{
    return U32LE(wire::FrameAt::Ticket, ticket);
}

inline QByteArray FrameBuilder::Wire() const
{
    return QByteArray(reinterpret_cast<const char *>(frame_.data()), wire::FRAME_SIZE);
}
