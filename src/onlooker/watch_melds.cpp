#include "onlooker/watch_melds.h"

#include "client.h"
#include "table/table_state.h"
#include "table/tile_moves.h"

#include <optional>

namespace {

namespace TM = TileMoves;

// Position 0's hand as a move finds it: S, C and M are HandStart,
// HandCount and MeldEnd before the claim.
struct Hand {
    Client &c;
    SeatRecord &s;
    int S, C, M;
    double W;  // the standing hand's tile width: one step along the row

    TileSlot &At(int i) { return s.Slot[std::size_t(i)]; }

    // The lowest concealed slot from `from` on holding tile x, or -1.
    int Find(int x, int from = -1) const
    {
        for (int i = from < 0 ? S : from; i < S + C; ++i)
            if (s.Slot[std::size_t(i)].Tile == (x & 0xFF))
                return i;
        return -1;
    }
    bool Holds(int i, int x) const { return i >= S && i < S + C && s.Slot[std::size_t(i)].Tile == (x & 0xFF); }

    // Slot i takes slot j; its image moves n tile widths along the row.
    void Take(int i, int j, int n)
    {
        At(i) = At(j);
        const int image = At(i).ImgIndex;
        TM::MoveTo(c, image, TM::Left(c, image) + n * W, TM::Top(c, image));
    }

    // The meld's record: the slot's tile as it is, in the meld's state.
    void Meld(int i, const TileSlot &from, std::int16_t state)
    {
        At(i) = from;
        At(i).State = state;
    }
};

// The hand, when its slots leave room for `taken` claimed tiles and the
// records the move writes (up to slot S + C - 1 + grow) stay within the
// seat. The tile sizes set for the claim's meld are left as they are.
std::optional<Hand> Watched(Client &c, int taken, int grow)
{
    SeatRecord &s = c.table.custom[0];
    const int S = s.HandStart, C = s.HandCount, M = s.MeldEnd;
    if (S < 0 || C < taken || S + C - 1 + grow >= SeatRecord::kSlots || M < 2 || M >= S)
        return std::nullopt;
    return Hand{c, s, S, C, M, double(TM::Scaled(48, c.window.sx))};
}

} // namespace

namespace AI {

bool WatchChi(Client &c, int a, int b)
{
    auto h = Watched(c, 2, 1);
    if (!h)
        return false;
    const int A = h->Find(a);
    const int B = A < 0 ? -1 : h->Find(b, A + 1);
    if (B < 0)
        return false;
    h->Meld(h->M - 2, h->At(A), SLOT_CHI);
    h->Meld(h->M - 1, h->At(B), SLOT_CHI);
    for (int i = B; i >= A + 2; --i)
        h->Take(i, i - 1, 1);
    for (int i = A + 1; i >= h->S + 2; --i)
        h->Take(i, i - 2, 2);
    for (int i = h->S + h->C; i >= h->S + 3; --i)
        h->Take(i, i - 1, 1);
    TileSlot &last = h->At(h->M);
    last.Tile = std::int16_t(c.table.lastDiscardTile);
    last.State = SLOT_CHI;
    last.ImgIndex = std::int16_t(c.table.lastDiscardImage);
    return true;
}

bool WatchPeng(Client &c, int t)
{
    auto h = Watched(c, 2, 1);
    if (!h)
        return false;
    int P = -1;
    for (int i = h->S; i <= h->S + h->C - 2 && P < 0; ++i)
        if (h->Holds(i, t) && h->Holds(i + 1, t))
            P = i;
    if (P < 0)
        return false;
    h->Meld(h->M - 2, h->At(P), SLOT_PENG);
    h->Meld(h->M - 1, h->At(P + 1), SLOT_PENG);
    for (int i = P + 1; i >= h->S + 2; --i)
        h->Take(i, i - 2, 2);
    for (int i = h->S + h->C; i >= h->S + 3; --i)
        h->Take(i, i - 1, 1);
    TileSlot &last = h->At(h->M);
    last.Tile = std::int16_t(t);
    last.State = SLOT_PENG;
    last.ImgIndex = std::int16_t(c.table.lastDiscardImage);
    return true;
}

bool WatchExposedKong(Client &c, int t)
{
    auto h = Watched(c, 3, 0);
    if (!h)
        return false;
    const int P = h->Find(t);
    if (P < 0 || !h->Holds(P + 1, t) || !h->Holds(P + 2, t))
        return false;
    const TileSlot third = h->At(P + 2);
    h->Meld(h->M - 2, h->At(P), SLOT_GANG);
    h->Meld(h->M - 1, h->At(P + 1), SLOT_GANG);
    for (int i = P + 2; i >= h->S + 3; --i)
        h->Take(i, i - 3, 3);
    h->Meld(h->M, third, SLOT_GANG);
    return true;
}

bool WatchSingleTileKong(Client &c, int t)
{
    auto h = Watched(c, 1, 0);
    if (!h)
        return false;
    const int P = h->Find(t);
    if (P < 0)
        return false;
    h->Meld(h->M - 2, h->At(P), SLOT_SINGLE_GANG);
    for (int i = P; i <= h->S + h->C - 2; ++i)
        h->Take(i, i + 1, -1);
    return true;
}

} // namespace AI

namespace Side {

bool WatchConcealedKong(Client &c, int t)
{
    auto h = Watched(c, 4, 0);
    if (!h)
        return false;
    const int P = h->Find(t);
    if (P < 0 || !h->Holds(P + 1, t) || !h->Holds(P + 2, t) || !h->Holds(P + 3, t))
        return false;
    const TileSlot third = h->At(P + 2);
    h->Meld(h->M - 2, h->At(P), SLOT_ANGANG);
    h->Meld(h->M - 1, h->At(P + 1), SLOT_ANGANG);
    c.table.lastDiscardImage = h->At(P + 3).ImgIndex;
    for (int i = P; i <= h->S + h->C - 5; ++i)
        h->Take(i, i + 4, -4);
    for (int i = h->S + h->C - 2; i >= h->S + 3; --i)
        h->Take(i, i - 3, 3);
    h->Meld(h->M, third, SLOT_ANGANG);
    return true;
}

} // namespace Side
