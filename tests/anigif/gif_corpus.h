/*
 * Turns a table of recipes into GIF files held in memory and works out the canvases such files
 * should show. Specs supplies the recipes, Write encodes each one through giflib, and Build
 * gathers the results and hands those with two or more frames to gifsicle for re-encoding. On the
 * reading side Slurp decodes bytes already in memory, and Compose and FirstDisposal both start
 * from it. Palettes and pixels derive from the seed in the recipe, so a giflib file has the same
 * picture on each run.
 */
#pragma once

// GIF files written at test time by encoders that are not ours: giflib
// directly, and gifsicle re-encoding giflib's output. A reference composer
// puts giflib's decoding of a file together frame by frame, by the control's
// rules for disposal and transparency.
#include <gif_lib.h>

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace corpus {

// Specs fills this by position, so a field inserted in the middle would shift the meaning of its
// rows. A new one belongs at the end with a default.
struct FrameSpec {
    int left = 0, top = 0, width = 0, height = 0;
    int localBits = 0;      // 0: no local table, else a table of 2^bits colours
    bool interlace = false;
    int transparent = -1;   // index, or -1
    int disposal = 0;
    int delay = 10;         // hundredths of a second
    // Zero makes Write leave out the control block, and then transparent, disposal and delay have
    // no effect on the file.
    int gce = true;
};

struct GifRecipe {
    std::string name;
    int screenWidth = 0, screenHeight = 0;
    // With 0, each frame needs localBits of its own, or its pixels have no table to index.
    int globalBits = 8;     // 0: no global table
    int loops = -1;         // -1: no loop block
    std::vector<FrameSpec> frames;
    unsigned seed = 1;
};

struct GifCase {
    std::string name;
    QByteArray bytes;
};

// A generator of our own keeps the sequence independent of the C library's rand. The unsigned
// product wraps by design, and the result lies in 0 to 32767: a state of 1 gives 16838 first.
inline unsigned Next(unsigned &s)
{
    s = s * 1103515245u + 12345u;
    return (s >> 16) & 0x7FFF;
}

// The multipliers are odd, so the up to 256 entries of a table all differ and a wrong index shows
// as a wrong colour. Entry 1 with seed 1 is (48, 98, 56). giflib copies the colours, so the vector
// may go, but the caller must release the map with GifFreeMapObject.
inline ColorMapObject *MakeMap(int bits, unsigned seed)
{
    const int n = 1 << bits;
    std::vector<GifColorType> colours(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        colours[std::size_t(i)].Red = GifByteType((i * 37 + seed * 11) & 0xFF);
        colours[std::size_t(i)].Green = GifByteType((i * 91 + seed * 7) & 0xFF);
        colours[std::size_t(i)].Blue = GifByteType((i * 53 + seed * 3) & 0xFF);
    }
    return GifMakeMapObject(n, colours.data());
}

// giflib's output callback. UserData is the array given to EGifOpen, and a return value other than
// n would count as a failed write.
inline int WriteBytes(GifFileType *gif, const GifByteType *data, int n)
{
    auto *out = static_cast<QByteArray *>(gif->UserData);
    out->append(reinterpret_cast<const char *>(data), n);
    return n;
}

// Rows of runs, gradients and noise, so that codes of every length occur.
inline std::vector<GifByteType> Pixels(int w, int h, int colours, unsigned seed)
{
    std::vector<GifByteType> px(std::size_t(w) * std::size_t(h));
    unsigned s = seed;
    for (int y = 0; y < h; ++y) {
        // The kind is drawn once per row from the same stream as the noise, so inserting a draw
        // anywhere changes all later pixels.
        const int kind = int(Next(s) % 4);
        for (int x = 0; x < w; ++x) {
            int v = 0;
            switch (kind) {
            case 0: v = (x / 7 + y / 5); break;
            case 1: v = int(Next(s)); break;
            case 2: v = (x * y) >> 3; break;
            default: v = x < w / 2 ? 1 : int(Next(s) % 3); break;
            }
            // The remainder keeps the index inside the table: a noise value of 16838 with 32
            // colours becomes 6.
            px[std::size_t(y) * std::size_t(w) + std::size_t(x)] = GifByteType(v % colours);
        }
    }
    return px;
}

// giflib writes straight through, so the calls must follow the order of the file: screen, loop
// block, then for each frame its control block, descriptor and rows.
inline QByteArray Write(const GifRecipe &recipe)
{
    QByteArray out;
    int error = 0;
    GifFileType *gif = EGifOpen(&out, WriteBytes, &error);
    // Must come before the screen descriptor, which writes the signature. Extension blocks belong
    // to GIF89a.
    EGifSetGifVersion(gif, true);
    ColorMapObject *global = recipe.globalBits ? MakeMap(recipe.globalBits, recipe.seed) : nullptr;
    EGifPutScreenDesc(gif, recipe.screenWidth, recipe.screenHeight, 8, 0, global);
    if (recipe.loops >= 0) {
        const GifByteType app[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
        // The count is stored low byte first after the sub-block's identifier 1, so loops of 2
        // gives the bytes 1, 2, 0.
        const GifByteType sub[] = {1, GifByteType(recipe.loops & 0xFF), GifByteType(recipe.loops >> 8)};
        EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
        EGifPutExtensionBlock(gif, sizeof app, app);
        EGifPutExtensionBlock(gif, sizeof sub, sub);
        EGifPutExtensionTrailer(gif);
    }
    unsigned seed = recipe.seed;
    for (const FrameSpec &f : recipe.frames) {
        if (f.gce) {
            GraphicsControlBlock gcb{};
            gcb.DisposalMode = f.disposal;
            gcb.DelayTime = f.delay;
            gcb.TransparentColor = f.transparent < 0 ? NO_TRANSPARENT_COLOR : f.transparent;
            GifByteType ext[4];
            EGifGCBToExtension(&gcb, ext);
            // A control block applies to the image that follows it, so it is written before the
            // descriptor.
            EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
        }
        // The seed moves on for each local table and again for each frame's pixels, so two frames
        // with equal specs still differ.
        ColorMapObject *local = f.localBits ? MakeMap(f.localBits, ++seed) : nullptr;
        const int colours = f.localBits ? 1 << f.localBits : 1 << recipe.globalBits;
        EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlace, local);
        std::vector<GifByteType> px = Pixels(f.width, f.height, colours, ++seed);
        if (f.interlace) {
            // giflib stores rows in the order it is given them, so the four passes are made here.
            // A height of 17 sends rows 0, 8, 16, then 4, 12, then 2, 6, 10, 14, then the odd
            // ones.
            static const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int y = start[pass]; y < f.height; y += step[pass])
                    EGifPutLine(gif, px.data() + std::size_t(y) * std::size_t(f.width), f.width);
        } else {
            for (int y = 0; y < f.height; ++y)
                EGifPutLine(gif, px.data() + std::size_t(y) * std::size_t(f.width), f.width);
        }
        if (local)
            GifFreeMapObject(local);
    }
    // Closing writes the trailer into out and frees the handle, so out is complete only after this
    // call.
    EGifCloseFile(gif, &error);
    if (global)
        GifFreeMapObject(global);
    return out;
}

