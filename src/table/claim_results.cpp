/*
 * Shows a claim on the table: chow, pung, kong, one-tile kong or win. OnClaim unpacks the server's
 * record, lets the die roll for a kong, and passes the claim to the onlooker's view or to
 * ShowOperation. ShowOperation turns the seat into a screen position p (0 is the own seat),
 * announces the claim, moves slots and pictures by its kind and finally restacks the side
 * positions. The steps share the seat's record, in which melds and hand lie in one Slot array:
 * MeldEnd is the last slot of the next meld to be laid, HandStart and HandCount bound the hand.
 */
#include "table/claim_results.h"

#include "client.h"
#include "table/claim_bubble.h"
#include "link/commands.h"
#include "onlooker/watch.h"
#include "results/result_windows.h"
#include "results/score_window.h"
#include "table/dice.h"
#include "table/own_melds.h"
#include "table/resource_pictures.h"
#include "table/seat.h"
#include "table/tile_images.h"
#include "table/tile_moves.h"
#include "table/tile_places.h"
#include "table/tiles.h"
#include "window/colour_value.h"
#include "window/control_setup.h"
#include "window/design_geometry.h"
#include "window/main_form.h"
#include "window/stacking.h"
#include "window/table_controls.h"

namespace DG = DesignGeometry;

