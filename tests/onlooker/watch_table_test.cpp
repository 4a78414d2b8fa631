// An onlooker's table: the seating from the four profiles, the deal and
// the draws into the four hands, and the discards filed into the rivers,
// on both layouts and with the watched hand face down or shown.
#include "watch_fixture.h"

#include "results/result_windows.h"
#include "results/score_window.h"
#include "table/seat.h"
#include "table/tiles.h"

#include <gtest/gtest.h>

namespace {

namespace TM = TileMoves;

const QSize kSmallScreen{800, 600};
// Seat masks at screen positions 0 to 3 when the watched seat is 4.
constexpr std::array<int, 4> kMaskAt = {4, 2, 1, 8};
const std::vector<int> kTwelve = {0x21, 0x22, 0x23, 0x24, 0x41, 0x42, 0x43, 0x44, 0x81, 0x82, 0x83, 0x29};

RawFrame HandStateFrame(int dealer, int d0, int d1)
{
    RawFrame f;
    f.Cmd(CMD_HAND_STATE).Set(6, {dealer}).Set(8, {0, d0, 0, d1, 0, 0x87, 0, 0x86});
    return f;
}

// The deal of a hand the seat `dealerMask` deals, the watched seat (4)
// getting kTwelve and then `thirteenth` (and `fourteenth` when it deals).
void Deal(TestClient &t, int dealerMask, int thirteenth = 0x25, int fourteenth = 0x26)
{
    Dispatch(t, DealFrame(kTwelve));
    int seat = dealerMask;
    for (int i = 0; i < 4; ++i) {
        Dispatch(t, DrawFrame(seat, seat == 4 ? thirteenth : 0));
        seat = seat == 8 ? 1 : seat * 2;
    }
    Dispatch(t, DrawFrame(dealerMask, dealerMask == 4 ? fourteenth : 0));
}

int Image(const Client &c, int p, int slot) { return c.table.custom[std::size_t(p)].Slot[std::size_t(slot)].ImgIndex; }

TEST(OnlookerSeating, TheWatchedPlayerSitsAtTheBottomAndTheOthersFollowRoundTheTable)
{
    struct Case {
        int watchedIndex;
        std::array<int, 4> masks;  // by screen position
    };
    const Case cases[] = {
        {2, {4, 2, 1, 8}},
        {3, {8, 4, 2, 1}},  // after 8 comes 1
        {0, {1, 8, 4, 2}},  // before 1 comes 8
        {1, {2, 1, 8, 4}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.watchedIndex);
        auto t = WatchingClientAt(k.watchedIndex);
        Client &c = t->c();
        for (std::size_t p = 0; p < 4; ++p) {
            const QString account = QStringLiteral("seat%1").arg(k.masks[p]);
            EXPECT_EQ(c.table.custom[p].Seat, k.masks[p]) << p;
            EXPECT_EQ(c.table.custom[p].UserName, account) << p;
            EXPECT_EQ(c.link.users[p].Account, account) << p;
            EXPECT_EQ(c.form->Nid[p]->text(), QStringLiteral("[电脑] ") + account.toUpper()) << "the card shows it";
            // The sheet's portraits are there before any hand is settled.
            const QVariant face = c.form->Tou[p]->property("picId");
            EXPECT_TRUE(face.isValid() && face.toInt() > 0) << p;
            EXPECT_EQ(Forms::ScoreForm(c).Tou[p]->property("picId"), face) << p;
        }
        EXPECT_EQ(c.link.users[0].PlayerNo, double(kWatchedNo));
    }
}

TEST(OnlookerSeating, NoProfileWithTheWatchedNumberSeatsNobody)
{
    auto t = WatchingClientAt(-1);
    for (const SeatRecord &s : t->c().table.custom)
        EXPECT_EQ(s.Seat, 0);
}

// Joined under way, the hand's state comes before the profiles: the wall
// starts where a hand start with that dealer and those dice starts it,
// so that the snapshot is laid on the places the server deals from.
TEST(OnlookerSeating, AHandJoinedUnderWayStartsTheWallAsTheHandStartDid)
{
    const int heads[4] = {12, 39, 66, 93};  // dice 3 and 4, dealer at positions 0 to 3
    for (int p = 0; p < 4; ++p) {
        SCOPED_TRACE(p);
        auto t = std::make_unique<TestClient>();
        t->clock.stepPerRead = 0.05;
        Client &c = t->c();
        c.form->Form_Load(QStringLiteral("watcher$pw$127.0.0.1$1$一号桌$%1").arg(kWatchedNo));
        Dispatch(*t, HandStateFrame(kMaskAt[std::size_t(p)], 3, 4));
        for (int i = 0; i < 4; ++i)
            Dispatch(*t, WatchProfile(1 << i, i == 2 ? kWatchedNo : 500 + i, "seat" + std::to_string(1 << i)));
        EXPECT_EQ(c.table.wallHead, heads[p]);
        EXPECT_EQ(c.table.wallTail, (heads[p] + 105) % WALL_SIZE);
        for (int q = 0; q < 4; ++q)
            EXPECT_EQ(c.table.custom[std::size_t(q)].IsDealer, q == p) << q;
    }
}

TEST(OnlookerDeal, ThreeRoundsFromTheHeadServeTheWatchedSeatFirstThenRoundTheTable)
{
    struct Case {
        QSize screen;
        bool shown;
        std::array<int, 4> w, h;  // standing sizes by position
    };
    const Case cases[] = {
        {kLargeScreen, false, {48, 35, 36, 35}, {78, 66, 50, 66}},
        {kLargeScreen, true, {48, 35, 36, 35}, {78, 66, 50, 66}},
        {kSmallScreen, false, {38, 27, 28, 27}, {61, 52, 39, 52}},
    };
    const int backs[4] = {7, 43, 79, 115};
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << k.screen.width() << (k.shown ? " shown" : " hidden"));
        auto t = WatchingClient(2, 1, k.screen);
        Client &c = t->c();
        c.link.users[0].HandShown = k.shown ? 1 : 0;
        c.table.drawFromHead = false;  // a packet comes from the head all the same
        const int head = c.table.wallHead;
        Dispatch(*t, DealFrame(kTwelve));

