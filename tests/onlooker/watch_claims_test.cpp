// The onlooker's claim display: every kind of claim by every screen
// position, laid from the sprites already on the watched table, with the
// watched hand shown face up and not; the announcement and its pause; and
// claims that no game sends staying inside the seat records.
#include "claim_fixture.h"

#include "link/commands.h"
#include "table/sound.h"
#include "results/result_windows.h"
#include "results/score_window.h"
#include "window/stacking.h"
#include "window/table_controls.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace onlooker_test;
namespace DG = DesignGeometry;

// The watched hand: a pair of 0x24 in slots 8 and 9, three 0x26 in 12 to 14.
const std::vector<int> kWatched = {0x11, 0x12, 0x13, 0x14, 0x24, 0x24, 0x17, 0x18, 0x26, 0x26, 0x26, 0x21, 0x22};

// Where slot s of each position's melds lies on the 1024 x 768 table, and
// the melds' tile size.
QPointF MeldPlace(int p, int s)
{
    switch (p) {
    case 0: return {19.0 + 43 * s, 564};
    case 1: return {163.0 - 5 * s, 192.0 + 18 * s};
    case 2: return {842.0 - 34 * s, 122};
    default: return {932.0 - 5 * s, 560.0 - 18 * s};
    }
}
constexpr double kMeldW[4] = {45, 45, 34, 45}, kMeldH[4] = {56, 35, 40, 35};

std::vector<int> Images(WatchedTable &w, int p, int from, int to)
{
    std::vector<int> v;
    for (int i = from; i <= to; ++i)
        v.push_back(w.seat(p).Slot[std::size_t(i)].ImgIndex);
    return v;
}

// Each position pungs a discard of the next one: two concealed tiles and
// the discard become the meld, the discarder's river gives the tile back.
TEST(WatchClaims, APungOfEachPositionIsLaidFromItsHandAndTheRiver)
{
    for (bool shown : {false, true})
        for (int p = 0; p < 4; ++p) {
            SCOPED_TRACE(testing::Message() << "position " << p << (shown ? " face up" : ""));
            WatchedTable w;
            Client &c = w.c();
            c.link.users[0].HandShown = shown;
            w.Deal(0, kWatched);
            for (int q = 1; q < 4; ++q)
                w.Deal(q, std::vector<int>(13, 0));
            const int d = (p + 1) % 4;
            w.Deal(d, {0x24});
            const int riverX = w.seat(d).RiverX, riverY = w.seat(d).RiverY;
            w.Discard(d, 0x24);
            const int discard = c.table.lastDiscardImage;
            const std::vector<int> before = Images(w, p, 4, 16);
            const int M = w.seat(p).MeldEnd;

            w.Pung(p, 0x24);

            const SeatRecord &s = w.seat(p);
            EXPECT_EQ(s.HandStart, 7);
            EXPECT_EQ(s.HandCount, 11);
            EXPECT_EQ(s.MeldEnd, M + 3);
            // The watched player's tiles are found by their codes, face up
            // or not; the others' are the first concealed ones.
            const bool moved = p == 0;
            // The pair of the face-up hand, else the first two concealed tiles.
            const std::vector<int> meld = {before[moved ? 4 : 0], before[moved ? 5 : 1], discard};
            EXPECT_EQ(Images(w, p, M - 2, M), meld);
            for (int j = 0; j < 3; ++j) {
                const TileSlot &rec = s.Slot[std::size_t(M - 2 + j)];
                EXPECT_EQ(rec.State, SLOT_PENG);
                EXPECT_EQ(rec.Tile, 0x24);
                const QWidget *img = w.image(rec.ImgIndex);
                EXPECT_EQ(Rect(img), QRectF(MeldPlace(p, M - 2 + j), QSizeF(kMeldW[p], kMeldH[p])));
                EXPECT_EQ(PicId(img), Face(p, 0x24));
                EXPECT_TRUE(img && img->isVisibleTo(c.form->Pic1));
            }
            EXPECT_EQ(QPoint(w.seat(d).RiverX, w.seat(d).RiverY), QPoint(riverX, riverY));
            EXPECT_EQ(c.table.riverCount[std::size_t(d)], 0);
            EXPECT_EQ(c.table.rightRiverCount, 0);
            EXPECT_EQ(c.table.melds[std::size_t(p)], 1);
            EXPECT_TRUE(c.table.drawFromHead);
            EXPECT_EQ(CountTiles(c), 108);
            if (moved) {
                std::vector<int> codes = kWatched;
                codes.erase(codes.begin() + 4, codes.begin() + 6);
                EXPECT_EQ(Sorted(OwnHand(c)), Sorted(codes)) << "the watched hand keeps its codes";
                // The tiles left of the pair move three places, those right
                // of it one: each stands at its new slot.
                std::vector<int> rest(before.begin(), before.begin() + 4);
                rest.insert(rest.end(), before.begin() + 6, before.end());
                EXPECT_EQ(Images(w, 0, 7, 17), rest);
                for (int i = 7; i <= 17; ++i)
                    EXPECT_EQ(At(w.slotImage(0, i)), QPointF(19 + 48 * i, 564)) << "slot " << i;
                continue;
            }
            // The third concealed tile takes the last concealed slot; at the
            // sides and the top it stands where the deal lays that slot.
            EXPECT_EQ(s.Slot[17].ImgIndex, before[2]);
            const QPointF last[4] = {{19 + 48 * 6, 564}, {78, 489.5}, {230, 122}, {852, 245}};
            EXPECT_EQ(At(w.image(before[2])), last[p]);
        }
}

