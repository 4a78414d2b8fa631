#pragma once

#include <array>
#include <cstdint>

struct Client;

// The server rolls the dice; the table only shows the roll: a tumble of
// random frames, the real faces for 0.6 s, then the dice go away.
namespace NewGame {

// The two dice of a new hand. A face of 0 is shown and written back as 1.
void RollDice(Client &c, std::array<std::int16_t, 2> &faces);

// The single die of a kong.
void RollDie(Client &c, int face);

} // namespace NewGame
