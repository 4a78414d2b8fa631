// The block structure: what a file's blocks become, and what a broken or
// hostile file becomes instead of a crash, a hang or a huge allocation.
#include "anigif/animation.h"
#include "anigif/gif_file.h"
#include "gif_bytes.h"
#include "table/resource_pictures.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using anigif::ParseError;
using handmade::Gif;

// Copies nothing, so the array must outlive the span.
std::span<const std::uint8_t> View(const QByteArray &b)
{
    return {reinterpret_cast<const std::uint8_t *>(b.constData()), std::size_t(b.size())};
}

// Holds what the parser should report, not what the file stores: delay is in milliseconds, so 7
// hundredths is 70 here. Palette 0 is the global table, and local tables count from 1 in file
// order.
struct FrameWant {
    int left, top, width, height, delay, palette, transparent, transIndex, disposal;
};

// The file is built by a function when its test runs. When error is not None, only the error is
// compared and the remaining fields are fillers.
struct ParseCase {
    std::string name;
    std::function<Gif()> make;
    ParseError error;
    int width, height, loops;
    std::vector<FrameWant> frames;
};

class Parsing : public ::testing::TestWithParam<ParseCase> {};

TEST_P(Parsing, FileBecomesFrames)
{
    const ParseCase &c = GetParam();
    // Kept in a variable because the view handed to the parser points into it.
    const Gif g = c.make();
    const anigif::GifFile f = anigif::ParseGif(g.View());
    ASSERT_EQ(f.error, c.error);
    if (c.error != ParseError::None)
        return;
    EXPECT_EQ(f.width, c.width);
    EXPECT_EQ(f.height, c.height);
    EXPECT_EQ(f.loops, c.loops);
    // Stops the test on a different count, since the loop below indexes both lists.
    ASSERT_EQ(f.frames.size(), c.frames.size());
    for (std::size_t i = 0; i < c.frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        const anigif::FrameRecord &r = f.frames[i];
        const FrameWant &w = c.frames[i];
        EXPECT_EQ(r.Left, w.left);
        EXPECT_EQ(r.Top, w.top);
        EXPECT_EQ(r.Width, w.width);
        EXPECT_EQ(r.Height, w.height);
        EXPECT_EQ(r.Delay, w.delay);
        EXPECT_EQ(r.Palette, w.palette);
        EXPECT_EQ(r.Transparent, w.transparent);
        EXPECT_EQ(r.TransIndex, w.transIndex);
        EXPECT_EQ(r.Disposal, w.disposal);
    }
}

// What Image(0, 0, 1, 1) yields with no control block and the global table.
const FrameWant kPlain{0, 0, 1, 1, 0, 0, 0, 0, 0};

