/*
 * Computes tile places from a seat's anchor and a step per slot: position 0 runs right, 1 down, 2
 * left and 3 up. The steps come from TileW and TileH in the table state, which the two Set
 * functions overwrite for all four positions. SetMeldSizes must therefore come before the meld and
 * kong places are asked for, while StandingHandSlot brings its own width and works under either
 * setting.
 */
#include "table/tile_places.h"

#include "client.h"
#include "table/tile_moves.h"

namespace TilePlaces {
namespace {

// Design pixels of each screen position's standing and meld tiles.
constexpr int kHandW[4] = {48, 35, 36, 35};
constexpr int kHandH[4] = {78, 66, 50, 66};
constexpr int kMeldW[4] = {45, 45, 34, 45};
constexpr int kMeldH[4] = {60, 35, 40, 35};
constexpr int kWatchedMeldH = 56;

void SetSizes(Client &c, const int (&w)[4], const int (&h)[4])
{
    for (std::size_t p = 0; p < 4; ++p) {
        // The size is rounded before it is stored, and slots multiply the stored value: at sx 1.1
        // a width of 48 gives 52.8, kept as 53, so slot 10 of the own hand lies 530 pixels from
        // the anchor.
        c.table.TileW[p] = TileMoves::Scaled(w[p], c.window.sx);
        c.table.TileH[p] = TileMoves::Scaled(h[p], c.window.sy);
    }
}

} // namespace

void SetHandSizes(Client &c) { SetSizes(c, kHandW, kHandH); }
void SetMeldSizes(Client &c)
{
    // This writes all four heights, so the watched seat's own height has to be set after it.
    SetSizes(c, kMeldW, kMeldH);
    // A watched player's melds lie a little lower than the own seat's.
    if (c.link.onlookerMode)
        c.table.TileH[0] = TileMoves::Scaled(kWatchedMeldH, c.window.sy);
}

namespace {

Place HandSlotOfWidth(Client &c, int p, int v, double w)
{
    const SeatRecord &s = c.table.custom[std::size_t(p & 3)];
    const double sx = c.window.sx;
    switch (p) {
    case 0: return {s.HandX + w * v, double(s.HandY)};
    // The side hands step down by half a tile width and lean 5 design pixels left: with sx 1 and
    // width 35, slot 2 is at HandX - 10, HandY + 35.
    case 1: return {s.HandX - 5 * sx * v, s.HandY + w * v / 2.0};
    case 2: return {s.HandX - w * v, double(s.HandY)};
    // This hand grows upward from its anchor, so even slot 0 is a full step away, hence v + 1.
    default: return {s.HandX - 5 * sx * (v + 1), s.HandY - w * (v + 1) / 2.0};
    }
}

} // namespace

Place HandSlot(Client &c, int p, int v) { return HandSlotOfWidth(c, p, v, c.table.TileW[std::size_t(p & 3)]); }

Place StandingHandSlot(Client &c, int p, int v)
{
    return HandSlotOfWidth(c, p, v, TileMoves::Scaled(kHandW[p & 3], c.window.sx));
}

Place MeldSlot(Client &c, int p, int i)
{
    const SeatRecord &s = c.table.custom[std::size_t(p & 3)];
    const double sx = c.window.sx, sy = c.window.sy;
    switch (p) {
    case 0: {
        // A watched player's melds start one slot further left than the own
        // seat's, at the place of their first slot.
        const int place = c.link.onlookerMode ? i : i + 1;
        // Neighbours overlap by 2 design pixels: at scale 1 a width of 45 gives a step of 43, so
        // slot 0 is at HandX + 43 for the own seat and at HandX for a watched one.
        return {s.HandX + place * (c.table.TileW[0] - 2 * sx), double(s.HandY)};
    }
    // Side melds overlap by 17 design pixels: a height of 35 at scale 1 leaves a step of 18.
    case 1: return {s.HandX - 5 * sx * i, s.HandY + i * (c.table.TileH[1] - 17 * sy)};
    case 2: return {s.HandX - double(i) * c.table.TileW[2], double(s.HandY)};
    default: return {s.HandX - 5 * sx * i - 10 * sx, s.HandY - i * (c.table.TileH[3] - 17 * sy)};
    }
}

Place SingleKong(Client &c, int p, bool wild, int n)
{
    const SeatRecord &s = c.table.custom[std::size_t(p & 3)];
    const double sx = c.window.sx, sy = c.window.sy;
    const double tw = c.table.TileW[std::size_t(p & 3)];
    const double th = c.table.TileH[std::size_t(p & 3)];
    const double up = 18 * n * sy;
    // The red dragon's pile takes the anchor's place, which for positions 1 to 3 is that of meld
    // slot 0.
    if (!wild)
        return {p == 3 ? s.HandX - 10 * sx : double(s.HandX), s.HandY - up};
    switch (p) {
    case 0: {
        // A watched player's wild-tile pile stands a little closer to the
        // red dragon's than the own seat's.
        const double gap = c.link.onlookerMode ? 2 : 5 * sx;
        return {s.HandX + int(tw) - gap, s.HandY - up};
    }
    // For positions 1 to 3 the wild pile starts where MeldSlot puts slot 1, so it stands beside
    // the red dragon's; a change to the step there must be made here too.
    case 1: return {s.HandX - 5 * sx, s.HandY + (th - 17 * sy) - up};
    case 2: return {s.HandX - tw, s.HandY - up};
    default: return {s.HandX - 15 * sx, s.HandY - (th - 17 * sy) - up};
    }
}

Place AddedKong(Client &c, int p, int mid)
{
    const SeatRecord &s = c.table.custom[std::size_t(p & 3)];
    const double sx = c.window.sx, sy = c.window.sy;
    const double tw = c.table.TileW[std::size_t(p & 3)];
    const double th = c.table.TileH[std::size_t(p & 3)];
    // A slot outside the seat's range gives -1, for which TileMoves::Left answers 0.
    const int middle = mid >= 0 && mid < SeatRecord::kSlots ? s.Slot[std::size_t(mid)].ImgIndex : -1;
    switch (p) {
    // Positions 0 and 3 take the left edge from the middle tile's image, so that tile must already
    // be laid; 1 and 2 work it out from the slot number.
    case 0: return {TileMoves::Left(c, middle), s.HandY - 18 * sy};
    case 1: return {s.HandX - 5 * sx * mid, s.HandY + mid * (th - 17 * sy) - 17 * sy};
    case 2: return {s.HandX - mid * tw, s.HandY - 18 * sy};
    default: return {TileMoves::Left(c, middle), s.HandY - mid * (th - 17 * sy) - 17 * sy};
    }
}

} // namespace TilePlaces