inline std::vector<GifRecipe> Specs()
{
    std::vector<GifRecipe> s;
    // One frame per colour-table size: codes from 2 to 8 bits wide at the start.
    for (int bits = 1; bits <= 8; ++bits)
        s.push_back({"bits" + std::to_string(bits), 37, 23, bits, -1, {{0, 0, 37, 23, 0, false, -1, 0, 5}}, unsigned(bits)});
    // The small heights leave passes empty: 3 rows have nothing for the second pass, and 1 row
    // uses the first alone.
    s.push_back({"interlaced", 61, 45, 8, 0,
                 {{0, 0, 61, 45, 0, true, -1, 1, 10}, {3, 5, 20, 17, 0, true, 4, 1, 10},
                  {0, 0, 61, 1, 0, true, -1, 1, 10}, {10, 10, 7, 3, 0, true, -1, 1, 10}}, 11});
    s.push_back({"local_palettes", 40, 30, 4, 2,
                 {{0, 0, 40, 30, 0, false, -1, 1, 10}, {5, 5, 20, 20, 3, false, -1, 1, 10},
                  {0, 0, 40, 30, 0, false, 2, 1, 10}, {10, 0, 30, 30, 6, false, 9, 1, 10}}, 12});
    s.push_back({"no_global_table", 33, 33, 0, -1,
                 {{0, 0, 33, 33, 5, false, -1, 1, 10}, {1, 1, 31, 31, 2, false, 0, 1, 10}}, 13});
    s.push_back({"transparent_first", 50, 40, 8, 0,
                 {{0, 0, 50, 40, 0, false, 7, 1, 10}, {10, 10, 30, 20, 0, false, 3, 1, 10},
                  {0, 0, 50, 40, 0, false, 1, 1, 10}}, 14});
    s.push_back({"disposal_background", 48, 48, 8, 0,
                 {{0, 0, 48, 48, 0, false, -1, 1, 10}, {8, 8, 16, 16, 0, false, 5, 2, 10},
                  {16, 16, 24, 24, 0, false, 6, 1, 10}, {0, 24, 48, 24, 0, false, -1, 2, 10},
                  {4, 4, 20, 30, 0, false, 2, 0, 10}}, 15});
    // Frames 2 and 3 overlap and both restore, so frame 3 must save the canvas after frame 2 has
    // been undone.
    s.push_back({"disposal_previous", 48, 48, 8, 0,
                 {{0, 0, 48, 48, 0, false, 0, 1, 10}, {8, 8, 16, 16, 0, false, 5, 3, 10},
                  {16, 16, 24, 24, 0, false, 6, 3, 10}, {0, 0, 20, 20, 0, false, -1, 1, 10},
                  {4, 4, 30, 30, 0, false, 2, 3, 10}, {2, 2, 10, 10, 0, false, -1, 0, 10}}, 16});
    // Each frame clears itself, so Compose draws each on an empty canvas.
    s.push_back({"all_background", 30, 20, 8, 0,
                 {{0, 0, 30, 20, 0, false, 3, 2, 10}, {5, 5, 10, 10, 0, false, -1, 2, 10},
                  {0, 0, 30, 20, 0, false, 4, 2, 10}}, 17});
    // The frames reach far past the 1 x 1 screen, and their extent of 3 x 257 is what Compose uses
    // as the canvas.
    s.push_back({"odd_sizes", 1, 1, 8, 0,
                 {{0, 0, 1, 1, 0, false, -1, 1, 10}, {0, 0, 3, 257, 0, false, -1, 1, 10},
                  {2, 100, 1, 1, 0, false, -1, 1, 10}, {0, 256, 1, 1, 2, false, -1, 1, 10}}, 18});
    s.push_back({"no_control_blocks", 40, 25, 8, -1,
                 {{0, 0, 40, 25, 0, false, -1, 0, 0, false}, {3, 3, 30, 10, 0, false, -1, 0, 0, false}}, 19});
    s.push_back({"opaque_first_small", 40, 40, 8, 0,
                 {{0, 0, 20, 20, 0, false, -1, 1, 10}, {10, 10, 30, 30, 0, false, -1, 1, 10}}, 20});
    s.push_back({"large_noise", 300, 200, 8, 0,
                 {{0, 0, 300, 200, 0, false, -1, 1, 10}, {0, 0, 300, 200, 0, true, 200, 1, 10}}, 21});
    return s;
}

