#include "table/auto_discard.h"

#include "client.h"
#include "link/commands.h"
#include "link/frame_io.h"
#include "table/claims.h"
#include "table/resource_pictures.h"
#include "table/seat.h"
#include "table/tile_images.h"
#include "table/tile_moves.h"
#include "table/tiles.h"
#include "window/main_form.h"

namespace AI {

namespace {

bool OwnTurn(const Client &c)
{
    return (c.table.custom[POS_SELF].HandCount - 2) % 3 == 0;
}

} // namespace

// The rules lay a red dragon, they never throw one away, and the server
// plays a silent player's turn that way: when the offer that opened the
// turn allows a one-tile kong (the wall still has a replacement tile), a
// red dragon in the hand is laid rather than the tile drawn last thrown,
// whatever the player did with the offer (过, the kong choices opened and
// left).
bool LaysRedDragon(Client &c)
{
    return OwnTurn(c) && (c.table.ownOfferMask & OP_SINGLE_GANG) && Operate::RedDragonKongSlot(c) >= 0;
}

void AutoDiscard(Client &c)
{
    TableState &t = c.table;
    const bool layRedDragon = LaysRedDragon(c);
    Operate::PutAwayClaimButtons(c);
    Operate::PutAwayClaimChoices(c);

    SeatRecord &own = t.custom[POS_SELF];
    const bool ownTurn = OwnTurn(c);
    // The replacement tile brings the turn back, and its own countdown.
    if (layRedDragon && Operate::LayRedDragon(c)) {
        t.offerPending = false;
        return;
    }
    Operate::SendPass(c);
    if (!ownTurn)
        return;
    const int last = own.HandStart + own.HandCount - 1;
    if (own.HandCount <= 0 || last < 0 || last >= SeatRecord::kSlots)
        return;
    t.offerPending = false;
    t.TileW[0] = TileMoves::Scaled(36, c.window.sx);
    t.TileH[0] = TileMoves::Scaled(50, c.window.sy);
    const TileSlot slot = own.Slot[std::size_t(last)];

    wire::InfoRecord rec;
    rec.Cmd = CMD_DISCARD;
    rec.Seat = own.Seat;
    rec.value[3] = std::int16_t(General::DiscardWireValue(slot.Tile));
    General::SendCommand(c, rec);

    t.lastDiscardImage = slot.ImgIndex;
    t.lastDiscarder = POS_SELF;
    t.pendingDiscard = true;
    t.ownDiscardTile = slot.Tile & 0xFF;
    General::SetTileImage(c, slot.ImgIndex, General::TilePicture(0, slot.Tile));
    const double w = t.TileW[0], h = t.TileH[0];
    TileMoves::Move(c, slot.ImgIndex, (TileMoves::TableWidth(c) - w) / 2, (TileMoves::TableHeight(c) - h) / 2, w, h);
    TileMoves::ToBack(c, slot.ImgIndex);
    own.HandCount = std::int16_t(own.HandCount - 1);
}

} // namespace AI
