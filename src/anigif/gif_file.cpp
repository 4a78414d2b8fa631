/*
 * Turns the bytes of a GIF into a list of frames, their data ranges and their palettes, without
 * decompressing pixels. ParseGif checks the signature, then drives a Scanner whose position moves
 * from block to block. A graphic control extension fills a pending frame record, which the next
 * image descriptor completes and stores. The scan simply stops where the data does; the checks
 * after it then decide whether the accepted frames make a usable animation.
 */
#include "anigif/gif_file.h"

#include "link/byte_io.h"

#include <algorithm>
#include <optional>

namespace anigif {

namespace {

// Walks the file front to back. Every read is checked; a read past the end
// ends the scan (the frames accepted so far stay), which is how a file that
// was cut short is read.
class Scanner {
public:
    explicit Scanner(std::span<const std::uint8_t> data) : in_(data) {}

    // The position moves only when the read succeeds.
    std::optional<std::uint8_t> Byte()
    {
        auto b = in_.U8(pos_);
        if (b)
            ++pos_;
        return b;
    }
    std::optional<std::uint16_t> Word()
    {
        auto w = in_.U16LE(pos_);
        if (w)
            pos_ += 2;
        return w;
    }

    // Past a chain of data sub-blocks and its terminator. False when the
    // file ended first (the position is then past the end).
    bool SkipSubBlocks()
    {
        while (true) {
            auto len = in_.U8(pos_);
            if (!len) {
                ++pos_;
                return false;
            }
            if (*len == 0) {
                ++pos_;
                return true;
            }
            // Steps over the length byte and its data. For 02 AA BB 00 the position moves by 3 to
            // the terminator, then by 1 past it. A length that overshoots the file is caught by
            // the next read.
            pos_ += std::size_t(*len) + 1;
        }
    }

    // 2^bits colours. A table that ends on the file's last byte leaves
    // nothing to follow it and counts as cut short.
    bool ColourTable(Palette &p, int bits)
    {
        // Callers pass 1 to 8 bits, so n is 2 to 256 and fits the palette's array.
        const std::size_t n = std::size_t(1) << bits;
        if (!in_.Has(pos_, 3 * n + 1))
            return false;
        // One checked read of the whole table, then plain indexing within it.
        const std::span<const std::uint8_t> rgb = *in_.Bytes(pos_, 3 * n);
        for (std::size_t i = 0; i < n; ++i)
            p.colours[i] = std::uint32_t(rgb[3 * i]) << 16 | std::uint32_t(rgb[3 * i + 1]) << 8 |
                           std::uint32_t(rgb[3 * i + 2]);
        p.count = int(n);
        pos_ += 3 * n;
        return true;
    }

