// The watched table's deal and draws: tiles move from the wall into the
// four hands, the watched hand at the bottom face down unless its player
// shows it.
#include "onlooker/watch.h"

#include "client.h"
#include "onlooker/watch_view.h"
#include "table/deal_draw.h"
#include "table/seat.h"
#include "table/tile_images.h"
#include "table/tile_moves.h"
#include "table/tile_places.h"
#include "table/tiles.h"
#include "table/waits.h"

#include <algorithm>
#include <cmath>

namespace {

namespace TM = TileMoves;

// The standing back of each position's hand.
constexpr int kStandingBack[4] = {General::PIC_STANDING_BACK, 43, 79, 115};

bool SingleSeatBit(int mask) { return mask == 1 || mask == 2 || mask == 4 || mask == 8; }

// Tile j of a packet (or the drawn tile) into slot v of the watched hand.
void LayWatched(Client &c, int v, int image, int code, bool apart)
{
    TableState &t = c.table;
    SeatRecord &own = t.custom[POS_SELF];
    const int w = t.TileW[0], h = t.TileH[0];
    TileSlot &slot = own.Slot[std::size_t(v)];
    slot.Tile = std::int16_t(code);
    slot.State = SLOT_HAND;
    slot.ImgIndex = std::int16_t(image);
    General::SetTileImage(c, image, Onlooker::WatchedPicture(c, code));
    double left = own.HandX + double(w) * v;
    if (apart)
        left += w / 2.0;  // a drawn tile stands apart by half a tile
    TM::Move(c, image, left, own.HandY, w, h);
}

void LayOther(Client &c, int p, int v, int image)
{
    TableState &t = c.table;
    SeatRecord &s = t.custom[std::size_t(p)];
    const TilePlaces::Place at = TilePlaces::HandSlot(c, p, v);
    TM::Move(c, image, at.left, at.top, t.TileW[std::size_t(p)], t.TileH[std::size_t(p)]);
    General::SetTileImage(c, image, kStandingBack[p]);
    if (p == POS_LEFT)
        TM::ToFront(c, image);
    else if (p == POS_RIGHT)
        TM::ToBack(c, image);
    s.Slot[std::size_t(v)].State = SLOT_HAND;
    s.Slot[std::size_t(v)].ImgIndex = std::int16_t(image);
}

} // namespace

namespace Onlooker {

bool HandShown(const Client &c)
{
    return c.link.users[0].HandShown != 0;
}

int WatchedPicture(const Client &c, int code)
{
    if (!HandShown(c))
        return General::PIC_STANDING_BACK;
    const int face = General::TilePicture(General::VIEW_STANDING, code);
    return face >= 0 ? face : General::PIC_STANDING_BACK;
}

} // namespace Onlooker

namespace AI {

void WatchDealTiles(Client &c, int seat, int count, std::array<std::int16_t, 4> &tiles)
{
    TableState &t = c.table;
    count = count == 1 ? 1 : 4;
    // A frame for no single seat has no hand to go to.
    if (!SingleSeatBit(seat)) {
        t.drawFromHead = true;
        return;
    }
    const int p = General::ScreenPosition(t.custom[POS_SELF].Seat, seat);
    TilePlaces::SetHandSizes(c);
    SeatRecord &s = t.custom[std::size_t(p)];
    const int first = s.HandStart + s.HandCount;
    const bool fromTail = count == 1 && !t.drawFromHead;
    // A hand holds 18 places: tiles past them (the model and the server
    // disagree) are not laid, and a replacement needs a free wall place.
    const bool fits = s.HandStart >= 0 && s.HandCount >= 0 && first + count <= SeatRecord::kSlots;
    const int replacement = fits && fromTail ? Operate::TakeReplacementPlace(c) : -1;
    if (!fits || (fromTail && replacement < 0)) {
        t.drawFromHead = true;
        return;
    }

    // Before the next drawn tile, the one drawn last joins the others.
    if (p == POS_SELF && count == 1 && t.laiZiTile > 0)
        for (int k = s.HandStart; k < first; ++k)
            TM::MoveTo(c, s.Slot[std::size_t(k)].ImgIndex, s.HandX + double(t.TileW[0]) * k, s.HandY);
    s.HandCount = std::int16_t(s.HandCount + count);

    for (int j = 0; j < count; ++j) {
        const int v = first + j;
        const int image = fromTail ? replacement : t.wallHead;
        const int keptLeft = int(std::lround(TM::Left(c, image)));
        const int keptTop = int(std::lround(TM::Top(c, image)));
        if (p == POS_SELF) {
            std::int16_t &value = tiles[std::size_t(count == 1 ? 3 : j)];
            const int code = value & 0xFF;
            LayWatched(c, v, image, code, fromTail || (count == 1 && t.laiZiTile > 0));
            value = std::int16_t(General::TileNumber(code));
        } else {
            LayOther(c, p, v, image);
        }
        if (!fromTail)
            Operate::AfterHeadTakeBy(c, image, keptLeft, keptTop, p, count);
    }

    if (p == POS_LEFT) {
        const int kongs = std::clamp<int>(t.custom[POS_SELF].LaiZiGangs, 0, 4);
        for (int k = 0; k < kongs; ++k)
            TM::ToFront(c, t.meldImages[0][std::size_t(4 + k)]);
    }

    // A shown hand joined under way is turned over once it is complete,
    // until the wild tile is named.
    if (p == POS_SELF && count == 1 && Onlooker::HandShown(c) && t.laiZiTile < 0 && t.snapshotApplied &&
        (s.HandCount == 14 || (s.HandCount == 13 && !s.IsDealer))) {
        const int end = std::min<int>(s.HandStart + s.HandCount, SeatRecord::kSlots);
        for (int k = s.HandStart; k < end; ++k)
            General::SetTileImage(c, s.Slot[std::size_t(k)].ImgIndex, General::PIC_STANDING_BACK);
        General::SleepSeconds(c, 0.8f);
    }
    t.drawFromHead = true;
}

} // namespace AI
