#pragma once

#include "anigif/gif_file.h"
#include "anigif/lzw_decoder.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Everything of a loaded animation that is not a widget: the parsed file,
// the frame strip that holds every frame's colour indices side by side, and
// the canvas that frames are composed on. Pure code, so that it can be
// tested and fuzzed without a window.
namespace anigif {

class Animation {
public:
    // Forgets the old animation and reads `bytes`. At design time (`runTime`
    // false) only frame 1 is ever built and nothing is composed on a back
    // buffer. On failure nothing stays loaded.
    ParseError Load(std::span<const std::uint8_t> bytes, bool runTime = true);
    void Clear();

    bool Loaded() const { return !file_.frames.empty(); }
    int FrameCount() const { return int(file_.frames.size()); }
    // Frame n counts from 1.
    const FrameRecord &Frame(int n) const { return file_.frames[std::size_t(n - 1)]; }
    const Palette &PaletteOf(int n) const;
    const GifFile &File() const { return file_; }
    int Width() const { return file_.width; }
    int Height() const { return file_.height; }

    // The strip: frame n in columns StripX .. StripX + Width - 1, rows 0 ..
    // Height - 1 from the top. Frames not built yet hold index 0.
    void BuildFirst();
    void BuildRest();
    bool RestPending() const { return builtUpTo_ < FrameCount(); }
    int BuiltUpTo() const { return builtUpTo_; }
    DecodeStatus StatusOf(int n) const { return status_[std::size_t(n - 1)]; }
    int StripWidth() const { return stripWidth_; }
    int StripHeight() const { return stripHeight_; }
    std::uint8_t StripAt(int x, int y) const { return strip_[std::size_t(y) * std::size_t(stripWidth_) + std::size_t(x)]; }
    const std::uint8_t *StripRow(int y) const { return strip_.data() + std::size_t(y) * std::size_t(stripWidth_); }

    // How frames reach the screen. Without a back buffer every frame is
    // drawn alone on the cleared control; with one, frames build on each
    // other, and without a mask the composed canvas is opaque (black where
    // no frame has painted).
    bool HasBackBuffer() const { return backBuffer_; }
    bool HasMask() const { return mask_; }

    // Flips frames `from` .. `to` within their own strip columns (bit 0 of
    // `flip` left to right, bit 1 top to bottom) and moves them to the
    // mirrored place on the canvas; `alsoCanvas` flips what is composed too.
    void Mirror(int flip, int from, int to, bool alsoCanvas);

    // The canvas showing frame n (from 1): premultiplied ARGB, `Width()`
    // pixels a row, transparent where nothing is painted. Frames are
    // composed in order; each earlier frame's disposal is applied just
    // before the next one is painted, so the canvas always shows frame n as
    // a whole however often it is asked for. Allocates nothing.
    const std::uint32_t *Compose(int n);
    const std::uint32_t *Canvas() const { return canvas_.data(); }
    std::uint32_t *MutableCanvas() { return canvas_.data(); }
    int ComposedFrame() const { return composed_; }
    // Forgets what was composed: the next Compose starts from frame 1.
    void ResetCanvas() { composed_ = 0; }

private:
    void BuildFrame(int n);
    void ClearCanvas();
    void Paint(int n);
    void Dispose(int n);
    void FlipRect(std::uint32_t *base, std::size_t stride, int w, int h, int flip);

    GifFile file_;
    std::vector<std::uint8_t> bytes_;  // held until every frame is built
    std::vector<std::uint8_t> strip_;
    int stripWidth_ = 0;
    int stripHeight_ = 0;
    int builtUpTo_ = 0;
    bool runTime_ = true;
    std::vector<DecodeStatus> status_;
    LzwDecoder lzw_;

    bool backBuffer_ = false;
    bool mask_ = false;
    std::uint32_t background_ = 0;
    std::vector<std::vector<std::uint32_t>> colours_;  // per palette, opaque ARGB
    std::vector<std::uint32_t> canvas_;
    std::vector<std::uint32_t> saved_;  // under a frame that restores what was before it
    int composed_ = 0;
};

} // namespace anigif