// Runs gifsicle with `args` on `in`; empty when it fails.
inline QByteArray Gifsicle(const QByteArray &in, const QStringList &args)
{
#ifdef MJ_GIFSICLE
    QProcess p;
    p.start(QStringLiteral(MJ_GIFSICLE), args);
    // Waited for as long as a loaded machine takes (a hang ends with the
    // test's limit).
    if (!p.waitForStarted(-1))
        return {};
    p.write(in);
    // Closing the channel gives gifsicle the end of its input. Without it the program would go on
    // reading and the unlimited wait below would not end.
    p.closeWriteChannel();
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
#else
    (void)in;
    (void)args;
    return {};
#endif
}

// Tells only whether a path to gifsicle was set at build time. Gifsicle returns an empty array
// both without that path and on failure, so a caller needs this to tell them apart.
inline bool HaveGifsicle()
{
#ifdef MJ_GIFSICLE
    return true;
#else
    return false;
#endif
}

// The whole corpus: every giflib file, and gifsicle's re-encodings of the
// animated ones (optimised with transparency and cropped frames, interlaced,
// reduced palettes, explicit disposal methods).
inline std::vector<GifCase> Build()
{
    // At most 85 files: 19 recipes, and six variants of each of the 11 that have more than one
    // frame.
    std::vector<GifCase> out;
    for (const GifRecipe &recipe : Specs()) {
        const QByteArray gif = Write(recipe);
        out.push_back({"giflib/" + recipe.name, gif});
        if (recipe.frames.size() < 2)
            continue;
        const std::vector<std::pair<std::string, QStringList>> variants = {
            {"O3", {"-O3"}},
            {"interlace", {"--interlace"}},
            {"colors16", {"--colors", "16"}},
            {"previous", {"--disposal", "previous"}},
            {"background", {"--disposal", "background"}},
            {"O2_careful", {"-O2", "--careful"}},
        };
        for (const auto &[tag, args] : variants) {
            QByteArray v = Gifsicle(gif, args);
            // A variant that gifsicle could not make is left out, so the length of the corpus is
            // not fixed.
            if (!v.isEmpty())
                out.push_back({"gifsicle-" + tag + "/" + recipe.name, v});
        }
    }
    return out;
}

