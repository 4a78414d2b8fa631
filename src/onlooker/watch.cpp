#include "onlooker/watch.h"

// The watched table is drawn by the onlooker view, which comes later; until
// then a watching client keeps its table as it is.
namespace AI {
void WatchDealTiles(Client &, int, int, std::array<std::int16_t, 4> &) {}
void WatchShowDiscard(Client &, int, int, int) {}
} // namespace AI
