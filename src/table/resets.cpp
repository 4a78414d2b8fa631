#include "table/resets.h"

#include "client.h"
#include "table/picture_ids.h"
#include "table/rounding.h"
#include "table/wall.h"
#include "window/main_form.h"
#include "window/popups.h"
#include "window/stacking.h"

namespace NewGame {
namespace {

// Tile sizes of the four positions on the 1024 x 768 layout: the own
// river, then the left, top and right positions' lying tiles.
constexpr int kTileW[4] = {36, 48, 30, 48};
constexpr int kTileH[4] = {50, 35, 36, 35};

} // namespace

void SetTileSizes(Client &c)
{
    for (std::size_t p = 0; p < 4; ++p) {
        c.table.TileW[p] = General::RoundInt16(kTileW[p] * c.window.sx);
        c.table.TileH[p] = General::RoundInt16(kTileH[p] * c.window.sy);
    }
}

void ResetTiles(Client &c)
{
    MainForm &f = *c.form;
    c.table.lastDiscardImage = -1;
    c.table.blinkPrevImage = -1;
    SetTileSizes(c);
    for (PictureImage *tile : f.MJ_Image)
        tile->hide();
    for (PictureImage *button : f.Operation) {
        button->setEnabled(false);
        button->hide();
    }
    for (QString &name : c.link.seatNames)
        name.clear();
    f.LZ_Image->hide();
    // A watched table keeps its dealer's wind between hands.
    if (!c.link.onlookerMode)
        f.Zhuang->clear();
}

void ResetTable(Client &c)
{
    MainForm &f = *c.form;
    for (PictureImage *tile : f.MJ_Image)
        tile->hide();
    f.Time_Img->hide();
    f.Number->hide();
    for (PictureImage *button : f.Operation)
        button->hide();
    f.ZhiNan->hide();
    f.Host->hide();
    f.Zhuang->hide();
    for (std::size_t i = 0; i < f.Speak.size(); ++i) {
        f.Speak[i]->hide();
        f.Words_ChuZheng[i]->hide();
    }
    f.Words->hide();
    for (PictureImage *choice : f.Chi)
        choice->hide();
    for (PictureImage *choice : f.Gang)
        choice->hide();
    c.table.pengTiles.fill(0);
    c.table.pengCount = 0;
    for (PictureImage *answer : f.imgChuZheng)
        answer->hide();
    Forms::HideChatLog(c);

    SetTileSizes(c);
    LayoutWall(c);

    c.results.Prop_ExitPending = 0;
    c.results.Prop_ScoreState = 0;
    c.results.Prop_ShowReset = 0;
    f.Bank->show();
    Stacking::BringToFront(f.Bank);

    f.lblDifen->setText(QStringLiteral("1"));
    f.lblDifen->hide();
    for (PictureImage *die : f.imgsezi)
        die->hide();
    f.imgBeishu->hide();
    f.LbProp->hide();
    for (TextLabel *rule : f.lbfont)
        rule->hide();
    // A table with a wealth multiplier keeps showing it between hands.
    if (c.link.isWealthMutiple == 0) {
        f.lbwealth->setText(QStringLiteral("1"));
        f.lbwealth->hide();
        f.Imgwealth->hide();
    }
}

void ResetRound(Client &c)
{
    Operate::ClearTable(c);
}

void NextHandReset(Client &c)
{
    ResetTiles(c);
    ResetTable(c);
    ResetRound(c);
    c.table.tableCleared = true;
}

} // namespace NewGame

namespace Operate {

void ClearTable(Client &c)
{
    TableState &t = c.table;
    for (std::size_t p = 0; p < 4; ++p) {
        SeatRecord &seat = t.custom[p];
        t.subTotals[p] = 0;
        seat.HandScore = 0;
        seat.IsDealer = false;
        // Empty by state alone: the tile codes stay.
        for (TileSlot &slot : seat.Slot) {
            slot.State = SLOT_EMPTY;
            slot.ImgIndex = -1;
        }
        seat.HandStart = 4;
        seat.HandCount = 0;
        seat.LaiZiCount = 0;
        seat.HongZhongGangs = 0;
        seat.LaiZiGangs = 0;
        // The own first meld goes to slots 1 to 3; the others' to 2 to 4.
        seat.MeldEnd = p == 0 ? 3 : 4;
        t.handAmount[p] = 0;
        c.link.seatNames[p].clear();
    }
    t.laiZiTile = -1;
    t.drawFromHead = true;
    t.offerPending = false;
    // The profiles of a seating under way are still being counted: the
    // table may be cleared for the next hand among them (the others' ready
    // marks come with their profiles), and the seating must still complete.
    if (!c.link.namesArrived)
        t.seatFrameCount = 0;
    for (auto &row : t.revealedTiles)
        row.fill(0);
    t.rightRiverImages.fill(0);
    t.rightRiverCount = 0;
    t.riverCount.fill(0);
    t.melds.fill(0);
    t.meldExtras.fill(0);
    t.pendingDiscard = false;
    t.ownDiscardTile = 0;
    for (auto &row : t.meldImages)
        row.fill(0);
    t.winnerSeat = -1;
    t.resultFrameCount = 0;
    t.scoreSeats = 0;
    t.inHand = false;
}

} // namespace Operate
