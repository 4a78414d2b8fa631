// A hand joined under way: CMD_HAND_STATE, then one CMD_TABLE_SNAPSHOT per
// seat. The rebuilt table is compared with a table that live play built from
// the same tiles (melds, kongs, rivers on both layouts), and live play goes
// on from it as from an undisturbed table.
#include "hand_fixture.h"
#include "send_click.h"
#include "link/reconnect.h"
#include "table/gbk.h"
#include "table/snapshot_restore.h"
#include "window/design_geometry.h"
#include "window/main_form.h"

#include <gtest/gtest.h>

#include <QListWidget>

#include <algorithm>
#include <set>

namespace {

namespace DG = DesignGeometry;

constexpr int kOwn = 1, kRight = 2, kTop = 4, kLeft = 8;
constexpr int kWild = 0x87, kFlipped = 0x86;
const QSize kSmallScreen{800, 600};
const std::vector<int> kOwnTiles = {0x41, 0x41, 0x41, 0x42, 0x43, 0x81, 0x82, 0x83, 0x25, 0x25, 0x27, 0x28, 0x29, 0x45};

int TilePic(int pictureIndex) { return 201 + pictureIndex; }
int PicId(const QWidget *w) { return w->property("picId").toInt(); }

RawFrame HandStateFrame(int dealer, int d0, int d1, int wild = kWild, int flipped = kFlipped)
{
    RawFrame f;
    f.Cmd(CMD_HAND_STATE).Set(6, {dealer}).Set(8, {0, d0, 0, d1, 0, wild, 0, flipped});
    return f;
}

// One seat of a snapshot as the server sends it.
struct Snap {
    Snap(int seatMask = 0, std::vector<int> shown = {}, std::vector<int> hidden = {}, int river = 0)
        : seat(seatMask), exposed(std::move(shown)), concealed(std::move(hidden)), discards(river)
    {
    }
    Snap &Counters(int headCount, int tailCount)
    {
        head = headCount;
        tail = tailCount;
        return *this;
    }
    int seat = 0;
    std::vector<int> exposed, concealed;
    int discards = 0;
    int head = 0;
    int tail = 1;
    std::vector<std::pair<int, int>> raw;  // (tag, code) entries in place of the two lists
};

RawFrame SnapshotFrame(const Snap &s)
{
    RawFrame f;
    f.Cmd(CMD_TABLE_SNAPSHOT).Set(6, {s.seat}).Set(7, {s.discards}).Set(10, {0, s.head}).Set(14, {0, s.tail});
    std::vector<std::pair<int, int>> entries = s.raw;
    if (entries.empty()) {
        for (int code : s.exposed)
            entries.push_back({0x2A, code});  // the low nibble of a tag does not count
        for (int code : s.concealed)
            entries.push_back({0x10, code});
    }
    for (std::size_t g = 0; g < entries.size() && g < 24; ++g)
        f.Set(int(16 + 2 * g), {entries[g].first, entries[g].second});
    return f;
}

// Tiles a seat's frame lays, and the head counter that covers the four
// frames, the flipped tile and the rivers.
int Laid(const Snap &s) { return int(s.exposed.size() + s.concealed.size()) + s.discards; }
void Restore(TestClient &t, std::vector<Snap> seats, int tail = 1)
{
    int head = 1;
    for (const Snap &s : seats)
        head += Laid(s);
    for (Snap &s : seats) {
        s.head = head;
        s.tail = tail;
        Dispatch(t, SnapshotFrame(s));
    }
}

// A seated client back in a hand under way: own mask 1, `dealer` dealing
// with dice 3 and 4 (as PlayingClient's hand start).
std::unique_ptr<TestClient> JoinedClient(int dealer = kOwn, QSize screen = kLargeScreen)
{
    auto t = PlayingClient(0, dealer, screen);
    Dispatch(*t, HandStateFrame(dealer, 3, 4));
    return t;
}

QRectF Rect(Client &c, int image)
{
    if (image < 0 || image >= WALL_SIZE)
        return {};  // no image: compares unequal to any laid tile
    const QWidget *w = c.form->MJ_Image[std::size_t(image)];
    return {DG::Left(w), DG::Top(w), DG::Width(w), DG::Height(w)};
}
QRectF SlotRect(Client &c, int p, int slot)
{
    return Rect(c, c.table.custom[std::size_t(p)].Slot[std::size_t(slot)].ImgIndex);
}
bool Shown(Client &c, int image) { return !c.form->MJ_Image[std::size_t(image)]->isHidden(); }
int StackIndex(Client &c, int image)
{
    const QWidget *w = c.form->MJ_Image[std::size_t(image)];
    return int(w->parentWidget()->children().indexOf(const_cast<QWidget *>(w)));
}

// A visible image lying at `at`, other than the one given.
int ImageAt(Client &c, QPointF at, int besides)
{
    for (int i = 0; i < WALL_SIZE; ++i)
        if (i != besides && Shown(c, i) && Rect(c, i).topLeft() == at)
            return i;
    return -1;
}

// The table model and the places of melds and rivers, as live play reads
// them: two tables that agree here continue alike.
void ExpectSameTable(Client &live, Client &restored, const char *when)
{
    const TableState &a = live.table, &b = restored.table;
    SCOPED_TRACE(when);
    EXPECT_EQ(CountTiles(live), 108);
    EXPECT_EQ(CountTiles(restored), 108);
    EXPECT_EQ(a.wallHead, b.wallHead);
    EXPECT_EQ(a.wallTaken, b.wallTaken);
    EXPECT_EQ(a.rightRiverCount, b.rightRiverCount);
    for (int p = 0; p < 4; ++p) {
        SCOPED_TRACE(p);
        const SeatRecord &x = a.custom[std::size_t(p)], &y = b.custom[std::size_t(p)];
        EXPECT_EQ(x.HandStart, y.HandStart);
        EXPECT_EQ(x.HandCount, y.HandCount);
        EXPECT_EQ(x.MeldEnd, y.MeldEnd);
        EXPECT_EQ(x.HongZhongGangs, y.HongZhongGangs);
        EXPECT_EQ(x.LaiZiGangs, y.LaiZiGangs);
        EXPECT_EQ(a.melds[std::size_t(p)], b.melds[std::size_t(p)]);
        EXPECT_EQ(a.meldExtras[std::size_t(p)], b.meldExtras[std::size_t(p)]);
        EXPECT_EQ(QPoint(x.RiverX, x.RiverY), QPoint(y.RiverX, y.RiverY)) << "the next discard's place";
        for (int k = p == 0 ? 1 : 2; k <= x.MeldEnd - 3 && k < SeatRecord::kSlots; ++k) {
            if (x.Slot[std::size_t(k)].ImgIndex < 0)
                continue;
            EXPECT_EQ(SlotRect(live, p, k), SlotRect(restored, p, k)) << "meld slot " << k;
            if (x.Slot[std::size_t(k)].State == SLOT_PENG) {
                EXPECT_EQ(y.Slot[std::size_t(k)].State, SLOT_PENG) << "meld slot " << k;
            }
        }
        ASSERT_EQ(a.riverCount[std::size_t(p)], b.riverCount[std::size_t(p)]);
        for (int k = 0; k < a.riverCount[std::size_t(p)]; ++k)
            EXPECT_EQ(Rect(live, a.riverImages[std::size_t(p)][std::size_t(k)]),
                      Rect(restored, b.riverImages[std::size_t(p)][std::size_t(k)]))
                << "river tile " << k;
    }
    EXPECT_EQ(OwnHand(live), OwnHand(restored));
}

// What a server would send for the table that live play built: each seat's
// melds, concealed tiles (the own codes; backs elsewhere) and river.
std::vector<Snap> SnapshotOf(Client &live)
{
    const TableState &t = live.table;
    std::vector<Snap> seats;
    for (int p = 0; p < 4; ++p) {
        const SeatRecord &s = t.custom[std::size_t(p)];
        Snap snap;
        snap.seat = s.Seat;
        for (int k = p == 0 ? 1 : 2; k <= s.MeldEnd - 3; ++k)
            snap.exposed.push_back(s.Slot[std::size_t(k)].Tile);
        for (int k = s.HandStart; k < s.HandStart + s.HandCount; ++k)
            snap.concealed.push_back(p == 0 ? s.Slot[std::size_t(k)].Tile : 0x11);
        snap.discards = t.riverCount[std::size_t(p)];
        seats.push_back(snap);
    }
    return seats;
}

TEST(SnapshotRestore, HandStateSetsTheWallEndsAsAHandStartForASeatedPlayer)
{
    struct Case {
        int dealer, d0, d1, head, tail;
    } cases[] = {
        {kOwn, 3, 4, 12, 9},      // own dealer: the dice alone
        {kTop, 3, 4, 66, 63},     // position 2: 54 further
        {kLeft, 6, 6, 99, 96},    // position 1: 27 further
        {kRight, 6, 6, 45, 42},   // position 3: 27 back
        {0, 6, 6, 72, 69},        // nobody's mask: from the own side
    };
    for (const Case &k : cases) {
        auto t = PlayingClient(0, kOwn);
        Client &c = t->c();
        c.table.wallTaken.fill(1);  // the last hand's wall
        c.table.kongCount = 5;
        Dispatch(*t, HandStateFrame(k.dealer, k.d0, k.d1));
        EXPECT_EQ(c.table.wallHead, k.head) << k.dealer;
        EXPECT_EQ(c.table.wallTail, k.tail) << k.dealer;
        EXPECT_EQ(std::count(c.table.wallTaken.begin(), c.table.wallTaken.end(), 1), 0) << "a fresh wall";
        EXPECT_EQ(c.table.kongCount, 0);
    }
    // A watcher's wall ends come with the seats' profiles, not here.
    auto t = PlayingClient(0, kOwn);
    t->c().link.onlookerMode = true;
    t->c().table.wallHead = 7;
    Dispatch(*t, HandStateFrame(kRight, 6, 6));
    EXPECT_EQ(t->c().table.wallHead, 7);
}

// The head counter is the largest of the four, the tail counter the
// smallest; frames without a tag lay nothing but count and set the river.
TEST(SnapshotRestore, CountersComeFromAllFourFramesAndEmptyFramesCount)
{
    auto t = JoinedClient();
    Client &c = t->c();
    const int head0 = c.table.wallHead;
    const int heads[4] = {30, 32, 31, 29}, tails[4] = {70, 68, 69, 71};
    const int seats[4] = {kOwn, kRight, kTop, kLeft};
    for (int i = 0; i < 4; ++i) {
        Snap s(seats[i], {}, {}, i);
        s.Counters(heads[i], tails[i]);
        s.raw = {{0x00, 0x11}, {0x30, 0x12}, {0xF0, 0x13}};  // no hand or meld tag
        Dispatch(*t, SnapshotFrame(s));
        if (i < 3) {
            EXPECT_EQ(c.table.seatFrameCount, i + 1);
        }
    }
    EXPECT_EQ(c.table.snapHeadCount, 32);
    EXPECT_EQ(c.table.snapTailCount, 68);
    EXPECT_EQ(c.table.seatFrameCount, 0);
    EXPECT_TRUE(c.table.snapshotApplied);
    EXPECT_EQ(c.table.wallHead, (head0 + 32) % WALL_SIZE) << "the next draw: the first tile of the wall";
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(c.table.custom[std::size_t(p)].HandCount, 0);
    // Rivers by screen position: own 0, right (position 3) 1, top 2, left (position 1) 3.
    EXPECT_EQ(c.table.snapRiverCount, (std::array<int, 4>{0, 3, 2, 1}));
    EXPECT_EQ(c.table.riverCount, (std::array<int, 4>{0, 3, 2, 1}));
    EXPECT_EQ(c.table.flippedImage, head0) << "the first image after the (empty) seats";
    // The flipped tile the hand's state names lies face up above the
    // wall's tail, as the player saw it before the link was lost.
    EXPECT_TRUE(Shown(c, c.table.flippedImage));
    EXPECT_EQ(PicId(c.form->MJ_Image[std::size_t(c.table.flippedImage)]),
              TilePic(General::TilePicture(c.table.wallTail / WALL_SIDE, kFlipped)));
    EXPECT_EQ(c.form->LZ_Image->isHidden(), false);
    EXPECT_EQ(PicId(c.form->LZ_Image), TilePic(144 + 9 * 3 + 6)) << "the wild tile standing";
}

// The tail counter's parity decides the tail and its edge; the shown wall
// wraps past place 107; the places taken are those not shown.
TEST(SnapshotRestore, TheWallShownRunsFromTheHeadCountToTheTail)
{
    // Wall places from `from` on to `to`, wrapping past 107, less `without`.
    auto places = [](int from, int to, std::initializer_list<int> without = {}) {
        std::set<int> out;
        for (int p = from;; p = (p + 1) % WALL_SIZE) {
            out.insert(p);
            if (p == to)
                break;
        }
        for (int p : without)
            out.erase(p);
        return out;
    };
    struct Case {
        int head0, tail0, headCount, tailCount, tail;
        std::set<int> shown;
    } cases[] = {
        {0, 10, 60, 67, 78, places(60, 79)},         // odd: +1, and the place after the tail
        {0, 10, 60, 68, 81, places(60, 81, {80})},   // even: +3, the place before the tail empty
        {0, 1, 20, 16, 20, places(20, 20)},          // h equals the tail: one tile
        {100, 0, 5, 9, 10, places(105, 11)},         // h beyond the tail: on past 107
        {0, 10, 60, 200, 105, places(60, 106)},      // even above 107: +3 and the place after
    };
    for (const Case &k : cases) {
        auto t = JoinedClient();
        Client &c = t->c();
        SCOPED_TRACE(k.tailCount);
        c.table.wallHead = k.head0;
        c.table.wallTail = k.tail0;
        for (int seat : {kOwn, kRight, kTop, kLeft})
            Dispatch(*t, SnapshotFrame(Snap(seat).Counters(k.headCount, k.tailCount)));
        EXPECT_EQ(c.table.wallTail, k.tail);
        for (int place = 0; place < WALL_SIZE; ++place) {
            if (place == c.table.flippedImage) {
                // Taken from the wall and shown face up beside it.
                EXPECT_TRUE(Shown(c, place));
                EXPECT_EQ(c.table.wallTaken[std::size_t(place)], 1);
                continue;
            }
            const bool inWall = k.shown.count(place) == 1;
            EXPECT_EQ(Shown(c, place), inWall) << place;
            EXPECT_EQ(c.table.wallTaken[std::size_t(place)], inWall ? 0 : 1) << place;
            if (inWall) {
                EXPECT_EQ(PicId(c.form->MJ_Image[std::size_t(place)]), TilePic(8 + 36 * (place / 27))) << place;
            }
        }
    }
}

TEST(SnapshotRestore, SortTilesOrdersBySuitDescendingThenRank)
{
    struct Case {
        std::vector<int> in, out;
        int n;
    } cases[] = {
        {{0x15, 0x29, 0x43, 0x81, 0x21, 0x89}, {0x81, 0x89, 0x43, 0x21, 0x29, 0x15}, 6},
        {{0x29, 0x21, 0x15}, {0x21, 0x29, 0x15}, 2},  // only the first n
        {{0x29}, {0x29}, 1},
        {{0x29, 0x21}, {0x29, 0x21}, 0},
        {{0x29, 0x21}, {0x21, 0x29}, 99},  // a count beyond the tiles: all of them
    };
    for (Case k : cases) {
        AI::SortTiles(k.in, k.n);
        EXPECT_EQ(k.in, k.out);
    }
    int place = 17;
    AI::WallTileHook(place);
    EXPECT_EQ(place, 17);
}

// Exposed tiles arrive in any order and are laid sorted, in the slots a
// live claim fills; the own concealed tiles, two of them (a tile to
// discard), keep the frame's order and show their faces.
TEST(SnapshotRestore, MeldsAreSortedAndTheHandKeepsItsOrderFaceUp)
{
    auto t = JoinedClient();
    Client &c = t->c();
    const std::vector<int> concealed = {0x29, 0x11};
    Restore(*t, {Snap(kOwn, {0x24, 0x43, 0x11, 0x81, 0x43, 0x24, 0x11, 0x43, 0x81, 0x24, 0x11, 0x43, 0x81}, concealed),
                 Snap(kRight), Snap(kTop), Snap(kLeft)});
    const SeatRecord &own = c.table.custom[0];
    const std::vector<int> order = {0x81, 0x81, 0x81, 0x43, 0x43, 0x43, 0x24, 0x24, 0x24, 0x11, 0x11, 0x11};
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(own.Slot[1 + i].Tile, order[i]) << i;
        EXPECT_EQ(own.Slot[1 + i].State, SLOT_PENG) << i;
        EXPECT_EQ(PicId(c.form->MJ_Image[std::size_t(own.Slot[1 + i].ImgIndex)]),
                  TilePic(General::TilePicture(0, order[i])));
    }
    EXPECT_EQ(own.MeldEnd, 15) << "the kong's fourth takes no slot";
    EXPECT_EQ(own.HandStart, 16);
    EXPECT_EQ(c.table.melds[0], 4);
    EXPECT_EQ(c.table.meldExtras[0], 1);
    EXPECT_EQ(OwnHand(c), concealed);
    // The player sees his own tiles to play on; the others stay backs.
    for (int k = own.HandStart; k < own.HandStart + own.HandCount; ++k)
        EXPECT_EQ(PicId(c.form->MJ_Image[std::size_t(own.Slot[std::size_t(k)].ImgIndex)]),
                  TilePic(General::TilePicture(General::VIEW_STANDING, own.Slot[std::size_t(k)].Tile)));
    EXPECT_EQ(c.link.users[0].HandShown, 0);
    EXPECT_EQ(CountTiles(c), 108);
}

