// The current frame as a one-frame GIF: Qt's reader and our own parser must
// both get back exactly the frame's pixels.
#include "anigif/ani_gif.h"
#include "anigif/frame_export.h"
#include "gif_corpus.h"
#include "manual_timer.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>

namespace {

std::span<const std::uint8_t> View(const QByteArray &b)
{
    return {reinterpret_cast<const std::uint8_t *>(b.constData()), std::size_t(b.size())};
}

QImage QtRead(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    return reader.read().convertToFormat(QImage::Format_ARGB32);
}

// Frame n's own pixels: its palette's colours, transparent at its index.
void ExpectSamePixels(const anigif::Animation &a, int n, const QImage &img)
{
    const anigif::FrameRecord &f = a.Frame(n);
    ASSERT_EQ(img.size(), QSize(f.Width, f.Height));
    const anigif::Palette &p = a.PaletteOf(n);
    int bad = 0;
    for (int y = 0; y < f.Height; ++y)
        for (int x = 0; x < f.Width; ++x) {
            const std::uint8_t i = a.StripAt(f.StripX + x, y);
            const QRgb want = f.Transparent && i == f.TransIndex ? 0u : 0xFF000000u | p.colours[i];
            const QRgb got = img.pixel(x, y);
            if ((qAlpha(want) == 0 && qAlpha(got) == 0) || want == got)
                continue;
            if (++bad == 1)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") " << std::hex << got << " for " << want;
        }
}

TEST(Export, EveryCorpusFrameRoundTripsThroughQtsReader)
{
    int frames = 0;
    for (const auto &c : corpus::Build()) {
        SCOPED_TRACE(c.name);
        anigif::Animation a;
        ASSERT_EQ(a.Load(View(c.bytes)), anigif::ParseError::None);
        a.BuildRest();
        for (int n = 1; n <= a.FrameCount(); ++n) {
            SCOPED_TRACE(n);
            const std::vector<std::uint8_t> gif = anigif::FrameToGif(a, n);
            const QByteArray bytes(reinterpret_cast<const char *>(gif.data()), qsizetype(gif.size()));
            ExpectSamePixels(a, n, QtRead(bytes));

            // Our own reading of it gives the same indices.
            anigif::Animation back;
            ASSERT_EQ(back.Load(View(bytes)), anigif::ParseError::None);
            back.BuildRest();
            ASSERT_EQ(back.StatusOf(1), anigif::DecodeStatus::Complete);
            for (int y = 0; y < a.Frame(n).Height; ++y)
                for (int x = 0; x < a.Frame(n).Width; ++x)
                    ASSERT_EQ(back.StripAt(x, y), a.StripAt(a.Frame(n).StripX + x, y));
            ++frames;
        }
    }
    EXPECT_GT(frames, 100);
}

TEST(Export, LayoutOfTheFile)
{
    // 300 x 200 of noise fills the code table: the export clears it and
    // goes on, and its data runs over many sub-blocks.
    const QByteArray src = corpus::Write({"n", 300, 200, 8, -1,
                                          {{0, 0, 300, 200, 0, false, -1, 1, 10}, {0, 0, 16, 16, 4, false, 9, 1, 10}}, 4});
    anigif::Animation a;
    ASSERT_EQ(a.Load(View(src)), anigif::ParseError::None);
    a.BuildRest();

    const std::vector<std::uint8_t> opaque = anigif::FrameToGif(a, 1);
    EXPECT_EQ(std::string(opaque.begin(), opaque.begin() + 6), "GIF89a");
    EXPECT_EQ(opaque[10], 0x87);
    EXPECT_EQ(opaque[781], 0x2C);
    EXPECT_EQ(opaque[791], 8);              // minimum code size
    EXPECT_EQ(opaque[792], 254);            // a full sub-block
    EXPECT_EQ(opaque[793] & 0xFF, 0x00);    // the clear code 256 in 9 bits: low byte 0
    EXPECT_EQ(opaque[794] & 1, 1);          // ... and its ninth bit
    std::size_t at = 792, blocks = 0;
    while (opaque[at] != 0) {
        if (opaque[at + std::size_t(opaque[at]) + 1] != 0) {
            EXPECT_EQ(opaque[at], 254);
        }
        at += std::size_t(opaque[at]) + 1;
        ++blocks;
    }
    EXPECT_GT(blocks, 100u);
    EXPECT_EQ(at + 2, opaque.size());
    EXPECT_EQ(opaque.back(), 0x3B);

    // A 16-colour transparent frame: its colours first, black after them,
    // and the control block with its index.
    const std::vector<std::uint8_t> clear = anigif::FrameToGif(a, 2);
    const anigif::Palette &p = a.PaletteOf(2);
    EXPECT_EQ(p.count, 16);
    EXPECT_EQ(clear[13 + 3 * 15 + 2], std::uint8_t(p.colours[15]));
    for (int i = 16 * 3; i < 768; ++i)
        ASSERT_EQ(clear[std::size_t(13 + i)], 0);
    EXPECT_EQ((std::vector<std::uint8_t>(clear.begin() + 781, clear.begin() + 789)),
              (std::vector<std::uint8_t>{0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 9, 0x00}));
    EXPECT_EQ(clear[789], 0x2C);
}

TEST(Export, ControlHandsOutItsCurrentFrameMirrored)
{
    const QByteArray src = corpus::Write({"m", 20, 10, 8, -1,
                                          {{0, 0, 20, 10, 0, false, -1, 1, 10}, {2, 2, 7, 5, 0, false, -1, 1, 10}}, 9});
    ucAniGIF c;
    DriveByHand(c);
    c.SetDelayAnimation(0);
    ASSERT_TRUE(c.LoadAnimatedGIF_Array(src));
    c.SetAction(3);
    const QImage plain = QtRead(c.AnimatedGIF());
    c.SetMirrored(1);
    const QImage mirrored = QtRead(c.AnimatedGIF());
    ASSERT_EQ(plain.size(), QSize(7, 5));
    EXPECT_EQ(mirrored, plain.mirrored(true, false));
    c.SetAction(0);
    EXPECT_TRUE(c.AnimatedGIF().isEmpty());
}

} // namespace
