#pragma once

// A watched table built straight into the table model: a client in
// onlooker mode, seated at mask 1 with a hand started, whose four hands
// and rivers the fixture lays the way the onlooker's deal and discard
// displays leave them. Claims then come through the dispatcher as the
// server sends them.
#include "../table/hand_fixture.h"
#include "table/rounding.h"
#include "table/seat.h"
#include "table/tile_images.h"
#include "table/tile_moves.h"
#include "table/tile_places.h"
#include "table/tiles.h"
#include "window/design_geometry.h"
#include "window/main_form.h"

#include <QPointF>

#include <vector>

namespace onlooker_test {

inline int TilePic(int pictureIndex) { return 201 + pictureIndex; }
// A missing image (index -1) reads as picture -1 at (-1, -1), so that a
// failing check says so instead of reaching outside the table.
inline int PicId(const QWidget *w) { return w ? w->property("picId").toInt() : -1; }
inline QPointF At(const QWidget *w)
{
    return w ? QPointF(DesignGeometry::Left(w), DesignGeometry::Top(w)) : QPointF(-1, -1);
}
inline QRectF Rect(const QWidget *w) { return w ? DesignGeometry::Get(w) : QRectF(); }

// The lying face of a tile seen from position q, and q's lying back.
inline int Face(int q, int tile) { return TilePic(General::TilePicture(q, tile)); }
inline int Back(int q) { return TilePic(36 * q + 8); }

struct WatchedTable {
    std::unique_ptr<TestClient> t;
    int nextImage = 0;  // the next wall place dealt

    explicit WatchedTable(QSize screen = kLargeScreen) : t(PlayingClient(0, 1, screen))
    {
        c().link.onlookerMode = true;
    }
    Client &c() { return t->c(); }
    SeatRecord &seat(int p) { return c().table.custom[std::size_t(p)]; }
    QWidget *image(int index) { return TileMoves::Image(c(), index); }
    QWidget *slotImage(int p, int slot) { return image(seat(p).Slot[std::size_t(slot)].ImgIndex); }

    // The server seat mask shown at screen position p (the watched seat is
    // mask 1; the left 8, the top 4, the right 2).
    static int Mask(int p) { return 1 << ((4 - p) % 4); }

    // Gives position p tiles from the wall's head, standing in its hand
    // row, backs up; the watched hand keeps the codes.
    void Deal(int p, const std::vector<int> &tiles)
    {
        Client &cl = c();
        TilePlaces::SetHandSizes(cl);
        SeatRecord &s = seat(p);
        for (int code : tiles) {
            const int slot = s.HandStart + s.HandCount;
            if (slot >= SeatRecord::kSlots)
                return;  // a full hand takes no more
            const int img = nextImage++;
            cl.table.wallTaken[std::size_t(img)] = 1;
            TileSlot &rec = s.Slot[std::size_t(slot)];
            rec.State = SLOT_HAND;
            rec.ImgIndex = std::int16_t(img);
            if (p == 0)
                rec.Tile = std::int16_t(code & 0xFF);
            const TilePlaces::Place at = TilePlaces::HandSlot(cl, p, slot);
            TileMoves::Move(cl, img, at.left, at.top, cl.table.TileW[std::size_t(p)],
                            cl.table.TileH[std::size_t(p)]);
            General::SetTileImage(cl, img, 36 * p + 7);
            ++s.HandCount;
        }
    }
    void DealAll(int n = 13)
    {
        for (int p = 0; p < 4; ++p)
            Deal(p, std::vector<int>(std::size_t(n), 0x29));
    }

    // Position p discards its last concealed tile into its river, as the
    // onlooker's discard display files it: eight tiles to a row or column.
    void Discard(int p, int tile)
    {
        Client &cl = c();
        TableState &tb = cl.table;
        SeatRecord &s = seat(p);
        const int slot = s.HandStart + s.HandCount - 1;
        if (slot < 0 || slot >= SeatRecord::kSlots)
            return;
        const int img = s.Slot[std::size_t(slot)].ImgIndex;
        const double sx = cl.window.sx, sy = cl.window.sy;
        static constexpr int kW[4] = {36, 48, 30, 48}, kH[4] = {50, 35, 36, 35};
        const int W = TileMoves::Scaled(kW[p], sx), H = TileMoves::Scaled(kH[p], sy);
        const auto near = [](double v) { return General::RoundInt16(v); };
        tb.lastDiscardTile = tile;
        tb.lastDiscarder = p;
        tb.lastDiscardImage = img;
        General::SetTileImage(cl, img, General::TilePicture(p, tile));
        TileMoves::Move(cl, img, s.RiverX, s.RiverY, W, H);
        if (p == 3 && tb.rightRiverCount < 24)
            tb.rightRiverImages[std::size_t(tb.rightRiverCount)] = std::int16_t(img);
        if (p == 3)
            ++tb.rightRiverCount;
        tb.riverImages[std::size_t(p)][std::size_t(tb.riverCount[std::size_t(p)]++)] = std::int16_t(img);
        tb.prevRiverX = s.RiverX;
        tb.prevRiverY = s.RiverY;
        const int step = near(H - 17 * sy);
        switch (p) {
        case 0:
            s.RiverX = std::int16_t(s.RiverX + W);
            if ((s.RiverX - s.RiverRowX) / W == 8)
                s.RiverX = s.RiverRowX, s.RiverY = near(s.RiverY - H + 18 * sy);
            break;
        case 1:
            s.RiverY = near(s.RiverY + H - 17 * sy), s.RiverX = std::int16_t(s.RiverX - 5);
            if ((s.RiverY - s.RiverRowY) / step == 8)
                s.RiverY = s.RiverRowY, s.RiverX = near(s.RiverX + 40 + W - 5 * sx);
            break;
        case 2:
            s.RiverX = std::int16_t(s.RiverX - W);
            if ((s.RiverRowX - s.RiverX) / W == 8)
                s.RiverX = s.RiverRowX, s.RiverY = near(s.RiverY + H - 14 * sy);
            break;
        default:
            s.RiverY = near(s.RiverY - H + 17 * sy), s.RiverX = std::int16_t(s.RiverX - 5);
            if ((s.RiverRowY - s.RiverY) / step == 8)
                s.RiverY = s.RiverRowY, s.RiverX = near(s.RiverX + 40 - W + 5 * sx);
            break;
        }
        --s.HandCount;
    }

    void Claim(int p, int op, int t0, int t1, int t2, int die = 0)
    {
        Dispatch(*t, ClaimFrame(Mask(p), op, t0, t1, t2, die));
    }
    // The tile a claim names for a pung of `tile` (the meld's three tiles).
    void Pung(int p, int tile) { Claim(p, OP_PENG, tile, tile, tile); }
};

} // namespace onlooker_test
