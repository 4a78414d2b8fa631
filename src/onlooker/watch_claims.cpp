#include "client.h"
#include "table/claim_bubble.h"
#include "link/commands.h"
#include "onlooker/watch.h"
#include "onlooker/watch_claim.h"
#include "onlooker/watch_melds.h"
#include "table/claim_results.h"
#include "table/resource_pictures.h"
#include "table/seat.h"
#include "table/sound.h"
#include "table/tile_images.h"
#include "table/tile_moves.h"
#include "table/tiles.h"
#include "table/waits.h"
#include "window/design_geometry.h"
#include "window/main_form.h"
#include "window/stacking.h"

#include <algorithm>

namespace DG = DesignGeometry;
namespace TM = TileMoves;

namespace {

bool IsRedDragon(int tile) { return (tile & 0xFF) == TILE_HONGZHONG; }

// The claim word and the tail of the claimer's voice that an onlooker
// hears: a one-tile kong is named by its tile (the red dragon, the wild
// tile, or a tile added to a pung). -1 and an empty tail for a code
// without a claim.
struct Spoken {
    int word = -1;
    const char *tail = "";
};

Spoken ClaimSpoken(int op, int tile, int laiZiTile)
{
    switch (op) {
    case OP_CHI: return {WORD_CHI, VOICE_CHI};
    case OP_PENG: return {WORD_PENG, VOICE_PENG};
    case OP_GANG: return {WORD_GANG, VOICE_GANG};
    case OP_ANGANG: return {WORD_ANGANG, VOICE_ANGANG};
    case OP_SINGLE_GANG:
        if (IsRedDragon(tile))
            return {WORD_HONGZHONG_GANG, VOICE_SPECIAL_GANG};
        if (tile == laiZiTile)
            return {WORD_LAIZI_GANG, VOICE_LAIZI_GANG};
        return {WORD_KAI_GANG, VOICE_GANG};
    case OP_HU: return {WORD_HU, VOICE_HU};
    default: return {};
    }
}

// Another player's claim is announced once the watched table has been laid
// out from a snapshot: the bubble with the claim's word, the claimer's
// voice, and the table held still for two seconds.
void Announce(Client &c, const Side::WatchedClaim &k)
{
    if (k.p == 0 || (c.link.onlookerMode && !c.table.snapshotApplied) || !c.form)
        return;
    MainForm &f = *c.form;
    const double sx = c.window.sx, sy = c.window.sy;
    PictureImage *bubble = f.Speak[std::size_t(k.p - 1)];
    if (k.op > 1) {
        if (k.p == 2) {
            const QWidget *tou = f.Tou[2];
            ClaimBubble::Place(c, bubble, DG::Left(tou) + 0.8 * DG::Width(tou), 140);
        } else {
            ClaimBubble::Place(c, bubble, k.p == 1 ? 8 * sx : 936 * sx, 280 * sy);
        }
    }
    const Spoken spoken = ClaimSpoken(k.op, k.tiles[2], c.table.laiZiTile);
    if (spoken.word >= 0)
        Image_Resource::LoadResPicture(c.pics.claimWordPicIds[std::size_t(spoken.word)], "GIF", f.Words);
    if (k.op > 1)
        ClaimBubble::ShowWord(c, bubble, f.Words);
    // A code without a voice still ends what the shared buffer played.
    Mod_Sound::PlaySharedVoice(c.sound, c.link.users[std::size_t(k.p)], QString::fromLatin1(spoken.tail));
    General::SleepSeconds(c, 2);
    bubble->hide();
    f.Words->hide();
}

// The side positions' concealed tiles are shown and laid in their stacking
// order again, and after a one-tile kong the kong piles.
void Restack(Client &c, const Side::WatchedClaim &k)
{
    if (k.p != 1 && k.p != 3)
        return;
    const SeatRecord &s = c.table.custom[std::size_t(k.p)];
    for (int i = std::max(0, int(s.HandStart)); i < s.HandStart + s.HandCount && i < SeatRecord::kSlots; ++i)
        TM::Show(c, s.Slot[std::size_t(i)].ImgIndex);
    Operate::RestackSide(c, k.p, k.op);
}

} // namespace