// A chow is laid like a pung, but its records keep the states they had.
TEST(WatchClaims, AChowIsLaidInMeldOrderAndTheFaceUpHandClosesUp)
{
    {
        WatchedTable w;
        Client &c = w.c();
        w.DealAll();
        w.Deal(2, {0x24});
        w.Discard(2, 0x24);
        const int discard = c.table.lastDiscardImage;
        w.Claim(1, OP_CHI, 0x23, 0x25, 0x24);
        const SeatRecord &s = w.seat(1);
        EXPECT_EQ(s.Slot[4].ImgIndex, discard);
        const int tiles[3] = {0x23, 0x25, 0x24};
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(s.Slot[std::size_t(2 + j)].State, SLOT_HAND);
            EXPECT_EQ(PicId(w.slotImage(1, 2 + j)), Face(1, tiles[j]));
            EXPECT_EQ(At(w.slotImage(1, 2 + j)), MeldPlace(1, 2 + j));
        }
        EXPECT_EQ(s.HandCount, 11);
        EXPECT_EQ(CountTiles(c), 108);
    }
    {
        // The chow's tiles in slots 5 and 9 of the face-up hand.
        WatchedTable w;
        Client &c = w.c();
        c.link.users[0].HandShown = 1;
        w.Deal(0, {0x11, 0x23, 0x12, 0x13, 0x14, 0x25, 0x17, 0x18, 0x19, 0x31, 0x32, 0x33, 0x34});
        w.Deal(1, std::vector<int>(14, 0));
        w.Discard(1, 0x24);
        const std::vector<int> before = Images(w, 0, 4, 16);
        w.Claim(0, OP_CHI, 0x23, 0x25, 0x24);
        const SeatRecord &s = w.seat(0);
        EXPECT_EQ(Images(w, 0, 1, 3), (std::vector<int>{before[1], before[5], c.table.lastDiscardImage}));
        EXPECT_EQ(s.Slot[1].State, SLOT_CHI);
        EXPECT_EQ(s.Slot[3].Tile, 0x24);
        // Slot 4 moves three places, 6 to 8 two, 10 and on one.
        EXPECT_EQ(Images(w, 0, 7, 17), (std::vector<int>{before[0], before[2], before[3], before[4], before[6],
                                                         before[7], before[8], before[9], before[10], before[11],
                                                         before[12]}));
        for (int i = 7; i <= 17; ++i)
            EXPECT_EQ(At(w.slotImage(0, i)), QPointF(19 + 48 * i, 564)) << "slot " << i;
    }
}

