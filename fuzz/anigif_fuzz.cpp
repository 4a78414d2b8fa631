// Arbitrary bytes as an animated GIF: parsed, every frame decoded into the
// strip, mirrored and composed in order, the current frame exported and read
// back. Nothing may read or write outside its buffers, hang, or grow past
// the limits; what loads must keep its promises.
#include "anigif/animation.h"
#include "anigif/frame_export.h"
#include "anigif/gif_file.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace {

// Canvas pixels times frames, and strip pixels, that one input may ask for.
constexpr std::int64_t kPixelBudget = 1 << 14;

void Check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    // The header's sizes are checked against the limits on every input. The
    // pixel work below is proportional to what the frames claim, whatever
    // their bytes hold, and every loop in it runs the same code at any size:
    // a claim of a few thousand pixels reaches every branch that a claim of
    // millions does, thousands of times faster.
    const anigif::GifFile parsed = anigif::ParseGif(bytes);
    if (parsed.ok()) {
        Check(parsed.width > 0 && parsed.height > 0 && parsed.width <= anigif::kMaxCanvasSide &&
              parsed.height <= anigif::kMaxCanvasSide);
        Check(std::int64_t(parsed.width) * parsed.height <= anigif::kMaxCanvasPixels);
        // The strip holds the frames side by side, as high as the highest.
        std::int64_t stripWidth = 0, stripHeight = 0, work = 0;
        for (const anigif::FrameRecord &f : parsed.frames) {
            stripWidth += f.Width;
            stripHeight = std::max<std::int64_t>(stripHeight, f.Height);
            work += std::int64_t(parsed.width) * parsed.height + std::int64_t(f.Width) * f.Height;
        }
        if (work > kPixelBudget || stripWidth * stripHeight > kPixelBudget)
            return 0;
    }
    anigif::Animation anim;
    if (anim.Load(bytes) != anigif::ParseError::None) {
        Check(!anim.Loaded());
        return 0;
    }
    Check(anim.Width() > 0 && anim.Height() > 0);
    Check(std::int64_t(anim.Width()) * anim.Height() <= anigif::kMaxCanvasPixels);
    Check(anim.FrameCount() >= 1 && std::size_t(anim.FrameCount()) <= anigif::kMaxFrames);
    for (int n = 1; n <= anim.FrameCount(); ++n) {
        const anigif::FrameRecord &f = anim.Frame(n);
        Check(f.Left + f.Width <= anim.Width() && f.Top + f.Height <= anim.Height());
        Check(f.StripX + f.Width <= anim.StripWidth() && f.Height <= anim.StripHeight());
        Check(f.Disposal <= 3);
    }
    anim.BuildFirst();
    anim.BuildRest();
    Check(!anim.RestPending());

    const int flip = size > 0 ? data[size - 1] & 3 : 0;
    for (int n = 1; n <= anim.FrameCount(); ++n) {
        if (n == 2)
            anim.Mirror(flip, 1, anim.FrameCount(), true);
        anim.Compose(n);
    }
    anim.Compose(1);

    const int last = anim.FrameCount();
    const std::vector<std::uint8_t> gif = anigif::FrameToGif(anim, last);
    const anigif::FrameRecord &f = anim.Frame(last);
    if (f.Width <= 0 || f.Height <= 0) {
        Check(gif.empty());
        return 0;
    }
    anigif::Animation back;
    Check(back.Load(gif) == anigif::ParseError::None);
    back.BuildRest();
    Check(back.StatusOf(1) == anigif::DecodeStatus::Complete);
    for (int y = 0; y < f.Height; ++y)
        for (int x = 0; x < f.Width; ++x)
            Check(back.StripAt(x, y) == anim.StripAt(f.StripX + x, y));
    return 0;
}
