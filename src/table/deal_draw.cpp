/*
 * Takes tiles from the wall into the hands, in packets of four for the deal and singly for draws.
 * OnDeal and OnDraw unpack the message for DealTiles or, in onlooker mode, for the onlooker view;
 * DealTiles picks the wall head or a kong's replacement place, and LayOwn or LayOther fills the
 * slots. They share wallHead, wallTail and wallTaken, and a place is marked taken before head or
 * tail moves on from it. DealTiles sets drawFromHead again at its end, so a replacement draw needs
 * it cleared beforehand.
 */
#include "table/deal_draw.h"

#include "client.h"
#include "link/commands.h"
#include "onlooker/watch.h"
#include "results/props_bridge.h"
#include "table/discards.h"
#include "table/flipped_tile.h"
#include "table/hand_sort.h"
#include "table/seat.h"
#include "table/tile_images.h"
#include "table/tile_moves.h"
#include "table/tile_places.h"
#include "table/tiles.h"
#include "table/waits.h"
#include "table/wall.h"
#include "video/local_video.h"

#include <cmath>

namespace {

namespace TM = TileMoves;

// The standing back of the other positions' hands.
constexpr int kStandingBack[4] = {0, 43, 79, 115};

int Forward(int p) { return (p + 1) % WALL_SIZE; }

// From rows 0 and 1 to the next row of the stack; from row 2 to row 0 of
// the stack before.
int TailStep(int p) { return NewGame::WallRowOf(p) < 2 ? (p + 1) % WALL_SIZE : (p - 5 + WALL_SIZE) % WALL_SIZE; }

// The remainder of a negative number is negative in C++, hence the added WALL_SIZE: -4 becomes
// WALL_SIZE - 4.
int WallPlace(int p) { return ((p % WALL_SIZE) + WALL_SIZE) % WALL_SIZE; }

// How the head passes places already taken after a draw: not at all, or up to a stop that differs
// between the own seat and the others.
enum class CatchUp { None, Own, Others };

// The wall head has just given tile image i; the kept place is where that
// image lay in the wall.
void AfterHeadTake(Client &c, int i, int keptLeft, int keptTop, CatchUp rule)
{
    TableState &t = c.table;
    t.wallTaken[std::size_t(i)] = 1;
    // The head has reached the tail. In row 2 the tail stays, and the flipped tile is shown at the
    // kept place, because the image itself may already stand in a hand. In the other rows the tail
    // moves one place on.
    if (i == t.wallTail) {
        if (t.wallTail % 3 == 2) {
            Operate::ShowFlippedTileAt(c, keptLeft, keptTop);
        } else {
            t.wallTail = Forward(t.wallTail);
            Operate::ShowFlippedTile(c);
        }
    }
    t.wallHead = Forward(t.wallHead);
    if (rule == CatchUp::None)
        return;
    // The stop place is the last one the head may step over. Tail 6 (row 0) gives no stop for the
    // own seat, as -1 matches no place, and 9 for the others; tail 7 gives 8 and 9, tail 8 gives 9
    // and 10.
    int stop = -1;
    const int row = t.wallTail % 3;
    if (rule == CatchUp::Own) {
        if (row != 0)
            stop = Forward(t.wallTail);
    } else {
        stop = (t.wallTail + (row == 0 ? 3 : 2)) % WALL_SIZE;
    }
    // A full wall has no free place: the search ends after one round.
    for (int n = 0; n < WALL_SIZE && General::IsWallTaken(c, t.wallHead); ++n) {
        const bool last = t.wallHead == stop;
        t.wallHead = Forward(t.wallHead);
        if (last)
            break;
    }
}

} // namespace

void Operate::AfterOwnHeadTake(Client &c, int i, int keptLeft, int keptTop)
{
    if (TM::IsImage(i))
        AfterHeadTake(c, i, keptLeft, keptTop, CatchUp::Own);
}

