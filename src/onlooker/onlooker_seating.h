#pragma once

struct Client;

namespace Total {
// Seats a watched table from the four collected profiles.
void SeatPlayers(Client &c);
}
