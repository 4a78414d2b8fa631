// A hand played from the server's frames: the deal and the draws, the wild
// tile, discards and rivers, the kong replacement from the wall's tail, and
// claims laid as melds on every seat, with every tile accounted for.
#include "hand_fixture.h"
#include "table/deal_draw.h"
#include "table/seat.h"
#include "window/design_geometry.h"
#include "window/main_form.h"

#include <gtest/gtest.h>

namespace {

namespace DG = DesignGeometry;

// Picture ids are 201 plus an index made of 36 per view block, 9 per suit and rank - 1. With
// bamboo at 9 and dots at 27, 0x81 in block 4 is 144 + 27 + 0 = 171, so id 372.
int TilePic(int pictureIndex) { return 201 + pictureIndex; }
// A widget without the property reads as 0, which no TilePic value used here equals, so a picture
// that was never set fails the comparison.
int PicId(const QWidget *w) { return w->property("picId").toInt(); }

// Own seat mask 1 deals; the right seat is mask 2, the top 4, the left 8.
constexpr int kOwn = 1, kRight = 2, kTop = 4, kLeft = 8;
// The order matters: the first twelve travel in the deal frame, [12] is the own thirteenth tile
// and [13] the dealer's fourteenth. The tests also rely on the pair of 0x25 for a pung and on the
// single 0x45 and 0x29 as discards.
const std::vector<int> kOwnTiles = {0x41, 0x41, 0x41, 0x42, 0x43, 0x81, 0x82, 0x83, 0x25, 0x25, 0x27, 0x28, 0x29, 0x45};
// Neither tile is in kOwnTiles, so a hand dealt from it has no wild tile to move to the front when
// it sorts.
constexpr int kWild = 0x87, kFlipped = 0x86;

// Dispatches and checks that no tile was lost or doubled.
void Play(TestClient &t, const RawFrame &f)
{
    // A failed ASSERT leaves this helper but not the calling test, so the frames after it are
    // still played and may report the same loss again.
    Dispatch(t, f);
    ASSERT_EQ(CountTiles(t.c()), 108) << "after command " << int(f.bytes[3]);
}

// Clicks address a picture, not a tile, so this turns a tile into the index of its widget in
// MJ_Image. With duplicates the leftmost copy in the hand is returned, and -1 when the hand has
// none.
int ImageOfTile(const Client &c, int tile)
{
    const SeatRecord &s = c.table.custom[0];
    for (int k = s.HandStart; k < s.HandStart + s.HandCount; ++k)
        if (s.Slot[std::size_t(k)].Tile == tile)
            return s.Slot[std::size_t(k)].ImgIndex;
    return -1;
}

void ClickTile(TestClient &t, int tile, int button = 1)
{
    const int image = ImageOfTile(t.c(), tile);
    // Stops before the click when the tile is not in the hand, so that -1 is not passed on as a
    // picture index.
    ASSERT_GE(image, 0) << std::hex << tile;
    t.c().form->MJ_Image_MouseDown(image, button, 0, 0, 0);
}

// Removes one copy for each entry of `gone`, so {0x25, 0x25} takes out two. Each entry must be
// present in `v`, because erasing at end() is undefined.
std::vector<int> Without(std::vector<int> v, std::initializer_list<int> gone)
{
    for (int g : gone)
        v.erase(std::find(v.begin(), v.end(), g));
    return v;
}

// Follows one hand through the own seat's discard, pung and draw, with `hand` as the test's own
// model of the tiles. The own hand runs 14, 13 after the discard, 11 after the pung, 10 after the
// next discard and 11 after the draw; the meld's three make up the usual 14.
TEST(HandFlow, AWholeHandKeepsEveryTileAndTheOwnHandAsTheServerDealtIt)
{
    auto t = PlayingClient(0, kOwn);
    Client &c = t->c();
    // Before the deal all 108 places of the wall are still free, which is the whole count.
    ASSERT_EQ(CountTiles(c), 108);

    Play(*t, DealFrame({kOwnTiles.begin(), kOwnTiles.begin() + 12}));
    for (int seat : {kOwn, kRight, kTop, kLeft})
        Play(*t, DrawFrame(seat, seat == kOwn ? kOwnTiles[12] : 0));
    Play(*t, DrawFrame(kOwn, kOwnTiles[13]));
    Play(*t, LaiZiFrame(kWild, kFlipped));
    std::vector<int> hand = kOwnTiles;
    // The tiles were dealt with the characters first, so this order shows that the hand has been
    // sorted and not just stored.
    EXPECT_EQ(OwnHand(c), (std::vector<int>{0x81, 0x82, 0x83, 0x41, 0x41, 0x41, 0x42, 0x43, 0x45, 0x25, 0x25, 0x27,
                                            0x28, 0x29}))
        << "sorted: dots, characters, bamboo";

    // The own turn: a click passes and discards; the echo only speaks.
    Play(*t, OfferFrame(kOwn, OP_PASS));
    ClickTile(*t, 0x45);
    // TakeSent empties the send ring, so each check sees just the frames queued since the one
    // before. The pass must come ahead of the discard.
    EXPECT_EQ(TakeSent(*t), (std::vector<Sent>{Pass(kOwn), Discard(kOwn, 0x45)}));
    hand = Without(hand, {0x45});
    // Checked before the server's echo arrives: the click itself has already taken the tile out of
    // the hand.
    EXPECT_EQ(Sorted(OwnHand(c)), Sorted(hand));
    Play(*t, DiscardFrame(kOwn, 0x45));

    // The right seat draws (filing the own discard) and throws a 5 of bamboo,
    // which the own seat pongs.
    Play(*t, DrawFrame(kRight));
    // Until this draw the own discard was counted through pendingDiscard; now it counts in the
    // river, and the total stays 108.
    EXPECT_EQ(c.table.riverCount[0], 1);
    Play(*t, DiscardFrame(kRight, 0x25));
    Play(*t, OfferFrame(kOwn, OP_PENG | OP_PASS));
    c.form->Operation_Click(1);
    // The request names the tile three times, each as a two-byte value with 0x20 in the high byte
    // and the tile 0x25 in the low one.
    EXPECT_EQ(TakeSent(*t), (std::vector<Sent>{{CMD_CLAIM, kOwn, {OP_PENG, 0x2025, 0x2025, 0x2025}}}));
    Play(*t, ClaimFrame(kOwn, OP_PENG, 0x25, 0x25, 0x25));
    // Two copies leave the hand and the third is the right seat's discard, so the new meld's three
    // tiles balance the count.
    hand = Without(hand, {0x25, 0x25});
    EXPECT_EQ(Sorted(OwnHand(c)), Sorted(hand));
    EXPECT_EQ(c.table.melds[0], 1);

    // After the pong the own seat discards without a draw.
    Play(*t, OfferFrame(kOwn, OP_PASS));
    ClickTile(*t, 0x29);
    Play(*t, DiscardFrame(kOwn, 0x29));
    hand = Without(hand, {0x29});
    EXPECT_EQ(Sorted(OwnHand(c)), Sorted(hand));

    // The top seat kongs it with die 2 and draws its replacement; the left
    // seat draws and discards, the own seat draws.
    Play(*t, ClaimFrame(kTop, OP_GANG, 0x29, 0x29, 0x29, 2));
    // kongCount holds the die sent with the claim, not a number of kongs: one kong has been laid
    // and the value is 2.
    EXPECT_EQ(c.table.kongCount, 2);
    Play(*t, DrawFrame(kTop));
    Play(*t, DiscardFrame(kTop, 0x11));
    Play(*t, DrawFrame(kLeft));
    Play(*t, DiscardFrame(kLeft, 0x12));
    Play(*t, DrawFrame(kOwn, 0x49));
    hand.push_back(0x49);
    EXPECT_EQ(Sorted(OwnHand(c)), Sorted(hand));
    // Positions on screen are 0 own, 1 left, 2 top and 3 right, so these are the top seat's 0x11
    // and the left seat's 0x12, each filed by the next seat's draw.
    EXPECT_EQ(c.table.riverCount[2], 1);
    EXPECT_EQ(c.table.riverCount[1], 1);
}

TEST(HandFlow, TheDealTakesFourPlacesEachFromTheHeadInSeatOrder)
{
    // Server seat index 2 is mask 1 << 2 = 4, so the positions on screen no longer follow the
    // masks as they do for seat 0.
    auto t = PlayingClient(2, kTop);  // own mask 4
    Client &c = t->c();
    const int head = c.table.wallHead;
    // Forgets the waits of start-up, so that the last check sees those of the deal alone.
    t->clock.slept.clear();
    Dispatch(*t, DealFrame({0x45, 0x81, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x41, 0x42}));
    // The hand's first slot is 4. The tiles stand in the order sent, 0x45 before 0x81, because a
    // deal alone does not sort them.
    EXPECT_EQ(c.table.custom[0].Slot[4].Tile, 0x45) << "rank then suit byte";
    EXPECT_EQ(c.table.custom[0].Slot[5].Tile, 0x81);
    // Own mask 4, then 8 (right), 1 (top), 2 (left): four at a time.
    const int order[4] = {0, 3, 2, 1};
    // A pass takes 16 places, four for each seat. For pass 1, j 2 and k 3 the top seat's slot 4 +
    // 4 + 3 = 11 holds place head + 16 + 8 + 3 = head + 27, wrapped at 108.
    for (int pass = 0; pass < 3; ++pass)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(c.table.custom[std::size_t(order[j])].Slot[std::size_t(4 + 4 * pass + k)].ImgIndex,
                          (head + 16 * pass + 4 * j + k) % 108);
    EXPECT_EQ(c.table.wallHead, (head + 48) % 108);
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(c.table.custom[std::size_t(p)].HandCount, 12);
    EXPECT_TRUE(t->clock.slept.empty()) << "a deal packet never waits";
}

TEST(HandFlow, TheOwnHandTurnsOverAtItsLastDealtTile)
{
    struct Case {
        int dealer;
        // The draw that completes the own hand: the thirteenth tile when another seat deals, the
        // fourteenth when the own seat does.
        int turnsAt;
    } cases[] = {{kRight, 13}, {kOwn, 14}};
    for (const Case &k : cases) {
        auto t = PlayingClient(0, k.dealer);
        Client &c = t->c();
        Dispatch(*t, DealFrame({kOwnTiles.begin(), kOwnTiles.begin() + 12}));
        // The deal's waits are dropped here, so the expected 1000 can come from the own draws
        // alone. The other seats' draws are left out of this test.
        t->clock.slept.clear();
        Dispatch(*t, DrawFrame(kOwn, kOwnTiles[12]));
        if (k.turnsAt == 13) {
            EXPECT_EQ(t->clock.slept, std::vector<int>{1000});
        } else {
            EXPECT_TRUE(t->clock.slept.empty());
            Dispatch(*t, DrawFrame(kOwn, kOwnTiles[13]));
            EXPECT_EQ(t->clock.slept, std::vector<int>{1000});
        }
        const SeatRecord &own = c.table.custom[0];
        // The first tile dealt was 0x41; a dot in the first slot means the sort has run.
        EXPECT_EQ(own.Slot[4].Tile, 0x81) << "sorted after the turn";
        EXPECT_EQ(PicId(c.form->MJ_Image[std::size_t(own.Slot[4].ImgIndex)]), TilePic(144 + 27));
    }
}

// Kong replacements: counted back from the tail by the die, skipping
// places already taken; a wall with no free place ends the search.
TEST(HandFlow, KongReplacementComesFromTheTail)
{
    struct Case {
        int tail, die;
        std::vector<int> taken;
        // The place the replacement must come from. Die 2 with the tail at 61 gives 54; with 54
        // taken it gives 55, and with 54 to 56 taken it gives 51, so the search may go to either
        // side of its starting place.
        int place;  // -1: nothing to take
        // In the first row the place at the tail itself, 60, is used and the tail moves to 61. The
        // other rows take a place elsewhere or none, and the tail stays.
        int tailAfter;
    } cases[] = {
        {60, 1, {}, 60, 61},
        {61, 2, {}, 54, 61},
        {61, 2, {54}, 55, 61},
        {61, 2, {54, 55, 56}, 51, 61},
        {61, 2, {-1}, -1, 61},  // every place taken
    };
    for (const Case &k : cases) {
        auto t = PlayingClient(0, kOwn);
        Client &c = t->c();
        TableState &s = c.table;
        // No hand is dealt here, so the count is set by hand; the drawn tile then belongs in slot
        // HandStart + 13. With the state forced like this the total of 108 does not hold, so the
        // frame goes through Dispatch and not Play.
        s.custom[2].HandCount = 13;
        s.wallTaken.fill(0);
        for (int p : k.taken) {
            if (p < 0)
                s.wallTaken.fill(1);
            else
                s.wallTaken[std::size_t(p)] = 1;
        }
        s.wallHead = 10;
        s.wallTail = k.tail;
        s.flippedImage = 100;
        // The die is read from kongCount, and drawFromHead = false sends the next draw to the
        // tail, which is the state a kong claim leaves behind.
        s.kongCount = k.die;
        s.drawFromHead = false;
        Dispatch(*t, DrawFrame(kTop));
        const SeatRecord &top = s.custom[2];
        if (k.place < 0) {
            EXPECT_EQ(top.HandCount, 13);
        } else {
            EXPECT_EQ(top.Slot[std::size_t(top.HandStart + 13)].ImgIndex, k.place);
            EXPECT_EQ(top.HandCount, 14);
        }
        EXPECT_EQ(s.wallTail, k.tailAfter);
        EXPECT_EQ(s.wallHead, 10) << "the head does not move";
        // The switch back to the head must happen even when no place was free, or later ordinary
        // draws would go on taking from the tail.
        EXPECT_TRUE(s.drawFromHead);
    }
}

TEST(HandFlow, HeadCatchUpEndsOnAFullWall)
{
    auto t = PlayingClient(0, kOwn);
    Client &c = t->c();
    c.table.custom[3].HandCount = 13;
    c.table.wallTaken.fill(1);
    // Place 20 is the last free one. Once it is drawn the head has no free place to move on to, so
    // the search has to end by itself; any index from 0 to 107 is accepted.
    c.table.wallTaken[20] = 0;
    c.table.wallHead = 20;
    c.table.wallTail = 60;
    Dispatch(*t, DrawFrame(kRight));
    EXPECT_EQ(c.table.custom[3].HandCount, 14);
    EXPECT_GE(c.table.wallHead, 0);
    EXPECT_LT(c.table.wallHead, 108);
}

// River places at scale 1: the 8th and the 9th tile of each position.
TEST(HandFlow, RiversRunEightToARow)
{
    auto t = PlayingClient(0, kOwn);
    Client &c = t->c();
    DealHand(*t, kOwnTiles, kOwn, kOwn, kWild, kFlipped);
    struct Case {
        int seat, position;
        QPointF eighth, ninth;
    } cases[] = {
        {kLeft, 1, {252, 364}, {330, 238}},
        {kTop, 2, {425, 238}, {635, 260}},
        {kRight, 3, {723, 292}, {715, 418}},
    };
    for (const Case &k : cases) {
        for (int i = 0; i < 9; ++i) {
            // The discard comes first because these seats hold 13 tiles: 13 - 1 + 1 keeps the hand
            // level, and the seat's own draw files the tile it has just thrown. After the ninth
            // draw all nine lie in the river.
            Dispatch(*t, DiscardFrame(k.seat, 0x21));
            Dispatch(*t, DrawFrame(k.seat));
        }
        const auto &river = c.table.riverImages[std::size_t(k.position)];
        ASSERT_EQ(c.table.riverCount[std::size_t(k.position)], 9);
        const QWidget *eighth = c.form->MJ_Image[std::size_t(river[7])];
        const QWidget *ninth = c.form->MJ_Image[std::size_t(river[8])];
        EXPECT_EQ(QPointF(DG::Left(eighth), DG::Top(eighth)), k.eighth) << k.position;
        EXPECT_EQ(QPointF(DG::Left(ninth), DG::Top(ninth)), k.ninth) << k.position;
        EXPECT_EQ(CountTiles(c), 108);
    }
    // The own river: each own discard is filed when the right seat draws.
    for (int i = 0; i < 9; ++i) {
        // The own seat starts from 14 tiles: each round offers the turn, discards the leftmost
        // tile by a click and ends with an own draw that brings the hand back to 14.
        Dispatch(*t, OfferFrame(kOwn, OP_PASS));
        const SeatRecord &own = c.table.custom[0];
        c.form->MJ_Image_MouseDown(own.Slot[std::size_t(own.HandStart)].ImgIndex, 1, 0, 0, 0);
        Dispatch(*t, DrawFrame(kLeft));
        EXPECT_EQ(c.table.riverCount[0], i) << "only the right seat's draw files it";
        Dispatch(*t, DrawFrame(kRight));
        Dispatch(*t, DrawFrame(kOwn, 0x21));
    }
    const auto &river = c.table.riverImages[0];
    // The own row starts at x 358 with 36 between tiles, so the eighth lies at 358 + 252 = 610.
    // The ninth goes back to x 358, 32 higher.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(QPointF(DG::Left(c.form->MJ_Image[std::size_t(river[std::size_t(i)])]),
                          DG::Top(c.form->MJ_Image[std::size_t(river[std::size_t(i)])])),
                  QPointF(358 + 36 * i, 418));
    EXPECT_EQ(QPointF(DG::Left(c.form->MJ_Image[std::size_t(river[8])]), DG::Top(c.form->MJ_Image[std::size_t(river[8])])),
              QPointF(358, 386));
}

