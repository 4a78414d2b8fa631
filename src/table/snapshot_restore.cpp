#include "table/snapshot_restore.h"

#include "client.h"
#include "link/reconnect.h"
#include "table/command_handlers.h"
#include "table/flipped_tile.h"
#include "table/hand_sort.h"
#include "table/resource_pictures.h"
#include "table/seat_wind.h"
#include "table/seat.h"
#include "table/tile_images.h"
#include "table/tile_moves.h"
#include "table/tile_places.h"
#include "table/tiles.h"
#include "table/wall.h"
#include "window/main_form.h"

#include <QListWidget>

#include <algorithm>
#include <span>
#include <vector>

namespace {

namespace TM = TileMoves;

constexpr int kSeatFramesAll = 4;
constexpr int kEntries = 24;
constexpr int kEntriesAt = 16;
constexpr int kTagHand = 1;  // high nibble of an entry's tag
constexpr int kTagMeld = 2;
constexpr int kMaxConcealed = 14;
constexpr int kKongsOfAKind = 4;  // meldImages keeps four of each kind

int Wrap(int place) { return (place % WALL_SIZE + WALL_SIZE) % WALL_SIZE; }

// The next image in the snapshot's running order.
int TakeImage(TableState &t)
{
    const int image = Wrap(t.wallHead + t.snapWallIndex);
    ++t.snapWallIndex;
    return image;
}

void PutTile(Client &c, int image, TilePlaces::Place at, int p)
{
    TM::Move(c, image, at.left, at.top, c.table.TileW[std::size_t(p)], c.table.TileH[std::size_t(p)]);
}

// Red-dragon and wild-tile kongs: each exposed red dragon, and each exposed
// wild tile, is a kong of one tile, laid apart from the melds, each 18
// pixels above the one of its kind before it. A fifth of a kind has no
// place in the record and is left out.
void LaySingleKongs(Client &c, int p, std::vector<int> &exposed)
{
    TableState &t = c.table;
    SeatRecord &s = t.custom[std::size_t(p)];
    std::size_t i = 0;
    while (i < exposed.size()) {
        const int tile = exposed[i];
        const bool red = tile == TILE_HONGZHONG;
        if (!red && tile != t.laiZiTile) {
            ++i;
            continue;
        }
        exposed.erase(exposed.begin() + std::ptrdiff_t(i));
        std::int16_t &count = red ? s.HongZhongGangs : s.LaiZiGangs;
        const int k = count;
        if (k < 0 || k >= kKongsOfAKind)
            continue;
        const int image = TakeImage(t);
        PutTile(c, image, TilePlaces::SingleKong(c, p, !red, k), p);
        t.meldImages[std::size_t(p)][std::size_t(red ? k : 4 + k)] = std::int16_t(image);
        // The first red-dragon kong is also kept in slot 0, where the live
        // kong keeps it for the left seat's restacking.
        if (red && k == 0) {
            s.Slot[0].ImgIndex = std::int16_t(image);
            s.Slot[0].Tile = std::int16_t(tile);
        }
        count = std::int16_t(k + 1);
        ++t.meldExtras[std::size_t(p)];
        General::SetTileImage(c, image, General::TilePicture(p, tile));
        if (p == 1 && (!red || k == 0))
            TM::ToBack(c, image);
        else
            TM::ToFront(c, image);
    }
}

// The melds in the order the server lists them, each meld's equal tiles
// together. The server lists a seat's melds in the order they were made:
// an onlooker's table then lays them where the onlooker who watched them
// made has them, so that a later meld or a tile added to a pung finds its
// place as live play laid it.
void GroupInFrameOrder(std::vector<int> &exposed)
{
    std::vector<int> grouped;
    grouped.reserve(exposed.size());
    for (std::size_t i = 0; i < exposed.size(); ++i) {
        if (std::find(exposed.begin(), exposed.begin() + std::ptrdiff_t(i), exposed[i]) !=
            exposed.begin() + std::ptrdiff_t(i))
            continue;  // grouped with its first copy already
        for (std::size_t j = i; j < exposed.size(); ++j)
            if (exposed[j] == exposed[i])
                grouped.push_back(exposed[j]);
    }
    exposed = std::move(grouped);
}

// Pungs and kongs, sorted (an onlooker's in the server's order), in the
// meld slots that live claims fill (the
// own seat's from slot 1, the others' from slot 2). A kong's fourth tile
// takes no slot: it lies on the middle tile of the three, a little higher.
void LayMelds(Client &c, int p, std::vector<int> &exposed)
{
    TableState &t = c.table;
    SeatRecord &s = t.custom[std::size_t(p)];
    const int n = int(exposed.size());
    if (c.link.onlookerMode)
        GroupInFrameOrder(exposed);
    else
        AI::SortTiles(exposed, n);
    const int firstEnd = s.MeldEnd;
    // The own concealed kongs lie face down but for their fourth tile.
    const auto concealed = [&](int tile) {
        const auto kongs = std::span(t.ownConcealedKongs).first(std::size_t(t.ownConcealedKongCount));
        return p == POS_SELF && std::find(kongs.begin(), kongs.end(), tile) != kongs.end();
    };
    std::vector<int> slotOf(std::size_t(n), -1);
    int extras = 0;
    for (int i = 0; i < n; ++i) {
        const int tile = exposed[std::size_t(i)];
        const bool fourth = i >= 3 && tile == exposed[std::size_t(i - 3)];
        if (fourth) {
            const int middle = slotOf[std::size_t(i - 2)];
            if (middle < 0)
                continue;
            const int under = s.Slot[std::size_t(middle)].ImgIndex;
            const int image = TakeImage(t);
            General::SetTileImage(c, image, General::TilePicture(p, tile));
            TM::Move(c, image, TM::Left(c, under), TM::Top(c, under) - 18 * c.window.sy, t.TileW[std::size_t(p)],
                     t.TileH[std::size_t(p)]);
            TM::ToFront(c, image);
            ++extras;
            continue;
        }
        // The hand moves on behind each meld tile: it must still fit.
        const int slot = s.MeldEnd - 2;
        const int laid = s.MeldEnd - firstEnd;
        if (slot < 0 || slot >= SeatRecord::kSlots || s.HandStart + laid + 1 + s.HandCount > SeatRecord::kSlots)
            continue;
        const int image = TakeImage(t);
        TileSlot &rec = s.Slot[std::size_t(slot)];
        rec.ImgIndex = std::int16_t(image);
        rec.Tile = std::int16_t(tile);
        slotOf[std::size_t(i)] = slot;
        General::SetTileImage(c, image, concealed(tile) ? General::PIC_LYING_BACK : General::TilePicture(p, tile));
        PutTile(c, image, TilePlaces::MeldSlot(c, p, slot), p);
        if (p == 0 || p == 1)
            TM::ToFront(c, image);
        else if (p == 3)
            TM::ToBack(c, image);
        s.MeldEnd = std::int16_t(s.MeldEnd + 1);
    }
    // Three equal tiles in a row are a pung (or the first three of a kong).
    for (int i = 0; i + 2 < n; ++i) {
        const int tile = exposed[std::size_t(i)];
        if (exposed[std::size_t(i + 1)] != tile || exposed[std::size_t(i + 2)] != tile)
            continue;
        for (int k = i; k < i + 3; ++k)
            if (slotOf[std::size_t(k)] >= 0)
                s.Slot[std::size_t(slotOf[std::size_t(k)])].State = SLOT_PENG;
    }
    // The hand moves on behind the melds as a live claim moves it.
    const int laid = s.MeldEnd - firstEnd;
    s.HandStart = std::int16_t(s.HandStart + laid);
    t.melds[std::size_t(p)] += laid / 3;
    t.meldExtras[std::size_t(p)] += extras;
}

// Concealed tiles in the frame's order, every seat's shown as standing
// backs; the slots keep the codes.
void LayConcealed(Client &c, int p, const std::vector<int> &concealed)
{
    TableState &t = c.table;
    SeatRecord &s = t.custom[std::size_t(p)];
    for (int tile : concealed) {
        TilePlaces::SetHandSizes(c);
        const int k = s.HandStart + s.HandCount;
        if (k < 0 || k >= SeatRecord::kSlots)
            break;
        s.HandCount = std::int16_t(s.HandCount + 1);
        const int image = TakeImage(t);
        TileSlot &rec = s.Slot[std::size_t(k)];
        rec.ImgIndex = std::int16_t(image);
        rec.Tile = std::int16_t(tile);
        rec.State = SLOT_HAND;
        General::SetTileImage(c, image, General::PICTURES_PER_VIEW * p + General::PIC_STANDING_BACK);
        PutTile(c, image, TilePlaces::HandSlot(c, p, k), p);
        if (p == 1)
            TM::ToFront(c, image);
        else if (p == 3)
            TM::ToBack(c, image);
    }
}

// The side seats' tiles overlap: the hand and the one-tile kongs are
// stacked again once the seat is laid.
void RestackSide(Client &c, int p)
{
    TableState &t = c.table;
    const SeatRecord &s = t.custom[std::size_t(p)];
    const auto &kongs = t.meldImages[std::size_t(p)];
    const int laiZi = std::clamp<int>(s.LaiZiGangs, 0, kKongsOfAKind);
    const int red = std::clamp<int>(s.HongZhongGangs, 0, kKongsOfAKind);
    const int last = std::min<int>(s.HandStart + s.HandCount, SeatRecord::kSlots);
    if (p == 1) {
        for (int k = std::max<int>(s.HandStart, 0); k < last; ++k)
            TM::ToFront(c, s.Slot[std::size_t(k)].ImgIndex);
        for (int k = 1; k < laiZi; ++k)
            TM::ToFront(c, kongs[std::size_t(4 + k)]);
        for (int k = laiZi; k < red; ++k)
            TM::ToFront(c, kongs[std::size_t(k)]);
    } else if (p == 3) {
        for (int k = std::max<int>(s.HandStart, 0); k < last; ++k)
            TM::ToBack(c, s.Slot[std::size_t(k)].ImgIndex);
        for (int k = 0; k < laiZi; ++k)
            TM::ToFront(c, kongs[std::size_t(4 + k)]);
        for (int k = 0; k < red; ++k)
            TM::ToFront(c, kongs[std::size_t(k)]);
    }
}

// True for a wall place whose image this snapshot has handed out, or will
// hand out to the flipped tile and the rivers: the places the head count
// says have left the wall.
bool Laid(const TableState &t, int place)
{
    return Wrap(place - t.wallHead) < std::max(t.snapWallIndex, t.snapHeadCount);
}

// The wall that is left: from the first place after the head's tiles to
// the tail, each image a lying back of its side. The places taken are
// exactly those not shown, so the next draw and a kong's replacement walk
// the wall as they would have at an undisturbed table. An image of a tile
// that has left the wall is never shown as wall as well.
void ShowWall(Client &c)
{
    TableState &t = c.table;
    const int q = (107 - t.snapTailCount) % 2;  // -1 for an even counter above 107
    t.wallTail = Wrap(t.wallTail + t.snapTailCount + (q == 0 ? 1 : 3));
    const int h = Wrap(t.wallHead + t.snapHeadCount);
    std::array<bool, WALL_SIZE> shown{};
    for (int place = h;; place = (place + 1) % WALL_SIZE) {
        shown[std::size_t(place)] = true;
        if (place == t.wallTail)
            break;
    }
    // The tail's edge: an even counter leaves the place before the tail
    // empty, an odd one the place after it still in the wall.
    if (q == 1)
        shown[std::size_t(Wrap(t.wallTail - 1))] = false;
    else
        shown[std::size_t(Wrap(t.wallTail + 1))] = true;
    for (int place = 0; place < WALL_SIZE; ++place) {
        const bool inWall = shown[std::size_t(place)] && !Laid(t, place);
        t.wallTaken[std::size_t(place)] = inWall ? 0 : 1;
        if (inWall)
            General::SetTileImage(c, place,
                                  General::PICTURES_PER_VIEW * NewGame::WallSideOf(place) + General::PIC_LYING_BACK);
        else if (!Laid(t, place))
            TM::Hide(c, place);
    }
}

// The snapshot lays every hand as backs, the own one too; but the player
// plays on from it and may be offered a claim before his next draw, so
// his hand is stood up face out, sorted as live play keeps it: with a tile
// to discard (3n + 2 tiles) the last one, the tile drawn last, stays where
// it is. (A later sort would turn only the tiles it moves.) A watcher's
// view is left as laid.
void ShowOwnHand(Client &c)
{
    if (c.link.onlookerMode)
        return;
    SeatRecord &own = c.table.custom[POS_SELF];
    const bool inTurn = own.HandCount % 3 == 2;
    Operate::SortHand(c, POS_SELF, inTurn ? own.HandCount - 1 : own.HandCount);
    const int first = std::clamp<int>(own.HandStart, 0, SeatRecord::kSlots);
    const int end = std::clamp<int>(first + own.HandCount, first, SeatRecord::kSlots);
    for (int k = first; k < end; ++k) {
        const TileSlot &slot = own.Slot[std::size_t(k)];
        General::SetTileImage(c, slot.ImgIndex, General::TilePicture(General::VIEW_STANDING, slot.Tile));
    }
}

void FinishSnapshot(Client &c)
{
    TableState &t = c.table;
    MainForm &f = *c.form;
    t.seatFrameCount = 0;
    f.LZ_Image->show();
    Image_Resource::LoadResPicture(
        Image_Resource::PicId(c.pics.tilePicIds, General::TilePicture(General::VIEW_STANDING, t.laiZiTile)), "GIF",
        f.LZ_Image);
    ShowWall(c);
    int flipped = Wrap(t.wallHead + t.snapWallIndex);
    AI::WallTileHook(flipped);
    ++t.snapWallIndex;
    t.flippedImage = flipped;
    Side::RestoreDiscardRows(c);
    ShowOwnHand(c);
    t.snapshotApplied = true;
    t.wallHead = Wrap(t.wallHead + t.snapHeadCount);
    // The table as the player saw it before the link was lost: the flipped
    // tile face up above the wall's tail and the compass turned to the own
    // wind, both known from the hand's state.
    if (t.flippedImage >= 0 && t.flippedImage < WALL_SIZE && t.flippedTile > 0) {
        f.MJ_Image[std::size_t(t.flippedImage)]->show();
        Operate::ShowFlippedTile(c);
    }
    NewGame::ShowCompass(c);
    // The hand is back: the strip's word on the reconnect no longer holds.
    General::ClearReconnectNotice(c);
}

} // namespace