// Some rows show how values are changed on the way in. Control(3, 7) before the first image gives
// 70 ms and disposal 0, while the same method on the second image stays 3. Of two control blocks
// before one image the later replaces the earlier whole, so transparent index 3 is gone in
// second_control_block_counts. The last argument takes the test's name from the row, so names must
// be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Blocks, Parsing,
    ::testing::Values(
        ParseCase{"signature_upper", [] { return Gif("GIF89A").Image(0, 0, 1, 1).End(); }, ParseError::None, 1, 1, 0, {kPlain}},
        ParseCase{"signature_mixed", [] { return Gif("Gif87a").Image(0, 0, 1, 1).End(); }, ParseError::None, 1, 1, 0, {kPlain}},
        ParseCase{"signature_wrong", [] { return Gif("GIF88a").Image(0, 0, 1, 1).End(); }, ParseError::NotGif, 0, 0, 0, {}},
        ParseCase{"signature_cut", [] { Gif g; g.b = "GIF8"; return g; }, ParseError::NotGif, 0, 0, 0, {}},
        ParseCase{"no_control_blocks", [] { return Gif().Image(0, 0, 1, 1).Image(2, 3, 4, 5).End(); }, ParseError::None, 6, 8, 0,
                  {kPlain, {2, 3, 4, 5, 0, 0, 0, 0, 0}}},
        ParseCase{"previous_before_first_image_leaves",
                  [] { return Gif().Control(3, 7).Image(0, 0, 1, 1).Control(3, 8).Image(0, 0, 1, 1).End(); }, ParseError::None, 1, 1, 0,
                  {{0, 0, 1, 1, 70, 0, 0, 0, 0}, {0, 0, 1, 1, 80, 0, 0, 0, 3}}},
        ParseCase{"unknown_disposal_leaves", [] { return Gif().Control(5, 1).Image(0, 0, 1, 1).Control(7, 1).Image(0, 0, 1, 1).End(); },
                  ParseError::None, 1, 1, 0, {{0, 0, 1, 1, 10, 0, 0, 0, 0}, {0, 0, 1, 1, 10, 0, 0, 0, 0}}},
        ParseCase{"second_control_block_counts",
                  [] { return Gif().Control(1, 5, 3).Control(2, 9).Image(0, 0, 1, 1).End(); }, ParseError::None, 1, 1, 0,
                  {{0, 0, 1, 1, 90, 0, 0, 0, 2}}},
        ParseCase{"transparency", [] { return Gif().Control(1, 0, 255).Image(0, 0, 1, 1).End(); }, ParseError::None, 1, 1, 0,
                  {{0, 0, 1, 1, 0, 0, 1, 255, 1}}},
        ParseCase{"loop_block", [] { return Gif().Loop(0x0203).Image(0, 0, 1, 1).End(); }, ParseError::None, 1, 1, 0x0203, {kPlain}},
        ParseCase{"loop_block_odd_sub_block",
                  [] { return Gif().App("NETSCAPE2.0", {1, 5}).Image(0, 0, 1, 1).End(); }, ParseError::None, 1, 1, 0, {kPlain}},
        ParseCase{"other_blocks_skipped",
                  [] {
                      // An application block with another name, a comment and a plain text block.
                      // Their sub-blocks have to be stepped over by length for the image after
                      // them to be found.
                      return Gif().App("XMP DataXMP", {1, 2, 3}).Bytes({0x21, 0xFE, 3, 'a', 'b', 'c', 0}).Bytes({0x21, 0x01, 2, 9, 9, 0})
                          .Image(0, 0, 1, 1).End();
                  },
                  ParseError::None, 1, 1, 0, {kPlain}},
        ParseCase{"canvas_is_the_frames_extent",
                  [] { return Gif("GIF89a", 1, 500, 400).Image(10, 20, 30, 40).End(); }, ParseError::None, 40, 60, 0,
                  {{10, 20, 30, 40, 0, 0, 0, 0, 0}}},
        ParseCase{"local_tables_numbered_in_order",
                  [] { return Gif().Image(0, 0, 1, 1, 2).Image(0, 0, 1, 1).Image(0, 0, 1, 1, 3).End(); }, ParseError::None, 1, 1, 0,
                  {{0, 0, 1, 1, 0, 1, 0, 0, 0}, kPlain, {0, 0, 1, 1, 0, 2, 0, 0, 0}}},
        ParseCase{"no_table_at_all", [] { return Gif("GIF89a", 0).Image(0, 0, 1, 1).End(); }, ParseError::NoColourTable, 0, 0, 0, {}},
        ParseCase{"no_table_after_frames",
                  [] { return Gif("GIF89a", 0).Image(0, 0, 1, 1, 1).Image(0, 0, 1, 1).End(); }, ParseError::NoColourTable, 0, 0, 0, {}},
        ParseCase{"no_image", [] { return Gif().End(); }, ParseError::NoFrames, 0, 0, 0, {}},
        ParseCase{"ends_right_after_the_table", [] { return Gif(); }, ParseError::NoFrames, 0, 0, 0, {}},
        ParseCase{"cut_in_third_frame_data",
                  [] {
                      Gif g = Gif().Image(0, 0, 1, 1).Image(0, 0, 2, 1).Image(0, 0, 3, 1);
                      // Leaves the code size and a length byte that promises two bytes which are
                      // not there. The descriptor is whole, so the third frame still counts and
                      // makes the canvas 3 wide.
                      g.b.chop(3);
                      return g;
                  },
                  ParseError::None, 3, 1, 0, {kPlain, {0, 0, 2, 1, 0, 0, 0, 0, 0}, {0, 0, 3, 1, 0, 0, 0, 0, 0}}},
        ParseCase{"cut_in_third_descriptor",
                  [] {
                      Gif g = Gif().Image(0, 0, 1, 1).Image(0, 0, 2, 1).Image(0, 0, 3, 1);
                      // Image writes 15 bytes, so 7 remain: the separator, left, top and width,
                      // but no height. The third frame is dropped and the canvas stays 2 wide.
                      g.b.chop(8);
                      return g;
                  },
                  ParseError::None, 2, 1, 0, {kPlain, {0, 0, 2, 1, 0, 0, 0, 0, 0}}},
        ParseCase{"zero_sized_frames_only", [] { return Gif().Image(0, 0, 0, 5).Image(3, 0, 0, 0).End(); }, ParseError::EmptyCanvas, 0, 0, 0, {}},
        ParseCase{"frame_far_outside", [] { return Gif().Image(65535, 65535, 65535, 65535).End(); }, ParseError::TooLarge, 0, 0, 0, {}},
        ParseCase{"strip_too_large",
                  [] {
                      Gif g;
                      // Each frame covers 16 million pixels, 640 million together, asked for by
                      // images of 15 bytes each. The canvas itself is only 8000 x 2000, so it is
                      // the sum that counts.
                      for (int i = 0; i < 40; ++i)
                          g.Image(0, 0, 8000, 2000);
                      return g.End();
                  },
                  ParseError::TooLarge, 0, 0, 0, {}}),
    [](const auto &info) { return info.param.name; });