// Another position's melds, at scale 1.
TEST(HandFlow, OtherSeatsMeldsLieWhereTheTableLaysThem)
{
    auto t = PlayingClient(0, kOwn);
    Client &c = t->c();
    DealHand(*t, kOwnTiles, kOwn, kOwn, kWild, kFlipped);
    struct Case {
        int seat, position;
        std::vector<QPointF> places;
    } cases[] = {
        {kLeft, 1, {{153, 228}, {148, 246}, {143, 264}}},
        {kTop, 2, {{774, 122}, {740, 122}, {706, 122}}},
        {kRight, 3, {{922, 524}, {917, 506}, {912, 488}}},
    };
    // The rows share one table, so the later seats claim while the earlier melds already lie
    // there.
    for (const Case &k : cases) {
        // The discard must come from a seat other than the claimer: the top seat throws for the
        // left one, and the left seat for the top and right ones.
        Dispatch(*t, DiscardFrame(kOwn == k.seat ? kRight : (k.seat == kLeft ? kTop : kLeft), 0x24));
        Dispatch(*t, ClaimFrame(k.seat, OP_PENG, 0x24, 0x24, 0x24));
        const SeatRecord &s = c.table.custom[std::size_t(k.position)];
        for (int i = 0; i < 3; ++i) {
            const QWidget *w = c.form->MJ_Image[std::size_t(s.Slot[std::size_t(2 + i)].ImgIndex)];
            EXPECT_EQ(QPointF(DG::Left(w), DG::Top(w)), k.places[std::size_t(i)]) << k.position << " " << i;
            // Bamboo starts at 9 and rank 4 adds 3, in the block of the claimer's position: for
            // the left seat 36 + 9 + 3 = 48, so id 249.
            EXPECT_EQ(PicId(w), TilePic(36 * k.position + 9 + 3)) << "the face in the seat's view";
            EXPECT_EQ(s.Slot[std::size_t(2 + i)].State, SLOT_PENG);
        }
        // The first meld's tiles sit in slots 2 to 4, and the hand, which began at slot 4, now
        // begins at 7.
        EXPECT_EQ(s.MeldEnd, 7);
        EXPECT_EQ(s.HandStart, 7);
        EXPECT_EQ(CountTiles(c), 108);
    }
}

