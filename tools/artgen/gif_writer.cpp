/*
 * Writes a list of equally sized frames as one animated GIF with a single palette for the whole
 * file. WriteGif counts the opaque colours of all frames, MedianCut reduces them to at most 255,
 * and Mapper then turns each pixel into the index of the nearest palette entry while giflib writes
 * the rows. The last index is kept for transparent pixels. An empty string means success;
 * otherwise the result is the error text.
 */
#include "gif_writer.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_map>

namespace art {

namespace {

// Palette entries fill 0 to 254 at most, so index 255 is free to mean transparent. kMaxColours
// must not grow past this index, or a real colour would vanish.
constexpr int kTransparentIndex = 255;
constexpr int kMaxColours = 255;

struct ColourCount {
    std::array<int, 3> c;  // r, g, b
    std::uint32_t n;
};

// Range and channel are worked out once, in the constructor, so a box whose colours change has to
// be built anew, as MedianCut does after a split.
struct Box {
    std::vector<ColourCount> colours;
    int range = 0;    // of the widest channel
    int channel = 0;  // that channel

    explicit Box(std::vector<ColourCount> cs) : colours(std::move(cs))
    {
        // Starting at -1 lets red be chosen even when the range is 0, as with a single colour; on
        // a tie the earlier channel stays.
        range = -1;
        for (int ch = 0; ch < 3; ++ch) {
            int lo = 255, hi = 0;
            for (const auto &cc : colours) {
                lo = std::min(lo, cc.c[std::size_t(ch)]);
                hi = std::max(hi, cc.c[std::size_t(ch)]);
            }
            if (hi - lo > range) {
                range = hi - lo;
                channel = ch;
            }
        }
    }
};

// A GIF pixel is either drawn or transparent, so alpha is cut at 128: 127 disappears, 128 is
// solid. The histogram and Mapper share this test, so the palette is built from just the colours
// that are looked up.
bool IsOpaque(QRgb px)
{
    return qAlpha(px) >= 128;
}

// Median cut: the box with the widest channel is split at the pixel-weighted
// median of that channel until there are enough boxes; each box gives the
// weighted mean of its colours.
std::vector<QRgb> MedianCut(std::vector<ColourCount> colours, int maxColours)
{
    std::vector<QRgb> palette;
    // Few enough colours are kept exactly, with no averaging.
    if (int(colours.size()) <= maxColours) {
        for (const auto &cc : colours)
            palette.push_back(qRgb(cc.c[0], cc.c[1], cc.c[2]));
        return palette;
    }
    std::vector<Box> boxes;
    boxes.emplace_back(std::move(colours));
    while (int(boxes.size()) < maxColours) {
        // A box of one colour can't be split. When no other kind is left, pick stays -1 and the
        // palette ends up shorter than allowed.
        int pick = -1, widest = 0;
        for (int i = 0; i < int(boxes.size()); ++i) {
            const Box &box = boxes[std::size_t(i)];
            if (box.colours.size() >= 2 && box.range > widest) {
                widest = box.range;
                pick = i;
            }
        }
        if (pick < 0)
            break;
        // Moving the colours out leaves the box hollow until it is rebuilt below; its channel is
        // still readable.
        std::vector<ColourCount> cs = std::move(boxes[std::size_t(pick)].colours);
        const auto ch = std::size_t(boxes[std::size_t(pick)].channel);
        std::sort(cs.begin(), cs.end(),
                  [ch](const ColourCount &a, const ColourCount &b) { return a.c[ch] < b.c[ch]; });
        std::uint64_t total = 0;
        for (const auto &cc : cs)
            total += cc.n;
        std::uint64_t run = 0;
        std::size_t cut = 1;
        // Stopping before the last colour leaves at least one for the upper half, and cut is at
        // least 1, so neither half is empty. With pixel counts 1, 1, 5, 1 the total is 8 and the
        // run goes 1, 2, 7; 2 * 7 reaches 8, so cut is 3.
        for (std::size_t i = 0; i + 1 < cs.size(); ++i) {
            run += cs[i].n;
            cut = i + 1;
            if (2 * run >= total)
                break;
        }
        std::vector<ColourCount> upper(cs.begin() + std::ptrdiff_t(cut), cs.end());
        cs.resize(cut);
        boxes[std::size_t(pick)] = Box(std::move(cs));
        boxes.emplace_back(std::move(upper));
    }
    for (const auto &box : boxes) {
        // The sums are 64 bits wide because a channel value times its pixel count can pass 32 bits
        // at about 17 million pixels.
        std::array<std::uint64_t, 3> sum{};
        std::uint64_t n = 0;
        for (const auto &cc : box.colours) {
            for (std::size_t ch = 0; ch < 3; ++ch)
                sum[ch] += std::uint64_t(cc.c[ch]) * cc.n;
            n += cc.n;
        }
        palette.push_back(qRgb(int(sum[0] / n), int(sum[1] / n), int(sum[2] / n)));
    }
    return palette;
}

// Keeps a reference to the palette, which must outlive it. The cache lasts over all frames, so the
// palette is searched once for each distinct colour.
class Mapper {
public:
    explicit Mapper(const std::vector<QRgb> &palette) : palette_(palette) {}
    GifPixelType Index(QRgb px)
    {
        if (!IsOpaque(px))
            return kTransparentIndex;
        // With alpha forced to full, pixels that differ in alpha alone share one cache entry, as
        // they share one histogram entry.
        const QRgb key = px | 0xff000000u;
        if (const auto it = cache_.find(key); it != cache_.end())
            return it->second;
        int best = 0;
        long bestDistance = -1;
        for (int i = 0; i < int(palette_.size()); ++i) {
            const QRgb p = palette_[std::size_t(i)];
            const long dr = qRed(p) - qRed(px), dg = qGreen(p) - qGreen(px), db = qBlue(p) - qBlue(px);
            // Squared differences are weighted towards green, then red: being off by 10 costs 400
            // in green, 300 in red and 200 in blue. On a tie the lower index wins.
            const long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
            if (bestDistance < 0 || d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        cache_.emplace(key, GifPixelType(best));
        return GifPixelType(best);
    }

private:
    const std::vector<QRgb> &palette_;
    std::unordered_map<QRgb, GifPixelType> cache_;
};

QString GifError(int code)
{
    // giflib returns null for a code it doesn't know.
    const char *text = GifErrorString(code);
    return QString::fromLatin1(text ? text : "unknown giflib error");
}

} // namespace

// The frames are checked, converted and counted before the file is opened, so a rejected list
// leaves an existing file at `path` untouched.
QString WriteGif(const QString &path, const std::vector<GifFrame> &frames)
{
    if (frames.empty() || frames.front().image.isNull())
        return QStringLiteral("no frames");
    const QSize size = frames.front().image.size();

    std::vector<QImage> images;
    std::unordered_map<QRgb, std::uint32_t> histogram;
    for (const auto &frame : frames) {
        if (frame.image.size() != size)
            return QStringLiteral("frames differ in size");
        // In this format a scan line is an array of QRgb with plain, not premultiplied, colours,
        // which both pixel loops rely on.
        QImage img = frame.image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < img.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
            for (int x = 0; x < img.width(); ++x)
                if (IsOpaque(line[x]))
                    ++histogram[line[x] | 0xff000000u];
        }
        images.push_back(std::move(img));
    }
    std::vector<ColourCount> colours;
    colours.reserve(histogram.size());
    for (const auto &[rgb, n] : histogram)
        colours.push_back({{qRed(rgb), qGreen(rgb), qBlue(rgb)}, n});
    // Keep the palette independent of hash order, so builds are repeatable.
    std::sort(colours.begin(), colours.end(),
              [](const ColourCount &a, const ColourCount &b) { return a.c < b.c; });
    const std::vector<QRgb> palette = MedianCut(std::move(colours), kMaxColours);