// An exposed kong: three concealed tiles and the claimed discard raised
// over the middle one; the next tile comes from the wall's tail.
TEST(WatchClaims, AnExposedKongRaisesTheDiscardOverTheMiddleTile)
{
    for (bool shown : {false, true})
        for (int p = 0; p < 4; ++p) {
            SCOPED_TRACE(testing::Message() << "position " << p << (shown ? " face up" : ""));
            WatchedTable w;
            Client &c = w.c();
            c.link.users[0].HandShown = shown;
            w.Deal(0, kWatched);
            for (int q = 1; q < 4; ++q)
                w.Deal(q, std::vector<int>(13, 0));
            const int d = (p + 3) % 4;
            w.Deal(d, {0x26});
            w.Discard(d, 0x26);
            const int discard = c.table.lastDiscardImage;
            const std::vector<int> before = Images(w, p, 4, 16);
            const int M = w.seat(p).MeldEnd;

            w.Claim(p, OP_GANG, 0x26, 0x26, 0x26, 4);

            const SeatRecord &s = w.seat(p);
            EXPECT_FALSE(c.table.drawFromHead);
            EXPECT_EQ(c.table.kongCount, 4);
            EXPECT_EQ(s.HandCount, 10);
            EXPECT_EQ(s.HandStart, 7);
            EXPECT_EQ(s.MeldEnd, M + 3);
            // The watched player's tiles are found by their codes, face up
            // or not; the others' are the first concealed ones.
            const bool moved = p == 0;
            const std::vector<int> meld = moved ? std::vector<int>{before[8], before[9], before[10]}
                                                : std::vector<int>{before[2], before[1], before[0]};
            EXPECT_EQ(Images(w, p, M - 2, M), meld);
            for (int j = 0; j < 3; ++j) {
                const QWidget *img = w.slotImage(p, M - 2 + j);
                EXPECT_EQ(At(img), MeldPlace(p, M - 2 + j));
                EXPECT_EQ(PicId(img), Face(p, 0x26));
            }
            const QWidget *fourth = w.image(discard);
            const QPointF middle = MeldPlace(p, M - 1);
            EXPECT_EQ(Rect(fourth), QRectF(QPointF(middle.x(), middle.y() - 18), QSizeF(kMeldW[p], kMeldH[p])));
            EXPECT_EQ(PicId(fourth), Face(p, 0x26));
            EXPECT_TRUE(fourth && fourth->isVisibleTo(c.form->Pic1)) << "shown again after the kong die hid it";
            EXPECT_EQ(c.table.riverCount[std::size_t(d)], 0);
            EXPECT_EQ(CountTiles(c), 108);
            if (moved) {
                // Left of the kong three places on; right of it unmoved.
                for (int i = 7; i <= 16; ++i)
                    EXPECT_EQ(At(w.slotImage(0, i)), QPointF(19 + 48 * i, 564)) << "slot " << i;
                EXPECT_EQ(Images(w, 0, 7, 10), (std::vector<int>{before[0], before[1], before[2], before[3]}));
            }
        }
}

// A concealed kong: the other players' four tiles all lie face down, the
// watched player's fourth shows the tile.
TEST(WatchClaims, AConcealedKongLaysFourTilesWithTheLastOneRaised)
{
    for (bool shown : {false, true})
        for (int p = 0; p < 4; ++p) {
            SCOPED_TRACE(testing::Message() << "position " << p << (shown ? " face up" : ""));
            WatchedTable w;
            Client &c = w.c();
            c.link.users[0].HandShown = shown;
            // Four 0x26 in slots 4 to 7 of a fourteen-tile hand.
            w.Deal(0, {0x26, 0x26, 0x26, 0x26, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x21});
            for (int q = 1; q < 4; ++q)
                w.Deal(q, std::vector<int>(q == p ? 14 : 13, 0));
            const std::vector<int> before = Images(w, p, 4, 17);
            const int M = w.seat(p).MeldEnd;

            w.Claim(p, OP_ANGANG, 0x26, 0x26, 0x26, 2);

            const SeatRecord &s = w.seat(p);
            // The watched player's tiles are found by their codes, face up
            // or not; the others' are the first concealed ones.
            const bool moved = p == 0;
            EXPECT_EQ(s.HandCount, 10);
            EXPECT_EQ(s.HandStart, 7);
            EXPECT_FALSE(c.table.drawFromHead);
            const int fourth = c.table.lastDiscardImage;
            EXPECT_EQ(fourth, moved ? before[3] : before[13]);
            for (int j = 0; j < 3; ++j) {
                const QWidget *img = w.slotImage(p, M - 2 + j);
                EXPECT_EQ(At(img), MeldPlace(p, M - 2 + j));
                EXPECT_EQ(PicId(img), Back(p));
            }
            const QPointF middle = MeldPlace(p, M - 1);
            EXPECT_EQ(At(w.image(fourth)), QPointF(middle.x(), middle.y() - 18));
            EXPECT_EQ(PicId(w.image(fourth)), p == 0 ? Face(0, 0x26) : Back(p));
            EXPECT_EQ(CountTiles(c), 108);
            if (moved) {
                // The ten tiles after the kong each move one place left.
                EXPECT_EQ(Images(w, 0, 7, 16), std::vector<int>(before.begin() + 4, before.end()));
                for (int i = 7; i <= 16; ++i)
                    EXPECT_EQ(At(w.slotImage(0, i)), QPointF(19 + 48 * i, 564)) << "slot " << i;
            }
        }
}