TEST(HandFlow, AConcealedKongOfTheTopSeatShowsBacksAndItsTileOnTop)
{
    auto t = PlayingClient(0, kOwn);
    Client &c = t->c();
    DealHand(*t, kOwnTiles, kOwn, kOwn, kWild, kFlipped);
    Dispatch(*t, ClaimFrame(kTop, OP_ANGANG, 0x26, 0x26, 0x26, 3));
    EXPECT_EQ(c.table.kongCount, 3);
    // Arms the tail for the replacement, which the DrawFrame further down collects.
    EXPECT_FALSE(c.table.drawFromHead);
    const SeatRecord &top = c.table.custom[2];
    // Index 80 is 36 * 2 + 8, the tile back in the top position's block.
    for (int i = 2; i <= 4; ++i)
        EXPECT_EQ(PicId(c.form->MJ_Image[std::size_t(top.Slot[std::size_t(i)].ImgIndex)]), TilePic(80));
    // The fourth tile is reached through lastDiscardImage although nobody discarded it. It lies 18
    // above the middle tile of the top seat's first meld, which is at (740, 122).
    const QWidget *fourth = c.form->MJ_Image[std::size_t(c.table.lastDiscardImage)];
    EXPECT_EQ(QPointF(DG::Left(fourth), DG::Top(fourth)), QPointF(740, 104));
    // Four of the 13 tiles went into the kong, leaving 9; the replacement makes it 10.
    EXPECT_EQ(top.HandCount, 9);
    EXPECT_EQ(c.table.hiddenKongCount, 1);
    Dispatch(*t, DrawFrame(kTop));
    EXPECT_EQ(top.HandCount, 10);
    EXPECT_EQ(CountTiles(c), 108);
}