// The own hand comes back in live play's order, face up: sorted whole
// between turns, and with a tile to discard the last one (drawn last)
// left at the end, where the automatic discard takes it. A watcher's
// restored hand stays as laid.
TEST(SnapshotRestore, TheOwnHandIsSortedAsLivePlayKeepsIt)
{
    struct Case {
        std::vector<int> frame, shown;
        bool watching;
    };
    const std::vector<Case> cases = {
        {{0x29, 0x11, 0x45, 0x21, 0x13, 0x81, 0x29, 0x11, 0x45, 0x21, 0x13, 0x81, 0x82},
         {0x81, 0x81, 0x82, 0x45, 0x45, 0x21, 0x21, 0x29, 0x29, 0x11, 0x11, 0x13, 0x13},
         false},
        {{0x29, 0x11, 0x45, 0x21, 0x13, 0x81, 0x29, 0x11, 0x45, 0x21, 0x13, 0x81, 0x82, 0x11},
         {0x81, 0x81, 0x82, 0x45, 0x45, 0x21, 0x21, 0x29, 0x29, 0x11, 0x11, 0x13, 0x13, 0x11},
         false},
        {{0x29, 0x11, 0x45}, {0x29, 0x11, 0x45}, true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.frame.size());
        auto t = JoinedClient();
        Client &c = t->c();
        c.link.onlookerMode = k.watching;
        Restore(*t, {Snap(kOwn, {}, k.frame), Snap(kRight), Snap(kTop), Snap(kLeft)});
        EXPECT_EQ(OwnHand(c), k.shown);
        const SeatRecord &own = c.table.custom[0];
        for (int i = own.HandStart; i < own.HandStart + own.HandCount; ++i) {
            const TileSlot &slot = own.Slot[std::size_t(i)];
            const int picture = k.watching ? General::PIC_STANDING_BACK
                                           : General::TilePicture(General::VIEW_STANDING, slot.Tile);
            EXPECT_EQ(PicId(c.form->MJ_Image[std::size_t(slot.ImgIndex)]), TilePic(picture)) << i;
        }
    }
}

