// The table model: the resets, the wall's places and its building, the
// dice, the seat-wind draw and compass, the flipped tile and the hand sort.
#include "table/dice.h"
#include "table/flipped_tile.h"
#include "table/hand_sort.h"
#include "table/resets.h"
#include "table/seat.h"
#include "table/seat_wind.h"
#include "table/tiles.h"
#include "table/wall.h"
#include "link/hall_link.h"
#include "table_fixture.h"
#include "window/design_geometry.h"
#include "window/stacking.h"

#include <gtest/gtest.h>

#include <QListWidget>

#include <vector>

namespace {

namespace DG = DesignGeometry;

// The small screen is 800 / 1024 = 600 / 768 = 0.78125 of the large one in both directions, the
// factor behind the small-layout numbers in these tests.
const QSize kLarge{1024, 768};
const QSize kSmall{800, 600};

// A widget that was never given a picture has no such property and reads as 0, which is no tile's
// id.
int PicId(const QWidget *w)
{
    return w->property("picId").toInt();
}

// The tile picture's resource id.
int TilePic(int pictureIndex)
{
    // Tile pictures come in blocks of 36, one block per view, so callers pass 36 * view + number.
    // The lying back on the left side is 36 + 8 = 44 and has id 245.
    return 201 + pictureIndex;
}

// Both resets are held to the same result. Every value is first set to something the reset does
// not produce, so that one left alone is noticed.
TEST(Resets, ClearTableEmptiesTheSlotsButKeepsTheirTiles)
{
    auto t = SeatedClientOn(kLarge);
    TableState &s = t->c().table;
    for (SeatRecord &seat : s.custom) {
        seat.UserName = QStringLiteral("x");
        seat.Seat = 4;
        seat.IsDealer = true;
        seat.HandStart = 10;
        seat.HandCount = 5;
        seat.MeldEnd = 9;
        seat.LaiZiCount = seat.HongZhongGangs = seat.LaiZiGangs = 2;
        for (TileSlot &slot : seat.Slot)
            slot = {SLOT_PENG, 0x23, 17};
    }
    s.laiZiTile = 0x25;
    s.winnerSeat = 2;
    s.inHand = true;
    s.seatFrameCount = 3;
    s.drawFromHead = false;
    s.meldImages[1][3] = 40;
    s.rightRiverCount = 6;
    t->c().link.seatNames[1] = QStringLiteral("bob");

    for (auto reset : {Operate::ClearTable, NewGame::ResetRound}) {
        reset(t->c());
        for (std::size_t p = 0; p < 4; ++p) {
            const SeatRecord &seat = s.custom[p];
            for (const TileSlot &slot : seat.Slot) {
                EXPECT_EQ(slot.State, SLOT_EMPTY);
                EXPECT_EQ(slot.ImgIndex, -1);
                EXPECT_EQ(slot.Tile, 0x23) << "the tile code stays";
            }
            // An empty hand starts at slot 4 in every seat. The end of the melds is 3 for the own
            // seat and 4 for the others, so code that walks the slots cannot treat the four seats
            // alike.
            EXPECT_EQ(seat.HandStart, 4);
            EXPECT_EQ(seat.HandCount, 0);
            EXPECT_EQ(seat.MeldEnd, p == 0 ? 3 : 4);
            EXPECT_EQ(seat.LaiZiCount + seat.HongZhongGangs + seat.LaiZiGangs, 0);
            EXPECT_FALSE(seat.IsDealer);
            EXPECT_EQ(seat.UserName, QStringLiteral("x")) << "players stay seated";
            EXPECT_EQ(seat.Seat, 4);
        }
        EXPECT_EQ(s.laiZiTile, -1);
        EXPECT_EQ(s.winnerSeat, -1);
        EXPECT_FALSE(s.inHand);
        EXPECT_EQ(s.seatFrameCount, 0);
        EXPECT_TRUE(s.drawFromHead);
        EXPECT_EQ(s.meldImages[1][3], 0);
        EXPECT_EQ(s.rightRiverCount, 0);
        EXPECT_TRUE(t->c().link.seatNames[1].isEmpty());
        s.custom[2].HandStart = 16;  // dirty again for the twin
    }
}

// Sizes are scaled and rounded per position: 36 * 0.78125 = 28.125 gives 28, and 30 * 0.78125 =
// 23.4375 gives 23. Only 48 lands on a half.
TEST(Resets, TileSizesOnBothLayouts)
{
    struct Case {
        QSize screen;
        std::array<int, 4> w, h;
    };
    const Case cases[] = {
        {kLarge, {36, 48, 30, 48}, {50, 35, 36, 35}},
        // 48 x 0.78125 = 37.5 goes to the even 38.
        {kSmall, {28, 38, 23, 38}, {39, 27, 28, 27}},
    };
    for (const Case &k : cases) {
        auto t = SeatedClientOn(k.screen);
        for (auto reset : {NewGame::ResetTiles, NewGame::ResetTable}) {
            // Start-up may already have left the right sizes. Filling with 1 makes each reset
            // prove that it sets them itself.
            t->c().table.TileW.fill(1);
            t->c().table.TileH.fill(1);
            reset(t->c());
            for (std::size_t p = 0; p < 4; ++p) {
                EXPECT_EQ(t->c().table.TileW[p], k.w[p]) << k.screen.width() << " position " << p;
                EXPECT_EQ(t->c().table.TileH[p], k.h[p]) << k.screen.width() << " position " << p;
            }
        }
    }
}

TEST(Resets, WhatEachResetHidesAndKeeps)
{
    auto t = SeatedClientOn(kLarge);
    MainForm &f = *t->c().form;
    f.MJ_Image[5]->show();
    f.Zhuang->setText(QStringLiteral("东"));
    t->c().link.seatNames[0] = QStringLiteral("a");
    t->c().table.lastDiscardImage = 7;

    // ResetTiles runs twice on the same table, first as an onlooker and then as a player, so the
    // dealer text is seen to survive the first and go with the second.
    t->c().link.onlookerMode = true;
    NewGame::ResetTiles(t->c());
    EXPECT_EQ(f.Zhuang->text(), QStringLiteral("东")) << "a watched table keeps its dealer";
    t->c().link.onlookerMode = false;
    NewGame::ResetTiles(t->c());
    EXPECT_TRUE(f.Zhuang->text().isEmpty());
    EXPECT_TRUE(f.MJ_Image[5]->isHidden());
    EXPECT_TRUE(t->c().link.seatNames[0].isEmpty());
    EXPECT_EQ(t->c().table.lastDiscardImage, -1);

    // Each widget is put in the state opposite to the one ResetTable should leave. The checks read
    // isHidden, a widget's own flag, which does not depend on the window around it being on
    // screen.
    f.Bank->hide();
    f.ZhiNan->show();
    f.lblDifen->setText(QStringLiteral("7"));
    f.lblDifen->show();
    f.lbwealth->setText(QStringLiteral("20"));
    f.lbwealth->show();
    f.Imgwealth->show();
    t->c().link.isWealthMutiple = 20;
    NewGame::ResetTable(t->c());
    EXPECT_FALSE(f.Bank->isHidden());
    EXPECT_TRUE(f.ZhiNan->isHidden());
    EXPECT_EQ(f.lblDifen->text(), QStringLiteral("1"));
    EXPECT_TRUE(f.lblDifen->isHidden());
    EXPECT_FALSE(f.lbwealth->isHidden()) << "a table with a wealth multiplier keeps it";
    EXPECT_EQ(f.lbwealth->text(), QStringLiteral("20"));

    // With the multiplier at 0 the same reset hides both wealth widgets and sets the text back to
    // "1".
    t->c().link.isWealthMutiple = 0;
    NewGame::ResetTable(t->c());
    EXPECT_TRUE(f.lbwealth->isHidden());
    EXPECT_TRUE(f.Imgwealth->isHidden());
    EXPECT_EQ(f.lbwealth->text(), QStringLiteral("1"));
}

// A place is 27 * side + 3 * stack + row, with 9 stacks of 3 rows on each of 4 sides. Place 26 is
// side 0, stack 8, row 2: x = 809 - 8 * 36 = 521 and y = 456 + 2 * 22 = 500.
TEST(Wall, PlacesOfTheCornersAndTheAnchors)
{
    auto t = SeatedClientOn(kLarge);
    NewGame::ResetTable(t->c());
    const auto &img = t->c().form->MJ_Image;
    struct Case {
        int place;
        double x, y, w, h;
    };
    const Case cases[] = {
        {0, 809, 456, 36, 50},   // row 0 of the rightmost stack of the bottom side
        {26, 521, 500, 36, 50},  // row 2 of its leftmost stack
        {27, 164, 456, 48, 35},  // row 0 of the lowest stack on the left
        {53, 196, 376, 48, 35},  // row 2 of its highest
        {54, 236, 192, 30, 36},  // row 0 of the leftmost stack at the top
        {81, 748, 192, 48, 35},  // row 0 of the highest stack on the right
        {107, 780, 352, 48, 35}, // row 2 of its lowest
    };
    for (const Case &k : cases) {
        EXPECT_EQ(DG::Get(img[std::size_t(k.place)]), QRectF(k.x, k.y, k.w, k.h)) << "place " << k.place;
        EXPECT_TRUE(img[std::size_t(k.place)]->isHidden()) << "the layout shows nothing";
    }
    // Row 0 lies in front of its stack's other rows everywhere; on the left
    // and right a lower stack lies in front of the one above it.
    for (int side = 0; side < 4; ++side)
        for (int stack = 0; stack < 9; ++stack) {
            const int first = 27 * side + 3 * stack;
            EXPECT_TRUE(Stacking::IsAbove(img[std::size_t(first)], img[std::size_t(first + 1)])) << first;
            EXPECT_TRUE(Stacking::IsAbove(img[std::size_t(first)], img[std::size_t(first + 2)])) << first;
        }
    // Row 0 is the front tile of stack 1, so a rear tile of stack 0 lying over it puts all of
    // stack 0 in front. On the right the order of the stacks is the other way round.
    EXPECT_TRUE(Stacking::IsAbove(img[27 + 2], img[27 + 3])) << "left: stack 0 over stack 1";
    EXPECT_TRUE(Stacking::IsAbove(img[81 + 5], img[81 + 2])) << "right: stack 1 over stack 0";
}

// The small anchors are the large ones times 0.78125, rounded with halves going to the even
// number: 564 gives 440.625 and so 441, 560 gives 437.5 and so 438.
TEST(Wall, AnchorsOnBothLayouts)
{
    struct Case {
        QSize screen;
        std::array<std::array<int, 4>, 4> anchors;  // HandX, HandY, RiverX, RiverY by position
    };
    const Case cases[] = {
        {kLarge, {{{19, 564, 358, 418}, {163, 192, 287, 238}, {842, 122, 635, 238}, {942, 560, 758, 418}}}},
        {kSmall, {{{15, 441, 280, 327}, {127, 150, 224, 186}, {658, 95, 496, 186}, {736, 438, 592, 327}}}},
    };
    for (const Case &k : cases) {
        auto t = SeatedClientOn(k.screen);
        NewGame::ResetTable(t->c());
        for (std::size_t p = 0; p < 4; ++p) {
            const SeatRecord &s = t->c().table.custom[p];
            EXPECT_EQ((std::array<int, 4>{s.HandX, s.HandY, s.RiverX, s.RiverY}), k.anchors[p])
                << k.screen.width() << " position " << p;
            // The running row position starts at the river's anchor, so the first discard falls on
            // the anchor itself.
            EXPECT_EQ(s.RiverRowX, s.RiverX);
            EXPECT_EQ(s.RiverRowY, s.RiverY);
        }
    }
}

TEST(Wall, BuildingShowsEveryPlaceAndTellsTheHall)
{
    for (bool hallThere : {true, false}) {
        auto t = SeatedClientOn(kLarge);
        t->hall.present = hallThere;
        // Start-up may have posted messages of its own; only those of the build should be
        // compared.
        t->hall.posted.clear();
        TableState &s = t->c().table;
        // The traces of a finished hand, which building a new wall has to wipe: taken places, kong
        // counts and the mark of the last draw.
        s.wallTaken.fill(1);
        s.kongCount = 3;
        s.hiddenKongCount = 2;
        s.wallPeekCount = 4;
        s.lastWasDraw = true;
        s.Fen_Num = 4;
        NewGame::ResetTable(t->c());
        EXPECT_TRUE(NewGame::BuildWall(t->c()));
        for (int w = 0; w < 108; ++w) {
            const QWidget *img = t->c().form->MJ_Image[std::size_t(w)];
            EXPECT_FALSE(img->isHidden()) << w;
            // Each side shows the back from its own block of pictures: place 60 is on side 2, so
            // 36 * 2 + 8 = 80.
            EXPECT_EQ(PicId(img), TilePic(36 * (w / 27) + 8)) << "the lying back of side " << w / 27;
        }
        EXPECT_EQ(t->hall.posted, hallThere ? std::vector<std::uint32_t>{WM_HALL_HANDSTART}
                                            : std::vector<std::uint32_t>{});
        EXPECT_EQ(s.wallTaken, decltype(s.wallTaken){});
        EXPECT_EQ(s.kongCount + s.hiddenKongCount + s.wallPeekCount + s.Fen_Num, 0);
        EXPECT_FALSE(s.lastWasDraw);
        EXPECT_FALSE(t->app.Ended());
    }
}

// A die's picture is 160 + face, so 5 gives 165. The faces are passed by reference and corrected
// in place, which lets the caller go on with the values that were shown. Two dice stand at 400 and
// 560, a single one at 500.
TEST(Dice, FacesShownThenTheDiceGoAway)
{
    auto t = SeatedClientOn(kLarge);
    MainForm &f = *t->c().form;
    std::array<std::int16_t, 2> faces{0, 5};
    t->clock.slept.clear();
    EXPECT_TRUE(NewGame::RollDice(t->c(), faces));
    EXPECT_EQ(faces, (std::array<std::int16_t, 2>{1, 5})) << "a 0 is shown and used as 1";
    EXPECT_EQ(PicId(f.Sai_Image[0]), 161);
    EXPECT_EQ(PicId(f.Sai_Image[1]), 165);
    EXPECT_EQ(DG::Left(f.Sai_Image[0]), 400);
    EXPECT_EQ(DG::Left(f.Sai_Image[1]), 560);
    EXPECT_TRUE(f.Sai_Image[0]->isHidden());
    EXPECT_TRUE(f.Sai_Image[1]->isHidden());
    EXPECT_EQ(t->clock.slept, std::vector<int>{600});

    EXPECT_TRUE(NewGame::RollDie(t->c(), 4));
    EXPECT_EQ(PicId(f.Sai_Image[0]), 164);
    EXPECT_EQ(DG::Left(f.Sai_Image[0]), 500);
    EXPECT_TRUE(f.Sai_Image[0]->isHidden());

    // A face the protocol never sends shows no face of its own.
    for (int face : {7, 255, -3}) {
        EXPECT_TRUE(NewGame::RollDie(t->c(), face));
        const int id = PicId(f.Sai_Image[0]);
        EXPECT_TRUE(id >= 167 && id <= 176) << "a tumbling frame stays, " << face;
    }
}

// The seat mask has one bit per seat. From 8 down to 1 the wind goes from East to North, one
// picture up each time, while the compass picture goes one down. A mask of 0 is treated as 1 and
// is written back into the seat.
TEST(SeatWind, TheOwnWindTurnsUpAndTheCompassFollows)
{
    struct Case {
        int mask;
        int windPicture;  // 144 East .. 147 North
        int compass;
    };
    const Case cases[] = {{8, 144, 129}, {4, 145, 128}, {2, 146, 127}, {1, 147, 126}, {0, 147, 126}};
    for (const Case &k : cases) {
        auto t = SeatedClientOn(kLarge);
        MainForm &f = *t->c().form;
        NewGame::ResetTable(t->c());
        t->c().table.custom[0].Seat = std::uint8_t(k.mask);
        NewGame::DrawSeatWind(t->c(), General::MaskToIndex(k.mask));
        NewGame::ShowCompass(t->c());
        // The test counts the pictures instead of fixing where the wind lies: one of the four
        // tiles shows it, and the other three show backs.
        int winds = 0, backs = 0;
        for (int i = 0; i < 4; ++i) {
            const QWidget *tile = f.MJ_Image[std::size_t(i)];
            EXPECT_TRUE(tile->isHidden()) << "the borrowed tiles go away again";
            winds += PicId(tile) == TilePic(k.windPicture);
            backs += PicId(tile) == TilePic(7);
            EXPECT_EQ(DG::Top(tile), 384 - 50);
            // Four tiles 36 wide make a row of 144, so starting 72 left of 512 centres it on the
            // 1024-wide design. Its lower edge lies at half the height, 384.
            EXPECT_EQ(DG::Left(tile), 512 - 72 + 36 * i);
        }
        EXPECT_EQ(winds, 1) << "mask " << k.mask;
        EXPECT_EQ(backs, 3);
        EXPECT_EQ(PicId(f.ZhiNan), k.compass);
        EXPECT_FALSE(f.ZhiNan->isHidden());
        EXPECT_EQ(t->c().table.custom[0].Seat, k.mask == 0 ? 1 : k.mask) << "a seat of 0 is taken as 1";
        EXPECT_EQ(t->clock.slept, (std::vector<int>{500, 500}));
    }
}

// The side is tail / 27 and also picks the block of pictures. Tail 4 is side 0, stack 1, row 1, at
// 809 - 36 and 456 + 22; one row higher takes the 22 away again. The tile 0x23 is bamboo 3, number
// 9 + 2. The step up is 20 on the left and 16 at the top before scaling.
TEST(FlippedTile, LiesOneRowAboveTheTailInTheTailSidesView)
{
    struct Case {
        QSize screen;
        int tail, tile;
        QRectF rect;  // design place
        int picture;
    };
    const Case cases[] = {
        {kLarge, 4, 0x23, {809 - 36, 456 + 22 - 22, 36, 50}, 9 + 2},
        // A red dragon on the left side: view 1, honours, rank 5.
        {kLarge, 27, 0x15, {164, 456 - 20, 48, 35}, 36 + 4},
        {kSmall, 54, 0x81, {236 * 0.78125, 192 * 0.78125 - 12.5, 23.4375, 28.125}, 72 + 27},
    };
    for (const Case &k : cases) {
        auto t = SeatedClientOn(k.screen);
        NewGame::ResetTable(t->c());
        TableState &s = t->c().table;
        s.wallTail = k.tail;
        s.flippedImage = 60;
        s.flippedTile = k.tile;
        Operate::ShowFlippedTile(t->c());
        const QWidget *img = t->c().form->MJ_Image[60];
        // The design place keeps its fractions, such as 23.4375 for a width of 30 on the small
        // layout; rounding it would fail here.
        EXPECT_EQ(DG::Get(img), k.rect) << k.tail;
        EXPECT_EQ(PicId(img), TilePic(k.picture));
        EXPECT_FALSE(img->isHidden());
        EXPECT_TRUE(Stacking::IsAbove(img, t->c().form->MJ_Image[std::size_t(k.tail)]));
    }
}

// Each case spoils one of the three values and keeps the others good. Tails run from 0 to 107, and
// 0x1A has a valid suit but a rank of 10. ShowFlippedTileAt is held to the same limits although it
// is told where to put the tile.
TEST(FlippedTile, ValuesOutsideTheWallShowNothing)
{
    auto t = SeatedClientOn(kLarge);
    NewGame::ResetTable(t->c());
    TableState &s = t->c().table;
    struct Case {
        int tail, image, tile;
    };
    for (const Case &k : {Case{108, 5, 0x23}, Case{-1, 5, 0x23}, Case{5, 300, 0x23}, Case{5, -2, 0x23},
                          Case{5, 6, 0xFF}, Case{5, 6, 0x00}, Case{5, 6, 0x1A}}) {
        s.wallTail = k.tail;
        s.flippedImage = k.image;
        s.flippedTile = k.tile;
        Operate::ShowFlippedTile(t->c());
        Operate::ShowFlippedTileAt(t->c(), 10, 10);
    }
    // The reset left the whole wall hidden, so any image now showing was put there by one of the
    // calls.
    for (const QWidget *img : t->c().form->MJ_Image)
        EXPECT_TRUE(img->isHidden());
}

// A hand of concealed tiles with an image each, sorted as the table shows it.
struct SortCase {
    const char *what;
    int position;
    // The wild tile's code, or -1 while none is known.
    int laiZi;
    std::vector<int> tiles, sorted;
    int count;       // tiles sorted; the rest stay
    int laiZiCount;
};

// After the wild tiles the order is by suit digit downwards, 8, 4, 2, 1, and by rank upwards
// within a suit. With 0x45 wild, the hand 45 88 21 45 81 42 becomes 45 45 81 88 42 21.
TEST(HandSort, SuitsRanksAndTheWildTilesFirst)
{
    const SortCase cases[] = {
        {"no wild tile named", 0, -1, {0x11, 0x25, 0x83, 0x41, 0x81}, {0x81, 0x83, 0x41, 0x25, 0x11}, 5, 0},
        {"one wild tile", 0, 0x41, {0x11, 0x25, 0x83, 0x41, 0x81}, {0x41, 0x81, 0x83, 0x25, 0x11}, 5, 1},
        {"two wild tiles from the middle", 0, 0x45, {0x45, 0x88, 0x21, 0x45, 0x81, 0x42},
         {0x45, 0x45, 0x81, 0x88, 0x42, 0x21}, 6, 2},
        {"honours last, the red dragon among them", 2, -1, {0x15, 0x11, 0x29, 0x17, 0x14, 0x49},
         {0x49, 0x29, 0x11, 0x14, 0x15, 0x17}, 6, 0},
        {"the red dragon as the wild tile", 0, 0x15, {0x11, 0x15, 0x83, 0x15}, {0x15, 0x15, 0x83, 0x11}, 4, 2},
        {"the drawn tile stays out", 0, -1, {0x29, 0x21, 0x85, 0x11}, {0x85, 0x21, 0x29, 0x11}, 3, 0},
        {"a count of one only recounts", 1, 0x29, {0x29, 0x21}, {0x29, 0x21}, 1, 1},
        {"nothing to sort", 3, -1, {0x29, 0x21}, {0x29, 0x21}, 0, 0},
    };
    for (const SortCase &k : cases) {
        auto t = SeatedClientOn(kLarge);
        TableState &s = t->c().table;
        // This has to come first: it sets the hand's start to slot 4, where the tiles go below,
        // and it would wipe a wild tile named earlier.
        Operate::ClearTable(t->c());
        s.laiZiTile = k.laiZi;
        SeatRecord &seat = s.custom[std::size_t(k.position)];
        seat.HandCount = std::int16_t(k.tiles.size());
        for (std::size_t i = 0; i < k.tiles.size(); ++i)
            seat.Slot[4 + i] = {SLOT_HAND, std::int16_t(k.tiles[i]), std::int16_t(30 + i)};
        Operate::SortHand(t->c(), k.position, k.count);
        std::vector<int> got;
        for (std::size_t i = 0; i < k.tiles.size(); ++i) {
            got.push_back(seat.Slot[4 + i].Tile);
            // Sorting moves the tile codes between slots but leaves each slot's image where it is,
            // so an image has to be given a new picture when its code changes.
            EXPECT_EQ(seat.Slot[4 + i].ImgIndex, 30 + int(i)) << "images keep their places";
        }
        EXPECT_EQ(got, k.sorted) << k.what;
        EXPECT_EQ(seat.LaiZiCount, k.laiZiCount) << k.what;
        // The own hand uses block 4, the other positions the block of their own number. 0x81 is
        // number 27, so in the own hand its picture is 36 * 4 + 27 = 171.
        const int view = k.position == 0 ? 4 : k.position;
        for (int i = 0; i < k.count; ++i) {
            const QWidget *img = t->c().form->MJ_Image[std::size_t(30 + i)];
            const int tile = k.sorted[std::size_t(i)];
            // In the case with one wild tile, 0x83 is in the third slot before and after. Its
            // image is not touched and stays hidden, which is how the test sees that it was not
            // reloaded.
            const bool changed = tile != k.tiles[std::size_t(i)];
            // Once the wild tile is known the own hand reloads only the
            // faces that changed.
            if (k.position == 0 && k.laiZi > 0 && !changed) {
                EXPECT_TRUE(img->isHidden()) << k.what << " slot " << i;
            } else {
                EXPECT_FALSE(img->isHidden()) << k.what << " slot " << i;
                EXPECT_EQ(PicId(img), TilePic(36 * view + General::TileNumber(tile))) << k.what;
            }
        }
        EXPECT_TRUE(t->c().form->MJ_Image[std::size_t(30 + k.count)]->isHidden()) << "outside the sort";
    }
}

// The calls have nothing to compare; what counts is that they return without leaving the seat's 18
// slots, the images or the four seats. Starts go up to 400 and counts to 1000, and the slots hold
// codes and image numbers that fit no tile.
TEST(HandSort, BadCountsAndCodesStayInsideTheSeat)
{
    auto t = SeatedClientOn(kLarge);
    TableState &s = t->c().table;
    Operate::ClearTable(t->c());
    SeatRecord &own = s.custom[0];
    for (std::size_t i = 0; i < 18; ++i)
        own.Slot[i] = {SLOT_HAND, std::int16_t(i % 2 ? 0xFF : 0x00), std::int16_t(i % 3 ? 200 : -5)};
    for (int start : {-3, 0, 4, 17, 18, 400})
        for (int count : {-1, 0, 14, 18, 1000}) {
            own.HandStart = std::int16_t(start);
            Operate::SortHand(t->c(), 0, count);
        }
    Operate::SortHand(t->c(), 4, 5);
    Operate::SortHand(t->c(), -1, 5);
    // Slots 0, 3, 6 and so on do hold -5 and are marked as hand tiles, yet a negative image number
    // must not pass for one of the own hand.
    EXPECT_FALSE(Operate::IsOwnHandTile(t->c(), -5));
}

TEST(HandSort, OwnHandTilesAreTheConcealedOnesOnly)
{
    auto t = SeatedClientOn(kLarge);
    Operate::ClearTable(t->c());
    SeatRecord &own = t->c().table.custom[0];
    // With the start at 4 after the clearing, a count of 2 makes slots 4 and 5 the hand. Image 52
    // lies just before it and 53 just behind it, so both edges are tested.
    own.HandCount = 2;
    own.Slot[4] = {SLOT_HAND, 0x21, 50};
    own.Slot[5] = {SLOT_HAND, 0x22, 51};
    own.Slot[3] = {SLOT_PENG, 0x23, 52};  // a meld
    own.Slot[6] = {SLOT_EMPTY, 0x24, 53};  // past the hand
    EXPECT_TRUE(Operate::IsOwnHandTile(t->c(), 50));
    EXPECT_TRUE(Operate::IsOwnHandTile(t->c(), 51));
    EXPECT_FALSE(Operate::IsOwnHandTile(t->c(), 52));
    EXPECT_FALSE(Operate::IsOwnHandTile(t->c(), 53));
}

} // namespace