// Frames that no game sends stay inside the seat records.
TEST(HandFlow, OutOfRangeFramesChangeNothingOutsideTheTables)
{
    auto t = PlayingClient(0, kOwn);
    Client &c = t->c();
    DealHand(*t, kOwnTiles, kOwn, kOwn, kWild, kFlipped);
    // Twelve draws on top of 13 tiles would need 25 places, while a hand must end by slot 18.
    for (int i = 0; i < 12; ++i)
        Dispatch(*t, DrawFrame(kTop));  // more tiles than a hand holds
    EXPECT_LE(c.table.custom[2].HandStart + c.table.custom[2].HandCount, 18);
    // Eight pungs of three tiles would need 24 slots, so the later ones must not push MeldEnd past
    // 18.
    for (int i = 0; i < 8; ++i)
        Dispatch(*t, ClaimFrame(kLeft, OP_PENG, 0x24, 0x24, 0x24));  // more melds than slots
    EXPECT_LE(c.table.custom[1].MeldEnd, 18);
    // The own seat has asked for no kong here, and neither the tile 0x99 nor the die 200 can be
    // real. The 14 tiles dealt must all remain.
    Dispatch(*t, ClaimFrame(kOwn, OP_ANGANG, 0x99, 0x99, 0x99, 200));  // not the own request
    EXPECT_EQ(c.table.custom[0].HandCount, 14);
}

} // namespace

