/*
 * Shows the horse picture, then takes up to two tiles from the wall head and lays them face up
 * side by side. Each take ends in AfterOwnHeadTake, which moves the head on, so the second horse
 * comes from a later place than the first.
 */
#include "table/horses.h"

#include "client.h"
#include "table/command_handlers.h"
#include "table/deal_draw.h"
#include "table/resource_pictures.h"
#include "table/tile_images.h"
#include "table/tile_moves.h"
#include "table/tiles.h"
#include "table/waits.h"
#include "window/main_form.h"

#include <cmath>

namespace TM = TileMoves;

namespace {

constexpr int GIF_HORSE = 884;
// The horse spot, pixels of the table area, not scaled.
constexpr int kHorseLeft = 455;
constexpr int kHorseTop = 330;
constexpr int kHorseGap = 30;

constexpr int kHandW[4] = {48, 35, 36, 35};
constexpr int kHandH[4] = {78, 66, 50, 66};

void LayHorse(Client &c, std::int16_t &value, double left)
{
    TableState &t = c.table;
    const int i = t.wallHead;
    // A wall with no place left gives no horse.
    if (!TM::IsImage(i) || General::IsWallTaken(c, i))
        return;
    // The place in the wall must be read before the image moves, because AfterOwnHeadTake needs
    // it.
    const int keptLeft = int(std::nearbyint(TM::Left(c, i)));
    const int keptTop = int(std::nearbyint(TM::Top(c, i)));
    // The code is kept apart because `value` is overwritten before the picture is chosen.
    const int code = value & 255;
    value = std::int16_t(General::TileNumber(code));
    General::SetTileImage(c, i, General::TilePicture(0, code));
    TM::Move(c, i, left, kHorseTop, t.TileW[0], t.TileH[0]);
    TM::ToFront(c, i);
    Operate::AfterOwnHeadTake(c, i, keptLeft, keptTop);
}

} // namespace

namespace Operate {

void ShowBuyHorse(Client &c, std::array<std::int16_t, 4> &values)
{
    TableState &t = c.table;
    for (int p = 0; p < 4; ++p) {
        t.TileW[std::size_t(p)] = TM::Scaled(kHandW[p], c.window.sx);
        if (p < 3)
            t.TileH[std::size_t(p)] = TM::Scaled(kHandH[p], c.window.sy);
    }
    LayHorse(c, values[1], kHorseLeft);
    // The second horse is of the table still there, or of none.
    if (!General::WaitSeconds(c, 0.1f))
        return;
    // At scale 1 the second horse lies at 455 + 48 + 30 = 533.
    LayHorse(c, values[3], kHorseLeft + t.TileW[0] + kHorseGap);
}

void OnBuyHorse(Client &c)
{
    MainForm &f = *c.form;
    Image_Resource::LoadResPicture(GIF_HORSE, "GIF", f.imgMa);
    f.imgMa->show();
    f.imgMa->setToolTip(QStringLiteral("庄家买马"));
    // Passed by reference, so the tile numbers replace the codes in the received command itself.
    ShowBuyHorse(c, c.link.info.value);
}

} // namespace Operate
