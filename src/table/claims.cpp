#include "table/claims.h"

#include "client.h"
#include "link/commands.h"
#include "link/frame_io.h"
#include "platform/clock.h"
#include "table/resource_pictures.h"
#include "table/seat.h"
#include "table/tiles.h"
#include "window/control_setup.h"
#include "window/design_geometry.h"
#include "window/main_form.h"
#include "window/player_card.h"
#include "window/popup_place.h"
#include "window/stacking.h"

#include <vector>

namespace DG = DesignGeometry;

namespace {

SeatRecord &Own(Client &c) { return c.table.custom[POS_SELF]; }

bool InHand(const SeatRecord &s, int slot)
{
    return slot >= s.HandStart && slot < s.HandStart + s.HandCount && slot >= 0 && slot < SeatRecord::kSlots;
}

// The own seat's next meld: slots M - 2 .. M. False when they would leave
// the record (more melds than a hand can hold).
bool MeldSlotsFit(const SeatRecord &s) { return s.MeldEnd >= 2 && s.MeldEnd < SeatRecord::kSlots; }

TileSlot &At(SeatRecord &s, int slot) { return s.Slot[std::size_t(slot)]; }

int Wire(int tile) { return tile ? General::ClaimWireValue(tile) : 0; }

void SendClaim(Client &c, int code, int t1, int t2, int t3)
{
    wire::InfoRecord rec;
    rec.Cmd = CMD_CLAIM;
    rec.Seat = Own(c).Seat;
    rec.value = {std::int16_t(code), std::int16_t(Wire(t1)), std::int16_t(Wire(t2)), std::int16_t(Wire(t3))};
    General::SendCommand(c, rec);
}

void CopyTo(SeatRecord &s, int from, int to, std::int16_t state)
{
    At(s, to) = At(s, from);
    At(s, to).State = state;
}

struct Candidate {
    int slot;
    Operate::KongKind kind;
};

std::vector<Candidate> FindKongs(Client &c)
{
    using K = Operate::KongKind;
    const TableState &t = c.table;
    const SeatRecord &s = t.custom[POS_SELF];
    const int S = std::max<int>(s.HandStart, 0);
    const int E = std::min<int>(s.HandStart + s.HandCount, SeatRecord::kSlots);
    auto T = [&](int j) { return int(s.Slot[std::size_t(j)].Tile); };
    const int mask = t.offerMask;
    std::vector<Candidate> found;

    if (mask & OP_SINGLE_GANG) {
        for (int k = S; k < E; ++k)
            if (T(k) == t.laiZiTile) {
                found.push_back({k, K::LaiZi});
                break;
            }
        for (int m = 1; m < s.MeldEnd - 4 && m < SeatRecord::kSlots; m += 3) {
            if (s.Slot[std::size_t(m)].State != SLOT_PENG)
                continue;
            const int pong = T(m);
            bool listed = false;
            for (int i = 0; i < std::min(t.pengCount, 4); ++i)
                listed = listed || t.pengTiles[std::size_t(i)] == pong;
            if (listed)
                continue;
            for (int k = S; k < E; ++k)
                if (T(k) == pong) {
                    found.push_back({k, K::AddToPong});
                    break;
                }
        }
    }
    if (mask & OP_GANG) {
        for (int k = S; k + 1 < E; ++k)
            if (T(k) == T(k + 1) && T(k) == t.flippedTile && T(k) == t.lastDiscardTile) {
                found.push_back({k, K::TwoFlippedAndDiscard});
                break;
            }
        for (int k = S; k + 2 < E; ++k)
            if (T(k) == T(k + 2) && T(k) == t.lastDiscardTile) {
                found.push_back({k, K::ThreeAndDiscard});
                break;
            }
    }
    if (mask & OP_ANGANG) {
        for (int k = S; k + 2 < E; ++k)
            if (T(k) == T(k + 2) && T(k) == t.flippedTile)
                found.push_back({k, K::ThreeFlipped});
        for (int k = S; k + 3 < E; ++k)
            if (T(k) == T(k + 3))
                found.push_back({k, K::FourInHand});
    }
    if (found.size() > t.kongChoices.size())
        found.resize(t.kongChoices.size());
    return found;
}

void SendKind(Client &c, Operate::KongKind kind, int slot)
{
    using K = Operate::KongKind;
    switch (kind) {
    case K::LaiZi:
    case K::AddToPong: Operate::SendSingleTileKong(c, slot); break;
    case K::ThreeAndDiscard:
    case K::TwoFlippedAndDiscard: Operate::SendExposedKong(c, slot); break;
    case K::FourInHand:
    case K::ThreeFlipped: Operate::SendConcealedKong(c, slot); break;
    }
}

} // namespace