namespace AI {

void SortTiles(std::span<int> tiles, int n)
{
    n = std::clamp(n, 0, int(tiles.size()));
    auto suit = [](int code) { return code / 16 & 15; };
    auto rank = [](int code) { return code & 15; };
    for (int i = 0; i + 1 < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            int &a = tiles[std::size_t(i)];
            int &b = tiles[std::size_t(j)];
            if (suit(a) < suit(b) || (suit(a) == suit(b) && rank(a) > rank(b)))
                std::swap(a, b);
        }
}

void WallTileHook(int &) {}

} // namespace AI

namespace Operate {

void OnTableSnapshot(Client &c)
{
    TableState &t = c.table;
    const wire::Frame &m = c.link.Msg;
    wire::InfoRecord &info = c.link.info;

    const int p = General::ScreenPosition(t.custom[POS_SELF].Seat, info.Seat & 15);
    info.Seat = std::uint8_t(p);
    if (p == POS_SELF)
        c.link.users[0].HandShown = 0;

    t.snapRiverCount[std::size_t(p)] = info.FlagB;
    ++t.seatFrameCount;
    const int head = info.value[1] & 255, tail = info.value[3] & 255;
    if (t.seatFrameCount == 1) {
        t.snapHeadCount = head;
        t.snapTailCount = tail;
        t.snapWallIndex = 0;
    }
    t.snapHeadCount = std::max(t.snapHeadCount, head);
    t.snapTailCount = std::min(t.snapTailCount, tail);
    t.wallHead = Wrap(t.wallHead);
    t.wallTail = Wrap(t.wallTail);

    std::vector<int> exposed, concealed;
    for (int g = 0; g < kEntries; ++g) {
        const int tag = m[std::size_t(kEntriesAt + 2 * g)] >> 4;
        const int tile = m[std::size_t(kEntriesAt + 2 * g + 1)];
        if (tag == kTagMeld)
            exposed.push_back(tile);
        else if (tag == kTagHand && int(concealed.size()) < kMaxConcealed)
            concealed.push_back(tile);
    }

    TilePlaces::SetMeldSizes(c);
    LaySingleKongs(c, p, exposed);
    LayMelds(c, p, exposed);
    LayConcealed(c, p, concealed);
    RestackSide(c, p);

    if (t.seatFrameCount == kSeatFramesAll)
        FinishSnapshot(c);
}

} // namespace Operate
