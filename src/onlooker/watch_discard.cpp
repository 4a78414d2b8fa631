// A discard at the watched table: the seat's voice, one of its concealed
// tiles turned face up, and at once filed into its river.
#include "onlooker/watch.h"

#include "client.h"
#include "table/discards.h"
#include "table/rounding.h"
#include "table/seat.h"
#include "table/sound.h"
#include "table/tile_images.h"
#include "table/tile_moves.h"
#include "table/tile_places.h"
#include "table/tiles.h"
#include "table/waits.h"

namespace {

namespace TM = TileMoves;

constexpr double kEnlarged = 1.2;

// The concealed slot whose tile goes; -1 when the hand has none to give.
// The other seats' codes are unknown: their last tile goes. The watched
// hand's codes are the server's whether it shows them or not, so its
// discard leaves from the slot that holds the tile (the last such slot):
// taking the last slot instead would leave the discarded code in the hand
// and drop the one drawn, and the hand turned up at the end would show
// them so.
int DiscardSlot(const Client &c, int p, int tile)
{
    const SeatRecord &s = c.table.custom[std::size_t(p)];
    const int last = s.HandStart + s.HandCount - 1;
    if (s.HandCount <= 0 || s.HandStart < 0 || last >= SeatRecord::kSlots)
        return -1;
    if (p == POS_SELF)
        for (int k = last; k >= s.HandStart; --k)
            if (s.Slot[std::size_t(k)].Tile == (tile & 0xFF))
                return k;
    // A watched hand without the tile (the model and the server disagree)
    // gives its last tile, as the other seats do.
    return last;
}

} // namespace

namespace AI {

void WatchShowDiscard(Client &c, int seat, int tile, int)
{
    TableState &t = c.table;
    t.lastDiscardTile = tile;
    const int p = General::ScreenPosition(t.custom[POS_SELF].Seat, seat);
    Mod_Sound::PlayTileVoice(c.sound, c.link.users[std::size_t(p)], tile);
    t.lastDiscarder = p;

    const int k = DiscardSlot(c, p, tile);
    if (k < 0) {
        // Nothing to turn over: the discard is named, but no hand tile or
        // meld tile leaves its place.
        t.lastDiscardImage = -1;
        TM::ToFront(c, t.flippedImage);
        return;
    }
    SeatRecord &s = t.custom[std::size_t(p)];
    const int image = s.Slot[std::size_t(k)].ImgIndex;
    t.lastDiscardImage = image;
    General::SetTileImage(c, image, General::TilePicture(p, tile));

    Operate::SetRiverSizes(c);
    const int w = t.TileW[std::size_t(p)], h = t.TileH[std::size_t(p)];

    if (t.snapshotApplied) {
        // Shown large in the middle of the table for a moment first.
        const double bigW = kEnlarged * w, bigH = kEnlarged * h;
        TM::Move(c, image, (TM::TableWidth(c) - bigW) / 2, (TM::TableHeight(c) - bigH) / 2, bigW, bigH);
        if (p == POS_LEFT || p == POS_TOP)
            TM::ToFront(c, image);
        else
            TM::ToBack(c, image);
        General::SleepSeconds(c, 1);
    }

    // Where it lies in the river, for a claim that takes it back out.
    t.prevRiverX = s.RiverX;
    t.prevRiverY = s.RiverY;
    Operate::FileIntoRiver(c, p);
    // The river's blink marks a player's discard that has just left the
    // centre; an onlooker's discard was shown large already and lies still.
    t.blinkCount = 0;

    if (p == POS_SELF) {
        // The tiles after the one that went close up, faces or backs.
        const int step = TM::Scaled(48, c.window.sx);
        for (int m = k; m < s.HandStart + s.HandCount - 1; ++m) {
            s.Slot[std::size_t(m)] = s.Slot[std::size_t(m + 1)];
            TM::MoveTo(c, s.Slot[std::size_t(m)].ImgIndex, s.HandX + double(step) * m, s.HandY);
        }
    }
    s.HandCount = std::int16_t(s.HandCount - 1);

    TilePlaces::SetHandSizes(c);
    TM::ToFront(c, t.flippedImage);
}

} // namespace AI