namespace Side {

bool MeldFits(const WatchedClaim &k, int taken, int grow)
{
    // The meld's last slot may be the first concealed one, which the
    // take-over has copied by the time it writes there.
    return k.S >= 0 && k.C >= taken && k.S + k.C - 1 + grow < SeatRecord::kSlots && k.M >= 2 && k.M <= k.S;
}

int WatchFace(int q, int tile) { return General::TilePicture(q, tile & 0xFF); }
int WatchBack(int q) { return General::PICTURES_PER_VIEW * q + General::PIC_LYING_BACK; }

void WatchTakeFromRiver(Client &c)
{
    TableState &t = c.table;
    const int d = t.lastDiscarder & 3;
    t.custom[std::size_t(d)].RiverX = t.prevRiverX;
    t.custom[std::size_t(d)].RiverY = t.prevRiverY;
    // The list entry stays; the next right-hand discard overwrites it.
    if (d == 3 && t.rightRiverCount > 0)
        --t.rightRiverCount;
    int &n = t.riverCount[std::size_t(d)];
    if (n > 0 && n <= int(t.riverImages[std::size_t(d)].size()) &&
        t.riverImages[std::size_t(d)][std::size_t(n - 1)] == t.lastDiscardImage)
        --n;
}

void WatchChowPung(Client &c, const WatchedClaim &k)
{
    TableState &t = c.table;
    SeatRecord &s = t.custom[std::size_t(k.p)];
    const int S = k.S, C = k.C, M = k.M, p = k.p;
    const bool pung = k.op != OP_CHI;
    WatchTakeFromRiver(c);
    if (!MeldFits(k, 3, 1))
        return;
    const bool moved = k.byCode && (pung ? AI::WatchPeng(c, k.tiles[0]) : AI::WatchChi(c, k.tiles[0], k.tiles[1]));
    if (!moved) {
        // The first two concealed tiles join the discard; the third takes
        // the place of the last.
        s.Slot[std::size_t(M - 2)] = s.Slot[std::size_t(S)];
        s.Slot[std::size_t(M - 1)] = s.Slot[std::size_t(S + 1)];
        s.Slot[std::size_t(M)].ImgIndex = std::int16_t(t.lastDiscardImage);
        if (pung)
            for (int j = 0; j < 3; ++j) {
                s.Slot[std::size_t(M - 2 + j)].State = SLOT_PENG;
                s.Slot[std::size_t(M - 2 + j)].Tile = k.tiles[std::size_t(j)];
            }
        s.Slot[std::size_t(S + C)] = s.Slot[std::size_t(S + 2)];
    }
    s.HandCount = std::int16_t(C - 2);
    s.HandStart = std::int16_t(S + 3);
    for (int j = 0; j < 3; ++j) {
        const int image = s.Slot[std::size_t(M - 2 + j)].ImgIndex;
        const TilePlaces::Place at = TilePlaces::MeldSlot(c, p, M - 2 + j);
        TM::Move(c, image, at.left, at.top, k.W, k.H);
        General::SetTileImage(c, image, WatchFace(p, k.tiles[std::size_t(j)]));
        if (p == 0 || p == 1)
            TM::ToFront(c, image);
        else if (p == 3)
            TM::ToBack(c, image);
    }
    s.MeldEnd = std::int16_t(M + 3);
    ++t.melds[std::size_t(p)];
    if (p == 0)
        return;
    // The tile that took the last concealed slot stands where the deal puts
    // that slot, in line with the rest of the hand.
    const int last = s.HandStart + s.HandCount - 1;
    const TilePlaces::Place at = TilePlaces::StandingHandSlot(c, p, last);
    TM::MoveTo(c, s.Slot[std::size_t(last)].ImgIndex, at.left, at.top);
}

void WatchShowClaim(Client &c, int op, int seat, const std::array<std::int16_t, 3> &tiles)
{
    TableState &t = c.table;
    TilePlaces::SetMeldSizes(c);

    WatchedClaim k;
    k.op = op;
    k.p = General::ScreenPosition(t.custom[0].Seat, seat);
    k.tiles = tiles;
    // The watched hand keeps its true codes whether or not it is shown:
    // they are what the hand shows when it is turned up, at the end of the
    // hand or in the visible-hand mode. Taking the first concealed tiles
    // instead would leave the claimed tiles' codes in the hand.
    k.byCode = k.p == 0;
    const SeatRecord &s = t.custom[std::size_t(k.p)];
    k.S = s.HandStart;
    k.C = s.HandCount;
    k.M = s.MeldEnd;
    k.W = t.TileW[std::size_t(k.p)];
    k.H = t.TileH[std::size_t(k.p)];

    Announce(c, k);

    // The flipped tile has only three copies left: its kong on a discard
    // takes two tiles from the hand, as a pung does, and its concealed kong
    // three; neither draws a replacement tile.
    const bool flipped = tiles[2] == t.flippedTile;
    switch (op) {
    case OP_CHI:
    case OP_PENG: WatchChowPung(c, k); break;
    case OP_GANG:
        if (flipped) {
            k.op = OP_PENG;
            WatchChowPung(c, k);
        } else {
            WatchKong(c, k);
        }
        break;
    case OP_ANGANG: WatchKong(c, k); break;
    case OP_SINGLE_GANG: WatchOneTileKong(c, k); break;
    case OP_HU: Operate::MarkFirstWinner(c, k.p); break;
    default: break;
    }
    Restack(c, k);
}

} // namespace Side
