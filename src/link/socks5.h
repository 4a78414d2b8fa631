#pragma once

#include "link/hosts.h"

#include <QString>

#include <cstdint>
#include <span>
#include <vector>

// The SOCKS5 handshake (user name and password authentication) as a pure
// state machine: what to send at each step and what the proxy's answer
// means. Nothing in a reply is used before it has been checked.
namespace Mod_Proxy {

// Handshake steps: 1 greeting to send, 2 waiting for the method reply,
// 3 authentication to send, 4 waiting for its reply, 5 connect request to
// send, 6 waiting for the connect reply.
enum : std::uint8_t {
    STEP_NONE = 0,
    STEP_GREETING = 1,
    STEP_METHOD_REPLY = 2,
    STEP_AUTH = 3,
    STEP_AUTH_REPLY = 4,
    STEP_CONNECT = 5,
    STEP_CONNECT_REPLY = 6,
};

// The request of step 1, 3 or 5; empty for any other step.
std::vector<std::uint8_t> BuildRequest(int step, const wire::ProxyLoginRecord &auth,
                                       const wire::HostRecord &server);

struct ReplyVerdict {
    enum Kind { NeedMore, SendNext, Connected, Failed } kind = NeedMore;
    int nextStep = 0;       // SendNext: the request to send (3 or 5)
    std::size_t used = 0;   // bytes of the reply consumed (Connected: the whole reply)
    QString failure;        // Failed: the message for the player
};

// Examines the reply to the request sent before `step` (2, 4 or 6).
ReplyVerdict ExamineReply(int step, std::span<const std::uint8_t> reply);

// What the player is told when the proxy does not answer or cannot be
// reached while waiting at `step`.
QString FailureAt(int step);

} // namespace Mod_Proxy