// Red dragons and wild tiles are one-tile kongs of their own, stacked
// 18 rows apart; a fifth of a kind has no place and is left out.
TEST(SnapshotRestore, RedDragonAndWildTileKongsStackApart)
{
    struct Case {
        int wild;
        std::vector<int> exposed;
        int red, laiZi, handStart;
    } cases[] = {
        {kWild, {0x15, 0x15, 0x15}, 3, 0, 4},
        {kWild, {kWild, 0x21, kWild}, 0, 2, 5},  // the 1 of bamboo lies as a meld tile
        {0x15, {0x15, 0x15}, 2, 0, 4},           // the wild tile is the red dragon
        {kWild, {0x15, 0x15, 0x15, 0x15, 0x15, 0x15, kWild, kWild, kWild, kWild, kWild}, 4, 4, 4},
    };
    for (QSize screen : {kLargeScreen, kSmallScreen})
        for (const Case &k : cases) {
            for (int p = 0; p < 4; ++p) {
                auto t = PlayingClient(0, kOwn, screen);
                Dispatch(*t, HandStateFrame(kOwn, 3, 4, k.wild));
                Client &c = t->c();
                const int seats[4] = {kOwn, kLeft, kTop, kRight};
                std::vector<Snap> frames = {Snap(kOwn), Snap(kRight), Snap(kTop), Snap(kLeft)};
                for (Snap &s : frames)
                    if (s.seat == seats[p])
                        s.exposed = k.exposed;
                Restore(*t, frames);
                const SeatRecord &s = c.table.custom[std::size_t(p)];
                SCOPED_TRACE(testing::Message() << screen.width() << " position " << p << " wild " << k.wild);
                EXPECT_EQ(s.HongZhongGangs, k.red);
                EXPECT_EQ(s.LaiZiGangs, k.laiZi);
                EXPECT_EQ(s.HandStart, k.handStart) << "one-tile kongs take no slot";
                const double sy = c.window.sy;
                for (int n = 1; n < k.red; ++n)
                    EXPECT_DOUBLE_EQ(Rect(c, c.table.meldImages[std::size_t(p)][std::size_t(n - 1)]).top() -
                                         Rect(c, c.table.meldImages[std::size_t(p)][std::size_t(n)]).top(),
                                     18 * sy);
                for (int n = 1; n < k.laiZi; ++n)
                    EXPECT_DOUBLE_EQ(Rect(c, c.table.meldImages[std::size_t(p)][std::size_t(4 + n - 1)]).top() -
                                         Rect(c, c.table.meldImages[std::size_t(p)][std::size_t(4 + n)]).top(),
                                     18 * sy);
                if (k.red > 0) {
                    EXPECT_EQ(PicId(c.form->MJ_Image[std::size_t(c.table.meldImages[std::size_t(p)][0])]),
                              TilePic(36 * p + 4));
                }
                EXPECT_EQ(c.table.meldExtras[std::size_t(p)], k.red + k.laiZi);
                EXPECT_EQ(c.table.melds[std::size_t(p)], 0);
            }
        }
}

