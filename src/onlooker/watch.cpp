#include "onlooker/watch.h"

namespace Side {
void WatchShowClaim(Client &, int, int, const std::array<std::int16_t, 3> &) {}
}