// Red-dragon and wild-tile kongs stack into two piles at the start of the
// meld row, a row higher each; the side positions keep their order.
TEST(WatchClaims, OneTileKongsStackOnTheirPiles)
{
    struct Case {
        const char *name;
        int p;
        bool wild;
        QPointF first, second;  // the first and second kong's place
    } cases[] = {
        {"watched red dragons", 0, false, {19, 564}, {19, 546}},
        {"watched wild tiles", 0, true, {62, 564}, {62, 546}},
        {"left red dragons", 1, false, {163, 192}, {163, 174}},
        {"left wild tiles", 1, true, {158, 210}, {158, 192}},
        {"top red dragons", 2, false, {842, 122}, {842, 104}},
        {"top wild tiles", 2, true, {808, 122}, {808, 104}},
        {"right red dragons", 3, false, {932, 560}, {932, 542}},
        {"right wild tiles", 3, true, {927, 542}, {927, 524}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        WatchedTable w;
        Client &c = w.c();
        c.table.laiZiTile = 0x88;
        c.table.flippedTile = 0x87;
        c.table.wallTaken[107] = 1;  // the flipped tile's place
        w.DealAll();
        const int tile = k.wild ? 0x88 : TILE_HONGZHONG;
        int images[2];
        for (int n = 0; n < 2; ++n) {
            w.Deal(k.p, {tile});
            const SeatRecord &s = w.seat(k.p);
            images[n] = s.Slot[std::size_t(s.HandStart + s.HandCount - 1)].ImgIndex;
            w.Claim(k.p, OP_SINGLE_GANG, 0, 0, tile, 3);
            EXPECT_FALSE(c.table.drawFromHead);
            EXPECT_EQ(s.HandCount, 13) << "one tile fewer than after the draw";
            EXPECT_EQ(s.MeldEnd, k.p == 0 ? 3 : 4) << "the next meld reuses the slot";
            EXPECT_EQ(PicId(w.image(images[n])), Face(k.p, tile));
            EXPECT_EQ(Rect(w.image(images[n])),
                      QRectF(n ? k.second : k.first, QSizeF(kMeldW[k.p], kMeldH[k.p])));
            if (k.p != 2) {
                EXPECT_EQ(c.table.meldImages[std::size_t(k.p)][std::size_t((k.wild ? 4 : 0) + n)], images[n]);
            }
            c.table.drawFromHead = true;
        }
        const SeatRecord &s = w.seat(k.p);
        EXPECT_EQ(k.wild ? s.LaiZiGangs : s.HongZhongGangs, 2);
        EXPECT_EQ(k.wild ? s.HongZhongGangs : s.LaiZiGangs, 0);
        // The first red dragon's record is kept in slot 0.
        EXPECT_EQ(s.Slot[0].ImgIndex, k.wild ? -1 : images[0]);
        if (k.p == 1 || k.p == 3) {
            EXPECT_TRUE(Stacking::IsAbove(w.image(images[1]), w.image(images[0]))) << "the newer tile in front";
        }
        EXPECT_EQ(c.table.meldExtras[std::size_t(k.p)], 2);
        EXPECT_EQ(CountTiles(c), 108);
    }
}

// The face-up hand gives up the kong's tile where it lies: the tiles right
// of it close up one place, those left of it stay.
TEST(WatchClaims, AOneTileKongOfTheFaceUpHandClosesTheRow)
{
    for (int at : {9, 17}) {
        SCOPED_TRACE(testing::Message() << "the wild tile in slot " << at);
        WatchedTable w;
        Client &c = w.c();
        c.link.users[0].HandShown = 1;
        c.table.laiZiTile = 0x88;
        c.table.wallTaken[107] = 1;
        std::vector<int> hand = {0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27};
        hand[std::size_t(at - 4)] = 0x88;
        w.Deal(0, hand);
        const std::vector<int> before = Images(w, 0, 4, 17);
        w.Claim(0, OP_SINGLE_GANG, 0, 0, 0x88, 2);
        const SeatRecord &s = w.seat(0);
        EXPECT_EQ(s.Slot[1].ImgIndex, before[std::size_t(at - 4)]);
        EXPECT_EQ(s.Slot[1].State, SLOT_SINGLE_GANG);
        EXPECT_EQ(s.HandCount, 13);
        std::vector<int> rest = before;
        rest.erase(rest.begin() + (at - 4));
        EXPECT_EQ(Images(w, 0, 4, 16), rest);
        for (int i = 4; i <= 16; ++i)
            EXPECT_EQ(At(w.slotImage(0, i)), QPointF(19 + 48 * i, 564)) << "slot " << i;
        EXPECT_EQ(Rect(w.image(before[std::size_t(at - 4)])), QRectF(62, 564, 45, 56)) << "on the wild pile";
        EXPECT_EQ(CountTiles(c), 108);
    }
}

// On a small screen the right-hand wild pile follows the scale.
TEST(WatchClaims, TheRightWildPileOnASmallScreen)
{
    WatchedTable w(QSize(800, 600));
    Client &c = w.c();
    ASSERT_EQ(c.window.sx, 0.78125);
    c.table.laiZiTile = 0x88;
    w.DealAll();
    const SeatRecord &s = w.seat(3);
    for (int n = 0; n < 2; ++n) {
        w.Deal(3, {0x88});
        const int image = s.Slot[std::size_t(s.HandStart + s.HandCount - 1)].ImgIndex;
        w.Claim(3, OP_SINGLE_GANG, 0, 0, 0x88, 1);
        EXPECT_EQ(c.table.TileH[3], 27);
        EXPECT_EQ(At(w.image(image)), QPointF(s.HandX - 11.71875, s.HandY - 13.71875 - 14.0625 * n));
    }
}

// A tile added to a pung lies raised over the pung's middle tile; one that
// matches no pung stays where it lay.
TEST(WatchClaims, ATileAddedToAPungLiesOverItsMiddleTile)
{
    for (int p = 0; p < 4; ++p) {
        SCOPED_TRACE(testing::Message() << "position " << p);
        WatchedTable w;
        Client &c = w.c();
        w.DealAll();
        const int d = (p + 1) % 4;
        w.Deal(d, {0x24});
        w.Discard(d, 0x24);
        w.Pung(p, 0x24);
        const int first = p == 0 ? 1 : 2;
        const SeatRecord &s = w.seat(p);
        ASSERT_EQ(s.MeldEnd, first + 5);
        w.Discard(p, 0x29);

        w.Deal(p, {0x24});
        const int added = s.Slot[std::size_t(s.HandStart + s.HandCount - 1)].ImgIndex;
        w.Claim(p, OP_SINGLE_GANG, 0, 0, 0x24, 5);
        const QPointF middle = MeldPlace(p, first + 1);
        const QPointF expect[4] = {{middle.x(), 546}, {middle.x(), middle.y() - 17}, {middle.x(), 104},
                                   {middle.x(), middle.y() - 17}};
        EXPECT_EQ(At(w.image(added)), expect[p]);
        EXPECT_EQ(PicId(w.image(added)), Face(p, 0x24));
        EXPECT_EQ(s.HandCount, 10);
        EXPECT_EQ(CountTiles(c), 108);

        // No pung of 0x41: resized and brought forward, nothing more.
        w.Deal(p, {0x41});
        const int lone = s.Slot[std::size_t(s.HandStart + s.HandCount - 1)].ImgIndex;
        const QPointF where = At(w.image(lone));
        const int picture = PicId(w.image(lone));
        w.Claim(p, OP_SINGLE_GANG, 0, 0, 0x41, 5);
        EXPECT_EQ(At(w.image(lone)), where);
        EXPECT_EQ(PicId(w.image(lone)), picture);
        EXPECT_EQ(Rect(w.image(lone)).width(), kMeldW[p]);
        EXPECT_EQ(s.HandCount, 10);
    }
}

// The flipped tile has three copies left: its kong on a discard takes two
// tiles from the hand, its concealed kong three, and neither is followed by
// a replacement tile from the tail.
TEST(WatchClaims, KongsOfTheFlippedTileTakeOnlyTheTilesThereAre)
{
    for (int op : {OP_GANG, OP_ANGANG})
        for (int p = 0; p < 4; ++p) {
            SCOPED_TRACE(testing::Message() << "position " << p
                                            << (op == OP_GANG ? " on a discard" : " from the hand"));
            WatchedTable w;
            Client &c = w.c();
            c.table.flippedTile = 0x87;
            c.table.laiZiTile = 0x88;
            c.table.wallTaken[107] = 1;  // the flipped tile's place
            w.DealAll();
            const int d = (p + 2) % 4;
            int discard = -1;
            if (op == OP_GANG) {
                w.Deal(d, {0x87});
                w.Discard(d, 0x87);
                discard = c.table.lastDiscardImage;
            } else {
                w.Deal(p, {0x87});
            }
            const int M = w.seat(p).MeldEnd;
            w.Claim(p, op, 0x87, 0x87, 0x87);
            const SeatRecord &s = w.seat(p);
            EXPECT_EQ(s.HandCount, 11);
            EXPECT_EQ(s.HandStart, 7);
            EXPECT_EQ(s.MeldEnd, M + 3);
            if (op == OP_GANG) {
                EXPECT_EQ(s.Slot[std::size_t(M)].ImgIndex, discard);
            }
            for (int j = 0; j < 3; ++j) {
                EXPECT_EQ(PicId(w.slotImage(p, M - 2 + j)), Face(p, 0x87));
                EXPECT_EQ(At(w.slotImage(p, M - 2 + j)), MeldPlace(p, M - 2 + j));
            }
            EXPECT_TRUE(c.table.drawFromHead) << "no replacement tile follows";
            EXPECT_EQ(c.table.meldExtras[std::size_t(p)], 0);
            EXPECT_EQ(CountTiles(c), 108);
        }
}

// A claimed tile from a long river: the cursor goes back to the claimed
// tile's place, so the next discard lies where it lay.
TEST(WatchClaims, AClaimedTileLeavesTheEndOfALongRiver)
{
    WatchedTable w;
    Client &c = w.c();
    w.DealAll(13);
    for (int i = 0; i < 9; ++i)
        w.Discard(3, 0x41 + (i % 9));
    const SeatRecord &right = w.seat(3);
    const QPoint ninth(c.table.prevRiverX, c.table.prevRiverY);
    const int discard = c.table.lastDiscardImage;
    ASSERT_EQ(c.table.rightRiverCount, 9);
    ASSERT_EQ(ninth, QPoint(715, 418)) << "the ninth tile starts the second column";

    w.Pung(1, 0x49);

    EXPECT_EQ(QPoint(right.RiverX, right.RiverY), ninth);
    EXPECT_EQ(c.table.rightRiverCount, 8);
    EXPECT_EQ(c.table.riverCount[3], 8);
    EXPECT_EQ(w.seat(1).Slot[4].ImgIndex, discard);
    EXPECT_EQ(At(w.image(discard)), MeldPlace(1, 4));
    EXPECT_EQ(CountTiles(c), 108);
    w.Discard(3, 0x41);
    EXPECT_EQ(At(w.image(c.table.lastDiscardImage)), QPointF(ninth));
    EXPECT_EQ(c.table.rightRiverImages[8], c.table.lastDiscardImage);
}

// A short silent mono 16-bit recording, for the voices the claims play.
QByteArray Wav()
{
    const int frames = 100;
    auto le = [](QByteArray &b, std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            b.append(char((v >> (8 * i)) & 0xFF));
    };
    QByteArray w("RIFF");
    le(w, 36 + 2 * frames, 4);
    w.append("WAVEfmt ");
    le(w, 16, 4);     // the format chunk's size
    le(w, 1, 2);      // PCM
    le(w, 1, 2);      // mono
    le(w, 22050, 4);  // frames a second
    le(w, 44100, 4);  // bytes a second
    le(w, 2, 2);      // bytes a frame
    le(w, 16, 2);     // bits a sample
    w.append("data");
    le(w, 2 * frames, 4);
    return w + QByteArray(2 * frames, 0);
}

// Once a snapshot laid the table out, another player's claim shows its
// bubble and word, speaks on the shared buffer and holds the table still
// for two seconds; the watched player's claims, and any claim before a
// snapshot, go by silently.
TEST(WatchClaims, OtherPlayersClaimsAreAnnouncedAfterASnapshot)
{
    struct Case {
        const char *name;
        int p, op, tile;
        bool snapshot;
        int word;       // -1: none loaded
        QString voice;  // empty: none
        bool paused;
    } cases[] = {
        {"left pung", 1, OP_PENG, 0x24, true, 1, "v00101302.wav", true},
        {"left pung before a snapshot", 1, OP_PENG, 0x24, false, -1, "", false},
        {"top exposed kong", 2, OP_GANG, 0x24, true, 2, "v00101303.wav", true},
        {"right concealed kong", 3, OP_ANGANG, 0x26, true, 3, "v00101306.wav", true},
        {"left red-dragon kong", 1, OP_SINGLE_GANG, TILE_HONGZHONG, true, 4, "v00101304.wav", true},
        {"top wild-tile kong", 2, OP_SINGLE_GANG, 0x88, true, 5, "v00101305.wav", true},
        {"right added kong", 3, OP_SINGLE_GANG, 0x24, true, 6, "v00101303.wav", true},
        {"left chow", 1, OP_CHI, 0x24, true, 0, "v00101301.wav", true},
        {"top win", 2, OP_HU, 0x24, true, 7, "v00101309.wav", true},
        {"right pass", 3, OP_PASS, 0, true, -1, "", true},
        {"watched pung", 0, OP_PENG, 0x24, true, -1, "", false},
    };
    // The right player's box is kept inside the table: 120 wide, it ends
    // 4 pixels short of the table's right edge.
    const QPointF bubbles[3] = {{8, 280}, {0, 140}, {1024 - 120 - 4, 280}};
    QTemporaryDir voices;
    for (const char *name : {"v00101301.wav", "v00101302.wav", "v00101303.wav", "v00101304.wav", "v00101305.wav",
                             "v00101306.wav", "v00101309.wav"}) {
        QFile f(voices.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Wav());
    }
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        WatchedTable w;
        Client &c = w.c();
        c.sound.voiceDir = voices.path() + "/";
        c.table.laiZiTile = 0x88;
        c.table.snapshotApplied = k.snapshot;
        UserRecord &u = c.link.users[std::size_t(k.p)];
        u.VoiceSet = "00";
        u.VoiceCode = "30";
        u.Sex = 1;
        u.VoiceKind = 3;
        w.DealAll();
        if (k.op == OP_ANGANG || k.op == OP_SINGLE_GANG) {
            w.Deal(k.p, {k.tile});
        } else {
            const int d = (k.p + 1) % 4;
            w.Deal(d, {k.tile});
            w.Discard(d, k.tile);
        }
        // Something plays on the shared buffer when the claim comes.
        Mod_Sound::PlaySound(c.sound, voices.filePath("v00101309.wav"), 1);
        const int words = PicId(c.form->Words);
        w.t->clock.slept.clear();

        w.Claim(k.p, k.op, k.tile, k.tile, k.tile, 0);

        EXPECT_EQ(w.t->clock.slept, k.paused ? std::vector<int>{2000} : std::vector<int>{});
        EXPECT_EQ(PicId(c.form->Words), k.word < 0 ? words : c.pics.claimWordPicIds[std::size_t(k.word)]);
        EXPECT_TRUE(c.form->Words->isHidden());
        for (const PictureImage *bubble : c.form->Speak)
            EXPECT_TRUE(bubble->isHidden());
        if (k.word >= 0 && k.p != 2) {
            EXPECT_EQ(At(c.form->Speak[std::size_t(k.p - 1)]), bubbles[k.p - 1]);
        }
        if (k.word >= 0 && k.p == 2) {
            EXPECT_EQ(DG::Top(c.form->Speak[1]), 140);
        }
        // The claim's voice now plays on the shared buffer, once; a pass
        // ends what played there; an unannounced claim leaves it.
        QString sounding;
        for (const auto &now : w.t->sound.SoundingNow())
            if (now.label == "shared")
                sounding = QFileInfo(now.file).fileName() + (now.looping ? " looping" : "");
        const QString expect = k.voice.isEmpty() ? (k.paused ? "" : "v00101309.wav looping") : k.voice;
        EXPECT_EQ(sounding, expect);
        EXPECT_EQ(u.VoiceCode, k.voice.isEmpty() && k.op != OP_PASS ? "30" : "10");
    }
}

