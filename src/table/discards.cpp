/*
 * Carries a discard from the hand to its river in two stages. Showing it records the tile and the
 * discarder and, for another seat, lays the tile's image in the table's centre. A later RiverStep
 * files that image at the seat's river cursor and moves the cursor on. Between the stages the
 * discard lives in lastDiscardImage, lastDiscarder and discardTaken, so it must be shown before
 * the step runs, and a taken one stays out of the river.
 */
#include "table/discards.h"

#include "client.h"
#include "onlooker/watch.h"
#include "table/rounding.h"
#include "table/seat.h"
#include "table/server_moves.h"
#include "table/tile_images.h"
#include "table/tile_moves.h"
#include "table/tiles.h"
#include "table/waits.h"
#include "video/local_video.h"

namespace {

namespace TM = TileMoves;

// River tiles of each screen position, design pixels.
constexpr int kRiverW[4] = {36, 48, 30, 48};
constexpr int kRiverH[4] = {50, 35, 36, 35};
constexpr int kRowLength = 8;

// TileW and TileH are shared table state that other code fills with hand tile sizes, as laying the
// horses does. They are therefore set again before a river tile is laid.
void SetRiverSize(Client &c, int p)
{
    c.table.TileW[std::size_t(p)] = TM::Scaled(kRiverW[p], c.window.sx);
    c.table.TileH[std::size_t(p)] = TM::Scaled(kRiverH[p], c.window.sy);
}

// The right river's columns overlap upwards: within each column the first
// tile laid, the lowest on the screen, must lie in front of the later ones.
void RestackRightRiver(Client &c, int n)
{
    const auto &images = c.table.rightRiverImages;
    auto front = [&](int from, int to) {
        for (int k = from; k >= to; --k)
            TM::ToFront(c, images[std::size_t(k)]);
    };
    // The image raised last ends in front, so each column is raised from its newest tile down to
    // its oldest. With n = 18 the calls raise 15 down to 8, then 17 and 16. Full earlier columns
    // need no call for their own order, which was settled while they were filling.
    if (n <= 8) {
        front(n - 1, 0);
    } else if (n <= 16) {
        front(n - 1, 8);
    } else {
        front(15, 8);
        front(n - 1, 16);
    }
}

} // namespace

