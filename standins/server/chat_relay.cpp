#include "game_server.h"

#include "link/commands.h"
#include "link/frame.h"

namespace {

constexpr std::size_t kMarkerAt = 236;  // four bytes; 272 or 260 would be a plug-in message

} // namespace

// The line travels as the client composed it: its speaker's seat mask in
// byte 6 (the client's own at this table), the text from byte 16, value(1)
// the whisper's target (0: the whole table). The only seated client is
// the one connected, so a public line comes straight back to it, and a
// whisper only when it names the client's own seat.
void GameServer::RelayChat(const wire::Frame &f)
{
    const int clientMask = 1 << ownIndex_;
    const int target = f[wire::FrameAt::Values + 3];
    if (target != 0 && target != clientMask)
        return;
    wire::Frame out = f;
    if (options_.table)
        out[wire::FrameAt::Seat] = std::uint8_t(clientMask);
    // A player's line never passes for a message of the props plug-in.
    for (std::size_t i = kMarkerAt; i < kMarkerAt + 4; ++i)
        out[i] = 0;
    Send(QByteArray(reinterpret_cast<const char *>(out.data()), wire::FRAME_SIZE), false);
}