namespace {

// Compares just the end of the file name, so whatever stands before the number does not matter. It
// looks at all events since the last ClearEvents.
bool Voiced(TestClient &t, const QString &tail)
{
    for (const auto &e : t.sound.Events())
        if (e.file.endsWith(tail + QStringLiteral(".wav")))
            return true;
    return false;
}

// What a confirmed claim shows and says, by code and claimer.
TEST(ClaimResults, AnnouncedWithBubbleWordAndVoice)
{
    struct Case {
        const char *name;
        int seat;
        int op, tile;
        // Tells a win on an own draw from one on a discard; the two rows that win differ in their
        // voice, 08 and 09.
        bool afterDraw;
        // An index into claimWordPicIds. A kong of the flipped tile has its own word and voice
        // when concealed, 6 and 04, but shares those of an ordinary kong, 2 and 03, on a discard.
        int word;  // -1: no bubble nor word
        QString voice;
    } cases[] = {
        {"left pung", kLeft, OP_PENG, 0x24, false, 1, "02"},
        {"top kong of the flipped tile on a discard", kTop, OP_GANG, kFlipped, false, 2, "03"},
        {"right concealed kong", kRight, OP_ANGANG, 0x26, false, 3, "06"},
        {"left concealed kong of the flipped tile", kLeft, OP_ANGANG, kFlipped, false, 6, "04"},
        {"top wild-tile kong", kTop, OP_SINGLE_GANG, kWild, false, 5, "05"},
        {"right win after a draw", kRight, OP_HU, 0x24, true, 7, "08"},
        {"left win on a discard", kLeft, OP_HU, 0x24, false, 7, "09"},
        {"own pung: voice only", kOwn, OP_PENG, 0x25, false, -1, "02"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        auto t = PlayingClient(0, kOwn);
        Client &c = t->c();
        DealHand(*t, kOwnTiles, kOwn, kOwn, kWild, kFlipped);
        if (k.seat == kOwn) {
            // An own claim has to be asked for before the server confirms it, so this row plays
            // the whole way there: own discard, the right seat's 0x25, the offer and the click on
            // it.
            Dispatch(*t, OfferFrame(kOwn, OP_PASS));
            ClickTile(*t, 0x45);
            Dispatch(*t, DrawFrame(kRight));
            Dispatch(*t, DiscardFrame(kRight, 0x25));
            Dispatch(*t, OfferFrame(kOwn, OP_PENG | OP_PASS));
            c.form->Operation_Click(1);
        } else if (k.op != OP_ANGANG && k.op != OP_SINGLE_GANG && !k.afterDraw) {
            // Claims on a discard need one to take, thrown by a seat other than the claimer.
            // Concealed and one-tile kongs and a win after a draw go without.
            Dispatch(*t, DiscardFrame(k.seat == kTop ? kLeft : kTop, k.tile));
        }
        // Set after the frames above, so that the claim sees the row's value whatever they left
        // there. The sound events are cleared here too, because the discards may have spoken.
        c.table.lastWasDraw = k.afterDraw;
        t->sound.ClearEvents();
        // A kong carries a die, here 2, for its replacement; a pung or a win sends 0.
        Dispatch(*t, ClaimFrame(k.seat, k.op, k.tile, k.tile, k.tile, k.op & (OP_GANG | OP_ANGANG | OP_SINGLE_GANG) ? 2 : 0));
        EXPECT_TRUE(Voiced(*t, k.voice));
        const int p = General::ScreenPosition(kOwn, k.seat);
        if (k.word < 0) {
            EXPECT_TRUE(c.form->Words->isHidden());
            EXPECT_FALSE(c.link.bubbleTimer.on);
        } else {
            // There are bubbles for the three other positions only, so position 1 uses Speak[0].
            // The own position is 0 and must not reach this index.
            EXPECT_FALSE(c.form->Speak[std::size_t(p - 1)]->isHidden());
            EXPECT_EQ(PicId(c.form->Words), c.pics.claimWordPicIds[std::size_t(k.word)]);
            EXPECT_TRUE(c.link.bubbleTimer.on);
        }
        EXPECT_EQ(CountTiles(c), 108);
    }
}

// The widest words beside each seat, on both layouts: the word lies whole
// inside the table (the right seat's was cut at the window's edge), off
// the compass (the left seat's lay over it), at its picture's size scaled
// with the layout.
TEST(ClaimResults, TheWordLiesWholeInsideTheTableOffTheCompass)
{
    struct Case {
        const char *name;
        int seat, op, tile;
        int word;
    } cases[] = {
        {"wild-tile kong", kRight, OP_SINGLE_GANG, kWild, 5},
        {"wild-tile kong", kLeft, OP_SINGLE_GANG, kWild, 5},
        {"wild-tile kong", kTop, OP_SINGLE_GANG, kWild, 5},
        {"kong of the flipped tile", kRight, OP_ANGANG, kFlipped, 6},
        {"kong of the flipped tile", kLeft, OP_ANGANG, kFlipped, 6},
    };
    // The second size gives a smaller layout, so a place or size that was not scaled shows up
    // there.
    for (const QSize screen : {kLargeScreen, QSize(800, 600)}) {
        for (const Case &k : cases) {
            SCOPED_TRACE(testing::Message() << k.name << " of seat " << k.seat << " on " << screen.width());
            auto t = PlayingClient(0, kOwn, screen);
            Client &c = t->c();
            MainForm &f = *c.form;
            DealHand(*t, kOwnTiles, kOwn, kOwn, kWild, kFlipped);
            f.ZhiNan->show();  // as a hand shows it
            Dispatch(*t, ClaimFrame(k.seat, k.op, k.tile, k.tile, k.tile, 2));
            ASSERT_EQ(PicId(f.Words), c.pics.claimWordPicIds[std::size_t(k.word)]);
            const QRect word = f.Words->geometry();
            // isVisible() asks more than the isHidden() of the other tests: the widget's parents
            // must be shown as well.
            EXPECT_TRUE(f.Words->isVisible());
            // geometry() is measured from the parent and rect() starts at 0, 0, so this comparison
            // and the one with the compass hold as long as both widgets are placed directly on
            // Pic1.
            EXPECT_TRUE(f.Pic1->rect().contains(word)) << word.x() << "," << word.y() << " " << word.width() << "x"
                                                        << word.height();
            EXPECT_FALSE(word.intersects(f.ZhiNan->geometry()));
            const QSize picture = f.Words->pixmap().size();
            // Width and height scale by separate factors; the margin of one pixel allows for
            // rounding.
            EXPECT_NEAR(word.width(), picture.width() * c.window.sx, 1);
            EXPECT_NEAR(word.height(), picture.height() * c.window.sy, 1);
        }
    }
}

TEST(ClaimResults, TheFirstWinStandsAndAnOwnWinOnADiscardShowsTheTile)
{
    auto t = PlayingClient(0, kOwn);
    Client &c = t->c();
    DealHand(*t, kOwnTiles, kOwn, kOwn, kWild, kFlipped);
    Dispatch(*t, OfferFrame(kOwn, OP_PASS));
    ClickTile(*t, 0x45);
    Dispatch(*t, DrawFrame(kRight));
    // The own hand is back to 13 tiles after its discard, so this 0x29 is the tile that completes
    // it and does not come from the hand.
    Dispatch(*t, DiscardFrame(kRight, 0x29));
    Dispatch(*t, ClaimFrame(kOwn, OP_HU, 0, 0, 0x29));
    EXPECT_EQ(c.table.winnerSeat, 0);
    const SeatRecord &own = c.table.custom[0];
    const QWidget *won = c.form->MJ_Image[std::size_t(c.table.lastDiscardImage)];
    const QWidget *last = c.form->MJ_Image[std::size_t(own.Slot[std::size_t(own.HandStart + own.HandCount - 1)].ImgIndex)];
    // The won tile stands one tile width, 48, to the right of the last hand tile and on the hand's
    // own line, at the full 48 by 78 size.
    EXPECT_EQ(DG::Get(won), QRectF(DG::Left(last) + 48, own.HandY, 48, 78));
    // Block 0 with bamboo at 9 and rank 9 gives index 17, so id 218.
    EXPECT_EQ(PicId(won), TilePic(9 + 9 - 1)) << "the 9 of bamboo lying";
    Dispatch(*t, ClaimFrame(kTop, OP_HU, 0, 0, 0x29));
    EXPECT_EQ(c.table.winnerSeat, 0);
}

TEST(WildTile, NamedThenTheFlippedTileLeavesTheHeadAndTheHandSorts)
{
    struct Case {
        int lianLai;
        int frameId;  // the wild tile's frame
    } cases[] = {{0, 0}, {1, 1}};
    for (const Case &k : cases) {
        auto t = PlayingClient(0, kOwn);
        Client &c = t->c();
        // DealHand is not used because the wall's head has to be read between the last draw and
        // the wild tile frame.
        Dispatch(*t, DealFrame({kOwnTiles.begin(), kOwnTiles.begin() + 12}));
        for (int seat : {kOwn, kRight, kTop, kLeft})
            Dispatch(*t, DrawFrame(seat, seat == kOwn ? kOwnTiles[12] : 0));
        // The fourteenth tile is the wild one itself instead of 0x45, so that the sort has a wild
        // tile to place.
        Dispatch(*t, DrawFrame(kOwn, 0x87));
        const int head = c.table.wallHead;
        Dispatch(*t, LaiZiFrame(0x87, 0x86, k.lianLai));
        EXPECT_EQ(c.table.laiZiTile, 0x87);
        EXPECT_EQ(c.table.flippedTile, 0x86);
        // The flipped tile is the one at the head: its place is marked taken and the head moves on
        // by one, wrapping at 108.
        EXPECT_EQ(c.table.flippedImage, head);
        EXPECT_EQ(c.table.wallHead, (head + 1) % 108);
        EXPECT_EQ(c.table.wallTaken[std::size_t(head)], 1);
        // By rank it would stand behind 0x81 to 0x83; being wild puts it in front of them.
        EXPECT_EQ(OwnHand(c).front(), 0x87) << "the wild tile first";
        // The wild tile is shown with the own hand's face: 144 + 27 + 6 = 177, so id 378.
        EXPECT_EQ(PicId(c.form->LZ_Image), TilePic(144 + 27 + 6));
        EXPECT_EQ(PicId(c.form->LaiZi), PicId(k.lianLai ? c.form->lianlaiImg : c.form->laiziImg));
        EXPECT_TRUE(c.form->img_lianLaiBack->isHidden());
        EXPECT_EQ(c.form->uc_lianLai->isHidden(), k.lianLai == 0) << "the animation plays for a 连赖";
        EXPECT_EQ(c.form->uc_lianLai->loops(), k.lianLai ? 1 : 0);
        EXPECT_EQ(CountTiles(c), 108);
    }
}

} // namespace