        EXPECT_EQ(c.table.wallHead, (head + 48) % WALL_SIZE);
        EXPECT_TRUE(c.table.drawFromHead);
        // Round r gives positions 0, 3, 2, 1 four tiles each.
        const int order[4] = {0, 3, 2, 1};
        for (int r = 0; r < 3; ++r)
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 4; ++i) {
                    const int p = order[j];
                    EXPECT_EQ(Image(c, p, 4 + 4 * r + i), (head + 16 * r + 4 * j + i) % WALL_SIZE) << p;
                }
        for (int p = 0; p < 4; ++p) {
            const SeatRecord &s = c.table.custom[std::size_t(p)];
            EXPECT_EQ(s.HandCount, 12) << p;
            const int last = s.Slot[15].ImgIndex;
            EXPECT_EQ(TM::Width(c, last), k.w[std::size_t(p)]) << p;
            EXPECT_EQ(TM::Height(c, last), k.h[std::size_t(p)]) << p;
            const int picture = p == 0 && k.shown ? 144 + General::TileNumber(kTwelve[11]) : backs[p];
            EXPECT_EQ(PicIdOf(c, last), TilePicId(picture)) << p;
        }
        const SeatRecord &own = c.table.custom[0];
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(own.Slot[std::size_t(4 + i)].Tile, kTwelve[std::size_t(i)]) << "the codes are kept face down too";
        // The left column runs down, the right one up, the top row right to left.
        const double sx = c.window.sx;
        const SeatRecord &left = c.table.custom[1], &top = c.table.custom[2], &right = c.table.custom[3];
        EXPECT_DOUBLE_EQ(TM::Left(c, Image(c, 0, 15)), own.HandX + k.w[0] * 15);
        EXPECT_DOUBLE_EQ(TM::Top(c, Image(c, 1, 15)), left.HandY + k.w[1] * 15 / 2.0);
        EXPECT_NEAR(TM::Left(c, Image(c, 1, 15)), left.HandX - 5 * sx * 15, 0.01);
        EXPECT_DOUBLE_EQ(TM::Left(c, Image(c, 2, 15)), top.HandX - k.w[2] * 15);
        EXPECT_DOUBLE_EQ(TM::Top(c, Image(c, 3, 15)), right.HandY - k.w[3] * 16 / 2.0);
    }
}

