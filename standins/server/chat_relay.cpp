#include "game_server.h"

#include "link/commands.h"
#include "link/frame.h"

namespace {

constexpr std::size_t kMarkerAt = 236;  // four bytes; 272 or 260 would be a plug-in message

} // namespace

// The line travels as the client composed it: its speaker's seat mask in
// byte 6 (the client's own at this table), the text from byte 16, value(1)
// the whisper's target (0: the whole table). The only seated client is
// the one connected, and it spoke the line: a public line comes straight
// back to it, and so does a whisper, so that its speaker sees it went (the
// robot it names reads nothing).
void GameServer::RelayChat(const wire::Frame &f)
{
    const int clientMask = 1 << ownIndex_;
    wire::Frame out = f;
    if (options_.table)
        out[wire::FrameAt::Seat] = std::uint8_t(clientMask);
    // A player's line never passes for a message of the props plug-in.
    for (std::size_t i = kMarkerAt; i < kMarkerAt + 4; ++i)
        out[i] = 0;
    Send(QByteArray(reinterpret_cast<const char *>(out.data()), wire::FRAME_SIZE), false);
}
