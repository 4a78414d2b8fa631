#pragma once

#include <cstdint>

namespace General {

// How many times the mask halves while it is 2 or more: 0 and 1 give 0,
// 2 gives 1, 4 gives 2, 8 gives 3; several bits give the highest one.
constexpr int MaskToIndex(int mask)
{
    int index = 0;
    while (mask >= 2) {
        mask /= 2;
        ++index;
    }
    return index;
}

constexpr int IndexToMask(int index)
{
    return 1 << index;
}

// Screen position (0 own, 1 left, 2 top, 3 right) of a server seat mask,
// seen from the own seat mask.
constexpr int ScreenPosition(int ownMask, int seatMask)
{
    return (MaskToIndex(ownMask) + 4 - MaskToIndex(seatMask)) % 4;
}

} // namespace General