// giflib's reading of a file, composed frame by frame: premultiplied ARGB
// canvases of the frames' extent.
struct Composed {
    int width = 0, height = 0;
    std::vector<std::vector<std::uint32_t>> frames;
    // Stays false, with no frames, when giflib cannot read the file.
    bool ok = false;
};

// UserData is the file and the offset reached in it. Near the end fewer bytes are handed over than
// asked for: at offset 8 of 10, a request for 4 yields 2, and giflib sees the shortfall.
inline int ReadBytes(GifFileType *gif, GifByteType *to, int n)
{
    auto *src = static_cast<std::pair<const QByteArray *, int> *>(gif->UserData);
    const int left = int(src->first->size()) - src->second;
    const int take = std::min(n, left);
    std::memcpy(to, src->first->constData() + src->second, std::size_t(take));
    src->second += take;
    return take;
}

// The handle keeps the address of src, so src must outlive it. The caller closes a handle it
// receives; after a failed decode it is closed here and null comes back.
inline GifFileType *Slurp(std::pair<const QByteArray *, int> &src)
{
    int error = 0;
    GifFileType *gif = DGifOpen(&src, ReadBytes, &error);
    if (!gif)
        return nullptr;
    if (DGifSlurp(gif) != GIF_OK) {
        DGifCloseFile(gif, &error);
        return nullptr;
    }
    return gif;
}

