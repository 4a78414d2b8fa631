// Who sits where: the four seat names give every screen position its seat
// mask, the profiles that follow fill the positions' players, and the
// fourth profile after the names completes the seating.
#include "client.h"
#include "link/command_handlers.h"
#include "link/hall_link.h"
#include "link/player_cards.h"
#include "onlooker/onlooker_seating.h"
#include "results/props_bridge.h"
#include "table/gbk.h"
#include "table/picture_ids.h"
#include "table/resets.h"
#include "table/resource_pictures.h"
#include "table/seat.h"
#include "table/seat_wind.h"
#include "video/local_video.h"
#include "window/main_form.h"
#include "window/stacking.h"
#include "window/table_controls.h"

#include <QListWidget>
#include <QTimer>

#include <span>

namespace General {
namespace {

// The seat nibble of a profile.
constexpr int SEAT_NONE = 0;          // a player at the table without a seat yet
constexpr int SEAT_OWN_PROFILE = 15;  // the receiving player's own profile

constexpr int SEAT_FRAMES_ALL = 4;
constexpr int SEAT_WIND_SHOWN = 5;

constexpr int kAccountAt = 168;
constexpr int kAccountBytes = 16;
constexpr int kReadyAt = 208;
constexpr int kPropsOffAt = 255;

constexpr int kContinuePicture = 6;  // the continue button, normal

bool SingleSeatBit(int mask)
{
    return mask == 1 || mask == 2 || mask == 4 || mask == 8;
}

// The remote video boxes start afresh with every seated profile.
void ResetRemoteVideo(Client &c)
{
    MainForm &f = *c.form;
    if (c.results.Prop_Dll)
        for (int k = 1; k <= 3; ++k)
            Mod_Prop::RecVideoState(c, true, k);
    for (int k = 1; k <= 3; ++k) {
        const auto i = std::size_t(k);
        c.video.boxClosed[i] = false;
        c.video.boxShown[i] = false;
        f.PicLocal[i]->hide();
        f.ImgShow[i]->hide();
        f.ImgKuang[k]->hide();
        f.vshow[k]->hide();
        Operate::CloseSeatVideoWindow(c, k);
    }
}

// The player of position p goes to the props plug-in. The portrait stays
// the table's, shown and answering the pointer: the plug-in learns where
// the video boxes stand, but one that draws nothing in a portrait's place
// would leave the seat bare, with nothing to point at for the card or to
// click for a whisper.
void RegisterWithPlugin(Client &c, int p)
{
    ResultsState &r = c.results;
    MainForm &f = *c.form;
    const auto i = std::size_t(p);
    if (!Mod_Prop::SetUserinfo(c, p)) {
        Mod_Prop::ExitProp(c, 0);
        r.Prop_GameDllState = PROP_DISABLED;
    }
    if (p == 0) {
        Mod_Prop::RecVideoState(c, !c.video.cameraOn, 0);
    } else {
        c.video.boxShown[i] = false;
        f.vshow[p]->hide();
        f.ImgKuang[p]->hide();
        Mod_Prop::RecVideoState(c, true, p);
    }
}

// The profile with the own seat mask: not decoded; it only refreshes the
// plug-in and the table's wealth multiplier.
void RefreshOwnSeat(Client &c)
{
    MainForm &f = *c.form;
    LinkState &l = c.link;
    // The record stays as it is, but the level title comes back as the
    // other players' do: the last hand's result (陪打, 流局) is not a level.
    UserRecord profile;
    DecodeUserInfo(profile, l.Msg);
    l.users[0].LevelTitle = profile.LevelTitle;
    f.Level[0]->setText(profile.LevelTitle);
    if (c.results.Prop_Dll && l.users[0].Gold > 0) {
        if (!Mod_Prop::SetUserinfo(c, 0)) {
            Mod_Prop::ExitProp(c, 0);
            c.results.Prop_GameDllState = PROP_DISABLED;
        }
    }
    l.isWealthMutiple = WealthMultiplierOf(c);
    if (l.isWealthMutiple != 0) {
        l.wealthMultiples[0] = l.isWealthMutiple;
        f.lbwealth->setText(QString::number(MinPositive(l.wealthMultiples)));
        f.lbwealth->show();
        f.Imgwealth->show();
    } else {
        f.lbwealth->hide();
        f.Imgwealth->hide();
    }
}

void CompleteSeating(Client &c)
{
    LinkState &l = c.link;
    if (!l.namesArrived || c.table.seatFrameCount != SEAT_FRAMES_ALL)
        return;
    l.namesArrived = false;
    c.table.seatFrameCount = SEAT_WIND_SHOWN;
    NewGame::DrawSeatWind(c, MaskToIndex(c.table.custom[0].Seat));
    NewGame::ShowCompass(c);
    c.window.buttonPressed[5] = false;
    c.window.buttonPressed[6] = false;
    AssignVoices(c);
}

// A waiting player takes the first free position of 1 to 3; none when all
// three show a player already.
int WaitingPosition(Client &c)
{
    if (c.link.opponentCount <= 0)
        return 1;
    for (int q = 1; q <= 3; ++q)
        if (c.form->Nid[std::size_t(q)]->text().isEmpty())
            return q;
    return -1;
}

// The players shown while they waited took the free places in the order
// they came; the seat names now say where each of them sits. Each goes to
// his own place at once, instead of the wrong people (or one of them twice)
// showing until the seated profiles come; a place whose player is not among
// the names is emptied.
void MoveWaitingPlayers(Client &c, const std::array<QString, 4> &shownAs)
{
    LinkState &l = c.link;
    MainForm &f = *c.form;
    const std::array<UserRecord, 4> users = l.users;
    const std::array<std::int32_t, 4> wealth = l.wealthMultiples;
    for (std::size_t j = 1; j <= 3; ++j) {
        std::size_t from = 0;
        for (std::size_t q = 1; q <= 3; ++q)
            if (!shownAs[q].isEmpty() && shownAs[q] == c.table.custom[j].UserName)
                from = q;
        if (from == j) {
            ShowPlayerCard(c, int(j));  // in his place all along, now in sight
            continue;
        }
        if (from == 0) {
            Image_Resource::ClearPicture(f.Tou[j]);
            f.Nid[j]->clear();
            f.Cash[j]->clear();
            f.Level[j]->clear();
            l.wealthMultiples[j] = 0;
            continue;
        }
        l.users[j] = users[from];
        l.wealthMultiples[j] = wealth[from];
        ShowPlayerCard(c, int(j));
    }
}

} // namespace

void OnSeatName(Client &c)
{
    LinkState &l = c.link;
    MainForm &f = *c.form;
    TableState &t = c.table;
    if (!l.onlookerMode)
        f.TimerKeepAlive->stop();
    l.randomSeating = false;
    for (PictureImage *mark : f.OK)
        mark->hide();
    ++t.seatFrameCount;
    l.namesArrived = true;
    if (t.seatFrameCount != SEAT_FRAMES_ALL)
        return;

    t.seatFrameCount = 0;
    Image_Resource::LoadResPicture(c.pics.buttonPicIds[kContinuePicture], "GIF", f.AnNiu[2]);
    c.window.buttonPressed[2] = true;

    // The own seat is the highest one that carries the own name; the others
    // follow round the table from it.
    for (int i = 3; i >= 0; --i) {
        if (l.seatNames[std::size_t(i)] != t.custom[0].UserName)
            continue;
        std::array<QString, 4> shownAs;
        for (std::size_t q = 1; q <= 3; ++q)
            if (!f.Nid[q]->text().isEmpty())
                shownAs[q] = t.custom[q].UserName;
        for (int j = 0; j < 4; ++j) {
            SeatRecord &seat = t.custom[std::size_t(j)];
            seat.Seat = std::uint8_t(IndexToMask((i + 4 - j) % 4));
            seat.UserName = l.seatNames[std::size_t(MaskToIndex(seat.Seat))];
        }
        if (!l.onlookerMode)
            MoveWaitingPlayers(c, shownAs);
        break;
    }
    if (c.results.Prop_GameDllState > 0)
        for (int k = 1; k <= 3; ++k)
            Mod_Prop::ClearUser(c, k);
}

void OnPlayerInfo(Client &c)
{
    LinkState &l = c.link;
    MainForm &f = *c.form;
    TableState &t = c.table;
    ResultsState &r = c.results;

    if (l.Msg[kPropsOffAt] == 0 && r.Prop_swicth == 1) {
        // Tried with every profile, so a start that failed is tried again.
        if (r.Prop_GameDllState == PROP_NOT_LOADED)
            Mod_Prop::InitGameDll(c);
    } else {
        r.Prop_GameDllState = PROP_DISABLED;
    }
    l.info.Seat &= 15;
    l.tableClosed = false;

    if (l.onlookerMode) {
        // Collected until the fourth; a fifth finds no free slot.
        std::size_t k = 0;
        while (k < l.infoFrames.size() && l.infoFrames[k][wire::FrameAt::Cmd] != 0)
            ++k;
        if (k >= l.infoFrames.size())
            return;
        l.infoFrames[k] = l.Msg;
        if (k != 3)
            return;
        Total::SeatPlayers(c);
    }

    if (l.shuffleArmed || f.TimerShuffle->isActive() || !f.LblShuffle->isHidden()) {
        f.TimerShuffle->stop();
        f.LblShuffle->hide();
        f.ImgShuffle->hide();
        l.shuffleArmed = false;
        l.shuffling = false;
    }
    f.WebBrowser2->hide();

    const QString account =
        Gbk::DecodeSingleByte(std::span(l.Msg).subspan(kAccountAt, kAccountBytes));
    if (l.namesArrived)
        ++t.seatFrameCount;

    const int seat = l.info.Seat;
    int p = 0;
    bool ownAccount = true;  // the position's name may be replaced by the account
    if (seat == SEAT_OWN_PROFILE) {
        c.window.buttonPressed[2] = false;
    } else if (SingleSeatBit(seat)) {
        ResetRemoteVideo(c);
        if (seat == t.custom[0].Seat) {
            RefreshOwnSeat(c);
            CompleteSeating(c);
            return;
        }
        p = ScreenPosition(t.custom[0].Seat, seat);
    } else if (seat == SEAT_NONE) {
        p = WaitingPosition(c);
        if (p < 0)
            return;  // no free place to show another player
        t.custom[std::size_t(p)].UserName = account;
        if (++l.opponentCount == 3 && !l.gameStarted) {
            f.showNormal();
            Operate::MinimizeHall(c);
            f.activateWindow();
        }
    } else {
        // No seat of this table: shown at the own position, but the own
        // account name, by which the seating finds the own seat, stays.
        ownAccount = false;
    }

    const auto i = std::size_t(p);
    if (ownAccount)
        t.custom[i].UserName = account;
    if (l.Msg[kReadyAt] == 1) {
        f.OK[i]->show();
        Stacking::BringToFront(f.OK[i]);
    }
    DecodeUserInfo(l.users[i], l.Msg);
    if (r.Prop_Dll && l.users[i].Gold > 0)
        RegisterWithPlugin(c, p);

    ClearWhenOthersReady(c);
    ShowPlayerCard(c, p);
    // Where a waiting player sits only the seat names tell: taking the
    // free places in the order they come, the players would show at the
    // wrong seats until then.
    if (seat == SEAT_NONE)
        KeepCardOutOfSight(c, p);
    if (l.opponentCount == 3 && !t.tableCleared) {
        NewGame::NextHandReset(c);
        f.Sysmsg[0]->clear();
        f.Sysmsg[0]->addItem(QStringLiteral("游戏将在15秒内开始"));
    }
    ShowTableRules(c, p);
    if (p == 0)
        Operate::StartLocalCamera(c);
    CompleteSeating(c);
}

} // namespace General
