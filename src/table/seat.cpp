/*
 * Two bounded searches over small arrays: from an image index back to its hand slot, and for the
 * smallest positive of four numbers.
 */
#include "table/seat.h"

#include <algorithm>

namespace General {

int FindHandSlot(const SeatRecord &own, int imageIndex)
{
    const int first = std::max<int>(own.HandStart, 0);
    const int last = std::min<int>(own.HandStart + own.HandCount, SeatRecord::kSlots);
    for (int s = first; s < last; ++s)
        if (own.Slot[std::size_t(s)].ImgIndex == imageIndex)
            return s;
    return -1;
}

std::int32_t MinPositive(const std::array<std::int32_t, 4> &values)
{
    // 0 doubles as "none yet", since only values above 0 are taken.
    std::int32_t best = 0;
    for (std::int32_t v : values)
        if (v > 0 && (best == 0 || v < best))
            best = v;
    return best;
}

} // namespace General