TEST(OnlookerDeal, ADrawnTileStandsApartOnlyOnceTheWildTileIsNamed)
{
    auto t = WatchingClient(2, 1);  // the watched seat does not deal
    Client &c = t->c();
    Deal(*t, 1);
    const SeatRecord &own = c.table.custom[0];
    ASSERT_EQ(own.HandCount, 13);
    EXPECT_DOUBLE_EQ(TM::Left(c, Image(c, 0, 16)), own.HandX + 48 * 16) << "right after the others";
    EXPECT_EQ(own.Slot[16].Tile, 0x25);

    Dispatch(*t, LaiZiFrame(0x87, 0x86));
    Dispatch(*t, DrawFrame(4, 0x27));
    EXPECT_EQ(own.HandCount, 14);
    EXPECT_DOUBLE_EQ(TM::Left(c, Image(c, 0, 17)), own.HandX + 48 * 17 + 24) << "half a tile apart";
    EXPECT_DOUBLE_EQ(TM::Left(c, Image(c, 0, 16)), own.HandX + 48 * 16);

    // A fifteenth tile has no place in the hand: it is not laid, and the
    // wall keeps it.
    const int head = c.table.wallHead;
    Dispatch(*t, DrawFrame(4, 0x28));
    EXPECT_EQ(own.HandCount, 14);
    EXPECT_EQ(c.table.wallHead, head);
}

// After a kong the next single tile comes from the tail, at the stack the
// kong's die picks, whoever draws it; the wall's head does not move.
TEST(OnlookerDeal, AReplacementTileComesFromTheStackTheKongsDiePicks)
{
    struct Case {
        int seat, position, die, image, tailAfter;
    };
    // The dealer (seat 1) at position 2: the head starts at 66, the tail at
    // 63, the top of its stack.
    const Case cases[] = {
        {2, 1, 2, 60, 63},  // two stacks back
        {4, 0, 1, 63, 64},  // the tail's own stack: the tail moves down it
        {8, 3, 3, 57, 63},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.seat);
        auto t = WatchingClient(2, 1);
        Client &c = t->c();
        ASSERT_EQ(c.table.wallTail, 63);
        Deal(*t, 1);
        Dispatch(*t, LaiZiFrame(0x87, 0x86));
        const int head = c.table.wallHead;
        const SeatRecord &s = c.table.custom[std::size_t(k.position)];
        const int slot = s.HandStart + s.HandCount;
        c.table.drawFromHead = false;
        c.table.kongCount = k.die;
        Dispatch(*t, DrawFrame(k.seat, 0x29));
        EXPECT_EQ(Image(c, k.position, slot), k.image);
        EXPECT_EQ(c.table.wallTaken[std::size_t(k.image)], 1);
        EXPECT_EQ(c.table.wallTail, k.tailAfter);
        EXPECT_EQ(c.table.wallHead, head);
        EXPECT_TRUE(c.table.drawFromHead) << "only one tile comes from the tail";
        if (k.position == 0) {
            EXPECT_DOUBLE_EQ(TM::Left(c, k.image), s.HandX + 48 * slot + 24);
        }
    }
}

