#pragma once

struct Client;

namespace Operate {

// Puts the first `count` concealed tiles of the seat at screen position
// `position` in display order: the wild tiles first, then by suit (dots,
// characters, bamboo, honours) and rank. Only the tile codes move between
// the slots; each slot keeps its image, which gets the face of its new
// tile. Recounts the seat's wild tiles.
void SortHand(Client &c, int position, int count);

// True when the image shows one of the own concealed tiles.
bool IsOwnHandTile(const Client &c, int imageIndex);

} // namespace Operate
