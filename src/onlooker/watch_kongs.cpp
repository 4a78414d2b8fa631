#include "client.h"
#include "link/commands.h"
#include "onlooker/watch_claim.h"
#include "onlooker/watch_melds.h"
#include "table/tile_images.h"
#include "table/tile_moves.h"
#include "table/tiles.h"

namespace TM = TileMoves;

namespace {

TileSlot &At(SeatRecord &s, int i) { return s.Slot[std::size_t(i)]; }

// A one-tile kong's image K on its pile (the red dragon's, or the wild
// tile's when `wild`): each kong lies a row higher than the one before, the
// left pile behind its neighbours, the right one in front. The pile keeps
// its images at positions 0, 1 and 3 for the later restacking.
void OnPile(Client &c, const Side::WatchedClaim &k, int image, bool wild)
{
    TableState &t = c.table;
    SeatRecord &s = t.custom[std::size_t(k.p)];
    std::int16_t &height = wild ? s.LaiZiGangs : s.HongZhongGangs;
    const int n = height;
    const TilePlaces::Place at = TilePlaces::SingleKong(c, k.p, wild, n);
    TM::MoveTo(c, image, at.left, at.top);
    if (k.p != 2 && n >= 0 && n < 4)
        t.meldImages[std::size_t(k.p)][std::size_t(wild ? 4 + n : n)] = std::int16_t(image);
    height = std::int16_t(n + 1);
    General::SetTileImage(c, image, Side::WatchFace(k.p, k.tiles[2]));
    if (k.p == 1)
        TM::ToBack(c, image);
    else if (k.p == 3)
        TM::ToFront(c, image);
}

// A tile added to one of the claimer's pungs lies raised over its middle
// tile. A tile that matches no pung stays where it lay, with its picture.
void OnPung(Client &c, const Side::WatchedClaim &k, int image)
{
    SeatRecord &s = c.table.custom[std::size_t(k.p)];
    const int tile = k.tiles[2];
    for (int m = k.p == 0 ? 1 : 2; m <= k.M - 5 && m + 1 < SeatRecord::kSlots; m += 3) {
        if (At(s, m).Tile != tile || At(s, m).State != SLOT_PENG)
            continue;
        TilePlaces::Place at = TilePlaces::AddedKong(c, k.p, m + 1);
        if (k.p == 0)
            at = {TilePlaces::MeldSlot(c, 0, m + 1).left, s.HandY - 18 * c.window.sy};
        TM::MoveTo(c, image, at.left, at.top);
        General::SetTileImage(c, image, Side::WatchFace(k.p, tile));
        return;
    }
}

} // namespace

namespace Side {

void WatchKong(Client &c, const WatchedClaim &k)
{
    TableState &t = c.table;
    SeatRecord &s = t.custom[std::size_t(k.p)];
    const int S = k.S, C = k.C, M = k.M, p = k.p;
    const bool exposed = k.op == OP_GANG;
    // Three flipped tiles from the hand: a meld of three, no fourth tile.
    const bool three = !exposed && k.tiles[2] == t.flippedTile;
    const bool concealed = !exposed && !three;
    if (!three)
        t.drawFromHead = false;  // the replacement tile comes from the tail
    if (exposed)
        WatchTakeFromRiver(c);
    if (!MeldFits(k, concealed ? 4 : 3, 0))
        return;
    bool moved = false;
    if (k.byCode)
        moved = concealed ? WatchConcealedKong(c, k.tiles[0]) : AI::WatchExposedKong(c, k.tiles[0]);
    if (!moved) {
        At(s, M) = At(s, S);
        At(s, M - 1) = At(s, S + 1);
        At(s, M - 2) = At(s, S + 2);
        if (concealed)
            t.lastDiscardImage = At(s, S + C - 1).ImgIndex;  // normally the tile just drawn
    }
    // The fourth tile: the claimed discard, or the last concealed tile.
    const int fourth = three ? -1 : t.lastDiscardImage;
    TM::ToFront(c, fourth);
    s.HandCount = std::int16_t(C - 3);
    s.HandStart = std::int16_t(S + 3);
    for (int i = M - 2; i <= M; ++i)
        TM::Resize(c, At(s, i).ImgIndex, k.W, k.H);
    TM::Resize(c, fourth, k.W, k.H);
    for (int j = 0; j < 3; ++j) {
        const int image = At(s, M - 2 + j).ImgIndex;
        const TilePlaces::Place at = TilePlaces::MeldSlot(c, p, M - 2 + j);
        TM::MoveTo(c, image, at.left, at.top);
        const int face = WatchFace(p, k.tiles[std::size_t(p == 0 ? 2 : j)]);
        General::SetTileImage(c, image, concealed ? WatchBack(p) : face);
        if (p == 1)
            TM::ToFront(c, image);
        else if (p == 3)
            TM::ToBack(c, image);
    }
    if (fourth >= 0) {
        // Raised over the middle tile; only the watched player's concealed
        // kong shows its face there.
        const int middle = At(s, M - 1).ImgIndex;
        const double up = 18 * c.window.sy;
        if (p == 2)
            TM::MoveTo(c, fourth, s.HandX - (M - 1) * int(k.W), s.HandY - up);
        else if (p == 0)
            TM::MoveTo(c, fourth, TM::Left(c, middle), s.HandY - up);
        else
            TM::MoveTo(c, fourth, TM::Left(c, middle), TM::Top(c, middle) - up);
        if (p == 1 || p == 3)
            TM::ToFront(c, fourth);
        General::SetTileImage(c, fourth, concealed && p != 0 ? WatchBack(p) : WatchFace(p, k.tiles[2]));
        ++t.meldExtras[std::size_t(p)];
    }
    if (concealed)
        s.HandCount = std::int16_t(s.HandCount - 1);
    s.MeldEnd = std::int16_t(M + 3);
    ++t.melds[std::size_t(p)];
}

void WatchOneTileKong(Client &c, const WatchedClaim &k)
{
    TableState &t = c.table;
    SeatRecord &s = t.custom[std::size_t(k.p)];
    const int S = k.S, C = k.C, M = k.M;
    const int tile = k.tiles[2];
    t.drawFromHead = false;  // the replacement tile comes from the tail
    if (!MeldFits(k, 1, 0))
        return;
    if (!(k.byCode && AI::WatchSingleTileKong(c, tile)))
        At(s, M - 2) = At(s, S + C - 1);  // the last concealed tile is the kong's
    const int image = At(s, M - 2).ImgIndex;
    TM::ToFront(c, image);
    TM::Resize(c, image, k.W, k.H);
    // HandStart and MeldEnd stay: the next meld reuses slot M - 2, while
    // the kong's tile keeps its place on the table.
    s.HandCount = std::int16_t(C - 1);
    ++t.meldExtras[std::size_t(k.p)];
    const bool red = (tile & 0xFF) == TILE_HONGZHONG;
    if (red && s.HongZhongGangs == 0)
        At(s, 0) = At(s, M - 2);  // the first red dragon's record
    if (red)
        OnPile(c, k, image, false);
    else if (tile == t.laiZiTile)
        OnPile(c, k, image, true);
    else
        OnPung(c, k, image);
}

} // namespace Side
