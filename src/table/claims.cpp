/*
 * Works out which claims the own hand can answer and sends the answer as CMD_CLAIM. Chow, pong and
 * kong requests first copy their tiles into the meld slots ending at MeldEnd and then send the
 * tile values; the hand slots and counts stay as they are. FindKongs searches hand and melds under
 * the offer mask, and OfferKongs sends the sole result or keeps the hand slots in kongChoices.
 * SendKongChoice later derives the request again from such a slot, so the hand must not be
 * re-sorted between offer and choice. The checks come before the writes, so a refused request
 * changes nothing.
 */
#include "table/claims.h"

#include "client.h"
#include "link/commands.h"
#include "link/frame_io.h"
#include "table/countdown_clock.h"
#include "table/resource_pictures.h"
#include "table/seat.h"
#include "table/tiles.h"
#include "window/design_geometry.h"
#include "window/main_form.h"
#include "window/stacking.h"

#include <optional>
#include <utility>
#include <vector>

namespace DG = DesignGeometry;

namespace {

SeatRecord &Own(Client &c) { return c.table.custom[POS_SELF]; }

// With HandStart 4 and HandCount 10, slots 4 to 13 pass. The last two comparisons keep an accepted
// slot inside the array even when the record's own numbers reach past it.
bool InHand(const SeatRecord &s, int slot)
{
    return slot >= s.HandStart && slot < s.HandStart + s.HandCount && slot >= 0 && slot < SeatRecord::kSlots;
}

// The own seat's next meld: slots M - 2 .. M. False when they would leave
// the record (more melds than a hand can hold).
bool MeldSlotsFit(const SeatRecord &s) { return s.MeldEnd >= 2 && s.MeldEnd < SeatRecord::kSlots; }

// Does no range check: the slot must have passed InHand or MeldSlotsFit first.
TileSlot &At(SeatRecord &s, int slot) { return s.Slot[std::size_t(slot)]; }

// Zero stands for "no tile" and goes out unconverted; pass and win send three of them.
int Wire(int tile) { return tile ? General::ClaimWireValue(tile) : 0; }

// value[0] carries the operation code, the other three the tiles. claimAnswered is left to the
// callers, because the win does not set it.
void SendClaim(Client &c, int code, int t1, int t2, int t3)
{
    wire::InfoRecord rec;
    rec.Cmd = CMD_CLAIM;
    rec.Seat = Own(c).Seat;
    rec.value = {std::int16_t(code), std::int16_t(Wire(t1)), std::int16_t(Wire(t2)), std::int16_t(Wire(t3))};
    General::SendCommand(c, rec);
}

// Copies the whole slot, image index included, and then overrides the state. The source keeps its
// contents, so the hand is still complete while the server decides.
void CopyTo(SeatRecord &s, int from, int to, std::int16_t state)
{
    At(s, to) = At(s, from);
    At(s, to).State = state;
}

// The three kong requests, and what each needs of the own seat record to
// be built: the candidate's tiles in the concealed hand and room for the
// meld.
enum class Request { Exposed, Concealed, Single };

// Compares the low bytes only, so higher bits in either value do not matter.
bool FlippedKong(const Client &c, int slot)
{
    const SeatRecord &s = c.table.custom[POS_SELF];
    return InHand(s, slot) && (c.table.flippedTile & 0xFF) == (s.Slot[std::size_t(slot)].Tile & 0xFF);
}

// Checks room, not whether the tiles match; FindKongs and ChoiceRequest do that. With the last
// hand slot at 13, an exposed kong may start at 11, or at 12 when the tile is the flipped one,
// which needs just two from the hand. A concealed kong needs three slots even for four equal
// tiles, as the fourth is not copied.
bool Fits(const Client &c, Request request, int slot)
{
    const SeatRecord &s = c.table.custom[POS_SELF];
    if (!InHand(s, slot) || !MeldSlotsFit(s))
        return false;
    switch (request) {
    case Request::Exposed: return InHand(s, slot + 1) && (FlippedKong(c, slot) || InHand(s, slot + 2));
    case Request::Concealed: return InHand(s, slot + 2);
    case Request::Single: return true;
    }
    return false;
}

// The two kinds that break out of the switch share the concealed request: both copy three tiles
// from the hand.
Request RequestOf(Operate::KongKind kind)
{
    using K = Operate::KongKind;
    switch (kind) {
    case K::LaiZi:
    case K::RedDragon:
    case K::AddToPong: return Request::Single;
    case K::ThreeAndDiscard:
    case K::TwoFlippedAndDiscard: return Request::Exposed;
    case K::FourInHand:
    case K::ThreeFlipped: break;
    }
    return Request::Concealed;
}

// The first hand slot of a pair of `tile`, or -1.
int PengSlot(const SeatRecord &s, int tile)
{
    // Looks at neighbours only, so equal tiles must stand side by side, as they do in a sorted
    // hand.
    for (int j = s.HandStart; j + 1 < s.HandStart + s.HandCount && j + 1 < SeatRecord::kSlots; ++j)
        if (s.Slot[std::size_t(j)].Tile == tile && s.Slot[std::size_t(j + 1)].Tile == tile)
            return InHand(s, j) ? j : -1;
    return -1;
}

// slot is the first of the equal tiles in the hand. Only the slot outlives the search, in
// kongChoices; the kind is dropped.
struct Candidate {
    int slot;
    Operate::KongKind kind;
};

// Needs a sorted hand: when T(k) equals T(k + 2), the tile between is taken to be equal too. The
// result keeps the search order, which decides the order of the choices shown and which candidates
// survive the cut at the end.
std::vector<Candidate> FindKongs(const Client &c, int mask)
{
    using K = Operate::KongKind;
    const TableState &t = c.table;
    const SeatRecord &s = t.custom[POS_SELF];
    const int S = std::max<int>(s.HandStart, 0);
    const int E = std::min<int>(s.HandStart + s.HandCount, SeatRecord::kSlots);
    auto T = [&](int j) { return int(s.Slot[std::size_t(j)].Tile); };
    std::vector<Candidate> found;

    if (mask & OP_SINGLE_GANG) {
        for (int k = S; k < E; ++k)
            if (T(k) == t.laiZiTile) {
                found.push_back({k, K::LaiZi});
                break;
            }
        // Each red dragon is laid as a kong of its own, as the wild tile
        // is; the server offers it with the one-tile kong. One at a time,
        // and not twice when the red dragon is the wild tile itself.
        if (t.laiZiTile != TILE_HONGZHONG)
            for (int k = S; k < E; ++k)
                if (T(k) == TILE_HONGZHONG) {
                    found.push_back({k, K::RedDragon});
                    break;
                }
        // Laid melds start at slots 1, 4, 7 and so on. The bound leaves out the slots of the next
        // meld: MeldEnd 6 looks at slot 1 only, MeldEnd 9 at slots 1 and 4.
        for (int m = 1; m < s.MeldEnd - 4 && m < SeatRecord::kSlots; m += 3) {
            if (s.Slot[std::size_t(m)].State != SLOT_PENG)
                continue;
            const int pong = T(m);
            bool listed = false;
            // A pong whose tile stands in pengTiles is not offered for adding. At most four
            // entries are read, however large pengCount is.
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
        // The flipped tile needs one tile fewer from the hand: a pair and the discard are enough
        // here, where the next search asks for three and the discard.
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
        // Neither concealed search stops at its first hit, since a hand can hold several sets of
        // four, each a choice of its own.
        for (int k = S; k + 2 < E; ++k)
            if (T(k) == T(k + 2) && T(k) == t.flippedTile)
                found.push_back({k, K::ThreeFlipped});
        for (int k = S; k + 3 < E; ++k)
            if (T(k) == T(k + 3))
                found.push_back({k, K::FourInHand});
    }
    // A candidate whose request cannot be built is no choice at all.
    std::erase_if(found, [&c](const Candidate &k) { return !Fits(c, RequestOf(k.kind), k.slot); });
    // OfferKongs writes one kongChoices entry per candidate, so this cut keeps its loop inside the
    // array. The candidates found last are the ones dropped.
    if (found.size() > t.kongChoices.size())
        found.resize(t.kongChoices.size());
    return found;
}

void Send(Client &c, Request request, int slot)
{
    switch (request) {
    case Request::Single: Operate::SendSingleTileKong(c, slot); break;
    case Request::Exposed: Operate::SendExposedKong(c, slot); break;
    case Request::Concealed: Operate::SendConcealedKong(c, slot); break;
    }
}

// The request that kong choice i calls for, by the first rule its tiles
// meet; none when they meet no rule or the request cannot be built.
std::optional<std::pair<Request, int>> ChoiceRequest(const Client &c, int i)
{
    // Only the slot was stored, so the kind of kong is read again from the tiles and the offer
    // mask.
    const TableState &t = c.table;
    if (i < 0 || i >= t.kongChoiceCount || i >= int(t.kongChoices.size()))
        return std::nullopt;
    const SeatRecord &s = t.custom[POS_SELF];
    const int k = t.kongChoices[std::size_t(i)];
    const int E = s.HandStart + s.HandCount;
    if (!InHand(s, k))
        return std::nullopt;
    auto T = [&](int j) { return int(s.Slot[std::size_t(j)].Tile); };
    const int mask = t.offerMask;
    // The order of the rules matters. A one-tile kong is the wild tile, a red dragon, or a tile
    // unlike its right neighbour; the last hand slot has none and is compared with its left one.
    // Then concealed comes before exposed: the flipped tile needs three or two equal tiles from
    // slot k on, other tiles four or three.
    std::optional<Request> request;
    if ((mask & OP_SINGLE_GANG) && (T(k) == t.laiZiTile || T(k) == TILE_HONGZHONG || (k + 1 < E && T(k) != T(k + 1)) ||
                                    (k == E - 1 && k - 1 >= s.HandStart && T(k) != T(k - 1))))
        request = Request::Single;
    else if (T(k) == t.flippedTile && k + 2 < E && (mask & OP_ANGANG) && T(k) == T(k + 2))
        request = Request::Concealed;
    else if (T(k) == t.flippedTile && k + 1 < E && (mask & OP_GANG) && T(k) == T(k + 1))
        request = Request::Exposed;
    else if (T(k) != t.flippedTile && k + 3 < E && (mask & OP_ANGANG) && T(k) == T(k + 3))
        request = Request::Concealed;
    else if (T(k) != t.flippedTile && k + 2 < E && (mask & OP_GANG) && T(k) == T(k + 2))
        request = Request::Exposed;
    if (!request || !Fits(c, *request, k))
        return std::nullopt;
    return std::pair{*request, k};
}

} // namespace

namespace Operate {

// The caller picks two tiles that make a run with the discard; here only the slots are checked.
// The discard goes last, both in the meld and in the message.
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

bool CanSendPeng(const Client &c, int tile)
{
    const SeatRecord &s = c.table.custom[POS_SELF];
    return MeldSlotsFit(s) && PengSlot(s, tile) >= 0;
}

// tile should be the last discard: slot M takes its value from tile but its image from
// lastDiscardImage.
void SendPeng(Client &c, int tile)
{
    SeatRecord &s = Own(c);
    // Without a pair of the tile in the hand there is nothing to pong.
    if (!CanSendPeng(c, tile))
        return;
    const int M = s.MeldEnd;
    const int k = PengSlot(s, tile);
    CopyTo(s, k, M - 2, SLOT_PENG);
    CopyTo(s, k + 1, M - 1, SLOT_PENG);
    At(s, M) = {SLOT_PENG, std::int16_t(tile), std::int16_t(c.table.lastDiscardImage)};
    SendClaim(c, OP_PENG, At(s, M - 2).Tile, At(s, M - 1).Tile, At(s, M).Tile);
    c.table.claimAnswered = true;
}

void SendExposedKong(Client &c, int slot)
{
    if (!Fits(c, Request::Exposed, slot))
        return;
    SeatRecord &s = Own(c);
    const TableState &t = c.table;
    const bool flipped = FlippedKong(c, slot);
    const int M = s.MeldEnd;
    CopyTo(s, slot, M - 2, SLOT_GANG);
    CopyTo(s, slot + 1, M - 1, SLOT_GANG);
    if (flipped) {
        // A kong of the flipped tile: two in the hand and the discard.
        At(s, M) = {SLOT_GANG, std::int16_t(t.lastDiscardTile), std::int16_t(t.lastDiscardImage)};
    } else {
        // Three tiles come from the hand. The discard is the fourth and goes neither into these
        // slots nor into the request.
        At(s, M) = At(s, slot + 2);
    }
    SendClaim(c, OP_GANG, At(s, M - 2).Tile, At(s, M - 1).Tile, At(s, M).Tile);
    // Entry 0 ends up with the slot really used, whichever candidate it came from.
    c.table.kongChoices[0] = std::int16_t(slot);
    c.table.claimAnswered = true;
}

void SendConcealedKong(Client &c, int slot)
{
    if (!Fits(c, Request::Concealed, slot))
        return;
    SeatRecord &s = Own(c);
    const int M = s.MeldEnd;
    // With four equal tiles in the hand, the fourth is neither copied nor named in the request.
    for (int i = 0; i < 3; ++i)
        CopyTo(s, slot + i, M - 2 + i, SLOT_ANGANG);
    const int tile = At(s, slot).Tile;
    SendClaim(c, OP_ANGANG, tile, tile, tile);
    c.table.kongChoices[0] = std::int16_t(slot);
    c.table.claimAnswered = true;
}

void SendSingleTileKong(Client &c, int slot)
{
    if (!Fits(c, Request::Single, slot))
        return;
    SeatRecord &s = Own(c);
    const int M = s.MeldEnd;
    // Only slot M - 2 is filled; M - 1 and M keep their old contents. So the message sends zeros
    // for the first two tiles and the kong tile third.
    CopyTo(s, slot, M - 2, SLOT_SINGLE_GANG);
    SendClaim(c, OP_SINGLE_GANG, 0, 0, At(s, M - 2).Tile);
    c.table.kongChoices[0] = std::int16_t(slot);
    c.table.claimAnswered = true;
}

// Leaves claimAnswered alone, so that flag cannot tell whether a win was sent.
void SendWin(Client &c) { SendClaim(c, OP_HU, 0, 0, 0); }

void PutAwayClaimButtons(Client &c)
{
    MainForm &f = *c.form;
    // The picture list holds three ids per button with the resting one first: button 2 takes entry
    // 6.
    for (std::size_t i = 0; i < f.Operation.size(); ++i) {
        f.Operation[i]->setEnabled(false);
        f.Operation[i]->hide();
        Image_Resource::LoadResPicture(c.pics.claimButtonPicIds[3 * i], "GIF", f.Operation[i]);
    }
}

void PutAwayClaimChoices(Client &c)
{
    MainForm &f = *c.form;
    for (PictureImage *choice : f.Gang) {
        choice->setEnabled(false);
        choice->hide();
    }
    for (PictureImage *choice : f.Chi) {
        choice->setEnabled(false);
        choice->hide();
    }
}

void SendPass(Client &c)
{
    // The chow, pong and kong requests set the same flag, so no pass can follow one of them. It
    // must be false again before the next offer can be passed.
    if (c.table.claimAnswered)
        return;
    SendClaim(c, OP_PASS, 0, 0, 0);
    c.table.claimAnswered = true;
}

// Expects at least one candidate, which HasKongs can tell beforehand: an empty result would still
// hide the buttons below and start the clock.
void OfferKongs(Client &c)
{
    TableState &t = c.table;
    MainForm &f = *c.form;
    const std::vector<Candidate> found = FindKongs(c, c.table.offerMask);
    t.kongChoiceCount = int(found.size());
    for (std::size_t i = 0; i < found.size(); ++i)
        t.kongChoices[i] = std::int16_t(found[i].slot);

    if (found.size() == 1) {
        f.Operation[2]->hide();
        // One request, of the candidate's own kind, even when the offer
        // names several kinds of kong.
        Send(c, RequestOf(found[0].kind), found[0].slot);
        return;
    }

    // Button 2 is not hidden here, unlike in the single-candidate case above.
    for (int i : {0, 1, 3, 4})
        f.Operation[std::size_t(i)]->hide();
    const SeatRecord &s = t.custom[POS_SELF];
    for (std::size_t i = 0; i < found.size() && i < f.Gang.size(); ++i) {
        PictureImage *choice = f.Gang[i];
        const int tile = s.Slot[std::size_t(found[i].slot)].Tile;
        Image_Resource::LoadResPicture(
            Image_Resource::PicId(c.pics.tilePicIds, General::TilePicture(General::VIEW_STANDING, tile)), "GIF",
            choice);
        DG::Set(choice, KongChoicePlace(c, i));
        choice->show();
        Stacking::BringToFront(choice);
        choice->setEnabled(true);
    }
    c.link.turnTimer.Start();
    General::StartQuestionClock(c, c.link.thinkTime / 2, 0xFF);
}

// Choices are drawn at 80% of the tile size and rise by 80% of that height, so neighbours overlap
// by a fifth. With TileH[0] at 100, a choice is 80 high and choices 1 and 2 stand 64 and 128 above
// choice 0.
QRectF KongChoicePlace(const Client &c, std::size_t i)
{
    const MainForm &f = *c.form;
    const double h = 0.8 * c.table.TileH[0];
    const double w = 0.8 * c.table.TileW[0];
    return {DG::Left(f.Operation[3]), DG::Top(f.Operation[0]) - 0.8 * double(i) * h, w, h};
}

bool HasKongs(Client &c)
{
    return !FindKongs(c, c.table.offerMask).empty();
}

// Goes through FindKongs rather than the hand itself, so the offer mask and the room check count
// here as they do for the kong button.
int RedDragonKongSlot(Client &c)
{
    const SeatRecord &s = c.table.custom[POS_SELF];
    for (const Candidate &k : FindKongs(c, c.table.offerMask)) {
        // The search offers a red dragon that is the wild tile as the wild
        // tile: the same one-tile kong.
        const bool wildRed = k.kind == KongKind::LaiZi && s.Slot[std::size_t(k.slot)].Tile == TILE_HONGZHONG;
        if (k.kind == KongKind::RedDragon || wildRed)
            return k.slot;
    }
    return -1;
}

bool LayRedDragon(Client &c)
{
    const int slot = RedDragonKongSlot(c);
    if (slot < 0)
        return false;
    // FindKongs has already put this slot through the same Fits check, so returning true does mean
    // that a request went out.
    SendSingleTileKong(c, slot);
    return true;
}

// Shares ChoiceRequest with SendKongChoice, so the question and the click cannot disagree on the
// same table state.
bool CanSendKongChoice(const Client &c, int i)
{
    return ChoiceRequest(c, i).has_value();
}

bool SendKongChoice(Client &c, int i)
{
    const auto request = ChoiceRequest(c, i);
    if (!request)
        return false;
    // This overwrites candidate 0, so afterwards index 0 means the chosen slot. The request holds
    // its own copy of the slot.
    c.table.kongChoices[0] = std::int16_t(request->second);
    Send(c, request->first, request->second);
    return true;
}

} // namespace Operate
