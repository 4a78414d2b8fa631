#pragma once

#include <array>
#include <cstdint>

namespace wire {

constexpr int FRAME_SIZE = 272;
using Frame = std::array<std::uint8_t, FRAME_SIZE>;

// A received frame taken off the ring for a dispatch later, with the time
// it came (seconds since midnight; below 0 unknown): a countdown it starts
// runs from then, as the server's does.
struct HeldFrame {
    Frame bytes{};
    double arrival = -1;
};

// Where each field of a frame stands.
namespace FrameAt {
constexpr int CmdHigh = 2;
constexpr int Cmd = 3;
constexpr int FlagA = 5;
constexpr int Seat = 6;
constexpr int FlagB = 7;
constexpr int Values = 8;        // four big-endian 16-bit words
constexpr int Payload = 16;
constexpr int SessionKey = 260;  // two opaque bytes
constexpr int Ticket = 268;      // 32-bit little-endian
} // namespace FrameAt

// The header of a message: what a sender fills in before the frame is
// built, and what the receiver keeps of the frame being dispatched.
struct InfoRecord {
    std::int16_t Cmd = 0;
    std::uint8_t FlagA = 0;
    std::uint8_t Seat = 0;
    std::uint8_t FlagB = 0;
    std::array<std::int16_t, 4> value{};
};

using SessionKey = std::array<std::uint8_t, 2>;

// A frame of zeros carrying the record's header and the session key.
Frame EncodeFrame(const InfoRecord &rec, SessionKey key);

// The header as the receiver keeps it: the command from byte 3 alone, the
// seat's low nibble, and each value cut to its low byte except in the
// settlement rows, whose values are kept whole and signed.
InfoRecord DecodeHeader(const Frame &frame);

SessionKey KeyOf(const Frame &frame);
void StampKey(Frame &frame, SessionKey key);

} // namespace wire
