/*
 * Holds a parsed GIF and turns its frames into full ARGB pictures. Load lays the frames side by
 * side in one strip of palette indices, BuildFirst and BuildRest decode into it, and Compose draws
 * from it onto a single reused canvas. composed_ names the frame the canvas holds, so stepping
 * forward can build on what is there. Frame numbers start at 1, while the vectors start at 0. A
 * frame must be built before it is composed, since its part of the strip is all zeros until then.
 */
#include "anigif/animation.h"

#include <algorithm>

namespace anigif {

const Palette &Animation::PaletteOf(int n) const
{
    return file_.palettes[std::size_t(Frame(n).Palette)];
}

void Animation::Clear()
{
    file_ = {};
    bytes_ = {};
    strip_ = {};
    status_ = {};
    colours_ = {};
    canvas_ = {};
    saved_ = {};
    stripWidth_ = stripHeight_ = builtUpTo_ = composed_ = 0;
    backBuffer_ = mask_ = false;
    background_ = 0;
}

ParseError Animation::Load(std::span<const std::uint8_t> bytes, bool runTime)
{
    Clear();
    GifFile parsed = ParseGif(bytes);
    if (!parsed.ok())
        return parsed.error;
    file_ = std::move(parsed);
    runTime_ = runTime;
    // The copy lets frames be decoded later, when the caller's buffer may be gone.
    bytes_.assign(bytes.begin(), bytes.end());

    bool anyTransparent = false, allBackground = true, anyRestore = false, anyPrevious = false;
    for (FrameRecord &f : file_.frames) {
        // Widths of 10, 20 and 5 give StripX 0, 10 and 30 and a strip 35 wide, as high as the
        // tallest frame.
        f.StripX = stripWidth_;
        stripWidth_ += f.Width;
        stripHeight_ = std::max(stripHeight_, f.Height);
        anyTransparent |= f.Transparent != 0;
        allBackground &= f.Disposal == kDisposeBackground;
        anyRestore |= f.Disposal == kDisposeBackground || f.Disposal == kDisposePrevious;
        anyPrevious |= f.Disposal == kDisposePrevious;
    }
    const FrameRecord &first = file_.frames.front();
    // With a back buffer, frames build on the ones before. It is not needed if every frame clears
    // itself to background, as each then stands alone. mask_ is set where empty canvas may show
    // through, and the canvas then starts transparent instead of opaque black.
    if (runTime && FrameCount() > 1 && !allBackground) {
        backBuffer_ = true;
        const bool firstSpans = first.Width == file_.width && first.Height == file_.height;
        mask_ = anyRestore || first.Transparent || (anyTransparent && !firstSpans);
    }
    // With a back buffer but no mask the canvas is drawn opaque.
    background_ = backBuffer_ && !mask_ ? 0xFF000000u : 0u;

    strip_.assign(std::size_t(stripWidth_) * std::size_t(stripHeight_), 0);
    status_.assign(file_.frames.size(), DecodeStatus::Partial);
    colours_.resize(file_.palettes.size());
    for (std::size_t p = 0; p < file_.palettes.size(); ++p) {
        // A full 256 entries means that any index byte from the strip can be looked up without a
        // range check.
        colours_[p].resize(256);
        for (std::size_t i = 0; i < 256; ++i)
            colours_[p][i] = 0xFF000000u | file_.palettes[p].colours[i];
    }
    canvas_.assign(std::size_t(file_.width) * std::size_t(file_.height), background_);
    if (anyPrevious)
        saved_.resize(canvas_.size());
    return ParseError::None;
}

void Animation::BuildFrame(int n)
{
    const FrameRecord &f = Frame(n);
    const FrameRange &r = file_.ranges[std::size_t(n - 1)];
    // The decoder writes straight into the frame's columns, stepping a whole strip row each line.
    // The result is only recorded, so a bad frame does not keep the others from being built.
    status_[std::size_t(n - 1)] =
        lzw_.Decode(bytes_, r, f.Width, f.Height, strip_.data() + f.StripX, std::size_t(stripWidth_));
}

void Animation::BuildFirst()
{
    if (!Loaded() || builtUpTo_ >= 1)
        return;
    BuildFrame(1);
    builtUpTo_ = 1;
    if (!runTime_ || FrameCount() == 1)
        bytes_ = {};
}

void Animation::BuildRest()
{
    if (!Loaded())
        return;
    BuildFirst();
    if (!runTime_)
        return;
    for (int n = builtUpTo_ + 1; n <= FrameCount(); ++n)
        BuildFrame(n);
    builtUpTo_ = FrameCount();
    bytes_ = {};
    bytes_.shrink_to_fit();
}

void Animation::ClearCanvas()
{
    std::fill(canvas_.begin(), canvas_.end(), background_);
}

// There is no clipping, so the frame's rectangle must lie inside the canvas.
void Animation::Paint(int n)
{
    const FrameRecord &f = Frame(n);
    if (f.Width <= 0 || f.Height <= 0)
        return;
    const std::uint32_t *lut = colours_[std::size_t(f.Palette)].data();
    const auto W = std::size_t(file_.width);
    // What lies under the frame is saved before it is drawn, packed at the frame's own width, for
    // Dispose to put back. One buffer is enough because Compose disposes of a frame before
    // painting the next.
    if (f.Disposal == kDisposePrevious && !saved_.empty()) {
        for (int y = 0; y < f.Height; ++y) {
            const std::uint32_t *row = canvas_.data() + std::size_t(f.Top + y) * W + std::size_t(f.Left);
            std::copy(row, row + f.Width, saved_.data() + std::size_t(y) * std::size_t(f.Width));
        }
    }
    for (int y = 0; y < f.Height; ++y) {
        const std::uint8_t *src = StripRow(y) + f.StripX;
        std::uint32_t *dst = canvas_.data() + std::size_t(f.Top + y) * W + std::size_t(f.Left);
        if (f.Transparent) {
            const std::uint8_t t = f.TransIndex;
            for (int x = 0; x < f.Width; ++x)
                if (src[x] != t)
                    dst[x] = lut[src[x]];
        } else {
            for (int x = 0; x < f.Width; ++x)
                dst[x] = lut[src[x]];
        }
    }
}

// Called when the next frame is due, not right after Paint, so the frame stays on the canvas while
// it is shown. Disposals other than the two handled here leave its pixels in place.
void Animation::Dispose(int n)
{
    const FrameRecord &f = Frame(n);
    if (f.Width <= 0 || f.Height <= 0)
        return;
    const auto W = std::size_t(file_.width);
    if (f.Disposal == kDisposeBackground) {
        for (int y = 0; y < f.Height; ++y) {
            std::uint32_t *row = canvas_.data() + std::size_t(f.Top + y) * W + std::size_t(f.Left);
            std::fill(row, row + f.Width, background_);
        }
    } else if (f.Disposal == kDisposePrevious && !saved_.empty()) {
        for (int y = 0; y < f.Height; ++y) {
            const std::uint32_t *from = saved_.data() + std::size_t(y) * std::size_t(f.Width);
            std::copy(from, from + f.Width, canvas_.data() + std::size_t(f.Top + y) * W + std::size_t(f.Left));
        }
    }
}

const std::uint32_t *Animation::Compose(int n)
{
    if (!Loaded() || n < 1 || n > FrameCount())
        return canvas_.data();
    if (n == composed_)
        return canvas_.data();
    // Going from 3 to 5 disposes of 3, paints 4, disposes of 4 and paints 5. With a back buffer,
    // going back from 5 to 2 clears the canvas and replays from 1.
    int from = composed_ + 1;
    if (composed_ == 0 || n < composed_ || !backBuffer_) {
        // Frame 1 starts every loop on an empty canvas; without a back
        // buffer every frame stands alone.
        ClearCanvas();
        from = backBuffer_ ? 1 : n;
    } else {
        Dispose(composed_);
    }
    for (int k = from; k <= n; ++k) {
        if (k > from)
            Dispose(k - 1);
        Paint(k);
    }
    composed_ = n;
    return canvas_.data();
}

void Animation::FlipRect(std::uint32_t *base, std::size_t stride, int w, int h, int flip)
{
    if (flip & 1)
        for (int y = 0; y < h; ++y)
            std::reverse(base + std::size_t(y) * stride, base + std::size_t(y) * stride + std::size_t(w));
    if (flip & 2)
        for (int y = 0; y < h / 2; ++y)
            std::swap_ranges(base + std::size_t(y) * stride, base + std::size_t(y) * stride + std::size_t(w),
                             base + std::size_t(h - 1 - y) * stride);
}

// Turns frames from..to in place, both their pixels in the strip and their rectangles; the same
// flip twice restores them. They must be decoded already, as a later BuildFrame would write
// unturned pixels.
void Animation::Mirror(int flip, int from, int to, bool alsoCanvas)
{
    flip &= 3;
    if (!Loaded() || flip == 0)
        return;
    from = std::max(from, 1);
    to = std::min(to, FrameCount());
    const auto SW = std::size_t(stripWidth_);
    for (int n = from; n <= to; ++n) {
        FrameRecord &f = file_.frames[std::size_t(n - 1)];
        if (f.Width <= 0 || f.Height <= 0)
            continue;
        std::uint8_t *base = strip_.data() + f.StripX;
        if (flip & 1) {
            // With a width of 100, a frame 30 wide at Left 10 moves to 100 - 40 = 60.
            f.Left = file_.width - (f.Left + f.Width);
            for (int y = 0; y < f.Height; ++y)
                std::reverse(base + std::size_t(y) * SW, base + std::size_t(y) * SW + std::size_t(f.Width));
        }
        if (flip & 2) {
            f.Top = file_.height - (f.Top + f.Height);
            for (int y = 0; y < f.Height / 2; ++y)
                std::swap_ranges(base + std::size_t(y) * SW, base + std::size_t(y) * SW + std::size_t(f.Width),
                                 base + std::size_t(f.Height - 1 - y) * SW);
        }
    }
    // Without the canvas flip the caller has to discard the composed picture itself, because
    // composed_ still names it as current.
    if (!alsoCanvas || canvas_.empty())
        return;
    FlipRect(canvas_.data(), std::size_t(file_.width), file_.width, file_.height, flip);
    // What a frame that restores the canvas saved lies under it: it turns
    // with the frame, which has just moved to its mirrored place.
    if (composed_ > 0 && !saved_.empty()) {
        const FrameRecord &f = Frame(composed_);
        if (f.Disposal == kDisposePrevious && from <= composed_ && composed_ <= to)
            FlipRect(saved_.data(), std::size_t(f.Width), f.Width, f.Height, flip);
    }
}

} // namespace anigif
