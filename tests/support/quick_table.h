// A whole table at the tests' pace: robots that move every 40 ms, short
// pauses before the deal and the next hand, and a table that never plays
// for the client, which answers every offer itself.
#pragma once

#include "game_server.h"

#include <cstdint>

inline GameServer::Options QuickTable(std::uint32_t seed, int hands)
{
    GameServer::Options o;
    o.table = true;
    o.seed = seed;
    o.hands = hands;
    o.paceMs = 10;
    o.offerSeconds = 2;
    o.handPaceMs = o.drawPauseMs = o.robotThinkMs = 40;
    o.dealDelayMs = 200;
    o.nextHandDelayMs = 100;
    o.patienceMs = 600000;
    return o;
}
