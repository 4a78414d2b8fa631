#pragma once

#include <array>
#include <cstdint>

struct Client;

namespace Operate {

// Takes in up to four hidden tiles of the seat with mask `seat` (used in
// the order values[3], values[2], values[1], values[0]) and, once every
// other hand is known, lays all hands down face up with the winning tile.
void RevealHands(Client &c, int seat, const std::array<std::int16_t, 4> &values);

// After a win: a press on tile image `index` turns a hidden kong tile face
// up, or takes one of the wall tiles the server named out of the wall.
void RevealAfterWin(Client &c, int index);

} // namespace Operate
