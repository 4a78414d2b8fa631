#pragma once

struct Client;

// The watched player's claims. A move takes the claimed tiles, found by
// their codes, out of the concealed part of position 0's hand into the
// records of the next meld (slots MeldEnd - 2 to MeldEnd) and closes the
// row up: each remaining tile goes to its new slot, and its image moves
// along the row by as many tile widths, whether the hand shows faces or
// backs. The meld's own images, the counters (HandStart, HandCount,
// MeldEnd) and the meld's tile size are left to the claim display, which
// calls a move before it changes the counters.
//
// The onlooker never sorts the watched hand, so equal tiles need not lie
// side by side: a move takes the first tiles of the hand that hold the
// claimed codes, wherever they lie. A move that does not find them (the
// hand and the server disagree) answers false and changes nothing, and the
// claim display lays the meld from the first concealed tiles instead, as
// for the other players.
namespace AI {
bool WatchChi(Client &c, int a, int b);
bool WatchPeng(Client &c, int t);
bool WatchExposedKong(Client &c, int t);
bool WatchSingleTileKong(Client &c, int t);
} // namespace AI

namespace Side {
// Also hands the fourth tile's image to the caller in lastDiscardImage.
bool WatchConcealedKong(Client &c, int t);
}
