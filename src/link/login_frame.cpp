/*
 * Packs a user name and password into fixed fields of one zero-filled login frame, cutting off
 * what overflows.
 */
#include "link/login_frame.h"

#include "link/byte_io.h"
#include "link/commands.h"

namespace wire {
namespace {

constexpr int kUserAt = 16, kUserMax = 16;
constexpr int kPasswordAt = 32, kPasswordEnd = FrameAt::SessionKey;

void WriteSingleByte(bytes::Writer &w, int at, int end, const QString &text)
{
    for (QChar ch : text) {
        if (at >= end)
            break;
        // Codes from 256 up become '?', which keeps one byte per QChar.
        w.U8(std::size_t(at++), ch.unicode() < 256 ? std::uint8_t(ch.unicode()) : '?');
    }
}

} // namespace

Frame BuildLoginFrame(const QString &userName, const QString &password)
{
    Frame f{};
    bytes::Writer w(f);
    w.U8(FrameAt::Cmd, CMD_LOGIN);
    w.U8(14, 1);
    // A 16-character name runs through byte 31, leaving no zero before the password.
    WriteSingleByte(w, kUserAt, kUserAt + kUserMax, userName);
    WriteSingleByte(w, kPasswordAt, kPasswordEnd, password);
    return f;
}

} // namespace wire
