#pragma once

#include <array>
#include <cstdint>

struct Client;

// The onlooker view: the watched table's deal, draw, discard and claims.
// The playing client's handlers hand their frames here in onlooker mode.
namespace AI {
void WatchDealTiles(Client &c, int seat, int count, std::array<std::int16_t, 4> &tiles);
void WatchShowDiscard(Client &c, int seat, int tile, int image);
} // namespace AI

namespace Side {
void WatchShowClaim(Client &c, int op, int seat, const std::array<std::int16_t, 3> &tiles);
}
