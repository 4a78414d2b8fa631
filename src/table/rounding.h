#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace General {

// A layout value kept in a 16-bit field: the nearest integer, halves to the
// even one (48 x 0.78125 = 37.5 gives 38), held within the field's range.
inline std::int16_t RoundInt16(double v)
{
    constexpr double lo = std::numeric_limits<std::int16_t>::min();
    constexpr double hi = std::numeric_limits<std::int16_t>::max();
    if (!(v == v))
        return 0;
    const double r = std::nearbyint(v);  // the default rounding: to nearest, ties to even
    return std::int16_t(r < lo ? lo : r > hi ? hi : r);
}

} // namespace General
