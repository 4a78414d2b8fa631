#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The block structure of an animated GIF (87a or 89a): every image with its
// place, timing and transparency, the colour tables, the canvas the images
// are composed on and the loop count. The compressed pixel data is not
// touched here; each frame keeps the byte range that holds it.
namespace anigif {

// Hard limits that keep a hostile or broken file from asking for more than
// a small animation could ever need. The canvas is what is drawn, the strip
// holds every frame's pixels side by side.
inline constexpr std::int64_t kMaxCanvasSide = 8192;
inline constexpr std::int64_t kMaxCanvasPixels = std::int64_t(1) << 24;
inline constexpr std::int64_t kMaxStripPixels = std::int64_t(1) << 26;
inline constexpr std::size_t kMaxFrames = 8192;

enum Disposal : std::uint8_t {
    kDisposeNone = 0,
    kDisposeLeave = 1,
    kDisposeBackground = 2,
    kDisposePrevious = 3,
};

struct FrameRecord {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t Delay = 0;      // milliseconds
    std::int32_t Palette = 0;    // 0 the global table, k the k-th local one
    std::int32_t StripX = 0;     // left edge of the frame in the strip
    std::uint8_t TransIndex = 0;
    std::uint8_t Transparent = 0;
    std::uint8_t Disposal = 0;
};

// Where a frame's compressed data lies in the file: the image separator,
// the minimum code size byte and the first sub-block. `end` is clamped to
// the file; `cut` tells that the data ran past the end.
struct FrameRange {
    std::size_t start = 0;
    std::size_t codeSizeAt = 0;
    std::size_t end = 0;
    bool interlaced = false;
    bool cut = false;
};

// Colours as 0x00RRGGBB; entries past `count` stay 0.
struct Palette {
    std::array<std::uint32_t, 256> colours{};
    int count = 0;
};

enum class ParseError {
    None,
    NotGif,          // no "GIF87a"/"GIF89a" signature (any case)
    NoFrames,        // no image at all
    NoColourTable,   // an image without a local table in a file without a global one
    EmptyCanvas,     // every image has no width or no height
    TooLarge,        // the canvas or the frame strip would pass the limits
};

struct GifFile {
    std::vector<FrameRecord> frames;
    std::vector<FrameRange> ranges;
    std::vector<Palette> palettes;  // [0] the global table (empty without one)
    bool hasGlobalTable = false;
    std::int32_t width = 0;         // the frames' extent, not the logical screen
    std::int32_t height = 0;
    std::int32_t screenWidth = 0;   // the logical screen, as the header says
    std::int32_t screenHeight = 0;
    std::int32_t loops = 0;         // from a "NETSCAPE2.0" block, 0 without one
    bool truncated = false;         // the file ended before its trailer
    bool frameLimitHit = false;     // images past kMaxFrames were ignored
    ParseError error = ParseError::None;

    bool ok() const { return error == ParseError::None; }
};

// Scans the bytes. Never reads outside them; a file cut short keeps the
// frames that were complete up to their compressed data.
GifFile ParseGif(std::span<const std::uint8_t> data);

// True when the bytes start with a GIF signature, in any case.
bool HasGifSignature(std::span<const std::uint8_t> data);

} // namespace anigif
