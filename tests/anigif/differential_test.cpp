// Every composed frame of GIFs written by other encoders against what giflib
// and Qt's own GIF reader make of the same bytes.
#include "anigif/animation.h"
#include "gif_corpus.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <span>
#include <string>
#include <vector>

namespace {

std::span<const std::uint8_t> View(const QByteArray &b)
{
    return {reinterpret_cast<const std::uint8_t *>(b.constData()), std::size_t(b.size())};
}

const std::vector<corpus::GifCase> &Corpus()
{
    static const std::vector<corpus::GifCase> c = corpus::Build();
    return c;
}

// The first pixel where two canvases differ, for the failure message.
std::string FirstDifference(const std::uint32_t *ours, const std::vector<std::uint32_t> &theirs, int width)
{
    for (std::size_t i = 0; i < theirs.size(); ++i)
        if (ours[i] != theirs[i])
            return "pixel (" + std::to_string(int(i) % width) + ", " + std::to_string(int(i) / width) + "): ours " +
                   QString::number(ours[i], 16).toStdString() + ", theirs " +
                   QString::number(theirs[i], 16).toStdString();
    return {};
}

std::vector<QImage> QtFrames(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    std::vector<QImage> out;
    QImage img;
    while (reader.read(&img))
        out.push_back(img.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    return out;
}

TEST(Differential, CorpusCoversTheFeatures)
{
    ASSERT_TRUE(corpus::HaveGifsicle()) << "gifsicle is needed to build the corpus (scripts/deps.sh installs it)";
    int interlaced = 0, locals = 0, transparent = 0, gifsicle = 0;
    bool disposal[4] = {};
    bool codeSizes[9] = {};
    for (const auto &c : Corpus()) {
        const anigif::GifFile f = anigif::ParseGif(View(c.bytes));
        ASSERT_TRUE(f.ok()) << c.name;
        gifsicle += c.name.rfind("gifsicle", 0) == 0;
        for (std::size_t i = 0; i < f.frames.size(); ++i) {
            interlaced += f.ranges[i].interlaced;
            locals += f.frames[i].Palette != 0;
            transparent += f.frames[i].Transparent;
            disposal[f.frames[i].Disposal] = true;
            codeSizes[std::uint8_t(c.bytes[qsizetype(f.ranges[i].codeSizeAt)])] = true;
        }
    }
    EXPECT_GT(interlaced, 0);
    EXPECT_GT(locals, 0);
    EXPECT_GT(transparent, 0);
    EXPECT_GT(gifsicle, 20);
    for (bool d : disposal)
        EXPECT_TRUE(d);
    for (int bits = 2; bits <= 8; ++bits)
        EXPECT_TRUE(codeSizes[bits]) << bits;
}

TEST(Differential, EveryComposedFrameMatchesGiflib)
{
    for (const auto &c : Corpus()) {
        SCOPED_TRACE(c.name);
        const corpus::Composed ref = corpus::Compose(c.bytes);
        ASSERT_TRUE(ref.ok);
        anigif::Animation anim;
        ASSERT_EQ(anim.Load(View(c.bytes)), anigif::ParseError::None);
        anim.BuildRest();
        ASSERT_EQ(anim.FrameCount(), int(ref.frames.size()));
        ASSERT_EQ(anim.Width(), ref.width);
        ASSERT_EQ(anim.Height(), ref.height);
        for (int n = 1; n <= anim.FrameCount(); ++n) {
            EXPECT_EQ(anim.StatusOf(n), anigif::DecodeStatus::Complete) << "frame " << n;
            const std::uint32_t *ours = anim.Compose(n);
            const std::string diff = FirstDifference(ours, ref.frames[std::size_t(n - 1)], ref.width);
            EXPECT_TRUE(diff.empty()) << "frame " << n << ": " << diff;
        }
    }
}

// Qt's reader composes on the logical screen, so only files whose screen is
// the frames' extent are compared. Three rules of the control differ from
// the reader's on purpose and are left out: where no frame has painted the
// control shows what lies under it (the reader may paint the file's
// background colour there), a first image's "restore previous" counts as
// "leave", and a file whose every frame clears itself is drawn frame by
// frame on the bare control. Everything else must agree pixel for pixel.
TEST(Differential, EveryComposedFrameMatchesQtsReader)
{
    int compared = 0;
    for (const auto &c : Corpus()) {
        SCOPED_TRACE(c.name);
        anigif::Animation anim;
        ASSERT_EQ(anim.Load(View(c.bytes)), anigif::ParseError::None);
        anim.BuildRest();
        const anigif::GifFile &f = anim.File();
        if (f.screenWidth != anim.Width() || f.screenHeight != anim.Height())
            continue;
        if (anim.HasBackBuffer() && !anim.HasMask())
            continue;
        if (corpus::FirstDisposal(c.bytes) == 3 || (!anim.HasBackBuffer() && anim.FrameCount() > 1))
            continue;
        const std::vector<QImage> qt = QtFrames(c.bytes);
        ASSERT_EQ(int(qt.size()), anim.FrameCount());
        for (int n = 1; n <= anim.FrameCount(); ++n) {
            const QImage &q = qt[std::size_t(n - 1)];
            ASSERT_EQ(q.size(), QSize(anim.Width(), anim.Height()));
            const std::uint32_t *ours = anim.Compose(n);
            int bad = 0;
            for (int y = 0; y < q.height(); ++y) {
                const auto *row = reinterpret_cast<const std::uint32_t *>(q.constScanLine(y));
                for (int x = 0; x < q.width(); ++x) {
                    const std::uint32_t o = ours[std::size_t(y) * std::size_t(anim.Width()) + std::size_t(x)];
                    if (o == row[x] || o == 0)
                        continue;
                    if (++bad == 1)
                        ADD_FAILURE() << "frame " << n << " pixel (" << x << ", " << y << "): ours " << std::hex << o
                                      << ", Qt " << row[x];
                }
            }
            ++compared;
        }
    }
    EXPECT_GT(compared, 40);
}

} // namespace
