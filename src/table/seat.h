#pragma once

#include "table/table_state.h"

#include <array>
#include <cstdint>

namespace General {

// How many times the mask halves while it is 2 or more: 0 and 1 give 0,
// 2 gives 1, 4 gives 2, 8 gives 3; several bits give the highest one. It
// serves seat masks and suit masks alike.
constexpr int MaskToIndex(int mask)
{
    int index = 0;
    while (mask >= 2) {
        mask /= 2;
        ++index;
    }
    return index;
}

// 0..3 give 1, 2, 4, 8. An index outside 0..7 has no one-byte mask: 0.
constexpr int IndexToMask(int index)
{
    return index >= 0 && index < 8 ? 1 << index : 0;
}

// Screen position (0 own, 1 left, 2 top, 3 right) of a server seat mask,
// seen from the own seat mask.
constexpr int ScreenPosition(int ownMask, int seatMask)
{
    return (MaskToIndex(ownMask) + 4 - MaskToIndex(seatMask)) % 4;
}

// The own-hand slot whose tile the image shows, or -1 when the image is not
// one of the concealed tiles. The search never leaves the seat's slots.
int FindHandSlot(const SeatRecord &own, int imageIndex);

// The smallest value above 0 among the four, or 0 when there is none.
std::int32_t MinPositive(const std::array<std::int32_t, 4> &values);

} // namespace General