TEST(OnlookerDiscard, TheLastConcealedTileTurnsUpInTheSeatsRiver)
{
    struct Case {
        int position;
        QSize screen;
        int w, h;  // the river's lying size
    };
    const Case cases[] = {
        {0, kLargeScreen, 36, 50}, {1, kLargeScreen, 48, 35}, {2, kLargeScreen, 30, 36},
        {3, kLargeScreen, 48, 35}, {0, kSmallScreen, 28, 39}, {3, kSmallScreen, 38, 27},
    };
    const int tile = 0x45;
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << k.position << " " << k.screen.width());
        auto t = WatchingClient(2, 1, k.screen);
        Client &c = t->c();
        Deal(*t, 1);
        const SeatRecord &s = c.table.custom[std::size_t(k.position)];
        const int count = s.HandCount;
        const int image = s.Slot[std::size_t(s.HandStart + count - 1)].ImgIndex;
        const int rx = s.RiverX, ry = s.RiverY;
        Dispatch(*t, DiscardFrame(kMaskAt[std::size_t(k.position)], tile));

        EXPECT_EQ(c.table.lastDiscardImage, image);
        EXPECT_EQ(c.table.lastDiscarder, k.position);
        EXPECT_EQ(c.table.lastDiscardTile, tile);
        EXPECT_EQ(s.HandCount, count - 1);
        EXPECT_EQ(PicIdOf(c, image), TilePicId(36 * k.position + General::TileNumber(tile)));
        EXPECT_DOUBLE_EQ(TM::Left(c, image), rx);
        EXPECT_DOUBLE_EQ(TM::Top(c, image), ry);
        EXPECT_EQ(TM::Width(c, image), k.w);
        EXPECT_EQ(TM::Height(c, image), k.h);
        EXPECT_EQ(c.table.prevRiverX, rx);
        EXPECT_EQ(c.table.prevRiverY, ry);
        EXPECT_EQ(c.table.riverCount[std::size_t(k.position)], 1);
        EXPECT_FALSE(c.table.pendingDiscard) << "filed at once, not left in the centre";
        EXPECT_FALSE(s.RiverX == rx && s.RiverY == ry) << "the cursor moved on";
        // It lies still in the river: the blink of a player's discard
        // filed from the centre is not an onlooker's.
        int hidden = 0;
        for (int n = 0; n < 40; ++n) {
            t->Tick();
            hidden += c.form->MJ_Image[std::size_t(image)]->isHidden() ? 1 : 0;
        }
        EXPECT_EQ(hidden, 0) << "ticks with the discard blinked out";
    }
}

// The watched hand's codes are the server's, face up or face down: the
// discarded tile leaves the hand, the one drawn stays, and the tiles after
// it close up, so that the hand turned up at the end is the server's.
TEST(OnlookerDiscard, TheWatchedHandGivesTheDiscardedTileAndClosesUp)
{
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "face up" : "face down");
        auto t = WatchingClient(2, 4);  // the watched seat deals: 14 tiles
        Client &c = t->c();
        c.link.users[0].HandShown = shown ? 1 : 0;
        Deal(*t, 4);
        const SeatRecord &own = c.table.custom[0];
        ASSERT_EQ(own.HandCount, 14);
        const int gone = own.Slot[6].ImgIndex;  // kTwelve[2], 0x23
        const int next = own.Slot[7].ImgIndex;
        const int lastImage = own.Slot[17].ImgIndex;
        const int drawn = own.Slot[17].Tile;
        Dispatch(*t, DiscardFrame(4, 0x23));
        EXPECT_EQ(c.table.lastDiscardImage, gone);
        EXPECT_EQ(PicIdOf(c, gone), TilePicId(General::TileNumber(0x23))) << "face up in the river";
        EXPECT_EQ(own.HandCount, 13);
        EXPECT_EQ(own.Slot[6].ImgIndex, next);
        EXPECT_EQ(own.Slot[6].Tile, 0x24);
        EXPECT_DOUBLE_EQ(TM::Left(c, next), own.HandX + 48 * 6);
        EXPECT_EQ(own.Slot[16].ImgIndex, lastImage);
        EXPECT_EQ(own.Slot[16].Tile, drawn) << "the drawn tile stays in the hand";
        EXPECT_DOUBLE_EQ(TM::Left(c, lastImage), own.HandX + 48 * 16);
        const int back = TilePicId(General::PIC_STANDING_BACK);
        EXPECT_EQ(PicIdOf(c, next), shown ? TilePicId(General::TilePicture(General::VIEW_STANDING, 0x24)) : back);
        for (int k = own.HandStart; k < own.HandStart + own.HandCount; ++k)
            EXPECT_NE(own.Slot[std::size_t(k)].Tile, 0x23) << "slot " << k;

        // A code the hand does not hold (the model and the server
        // disagree): its last tile goes, as from the other seats.
        const int last = own.Slot[16].ImgIndex;
        Dispatch(*t, DiscardFrame(4, 0x99));
        EXPECT_EQ(c.table.lastDiscardImage, last);
        EXPECT_EQ(own.HandCount, 12);
    }
}

