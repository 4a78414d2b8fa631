#pragma once

#include <array>

// Resource ids of the program's pictures, filled once the layout scale is
// known.
struct PictureIds {
    // Table buttons: entries 2p (normal) and 2p + 1 (lit) of button pair p.
    std::array<int, 20> buttonPicIds{};
};

namespace Image_Resource {
PictureIds BuildPictureIds(double sx);
}
