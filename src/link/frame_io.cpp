#include "link/frame_io.h"

#include "client.h"
#include "link/byte_io.h"
#include "link/command_handlers.h"
#include "link/commands.h"
#include "platform/clock.h"
#include "table/gbk.h"

#include <QList>
#include "table/seat.h"

namespace General {
namespace {

constexpr int kChatMaxChars = 100;
constexpr int kChatMaxBytes = 200;
constexpr int kSeatNameBytes = 16;

// Writes the chat text from byte 16 on: at most 100 characters and 200
// bytes, each character whole. A character outside GBK travels as '?'.
void WriteChatText(wire::Frame &frame, const QString &text)
{
    bytes::Writer w(frame);
    int at = wire::FrameAt::Payload;
    int chars = 0;
    for (char32_t ch : text.toUcs4()) {
        if (chars == kChatMaxChars)
            break;
        const std::string enc = Gbk::EncodeChar(ch).value_or("?");
        if (at + int(enc.size()) > wire::FrameAt::Payload + kChatMaxBytes)
            break;
        w.Bytes(std::size_t(at), {reinterpret_cast<const std::uint8_t *>(enc.data()), enc.size()});
        at += int(enc.size());
        ++chars;
    }
}

void Enqueue(Client &c, const wire::Frame &frame)
{
    // The ring keeps what is still unsent: a frame that does not fit is
    // refused rather than written over older frames.
    if (!c.link.sendRing.Append(frame)) {
        ++c.link.sendDropped;
        return;
    }
    c.link.sendTimer.Start();
}

} // namespace

void SendCommand(Client &c, wire::InfoRecord &rec)
{
    wire::Frame frame = wire::EncodeFrame(rec, c.link.frameKey);
    if (frame[wire::FrameAt::Cmd] == CMD_CHAT) {
        if (c.link.chatOut.isEmpty())
            return;
        WriteChatText(frame, c.link.chatOut);
        c.link.chatOut.clear();
    }
    Enqueue(c, frame);
}

void QueueFrame(Client &c, wire::Frame &frame)
{
    wire::StampKey(frame, c.link.frameKey);
    Enqueue(c, frame);
}

void ReceiveFrame(Client &c)
{
    LinkState &l = c.link;
    double &stamp = l.arrivedAt[std::size_t(l.recvRing.read / wire::FRAME_SIZE) % l.arrivedAt.size()];
    l.frameArrival = stamp;
    stamp = -1;
    l.Msg = l.recvRing.TakeFrame();
    ReadFrame(c);
}

wire::HeldFrame TakeFrameAside(Client &c)
{
    LinkState &l = c.link;
    double &stamp = l.arrivedAt[std::size_t(l.recvRing.read / wire::FRAME_SIZE) % l.arrivedAt.size()];
    wire::HeldFrame held{l.recvRing.TakeFrame(), stamp};
    stamp = -1;
    return held;
}

void ReadFrame(Client &c)
{
    LinkState &l = c.link;
    l.info = wire::DecodeHeader(l.Msg);

    switch (l.info.Cmd) {
    case CMD_SEAT_NAME: {
        // Appended: the slot is emptied only by a table reset. A frame whose
        // seat is not one of the four bits names no seat: its name would land
        // on somebody else's.
        const int seat = l.info.Seat;
        if (seat != 1 && seat != 2 && seat != 4 && seat != 8)
            break;
        const auto name = std::span(l.Msg).subspan(wire::FrameAt::Payload, kSeatNameBytes);
        l.seatNames[std::size_t(MaskToIndex(seat))] += Gbk::DecodeSingleByte(name);
        break;
    }
    case CMD_CHAT:
        ShowIncomingChat(c);
        break;
    default:
        break;
    }
}

void ResetNetBuffers(Client &c)
{
    c.link.recvRing.Clear();
    c.link.sendRing.Clear();
}

} // namespace General