namespace Operate {

void SetRiverSizes(Client &c)
{
    for (int p = 0; p < 4; ++p)
        SetRiverSize(c, p);
}

// RiverX and RiverY are the place of the next tile; RiverRowX and RiverRowY keep the start to
// which the cursor returns after eight tiles. lastDiscardImage must name an image here, which
// RiverStep checks before it calls.
void FileIntoRiver(Client &c, int q)
{
    if (q < 0 || q > 3)
        return;
    TableState &t = c.table;
    SeatRecord &s = t.custom[std::size_t(q)];
    const double sx = c.window.sx, sy = c.window.sy;
    SetRiverSize(c, q);
    const int w = t.TileW[std::size_t(q)], h = t.TileH[std::size_t(q)];
    const int image = t.lastDiscardImage;
    TM::Move(c, image, s.RiverX, s.RiverY, w, h);

    switch (q) {
    case 0: TM::ToBack(c, image); break;
    case 1:
    case 2: TM::ToFront(c, image); break;
    default:
        // A tile past the 24th keeps this place at the back, because only recorded tiles are
        // restacked.
        TM::ToBack(c, image);
        // The record holds 24 tiles, three full columns: more never come
        // in a hand, and a later tile is only laid, not recorded.
        if (t.rightRiverCount < int(t.rightRiverImages.size())) {
            t.rightRiverImages[std::size_t(t.rightRiverCount)] = std::int16_t(image);
            ++t.rightRiverCount;
            RestackRightRiver(c, t.rightRiverCount);
        }
        break;
    }

    auto round = [](double v) { return General::RoundInt16(v); };
    switch (q) {
    case 0:
        // Rows run to the right and later rows lie higher. At scale 1 the eighth tile brings the
        // offset to 288, and 288 / 36 = 8 starts a new row 50 - 18 = 32 pixels up.
        s.RiverX = std::int16_t(s.RiverX + w);
        if ((s.RiverX - s.RiverRowX) / w == kRowLength) {
            s.RiverX = s.RiverRowX;
            s.RiverY = round(s.RiverY - h + 18 * sy);
        }
        break;
    case 1: {
        // Columns run downwards, and each tile also shifts 5 pixels to the left. At scale 1 the
        // step is 35 - 17 = 18, so eight tiles give 144 / 18 = 8. The + 40 then undoes the eight
        // shifts, and the next column starts 48 - 5 = 43 pixels to the right.
        const int step = round(h - 17 * sy);
        s.RiverY = round(s.RiverY + h - 17 * sy);
        s.RiverX = std::int16_t(s.RiverX - 5);
        // Testing the step first keeps a scale that rounds it to zero from causing a division by
        // zero.
        if (step > 0 && (s.RiverY - s.RiverRowY) / step == kRowLength) {
            s.RiverY = s.RiverRowY;
            s.RiverX = round(s.RiverX + 40 + w - 5 * sx);
        }
        break;
    }
    case 2:
        // The mirror of position 0: rows run to the left and later rows lie lower, by 36 - 14 = 22
        // pixels at scale 1.
        s.RiverX = std::int16_t(s.RiverX - w);
        if ((s.RiverRowX - s.RiverX) / w == kRowLength) {
            s.RiverX = s.RiverRowX;
            s.RiverY = round(s.RiverY + h - 14 * sy);
        }
        break;
    default: {
        // The mirror of position 1: columns run upwards and the next one starts 43 pixels to the
        // left at scale 1. The shift within a column is still to the left, so + 40 undoes it here
        // too.
        const int step = round(h - 17 * sy);
        s.RiverY = round(s.RiverY - h + 17 * sy);
        s.RiverX = std::int16_t(s.RiverX - 5);
        if (step > 0 && (s.RiverRowY - s.RiverY) / step == kRowLength) {
            s.RiverY = s.RiverRowY;
            s.RiverX = round(s.RiverX + 40 - w + 5 * sx);
        }
        break;
    }
    }
    // When the record is full the tile still lies in the river but is not listed.
    if (t.riverCount[std::size_t(q)] < int(t.riverImages[std::size_t(q)].size()))
        t.riverImages[std::size_t(q)][std::size_t(t.riverCount[std::size_t(q)]++)] = std::int16_t(image);
    t.pendingDiscard = false;
    t.ownDiscardTile = 0;  // filed: no longer the own tile in the centre
    t.blinkCount = 3;
}

void ShowDiscard(Client &c, int seat, int tile)
{
    TableState &t = c.table;
    t.lastDiscardTile = tile;
    const int p = General::ScreenPosition(t.custom[POS_SELF].Seat, seat);
    Mod_Sound::PlayTileVoice(c.sound, c.link.users[std::size_t(p)], tile);
    // Followed before the discarder is written: what lies in the centre
    // is the own tile only while the own seat discarded last.
    if (p == POS_SELF)
        Operate::FollowOwnDiscard(c, tile);
    t.lastDiscarder = p;
    if (p != POS_SELF) {
        SeatRecord &s = t.custom[std::size_t(p)];
        SetRiverSize(c, p);
        // Another seat's discard reuses the image of its last concealed slot, given the face of
        // the tile thrown. With HandStart 3 and HandCount 11 that is slot 13, and lowering
        // HandCount afterwards drops the slot from the hand.
        const int last = s.HandStart + s.HandCount - 1;
        // A seat that holds no concealed tile has nothing to show.
        if (s.HandCount > 0 && last >= 0 && last < SeatRecord::kSlots) {
            const int image = s.Slot[std::size_t(last)].ImgIndex;
            t.lastDiscardImage = image;
            t.pendingDiscard = true;
            General::SetTileImage(c, image, General::TilePicture(p, tile));
            const double left = (TM::TableWidth(c) - TM::Width(c, image)) / 2;
            const double top = (TM::TableHeight(c) - TM::Height(c, image)) / 2;
            TM::Move(c, image, left, top, t.TileW[std::size_t(p)], t.TileH[std::size_t(p)]);
            if (p == 3)
                TM::ToBack(c, image);
            else
                TM::ToFront(c, image);
            s.HandCount = std::int16_t(s.HandCount - 1);
        }
    }
    // Opens the new discard to RiverStep, which skips one that is marked taken.
    t.discardTaken = false;
    // Raised last, because the discard may just have been brought in front of it.
    TM::ToFront(c, t.flippedImage);
}

void RiverStep(Client &c, int seat, int count)
{
    TableState &t = c.table;
    if (t.discardTaken || t.lastDiscardImage < 0)
        return;
    // A single draw leaves the discard in view a little longer before it is filed; a packet of
    // four does not wait.
    if (count == 1)
        General::SleepSeconds(c, 0.4f);
    const int q = t.lastDiscarder;
    const bool file = (q >= 1 && q <= 3) || (q == 0 && seat == t.custom[POS_RIGHT].Seat);
    if (file)
        FileIntoRiver(c, q);
    TM::ToFront(c, t.flippedImage);
}

void OnDiscard(Client &c)
{
    Operate::ConnectVideoPeers(c);
    if (c.sound.soundOn) {
        Mod_Sound::PlaySound(c.sound, c.sound.soundFiles[SND_DISCARD], 0);
        Mod_Sound::SetVolume(c.sound, 3000);
    }
    // Only the low four bits of the field are used as the seat mask.
    const int seat = c.link.info.Seat & 15;
    const int tile = c.link.info.value[3];
    // The watched table shows the discard through its own routine, so ShowDiscard and its
    // bookkeeping are not run for an onlooker.
    if (c.link.onlookerMode)
        AI::WatchShowDiscard(c, seat, tile, c.table.lastDiscardImage);
    else
        ShowDiscard(c, seat, tile);
    c.table.lastWasDraw = false;
}

} // namespace Operate