// A live table with one pung or kong per seat: the deal, then discards
// that the seats claim.
std::unique_ptr<TestClient> LiveMelds(QSize screen, int op, int tile)
{
    auto t = PlayingClient(0, kOwn, screen);
    DealHand(*t, kOwnTiles, kOwn, kOwn, kWild, kFlipped);
    for (int seat : {kLeft, kTop, kRight}) {
        Dispatch(*t, DiscardFrame(seat == kLeft ? kTop : kLeft, tile));
        Dispatch(*t, ClaimFrame(seat, op, tile, tile, tile, op == OP_GANG ? 1 : 0));
        if (op == OP_GANG)
            Dispatch(*t, DrawFrame(seat));
        Dispatch(*t, DiscardFrame(seat, 0x11));
        Dispatch(*t, DrawFrame(seat));  // files the discard, keeps the hands' sizes
    }
    return t;
}

TEST(SnapshotRestore, MeldsLieWhereLiveClaimsLayThem)
{
    for (QSize screen : {kLargeScreen, kSmallScreen}) {
        for (int op : {OP_PENG, OP_GANG}) {
            SCOPED_TRACE(testing::Message() << screen.width() << " op " << op);
            auto live = LiveMelds(screen, op, 0x24);
            auto restored = JoinedClient(kOwn, screen);
            auto seats = SnapshotOf(live->c());
            for (Snap &s : seats)
                if (s.seat != kOwn)
                    s.exposed.assign(op == OP_GANG ? 4 : 3, 0x24);
            Restore(*restored, seats);
            Client &a = live->c(), &b = restored->c();
            for (int p = 1; p < 4; ++p) {
                const SeatRecord &x = a.table.custom[std::size_t(p)], &y = b.table.custom[std::size_t(p)];
                ASSERT_EQ(x.MeldEnd, 7);
                EXPECT_EQ(y.MeldEnd, 7);
                EXPECT_EQ(y.HandStart, x.HandStart);
                for (int k = 2; k <= 4; ++k) {
                    EXPECT_EQ(SlotRect(a, p, k), SlotRect(b, p, k)) << p << " slot " << k;
                    EXPECT_EQ(PicId(b.form->MJ_Image[std::size_t(y.Slot[std::size_t(k)].ImgIndex)]),
                              TilePic(General::TilePicture(p, 0x24)));
                }
                if (op != OP_GANG)
                    continue;
                // The fourth tile lies on the middle one, a little higher.
                const QRectF middle = SlotRect(a, p, 3);
                const QPointF above(middle.left(), middle.top() - 18 * a.window.sy);
                const int liveFourth = ImageAt(a, above, -1);
                const int restoredFourth = ImageAt(b, above, -1);
                ASSERT_GE(liveFourth, 0) << p;
                ASSERT_GE(restoredFourth, 0) << p;
                EXPECT_EQ(Rect(a, liveFourth), Rect(b, restoredFourth)) << p;
            }
            EXPECT_EQ(b.table.meldExtras, a.table.meldExtras);
            EXPECT_EQ(b.table.melds, a.table.melds);
        }
    }
    // The own pung, claimed live from the left seat's discard.
    for (QSize screen : {kLargeScreen, kSmallScreen}) {
        auto live = PlayingClient(0, kOwn, screen);
        DealHand(*live, kOwnTiles, kOwn, kOwn, kWild, kFlipped);
        Dispatch(*live, OfferFrame(kOwn, OP_PASS));
        const SeatRecord &own = live->c().table.custom[0];
        live->c().form->MJ_Image_MouseDown(own.Slot[std::size_t(own.HandStart + 13)].ImgIndex, 1, 0, 0, 0);
        Dispatch(*live, DrawFrame(kRight));
        Dispatch(*live, DiscardFrame(kRight, 0x25));
        Dispatch(*live, OfferFrame(kOwn, OP_PENG | OP_PASS));
        live->c().form->Operation_Click(1);
        Dispatch(*live, ClaimFrame(kOwn, OP_PENG, 0x25, 0x25, 0x25));
        auto restored = JoinedClient(kOwn, screen);
        auto seats = SnapshotOf(live->c());
        seats[0].exposed.assign(3, 0x25);
        Restore(*restored, seats);
        Client &a = live->c(), &b = restored->c();
        ASSERT_EQ(a.table.custom[0].MeldEnd, 6);
        EXPECT_EQ(b.table.custom[0].MeldEnd, 6);
        EXPECT_EQ(b.table.custom[0].HandStart, a.table.custom[0].HandStart);
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ(SlotRect(a, 0, k), SlotRect(b, 0, k)) << screen.width() << " slot " << k;
    }
}