namespace {

// The wall place of a kong's replacement tile, marked taken; -1 when the
// wall has no free place left.
int ReplacementPlace(Client &c)
{
    TableState &t = c.table;
    const int tail = t.wallTail;
    const int k = t.kongCount;
    int r = 0;
    // The first try is row 0 of a stack, counted back by kongCount. With kongCount 1, tail 30
    // gives 30 itself, while tails 31 and 32 give 27, one stack earlier. The result can fall below
    // zero, so WallPlace wraps it.
    switch (tail % 3) {
    case 0: r = tail - 3 * (k - 1); break;
    case 1: r = tail - 3 * k - 1; break;
    default: r = tail - 3 * k - 2; break;
    }
    r = WallPlace(r);
    // Must be worked out before the search below moves r.
    const bool fromTail = r == tail && r != t.flippedImage;
    int n = 0;
    // The test itself takes the place: MarkWallTaken returns false for the first free one and
    // marks it. From a taken 27 in row 0 the walk tries 28, 29 and then 24.
    while (n < WALL_SIZE && General::MarkWallTaken(c, r)) {
        r = TailStep(r);
        ++n;
    }
    if (n == WALL_SIZE)
        return -1;
    // The replacement used up the head's place, so the head moves to a free one, but not past a
    // tail in row 2.
    if (r == t.wallHead && General::IsWallTaken(c, t.wallHead)) {
        for (int m = 0; m < WALL_SIZE && General::IsWallTaken(c, t.wallHead); ++m) {
            if (t.wallTail % 3 == 2 && t.wallHead == t.wallTail)
                break;
            t.wallHead = Forward(t.wallHead);
        }
    }
    if (fromTail || r == t.wallTail) {
        // The tail backs away from taken places until it finds a free one or meets the head; then
        // the flipped tile is shown anew.
        for (int m = 0; m < WALL_SIZE && General::IsWallTaken(c, t.wallTail) && t.wallTail != t.wallHead; ++m)
            t.wallTail = TailStep(t.wallTail);
        Operate::ShowFlippedTile(c);
    }
    return r;
}

// Where slot v of another position stands in its hand, and which way a
// drawn tile stands apart.
using Place = TilePlaces::Place;
Place OtherSlotPlace(Client &c, int p, int v) { return TilePlaces::HandSlot(c, p, v); }
Place DrawnGap(Client &c, int p)
{
    switch (p) {
    case 1: return {0, 10 * c.window.sy};
    case 2: return {-10 * c.window.sx, 0};
    default: return {0, -10 * c.window.sy};
    }
}

// The tiles of the side hands overlap: at position 1 a newer tile lies in front, at position 3
// behind. Position 2 needs no order.
void StackOther(Client &c, int p, int image)
{
    if (p == 1)
        TM::ToFront(c, image);
    else if (p == 3)
        TM::ToBack(c, image);
}

void LayOwn(Client &c, int v, int count, int replacement, std::array<std::int16_t, 4> &tiles)
{
    TableState &t = c.table;
    SeatRecord &own = t.custom[POS_SELF];
    const int w = t.TileW[0], h = t.TileH[0];
    if (count == 1) {
        if (t.laiZiTile > 0) {
            // Puts the older tiles back in line, since the last drawn one stood apart. HandCount
            // already includes the new tile, so the sort for a replacement draw covers HandCount -
            // 1 tiles.
            for (int k = own.HandStart; k < v; ++k)
                TM::MoveTo(c, own.Slot[std::size_t(k)].ImgIndex, own.HandX + k * w, own.HandY);
            if (!t.drawFromHead)
                Operate::SortHand(c, POS_SELF, own.HandCount - 1);
        }
        // A single tile comes in the fourth value. The caller's array is changed too: the entry is
        // replaced by its TileNumber.
        const int tile = tiles[3] & 255;
        TileSlot &slot = own.Slot[std::size_t(v)];
        slot.Tile = std::int16_t(tile);
        slot.State = SLOT_HAND;
        tiles[3] = std::int16_t(General::TileNumber(tile));
        const int picture = General::TilePicture(General::VIEW_STANDING, tile);
        if (t.drawFromHead) {
            const int i = t.wallHead;
            slot.ImgIndex = std::int16_t(i);
            General::SetTileImage(c, i, picture);
            // Read before the move: AfterHeadTake may need the spot the image is about to leave.
            const int keptLeft = int(std::lround(TM::Left(c, i)));
            const int keptTop = int(std::lround(TM::Top(c, i)));
            double left = own.HandX + v * w;
            if (t.laiZiTile > 0)
                left += w / 2.0;  // the drawn tile stands apart by half a tile
            TM::Move(c, i, left, own.HandY, w, h);
            AfterHeadTake(c, i, keptLeft, keptTop, CatchUp::Own);
        } else {
            // ReplacementPlace has already marked this place and adjusted head and tail, so no
            // AfterHeadTake follows.
            slot.ImgIndex = std::int16_t(replacement);
            General::SetTileImage(c, replacement, picture);
            TM::Move(c, replacement, own.HandX + v * w + w / 2.0, own.HandY, w, h);
        }
        // The end of the deal: the hand is turned over and stood up sorted.
        if (t.laiZiTile < 0 && (own.HandCount == 14 || (own.HandCount == 13 && !own.IsDealer))) {
            // Thirteen tiles end the deal for a seat that is not the dealer; the dealer's hand is
            // complete at fourteen.
            for (int k = own.HandStart; k < own.HandStart + own.HandCount && k < SeatRecord::kSlots; ++k)
                General::SetTileImage(c, own.Slot[std::size_t(k)].ImgIndex, General::PIC_STANDING_BACK);
            General::SleepSeconds(c, 1);
            Operate::SortHand(c, POS_SELF, own.HandCount);
        }
        return;
    }
    // A packet takes consecutive places from the head without looking at the tail or at places
    // already taken.
    for (int k = 0; k < count; ++k, ++v) {
        const int tile = tiles[std::size_t(k)] & 255;
        TileSlot &slot = own.Slot[std::size_t(v)];
        slot.Tile = std::int16_t(tile);
        slot.State = SLOT_HAND;
        slot.ImgIndex = std::int16_t(t.wallHead);
        tiles[std::size_t(k)] = std::int16_t(General::TileNumber(tile));
        General::SetTileImage(c, t.wallHead, General::TilePicture(General::VIEW_STANDING, tile));
        TM::Move(c, t.wallHead, own.HandX + v * w, own.HandY, w, h);
        t.wallTaken[std::size_t(t.wallHead)] = 1;
        t.wallHead = Forward(t.wallHead);
    }
}

void LayOther(Client &c, int p, int v, int count, int replacement)
{
    TableState &t = c.table;
    SeatRecord &s = t.custom[std::size_t(p)];
    const int w = t.TileW[std::size_t(p)], h = t.TileH[std::size_t(p)];
    const int back = kStandingBack[p];
    // Slot.Tile is not set for other seats; they get a back picture, an image index and a state.
    if (count == 1 && !t.drawFromHead) {
        Place at = OtherSlotPlace(c, p, v);
        const Place gap = DrawnGap(c, p);
        TM::Move(c, replacement, at.left + gap.left, at.top + gap.top, w, h);
        General::SetTileImage(c, replacement, back);
        StackOther(c, p, replacement);
        s.Slot[std::size_t(v)].ImgIndex = std::int16_t(replacement);
        s.Slot[std::size_t(v)].State = SLOT_HAND;
    } else {
        for (int k = 0; k < count; ++k, ++v) {
            const int i = t.wallHead;
            const int keptLeft = int(std::lround(TM::Left(c, i)));
            const int keptTop = int(std::lround(TM::Top(c, i)));
            Place at = OtherSlotPlace(c, p, v);
            // The gap marks a tile drawn in play or the fourteenth of the deal; other dealt tiles
            // stand in line.
            if (count == 1 && (t.laiZiTile > 0 || s.HandCount == 14)) {
                const Place gap = DrawnGap(c, p);
                at.left += gap.left;
                at.top += gap.top;
            }
            TM::Move(c, i, at.left, at.top, w, h);
            General::SetTileImage(c, i, back);
            StackOther(c, p, i);
            s.Slot[std::size_t(v)].ImgIndex = std::int16_t(i);
            s.Slot[std::size_t(v)].State = SLOT_HAND;
            // CatchUp::None still marks the place and handles a head that meets the tail; only the
            // skipping of taken places is left out.
            AfterHeadTake(c, i, keptLeft, keptTop, count == 1 ? CatchUp::Others : CatchUp::None);
        }
    }
    // Position 1's tiles were just brought to the front, so the own seat's kong images in entries
    // 4 to 7 are raised above them again.
    if (p == 1) {
        const int kongs = std::min<int>(t.custom[POS_SELF].LaiZiGangs, 4);
        for (int k = 0; k < kongs; ++k)
            TM::ToFront(c, t.meldImages[0][std::size_t(4 + k)]);
    }
}

} // namespace