    // May lie past the end of the data after a chain that was cut short. ParseGif also sets it
    // directly to skip or reread bytes.
    std::size_t pos_ = 0;
    bytes::Reader in_;
};

// Compares without regard to the case of `got`; `want` must be in capitals already. Both must have
// the same length: the loop stops at the end of `want`, and the last test rejects a `got` that is
// too short.
bool SameUpper(std::span<const std::uint8_t> got, const char *want)
{
    for (std::uint8_t c : got) {
        const char u = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : char(c);
        if (*want == 0 || u != *want)
            return false;
        ++want;
    }
    return *want == 0;
}

} // namespace

bool HasGifSignature(std::span<const std::uint8_t> data)
{
    const auto sig = bytes::Reader(data).Bytes(0, 6);
    return sig && (SameUpper(*sig, "GIF89A") || SameUpper(*sig, "GIF87A"));
}

GifFile ParseGif(std::span<const std::uint8_t> data)
{
    GifFile gif;
    if (!HasGifSignature(data)) {
        gif.error = ParseError::NotGif;
        return gif;
    }
    Scanner s(data);
    gif.screenWidth = s.in_.U16LE(6).value_or(0);
    gif.screenHeight = s.in_.U16LE(8).value_or(0);
    // Slot 0 is set aside for the global table even when the file has none, so that the k-th local
    // table sits at index k.
    gif.palettes.emplace_back();

    bool scanned = false;  // reached a byte that ends the scan
    // A lambda, so that a return at any depth ends only the scan and the checks below it still
    // run.
    [&] {
        s.pos_ = 10;
        auto packed = s.Byte();
        if (!packed)
            return;
        // Skips the background colour and aspect ratio bytes at 11 and 12.
        s.pos_ = 13;
        if (*packed & 0x80) {
            if (!s.ColourTable(gif.palettes[0], (*packed & 7) + 1))
                return;
            gif.hasGlobalTable = true;
        }
        int lastPalette = 0;
        FrameRecord current;
        while (true) {
            const std::size_t at = s.pos_;
            auto b = s.Byte();
            if (!b)
                return;
            if (*b == 0x00)
                continue;
            if (*b == 0x21) {
                auto label = s.Byte();
                if (!label)
                    return;
                if (*label == 0xFF) {
                    auto size = s.Byte();
                    if (!size)
                        return;
                    // An application name that does not fit leaves the
                    // position alone, so the size byte's chain is skipped.
                    if (auto name = s.in_.Bytes(s.pos_, *size)) {
                        s.pos_ += *size;
                        if (SameUpper(*name, "NETSCAPE2.0")) {
                            auto sub = s.Byte();
                            if (!sub)
                                return;
                            if (*sub == 3) {
                                if (!s.Byte())
                                    return;
                                auto count = s.Word();
                                if (!count)
                                    return;
                                gif.loops = *count;
                            } else {
                                // Goes back to the length byte, so that the skip below starts at
                                // the head of the chain.
                                --s.pos_;
                            }
                        }
                    }
                    s.SkipSubBlocks();
                } else if (*label == 0xF9) {
                    current = {};
                    if (!s.Byte())  // block size, not trusted
                        return;
                    auto p = s.Byte();
                    if (!p)
                        return;
                    int disposal = (*p >> 2) & 7;
                    // Values above 3 are not defined, and the first frame has nothing before it to
                    // restore. A flag byte of 0x0D holds disposal 3 and the transparent bit; on
                    // the first frame the disposal becomes 0.
                    if (disposal > 3 || (disposal == 3 && gif.frames.empty()))
                        disposal = 0;
                    current.Disposal = std::uint8_t(disposal);
                    auto delay = s.Word();
                    if (!delay)
                        return;
                    // The file counts in hundredths of a second, so 7 becomes 70 ms. A delay of 0
                    // stays 0.
                    current.Delay = std::int32_t(*delay) * 10;
                    current.Transparent = *p & 1;
                    if (current.Transparent) {
                        auto t = s.Byte();
                        if (!t)
                            return;
                        current.TransIndex = *t;
                    } else {
                        // Steps over the unused index byte. Counted from the 0x21 at `at`, the
                        // index is at 6 and the terminator at 7, where the other branch also ends
                        // up.
                        s.pos_ = at + 7;
                    }
                    s.SkipSubBlocks();
                } else {
                    s.SkipSubBlocks();
                }
                continue;
            }
            if (*b == 0x2C) {
                FrameRange range;
                range.start = at;
                // Declarators are initialised from left to right, so the two words are read in
                // file order.
                auto left = s.Word(), top = s.Word();
                if (!left || !top)
                    return;
                auto width = s.Word(), height = s.Word();
                if (!width || !height)
                    return;
                auto packed2 = s.Byte();
                if (!packed2)
                    return;
                current.Left = *left;
                current.Top = *top;
                current.Width = *width;
                current.Height = *height;
                range.interlaced = (*packed2 & 0x40) != 0;
                if (*packed2 & 0x80) {
                    current.Palette = lastPalette + 1;
                    if (std::size_t(current.Palette) >= gif.palettes.size())
                        gif.palettes.resize(std::size_t(current.Palette) + 1);
                    if (!s.ColourTable(gif.palettes[std::size_t(current.Palette)], (*packed2 & 7) + 1))
                        return;
                    // Moves on only after the table was read in full, so the numbering follows the
                    // local tables that were accepted.
                    lastPalette = current.Palette;
                } else if (!gif.hasGlobalTable) {
                    // Fails the whole file, even when earlier images brought their own tables.
                    gif.error = ParseError::NoColourTable;
                    return;
                } else {
                    current.Palette = 0;
                }
                range.codeSizeAt = s.pos_;
                if (!s.Byte())
                    return;
                // An image whose data is cut short is still kept. The position may then be past
                // the end, hence the clamp on the next line.
                range.cut = !s.SkipSubBlocks();
                range.end = std::min(s.pos_, data.size());
                if (s.pos_ - range.start >= 3) {
                    gif.frames.push_back(current);
                    gif.ranges.push_back(range);
                    if (gif.frames.size() >= kMaxFrames) {
                        gif.frameLimitHit = true;
                        scanned = true;
                        return;
                    }
                }
                // A control extension applies to one image only; without this reset its delay and
                // transparency would leak into the next.
                current = {};
                continue;
            }
            scanned = true;  // the trailer, or anything that is no block
            return;
        }
    }();
    // The second test matters when the frame limit ended the scan on an image that was itself cut
    // short.
    gif.truncated = !scanned || (!gif.ranges.empty() && gif.ranges.back().cut);
    if (gif.error != ParseError::None)
        return gif;
    if (gif.frames.empty()) {
        gif.error = ParseError::NoFrames;
        return gif;
    }

    // 64 bits are needed for the products: 8192 frames of 65535 x 65535 make a strip of about
    // 3.5e13 pixels.
    std::int64_t w = 0, h = 0, stripW = 0, stripH = 0;
    for (const FrameRecord &f : gif.frames) {
        // The canvas reaches to the farthest right and bottom edges: a frame at Left 10 with Width
        // 50 needs 60 columns. The strip instead adds up the widths and takes the tallest height.
        // StripX is not filled in here.
        w = std::max<std::int64_t>(w, std::int64_t(f.Left) + f.Width);
        h = std::max<std::int64_t>(h, std::int64_t(f.Top) + f.Height);
        stripW += f.Width;
        stripH = std::max<std::int64_t>(stripH, f.Height);
    }
    if (w == 0 || h == 0 || stripW == 0 || stripH == 0) {
        gif.error = ParseError::EmptyCanvas;
        return gif;
    }
    // 100 frames of 320 x 240 need a strip of 32000 x 240, or 7,680,000 pixels, well below the
    // limit of 67,108,864. On failure width and height stay 0.
    if (w > kMaxCanvasSide || h > kMaxCanvasSide || w * h > kMaxCanvasPixels || stripW * stripH > kMaxStripPixels) {
        gif.error = ParseError::TooLarge;
        return gif;
    }
    gif.width = std::int32_t(w);
    gif.height = std::int32_t(h);
    return gif;
}

} // namespace anigif