// Works in two passes, because the canvas size and its starting colour depend on all the frames,
// not just the first.
inline Composed Compose(const QByteArray &bytes)
{
    Composed c;
    std::pair<const QByteArray *, int> src{&bytes, 0};
    GifFileType *gif = Slurp(src);
    if (!gif)
        return c;
    const int n = gif->ImageCount;
    struct F {
        int l, t, w, h, trans, disposal;
        const ColorMapObject *map;
        const GifByteType *px;
    };
    std::vector<F> fs;
    for (int i = 0; i < n; ++i) {
        const SavedImage &im = gif->SavedImages[i];
        // A frame without a control block ends up with these values. The index has to be -1 there,
        // since 0 is a real index.
        GraphicsControlBlock gcb{0, false, 0, NO_TRANSPARENT_COLOR};
        DGifSavedExtensionToGCB(gif, i, &gcb);
        int disposal = gcb.DisposalMode;
        // The first frame has nothing earlier to go back to, and methods 4 to 7 have no defined
        // meaning, so both leave the canvas alone.
        if (disposal > 3 || (disposal == 3 && i == 0))
            disposal = 0;
        // The map and pixel pointers are borrowed from gif, which must stay open until the last
        // frame is painted. DGifSlurp has already put interlaced rows in order.
        fs.push_back({im.ImageDesc.Left, im.ImageDesc.Top, im.ImageDesc.Width, im.ImageDesc.Height,
                      gcb.TransparentColor, disposal, im.ImageDesc.ColorMap ? im.ImageDesc.ColorMap : gif->SColorMap,
                      im.RasterBits});
        c.width = std::max(c.width, im.ImageDesc.Left + im.ImageDesc.Width);
        c.height = std::max(c.height, im.ImageDesc.Top + im.ImageDesc.Height);
    }
    // How the canvas starts: transparent, except for an animation that
    // needs no mask (an opaque first frame that spans the canvas, nothing
    // cleared or restored), whose unpainted parts are black.
    bool allBackground = true, anyRestore = false, anyTransparent = false;
    for (const F &f : fs) {
        allBackground &= f.disposal == 2;
        anyRestore |= f.disposal == 2 || f.disposal == 3;
        anyTransparent |= f.trans >= 0;
    }
    const bool backBuffer = n > 1 && !allBackground;
    const bool firstSpans = n > 0 && fs[0].w == c.width && fs[0].h == c.height;
    // In opaque_first_small nothing is transparent or restored, so the corner that no frame paints
    // is black. In transparent_first the first frame's index 7 alone is enough for a transparent
    // start.
    const bool mask = backBuffer && (anyRestore || fs[0].trans >= 0 || (anyTransparent && !firstSpans));
    const std::uint32_t background = backBuffer && !mask ? 0xFF000000u : 0u;

    std::vector<std::uint32_t> canvas(std::size_t(c.width) * std::size_t(c.height), background), saved;
    for (int i = 0; i < n; ++i) {
        const F &f = fs[std::size_t(i)];
        if (!backBuffer)
            std::fill(canvas.begin(), canvas.end(), background);
        // A frame's disposal is carried out just before the next one is drawn, so the canvas
        // stored for it still shows it as painted.
        if (i > 0 && backBuffer) {
            const F &p = fs[std::size_t(i - 1)];
            for (int y = 0; y < p.h; ++y)
                for (int x = 0; x < p.w; ++x) {
                    auto &px = canvas[std::size_t(p.t + y) * std::size_t(c.width) + std::size_t(p.l + x)];
                    if (p.disposal == 2)
                        px = background;
                    else if (p.disposal == 3)
                        px = saved[std::size_t(y) * std::size_t(p.w) + std::size_t(x)];
                }
        }
        // Taken after the previous frame's disposal and before this frame paints. Earlier it would
        // keep pixels due to vanish, later it would keep the frame itself.
        if (f.disposal == 3) {
            saved.assign(std::size_t(f.w) * std::size_t(f.h), 0);
            for (int y = 0; y < f.h; ++y)
                for (int x = 0; x < f.w; ++x)
                    saved[std::size_t(y) * std::size_t(f.w) + std::size_t(x)] =
                        canvas[std::size_t(f.t + y) * std::size_t(c.width) + std::size_t(f.l + x)];
        }
        for (int y = 0; y < f.h; ++y)
            for (int x = 0; x < f.w; ++x) {
                const int idx = f.px[std::size_t(y) * std::size_t(f.w) + std::size_t(x)];
                if (idx == f.trans)
                    continue;
                std::uint32_t colour = 0xFF000000u;
                // An index past the table, or a frame with no table, paints opaque black.
                // Otherwise (48, 98, 56) becomes 0xFF306238.
                if (f.map && idx < f.map->ColorCount) {
                    const GifColorType &k = f.map->Colors[idx];
                    colour |= std::uint32_t(k.Red) << 16 | std::uint32_t(k.Green) << 8 | k.Blue;
                }
                canvas[std::size_t(f.t + y) * std::size_t(c.width) + std::size_t(f.l + x)] = colour;
            }
        c.frames.push_back(canvas);
    }
    int error = 0;
    DGifCloseFile(gif, &error);
    c.ok = true;
    return c;
}

// The disposal method the file gives its first image, before any rule of
// the control changes it.
inline int FirstDisposal(const QByteArray &bytes)
{
    // Compose turns method 3 on the first image into 0; this returns the 3 as stored, or -1 when
    // the file cannot be read.
    std::pair<const QByteArray *, int> src{&bytes, 0};
    GifFileType *gif = Slurp(src);
    if (!gif)
        return -1;
    GraphicsControlBlock gcb{0, false, 0, NO_TRANSPARENT_COLOR};
    DGifSavedExtensionToGCB(gif, 0, &gcb);
    int error = 0;
    DGifCloseFile(gif, &error);
    return gcb.DisposalMode;
}

} // namespace corpus
