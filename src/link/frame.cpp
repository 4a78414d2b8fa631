/*
 * Packs an InfoRecord into frame bytes and unpacks it through the same FrameAt offsets; unpacking
 * keeps less than packing wrote, so a round trip can change the record.
 */
#include "link/frame.h"

#include "link/byte_io.h"
#include "link/commands.h"

namespace wire {

Frame EncodeFrame(const InfoRecord &rec, SessionKey key)
{
    Frame f{};
    bytes::Writer w(f);
    const auto cmd = std::uint16_t(rec.Cmd);
    w.U8(FrameAt::CmdHigh, std::uint8_t(cmd >> 8));
    w.U8(FrameAt::Cmd, std::uint8_t(cmd));
    w.U8(FrameAt::FlagA, rec.FlagA);
    w.U8(FrameAt::Seat, rec.Seat);
    w.U8(FrameAt::FlagB, rec.FlagB);
    for (int i = 0; i < 4; ++i)
        w.I16BE(FrameAt::Values + 2 * i, rec.value[i]);
    StampKey(f, key);
    return f;
}

InfoRecord DecodeHeader(const Frame &frame)
{
    const bytes::Reader r(frame);
    InfoRecord info;
    info.Cmd = *r.U8(FrameAt::Cmd);
    info.FlagA = *r.U8(FrameAt::FlagA);
    info.Seat = *r.U8(FrameAt::Seat) & 15;
    info.FlagB = *r.U8(FrameAt::FlagB);
    for (int i = 0; i < 4; ++i) {
        const int at = FrameAt::Values + 2 * i;
        // Needs Cmd decoded first: value bytes 01 2C give 300 in a settlement row but 44 under
        // other commands.
        info.value[i] = info.Cmd == CMD_SETTLEMENT ? *r.I16BE(at) : std::int16_t(*r.U8(at + 1));
    }
    return info;
}

SessionKey KeyOf(const Frame &frame)
{
    return {frame[FrameAt::SessionKey], frame[FrameAt::SessionKey + 1]};
}

// Touches the two key bytes alone, so QueueFrame can stamp a frame whose payload is already
// filled.
void StampKey(Frame &frame, SessionKey key)
{
    frame[FrameAt::SessionKey] = key[0];
    frame[FrameAt::SessionKey + 1] = key[1];
}

} // namespace wire