// Rivers laid face down where live discards are filed: rows of eight, the
// ninth and seventeenth starting new rows, the right river's columns
// stacked the same way.
TEST(SnapshotRestore, RiversLieWhereLiveDiscardsAreFiled)
{
    for (QSize screen : {kLargeScreen, kSmallScreen}) {
        SCOPED_TRACE(screen.width());
        auto live = PlayingClient(0, kOwn, screen);
        DealHand(*live, kOwnTiles, kOwn, kOwn, kWild, kFlipped);
        const std::pair<int, int> discards[] = {{kLeft, 9}, {kTop, 10}, {kRight, 17}};
        for (auto [seat, n] : discards)
            for (int i = 0; i < n; ++i) {
                Dispatch(*live, DiscardFrame(seat, 0x21));
                Dispatch(*live, DrawFrame(seat));
            }
        Client &a = live->c();
        auto restored = JoinedClient(kOwn, screen);
        Restore(*restored, SnapshotOf(a));
        Client &b = restored->c();
        ExpectSameTable(a, b, "rivers");
        EXPECT_EQ(b.table.rightRiverCount, 17);
        for (int p = 1; p < 4; ++p)
            for (int k = 0; k < b.table.riverCount[std::size_t(p)]; ++k)
                EXPECT_EQ(PicId(b.form->MJ_Image[std::size_t(b.table.riverImages[std::size_t(p)][std::size_t(k)])]),
                          TilePic(36 * p + 8))
                    << "face down";
        // The right river's stacking: the same order front to back.
        auto order = [](Client &c) {
            std::vector<int> z;
            for (int k = 0; k < c.table.rightRiverCount; ++k)
                z.push_back(StackIndex(c, c.table.rightRiverImages[std::size_t(k)]));
            std::vector<int> rank(z.size());
            for (std::size_t i = 0; i < z.size(); ++i)
                rank[i] = int(std::count_if(z.begin(), z.end(), [&](int v) { return v < z[i]; }));
            return rank;
        };
        EXPECT_EQ(order(a), order(b));
    }
    // The own river: the ninth tile starts the next row, 32 higher on the
    // large layout and 25 on the small one.
    for (auto [screen, rise] : {std::pair{kLargeScreen, 32.0}, std::pair{kSmallScreen, 25.0}}) {
        auto t = JoinedClient(kOwn, screen);
        Restore(*t, {Snap(kOwn, {}, {}, 9), Snap(kRight), Snap(kTop), Snap(kLeft)});
        Client &c = t->c();
        const auto &river = c.table.riverImages[0];
        const QRectF first = Rect(c, river[0]), eighth = Rect(c, river[7]), ninth = Rect(c, river[8]);
        EXPECT_EQ(eighth.left(), first.left() + 7 * c.table.TileW[0]);
        EXPECT_EQ(ninth.left(), first.left());
        EXPECT_EQ(first.top() - ninth.top(), rise);
    }
}

