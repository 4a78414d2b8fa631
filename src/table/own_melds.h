#pragma once

#include <array>
#include <cstdint>

struct Client;

// The own seat's melds as the server confirms them: the claim request put
// the tiles into the next meld slots; these lay them out in front of the
// player and close the hand up around the gap. Each answers false, and
// changes nothing, when its slots do not lie where the request left them
// (a confirmation that does not match the own request).
namespace Operate {

using ClaimTiles = std::array<std::int16_t, 3>;

bool MeldChi(Client &c, int slotA, int slotB, const ClaimTiles &tiles);
bool MeldPeng(Client &c, const ClaimTiles &tiles);
bool MeldExposedKong(Client &c, int slot, const ClaimTiles &tiles);
bool MeldConcealedKong(Client &c, int slot, const ClaimTiles &tiles);
bool MeldSingleTileKong(Client &c, int slot);

} // namespace Operate