// Rows of eight: the ninth tile starts the next row (column), and a river
// longer than the right river's record of 24 is still laid.
TEST(OnlookerDiscard, LongRiversStartANewRowAfterEveryEighthTile)
{
    struct Case {
        int position;
        int rowDx, rowDy;  // from one row or column start to the next
    };
    const Case cases[] = {{0, 0, -32}, {1, 43, 0}, {2, 0, 22}, {3, -43, 0}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.position);
        auto t = WatchingClient(2, 1);
        Client &c = t->c();
        Deal(*t, 1);
        Dispatch(*t, LaiZiFrame(0x87, 0x86));
        const int mask = kMaskAt[std::size_t(k.position)];
        const SeatRecord &s = c.table.custom[std::size_t(k.position)];
        const int x0 = s.RiverRowX, y0 = s.RiverRowY;
        for (int n = 1; n <= 25; ++n) {
            if (s.HandCount % 3 != 2)  // the dealer starts with a tile to let go
                Dispatch(*t, DrawFrame(mask, 0x31));
            Dispatch(*t, DiscardFrame(mask, 0x21 + n % 9));
            const int image = c.table.lastDiscardImage;
            if (n % 8 == 1) {
                const int row = n / 8;
                EXPECT_DOUBLE_EQ(TM::Left(c, image), x0 + row * k.rowDx) << n;
                EXPECT_DOUBLE_EQ(TM::Top(c, image), y0 + row * k.rowDy) << n;
            }
        }
        EXPECT_EQ(c.table.riverCount[std::size_t(k.position)], 25);
        EXPECT_EQ(c.table.rightRiverCount, k.position == 3 ? 24 : 0) << "the record holds 24";
        EXPECT_EQ(s.HandCount, 13);
    }
}

TEST(OnlookerDiscard, ASeatWithoutConcealedTilesGivesNothing)
{
    auto t = WatchingClient(2, 1);
    Client &c = t->c();
    Dispatch(*t, DiscardFrame(8, 0x21));  // before the deal
    EXPECT_EQ(c.table.lastDiscardImage, -1);
    EXPECT_EQ(c.table.lastDiscardTile, 0x21);
    EXPECT_EQ(c.table.custom[3].HandCount, 0);
    EXPECT_EQ(c.table.riverCount[3], 0);
}

// Once a table has been laid from a snapshot every discard is first shown
// large in the middle for a second; before that, none is.
TEST(OnlookerDiscard, AfterASnapshotEachDiscardPausesOneSecond)
{
    for (bool snapshot : {false, true}) {
        SCOPED_TRACE(snapshot);
        auto t = WatchingClient(2, 1);
        Client &c = t->c();
        Deal(*t, 1);
        c.table.snapshotApplied = snapshot;
        t->clock.slept.clear();
        Dispatch(*t, DiscardFrame(1, 0x22));
        const bool paused = std::find(t->clock.slept.begin(), t->clock.slept.end(), 1000) != t->clock.slept.end();
        EXPECT_EQ(paused, snapshot);
        EXPECT_EQ(c.table.riverCount[2], 1) << "then filed all the same";
    }
}

} // namespace