// River tiles come from the tiles out of the wall at its head: when the
// head count runs out in the left seat's river, the rest of it and the
// later rivers stay empty, and the first tile of the wall is not taken.
TEST(SnapshotRestore, RiversEndWhereTheHeadCountEnds)
{
    auto t = JoinedClient();
    Client &c = t->c();
    const int head0 = c.table.wallHead;
    const int head = 1 + 3 + 2;  // the flipped tile, the own river, two of the left one
    for (auto [seat, discards] : {std::pair{kOwn, 3}, std::pair{kRight, 4}, std::pair{kTop, 4}, std::pair{kLeft, 5}})
        Dispatch(*t, SnapshotFrame(Snap(seat, {}, {}, discards).Counters(head, 1)));
    EXPECT_EQ(c.table.riverCount, (std::array<int, 4>{3, 2, 0, 0}));
    EXPECT_EQ(c.table.rightRiverCount, 0);
    EXPECT_EQ(c.table.snapWallIndex, head);
    const int first = (head0 + head) % WALL_SIZE;
    EXPECT_EQ(c.table.wallHead, first);
    EXPECT_TRUE(Shown(c, first));
    EXPECT_EQ(c.table.wallTaken[std::size_t(first)], 0);
    EXPECT_EQ(PicId(c.form->MJ_Image[std::size_t(first)]), TilePic(8 + 36 * (first / 27))) << "still a wall tile";
    EXPECT_EQ(CountTiles(c), 108);
}

