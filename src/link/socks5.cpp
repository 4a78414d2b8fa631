/*
 * Builds the bytes sent to a SOCKS5 proxy and judges what comes back, keeping no state between
 * calls. The caller holds the step: BuildRequest gives the bytes for steps 1, 3 and 5, and
 * ExamineReply judges the answer at 2, 4 and 6 and names the request to send next. A default
 * verdict means more bytes are needed, so the same reply must be passed again from its first byte
 * once it has grown.
 */
#include "link/socks5.h"

#include "link/byte_io.h"

#include <QStringList>

namespace Mod_Proxy {
namespace {

constexpr std::uint8_t kVersion = 5;
constexpr std::uint8_t kAuthVersion = 1;
constexpr std::uint8_t kNoAuth = 0;
constexpr std::uint8_t kUserPassword = 2;
constexpr std::uint8_t kConnect = 1;
constexpr std::uint8_t kIPv4 = 1, kDomain = 3, kIPv6 = 4;

const char16_t *const kRequestFailed = u"请求代理失败！";
const char16_t *const kAuthFailed = u"代理服务器用户验证失败！";
const char16_t *const kConnectFailed = u"通过代理连接主站失败！";

// A character travels as its one-byte code; one without such a code as 0.
// A field holds at most 255 characters.
void AppendField(std::vector<std::uint8_t> &out, const QString &text)
{
    // The length travels in a single byte, so the cut keeps it equal to the number of characters
    // that follow.
    const int n = std::min<int>(int(text.size()), 255);
    out.push_back(std::uint8_t(n));
    for (int i = 0; i < n; ++i) {
        const char16_t ch = text[i].unicode();
        out.push_back(ch < 256 ? std::uint8_t(ch) : 0);
    }
}

// The four parts of a dotted IPv4 address; a part that is missing or not a
// number from 0 to 255 stays 0.
std::array<std::uint8_t, 4> AddressBytes(const QString &host)
{
    std::array<std::uint8_t, 4> out{};
    const QStringList parts = host.split(u'.');
    for (int i = 0; i < 4 && i < parts.size(); ++i) {
        bool ok = false;
        const uint v = parts[i].toUInt(&ok);
        if (ok && v <= 255)
            out[std::size_t(i)] = std::uint8_t(v);
    }
    return out;
}

ReplyVerdict Fail(const char16_t *text)
{
    ReplyVerdict v;
    v.kind = ReplyVerdict::Failed;
    v.failure = QString::fromUtf16(text);
    return v;
}

ReplyVerdict Next(int step, std::size_t used)
{
    ReplyVerdict v;
    v.kind = ReplyVerdict::SendNext;
    v.nextStep = step;
    v.used = used;
    return v;
}

// The connect reply: version, status, reserved, address type, the bound
// address and port. Its length depends on the address type.
ReplyVerdict ExamineConnectReply(std::span<const std::uint8_t> reply)
{
    const bytes::Reader r(reply);
    // Version and status alone can refuse the connect, so a failure is told without waiting for
    // the address.
    if (reply.size() < 2)
        return {};
    if (*r.U8(0) != kVersion || *r.U8(1) != 0)
        return Fail(kConnectFailed);
    // Once byte 3 is there, byte 2 is too, so it can be read below without a check.
    const auto atyp = r.U8(3);
    if (!atyp)
        return {};
    if (*r.U8(2) != 0)
        return Fail(kConnectFailed);
    std::size_t length = 0;
    switch (*atyp) {
    case kIPv4: length = 4 + 4 + 2; break;
    case kIPv6: length = 4 + 16 + 2; break;
    case kDomain: {
        const auto n = r.U8(4);
        if (!n)
            return {};
        // A bound name of 11 bytes makes a reply of 4 + 1 + 11 + 2 = 18 bytes.
        length = 4 + 1 + *n + 2;
        break;
    }
    default: return Fail(kConnectFailed);
    }
    if (!r.Has(0, length))
        return {};
    // Bytes beyond the length are not part of the reply, so they are not counted as used.
    ReplyVerdict v;
    v.kind = ReplyVerdict::Connected;
    v.used = length;
    return v;
}

} // namespace

std::vector<std::uint8_t> BuildRequest(int step, const wire::ProxyLoginRecord &auth,
                                       const wire::HostRecord &server)
{
    std::vector<std::uint8_t> out;
    switch (step) {
    case STEP_GREETING:
        out = {kVersion, 2, kNoAuth, kUserPassword};
        break;
    case STEP_AUTH:
        out.push_back(kAuthVersion);
        AppendField(out, auth.User);
        AppendField(out, auth.Password);
        break;
    case STEP_CONNECT: {
        out = {kVersion, kConnect, 0, kIPv4};
        const auto a = AddressBytes(server.Host);
        out.insert(out.end(), a.begin(), a.end());
        // The port goes high byte first: 8888 is sent as 34, 184.
        out.push_back(std::uint8_t(server.Port >> 8));
        out.push_back(std::uint8_t(server.Port & 0xFF));
        break;
    }
    default:
        break;
    }
    return out;
}

ReplyVerdict ExamineReply(int step, std::span<const std::uint8_t> reply)
{
    if (step == STEP_CONNECT_REPLY)
        return ExamineConnectReply(reply);
    if (step != STEP_METHOD_REPLY && step != STEP_AUTH_REPLY)
        return {};
    if (reply.size() < 2)
        return {};  // the rest of the reply is still on its way
    const std::uint8_t r0 = reply[0], r1 = reply[1];
    if (step == STEP_METHOD_REPLY) {
        if (r0 == kVersion && r1 == kUserPassword)
            return Next(STEP_AUTH, 2);
        // A proxy that wants no password skips steps 3 and 4.
        if (r0 == kVersion && r1 == kNoAuth)
            return Next(STEP_CONNECT, 2);
        return Fail(kRequestFailed);
    }
    // This reply carries the version of the password exchange, 1, not the 5 of the other replies.
    if (r0 == kAuthVersion && r1 == 0)
        return Next(STEP_CONNECT, 2);
    return Fail(kAuthFailed);
}

QString FailureAt(int step)
{
    switch (step) {
    case STEP_AUTH_REPLY: return QString::fromUtf16(kAuthFailed);
    case STEP_CONNECT_REPLY: return QString::fromUtf16(kConnectFailed);
    default: return QString::fromUtf16(kRequestFailed);
    }
}

} // namespace Mod_Proxy