namespace {

namespace TM = TileMoves;

using Tiles = std::array<std::int16_t, 3>;

// Keeps the claim voice to these six codes; Announce is also reached with whatever other code the
// record carries.
bool IsClaimCode(int op)
{
    return op == OP_CHI || op == OP_PENG || op == OP_GANG || op == OP_ANGANG || op == OP_SINGLE_GANG ||
           op == OP_HU;
}

// Does no range check of its own, so callers test the slot numbers with Valid before they use it.
TileSlot &At(SeatRecord &s, int i) { return s.Slot[std::size_t(i)]; }
bool Valid(int i) { return i >= 0 && i < SeatRecord::kSlots; }

// Face of tile in the view of position p (the own seat's lying view 0).
int Face(int p, int tile) { return General::TilePicture(p, tile & 0xFF); }
// Pictures are numbered view by view, so the back for position p lies p whole views further on
// than that for position 0.
int Back(int p) { return General::PICTURES_PER_VIEW * p + General::PIC_LYING_BACK; }

using Pt = TilePlaces::Place;

// The place of slot i of another position's melds.
Pt SlotPlace(Client &c, int p, int i) { return TilePlaces::MeldSlot(c, p, i); }

// The callers go through a meld in rising slot order. At position 1 each later tile therefore
// covers the one before, at position 3 it goes beneath it; the other positions keep their
// stacking.
void StackMeldTile(Client &c, int p, int image)
{
    if (p == 1)
        TM::ToFront(c, image);
    else if (p == 3)
        TM::ToBack(c, image);
}

// Sound, word and bubble of a claim. The own seat gets no bubble, word or discard sound, but its
// claim voice is still played. The order counts: the bubble is placed first because ShowWord
// measures from it, and the word's picture is loaded before ShowWord takes its size.
void Announce(Client &c, int op, int p, const Tiles &tiles)
{
    MainForm &f = *c.form;
    TableState &t = c.table;
    const double sx = c.window.sx, sy = c.window.sy;
    if (p != 0) {
        if (op > 1) {
            PictureImage *bubble = f.Speak[std::size_t(p - 1)];
            double top = 0, left = 0;
            if (p == 2) {
                const QWidget *tou = f.Tou[2];
                top = DG::Top(tou) + 0.8 * DG::Height(tou) + 65 * sy;
                left = DG::Left(tou) + 0.8 * DG::Width(tou) - 60 * sy;
            } else {
                top = 280 * sy + 50 * sy;
                // For the right seat 936 is more than the box can have: Place holds it at 1024 -
                // 120 - 4 = 900 design pixels, so that the whole box stays in the table.
                left = p == 1 ? 8 * sx : 936 * sx;
            }
            ClaimBubble::Place(c, bubble, left, top);
        }
        if (c.sound.soundOn)
            Mod_Sound::PlaySound(c.sound, c.sound.soundFiles[SND_DISCARD], 0);
    }
    // Gives -1 for a code without a word; the word control then keeps the picture it had.
    const int word = Operate::ClaimWord(op, tiles[2], t.flippedTile, t.laiZiTile);
    if (p != 0 && word >= 0)
        Image_Resource::LoadResPicture(c.pics.claimWordPicIds[std::size_t(word)], "GIF", f.Words);
    // The word goes on the bubble at the size of its picture.
    if (p != 0 && op > 1)
        ClaimBubble::ShowWord(c, f.Speak[std::size_t(p - 1)], f.Words);
    if (c.sound.soundOn && IsClaimCode(op))
        Mod_Sound::PlayClaimVoice(c.sound, c.link.users[std::size_t(p)], p,
                                  General::ClaimVoiceTail(op, tiles[2], t.flippedTile, t.laiZiTile, t.lastWasDraw));
    // There is one word control for all bubbles, so the other two are hidden. bubbleSeat counts
    // the bubbles from 0, one less than the screen position.
    if (p != 0) {
        c.link.bubbleTimer.Start();
        c.window.bubbleSeat = p - 1;
        for (int i = 1; i <= 3; ++i)
            if (i != p)
                f.Speak[std::size_t(i - 1)]->hide();
    }
}

// Chow and pung of another position.
void OtherChowPung(Client &c, int p, int layout, const Tiles &tiles)
{
    TableState &t = c.table;
    SeatRecord &s = t.custom[std::size_t(p)];
    const int ME = s.MeldEnd, HS = s.HandStart, HC = s.HandCount;
    // HS + HC is the slot just behind the hand. It must exist too, because a tile is moved there
    // below.
    if (ME < 2 || !Valid(ME) || HS < 0 || HC < 3 || !Valid(HS + HC))
        return;
    // The first two hand slots go into the meld and the discard's picture completes it. These
    // slots are copied before the third is given the discard.
    At(s, ME - 2) = At(s, HS);
    At(s, ME - 1) = At(s, HS + 1);
    At(s, ME).ImgIndex = std::int16_t(t.lastDiscardImage);
    // The mark and the tile value are what PlaceSingleKong looks for when a fourth tile is later
    // added to this pung.
    if (layout == OP_PENG) {
        for (int i = 0; i < 3; ++i) {
            At(s, ME - 2 + i).State = SLOT_PENG;
            At(s, ME - 2 + i).Tile = tiles[std::size_t(i)];
        }
    }
    // Two tiles leave but HandStart moves on by three, so the third tile is carried to the end.
    // With HandStart 5 and HandCount 13 the hand was slots 5 to 17; the tile of slot 7 goes to 18,
    // and the hand becomes 8 to 18, eleven tiles.
    At(s, HS + HC) = At(s, HS + 2);
    s.HandCount = std::int16_t(HC - 2);
    s.HandStart = std::int16_t(HS + 3);

    for (int k = 0; k < 3; ++k) {
        const int i = ME - 2 + k;
        const int image = At(s, i).ImgIndex;
        General::SetTileImage(c, image, Face(p, tiles[std::size_t(k)]));
        const Pt at = SlotPlace(c, p, i);
        TM::Move(c, image, at.left, at.top, t.TileW[std::size_t(p)], t.TileH[std::size_t(p)]);
        StackMeldTile(c, p, image);
    }
    s.MeldEnd = std::int16_t(ME + 3);
    ++t.melds[std::size_t(p)];

    // The concealed tile moved behind the others stands beside them.
    const int d = s.HandStart + s.HandCount - 1;
    if (d - 1 < 0 || !Valid(d))
        return;
    const int image = At(s, d).ImgIndex, before = At(s, d - 1).ImgIndex;
    const double sx = c.window.sx;
    switch (p) {
    case 1: TM::MoveTo(c, image, TM::Left(c, before) - 5 * sx, TM::Top(c, before) + 1.3 * 0.5 * t.TileW[1]); break;
    case 2: TM::MoveTo(c, image, s.HandX - (d + 1.3) * t.TileW[2], TM::Top(c, image)); break;
    default: TM::MoveTo(c, image, TM::Left(c, before) - 5 * sx, TM::Top(c, before) - 1.3 * 0.5 * t.TileW[3]); break;
    }
}

// Lays a kong as three slots of a meld, with the fourth tile on top of the middle one. A kong of
// the flipped tile comes here as OP_GANG with three hand tiles and has no fourth, so the steps for
// that tile, and the extra count, are left out.
void Kong(Client &c, int p, int layout, const Tiles &tiles)
{
    TableState &t = c.table;
    SeatRecord &s = t.custom[std::size_t(p)];
    const bool flipped = tiles[2] == t.flippedTile;
    const int ME = s.MeldEnd, HS = s.HandStart, HC = s.HandCount;
    if (ME < 2 || !Valid(ME) || HS < 0 || HC < 3 || !Valid(HS + HC - 1))
        return;
    if (!flipped) {
        t.drawFromHead = false;
        t.discardTaken = true;
    }
    if (p != 0) {
        At(s, ME) = At(s, HS);
        At(s, ME - 1) = At(s, HS + 1);
        At(s, ME - 2) = At(s, HS + 2);
        if (!flipped) {
            // The fourth tile of a concealed kong is the last of the hand. Its picture takes the
            // place of lastDiscardImage, so that the steps below treat it like a claimed discard.
            // When the hidden-kong lists are full the kong is still laid, but not noted.
            if (layout == OP_ANGANG) {
                t.lastDiscardImage = At(s, HS + HC - 1).ImgIndex;
                const int n = t.hiddenKongCount;
                if (n < int(t.hiddenKongImages.size())) {
                    t.hiddenKongImages[std::size_t(n)] = std::int16_t(t.lastDiscardImage);
                    t.hiddenKongTiles[std::size_t(n)] = tiles[2];
                    t.hiddenKongSeats[std::size_t(n)] = std::uint8_t(p);
                    t.hiddenKongCount = n + 1;
                }
            }
            TM::ToFront(c, t.lastDiscardImage);
        }
        // Three tiles leave from the front, so the hand needs no closing up. A concealed kong
        // gives its last tile as well, further down: HandStart 5 and HandCount 14 become 8 and 10,
        // slots 8 to 17.
        s.HandCount = std::int16_t(s.HandCount - 3);
        s.HandStart = std::int16_t(s.HandStart + 3);
    }
    const int w = t.TileW[std::size_t(p)], h = t.TileH[std::size_t(p)];
    for (int i = ME - 2; i <= ME; ++i)
        TM::Resize(c, At(s, i).ImgIndex, w, h);

    if (p == 0) {
        const int slot = t.kongChoices[0];
        const bool laid = layout == OP_GANG ? Operate::MeldExposedKong(c, slot, tiles)
                                            : Operate::MeldConcealedKong(c, slot, tiles);
        // Nothing was laid, so the counts must stay as they are, or hand and melds would no longer
        // match their slots.
        if (!laid)
            return;
        s.HandCount = std::int16_t(s.HandCount - 3 - (layout == OP_ANGANG ? 1 : 0));
        s.HandStart = std::int16_t(s.HandStart + 3);
        s.MeldEnd = std::int16_t(s.MeldEnd + 3);
        if (layout == OP_ANGANG && t.ownConcealedKongCount < int(t.ownConcealedKongs.size()))
            t.ownConcealedKongs[std::size_t(t.ownConcealedKongCount++)] = std::int16_t(tiles[2] & 0xFF);
        ++t.melds[0];
        if (!flipped)
            ++t.meldExtras[0];
        return;
    }

    if (!flipped)
        TM::Resize(c, t.lastDiscardImage, w, h);
    for (int k = 0; k < 3; ++k) {
        const int i = ME - 2 + k;
        const int image = At(s, i).ImgIndex;
        const Pt at = SlotPlace(c, p, i);
        TM::MoveTo(c, image, at.left, at.top);
        if (p != 2)
            StackMeldTile(c, p, image);
        // A concealed kong shows three backs; its fourth tile, laid on top below, shows the face.
        General::SetTileImage(c, image, layout == OP_ANGANG ? Back(p) : Face(p, tiles[std::size_t(k)]));
    }
    if (!flipped) {
        const int fourth = t.lastDiscardImage;
        if (p == 2) {
            TM::MoveTo(c, fourth, s.HandX - (ME - 1) * double(t.TileW[2]), s.HandY - 18 * c.window.sy);
        } else {
            const int middle = At(s, ME - 1).ImgIndex;
            TM::MoveTo(c, fourth, TM::Left(c, middle), TM::Top(c, middle) - 18 * c.window.sy);
            // Needed again at the sides: stacking the three tiles may have put one of them over
            // the fourth.
            TM::ToFront(c, fourth);
        }
        General::SetTileImage(c, fourth, Face(p, tiles[2]));
    }
    if (layout == OP_ANGANG)
        s.HandCount = std::int16_t(s.HandCount - 1);
    s.MeldEnd = std::int16_t(ME + 3);
    ++t.melds[std::size_t(p)];
    if (!flipped)
        ++t.meldExtras[std::size_t(p)];
}

// Finds the place of a tile laid alone: on the laiZi pile, on the red dragon pile, or on the pung
// it completes. The count before the new tile gives its place in a pile. meldImages holds red
// dragons at 0 to 3 and laiZi tiles at 4 to 7, hence the test n < 4.
void PlaceSingleKong(Client &c, int p, const Tiles &tiles)
{
    TableState &t = c.table;
    SeatRecord &s = t.custom[std::size_t(p)];
    const int image = At(s, s.MeldEnd - 2).ImgIndex;
    const int tile = tiles[2];
    Pt at{0, 0};
    if (tile == t.laiZiTile) {
        const int n = s.LaiZiGangs;
        at = TilePlaces::SingleKong(c, p, true, n);
        TM::MoveTo(c, image, at.left, at.top);
        s.LaiZiGangs = std::int16_t(n + 1);
        if (p != 2 && n < 4)
            t.meldImages[std::size_t(p)][std::size_t(4 + n)] = std::int16_t(image);
    } else if (tile == TILE_HONGZHONG) {
        const int n = s.HongZhongGangs;
        at = TilePlaces::SingleKong(c, p, false, n);
        TM::MoveTo(c, image, at.left, at.top);
        if (n < 4)
            t.meldImages[std::size_t(p)][std::size_t(n)] = std::int16_t(image);
        s.HongZhongGangs = std::int16_t(n + 1);
    } else {
        // A tile added to a pung: laid on the pung's middle tile.
        const int first = p == 0 ? 1 : 2;
        int found = -1;
        // MeldEnd - 5 is the first slot of the last meld laid. For another position with MeldEnd
        // 10 the loop tries slots 2 and 5.
        for (int m = first; m <= s.MeldEnd - 5 && m + 2 < SeatRecord::kSlots; m += 3)
            if (At(s, m).Tile == tile && At(s, m).State == SLOT_PENG) {
                found = m;
                break;
            }
        if (found < 0) {
            // SingleKong has hidden another position's tile; without a pung to lay it on, it is
            // shown again where it stands, with the face it had.
            TM::Show(c, image);
            return;
        }
        at = TilePlaces::AddedKong(c, p, found + 1);
        TM::MoveTo(c, image, at.left, at.top);
        General::SetTileImage(c, image, Face(p, tile));
        return;
    }
    General::SetTileImage(c, image, Face(p, tile));
    if (p == 1)
        TM::ToBack(c, image);
    else if (p == 3)
        TM::ToFront(c, image);
}

void SingleKong(Client &c, int p, const Tiles &tiles)
{
    TableState &t = c.table;
    SeatRecord &s = t.custom[std::size_t(p)];
    const int ME = s.MeldEnd, HS = s.HandStart, HC = s.HandCount;
    if (ME < 2 || !Valid(ME) || HS < 0 || HC < 1 || !Valid(HS + HC - 1))
        return;
    t.drawFromHead = false;
    t.discardTaken = true;
    if (p != 0) {
        // The first slot of the next meld serves as a holding place. MeldEnd does not move for a
        // one-tile kong, so the next chow, pung or kong writes over it.
        At(s, ME - 2) = At(s, HS + HC - 1);
        const int image = At(s, ME - 2).ImgIndex;
        TM::Hide(c, image);
        t.lastDiscardImage = image;
        t.lastDiscardTile = tiles[2];
        s.HandCount = std::int16_t(HC - 1);
    }
    const int image = At(s, ME - 2).ImgIndex;
    TM::ToFront(c, image);
    TM::Resize(c, image, t.TileW[std::size_t(p)], t.TileH[std::size_t(p)]);
    // Slot 0 keeps the first red dragon, which RestackKongPiles checks for. The test must come
    // before PlaceSingleKong raises the count.
    if (tiles[2] == TILE_HONGZHONG && s.HongZhongGangs == 0)
        At(s, 0) = At(s, ME - 2);
    if (p == 0) {
        if (!Operate::MeldSingleTileKong(c, t.kongChoices[0]))
            return;
        s.HandCount = std::int16_t(s.HandCount - 1);
    }
    ++t.meldExtras[std::size_t(p)];
    PlaceSingleKong(c, p, tiles);
}

void OwnWinningTile(Client &c)
{
    TableState &t = c.table;
    SeatRecord &s = t.custom[POS_SELF];
    t.TileW[0] = TM::Scaled(48, c.window.sx);
    t.TileH[0] = TM::Scaled(78, c.window.sy);
    // With 14, 11, 8, 5 or 2 tiles the winning tile was drawn and is already in the hand. With 13,
    // for instance, it is the discard, which is set one tile width to the right of the last hand
    // tile.
    if ((s.HandCount - 2) % 3 == 0)
        return;
    const int last = s.HandStart + s.HandCount - 1;
    if (!Valid(last))
        return;
    TM::Move(c, t.lastDiscardImage, TM::Left(c, At(s, last).ImgIndex) + t.TileW[0], s.HandY, t.TileW[0], t.TileH[0]);
    General::SetTileImage(c, t.lastDiscardImage, General::TilePicture(0, t.lastDiscardTile & 0xFF));
}

} // namespace

