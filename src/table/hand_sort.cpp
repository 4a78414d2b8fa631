#include "table/hand_sort.h"

#include "client.h"
#include "table/seat.h"
#include "table/tile_images.h"
#include "table/tiles.h"

#include <algorithm>
#include <array>

namespace Operate {

void SortHand(Client &c, int position, int count)
{
    if (position < 0 || position > 3)
        return;
    SeatRecord &seat = c.table.custom[std::size_t(position)];
    const int laiZi = c.table.laiZiTile;
    // The range never reaches outside the seat's slots, whatever the
    // counts say.
    const int first = std::clamp<int>(seat.HandStart, 0, SeatRecord::kSlots);
    const int end = std::clamp(first + std::max(count, 0), first, SeatRecord::kSlots);
    auto tile = [&](int i) -> std::int16_t & { return seat.Slot[std::size_t(i)].Tile; };

    std::array<std::int16_t, SeatRecord::kSlots> before{};
    for (int i = first; i < end; ++i)
        before[std::size_t(i)] = tile(i);

    seat.LaiZiCount = 0;
    for (int i = first; i < end; ++i)
        if (tile(i) == laiZi)
            ++seat.LaiZiCount;

    // Suits from the highest mask down, ranks upwards; equal tiles never
    // change places.
    for (int i = first; i + 1 < end; ++i)
        for (int j = i + 1; j < end; ++j) {
            const int si = General::SuitMask(tile(i)), sj = General::SuitMask(tile(j));
            if (si < sj || (si == sj && General::Rank(tile(i)) > General::Rank(tile(j))))
                std::swap(tile(i), tile(j));
        }

    // The wild tiles to the front; what stood before them moves up.
    int f = first;
    while (f < end && tile(f) != laiZi)
        ++f;
    if (f < end) {
        const int n = seat.LaiZiCount;
        for (int i = f - 1; i >= first; --i)
            tile(i + n) = tile(i);
        for (int i = first; i < first + n; ++i)
            tile(i) = std::int16_t(laiZi);
    }

    // Once the wild tile is known the own hand changes only the faces that
    // changed: a sort that moves nothing loads nothing.
    const bool own = position == POS_SELF;
    const int view = own ? General::VIEW_STANDING : position;
    for (int i = first; i < end; ++i) {
        if (own && laiZi > 0 && tile(i) == before[std::size_t(i)])
            continue;
        General::SetTileImage(c, seat.Slot[std::size_t(i)].ImgIndex, General::TilePicture(view, tile(i)));
    }
}

bool IsOwnHandTile(const Client &c, int imageIndex)
{
    return imageIndex >= 0 && General::FindHandSlot(c.table.custom[POS_SELF], imageIndex) >= 0;
}

} // namespace Operate
