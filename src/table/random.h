#pragma once

#include <random>

struct Client;

namespace General {

// A generator seeded from the clock, the way each roll and draw of the
// table starts its own sequence.
std::mt19937 ClockSeededRandom(Client &c);

// The integer part of r x n for a uniform r in [0, 1): 0 to n - 1.
int RandomBelow(std::mt19937 &rng, int n);

} // namespace General
