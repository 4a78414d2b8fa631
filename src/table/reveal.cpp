/*
 * Turns up the hands at the end of a hand and shows hidden kong and wall tiles on request.
 * OnReveal passes each frame's tiles to RevealHands, which collects them per seat and lays all
 * hands out once the three other seats have no tiles left to reveal. OnReveal also notes up to
 * five wall tiles and the images that stand for them. RevealAfterWin later turns over one such
 * image, and sets its entry to -1 so that it is handled once.
 */
#include "table/reveal.h"

#include "client.h"
#include "table/command_handlers.h"
#include "table/hand_sort.h"
#include "table/seat.h"
#include "table/tile_images.h"
#include "table/tile_moves.h"
#include "table/tiles.h"

namespace TM = TileMoves;

namespace {

// The revealed tiles, design pixels per screen position.
constexpr int kRevealW[4] = {48, 45, 36, 45};
constexpr int kRevealH[4] = {60, 35, 39, 35};
constexpr int kMaxRevealed = 14;
constexpr int kWallBytesAt = 16;

bool IsSlot(int k) { return k >= 0 && k < SeatRecord::kSlots; }

// How many tiles of position q are revealed: the first free entry.
int RevealedCount(const TableState &t, int q)
{
    // A zero code marks the end of the row, so the count needs no field of its own and the next
    // frame continues there.
    const auto &row = t.revealedTiles[std::size_t(q)];
    for (int i = 0; i < kMaxRevealed; ++i)
        if (row[std::size_t(i)] == 0)
            return i;
    return kMaxRevealed;
}

int ImageOf(const SeatRecord &s, int k) { return IsSlot(k) ? s.Slot[std::size_t(k)].ImgIndex : -1; }

// The watched player won on a discard: the hand holds 3n + 1 tiles, and
// the discard, filed into its seat's river when it came, is laid after
// the hand turned up, as another winner's is after his.
void LayWatchedWinningDiscard(Client &c)
{
    TableState &t = c.table;
    const SeatRecord &own = t.custom[POS_SELF];
    const int last = own.HandStart + own.HandCount - 1;
    const int d = t.lastDiscardImage;
    // A count of 3n + 2, such as 14, means the winning tile is already in the hand and no discard
    // is laid; 13 goes on. The count check also keeps `last` from naming a slot before the hand.
    if (t.winnerSeat != POS_SELF || (own.HandCount - 2) % 3 == 0 || own.HandCount <= 0 || !IsSlot(last) ||
        !TM::IsImage(d) || t.lastDiscardTile == 0)
        return;
    const int lastImage = ImageOf(own, last);
    const double w = t.TileW[0], h = t.TileH[0];
    General::SetTileImage(c, d, General::TilePicture(General::VIEW_STANDING, t.lastDiscardTile & 0xFF));
    TM::Move(c, d, TM::Left(c, lastImage) + w, TM::Top(c, lastImage), w, h);
    TM::Show(c, d);
    TM::ToFront(c, d);
}

void LayOwnHand(Client &c)
{
    SeatRecord &own = c.table.custom[POS_SELF];
    if (c.link.onlookerMode) {
        // The watched hand may have stood face down all along: the sort
        // turns only the tiles it moves, so every tile is turned here, the
        // winning tile the sort leaves where it was included.
        Operate::SortHand(c, POS_SELF, own.HandCount);
        for (int k = own.HandStart; k < own.HandStart + own.HandCount && IsSlot(k); ++k) {
            const TileSlot &slot = own.Slot[std::size_t(k)];
            General::SetTileImage(c, slot.ImgIndex, General::TilePicture(General::VIEW_STANDING, slot.Tile));
            TM::Resize(c, slot.ImgIndex, c.table.TileW[0], c.table.TileH[0]);
        }
        LayWatchedWinningDiscard(c);
        return;
    }
    for (int k = own.HandStart; k < own.HandStart + own.HandCount && IsSlot(k); ++k)
        General::SetTileImage(c, ImageOf(own, k), General::TilePicture(0, own.Slot[std::size_t(k)].Tile));
}

void LayOtherHand(Client &c, int q)
{
    TableState &t = c.table;
    SeatRecord &s = t.custom[std::size_t(q)];
    // HandCount has been counted down to zero by now, so the length of the hand comes from the
    // revealed row.
    const int j = RevealedCount(t, q);
    const bool winner = q == t.winnerSeat;
    const bool selfDrawn = (j - 2) % 3 == 0;
    const int lastSlot = s.HandStart + j - 1;
    int e = j;
    // The self-drawn winning tile is turned here and left out of the sort, so it stays last: with
    // 14 tiles, 13 are sorted.
    if (winner && selfDrawn && IsSlot(lastSlot)) {
        General::SetTileImage(c, ImageOf(s, lastSlot), General::TilePicture(q, s.Slot[std::size_t(lastSlot)].Tile));
        e = j - 1;
    }
    Operate::SortHand(c, q, e);
    for (int k = s.HandStart; k < s.HandStart + j && IsSlot(k); ++k)
        TM::Resize(c, ImageOf(s, k), t.TileW[std::size_t(q)], t.TileH[std::size_t(q)]);
    if (!winner || selfDrawn || j == 0 || !IsSlot(lastSlot))
        return;

    // Won on a discard: the discard lies after the hand.
    const int d = t.lastDiscardImage;
    // From here on the winner holds 3n + 1 tiles and the winning one is the last discard.
    if (!TM::IsImage(d))
        return;
    const double sx = c.window.sx, sy = c.window.sy;
    const double w = t.TileW[std::size_t(q)], h = t.TileH[std::size_t(q)];
    const int last = ImageOf(s, lastSlot);
    const double L = TM::Left(c, last), T = TM::Top(c, last);
    General::SetTileImage(c, d, General::TilePicture(q, t.lastDiscardTile));
    switch (q) {
    case POS_LEFT:
        // The discard goes below the last tile, overlapping it by 13 design pixels, and so in
        // front. The right position mirrors this: above the last tile and behind.
        TM::Move(c, d, L - 5 * sx, T + h - 13 * sy, w, h);
        TM::ToFront(c, d);
        break;
    case POS_TOP:
        // This row runs leftwards from HandX, and HandStart + j is the slot just after the last
        // tile.
        TM::Move(c, d, s.HandX - w * (s.HandStart + j) - 5 * sx, s.HandY, w, h);
        break;
    default:
        TM::Move(c, d, L - 5 * sx, T - h + 13 * sy, w, h);
        TM::ToBack(c, d);
        break;
    }
}

} // namespace

