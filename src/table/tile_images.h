#pragma once

struct Client;

namespace General {

// Gives tile image `imageIndex` (0 to 107) the tile picture `pictureIndex`
// (0 to 179) and shows it; indexes outside those ranges change nothing.
// The image is shown even when its picture could not be loaded, so callers
// use this to show a tile as well as to change its face.
void SetTileImage(Client &c, int imageIndex, int pictureIndex);

} // namespace General
