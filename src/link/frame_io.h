#pragma once

#include "link/frame.h"

#include <cstdint>
#include <span>

struct Client;

namespace General {

// Builds a frame from `rec`, stamps the session key and queues it on the
// send ring. A chat frame carries `chatOut`, which this empties; an empty
// `chatOut` sends nothing.
void SendCommand(Client &c, wire::InfoRecord &rec);

// Queues a frame that is already complete, with the session key stamped in.
void QueueFrame(Client &c, wire::Frame &frame);

// Takes the frame at the receive ring's read index into `Msg`, unpacks its
// header into `info` and does the work due before dispatch. The caller has
// made sure a whole frame is there.
void ReceiveFrame(Client &c);

// Takes the frame at the receive ring's read index off the ring as it is,
// with the time it came, for a dispatch later; `ReadFrame` does the rest of
// `ReceiveFrame` once it is back in `Msg` (and its time in `frameArrival`).
wire::HeldFrame TakeFrameAside(Client &c);
void ReadFrame(Client &c);

// Stores bytes that arrived on the socket: game frames on the receive ring,
// proxy replies on the reply ring. A ring that would fill up ends the
// program (after bringing the hall back); nothing is dropped or overwritten.
void StoreArrival(Client &c, std::span<const std::uint8_t> bytes);

// Empties the receive and send rings.
void ResetNetBuffers(Client &c);

} // namespace General