// After a restore live play goes on as from the table that live play had
// built: the next discard, draw and claim land in the same places.
TEST(SnapshotRestore, LivePlayContinuesAsFromAnUndisturbedTable)
{
    const std::vector<int> own13 = {0x41, 0x41, 0x42, 0x43, 0x81, 0x82, 0x83, 0x25, 0x25, 0x27, 0x28, 0x29, 0x45};
    auto live = PlayingClient(0, kRight);
    DealHand(*live, own13, kOwn, kRight, kWild, kFlipped);
    // The right seat deals first; the top seat pungs the left seat's tile.
    Dispatch(*live, DiscardFrame(kRight, 0x24));
    Dispatch(*live, DrawFrame(kTop));
    Dispatch(*live, DiscardFrame(kTop, 0x13));
    Dispatch(*live, DrawFrame(kLeft));
    Dispatch(*live, DiscardFrame(kLeft, 0x26));
    Dispatch(*live, ClaimFrame(kTop, OP_PENG, 0x26, 0x26, 0x26));
    Dispatch(*live, DiscardFrame(kTop, 0x14));
    Dispatch(*live, DrawFrame(kLeft));
    Dispatch(*live, DiscardFrame(kLeft, 0x16));
    Dispatch(*live, DrawFrame(kOwn, 0x31));
    Client &a = live->c();
    ASSERT_EQ(CountTiles(a), 108);

    auto restored = JoinedClient(kRight);
    Restore(*restored, SnapshotOf(a));
    Client &b = restored->c();
    ExpectSameTable(a, b, "restored");
    EXPECT_LT(b.table.lastDiscardImage, 0) << "no discard left to file";

    auto both = [&](const RawFrame &f) {
        Dispatch(*live, f);
        Dispatch(*restored, f);
    };
    auto click = [&](int tile) {
        for (TestClient *t : {live.get(), restored.get()}) {
            Dispatch(*t, OfferFrame(kOwn, OP_PASS));
            const SeatRecord &s = t->c().table.custom[0];
            for (int k = s.HandStart; k < s.HandStart + s.HandCount; ++k)
                if (s.Slot[std::size_t(k)].Tile == tile) {
                    t->c().form->MJ_Image_MouseDown(s.Slot[std::size_t(k)].ImgIndex, 1, 0, 0, 0);
                    break;
                }
        }
    };
    click(0x45);
    both(DiscardFrame(kOwn, 0x45));
    both(DrawFrame(kRight));
    ExpectSameTable(a, b, "the own discard filed by the right seat's draw");
    const SeatRecord &right = b.table.custom[3];
    const int drawn = right.HandStart + right.HandCount - 1;
    EXPECT_EQ(SlotRect(a, 3, drawn), SlotRect(b, 3, drawn)) << "the drawn tile stands apart alike";

    both(DiscardFrame(kRight, 0x27));
    both(ClaimFrame(kLeft, OP_PENG, 0x27, 0x27, 0x27));
    ExpectSameTable(a, b, "the left seat's pung");
    both(DiscardFrame(kLeft, 0x17));
    both(DrawFrame(kOwn, 0x32));
    ExpectSameTable(a, b, "the left discard filed");
    both(DiscardFrame(kTop, 0x18));  // a stray discard: no draw before it
    both(DrawFrame(kLeft));
    ExpectSameTable(a, b, "the next round");
}

// A second snapshot counts its images from the wall head anew.
TEST(SnapshotRestore, ASecondSnapshotHandsOutFromTheHeadAgain)
{
    auto t = JoinedClient();
    Client &c = t->c();
    Restore(*t, {Snap(kOwn, {}, {0x11}), Snap(kRight), Snap(kTop), Snap(kLeft)});
    const int head = c.table.wallHead;
    Restore(*t, {Snap(kLeft, {}, {0x12}), Snap(kRight), Snap(kTop), Snap(kOwn)});
    EXPECT_EQ(c.table.custom[1].Slot[4].ImgIndex, head);
}

// Frames no server sends: more entries than a hand, melds past the slots,
// kongs past the record, a river past the right seat's record, one seat sent
// four times. Nothing is written outside the records (the sanitizers watch).
TEST(SnapshotRestore, OversizeFramesStayInsideTheRecords)
{
    std::vector<std::pair<int, int>> concealed(24, {0x10, 0x11}), melds, kongs;
    for (int g = 0; g < 24; ++g) {
        melds.push_back({0x20, 0x21 + g % 9});
        kongs.push_back({0x20, g % 2 ? 0x15 : kWild});
    }
    for (QSize screen : {kLargeScreen, kSmallScreen})
        for (const auto &raw : {concealed, melds, kongs}) {
            for (int seat : {kOwn, kLeft, kRight}) {
                auto t = JoinedClient(kOwn, screen);
                Client &c = t->c();
                Snap oversize(seat, {}, {}, 255);
                oversize.Counters(255, 254).raw = raw;
                for (int i = 0; i < 8; ++i)
                    Dispatch(*t, SnapshotFrame(oversize));
                for (const SeatRecord &s : c.table.custom) {
                    EXPECT_LE(s.HandStart + s.HandCount, SeatRecord::kSlots);
                    EXPECT_LE(s.MeldEnd - 2, SeatRecord::kSlots);
                    EXPECT_LE(s.HongZhongGangs, 4);
                    EXPECT_LE(s.LaiZiGangs, 4);
                }
                EXPECT_LE(c.table.rightRiverCount, 24);
                EXPECT_GE(c.table.wallHead, 0);
                EXPECT_LT(c.table.wallHead, WALL_SIZE);
                EXPECT_GE(c.table.wallTail, 0);
                EXPECT_LT(c.table.wallTail, WALL_SIZE);
                // Live play goes on without leaving the records.
                Dispatch(*t, DrawFrame(kRight));
                Dispatch(*t, DiscardFrame(kRight, 0x21));
                Dispatch(*t, DrawFrame(kOwn, 0x22));
            }
        }
}

