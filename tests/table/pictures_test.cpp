// The program's pictures: the id tables, every resource they name decoding
// at its size, the loader's failure rule, the decoded-picture cache, the
// wild-tile animation's layout, and the tile-image helper.
#include "table/picture_ids.h"
#include "table/resource_pictures.h"
#include "table/tile_images.h"
#include "test_client.h"
#include "window/main_form.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using Image_Resource::LoadResData;
using Image_Resource::LoadResPicture;
using Image_Resource::PicId;

// Ids the program has pictures for, as ranges.
const std::vector<std::pair<int, int>> kExisting{
    {101, 120}, {123, 137}, {141, 158}, {161, 176}, {183, 410}, {450, 451},
    {600, 605}, {850, 864}, {870, 877}, {880, 884}, {890, 890}};

// Expands the ranges of kExisting, whose ends are both inclusive, so {450, 451} gives two ids and
// {890, 890} gives one. The resource tests use this set as the list of ids that must load.
std::set<int> ExistingIds()
{
    std::set<int> ids;
    for (auto [lo, hi] : kExisting)
        for (int id = lo; id <= hi; ++id)
            ids.insert(id);
    return ids;
}

// Ids 870 to 875 hold JPEG data although they are loaded under the type "GIF" like the rest; 876
// and 877 are real GIFs again.
bool IsJpeg(int id)
{
    return id >= 870 && id <= 875;
}

// The pixel size each picture is drawn at.
QSize ExpectedSize(int id)
{
    // Tile pictures come in five blocks of 36, one per view. Id 376 is 175 past the start, so view
    // 4 and place 31, a face of 50 by 77.
    if (id >= 201 && id <= 380) {
        const int view = (id - 201) / 36, n = (id - 201) % 36;
        static const QSize faces[] = {{50, 58}, {59, 46}, {34, 37}, {59, 46}, {50, 77}};
        static const QSize standing[] = {{50, 77}, {33, 66}, {34, 50}, {34, 66}, {50, 77}};
        static const QSize lying[] = {{38, 56}, {50, 44}, {33, 37}, {50, 44}, {38, 56}};
        // Places 7 and 8 of each block are the standing and the lying back, which can differ in
        // size from the faces. Id 245 is 44 past 201: view 1, place 8, so 50 by 44 where a face of
        // that view is 59 by 46.
        return n == 7 ? standing[view] : n == 8 ? lying[view] : faces[view];
    }
    // Eighteen ids make six buttons of three states each. The third state is two pixels taller, as
    // with id 143 at 50 by 71, except on the last button (156 to 158), where all three states
    // share one size.
    if (id >= 141 && id <= 158) {
        const int button = (id - 141) / 3, state = (id - 141) % 3;
        if (button == 5)
            return {70, 28};
        return {50, state == 2 ? 71 : 69};
    }
    struct Range {
        int lo, hi;
        QSize size;
    };
    // Both ends of a row are inclusive and no two rows overlap, so their order does not matter.
    // The tile and claim-button ids have no row because the branches above have already returned
    // for them.
    static const Range ranges[] = {
        {101, 102, {48, 30}},  {103, 120, {55, 31}},  {123, 125, {82, 80}},  {126, 129, {77, 77}},
        {130, 133, {70, 29}},  {134, 137, {64, 26}},  {161, 166, {50, 56}},  {183, 184, {56, 56}},
        {185, 185, {58, 58}},  {186, 186, {78, 38}},  {187, 187, {84, 27}},  {188, 188, {83, 27}},
        {189, 189, {78, 38}},  {190, 190, {43, 32}},  {191, 200, {85, 90}},  {381, 400, {43, 24}},
        {401, 410, {85, 90}},  {450, 451, {55, 31}},  {600, 605, {24, 24}},  {850, 859, {16, 14}},
        {860, 862, {17, 16}},  {863, 864, {16, 14}},  {870, 870, {175, 138}}, {871, 871, {276, 215}},
        {872, 872, {434, 341}}, {873, 873, {137, 108}}, {874, 874, {216, 168}}, {875, 875, {339, 266}},
        {876, 877, {150, 143}}, {880, 883, {66, 38}},  {884, 884, {140, 105}}, {890, 890, {78, 38}},
    };
    for (const Range &r : ranges)
        if (id >= r.lo && id <= r.hi)
            return r.size;
    // A default QSize is invalid, which the caller tests with isValid() to switch to a range
    // check. Of the existing ids, only 167 to 176 get this far.
    return {};  // the tumbling dice vary
}

