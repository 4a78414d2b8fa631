#include "onlooker/onlooker_seating.h"

namespace Total {
// The watched table is seated by the onlooker view's own step.
void SeatPlayers(Client &) {}
}
