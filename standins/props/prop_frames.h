#pragma once

// The stand-in server's frames for the stand-in props plug-in: a layout of
// their own inside the 272-byte frame, shared by both sides.
#include "link/byte_io.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

namespace prop_frames {

using Frame = std::array<std::uint8_t, 272>;

constexpr int kCmdAt = 3;
constexpr std::uint8_t kEvent = 44;   // an event for the plug-in
constexpr std::uint8_t kAnswer = 45;  // the server's answer to a plug-in packet, or a packet
constexpr std::uint8_t kScore = 46;   // the hand's prop gold
constexpr std::uint8_t kChat = 19;    // chat frames; marked ones are the plug-in's

// Event and answer frames.
constexpr std::size_t kActionAt = 16;
constexpr std::size_t kArgAt = 17;
constexpr std::size_t kTextLenAt = 18;  // 16-bit big-endian byte count
constexpr std::size_t kTextAt = 20;
constexpr std::size_t kTextMax = 190;
// Score frames: the prop gold of seat index s (seat mask 1 << s), 32-bit
// little-endian from byte 16 + 4 s.
constexpr std::size_t kGoldAt = 16;
// Chat frames whose bytes 236-239 hold one of these (big-endian) carry a
// plug-in line, UTF-8 from byte 16 to the first zero byte before 216.
constexpr std::size_t kMarkAt = 236;
constexpr std::uint32_t kMarkA = 272, kMarkB = 260;
constexpr std::size_t kChatTextAt = 16, kChatTextEnd = 216;

inline void PutText(Frame &f, const QString &text)
{
    QByteArray utf8 = text.toUtf8().left(int(kTextMax));
    bytes::Writer w(f);
    w.U16BE(kTextLenAt, std::uint16_t(utf8.size()));
    w.Bytes(kTextAt, {reinterpret_cast<const std::uint8_t *>(utf8.constData()), std::size_t(utf8.size())});
}

// The text of an event or answer frame; a length past the field is cut to it.
inline QString TextOf(const Frame &f)
{
    bytes::Reader r(f);
    const std::size_t n = std::min<std::size_t>(r.U16BE(kTextLenAt).value_or(0), kTextMax);
    const auto b = r.Bytes(kTextAt, n);
    if (!b)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char *>(b->data()), qsizetype(b->size()));
}

inline std::uint32_t MarkOf(const Frame &f)
{
    bytes::Reader r(f);
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
        v = v << 8 | r.U8(kMarkAt + i).value_or(0);
    return v;
}

inline void PutMark(Frame &f, std::uint32_t mark)
{
    bytes::Writer w(f);
    for (std::size_t i = 0; i < 4; ++i)
        w.U8(kMarkAt + i, std::uint8_t(mark >> (8 * (3 - i))));
}

inline QString ChatTextOf(const Frame &f)
{
    std::size_t end = kChatTextAt;
    while (end < kChatTextEnd && f[end] != 0)
        ++end;
    return QString::fromUtf8(reinterpret_cast<const char *>(f.data() + kChatTextAt), qsizetype(end - kChatTextAt));
}

} // namespace prop_frames