namespace General {

// False means this call took the place. A place outside the wall counts as taken, so searches pass
// over it.
bool MarkWallTaken(Client &c, int position)
{
    if (position < 0 || position >= WALL_SIZE)
        return true;
    std::int16_t &taken = c.table.wallTaken[std::size_t(position)];
    if (taken == 1)
        return true;
    taken = 1;
    return false;
}

bool IsWallTaken(const Client &c, int position)
{
    return position < 0 || position >= WALL_SIZE || c.table.wallTaken[std::size_t(position)] == 1;
}

} // namespace General

namespace Operate {

int TakeReplacementPlace(Client &c)
{
    return ReplacementPlace(c);
}

// Here too keptLeft and keptTop are the image's place in the wall, not where it has gone.
void AfterHeadTakeBy(Client &c, int i, int keptLeft, int keptTop, int p, int count)
{
    if (!TM::IsImage(i))
        return;
    const CatchUp rule = count != 1 ? CatchUp::None : p == POS_SELF ? CatchUp::Own : CatchUp::Others;
    AfterHeadTake(c, i, keptLeft, keptTop, rule);
}

void DealTiles(Client &c, int seat, int count, std::array<std::int16_t, 4> &tiles)
{
    TableState &t = c.table;
    t.wallHead = WallPlace(t.wallHead);
    t.wallTail = WallPlace(t.wallTail);
    // A count other than 1 is treated as a packet of four.
    count = count == 1 ? 1 : 4;

    int replacement = -1;
    // Chosen before the hand is checked, so the place is marked taken even if the tile is then not
    // laid.
    if (!t.drawFromHead)
        replacement = ReplacementPlace(c);

    Operate::RiverStep(c, seat, count);
    t.discardTaken = false;

    const int p = General::ScreenPosition(t.custom[POS_SELF].Seat, seat);
    TilePlaces::SetHandSizes(c);
    SeatRecord &s = t.custom[std::size_t(p)];
    // The first slot behind the hand, worked out before the count grows: HandStart 4 and HandCount
    // 10 give slot 14.
    const int v = s.HandStart + s.HandCount;
    // A hand holds at most 18 slots; tiles beyond them (a frame the game
    // never sends) are not laid, and a replacement needs a free wall place.
    const bool fits = s.HandStart >= 0 && s.HandCount >= 0 && v + count <= SeatRecord::kSlots;
    const bool haveTile = t.drawFromHead || count != 1 || replacement >= 0;
    if (fits && haveTile) {
        // Raised before laying, because LayOwn and LayOther test the new count for the end of the
        // deal and the fourteenth tile.
        s.HandCount = std::int16_t(s.HandCount + count);
        if (p == POS_SELF)
            LayOwn(c, v, count, replacement, tiles);
        else
            LayOther(c, p, v, count, replacement);
    }
    // A replacement draw is an exception for one call; the next tile comes from the head again.
    t.drawFromHead = true;
}

void OnDeal(Client &c)
{
    const wire::Frame &m = c.link.Msg;
    Operate::StartLocalCamera(c);
    Operate::LoginVideoServer(c);
    Operate::ToggleLocalVideo(c, c.video.cameraOn, false);
    // An empty own hand means a new deal, so the props are reset once and not in the middle of a
    // hand.
    if (c.table.custom[POS_SELF].HandCount == 0 && c.results.Prop_GameDllState > 0)
        Mod_Prop::ResetPropShow(c);

    std::array<std::int16_t, 12> own{};
    // Two bytes make a tile, the low one first: 5 and 2 give 2 * 16 + 5 = 37.
    for (int k = 0; k < 12; ++k)
        own[std::size_t(k)] = std::int16_t(m[std::size_t(17 + 2 * k)] * 16 + m[std::size_t(16 + 2 * k)]);
    c.table.discardTaken = false;

    // The frame carries twelve own tiles: never more than three passes.
    const int passes = std::clamp(int(std::nearbyint(c.link.info.value[1] / 4.0)), 0, 3);
    const int ownIndex = General::MaskToIndex(c.table.custom[POS_SELF].Seat);
    for (int pass = 0; pass < passes; ++pass) {
        for (int j = 0; j < 4; ++j) {
            // Built afresh for each seat, because LayOwn overwrites the array it is given.
            // LayOther gets no tile values, so DealTiles uses the packet for the own seat alone.
            std::array<std::int16_t, 4> packet{};
            for (int k = 0; k < 4; ++k)
                packet[std::size_t(k)] = own[std::size_t(4 * pass + k)];
            // Each pass goes round the four seats, starting with the own one.
            const int seat = General::IndexToMask((ownIndex + j) % 4);
            if (c.sound.soundOn) {
                Mod_Sound::PlaySound(c.sound, c.sound.soundFiles[SND_DEAL], 0);
                Mod_Sound::SetVolume(c.sound, 3000);
            }
            if (c.link.onlookerMode)
                AI::WatchDealTiles(c, seat, 4, packet);
            else
                DealTiles(c, seat, 4, packet);
        }
    }
}

void OnDraw(Client &c)
{
    // A copy, since DealTiles may rewrite the values; the received message stays as it came.
    std::array<std::int16_t, 4> values = c.link.info.value;
    if (c.link.onlookerMode)
        AI::WatchDealTiles(c, c.link.info.Seat, 1, values);
    else
        DealTiles(c, c.link.info.Seat, 1, values);
    c.table.lastWasDraw = true;
}

} // namespace Operate
