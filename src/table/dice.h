#pragma once

#include <array>
#include <cstdint>

struct Client;

// The server rolls the dice; the table only shows the roll: a tumble of
// random frames, the real faces for 0.6 s, then the dice go away.
namespace NewGame {

// The two dice of a new hand. A face of 0 is shown and written back as 1.
// Both rolls let the event loop run while the dice tumble; false when the
// table was left meanwhile (the dice are gone then).
[[nodiscard]] bool RollDice(Client &c, std::array<std::int16_t, 2> &faces);

// The single die of a kong.
[[nodiscard]] bool RollDie(Client &c, int face);

} // namespace NewGame
