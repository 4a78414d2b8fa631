#pragma once

#include "anigif/gif_file.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace anigif {

enum class DecodeStatus {
    Complete,     // every pixel of the frame was decoded
    Partial,      // the data ended, or held a code that cannot be, before the last pixel
    BadCodeSize,  // a minimum code size outside 1..8: nothing decoded
};

// The code table of the GIF flavour of Lempel-Ziv-Welch, kept between
// frames so that decoding a frame allocates nothing.
class LzwDecoder {
public:
    // Decodes the frame whose byte range is `range` into `dst`, a block of
    // `width` x `height` indices whose rows lie `stride` bytes apart, in the
    // frame's row order (interlaced frames are put in their real rows).
    // Pixels the data does not reach keep what `dst` held.
    DecodeStatus Decode(std::span<const std::uint8_t> file, const FrameRange &range, int width, int height,
                        std::uint8_t *dst, std::size_t stride);

private:
    static constexpr int kCodes = 4096;
    std::array<std::uint16_t, kCodes> prefix_{};
    std::array<std::uint16_t, kCodes> length_{};
    std::array<std::uint8_t, kCodes> suffix_{};
    std::array<std::uint8_t, kCodes> first_{};
    std::array<std::uint8_t, kCodes> stack_{};
};

} // namespace anigif
