#include "onlooker/watch_melds.h"

#include "client.h"
#include "table/table_state.h"
#include "table/tile_moves.h"

#include <algorithm>
#include <optional>
#include <vector>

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

    // The first n concealed slots holding tile x (its low byte), leaving out
    // those in `besides`; empty when the hand holds fewer.
    std::vector<int> Holding(int x, int n, const std::vector<int> &besides = {}) const
    {
        std::vector<int> found;
        for (int i = S; i < S + C && int(found.size()) < n; ++i) {
            const bool left = std::find(besides.begin(), besides.end(), i) == besides.end();
            if (left && s.Slot[std::size_t(i)].Tile == (x & 0xFF))
                found.push_back(i);
        }
        if (int(found.size()) < n)
            found.clear();
        return found;
    }

    // Takes the records of `picked` out of the concealed range, in that
    // order. The tiles left close up in their order into the slots from
    // `from` on, each image moving along the row by as many places as its
    // slot moved, so that it stands at its new slot.
    std::vector<TileSlot> TakeOut(const std::vector<int> &picked, int from)
    {
        std::vector<TileSlot> taken;
        for (int i : picked)
            taken.push_back(At(i));
        std::vector<std::pair<int, TileSlot>> rest;
        for (int i = S; i < S + C; ++i)
            if (std::find(picked.begin(), picked.end(), i) == picked.end())
                rest.emplace_back(i, At(i));
        for (std::size_t j = 0; j < rest.size(); ++j) {
            const int to = from + int(j);
            At(to) = rest[j].second;
            const int image = At(to).ImgIndex;
            TM::MoveTo(c, image, TM::Left(c, image) + (to - rest[j].first) * W, TM::Top(c, image));
        }
        return taken;
    }

    // A meld record: the tile as it was in the hand, in the meld's state.
    void Meld(int i, const TileSlot &from, std::int16_t state)
    {
        At(i) = from;
        At(i).State = state;
    }
};

// The hand, when its picked leave room for `taken` claimed tiles and the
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

// The meld of a discard: two tiles from the hand, then the discard.
bool WithDiscard(Hand &h, const std::vector<int> &picked, std::int16_t state, int tile)
{
    if (picked.size() != 2)
        return false;
    const std::vector<TileSlot> taken = h.TakeOut(picked, h.S + 3);
    h.Meld(h.M - 2, taken[0], state);
    h.Meld(h.M - 1, taken[1], state);
    TileSlot &last = h.At(h.M);
    last.Tile = std::int16_t(tile);
    last.State = state;
    last.ImgIndex = std::int16_t(h.c.table.lastDiscardImage);
    return true;
}

} // namespace

namespace AI {

bool WatchChi(Client &c, int a, int b)
{
    auto h = Watched(c, 2, 1);
    if (!h)
        return false;
    std::vector<int> picked = h->Holding(a, 1);
    if (picked.empty())
        return false;
    const std::vector<int> B = h->Holding(b, 1, picked);
    if (B.empty())
        return false;
    picked.push_back(B[0]);
    return WithDiscard(*h, picked, SLOT_CHI, c.table.lastDiscardTile);
}

bool WatchPeng(Client &c, int t)
{
    auto h = Watched(c, 2, 1);
    return h && WithDiscard(*h, h->Holding(t, 2), SLOT_PENG, t);
}

bool WatchExposedKong(Client &c, int t)
{
    auto h = Watched(c, 3, 0);
    if (!h)
        return false;
    const std::vector<int> picked = h->Holding(t, 3);
    if (picked.empty())
        return false;
    const std::vector<TileSlot> taken = h->TakeOut(picked, h->S + 3);
    for (int j = 0; j < 3; ++j)
        h->Meld(h->M - 2 + j, taken[std::size_t(j)], SLOT_GANG);
    return true;
}

bool WatchSingleTileKong(Client &c, int t)
{
    auto h = Watched(c, 1, 0);
    if (!h)
        return false;
    const std::vector<int> picked = h->Holding(t, 1);
    if (picked.empty())
        return false;
    const std::vector<TileSlot> taken = h->TakeOut(picked, h->S);
    h->Meld(h->M - 2, taken[0], SLOT_SINGLE_GANG);
    return true;
}

} // namespace AI

namespace Side {

bool WatchConcealedKong(Client &c, int t)
{
    auto h = Watched(c, 4, 0);
    if (!h)
        return false;
    const std::vector<int> picked = h->Holding(t, 4);
    if (picked.empty())
        return false;
    const std::vector<TileSlot> taken = h->TakeOut(picked, h->S + 3);
    for (int j = 0; j < 3; ++j)
        h->Meld(h->M - 2 + j, taken[std::size_t(j)], SLOT_ANGANG);
    c.table.lastDiscardImage = taken[3].ImgIndex;  // the fourth tile, laid by the caller
    return true;
}

} // namespace Side