// The player's own concealed kong lies face down but for its raised fourth
// tile. The server lists it among the open melds when it resumes the hand
// after a lost link; the table lays it down as the player laid it, and a
// later hand's open kong of the same tile lies face up.
TEST(SnapshotRestore, TheOwnConcealedKongComesBackFaceDown)
{
    const std::vector<int> hand = {0x41, 0x41, 0x41, 0x41, 0x43, 0x81, 0x82, 0x83, 0x25, 0x26, 0x27, 0x28, 0x29, 0x45};
    const int back = TilePic(General::PIC_LYING_BACK), face = TilePic(General::TilePicture(0, 0x41));
    for (QSize screen : {kLargeScreen, kSmallScreen}) {
        SCOPED_TRACE(screen.width());
        auto t = PlayingClient(0, kOwn, screen);
        Client &c = t->c();
        DealHand(*t, hand, kOwn, kOwn, kWild, kFlipped);
        Dispatch(*t, OfferFrame(kOwn, OP_ANGANG | OP_PASS));
        SendClick(c.form->Operation[2]);
        ASSERT_EQ(TakeSent(*t), (std::vector<Sent>{{CMD_CLAIM, kOwn, {OP_ANGANG, 0x2041, 0x2041, 0x2041}}}));
        Dispatch(*t, ClaimFrame(kOwn, OP_ANGANG, 0x41, 0x41, 0x41, 4));
        Dispatch(*t, DrawFrame(kOwn, 0x44));
        const SeatRecord &own = c.table.custom[0];
        const auto meld = [&] {
            std::vector<int> pictures;
            for (int k = 1; k <= 3; ++k)
                pictures.push_back(PicId(c.form->MJ_Image[std::size_t(own.Slot[std::size_t(k)].ImgIndex)]));
            const QRectF middle = SlotRect(c, 0, 2);
            const int fourth = ImageAt(c, {middle.left(), middle.top() - 18 * c.window.sy}, -1);
            pictures.push_back(fourth < 0 ? -1 : PicId(c.form->MJ_Image[std::size_t(fourth)]));
            return pictures;
        };
        ASSERT_EQ(meld(), (std::vector<int>{back, back, back, face})) << "as live play lays it";

        auto seats = SnapshotOf(c);
        seats[0].exposed.assign(4, 0x41);
        Dispatch(*t, HandStateFrame(kOwn, 3, 4));
        Restore(*t, seats);
        EXPECT_EQ(meld(), (std::vector<int>{back, back, back, face})) << "resumed after a lost link";

        Dispatch(*t, HandStartFrame(kOwn, 3, 4));  // the next hand
        Dispatch(*t, HandStateFrame(kOwn, 3, 4));
        Restore(*t, seats);
        EXPECT_EQ(meld(), (std::vector<int>{face, face, face, face})) << "an open kong of the next hand";
    }
}

// The message strip carries the table's chat. A lost link puts the
// reconnect's notices there; once the table is back, the chat lines it
// showed before are there again.
TEST(SnapshotRestore, TheStripsChatComesBackWithTheTable)
{
    auto t = PlayingClient(0, kOwn);
    Client &c = t->c();
    DealHand(*t, kOwnTiles, kOwn, kOwn, kWild, kFlipped);
    for (const char *line : {"bob: 快点", "cat: 来了"}) {
        RawFrame chat;
        chat.Cmd(CMD_CHAT).Set(6, {kLeft});
        Dispatch(*t, PutText(chat, 16, Gbk::Encode(QString::fromUtf8(line))));
    }
    const auto strip = [&c] {
        QStringList lines;
        for (const QListWidget *line : c.form->Sysmsg)
            for (int k = 0; k < line->count(); ++k)
                lines << line->item(k)->text();
        return lines;
    };
    const QStringList chat = strip();
    ASSERT_EQ(chat.size(), 2);
    ASSERT_TRUE(chat[1].endsWith(QStringLiteral("来了")));

    // The link check finds the link gone; an attempt; the server takes the
    // session back and resumes the hand.
    auto seats = SnapshotOf(c);
    c.link.serverHost = {QStringLiteral("127.0.0.1"), 1};
    General::StartReconnect(c);
    General::ReconnectServer(c);
    EXPECT_FALSE(strip().contains(chat[1])) << "the notices take the strip meanwhile";
    RawFrame accepted;
    accepted.Cmd(CMD_RECONNECT_RESULT).Set(15, {1});
    Dispatch(*t, accepted);
    Dispatch(*t, HandStateFrame(kOwn, 3, 4));
    Restore(*t, seats);
    EXPECT_EQ(strip(), chat);
}

} // namespace
