/*
 * Lays a confirmed set out on the own seat and shifts the remaining hand records together with
 * their images. The functions check the slots first; then all but MeldSingleTileKong set the meld
 * size, place the images found in slots MeldEnd - 2 to MeldEnd, switch to the standing size and
 * shift the hand. That order matters because TileW[0] and TileH[0] are shared state: LayMeld,
 * LayFourth and Take use whichever size was set last. HandStart and HandCount are read here but
 * not updated.
 */
#include "table/own_melds.h"

#include "client.h"
#include "table/seat.h"
#include "table/tile_images.h"
#include "table/tile_moves.h"
#include "table/tile_places.h"
#include "table/tiles.h"

namespace {

namespace TM = TileMoves;

SeatRecord &Own(Client &c) { return c.table.custom[POS_SELF]; }

void MeldSize(Client &c)
{
    c.table.TileW[0] = TM::Scaled(45, c.window.sx);
    c.table.TileH[0] = TM::Scaled(60, c.window.sy);
}
void StandingSize(Client &c)
{
    c.table.TileW[0] = TM::Scaled(48, c.window.sx);
    c.table.TileH[0] = TM::Scaled(78, c.window.sy);
}

// The meld slots, the hand and `extra` more slots behind it fit the record.
bool Fits(const SeatRecord &s, int extra = 1)
{
    // A MeldEnd of at least 2 keeps the first meld slot, MeldEnd - 2, from going below zero.
    // MeldChi and MeldPeng need the extra slot because their last shift writes slot HandStart +
    // HandCount, one past the hand.
    return s.MeldEnd >= 2 && s.MeldEnd < SeatRecord::kSlots && s.HandStart >= 0 && s.HandCount >= 0 &&
           s.HandStart + s.HandCount + extra <= SeatRecord::kSlots;
}
bool InHand(const SeatRecord &s, int slot)
{
    return slot >= s.HandStart && slot < s.HandStart + s.HandCount && slot < SeatRecord::kSlots;
}

double MeldLeft(Client &c, int slot) { return TilePlaces::MeldSlot(c, POS_SELF, slot).left; }

// Lays the three meld slots with the given pictures.
void LayMeld(Client &c, const std::array<int, 3> &pictures)
{
    SeatRecord &s = Own(c);
    const int M = s.MeldEnd;
    for (int i = 0; i < 3; ++i) {
        // With MeldEnd 3 the pictures go to slots 1, 2 and 3 in order.
        const int slot = M - 2 + i;
        const int image = s.Slot[std::size_t(slot)].ImgIndex;
        TM::Move(c, image, MeldLeft(c, slot), s.HandY, c.table.TileW[0], c.table.TileH[0]);
        General::SetTileImage(c, image, pictures[std::size_t(i)]);
        TM::ToFront(c, image);
    }
}

// The fourth tile of a kong lies over the middle tile, a little higher.
void LayFourth(Client &c, int image, int tile)
{
    const SeatRecord &s = Own(c);
    TM::Move(c, image, MeldLeft(c, s.MeldEnd - 1), s.HandY - 18 * c.window.sy, c.table.TileW[0], c.table.TileH[0]);
    General::SetTileImage(c, image, General::TilePicture(0, tile));
    TM::ToFront(c, image);
}

// Slot k takes slot j; its image moves by d standing widths.
void Take(Client &c, int k, int j, int d)
{
    SeatRecord &s = Own(c);
    if (k < 0 || j < 0 || k >= SeatRecord::kSlots || j >= SeatRecord::kSlots)
        return;
    // The whole record is copied, image index included, so slot j keeps a duplicate until it is
    // overwritten. Loops that shift right therefore run downwards and loops that shift left run
    // upwards, or a tile would be lost before it is read.
    s.Slot[std::size_t(k)] = s.Slot[std::size_t(j)];
    const int image = s.Slot[std::size_t(k)].ImgIndex;
    // With d at 0 only the record changes and the image stays where it is; the concealed kong
    // places its images itself afterwards.
    if (d != 0)
        TM::MoveTo(c, image, TM::Left(c, image) + d * c.table.TileW[0], TM::Top(c, image));
}

int Face(int tile) { return General::TilePicture(0, tile & 0xFF); }

} // namespace