// Bytes that no encoder writes: each gives a defined result, quickly, and
// never touches memory outside the file or the strip.
TEST(Robustness, BrokenDataGivesDefinedResults)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        ParseError error;
        anigif::DecodeStatus status;  // of frame 1 when the file loads
    };
    // Puts the given bytes behind the descriptor of a 4 x 4 image without a local table, so the
    // first of them is the minimum code size. The trailer follows directly: in data_cut_mid_block
    // it falls inside the block that claims 200 bytes.
    auto withData = [](std::initializer_list<int> data) {
        Gif g;
        g.Byte(0x2C).Word(0).Word(0).Word(4).Word(4).Byte(0);
        return g.Bytes(data).End().b;
    };
    QByteArray endless = Gif().b;
    // A complete comment block of one byte, repeated to a million bytes with no image among them.
    for (int i = 0; i < 200000; ++i)
        endless.append(QByteArray::fromHex("21fe017800"));
    QByteArray chain = Gif().b;
    chain.append(QByteArray::fromHex("21fe"));
    // One comment whose five-byte sub-blocks run to the end of the file without the zero that
    // would close it.
    for (int i = 0; i < 100000; ++i)
        chain.append(QByteArray::fromHex("056162636465"));
    // At code size 2 the codes start 3 bits wide, lowest bits first. 0x3C holds 4 (clear) and then
    // 7, though only 0 to 5 exist so far; 0x06 starts with 6, which is no index. In images_of_junk
    // each descriptor field reads 0x2C2C, a frame 11308 pixels square, hence TooLarge.
    const std::vector<Case> cases = {
        {"code_past_the_table", withData({2, 2, 0x3C, 0}), ParseError::None, anigif::DecodeStatus::Partial},
        {"first_code_not_an_index", withData({2, 1, 0x06, 0}), ParseError::None, anigif::DecodeStatus::Partial},
        {"code_size_zero", withData({0, 2, 0x44, 0x01, 0}), ParseError::None, anigif::DecodeStatus::BadCodeSize},
        {"code_size_twelve", withData({12, 2, 0xFF, 0xFF, 0}), ParseError::None, anigif::DecodeStatus::BadCodeSize},
        {"data_cut_mid_block", withData({2, 200, 0x44}), ParseError::None, anigif::DecodeStatus::Partial},
        {"no_data_at_all", withData({2, 0}), ParseError::None, anigif::DecodeStatus::Partial},
        {"endless_comments", endless, ParseError::NoFrames, anigif::DecodeStatus::Partial},
        {"unterminated_chain", chain, ParseError::NoFrames, anigif::DecodeStatus::Partial},
        {"padding_then_junk", Gif().Image(0, 0, 1, 1).b + QByteArray(5000, '\0') + "junk", ParseError::None,
         anigif::DecodeStatus::Complete},
        {"images_of_junk", Gif().Image(0, 0, 1, 1).b + QByteArray(5000, '\x2C'), ParseError::TooLarge,
         anigif::DecodeStatus::Partial},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        anigif::Animation a;
        ASSERT_EQ(a.Load(View(c.bytes)), c.error);
        if (c.error != ParseError::None)
            continue;
        // Comes before the status and the canvases are asked for, so that frames after the first
        // are covered too.
        a.BuildRest();
        EXPECT_EQ(a.StatusOf(1), c.status);
        // Frames count from 1 here. A frame whose data was broken must still give a canvas.
        for (int n = 1; n <= a.FrameCount(); ++n)
            ASSERT_NE(a.Compose(n), nullptr);
    }
}

