#pragma once

struct Client;

namespace NewGame {

// Four face-down tiles in the middle of the table; one, picked at random,
// turns into the own wind (seat index 0 North, 1 West, 2 South, 3 East);
// then they go away again. Blocks for about a second.
void DrawSeatWind(Client &c, int seatIndex);

// The compass disc with the own wind at the bottom. An own seat mask of 0
// is taken as 1 (and kept).
void ShowCompass(Client &c);

} // namespace NewGame
