#pragma once

struct Client;

namespace Operate {
// The seat-shuffle banner with its cycling text and the page under it.
void ShowSeatShuffle(Client &c);
// The ready player's side of a random re-seating: the seats are emptied
// for the server's new seating and the banner runs once per arming.
void StartSeatShuffle(Client &c);
// Tells the server the own player is ready for the next hand, and starts
// the seat shuffle when the server armed a random re-seating.
void DeclareReady(Client &c);
} // namespace Operate
