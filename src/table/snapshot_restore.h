#pragma once

#include <span>

struct Client;

// A hand joined under way: after CMD_HAND_STATE the server describes each
// seat in one CMD_TABLE_SNAPSHOT frame (its melds and one-tile kongs, its
// concealed tiles, how many tiles lie in its river, and how far the wall has
// gone at the head and the tail). Operate::OnTableSnapshot (declared with the
// other table commands) lays each seat as its frame comes; the fourth frame
// then shows the wall, takes the flipped tile's image and lays the rivers
// face down. Every tile laid takes the next image from the wall's head on,
// so the images left in the wall are exactly those still shown there.
namespace AI {

// Tile codes in the order exposed tiles are laid: suit mask descending
// (dots, characters, bamboo, honours), rank ascending within a suit. Sorts
// the first n codes (n held to the span's size).
void SortTiles(std::span<int> tiles, int n);

// Called with the wall place of the flipped tile's image; nothing to do
// for a seated player.
void WallTileHook(int &position);

} // namespace AI

namespace Side {

// The rivers of a joined hand: each position's count of tiles laid face
// down with the cursor steps, rows and stacking of live discards, from the
// images the snapshot has not yet handed out within its head count. No
// discard is left pending afterwards.
void RestoreDiscardRows(Client &c);

} // namespace Side
