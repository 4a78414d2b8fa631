// The end of a played hand on a seated table: the dealer's horses, the other
// hands revealed with the winning tile, and the presses after a win that
// turn hidden kong tiles and take the named wall tiles out.
#include "hand_fixture.h"
#include "table/seat.h"
#include "window/design_geometry.h"
#include "window/main_form.h"
#include "window/stacking.h"

#include <gtest/gtest.h>

namespace {

namespace DG = DesignGeometry;

// Pictures are numbered from 201 by tile number: 0x11 has number 0 and picture 201, 0x45 has
// number 22 and picture 223. A face lying in another seat's view adds 36 for the left, 72 for the
// top or 108 for the right, so 0x45 in the left view is 201 + 36 + 22 = 259.
int TilePic(int pictureIndex) { return 201 + pictureIndex; }
// A widget without a picId gives 0, which is no tile's picture.
int PicId(const QWidget *w) { return w->property("picId").toInt(); }

// A frame names a seat by one bit, while the client's tables count seats from 0 in another order:
// own (1) is custom[0], left (8) custom[1], top (4) custom[2] and right (2) custom[3]. A win by
// kLeft therefore shows as winnerSeat 1.
constexpr int kOwn = 1, kRight = 2, kTop = 4, kLeft = 8;
// Fourteen tiles, as the own seat deals. 0x45 is among them once, so the search in
// LeftWinsOnOwnDiscard can meet only one such tile.
const std::vector<int> kOwnTiles = {0x41, 0x41, 0x41, 0x42, 0x43, 0x81, 0x82, 0x83, 0x25, 0x25, 0x27, 0x28, 0x29, 0x45};
constexpr int kWild = 0x87, kFlipped = 0x86;

// Each tile is the second byte of its pair: `first` lands in byte 11 and `second` in byte 15. A 0
// stands for a horse without a tile.
RawFrame HorseFrame(int first, int second)
{
    RawFrame f;
    f.Cmd(CMD_BUY_HORSE).Set(10, {0, first}).Set(14, {0, second});
    return f;
}

std::unique_ptr<TestClient> DealtHand(QSize screen = kLargeScreen)
{
    auto t = PlayingClient(0, kOwn, screen);
    DealHand(*t, kOwnTiles, kOwn, kOwn, kWild, kFlipped);
    return t;
}

// The own dealer discards 5 of characters; the left seat wins on it.
std::unique_ptr<TestClient> LeftWinsOnOwnDiscard()
{
    auto t = DealtHand();
    Client &c = t->c();
    Dispatch(*t, OfferFrame(kOwn, OP_PASS));
    const SeatRecord &own = c.table.custom[0];
    // The tile is looked for by value, as its slot need not follow the order of kOwnTiles, and
    // pressed through ImgIndex, its index in MJ_Image.
    for (int k = own.HandStart; k < own.HandStart + own.HandCount; ++k)
        if (own.Slot[std::size_t(k)].Tile == 0x45) {
            c.form->MJ_Image_MouseDown(own.Slot[std::size_t(k)].ImgIndex, 1, 0, 0, 0);
            break;
        }
    // The discard has to arrive before the claim, since the win is on that tile. Afterwards
    // winnerSeat is 1 and lastDiscardImage is the index of the 0x45.
    Dispatch(*t, DiscardFrame(kOwn, 0x45));
    Dispatch(*t, ClaimFrame(kLeft, OP_HU, 0, 0, 0x45));
    return t;
}

// Thirteen tiles of one seat in four frames: 4, 4, 4 and 1.
void RevealThirteen(TestClient &t, int seat, const std::vector<int> &tiles, std::array<int, 5> wall = {})
{
    RevealSeat(t, seat, tiles, wall);
}

// Out of order, which lets the check of the laid-down hand prove a sort. Its two 0x45 are not the
// discarded one it wins on.
const std::vector<int> kLeftHand = {0x89, 0x81, 0x11, 0x45, 0x42, 0x43, 0x44, 0x21, 0x22, 0x23, 0x15, 0x15, 0x45};
const std::vector<int> kTopHand = {0x21, 0x21, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x29, 0x29};
// Already in rising order but for the wild tile 0x87 in seventh place, so finding that tile first
// proves it was moved to the front.
const std::vector<int> kRightHand = {0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x41, 0x42, 0x43, 0x44};

// ---- horses ----

TEST(Horses, TheDealersHorsesLieFaceUpAtTheHorseSpot)
{
    struct Case {
        const char *name;
        QSize screen;
        // The second horse lies 30 beyond the first one's right edge: 455 + 48 + 30 = 533 on the
        // large screen and 455 + 38 + 30 = 523 on the small one.
        double w, h, secondLeft;
    } cases[] = {{"large", kLargeScreen, 48, 78, 533}, {"small", QSize(800, 600), 38, 61, 523}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        auto t = DealtHand(k.screen);
        Client &c = t->c();
        // Read before the frame arrives, as the frame moves wallHead on by two.
        const int head = c.table.wallHead;
        ASSERT_EQ(c.table.wallTaken[std::size_t(head)], 0);
        Dispatch(*t, HorseFrame(0x45, 0x11));
        EXPECT_FALSE(c.form->imgMa->isHidden());
        EXPECT_EQ(PicId(c.form->imgMa), 884);
        EXPECT_EQ(c.form->imgMa->toolTip(), QStringLiteral("庄家买马"));
        const QWidget *first = c.form->MJ_Image[std::size_t(head)];
        EXPECT_EQ(DG::Get(first), QRectF(455, 330, k.w, k.h));
        EXPECT_EQ(PicId(first), TilePic(22));
        EXPECT_FALSE(first->isHidden());
        EXPECT_EQ(c.table.wallTaken[std::size_t(head)], 1);
        // The wall is a ring of 108 tiles: after 107 comes 0.
        const int second = (head + 1) % 108;
        EXPECT_EQ(DG::Get(c.form->MJ_Image[std::size_t(second)]), QRectF(k.secondLeft, 330, k.w, k.h));
        EXPECT_EQ(PicId(c.form->MJ_Image[std::size_t(second)]), TilePic(0));
        EXPECT_EQ(c.table.wallTaken[std::size_t(second)], 1);
        EXPECT_EQ(c.table.wallHead, (head + 2) % 108);
        EXPECT_EQ(c.link.info.value[1], 22) << "the tile numbers come back";
        EXPECT_EQ(c.link.info.value[3], 0);
        EXPECT_EQ(CountTiles(c), 106) << "the two horses belong to no seat";
        // The rows of the settlement put the horse picture away.
        RawFrame row;
        row.Cmd(CMD_SETTLEMENT).Set(6, {kTop});
        Dispatch(*t, row);
        EXPECT_TRUE(c.form->imgMa->isHidden());
        EXPECT_EQ(DG::Get(first), QRectF(455, 330, k.w, k.h)) << "the horses stay";
    }
}

TEST(Horses, AHorseWithoutATileStillLeavesTheWall)
{
    auto t = DealtHand();
    Client &c = t->c();
    const int head = c.table.wallHead;
    // With a 0 for its tile the horse has no face to show, so this picture must stay, while the
    // move to the horse spot and the taken mark happen as for a named one.
    const int before = PicId(c.form->MJ_Image[std::size_t(head)]);
    Dispatch(*t, HorseFrame(0, 0x29));
    EXPECT_EQ(PicId(c.form->MJ_Image[std::size_t(head)]), before);
    EXPECT_EQ(DG::Get(c.form->MJ_Image[std::size_t(head)]), QRectF(455, 330, 48, 78));
    EXPECT_EQ(c.table.wallTaken[std::size_t(head)], 1);
}

// ---- the reveal ----

TEST(Reveal, HiddenTilesComeInFoursAndTheHandsLieDownWhenAllAreIn)
{
    auto t = LeftWinsOnOwnDiscard();
    Client &c = t->c();
    ASSERT_EQ(c.table.winnerSeat, 1);
    // Kept from before the reveal, to find the winning tile again once the left hand lies down.
    const int discard = c.table.lastDiscardImage;
    Dispatch(*t, RevealFrame(kOwn, {}));
    // Both arrays go by seat as custom does: own 48 x 60, left 45 x 35, top 36 x 39, right 45 x
    // 35.
    EXPECT_EQ(c.table.TileW, (std::array<std::int16_t, 4>{48, 45, 36, 45})) << "the own seat only sets the sizes";
    EXPECT_EQ(c.table.TileH, (std::array<std::int16_t, 4>{60, 35, 39, 35}));
    RevealThirteen(*t, kLeft, kLeftHand);
    const SeatRecord &left = c.table.custom[1];
    // The count of hidden tiles runs down as they are opened: 13 less 4, 4, 4 and 1.
    EXPECT_EQ(left.HandCount, 0);
    for (std::size_t i = 0; i < 13; ++i)
        EXPECT_EQ(c.table.revealedTiles[1][i], kLeftHand[i]) << i;
    EXPECT_EQ(c.table.revealedTiles[1][13], 0);
    // Two seats still hidden: nothing laid down yet.
    EXPECT_NE(PicId(c.form->MJ_Image[std::size_t(left.Slot[std::size_t(left.HandStart)].ImgIndex)]),
              TilePic(36 + 27 + 0));
    RevealThirteen(*t, kTop, kTopHand);
    RevealThirteen(*t, kRight, kRightHand);

    // The left hand sorted, lying in its own view at the reveal size.
    std::vector<int> sorted;
    // The loop counts thirteen slots itself, because HandCount is 0 by now.
    for (int k = left.HandStart; k < left.HandStart + 13; ++k) {
        sorted.push_back(left.Slot[std::size_t(k)].Tile);
        const QWidget *img = c.form->MJ_Image[std::size_t(left.Slot[std::size_t(k)].ImgIndex)];
        EXPECT_EQ(PicId(img), TilePic(36 + General::TileNumber(left.Slot[std::size_t(k)].Tile))) << k;
        EXPECT_EQ(DG::Width(img), 45);
        EXPECT_EQ(DG::Height(img), 35);
    }
    // Suits go by high digit in the order 8, 4, 2, 1, not by plain value. The tile won on is not
    // in these slots.
    EXPECT_EQ(sorted, (std::vector<int>{0x81, 0x89, 0x42, 0x43, 0x44, 0x45, 0x45, 0x21, 0x22, 0x23, 0x11, 0x15, 0x15}))
        << "dots, characters, bamboo, honours, ranks rising";
    // Won on a discard: the discard lies below the last tile.
    const QWidget *last = c.form->MJ_Image[std::size_t(left.Slot[std::size_t(left.HandStart + 12)].ImgIndex)];
    const QWidget *won = c.form->MJ_Image[std::size_t(discard)];
    // The winning tile takes the left seat's size and view, 5 to the left of the last tile and 22
    // below it.
    EXPECT_EQ(DG::Get(won), QRectF(DG::Left(last) - 5, DG::Top(last) + 22, 45, 35));
    EXPECT_EQ(PicId(won), TilePic(36 + 22));
    // The top and right hands in their views; the own hand lying face up.
    const SeatRecord &top = c.table.custom[2];
    EXPECT_EQ(PicId(c.form->MJ_Image[std::size_t(top.Slot[std::size_t(top.HandStart)].ImgIndex)]), TilePic(72 + 9));
    const SeatRecord &right = c.table.custom[3];
    EXPECT_EQ(PicId(c.form->MJ_Image[std::size_t(right.Slot[std::size_t(right.HandStart)].ImgIndex)]), TilePic(108 + General::TileNumber(kWild))) << "the wild tile first";
    const SeatRecord &own = c.table.custom[0];
    // HandCount still holds here, as the own hand had no hidden tiles to count down.
    for (int k = own.HandStart; k < own.HandStart + own.HandCount; ++k)
        EXPECT_EQ(PicId(c.form->MJ_Image[std::size_t(own.Slot[std::size_t(k)].ImgIndex)]),
                  TilePic(General::TileNumber(own.Slot[std::size_t(k)].Tile)));
}

TEST(Reveal, MoreTilesThanASeatHidesAreNotTakenIn)
{
    auto t = LeftWinsOnOwnDiscard();
    Client &c = t->c();
    RevealThirteen(*t, kTop, kTopHand);
    // No hidden tile is left at the top seat, so these four must change neither the count nor the
    // fourteenth entry, which stays 0.
    Dispatch(*t, RevealFrame(kTop, {0x11, 0x11, 0x11, 0x11}));
    EXPECT_EQ(c.table.custom[2].HandCount, 0);
    EXPECT_EQ(c.table.revealedTiles[2][13], 0);
}

// The first two places come from the tail: an even tail gives itself and the next (60, 61), an odd
// one itself and the one three before (61, 58). The others run from the head round the ring: 106,
// 107, 0. With one tile an even tail leaves the second place at 0, but an odd tail still fills it,
// so wallPeekCount tells how many tiles were named.
TEST(Reveal, TheFirstFrameWithWallTilesNamesTheirPlaces)
{
    struct Case {
        const char *name;
        int tail, head;
        std::array<int, 5> wall;
        int count;
        std::array<int, 5> images;
    } cases[] = {
        {"even tail, two tiles", 60, 40, {0x11, 0x45, 0, 0, 0}, 2, {60, 61, 0, 0, 0}},
        {"odd tail, one tile", 61, 40, {0x11, 0, 0, 0, 0}, 1, {61, 58, 0, 0, 0}},
        {"five tiles across the end of the wall", 51, 106, {0x11, 0x12, 0x13, 0x14, 0x15}, 5, {51, 48, 106, 107, 0}},
        {"even tail, one tile", 60, 40, {0x11, 0, 0, 0, 0}, 1, {60, 0, 0, 0, 0}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        auto t = LeftWinsOnOwnDiscard();
        Client &c = t->c();
        // Set before the frames, as the places are worked out when the first wall bytes arrive.
        c.table.wallTail = k.tail;
        c.table.wallHead = k.head;
        Dispatch(*t, RevealFrame(kTop, {0, 0, 0, 0x21}));
        EXPECT_EQ(c.table.wallPeekCount, 0) << "no wall bytes: the next frame is read";
        Dispatch(*t, RevealFrame(kTop, {0, 0, 0, 0x21}, k.wall));
        EXPECT_EQ(c.table.wallPeekCount, k.count);
        for (std::size_t i = 0; i < 5; ++i)
            EXPECT_EQ(c.table.wallPeekImages[i], k.images[i]) << i;
        Dispatch(*t, RevealFrame(kTop, {0, 0, 0, 0x21}, {0x29, 0x29, 0x29, 0x29, 0x29}));
        EXPECT_EQ(c.table.wallPeekTiles[0], 0x11) << "a later frame changes nothing";
    }
}

// ---- presses after a win ----

// A winner, the tail and the head where the test wants them, and the first
// reveal naming five wall tiles.
std::unique_ptr<TestClient> WallTilesNamed(int tail, int head)
{
    // The frame reads the tail and head to place its tiles, so both are set first. Entries 0 and 1
    // (0x11, 0x45) lie at the tail, entries 2 to 4 (0x29, 0x81, 0x15) from the head on.
    auto t = LeftWinsOnOwnDiscard();
    Client &c = t->c();
    c.table.wallTail = tail;
    c.table.wallHead = head;
    Dispatch(*t, RevealFrame(kTop, {0, 0, 0, 0x21}, {0x11, 0x45, 0x29, 0x81, 0x15}));
    return t;
}

QPointF At(const QWidget *w) { return DG::Get(w).topLeft(); }

// Entry i of the list goes to left 400 + 45 * i at top 340, whatever the order of the presses:
// entry 0 to 400, entry 1 to 445, entry 3 to 535.
TEST(RevealAfterWin, WallTilesLeaveTheWallIntoARowByListPosition)
{
    auto t = WallTilesNamed(51, 20);
    Client &c = t->c();
    auto &img = c.form->MJ_Image;
    ASSERT_EQ(c.table.wallPeekImages, (std::array<std::int16_t, 5>{51, 48, 20, 21, 22}));
    const int F = c.table.flippedImage;
    // The corners are noted before any press, since each check compares a tile with the place
    // another one has left.
    const QPointF p51 = At(img[51]), p21 = At(img[21]), p20 = At(img[20]);

    // Entry 3 pressed first still lands in the fourth place; the tile before
    // it closes the gap.
    c.form->MJ_Image_MouseDown(21, 1, 0, 0, 0);
    EXPECT_EQ(DG::Get(img[21]), QRectF(535, 340, 45, 60));
    EXPECT_EQ(PicId(img[21]), TilePic(General::TileNumber(0x81)));
    EXPECT_EQ(At(img[20]), p21);
    // -1 marks an entry as used up, so its tile is not taken out twice.
    EXPECT_EQ(c.table.wallPeekImages[3], -1);

    // The tail's tile: the flipped tile takes its place.
    c.form->MJ_Image_MouseDown(51, 2, 0, 0, 0);
    EXPECT_EQ(DG::Get(img[51]), QRectF(400, 340, 45, 60));
    EXPECT_EQ(PicId(img[51]), TilePic(0));
    EXPECT_EQ(At(img[std::size_t(F)]), p51);

    // An even place under an odd tail: taken out, nothing else moves.
    const QPointF flipped = At(img[std::size_t(F)]);
    c.form->MJ_Image_MouseDown(48, 1, 0, 0, 0);
    EXPECT_EQ(DG::Get(img[48]), QRectF(445, 340, 45, 60));
    EXPECT_EQ(PicId(img[48]), TilePic(22));
    EXPECT_EQ(At(img[std::size_t(F)]), flipped);
    EXPECT_EQ(At(img[20]), p21);

    // A second press changes nothing.
    c.form->MJ_Image_MouseDown(51, 1, 0, 0, 0);
    EXPECT_EQ(At(img[std::size_t(F)]), flipped);
    EXPECT_EQ(DG::Get(img[51]), QRectF(400, 340, 45, 60));
    Q_UNUSED(p20);
}

TEST(RevealAfterWin, AnOddPlaceBesideAnEvenTailPullsTheTailOver)
{
    auto t = WallTilesNamed(70, 20);
    Client &c = t->c();
    auto &img = c.form->MJ_Image;
    const int F = c.table.flippedImage;
    const QPointF p70 = At(img[70]), p71 = At(img[71]);
    c.form->MJ_Image_MouseDown(71, 1, 0, 0, 0);
    // Two tiles move up in a chain: the flipped tile goes where 70 lay, and 70 goes where 71 lay.
    EXPECT_EQ(At(img[std::size_t(F)]), p70);
    EXPECT_EQ(At(img[70]), p71);
    EXPECT_TRUE(Stacking::IsAbove(img[69], img[70])) << "70 went to the back";
    EXPECT_EQ(DG::Get(img[71]), QRectF(445, 340, 45, 60));
    EXPECT_EQ(PicId(img[71]), TilePic(22));
}

TEST(RevealAfterWin, NothingHappensWhileTheHandHasNoWinner)
{
    auto t = DealtHand();
    Client &c = t->c();
    auto &img = c.form->MJ_Image;
    Dispatch(*t, ClaimFrame(kTop, OP_ANGANG, 0x26, 0x26, 0x26, 3));
    Dispatch(*t, DrawFrame(kTop));
    const int kong = c.table.hiddenKongImages[0];
    const int before = PicId(img[std::size_t(kong)]);
    c.table.wallTail = 60;
    // Wall tiles are named and a hidden kong lies on the table, so only the winner is lacking when
    // the presses below do nothing.
    Dispatch(*t, RevealFrame(kRight, {0, 0, 0, 0x21}, {0x11, 0x45, 0, 0, 0}));
    const QRectF wall60 = DG::Get(img[60]);
    c.form->MJ_Image_MouseDown(kong, 1, 0, 0, 0);
    c.form->MJ_Image_MouseDown(60, 1, 0, 0, 0);
    EXPECT_EQ(PicId(img[std::size_t(kong)]), before);
    EXPECT_EQ(DG::Get(img[60]), wall60);
    // The presses must not use up the entries either, or the same presses after the win would find
    // nothing to do.
    EXPECT_EQ(c.table.wallPeekImages[0], 60);
    EXPECT_EQ(c.table.hiddenKongImages[0], kong);

    // Once somebody won, the kong tile shows its face in its seat's view,
    // once.
    Dispatch(*t, DiscardFrame(kTop, 0x29));
    Dispatch(*t, ClaimFrame(kLeft, OP_HU, 0, 0, 0x29));
    ASSERT_EQ(c.table.winnerSeat, 1);
    c.form->MJ_Image_MouseDown(kong, 1, 0, 0, 0);
    // 72 is the top seat's view, as the kong is the top's and not the winner's.
    EXPECT_EQ(PicId(img[std::size_t(kong)]), TilePic(72 + General::TileNumber(0x26)));
    EXPECT_EQ(c.table.hiddenKongImages[0], -1);
    c.form->MJ_Image_MouseDown(60, 1, 0, 0, 0);
    EXPECT_EQ(DG::Get(img[60]), QRectF(400, 340, 45, 60));
}

} // namespace