namespace Operate {

bool MeldChi(Client &c, int a, int b, const ClaimTiles &tiles)
{
    SeatRecord &s = Own(c);
    if (!Fits(s) || !InHand(s, a) || !InHand(s, b) || b <= a)
        return false;
    const int S = s.HandStart, n = s.HandCount;
    MeldSize(c);
    LayMeld(c, {Face(tiles[0]), Face(tiles[1]), Face(tiles[2])});
    StandingSize(c);
    // Closes the gaps at b and a by moving the tiles before them right. With S = 4, n = 13, a = 6
    // and b = 9, slots 9 and 8 take 8 and 7, then slots 7 and 6 take 5 and 4.
    for (int k = b; k >= a + 2; --k)
        Take(c, k, k - 1, 1);
    for (int k = a + 1; k >= S + 2; --k)
        Take(c, k, k - 2, 2);
    // The whole rest moves one slot further, since the meld takes three slots but only two tiles
    // left the hand. In the example the 11 remaining tiles end in slots 7 to 17.
    for (int k = S + n; k >= S + 3; --k)
        Take(c, k, k - 1, 1);
    return true;
}

bool MeldPeng(Client &c, const ClaimTiles &tiles)
{
    SeatRecord &s = Own(c);
    if (!Fits(s))
        return false;
    const int S = s.HandStart, n = s.HandCount;
    const int tile = tiles[0] & 0xFF;
    int g = -1;
    // Only neighbouring slots are compared, so the pair must lie side by side; the first such pair
    // is used. Nothing has been changed yet if none is found.
    for (int k = S; k + 1 < S + n; ++k)
        if (s.Slot[std::size_t(k)].Tile == tile && s.Slot[std::size_t(k + 1)].Tile == tile) {
            g = k;
            break;
        }
    if (g < 0)
        return false;
    MeldSize(c);
    LayMeld(c, {Face(tiles[0]), Face(tiles[1]), Face(tiles[2])});
    StandingSize(c);
    // The tiles before the pair move over it by two slots, then the rest moves by one as in
    // MeldChi.
    for (int k = g + 1; k >= S + 2; --k)
        Take(c, k, k - 2, 2);
    for (int k = S + n; k >= S + 3; --k)
        Take(c, k, k - 1, 1);
    return true;
}

bool MeldExposedKong(Client &c, int slot, const ClaimTiles &tiles)
{
    SeatRecord &s = Own(c);
    const bool flipped = (tiles[2] & 0xFF) == (c.table.flippedTile & 0xFF);
    if (!Fits(s, 0) || !InHand(s, slot) || !InHand(s, slot + 2))
        return false;
    const int S = s.HandStart;
    MeldSize(c);
    const int face = Face(tiles[2]);
    LayMeld(c, {face, face, face});
    // When the kong's tile equals the flipped tile in its low byte, three pictures stand for the
    // kong and no fourth image is laid. LayFourth has to run before StandingSize to get the meld
    // size.
    if (!flipped)
        LayFourth(c, c.table.lastDiscardImage, tiles[2]);
    StandingSize(c);
    // Three tiles left the hand for three meld slots, so only the tiles before them move and those
    // behind stay. No slot past the hand is needed.
    for (int k = slot + 2; k >= S + 3; --k)
        Take(c, k, k - 3, 3);
    return true;
}

bool MeldConcealedKong(Client &c, int slot, const ClaimTiles &tiles)
{
    SeatRecord &s = Own(c);
    if (!Fits(s, 0) || !InHand(s, slot) || !InHand(s, slot + 3))
        return false;
    const int S = s.HandStart, n = s.HandCount;
    MeldSize(c);
    LayMeld(c, {General::PIC_LYING_BACK, General::PIC_LYING_BACK, General::PIC_LYING_BACK});
    // The fourth tile's image is noted before the shifts below can overwrite its slot.
    c.table.lastDiscardImage = s.Slot[std::size_t(slot + 3)].ImgIndex;
    LayFourth(c, c.table.lastDiscardImage, tiles[2]);
    StandingSize(c);
    // Records only: four tiles left, so the tiles before them move up by four. With S = 4, n = 14
    // and slot = 6, slots 9 and 8 take 5 and 4.
    for (int k = slot + 3; k >= S + 4; --k)
        Take(c, k, k - 4, 0);
    const int w = c.table.TileW[0], h = c.table.TileH[0];
    // The meld uses only three slots, so the hand comes back by one: in the example slots 7 to 16
    // take 8 to 17. Each image is placed from its slot number, which makes up for the unmoved
    // images above.
    for (int k = S + 3; k <= S + n - 2; ++k) {
        Take(c, k, k + 1, 0);
        TM::Move(c, s.Slot[std::size_t(k)].ImgIndex, s.HandX + k * w, s.HandY, w, h);
    }
    return true;
}

bool MeldSingleTileKong(Client &c, int slot)
{
    SeatRecord &s = Own(c);
    if (!Fits(s, 0) || !InHand(s, slot))
        return false;
    const int S = s.HandStart, n = s.HandCount;
    // The image comes from the first of the three meld slots, while the tile code comes from the
    // hand slot and must be read before the loop overwrites it.
    c.table.lastDiscardImage = s.Slot[std::size_t(s.MeldEnd - 2)].ImgIndex;
    c.table.lastDiscardTile = s.Slot[std::size_t(slot)].Tile;
    for (int k = slot; k <= S + n - 2; ++k)
        Take(c, k, k + 1, -1);
    return true;
}

} // namespace Operate
