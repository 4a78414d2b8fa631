#pragma once

struct Client;

// The onlooker view: the watched table's deal, draw, discard and claims.
namespace AI {
void WatchDeal(Client &c);
}
