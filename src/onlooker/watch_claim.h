#pragma once

#include "table/tile_places.h"

#include <array>
#include <cstdint>

struct Client;

// The pieces of the onlooker's claim display (Side::WatchShowClaim), shared
// by its files.
namespace Side {

// A claim as the display fixes it on entry.
struct WatchedClaim {
    int op = 0;
    int p = 0;  // the claimer's screen position
    std::array<std::int16_t, 3> tiles{};
    // The claimer is the watched player, whose tile codes the server sends
    // face up or not: the claim takes the very tiles it names.
    bool byCode = false;
    // The claimer's HandStart, HandCount and MeldEnd before the claim, and
    // its melds' tile size.
    int S = 0, C = 0, M = 0;
    double W = 0, H = 0;
};

// The claimer's slots leave room for a meld that takes `taken` concealed
// tiles and writes slots up to S + C - 1 + grow. A claim that does not fit
// (one that no game sends) changes no slot.
bool MeldFits(const WatchedClaim &k, int taken, int grow);

// Pictures of the onlooker view: a tile's lying face seen from position q
// (none for a code that names no tile) and q's lying back.
int WatchFace(int q, int tile);
int WatchBack(int q);

// The claimed discard leaves its river: the discarder's cursor goes back to
// where the tile lay, so that the next discard takes its place.
void WatchTakeFromRiver(Client &c);

// A chow or a pung of the last discard (also the kong of the flipped tile on
// a discard, which takes two tiles from the hand like a pung).
void WatchChowPung(Client &c, const WatchedClaim &k);

// An exposed kong on the discard (OP_GANG), a concealed kong (OP_ANGANG),
// and the three flipped tiles laid from the hand (OP_ANGANG of the flipped
// tile).
void WatchKong(Client &c, const WatchedClaim &k);

// A one-tile kong: the red dragon, a wild tile, a tile added to a pung.
void WatchOneTileKong(Client &c, const WatchedClaim &k);

} // namespace Side