TEST(WatchClaims, TheFirstWinOfAHandMarksTheWinnerOnTheScoreBoard)
{
    WatchedTable w;
    Client &c = w.c();
    w.DealAll();
    w.Discard(1, 0x24);
    const std::vector<int> hand = Images(w, 2, 4, 16);
    w.Claim(2, OP_HU, 0, 0, 0x24);
    w.Claim(3, OP_HU, 0, 0, 0x24);
    EXPECT_EQ(c.table.winnerSeat, 2);
    const Score &score = Forms::ScoreForm(c);
    for (int q = 0; q < 4; ++q)
        EXPECT_EQ(score.ID[std::size_t(q)]->palette().color(QPalette::WindowText),
                  q == 2 ? QColor(255, 0, 0) : QColor(0, 255, 0))
            << q;
    EXPECT_EQ(Images(w, 2, 4, 16), hand) << "no tile is revealed";
    EXPECT_EQ(w.seat(2).HandCount, 13);
}

// The watched hand is never sorted: a claim takes the first tiles that hold
// its codes wherever they lie, and the hand keeps the codes the server
// knows. A hand without them (the model and the server disagree) gives its
// first concealed tiles, as the other players' hands do.
TEST(WatchClaims, TheWatchedHandGivesUpTheTilesItNamesWhereverTheyLie)
{
    const std::vector<int> hand = {0x24, 0x11, 0x24, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x21, 0x22, 0x23, 0x24};
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "face up" : "face down");
        WatchedTable w;
        Client &c = w.c();
        c.link.users[0].HandShown = shown;
        w.Deal(0, hand);
        w.Deal(1, std::vector<int>(14, 0));
        w.Discard(1, 0x24);
        std::vector<int> before = Images(w, 0, 4, 16);
        w.Claim(0, OP_GANG, 0x24, 0x24, 0x24, 1);
        const SeatRecord &s = w.seat(0);
        EXPECT_EQ(Images(w, 0, 1, 3), (std::vector<int>{before[0], before[2], before[12]}));
        EXPECT_EQ(s.Slot[1].State, SLOT_GANG);
        const std::vector<int> rest = {before[1], before[3], before[4], before[5], before[6],
                                       before[7], before[8], before[9], before[10], before[11]};
        EXPECT_EQ(Images(w, 0, 7, 16), rest);
        for (int i = 7; i <= 16; ++i)
            EXPECT_EQ(At(w.slotImage(0, i)), QPointF(19 + 48 * i, 564)) << "slot " << i;
        EXPECT_EQ(Sorted(OwnHand(c)), Sorted({0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x21, 0x22, 0x23}));
        EXPECT_EQ(CountTiles(c), 108);

        // A pung of a tile the hand does not hold: the first two concealed
        // tiles make it.
        w.Discard(0, 0x23);
        w.Deal(2, {0x41});
        w.Discard(2, 0x45);
        before = Images(w, 0, 7, 15);
        w.Pung(0, 0x45);
        EXPECT_EQ(Images(w, 0, 4, 6), (std::vector<int>{before[0], before[1], c.table.lastDiscardImage}));
        EXPECT_EQ(s.Slot[16].ImgIndex, before[2]);
        EXPECT_EQ(s.HandCount, 7);
        EXPECT_EQ(CountTiles(c), 108);
    }
}