namespace Operate {

// Puts a side position's hand back in order after a claim: at position 1 the last slot ends up in
// front, at position 3 the first. The kong piles follow, since a one-tile kong changes them.
void RestackSide(Client &c, int p, int op)
{
    TableState &t = c.table;
    SeatRecord &s = t.custom[std::size_t(p)];
    if (p != 1 && p != 3)
        return;
    for (int k = s.HandStart; k < s.HandStart + s.HandCount && Valid(k); ++k) {
        if (k < 0)
            continue;
        if (p == 1)
            TM::ToFront(c, At(s, k).ImgIndex);
        else
            TM::ToBack(c, At(s, k).ImgIndex);
    }
    if (op == OP_SINGLE_GANG)
        RestackKongPiles(c, p);
}

void RestackKongPiles(Client &c, int p)
{
    TableState &t = c.table;
    SeatRecord &s = t.custom[std::size_t(p & 3)];
    const auto &images = t.meldImages[std::size_t(p & 3)];
    // Each pile has four entries in meldImages, so higher counts are cut to 4 before they are used
    // as indexes.
    const int laiZi = std::min<int>(s.LaiZiGangs, 4), red = std::min<int>(s.HongZhongGangs, 4);
    if (p == 1) {
        if (At(s, 1).ImgIndex >= 0)
            TM::ToBack(c, At(s, 1).ImgIndex);
        for (int k = 1; k < laiZi; ++k)
            TM::ToFront(c, images[std::size_t(4 + k)]);
        if (At(s, 0).ImgIndex >= 0) {
            for (int k = 0; k < red; ++k)
                TM::ToBack(c, images[std::size_t(k)]);
            // Red dragons numbered from the laiZi count upwards come back to the front. With one
            // laiZi tile and three red dragons, 1 and 2 are raised and 0 stays behind.
            for (int k = laiZi; k < red; ++k)
                TM::ToFront(c, images[std::size_t(k)]);
        }
    } else if (p == 3) {
        for (int k = 0; k < laiZi; ++k)
            TM::ToFront(c, images[std::size_t(4 + k)]);
        for (int k = 0; k < red; ++k)
            TM::ToFront(c, images[std::size_t(k)]);
    }
}

// Acts once per winnerSeat: later winners leave the seat and the name colours alone. All names get
// the common colour first, then the winner's gets its own.
void MarkFirstWinner(Client &c, int p)
{
    TableState &t = c.table;
    if (t.winnerSeat >= 0)
        return;
    Score &score = Forms::ScoreForm(c);
    for (TextLabel *name : score.ID)
        ControlSetup::SetForeColour(name, Colours::FromColourValue(0xFF00));
    t.winnerSeat = p;
    ControlSetup::SetForeColour(score.ID[std::size_t(p & 3)], Colours::FromColourValue(0xFF));
}

// The word follows the claim code, not the layout: a kong of the flipped tile on a discard still
// says WORD_GANG, though it is laid as a pung. A one-tile kong of anything but the laiZi tile says
// WORD_KAI_GANG.
int ClaimWord(int op, int tile, int flippedTile, int laiZiTile)
{
    switch (op) {
    case OP_CHI: return WORD_CHI;
    case OP_PENG: return WORD_PENG;
    case OP_GANG: return WORD_GANG;
    case OP_ANGANG: return tile == flippedTile ? WORD_KAI_GANG : WORD_ANGANG;
    case OP_SINGLE_GANG: return tile == laiZiTile ? WORD_LAIZI_GANG : WORD_KAI_GANG;
    case OP_HU: return WORD_HU;
    default: return -1;
    }
}

void ShowOperation(Client &c, int op, int seat, const std::array<std::int16_t, 3> &tiles)
{
    TableState &t = c.table;
    TilePlaces::SetMeldSizes(c);
    const int p = General::ScreenPosition(t.custom[POS_SELF].Seat, seat);
    // A kong of the flipped tile has one tile fewer to lay. Four-tile layouts thus step down:
    // concealed becomes exposed with three hand tiles, and one on a discard becomes a pung of two
    // hand tiles and the discard.
    int layout = op;
    if (tiles[2] == t.flippedTile) {
        if (op == OP_ANGANG)
            layout = OP_GANG;
        else if (op == OP_GANG)
            layout = OP_PENG;
    }
    Announce(c, op, p, tiles);
    // A chow, a pung or a kong on the discard takes it from the centre.
    if (op == OP_CHI || op == OP_PENG || op == OP_GANG)
        t.pendingDiscard = false;

    SeatRecord &s = t.custom[std::size_t(p)];
    switch (layout) {
    case OP_CHI:
    case OP_PENG:
        if (p != 0) {
            OtherChowPung(c, p, layout, tiles);
            break;
        }
        if (layout == OP_CHI ? MeldChi(c, t.chowSlots[0], t.chowSlots[1], tiles) : MeldPeng(c, tiles)) {
            s.HandCount = std::int16_t(s.HandCount - 2);
            s.HandStart = std::int16_t(s.HandStart + 3);
            s.MeldEnd = std::int16_t(s.MeldEnd + 3);
            ++t.melds[0];
            // Looks through what is left of the own hand for the claimed meld's first tile, after
            // the counts have moved on. After a pung, a hit is the fourth copy; it is noted once,
            // and pengTiles takes four at most.
            for (int k = s.HandStart; k < s.HandStart + s.HandCount && Valid(k); ++k)
                if (At(s, k).Tile == tiles[0]) {
                    if (t.pengCount < 4)
                        t.pengTiles[std::size_t(t.pengCount++)] = tiles[0];
                    break;
                }
        }
        break;
    case OP_GANG:
    case OP_ANGANG: Kong(c, p, layout, tiles); break;
    case OP_SINGLE_GANG: SingleKong(c, p, tiles); break;
    case OP_HU:
        // Tested here as well because MarkFirstWinner sets winnerSeat: the own winning tile is set
        // out just when the own seat wins first.
        if (t.winnerSeat < 0) {
            MarkFirstWinner(c, p);
            if (p == 0)
                OwnWinningTile(c);
        }
        break;
    default: break;
    }
    RestackSide(c, p, op);
}

void OnClaim(Client &c)
{
    const wire::InfoRecord &info = c.link.info;
    // The third tile decides the special cases: it is the one compared with the flipped tile, the
    // laiZi tile and the red dragon.
    const Tiles tiles = {info.value[1], info.value[2], info.value[3]};
    const int op = info.value[0];
    const int die = c.link.Msg[16];
    // A die of 0 means no roll, and the kong is shown at once.
    if (die != 0 && (op == OP_GANG || op == OP_ANGANG || op == OP_SINGLE_GANG)) {
        c.table.kongCount = die;
        if (op == OP_GANG)
            TM::Hide(c, c.table.lastDiscardImage);
        // Left while the die tumbled: the claim was of the table left.
        if (!NewGame::RollDie(c, die))
            return;
    }
    if (c.link.onlookerMode)
        Side::WatchShowClaim(c, op, info.Seat, tiles);
    else
        ShowOperation(c, op, info.Seat, tiles);
}

} // namespace Operate