    // Unused entries stay black. The map is made with all 256 because giflib accepts only powers
    // of two.
    std::array<GifColorType, 256> entries{};
    for (std::size_t i = 0; i < palette.size(); ++i)
        entries[i] = {GifByteType(qRed(palette[i])), GifByteType(qGreen(palette[i])),
                      GifByteType(qBlue(palette[i]))};
    ColorMapObject *map = GifMakeMapObject(256, entries.data());
    if (!map)
        return QStringLiteral("out of memory");

    int error = 0;
    const QByteArray fileName = path.toLocal8Bit();
    GifFileType *gif = EGifOpenFileName(fileName.constData(), false, &error);
    if (!gif) {
        GifFreeMapObject(map);
        return GifError(error);
    }
    // Graphics control blocks, which carry delay and transparency, belong to GIF89a. The version
    // has to be set before the screen description, which writes the file header.
    EGifSetGifVersion(gif, true);
    // The code is passed by value because closing frees `gif` and its Error field with it. The map
    // is freed separately: giflib works on its own copy.
    auto fail = [&](int code) {
        const QString message = GifError(code);
        int ignored = 0;
        EGifCloseFile(gif, &ignored);
        GifFreeMapObject(map);
        return message;
    };
    if (EGifPutScreenDesc(gif, size.width(), size.height(), 8, 0, map) == GIF_ERROR)
        return fail(gif->Error);

    Mapper mapper(palette);
    std::vector<GifPixelType> row(std::size_t(size.width()));
    for (std::size_t f = 0; f < frames.size(); ++f) {
        GraphicsControlBlock gcb{};
        // The cast hands the enum's number straight to giflib, so its values must be the GIF
        // disposal codes.
        gcb.DisposalMode = int(frames[f].disposal);
        gcb.UserInputFlag = false;
        gcb.DelayTime = frames[f].delayCentiseconds;
        gcb.TransparentColor = kTransparentIndex;
        GifByteType extension[4];
        const std::size_t length = EGifGCBToExtension(&gcb, extension);
        // A control block applies to the image that follows it, so it's written anew before each
        // frame.
        if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension) == GIF_ERROR)
            return fail(gif->Error);
        // Each frame covers the whole canvas, and the null map makes it use the shared palette.
        if (EGifPutImageDesc(gif, 0, 0, size.width(), size.height(), false, nullptr) == GIF_ERROR)
            return fail(gif->Error);
        const QImage &img = images[f];
        for (int y = 0; y < size.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
            for (int x = 0; x < size.width(); ++x)
                row[std::size_t(x)] = mapper.Index(line[x]);
            if (EGifPutLine(gif, row.data(), size.width()) == GIF_ERROR)
                return fail(gif->Error);
        }
    }
    GifFreeMapObject(map);
    // Closing writes the end of the file and can still fail. The reason comes back through
    // `error`, as `gif` is no longer usable.
    if (EGifCloseFile(gif, &error) == GIF_ERROR)
        return GifError(error);
    return {};
}

} // namespace art
