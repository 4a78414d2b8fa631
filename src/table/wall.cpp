#include "table/wall.h"

#include "client.h"
#include "link/hall_link.h"
#include "table/rounding.h"
#include "table/sound.h"
#include "table/tile_images.h"
#include "table/tile_places.h"
#include "table/tiles.h"
#include "table/waits.h"
#include "window/design_geometry.h"
#include "window/main_form.h"
#include "window/stacking.h"

namespace DG = DesignGeometry;
using Stacking::BringToFront;
using Stacking::SendToBack;

namespace NewGame {
namespace {

struct SideGeometry {
    float x, y;        // row 0 of stack 0, design pixels
    float rowStep;     // down the screen from one row to the next
    float stackStepY;  // from one stack to the next (sides 1 and 3)
    float stackStepX;  // sides 1 and 3 only; sides 0 and 2 step by the width
};

constexpr SideGeometry kSides[4] = {
    {809, 456, 22, 0, 0},
    {164, 456, 20, -15, 4},
    {236, 192, 16, 0, 0},
    {748, 192, 20, 15, 4},
};

// Hand and river anchors of the four positions on the 1024 x 768 layout.
constexpr auto &kHand = TilePlaces::kHandAnchor;
constexpr int kRiver[4][2] = {{358, 418}, {287, 238}, {635, 238}, {758, 418}};

PictureImage *Tile(Client &c, int place)
{
    return c.form->MJ_Image[std::size_t(place)];
}

// Rows 1 and 2 under row 0 of a stack, one row step apart.
void PlaceRows(Client &c, int side, int stack, float x, float y)
{
    const float step = kSides[side].rowStep * float(c.window.sy);
    for (int r = 0; r < 3; ++r)
        DG::Move(Tile(c, 27 * side + 3 * stack + r), x, y + float(r) * step);
}

// Which rows lie in front: row 0 over the others everywhere; on the right
// side a lower stack over the one above it (the left side is ordered once
// all stacks are placed).
void StackOrder(Client &c, int side, int stack)
{
    const int first = 27 * side + 3 * stack;
    if (side == 0 || side == 2) {
        BringToFront(Tile(c, first));
        SendToBack(Tile(c, first + 2));
    } else if (side == 3) {
        for (int r = 2; r >= 0; --r)
            BringToFront(Tile(c, first + r));
    }
}

} // namespace

void LayoutWall(Client &c)
{
    const double sx = c.window.sx;
    const double sy = c.window.sy;
    TableState &t = c.table;

    for (int p = 0; p < 4; ++p)
        for (int k = 0; k < 27; ++k) {
            PictureImage *img = Tile(c, 27 * p + k);
            DG::SetWidth(img, t.TileW[std::size_t(p)]);
            DG::SetHeight(img, t.TileH[std::size_t(p)]);
        }

    for (int p = 0; p < 4; ++p) {
        PlaceRows(c, p, 0, kSides[p].x * float(sx), kSides[p].y * float(sy));
        StackOrder(c, p, 0);
    }
    // Each stack from the one before it, as it was placed.
    for (int stack = 1; stack < 9; ++stack) {
        for (int p = 0; p < 4; ++p) {
            const PictureImage *prev = Tile(c, 27 * p + 3 * (stack - 1));
            float x = float(DG::Left(prev));
            float y = float(DG::Top(prev));
            const float w = float(DG::Width(prev));
            switch (p) {
            case 0: x -= w; break;
            case 2: x += w; break;
            default:
                x += kSides[p].stackStepX * float(sx);
                y += kSides[p].stackStepY * float(sy);
                break;
            }
            PlaceRows(c, p, stack, x, y);
            StackOrder(c, p, stack);
        }
    }
    // The left side: a lower stack in front of the ones above it.
    for (int stack = 8; stack >= 0; --stack)
        for (int r = 2; r >= 0; --r)
            BringToFront(Tile(c, 27 + 3 * stack + r));

    for (std::size_t p = 0; p < 4; ++p) {
        SeatRecord &seat = t.custom[p];
        seat.HandX = General::RoundInt16(kHand[p][0] * sx);
        seat.HandY = General::RoundInt16(kHand[p][1] * sy);
        seat.RiverX = General::RoundInt16(kRiver[p][0] * sx);
        seat.RiverY = General::RoundInt16(kRiver[p][1] * sy);
        seat.RiverRowX = seat.RiverX;
        seat.RiverRowY = seat.RiverY;
    }
}

double OwnHandTop(const Client &c)
{
    return kHand[0][1] * c.window.sy;
}

bool BuildWall(Client &c)
{
    MainForm &f = *c.form;
    if (c.sound.soundOn)
        Mod_Sound::PlaySound(c.sound, c.sound.soundFiles[SND_SHUFFLE], 0);

    for (int p = 0; p < 4; ++p)
        for (int r = 2; r >= 0; --r)
            General::SetTileImage(c, 27 * p + r, General::PICTURES_PER_VIEW * p + General::PIC_LYING_BACK);

    for (int stack = 1; stack < 9; ++stack) {
        for (int p = 0; p < 4; ++p)
            for (int r = 2; r >= 0; --r) {
                const PictureImage *first = Tile(c, 27 * p + r);
                PictureImage *img = Tile(c, 27 * p + 3 * stack + r);
                img->setPixmap(first->pixmap());
                img->setProperty("picId", first->property("picId"));
                img->show();
            }
        // The props' treasure boxes stay above the wall.
        for (PictureImage *box : f.ImgProp)
            BringToFront(box);
        // Left meanwhile: no more of the wall on the emptied table, and no
        // word to the hall of a hand the player is no longer at.
        if (!General::WaitSeconds(c, 0.01f))
            return false;
    }

    Api::PostToHall(c, WM_HALL_HANDSTART);

    StartWallValues(c);
    return true;
}

int WallHeadFor(int d0, int d1, int dealerPosition)
{
    int head = 3 * (18 * ((d0 + d1 - 1) % 4) + General::MaxInt(d0, d1)) + WALL_SIZE;
    static constexpr int kShift[4] = {0, 27, 54, -27};
    if (dealerPosition >= 0 && dealerPosition < 4)
        head += kShift[dealerPosition] + WALL_SIZE;
    return (head % WALL_SIZE + WALL_SIZE) % WALL_SIZE;
}

void SetWallEnds(Client &c, int d0, int d1, int dealerPosition)
{
    c.table.wallHead = WallHeadFor(d0, d1, dealerPosition);
    c.table.wallTail = (c.table.wallHead + 105) % WALL_SIZE;
}

void StartWallValues(Client &c)
{
    TableState &t = c.table;
    t.wallTaken.fill(0);
    t.kongCount = 0;
    t.hiddenKongImages.fill(0);
    t.hiddenKongTiles.fill(0);
    t.hiddenKongSeats.fill(0);
    t.hiddenKongCount = 0;
    t.wallPeekTiles.fill(0);
    t.wallPeekImages.fill(0);
    t.wallPeekCount = 0;
    t.lastWasDraw = false;
    t.Fen_Num = 0;
    c.results.rowSeats = 0;
}

} // namespace NewGame