// At the hand's end the watched hand, shown face down all through it, is
// turned up whole: the tiles the sort leaves where they stand (the drawn
// winning tile, an honour, sorts last) turn up as well as those it moves.
namespace {

// A watched table at `screen`, seat 1 dealing, its hands dealt and its wild
// tile named.
std::unique_ptr<TestClient> DealtWatchedTable(QSize screen)
{
    auto t = WatchingClient(2, 1, screen);
    Deal(*t, 1);
    Dispatch(*t, LaiZiFrame(0x87, 0x86));
    return t;
}

TEST(OnlookerReveal, EveryTileOfTheWatchedHandTurnsUp)
{
    for (const QSize screen : {kLargeScreen, kSmallScreen}) {
        SCOPED_TRACE(screen.width());
        auto t = DealtWatchedTable(screen);
        Client &c = t->c();
        Dispatch(*t, DrawFrame(4, 0x17));
        Dispatch(*t, ClaimFrame(4, OP_HU, 0, 0, 0x17));
        const SeatRecord &own = c.table.custom[0];
        ASSERT_EQ(own.HandCount, 14);
        ASSERT_EQ(PicIdOf(c, Image(c, 0, 17)), TilePicId(7)) << "face down while it is played";

        RevealSeat(*t, 2, std::vector<int>(13, 0x11));
        RevealSeat(*t, 1, std::vector<int>(14, 0x12));
        RevealSeat(*t, 8, std::vector<int>(13, 0x13));
        std::vector<int> tiles;
        for (int k = own.HandStart; k < own.HandStart + own.HandCount; ++k) {
            const TileSlot &slot = own.Slot[std::size_t(k)];
            tiles.push_back(slot.Tile);
            EXPECT_EQ(PicIdOf(c, slot.ImgIndex), TilePicId(144 + General::TileNumber(slot.Tile))) << "slot " << k;
            EXPECT_EQ(TM::Width(c, slot.ImgIndex), c.table.TileW[0]);
            EXPECT_EQ(TM::Height(c, slot.ImgIndex), c.table.TileH[0]);
        }
        EXPECT_EQ(tiles, (std::vector<int>{0x81, 0x82, 0x83, 0x41, 0x42, 0x43, 0x44, 0x21, 0x22, 0x23, 0x24, 0x25,
                                           0x29, 0x17}));
    }
}

// The watched player wins on another seat's discard: the hand turned up
// holds its thirteen tiles, and the winning tile, filed into the
// discarder's river when it came, lies after them, face up at their size.
TEST(OnlookerReveal, TheWinningDiscardLiesAfterTheWatchedHand)
{
    for (const QSize screen : {kLargeScreen, kSmallScreen}) {
        SCOPED_TRACE(screen.width());
        auto t = DealtWatchedTable(screen);
        Client &c = t->c();
        const int winning = 0x28;
        Dispatch(*t, DiscardFrame(1, winning));
        const int image = c.table.lastDiscardImage;
        ASSERT_TRUE(TM::IsImage(image));
        Dispatch(*t, ClaimFrame(4, OP_HU, 0, 0, winning));
        const SeatRecord &own = c.table.custom[0];
        ASSERT_EQ(own.HandCount, 13);

        RevealSeat(*t, 2, std::vector<int>(13, 0x11));
        RevealSeat(*t, 1, std::vector<int>(13, 0x12));
        RevealSeat(*t, 8, std::vector<int>(13, 0x13));
        const int last = own.Slot[std::size_t(own.HandStart + own.HandCount - 1)].ImgIndex;
        EXPECT_EQ(PicIdOf(c, image), TilePicId(144 + General::TileNumber(winning)));
        EXPECT_FALSE(c.form->MJ_Image[std::size_t(image)]->isHidden());
        EXPECT_EQ(TM::Width(c, image), c.table.TileW[0]);
        EXPECT_EQ(TM::Height(c, image), c.table.TileH[0]);
        EXPECT_DOUBLE_EQ(TM::Left(c, image), TM::Left(c, last) + c.table.TileW[0]);
        EXPECT_DOUBLE_EQ(TM::Top(c, image), TM::Top(c, last));
        EXPECT_TRUE(c.form->Pic1->rect().contains(c.form->MJ_Image[std::size_t(image)]->geometry()))
            << "inside the table";
    }
}

} // namespace