// Claims that no game sends (on an empty hand, more melds than slots, a
// seat that is no single bit) stay inside the seat records.
TEST(WatchClaims, ClaimsThatDoNotFitTheHandChangeNoSlot)
{
    const int ops[] = {OP_CHI, OP_PENG, OP_GANG, OP_ANGANG, OP_SINGLE_GANG, OP_HU, 0x7FFF};
    {
        WatchedTable w;
        for (int p = 0; p < 4; ++p)
            for (int op : ops)
                w.Claim(p, op, 0x24, 0x24, 0x24, 1);
        for (int p = 0; p < 4; ++p) {
            EXPECT_EQ(w.seat(p).HandStart, 4);
            EXPECT_EQ(w.seat(p).HandCount, 0);
            EXPECT_EQ(w.seat(p).MeldEnd, p == 0 ? 3 : 4);
        }
    }
    {
        WatchedTable w;
        w.DealAll(14);
        for (int i = 0; i < 8; ++i)
            for (int op : ops)
                for (int p = 0; p < 4; ++p)
                    w.Claim(p, op, 0x24, 0x24, 0x24, 1);
        Dispatch(*w.t, ClaimFrame(0x0F, OP_PENG, 0x24, 0x24, 0x24));
        for (int p = 0; p < 4; ++p) {
            const SeatRecord &s = w.seat(p);
            EXPECT_LT(s.MeldEnd, SeatRecord::kSlots);
            EXPECT_LE(s.HandStart + s.HandCount, SeatRecord::kSlots);
            EXPECT_GE(s.HandCount, 0);
        }
    }
}

} // namespace
