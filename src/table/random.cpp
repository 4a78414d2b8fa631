/*
 * Seeds a generator with the milliseconds since midnight and draws from it; equal clock readings
 * give equal sequences.
 */
#include "table/random.h"

#include "client.h"
#include "platform/clock.h"

#include <cmath>

namespace General {

std::mt19937 ClockSeededRandom(Client &c)
{
    const double t = c.clock.SecondsSinceMidnight();
    return std::mt19937(std::uint32_t(std::llround(t * 1000.0)));
}

int RandomBelow(std::mt19937 &rng, int n)
{
    // Both bounds are inclusive, so n must be at least 1.
    return std::uniform_int_distribution<int>(0, n - 1)(rng);
}

} // namespace General