// The name is more than a label for failure messages: two tests compare it to find the table that
// has an exception, so it must match the strings used there.
struct NamedTable {
    const char *name;
    std::vector<int> ids;
};

// Copies the id tables into vectors so that one loop can go over tables of different lengths. The
// order is fixed, which lets two results be compared position by position. A table not listed here
// is skipped by the tests that loop over them.
std::vector<NamedTable> Tables(const PictureIds &p)
{
    auto v = [](const auto &a) { return std::vector<int>(a.begin(), a.end()); };
    return {{"tilePicIds", v(p.tilePicIds)},           {"buttonPicIds", v(p.buttonPicIds)},
            {"claimButtonPicIds", v(p.claimButtonPicIds)}, {"claimWordPicIds", v(p.claimWordPicIds)},
            {"dicePicIds", v(p.dicePicIds)},           {"smallDicePicIds", v(p.smallDicePicIds)},
            {"avatarPicIds", v(p.avatarPicIds)},       {"compassPicIds", v(p.compassPicIds)},
            {"bannerPicIds", v(p.bannerPicIds)},       {"dialogButtonPicIds", v(p.dialogButtonPicIds)},
            {"videoSkinPicIds", v(p.videoSkinPicIds)}, {"videoButtonPicIds", v(p.videoButtonPicIds)}};
}

// ---- the tables --------------------------------------------------------