// The one pixel that is decoded has index 1, not 0, so it can be told from the two that are never
// reached. Gif's Image always encodes index 0, which is why the image is spelled out here.
TEST(Robustness, UndecodedPixelsStayIndexZero)
{
    Gif g;
    // A descriptor at 0, 0, 3 wide and 1 high, with no local table.
    g.b.append(QByteArray::fromHex("2c000000000300010000"));
    g.Bytes({2, 2, 0x4C, 0x01, 0}).End();  // clear, 1, end: one pixel of three
    anigif::Animation a;
    ASSERT_EQ(a.Load(g.View()), ParseError::None);
    a.BuildRest();
    EXPECT_EQ(a.StatusOf(1), anigif::DecodeStatus::Partial);
    EXPECT_EQ(a.StripAt(0, 0), 1);
    EXPECT_EQ(a.StripAt(1, 0), 0);
    EXPECT_EQ(a.StripAt(2, 0), 0);
}

// Checks a real animation from the program's resources, so replacing that picture means updating
// the figures here.
TEST(WildTileAnimation, FramesAsDrawn)
{
    const auto bytes = Image_Resource::LoadResData(876, u"GIF");
    // Must pass before bytes is dereferenced below.
    ASSERT_TRUE(bytes);
    const anigif::GifFile f = anigif::ParseGif(View(*bytes));
    ASSERT_TRUE(f.ok());
    EXPECT_EQ(f.width, 150);
    EXPECT_EQ(f.height, 143);
    EXPECT_EQ(f.loops, 0);
    // Milliseconds for the 13 frames, 3.5 seconds a round.
    const std::vector<int> delays = {400, 250, 100, 250, 100, 100, 400, 100, 200, 600, 100, 100, 800};
    ASSERT_EQ(f.frames.size(), delays.size());
    for (std::size_t i = 0; i < delays.size(); ++i) {
        EXPECT_EQ(f.frames[i].Delay, delays[i]);
        EXPECT_EQ(f.frames[i].Transparent, 1);
        EXPECT_EQ(f.frames[i].TransIndex, 255);
        // Only the sixth frame clears its area to the background; the others stay in place.
        EXPECT_EQ(f.frames[i].Disposal, i == 5 ? 2 : 1);
    }
    anigif::Animation a;
    ASSERT_EQ(a.Load(View(*bytes)), ParseError::None);
    // Several frames that do not all clear themselves need a kept canvas, and the sixth frame's
    // clearing needs a mask, the same rules as in corpus::Compose.
    EXPECT_TRUE(a.HasBackBuffer());
    EXPECT_TRUE(a.HasMask());
}

} // namespace
