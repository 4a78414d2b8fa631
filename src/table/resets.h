#pragma once

struct Client;

// The table's resets. Before a hand: ResetTiles, ResetTable, then
// ResetRound (or ClearTable); back to the hall: ClearTable, then
// ResetTable. None of them waits or lets the event loop run.
namespace NewGame {

// Hides the tiles and the claim buttons, forgets the last discard, sets
// the tile sizes and empties the seat names.
void ResetTiles(Client &c);

// Hides every widget of a hand, sets the tile sizes, lays the wall out
// again with the seats' anchors, and resets the multiplier marks.
void ResetTable(Client &c);

// The ready path's name for ClearTable.
void ResetRound(Client &c);

// The table cleared for the next hand: ResetTiles, ResetTable and
// ResetRound, then tableCleared set.
void NextHandReset(Client &c);

// The tile size of every screen position as the resets give it.
void SetTileSizes(Client &c);

} // namespace NewGame

namespace Operate {
// Empties the four seat records' hands and resets the hand's values.
void ClearTable(Client &c);
}