namespace General {

void ShowCountdown(Client &c, int seconds, unsigned rgb)
{
    MainForm &f = *c.form;
    f.Number->setText(QString::number(seconds));
    ControlSetup::SetForeColour(f.Number, PopupPlace::FromColourValue(std::int32_t(rgb)));
    f.Number->show();
    f.Time_Img->show();
    Stacking::BringToFront(f.Time_Img);
    Stacking::BringToFront(f.Number);
    PlayerCard::KeepClockClear(c);
}

void ShowSecond(Client &c)
{
    MainForm &f = *c.form;
    const int n = c.link.countdown;
    f.Number->setText(QString::number(n));
    ControlSetup::SetForeColour(f.Number, n <= 5 ? QColor(255, 0, 0) : QColor(0, 255, 0));
}

void ShowReadyCountdown(Client &c)
{
    constexpr unsigned kRed = 0xFF, kGreen = 0xFF00;
    ShowCountdown(c, c.link.countdown, c.link.countdown <= 5 ? kRed : kGreen);
}

} // namespace General

namespace Operate {

void SendChi(Client &c, int a, int b)
{
    SeatRecord &s = Own(c);
    if (!InHand(s, a) || !InHand(s, b) || !MeldSlotsFit(s))
        return;
    const int M = s.MeldEnd;
    CopyTo(s, a, M - 2, SLOT_CHI);
    CopyTo(s, b, M - 1, SLOT_CHI);
    At(s, M) = {SLOT_CHI, std::int16_t(c.table.lastDiscardTile), std::int16_t(c.table.lastDiscardImage)};
    SendClaim(c, OP_CHI, At(s, M - 2).Tile, At(s, M - 1).Tile, At(s, M).Tile);
    c.table.claimAnswered = true;
}

void SendPeng(Client &c, int tile)
{
    SeatRecord &s = Own(c);
    if (!MeldSlotsFit(s))
        return;
    const int M = s.MeldEnd;
    int k = -1;
    for (int j = s.HandStart; j + 1 < s.HandStart + s.HandCount && j + 1 < SeatRecord::kSlots; ++j)
        if (At(s, j).Tile == tile && At(s, j + 1).Tile == tile) {
            k = j;
            break;
        }
    // Without a pair of the tile in the hand there is nothing to pong.
    if (k < 0 || !InHand(s, k))
        return;
    CopyTo(s, k, M - 2, SLOT_PENG);
    CopyTo(s, k + 1, M - 1, SLOT_PENG);
    At(s, M) = {SLOT_PENG, std::int16_t(tile), std::int16_t(c.table.lastDiscardImage)};
    SendClaim(c, OP_PENG, At(s, M - 2).Tile, At(s, M - 1).Tile, At(s, M).Tile);
    c.table.claimAnswered = true;
}

void SendExposedKong(Client &c, int slot)
{
    SeatRecord &s = Own(c);
    const TableState &t = c.table;
    const bool flipped = InHand(s, slot) && (t.flippedTile & 0xFF) == (At(s, slot).Tile & 0xFF);
    if (!InHand(s, slot) || !InHand(s, slot + 1) || (!flipped && !InHand(s, slot + 2)) || !MeldSlotsFit(s))
        return;
    const int M = s.MeldEnd;
    CopyTo(s, slot, M - 2, SLOT_GANG);
    CopyTo(s, slot + 1, M - 1, SLOT_GANG);
    if (flipped) {
        // A kong of the flipped tile: two in the hand and the discard.
        At(s, M) = {SLOT_GANG, std::int16_t(t.lastDiscardTile), std::int16_t(t.lastDiscardImage)};
    } else {
        At(s, M) = At(s, slot + 2);
    }
    SendClaim(c, OP_GANG, At(s, M - 2).Tile, At(s, M - 1).Tile, At(s, M).Tile);
    c.table.kongChoices[0] = std::int16_t(slot);
    c.table.claimAnswered = true;
}

void SendConcealedKong(Client &c, int slot)
{
    SeatRecord &s = Own(c);
    if (!InHand(s, slot) || !InHand(s, slot + 2) || !MeldSlotsFit(s))
        return;
    const int M = s.MeldEnd;
    for (int i = 0; i < 3; ++i)
        CopyTo(s, slot + i, M - 2 + i, SLOT_ANGANG);
    const int tile = At(s, slot).Tile;
    SendClaim(c, OP_ANGANG, tile, tile, tile);
    c.table.kongChoices[0] = std::int16_t(slot);
    c.table.claimAnswered = true;
}

void SendSingleTileKong(Client &c, int slot)
{
    SeatRecord &s = Own(c);
    if (!InHand(s, slot) || !MeldSlotsFit(s))
        return;
    const int M = s.MeldEnd;
    CopyTo(s, slot, M - 2, SLOT_SINGLE_GANG);
    SendClaim(c, OP_SINGLE_GANG, 0, 0, At(s, M - 2).Tile);
    c.table.kongChoices[0] = std::int16_t(slot);
    c.table.claimAnswered = true;
}

void SendWin(Client &c) { SendClaim(c, OP_HU, 0, 0, 0); }

void SendPass(Client &c)
{
    if (c.table.claimAnswered)
        return;
    SendClaim(c, OP_PASS, 0, 0, 0);
    c.table.claimAnswered = true;
}

void OfferKongs(Client &c)
{
    TableState &t = c.table;
    MainForm &f = *c.form;
    const std::vector<Candidate> found = FindKongs(c);
    t.kongChoiceCount = int(found.size());
    for (std::size_t i = 0; i < found.size(); ++i)
        t.kongChoices[i] = std::int16_t(found[i].slot);

    if (found.size() == 1) {
        f.Operation[2]->hide();
        // One request, of the candidate's own kind, even when the offer
        // names several kinds of kong.
        SendKind(c, found[0].kind, found[0].slot);
        return;
    }

    for (int i : {0, 1, 3, 4})
        f.Operation[std::size_t(i)]->hide();
    const SeatRecord &s = t.custom[POS_SELF];
    const double h = 0.8 * t.TileH[0];
    const double w = 0.8 * t.TileW[0];
    for (std::size_t i = 0; i < found.size() && i < f.Gang.size(); ++i) {
        PictureImage *choice = f.Gang[i];
        const int tile = s.Slot[std::size_t(found[i].slot)].Tile;
        Image_Resource::LoadResPicture(
            Image_Resource::PicId(c.pics.tilePicIds, General::TilePicture(General::VIEW_STANDING, tile)), "GIF",
            choice);
        DG::Move(choice, DG::Left(f.Operation[3]), DG::Top(f.Operation[0]) - 0.8 * double(i) * h, w, h);
        choice->show();
        Stacking::BringToFront(choice);
        choice->setEnabled(true);
    }
    c.link.countdown = c.link.thinkTime / 2;
    c.link.turnTimer.Start();
    c.link.turnStamp = c.clock.SecondsSinceMidnight();
    General::ShowCountdown(c, c.link.countdown, 0xFF);
}

bool SendKongChoice(Client &c, int i)
{
    TableState &t = c.table;
    if (i < 0 || i >= t.kongChoiceCount || i >= int(t.kongChoices.size()))
        return false;
    const SeatRecord &s = t.custom[POS_SELF];
    const int k = t.kongChoices[std::size_t(i)];
    const int E = s.HandStart + s.HandCount;
    if (!InHand(s, k))
        return false;
    auto T = [&](int j) { return int(s.Slot[std::size_t(j)].Tile); };
    const int mask = t.offerMask;
    t.kongChoices[0] = std::int16_t(k);

    const bool single = (mask & OP_SINGLE_GANG) &&
                        (T(k) == t.laiZiTile || (k + 1 < E && T(k) != T(k + 1)) ||
                         (k == E - 1 && k - 1 >= s.HandStart && T(k) != T(k - 1)));
    if (single) {
        SendSingleTileKong(c, k);
        return true;
    }
    if (T(k) == t.flippedTile) {
        if (k + 2 < E && (mask & OP_ANGANG) && T(k) == T(k + 2)) {
            SendConcealedKong(c, k);
            return true;
        }
        if (k + 1 < E && (mask & OP_GANG) && T(k) == T(k + 1)) {
            SendExposedKong(c, k);
            return true;
        }
        return false;
    }
    if (k + 3 < E && (mask & OP_ANGANG) && T(k) == T(k + 3)) {
        SendConcealedKong(c, k);
        return true;
    }
    if (k + 2 < E && (mask & OP_GANG) && T(k) == T(k + 2)) {
        SendExposedKong(c, k);
        return true;
    }
    return false;
}

} // namespace Operate