TEST(PictureIdTables, EntriesHoldTheirIds)
{
    const PictureIds full = Image_Resource::InitResourceIds(1.0);
    const PictureIds small = Image_Resource::InitResourceIds(0.78125);
    struct Case {
        const char *what;
        int got, want;
    };
    // The cases sit where the numbering starts, ends or jumps. On the small layout the first two
    // buttons keep 101 and 102 and the third moves to 381; the portraits jump from 200 at entry 9
    // to 401 at entry 10.
    const Case cases[] = {
        {"full button 0", full.buttonPicIds[0], 101},     {"full button 2", full.buttonPicIds[2], 103},
        {"full button 19", full.buttonPicIds[19], 120},   {"small button 0", small.buttonPicIds[0], 101},
        {"small button 1", small.buttonPicIds[1], 102},   {"small button 2", small.buttonPicIds[2], 381},
        {"small button 19", small.buttonPicIds[19], 398}, {"avatar 0", full.avatarPicIds[0], 191},
        {"avatar 9", full.avatarPicIds[9], 200},          {"avatar 10", full.avatarPicIds[10], 401},
        {"avatar 19", full.avatarPicIds[19], 410},        {"banner 0", full.bannerPicIds[0], 123},
        {"compass 3", full.compassPicIds[3], 129},        {"dialog 7", full.dialogButtonPicIds[7], 137},
        {"claim button 17", full.claimButtonPicIds[17], 158}, {"claim word 7", full.claimWordPicIds[7], 190},
        {"die 15", full.dicePicIds[15], 176},             {"small die 5", full.smallDicePicIds[5], 605},
        {"video skin 5", full.videoSkinPicIds[5], 875},   {"video button 15", full.videoButtonPicIds[15], 865},
        {"tile 0", full.tilePicIds[0], 201},              {"tile 179", full.tilePicIds[179], 380},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;
    // Only the table buttons depend on the layout.
    auto same = Tables(full), other = Tables(small);
    // Index t means the same table in both lists because Tables builds them in the same order.
    for (std::size_t t = 0; t < same.size(); ++t) {
        if (std::string(same[t].name) != "buttonPicIds") {
            EXPECT_EQ(same[t].ids, other[t].ids) << same[t].name;
        }
    }
}

TEST(PictureIdTables, TilePictureIsTwoHundredOnePlusViewBlockAndTileNumber)
{
    const PictureIds p = Image_Resource::InitResourceIds(1.0);
    struct Case {
        int view, suitIndex, rank, id;
    };
    const Case cases[] = {
        {4, 3, 5, 376},  // five of dots in the own standing hand
        {1, 0, 9, 245},  // lying back of the left view (honour block, place 8)
        {0, 0, 9, 209},  {2, 0, 9, 281}, {3, 0, 9, 317},  // the wall's backs
        {4, 0, 8, 352},  // standing back of the own hand
        {0, 0, 5, 205},  // red dragon, own lying
        {4, 0, 1, 345},  // East standing: the seat-wind draw shows 147 - seat index
        {3, 3, 9, 344},  // nine of dots, the last of the right view
        {0, 1, 1, 210},  // one of bamboo, own lying
        {4, 2, 1, 363},  // one of characters, standing
    };
    for (const Case &c : cases) {
        // Rank counts from 1 and the table from 0, hence the minus one. Five of dots in the
        // standing hand is 36 * 4 + 9 * 3 + 5 - 1 = 175, and entry 175 holds id 376.
        const int index = 36 * c.view + 9 * c.suitIndex + c.rank - 1;
        EXPECT_EQ(PicId(p.tilePicIds, index), c.id) << "view " << c.view << " suit " << c.suitIndex
                                                     << " rank " << c.rank;
    }
}

TEST(PictureIdTables, IndexesOutsideATableGiveNoId)
{
    const PictureIds p = Image_Resource::InitResourceIds(1.0);
    // Dice values and portrait numbers come from the server.
    for (long long i : {-1LL, 6LL, 254LL, -32768LL})
        EXPECT_FALSE(PicId(p.smallDicePicIds, i)) << i;
    // There are twenty portraits, so 20 is the first index past the end.
    for (long long i : {-1LL, 20LL})
        EXPECT_FALSE(PicId(p.avatarPicIds, i)) << i;
    // A wild tile of rank 10 to 15 reaches past the last tile picture.
    for (long long i : {180LL, 185LL, -1LL})
        EXPECT_FALSE(PicId(p.tilePicIds, i)) << i;
    // The first and last valid entries still give their ids, so the range check does not cut off
    // either end.
    EXPECT_EQ(PicId(p.smallDicePicIds, 0), 600);
    EXPECT_EQ(PicId(p.tilePicIds, 179), 380);
}

// ---- the resources -----------------------------------------------------

TEST(PictureResources, QtCanDecodeGifAndJpeg)
{
    // Qt reads these formats through image plugins. If one is absent, this test names the cause
    // directly, where the decoding tests would only show failed pictures.
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    EXPECT_TRUE(formats.contains("gif"));
    EXPECT_TRUE(formats.contains("jpeg"));
}

TEST(PictureResources, EveryExistingIdDecodesAtItsSize)
{
    for (int id : ExistingIds()) {
        const std::optional<QByteArray> bytes = LoadResData(id, u"GIF");
        // An assertion rather than an expectation, since the bytes are dereferenced right below.
        ASSERT_TRUE(bytes) << id;
        if (IsJpeg(id))
            EXPECT_TRUE(bytes->startsWith("\xFF\xD8\xFF")) << id;
        else
            EXPECT_TRUE(bytes->startsWith("GIF89a")) << id;
        QImage image;
        // No format is passed, so Qt tells GIF from JPEG by the data itself, and one call serves
        // both kinds.
        ASSERT_TRUE(image.loadFromData(*bytes)) << id;
        const QSize want = ExpectedSize(id);
        // An invalid size means that the id has no fixed size, and only bounds on width and height
        // are checked.
        if (want.isValid()) {
            EXPECT_EQ(image.size(), want) << id;
        } else {  // tumbling dice
            EXPECT_GE(image.width(), 45) << id;
            EXPECT_LE(image.width(), 58) << id;
            EXPECT_GE(image.height(), 44) << id;
            EXPECT_LE(image.height(), 56) << id;
        }
    }
}

TEST(PictureResources, EveryTableIdButTheLastVideoButtonExists)
{
    const std::set<int> existing = ExistingIds();
    // Both layouts are walked because the table buttons take different ids on each.
    for (const double sx : {1.0, 0.78125}) {
        const PictureIds p = Image_Resource::InitResourceIds(sx);
        for (const NamedTable &t : Tables(p))
            for (std::size_t i = 0; i < t.ids.size(); ++i) {
                // Entry 15 of this table holds 865, one past the last existing id of its range,
                // 864.
                const bool named865 = std::string(t.name) == "videoButtonPicIds" && i == 15;
                // The comparison works both ways: every other entry must have a picture, and this
                // one must not. Adding a picture for 865 to kExisting would therefore fail here
                // too.
                EXPECT_EQ(existing.count(t.ids[i]) == 1, !named865) << t.name << "[" << i << "]";
            }
    }
}

TEST(PictureResources, IdsWithoutAPictureHaveNoBytes)
{
    // Most of these lie right beside a range of kExisting, such as 121 and 122 between 120 and
    // 123, so a range that is one too long shows up.
    const int missing[] = {-1, 0, 100, 121, 122, 138, 140, 159, 160, 177, 182, 411, 449, 452,
                           599, 606, 849, 865, 869, 878, 879, 885, 889, 891, 32767};
    for (int id : missing)
        EXPECT_FALSE(LoadResData(id, u"GIF")) << id;
    // The type is part of the name; its case is not.
    EXPECT_TRUE(LoadResData(101, u"gif"));
    EXPECT_FALSE(LoadResData(101, u"PNG"));
    EXPECT_FALSE(LoadResData(101, u""));
}

// A minimal walk over a GIF's blocks, bounds-checked, to see what a player
// of the animation will find.
struct GifLayout {
    // Set only when the walk reaches the trailer byte; data that is cut short or has an unknown
    // block leaves it false.
    bool ok = false;
    int width = 0, height = 0;
    int frames = 0;
    bool looping = false;
    // These get one entry per graphic control block, not per image, so they line up with the
    // frames only when each frame has such a block. A transparent index of -1 means that the block
    // declares none.
    std::vector<int> delaysMs, disposals, transparentIndexes;
};

// Steps from block to block without decoding any pixels. It reads the header and the optional
// global colour table, then handles extensions and images until the trailer. The counts gathered
// so far are returned even when the walk fails, so callers check ok as well.
GifLayout Walk(const QByteArray &b)
{
    GifLayout g;
    // Reading past the end gives -1 instead of touching memory outside the array. The cast keeps
    // bytes from 0x80 up from turning negative where char is signed.
    const auto at = [&](qsizetype i) -> int { return i < b.size() ? std::uint8_t(b[i]) : -1; };
    // 13 bytes are the six-byte signature and the seven-byte screen descriptor, which the reads
    // below rely on.
    if (!b.startsWith("GIF89a") || b.size() < 13)
        return g;
    // Sizes are stored low byte first: 0x96 followed by 0x00 is 150.
    g.width = at(6) | at(7) << 8;
    g.height = at(8) | at(9) << 8;
    qsizetype i = 13;
    // The top bit says that a colour table follows, and the low three bits give its size as a
    // power of two. A value of 7 means 2^8 = 256 entries of three bytes, so 768 bytes are skipped.
    if (at(10) & 0x80)
        i += 3 * (qsizetype(1) << ((at(10) & 7) + 1));
    // Passes a chain of sub-blocks, each a length byte followed by that many bytes, and then the
    // zero byte that ends it. i must stand on the first length byte.
    const auto skipSubBlocks = [&] {
        // The size check has to be there: past the end at(i) is -1, which is not zero and would
        // advance i by 0, looping for ever.
        while (i < b.size() && at(i) != 0)
            i += at(i) + 1;
        ++i;
    };
    while (i < b.size()) {
        const int kind = at(i);
        if (kind == 0x3B) {
            g.ok = true;
            return g;
        }
        if (kind == 0x21) {
            const int label = at(i + 1);
            // After the introducer, label and length come a flag byte, a two-byte delay and the
            // transparent index. Disposal is in bits 2 to 4 of the flags, and the delay is in
            // hundredths of a second: 0x28 0x00 is 40, so 400 ms.
            if (label == 0xF9 && at(i + 2) == 4) {
                g.disposals.push_back((at(i + 3) >> 2) & 7);
                g.delaysMs.push_back(10 * (at(i + 4) | at(i + 5) << 8));
                g.transparentIndexes.push_back(at(i + 3) & 1 ? at(i + 6) : -1);
            }
            if (label == 0xFF && b.mid(i + 3, 11) == "NETSCAPE2.0")
                g.looping = true;
            // Moves past the introducer and label only, leaving i on the first length byte.
            // Extensions that were read above and ones of no interest are then skipped the same
            // way.
            i += 2;
            skipSubBlocks();
        } else if (kind == 0x2C) {
            // The flags are the last byte of the ten-byte image descriptor, so they are read
            // before i moves past it. A local colour table, if flagged, comes before the pixel
            // data.
            const int flags = at(i + 9);
            i += 10;
            if (flags & 0x80)
                i += 3 * (qsizetype(1) << ((flags & 7) + 1));
            ++i;  // LZW minimum code size
            skipSubBlocks();
            ++g.frames;
        } else {
            return g;
        }
    }
    // The data ended without a trailer, so ok is still false.
    return g;
}

TEST(PictureResources, WildTileAnimationHasThirteenTimedFramesAndNoLoopBlock)
{
    const std::optional<QByteArray> bytes = LoadResData(876, u"GIF");
    ASSERT_TRUE(bytes);
    const GifLayout g = Walk(*bytes);
    ASSERT_TRUE(g.ok);
    EXPECT_EQ(g.width, 150);
    EXPECT_EQ(g.height, 143);
    EXPECT_EQ(g.frames, 13);
    EXPECT_FALSE(g.looping);
    // The delays add up to 3500 ms for one run through the frames.
    EXPECT_EQ(g.delaysMs, (std::vector<int>{400, 250, 100, 250, 100, 100, 400, 100, 200, 600, 100, 100, 800}));
    // Disposal 1 leaves a frame in place for the next to draw over. The sixth frame has 2, so its
    // area is cleared to the background before the seventh is drawn.
    EXPECT_EQ(g.disposals, (std::vector<int>{1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(g.transparentIndexes, std::vector<int>(13, 255));

    // Qt's reader sees the same frames.
    QBuffer buffer;
    // setData has no effect on an open buffer, so it comes before the reader, which opens the
    // closed device itself.
    buffer.setData(*bytes);
    QImageReader reader(&buffer, "gif");
    EXPECT_EQ(reader.imageCount(), 13);
}

TEST(PictureResources, StillPicturesHaveOneFrame)
{
    // 877 is the still counterpart in size to the animated 876, so a mix-up of the two would show
    // here as thirteen frames.
    for (int id : {101, 201, 376, 141, 161, 191, 877, 884}) {
        const GifLayout g = Walk(*LoadResData(id, u"GIF"));
        EXPECT_TRUE(g.ok) << id;
        EXPECT_EQ(g.frames, 1) << id;
    }
}

// ---- loading into widgets ---------------------------------------------

TEST(LoadResPicture, AnUnscaledLabelTakesThePictureSizeAScaledOneKeepsItsOwn)
{
    QLabel button;
    button.resize(60, 30);
    ASSERT_TRUE(LoadResPicture(103, "GIF", &button));
    EXPECT_EQ(button.size(), QSize(55, 31));
    EXPECT_EQ(button.property("picId").toInt(), 103);
    EXPECT_EQ(button.pixmap().size(), QSize(55, 31));

    QLabel tile;
    // Set before loading, because this flag decides whether the load resizes the label.
    tile.setScaledContents(true);
    tile.resize(36, 50);
    ASSERT_TRUE(LoadResPicture(376, "GIF", &tile));
    EXPECT_EQ(tile.size(), QSize(36, 50));
    // The pixmap keeps its natural size, and the label stretches it to 36 by 50 when it paints.
    EXPECT_EQ(tile.pixmap().size(), QSize(50, 77));
    EXPECT_EQ(tile.property("picId").toInt(), 376);
}

TEST(LoadResPicture, AWindowGetsThePictureAsItsBackground)
{
    QWidget window;
    window.resize(276, 215);
    ASSERT_TRUE(LoadResPicture(871, "GIF", &window));  // JPEG data under the same type
    // Without this flag Qt would not paint the palette's window brush for a child widget, and the
    // picture held there would not show.
    EXPECT_TRUE(window.autoFillBackground());
    EXPECT_EQ(window.palette().brush(QPalette::Window).texture().size(), QSize(276, 215));
    EXPECT_EQ(window.property("picId").toInt(), 871);
    EXPECT_EQ(window.size(), QSize(276, 215));
}

TEST(LoadResPicture, AFailedLoadLeavesPictureAndIdAsTheyWere)
{
    // Holds a factory instead of a widget, so that each kind of target is created fresh inside the
    // loop.
    struct Target {
        const char *what;
        std::function<std::unique_ptr<QWidget>()> make;
    };
    const Target targets[] = {
        {"unscaled label", [] { return std::make_unique<QLabel>(); }},
        {"scaled label",
         [] {
             auto l = std::make_unique<QLabel>();
             l->setScaledContents(true);
             l->resize(16, 14);
             return l;
         }},
        {"window", [] { return std::make_unique<QWidget>(); }},
    };
    struct Attempt {
        int id;
        const char *type;
    };
    // The last two attempts use an id that does exist, so it is the type, unknown or null, that
    // makes them fail.
    const Attempt attempts[] = {{599, "GIF"}, {606, "GIF"}, {865, "GIF"}, {-1, "GIF"},
                                {0, "GIF"},   {121, "GIF"}, {851, "PNG"}, {851, nullptr}};
    for (const Target &t : targets) {
        std::unique_ptr<QWidget> w = t.make();
        // A first successful load gives the failed ones something to disturb. The size is read
        // after it because the unscaled label has just taken the picture's size.
        ASSERT_TRUE(LoadResPicture(850, "GIF", w.get())) << t.what;
        const QSize size = w->size();
        // The cache key identifies the pixmap itself, so it would change even if the same picture
        // were decoded again and set in its place.
        const auto shown = [&]() -> qint64 {
            if (auto *label = qobject_cast<QLabel *>(w.get()))
                return label->pixmap().cacheKey();
            return w->palette().brush(QPalette::Window).texture().cacheKey();
        };
        const qint64 before = shown();
        for (const Attempt &a : attempts) {
            EXPECT_FALSE(LoadResPicture(a.id, a.type, w.get())) << t.what << " id " << a.id;
            EXPECT_EQ(shown(), before) << t.what << " id " << a.id;
            EXPECT_EQ(w->property("picId").toInt(), 850) << t.what << " id " << a.id;
            EXPECT_EQ(w->size(), size) << t.what << " id " << a.id;
        }
    }
    // The id and type are good here; the null widget alone makes the load fail.
    EXPECT_FALSE(LoadResPicture(851, "GIF", nullptr));
}

TEST(LoadResPicture, AnIdFromOutsideATableLoadsNothing)
{
    const PictureIds p = Image_Resource::InitResourceIds(1.0);
    QLabel die;
    ASSERT_TRUE(LoadResPicture(PicId(p.smallDicePicIds, 2), "GIF", &die));
    EXPECT_EQ(die.property("picId").toInt(), 602);
    // A die's value counts from 1 and the table from 0, so these become the indexes -1, 6 and 254,
    // all outside the six entries.
    for (int value : {0, 7, 255}) {
        EXPECT_FALSE(LoadResPicture(PicId(p.smallDicePicIds, value - 1), "GIF", &die)) << value;
        EXPECT_EQ(die.property("picId").toInt(), 602) << value;
    }
}

TEST(LoadResPicture, EachPictureIsDecodedOnceAndShared)
{
    // Earlier tests in the same process may have loaded this picture already, so the cache is
    // emptied first.
    Image_Resource::ClearPictureCache();
    QLabel a, b, c;
    ASSERT_TRUE(LoadResPicture(205, "GIF", &a));
    ASSERT_TRUE(LoadResPicture(205, "GIF", &b));
    // Two loads in a row both succeed and share one decoded picture.
    EXPECT_EQ(a.pixmap().cacheKey(), b.pixmap().cacheKey());
    Image_Resource::ClearPictureCache();
    ASSERT_TRUE(LoadResPicture(205, "GIF", &c));
    // The first label still holds its own pixmap after the clearing, so the new load must have
    // been decoded again. The keys differ while the pixels, compared next, are equal.
    EXPECT_NE(c.pixmap().cacheKey(), a.pixmap().cacheKey());
    EXPECT_EQ(c.pixmap().toImage(), a.pixmap().toImage());
}

// Every picture of the program asked for once, one after the other: the
// cache keeps no more than its bound, and a picture it let go comes back the
// same, decoded anew, onto the widget that asks for it.
TEST(LoadResPicture, TheCacheStaysBoundedAndADroppedPictureComesBackTheSame)
{
    Image_Resource::ClearPictureCache();
    QLabel first;
    ASSERT_TRUE(LoadResPicture(205, "GIF", &first));
    const QImage firstPicture = first.pixmap().toImage();
    const qint64 firstKey = first.pixmap().cacheKey();

    const QStringList names = QDir(QStringLiteral(":/res/GIF")).entryList(QDir::Files);
    qsizetype decodedKb = 0;
    for (const QString &name : names) {
        // The label lives for one turn of the loop, so it does not keep its picture alive once the
        // cache lets it go.
        QLabel other;
        // A name that is not a number becomes 0, an id without a picture, and is passed over.
        if (!LoadResPicture(name.toInt(), "GIF", &other))
            continue;
        const QPixmap p = other.pixmap();
        // Each division rounds down, so a 16 by 14 picture at 32 bits is 896 bytes and adds 0. The
        // sum can only be too low, which makes the check after the loop stricter.
        decodedKb += qsizetype(p.width()) * p.height() * p.depth() / 8 / 1024;
        // Checked after each load and not just at the end, so that going over the bound for a
        // while would be noticed too.
        EXPECT_LE(Image_Resource::PictureCacheKilobytes(), Image_Resource::kPictureCacheKilobytes) << qPrintable(name);
    }
    // The program's pictures together are more than the cache keeps.
    ASSERT_GT(decodedKb, 2 * Image_Resource::kPictureCacheKilobytes);

    QLabel again;
    // Starts at a size that no picture has, so the size check below shows that loading again also
    // resizes the label.
    again.resize(1, 1);
    ASSERT_TRUE(LoadResPicture(205, "GIF", &again));
    EXPECT_NE(again.pixmap().cacheKey(), firstKey);  // it had gone: decoded anew
    EXPECT_EQ(again.pixmap().toImage(), firstPicture);
    EXPECT_EQ(again.property("picId").toInt(), 205);
    EXPECT_EQ(again.size(), firstPicture.size());
    // The widget that showed it all along still does.
    EXPECT_EQ(first.pixmap().cacheKey(), firstKey);
}

TEST(LoadResPicture, LeavesNoFileBehind)
{
    const QDir programFolder(QCoreApplication::applicationDirPath());
    // Hidden files are listed as well, so that a leftover with a dotted name would count.
    const QStringList before = programFolder.entryList(QDir::Files | QDir::Hidden);
    // With an empty cache the loads below have to go through decoding, the step where a temporary
    // file might appear.
    Image_Resource::ClearPictureCache();
    QLabel label;
    // A mix of a GIF, a JPEG, the animation and two ids without a picture. The results are ignored
    // because some of these loads are meant to fail.
    for (int id : {101, 865, 871, 876, 501})
        LoadResPicture(id, "GIF", &label);
    EXPECT_EQ(programFolder.entryList(QDir::Files | QDir::Hidden), before);
}

// ---- tile images -------------------------------------------------------

TEST(SetTileImage, ValidIndexesShowTheTilePicture)
{
    struct Case {
        int image, picture, id;
    };
    // The place on the table and the picture are separate indexes, and the id is 201 plus the
    // picture: 44 gives 245. The first case takes the highest valid value of both.
    const Case cases[] = {{107, 179, 380}, {0, 0, 201}, {54, 175, 376}, {3, 44, 245}};
    for (const Case &c : cases) {
        TestClient t;
        QLabel *img = t.c().form->MJ_Image[std::size_t(c.image)];
        img->resize(36, 50);
        General::SetTileImage(t.c(), c.image, c.picture);
        // isVisibleTo asks whether the image would show if the form did, so the form need not be
        // on screen.
        EXPECT_TRUE(img->isVisibleTo(t.c().form.get())) << c.image;
        EXPECT_EQ(img->property("picId").toInt(), c.id) << c.image;
        EXPECT_EQ(img->size(), QSize(36, 50)) << c.image;  // tiles stretch to their place
    }
}

TEST(SetTileImage, IndexesOutsideTheirRangesChangeNothing)
{
    // Each pair has one bad index and one good one, so either being out of range must be enough to
    // stop the call. 108 and 180 are the first values past their ends.
    const std::pair<int, int> cases[] = {{108, 0}, {0, 180}, {-1, 0}, {0, -1}, {-32768, 5}, {5, 32767}};
    for (auto [image, picture] : cases) {
        TestClient t;
        General::SetTileImage(t.c(), image, picture);
        // All images are checked and not just the one addressed, so a write to a wrong place would
        // be caught as well.
        for (QLabel *img : t.c().form->MJ_Image) {
            EXPECT_FALSE(img->isVisibleTo(t.c().form.get())) << image << "," << picture;
            // An invalid property means that no picture was ever loaded into this image.
            EXPECT_FALSE(img->property("picId").isValid()) << image << "," << picture;
        }
    }
}

TEST(SetTileImage, TheImageShowsEvenWhenItsPictureCannotBeLoaded)
{
    TestClient t;
    QLabel *img = t.c().form->MJ_Image[9];
    General::SetTileImage(t.c(), 9, 10);
    // Hidden again after the first successful call, so that its being visible at the end can only
    // come from the second one.
    img->hide();
    // Changes the table of this test's own client, so that a valid picture index leads to a load
    // that fails.
    t.c().pics.tilePicIds[11] = 865;  // an id without a picture
    General::SetTileImage(t.c(), 9, 11);
    EXPECT_TRUE(img->isVisibleTo(t.c().form.get()));
    EXPECT_EQ(img->property("picId").toInt(), 211);  // the previous face stays
}

} // namespace
