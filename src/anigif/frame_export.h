#pragma once

#include "anigif/animation.h"

#include <cstdint>
#include <vector>

namespace anigif {

// Frame n of `anim` (from 1) as a stand-alone one-frame GIF89a: the frame's
// own pixels at its own size as the strip holds them, its palette as a
// 256-entry global table, its transparent index in a graphic control
// extension when it has one. Empty when there is no such frame or the frame
// has no pixels.
std::vector<std::uint8_t> FrameToGif(const Animation &anim, int n);

} // namespace anigif
