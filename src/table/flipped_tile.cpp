#include "table/flipped_tile.h"

#include "client.h"
#include "table/tile_images.h"
#include "table/tiles.h"
#include "window/design_geometry.h"
#include "window/main_form.h"
#include "window/stacking.h"

#include <optional>

namespace DG = DesignGeometry;

namespace Operate {
namespace {

// Size and raise above the tail by the side of the wall tail (1024 x 768
// layout); the raise is that side's row step.
struct SideSize {
    double w, h, raise;
};
constexpr SideSize kSides[4] = {{36, 50, 22}, {48, 35, 20}, {30, 36, 16}, {48, 35, 20}};

// Both places must be wall places; the hand start and the wild-tile command
// give them, so a value from a bad frame shows nothing at all.
bool WallPlace(int place)
{
    return place >= 0 && place < WALL_SIZE;
}

void Show(Client &c, std::optional<QPointF> at)
{
    const TableState &t = c.table;
    if (!WallPlace(t.wallTail) || !WallPlace(t.flippedImage))
        return;
    const int side = t.wallTail / WALL_SIDE;
    const SideSize &s = kSides[side];
    PictureImage *tile = c.form->MJ_Image[std::size_t(t.flippedImage)];
    const PictureImage *tail = c.form->MJ_Image[std::size_t(t.wallTail)];
    const double w = s.w * c.window.sx;
    const double h = s.h * c.window.sy;
    if (at)
        DG::Move(tile, at->x(), at->y(), w, h);
    else
        DG::Move(tile, DG::Left(tail), DG::Top(tail) - s.raise * c.window.sy, w, h);
    General::SetTileImage(c, t.flippedImage, General::TilePicture(side, t.flippedTile));
    Stacking::BringToFront(tile);
}

} // namespace

void ShowFlippedTile(Client &c)
{
    Show(c, std::nullopt);
}

void ShowFlippedTileAt(Client &c, int x, int y)
{
    Show(c, QPointF(x, y));
}

} // namespace Operate
