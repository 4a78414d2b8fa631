#pragma once

struct Client;

namespace Operate {

// The flipped tile lying face up one row above the wall tail, sized and
// turned like the wall of the tail's side, in front of every wall tile.
void ShowFlippedTile(Client &c);

// The same at a place the caller gives (layout units, not scaled).
void ShowFlippedTileAt(Client &c, int x, int y);

} // namespace Operate