namespace Operate {

void RevealHands(Client &c, int seat, const std::array<std::int16_t, 4> &values)
{
    TableState &t = c.table;
    const int p = General::ScreenPosition(t.custom[POS_SELF].Seat, seat);
    for (int q = 0; q < 4; ++q) {
        // These sizes are set before the own-seat return, so a frame for the own seat sets them
        // too.
        t.TileW[std::size_t(q)] = TM::Scaled(kRevealW[q], c.window.sx);
        t.TileH[std::size_t(q)] = TM::Scaled(kRevealH[q], c.window.sy);
    }
    if (p == POS_SELF)
        return;
    SeatRecord &s = t.custom[std::size_t(p)];
    auto &row = t.revealedTiles[std::size_t(p)];
    // HandCount serves as the number of tiles still to come and k as the number already stored. A
    // 13-tile hand takes four frames: 4, 4, 4 and 1.
    int k = RevealedCount(t, p);
    // A seat never shows more tiles than it has slots for.
    for (int j = 0; j < 4 && s.HandCount > 0; ++j) {
        const int slot = s.HandStart + k;
        if (k >= int(row.size()) || !IsSlot(slot))
            break;
        // The values are read from the back, so a last frame with a single tile carries it in
        // values[3].
        row[std::size_t(k)] = values[std::size_t(3 - j)];
        s.Slot[std::size_t(slot)].Tile = values[std::size_t(3 - j)];
        --s.HandCount;
        ++k;
    }
    // Sorting and laying wait until the other three hands are complete, because a hand still
    // arriving would be laid out short.
    for (int q = 1; q < 4; ++q)
        if (t.custom[std::size_t(q)].HandCount != 0)
            return;
    LayOwnHand(c);
    for (int q = 1; q < 4; ++q)
        LayOtherHand(c, q);
}

void OnReveal(Client &c)
{
    TableState &t = c.table;
    LinkState &l = c.link;
    // Only the low four bits give the seat; the masked value is stored back.
    l.info.Seat &= 15;
    RevealHands(c, l.info.Seat, l.info.value);
    // The wall tiles are taken once, from the first frame that carries a nonzero one; later frames
    // leave them alone.
    if (t.wallPeekCount != 0)
        return;
    for (int k = 0; k < 5; ++k) {
        t.wallPeekTiles[std::size_t(k)] = l.Msg[std::size_t(kWallBytesAt + k)];
        if (t.wallPeekTiles[std::size_t(k)] != 0)
            ++t.wallPeekCount;
    }
    if (t.wallPeekCount == 0)
        return;
    // Entries 0 and 1 come from the tail, where images 2m and 2m + 1 form a pair. Tail 50 is
    // followed by its partner 51; tail 51 is followed by 48, the even image of the pair before.
    t.wallPeekImages[0] = std::int16_t(t.wallTail);
    if (t.wallTail % 2 == 0) {
        if (t.wallPeekCount >= 2)
            t.wallPeekImages[1] = std::int16_t((t.wallTail + 1) % WALL_SIZE);
    } else {
        // Adding WALL_SIZE before the remainder keeps a tail of 1 from giving a negative index.
        t.wallPeekImages[1] = std::int16_t((t.wallTail - 3 + WALL_SIZE) % WALL_SIZE);
    }
    // The remaining entries count up from the head: with head 10 and five tiles they are 10, 11
    // and 12.
    for (int k = 2; k < t.wallPeekCount; ++k)
        t.wallPeekImages[std::size_t(k)] = std::int16_t((t.wallHead + k - 2) % WALL_SIZE);
}

void RevealAfterWin(Client &c, int index)
{
    TableState &t = c.table;
    if (t.winnerSeat < 0 || t.winnerSeat >= 4)
        return;
    const int kongs = std::min<int>(t.hiddenKongCount, int(t.hiddenKongImages.size()));
    // Hidden kongs are looked up first; a match ends the call before the wall is touched.
    for (int i = 0; i < kongs; ++i) {
        if (t.hiddenKongImages[std::size_t(i)] != index)
            continue;
        const int view = t.hiddenKongSeats[std::size_t(i)];
        General::SetTileImage(c, index, General::TilePicture(view < 4 ? view : -1, t.hiddenKongTiles[std::size_t(i)]));
        t.hiddenKongImages[std::size_t(i)] = -1;
        return;
    }
    const int count = std::min<int>(t.wallPeekCount, int(t.wallPeekImages.size()));
    int i = 0;
    while (i < count && t.wallPeekImages[std::size_t(i)] != index)
        ++i;
    if (i == count || !TM::IsImage(index))
        return;

    // The wall closes over the gap the tile leaves.
    const int F = t.flippedImage, W = t.wallTail;
    // The neighbour before `index`, wrapping from 0 to the last wall image.
    const int P = (index + WALL_SIZE - 1) % WALL_SIZE;
    auto onto = [&](int a, int b) { TM::MoveTo(c, a, TM::Left(c, b), TM::Top(c, b)); };
    // For a head tile past the first, the entry before it is the neighbour P. A value above 0
    // means that it has not been taken out, so it can move into the gap.
    const bool headRule = i >= 2 && index != t.wallHead && t.wallPeekImages[std::size_t(i - 1)] > 0;
    const bool tailOdd = W % 2 != 0, indexOdd = index % 2 != 0;
    // With an odd tail, the odd image among the first two entries is the tail itself, and the
    // flipped image takes its place.
    if (tailOdd && indexOdd && i < 2) {
        onto(F, W);
        // Images 68 to 101 give 2 here; on that stretch the moved image goes behind the others.
        if (W / 34 == 2)
            TM::ToBack(c, F);
    } else if (indexOdd && headRule) {
        onto(P, index);
        if (index / 34 == 2)
            TM::ToBack(c, P);
    } else if (!tailOdd && indexOdd && i < 2) {
        // Here `index` is the tail's partner. If the tail is still there, the flipped image takes
        // the tail's place before the tail moves onto `index`; the other order would put both on
        // one spot. If the tail has gone, the flipped image moves straight into the gap.
        if (t.wallPeekImages[0] > 0) {
            onto(F, W);
            onto(W, (W + 1) % WALL_SIZE);
            if (W / 34 == 2)
                TM::ToBack(c, W);
        } else {
            onto(F, index);
            if (index / 34 == 2)
                TM::ToBack(c, F);
        }
    } else if (!tailOdd && !indexOdd && i < 2) {
        onto(F, W);
    }
    // The tile leaves the wall only now, because the moves above read its old position.
    General::SetTileImage(c, index, General::TilePicture(0, t.wallPeekTiles[std::size_t(i)]));
    const double sx = c.window.sx, sy = c.window.sy;
    // Each entry has its own place in a row, from 400 for entry 0 to 580 for entry 4 in design
    // pixels.
    TM::Move(c, index, (400 + 45 * i) * sx, 340 * sy, 45 * sx, 60 * sy);
    // This also tells later calls, which test the entries for values above 0, that this neighbour
    // has left the wall.
    t.wallPeekImages[std::size_t(i)] = -1;
}

} // namespace Operate
