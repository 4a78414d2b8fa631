/*
 * Brings the own seat's table into line with a move the server has decided. CloseOpenQuestion
 * takes down a question still on screen and marks it answered. FollowOwnDiscard tells from the
 * number of concealed tiles whether the discard has yet to be made here; if so, it finds the slot
 * and passes it to DiscardFromHand, otherwise it may exchange the tile in the centre.
 * DiscardFromHand records the discard's image and code in the table state, where the next call
 * finds them.
 */
#include "table/server_moves.h"

#include "client.h"
#include "table/claims.h"
#include "table/hand_sort.h"
#include "table/resource_pictures.h"
#include "table/tile_images.h"
#include "table/tile_moves.h"
#include "table/tiles.h"
#include "window/main_form.h"

namespace {

namespace TM = TileMoves;

// isHidden() reflects the widget's own state, so a button still counts as shown while its parent
// window is hidden, where isVisible() would say no.
bool AnyShown(const auto &widgets)
{
    for (const QWidget *w : widgets)
        if (w && !w->isHidden())
            return true;
    return false;
}

// The own concealed slot holding `tile`: the last one when it does (the
// server lets the tile drawn last go), else the first; -1 for none.
int SlotOf(const SeatRecord &own, int tile)
{
    const int first = std::max<int>(own.HandStart, 0);
    const int end = std::min<int>(own.HandStart + own.HandCount, SeatRecord::kSlots);
    if (end - 1 >= first && (own.Slot[std::size_t(end - 1)].Tile & 0xFF) == tile)
        return end - 1;
    for (int k = first; k < end; ++k)
        if ((own.Slot[std::size_t(k)].Tile & 0xFF) == tile)
            return k;
    return -1;
}

} // namespace

namespace Operate {

void CloseOpenQuestion(Client &c)
{
    LinkState &l = c.link;
    TableState &t = c.table;
    MainForm &f = *c.form;
    const bool shown =
        AnyShown(f.Operation) || AnyShown(f.Gang) || AnyShown(f.Chi) || AnyShown(f.imgChuZheng);
    if (!l.turnTimer.on && !l.chuZhengActive && !shown)
        return;
    PutAwayClaimButtons(c);
    PutAwayClaimChoices(c);
    for (PictureImage *answer : f.imgChuZheng)
        answer->hide();
    l.chuZhengHover = {false, false};
    l.chuZhengActive = false;
    l.turnTimer.Stop();
    l.countdown = l.thinkTime;
    // The ready countdown uses the same number and clock picture, so they stay while it runs.
    if (!l.readyTimer.on) {
        f.Number->hide();
        f.Time_Img->hide();
    }
    t.operationState.fill(0);
    t.claimAnswered = true;
    t.offerPending = false;
    t.turnState = TURN_ANSWERED;
}

void DiscardFromHand(Client &c, int k)
{
    TableState &t = c.table;
    SeatRecord &own = t.custom[POS_SELF];
    if (k < own.HandStart || k >= own.HandStart + own.HandCount || k < 0 || k >= SeatRecord::kSlots)
        return;
    const int index = own.Slot[std::size_t(k)].ImgIndex;
    const int tile = own.Slot[std::size_t(k)].Tile & 0xFF;
    t.TileW[0] = TM::Scaled(36, c.window.sx);
    t.TileH[0] = TM::Scaled(50, c.window.sy);
    General::SetTileImage(c, index, General::TilePicture(0, tile));
    t.lastDiscardImage = index;
    t.lastDiscarder = POS_SELF;
    t.pendingDiscard = true;
    t.ownDiscardTile = tile;

    // Placed where a hand-sized tile would be centred.
    const double w = TM::Width(c, index), h = TM::Height(c, index);
    TM::Move(c, index, (TM::TableWidth(c) - w) / 2, (TM::TableHeight(c) - h) / 2, t.TileW[0], t.TileH[0]);
    TM::ToBack(c, index);
    // Back to the hand's tile size before the gap closes: TileW[0] is the step between slots in
    // the loop below.
    t.TileW[0] = TM::Scaled(48, c.window.sx);
    t.TileH[0] = TM::Scaled(78, c.window.sy);

    // With HandStart 0, 14 tiles and k = 5, slots 5 to 12 take over 6 to 13; the cap at kSlots - 2
    // keeps j + 1 inside the array.
    const int last = std::min<int>(own.HandStart + own.HandCount - 2, SeatRecord::kSlots - 2);
    for (int j = k; j <= last; ++j) {
        own.Slot[std::size_t(j)] = own.Slot[std::size_t(j + 1)];
        TM::MoveTo(c, own.Slot[std::size_t(j)].ImgIndex, own.HandX + j * t.TileW[0], own.HandY);
    }
    Operate::SortHand(c, POS_SELF, own.HandCount - 1);
    own.HandCount = std::int16_t(own.HandCount - 1);
}

void FollowOwnDiscard(Client &c, int tile)
{
    TableState &t = c.table;
    SeatRecord &own = t.custom[POS_SELF];
    tile &= 0xFF;
    // True for 14, 11, 8, 5 or 2 concealed tiles; 13 gives 11 % 3 = 2, so the discard has already
    // left the hand.
    if ((own.HandCount - 2) % 3 == 0) {
        const int k = SlotOf(own, tile);
        if (k >= 0)
            DiscardFromHand(c, k);
        return;
    }
    // The server's echo of the player's own discard ends here, since ownDiscardTile equals it.
    if (!t.pendingDiscard || t.lastDiscarder != POS_SELF || t.ownDiscardTile == 0 || t.ownDiscardTile == tile ||
        !TM::IsImage(t.lastDiscardImage))
        return;
    const int k = SlotOf(own, tile);
    if (k < 0)
        return;
    // Only codes and pictures change places: both images stay where they lie and HandCount is
    // unchanged.
    TileSlot &slot = own.Slot[std::size_t(k)];
    slot.Tile = std::int16_t(t.ownDiscardTile);
    General::SetTileImage(c, slot.ImgIndex, General::TilePicture(General::VIEW_STANDING, t.ownDiscardTile));
    General::SetTileImage(c, t.lastDiscardImage, General::TilePicture(0, tile));
    t.ownDiscardTile = tile;
    Operate::SortHand(c, POS_SELF, own.HandCount);
}

} // namespace Operate
