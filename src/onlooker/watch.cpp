#include "onlooker/watch.h"

namespace AI {
void WatchDeal(Client &) {}
}
