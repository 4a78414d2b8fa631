// A player leaving the table (CMD_PLAYER_LEFT) and the server ending the
// game for this client (CMD_FORCE_EXIT).
#include "client.h"
#include "link/command_handlers.h"
#include "link/frame_text.h"
#include "link/hall_link.h"
#include "link/other_exit.h"
#include "link/player_cards.h"
#include "platform/app.h"
#include "platform/clock.h"
#include "platform/tcp_client.h"
#include "results/props_bridge.h"
#include "results/settlement.h"
#include "table/gbk.h"
#include "table/resource_pictures.h"
#include "table/waits.h"
#include "video/local_video.h"
#include "window/main_form.h"
#include "window/stacking.h"

#include <QListWidget>
#include <QTimer>

#include <span>

namespace General {

namespace {

constexpr std::size_t kAccountAt = 16;
constexpr std::size_t kAccountBytes = 16;
constexpr std::size_t kCountdownChoiceAt = 11;
constexpr std::size_t kExitTextAt = 16;
constexpr std::size_t kExitTextStarts = 200;  // characters start at bytes 16 to 215
constexpr std::uint8_t kNoSeat = 0;

// "h:m:s" of the local clock, each without leading zeros.
QString ClockText(Client &c)
{
    const int s = int(c.clock.SecondsSinceMidnight()) % 86400;
    return QStringLiteral("%1:%2:%3").arg(s / 3600).arg(s / 60 % 60).arg(s % 60);
}

// Forgets the profile of position i, keeping what names the player
// (account, name tag, voice, player number).
void ForgetProfile(UserRecord &u)
{
    u.NickName.clear();
    u.Face.clear();
    u.Location.clear();
    u.LevelTitle.clear();
    u.Sex = 0;
    u.Points = u.Credit = u.Gold = 0;
    u.Spare1 = u.Spare2 = u.Spare3 = u.Spare4 = 0;
    u.Logins = u.Drops = u.Wins = u.Losses = 0;
}

void EmptyPosition(Client &c, std::size_t i)
{
    LinkState &l = c.link;
    MainForm &f = *c.form;
    f.Sysmsg[0]->clear();
    f.Sysmsg[0]->addItem(l.users[i].NickName + QStringLiteral("退出了游戏 ") + ClockText(c));
    f.Sysmsg[1]->clear();
    ForgetProfile(l.users[i]);
    VacatePosition(c, i);
}

void StartNextHandCountdown(Client &c)
{
    LinkState &l = c.link;
    MainForm &f = *c.form;
    l.readyTimer.Start();
    l.readyStamp = c.clock.SecondsSinceMidnight();
    l.readyHeldSince = -1;  // no sheet comes with it
    if (l.bossHidden)
        l.countdown = 1;
    else
        l.countdown = l.Msg[kCountdownChoiceAt] == 1 ? 10 : 15;
    f.Number->setText(QString::number(l.countdown));
    f.Number->show();
    f.Time_Img->show();
    Stacking::BringToFront(f.Time_Img);
    Stacking::BringToFront(f.Number);
}

} // namespace

// The box of a player who left starts afresh for the next one: hidden,
// its marks and send count cleared, its last frame gone.
void CloseVideoBox(Client &c, int k)
{
    MainForm &f = *c.form;
    const auto i = std::size_t(k);
    f.vshow[k]->hide();
    f.PicLocal[i]->hide();
    f.ImgKuang[k]->hide();
    f.ImgShow[i]->hide();
    c.video.boxShown[i] = false;
    c.video.boxClosed[i] = false;
    c.video.peerFrameCount[i] = 0;
    c.video.lastVideoFrame[i].clear();
    Operate::CloseSeatVideoWindow(c, k);
}

void VacatePosition(Client &c, std::size_t i)
{
    LinkState &l = c.link;
    MainForm &f = *c.form;
    c.table.tableCleared = false;
    if (l.opponentCount > 0)
        --l.opponentCount;

    f.OK[i]->hide();
    Image_Resource::ClearPicture(f.Tou[i]);
    f.Nid[i]->setText(QString());
    f.Cash[i]->setText(QString());
    f.Level[i]->setText(QString());
    c.table.custom[i].UserName.clear();

    if (l.isWealthMutiple != 0) {
        l.wealthMultiples[i] = 0;
        ShowWealthFactor(c);
    } else {
        f.Imgwealth->hide();
        f.lbwealth->hide();
    }
    CloseVideoBox(c, int(i));
    if (c.results.Prop_GameDllState > 0)
        Mod_Prop::ClearUser(c, int(i));
}

void OnPlayerLeft(Client &c)
{
    LinkState &l = c.link;
    MainForm &f = *c.form;
    TableState &t = c.table;

    f.LblShuffle->hide();
    f.ImgShuffle->hide();
    l.shuffleArmed = false;
    l.shuffling = false;
    f.WebBrowser2->hide();

    const QString account = Gbk::DecodeSingleByte(std::span(l.Msg).subspan(kAccountAt, kAccountBytes));
    // Told that the player himself left: the program ends at once, without
    // a word. An empty name names nobody.
    if (!account.isEmpty() && account == t.custom[0].UserName) {
        c.app.End();
        return;
    }

    if (!account.isEmpty())
        for (std::size_t i = 1; i <= 3; ++i)
            if (t.custom[i].UserName == account)
                EmptyPosition(c, i);

    if (c.results.Prop_GameDllState > 0 && l.gameStarted && l.seatViewResetPending) {
        l.seatViewResetPending = false;
        for (int k = 1; k <= 3; ++k) {
            Mod_Prop::RecVideoState(c, false, k);
            f.Tou[std::size_t(k)]->show();
        }
        Mod_Prop::Ainit(c, QStringLiteral("newqvp.xml"));
    }

    // The table is seated again from the next seat names, which start
    // afresh. A seating under way is void: its names and profiles complete
    // nothing, and the next names are counted from none.
    for (SeatRecord &seat : t.custom)
        seat.Seat = kNoSeat;
    for (QString &name : l.seatNames)
        name.clear();
    if (l.namesArrived) {
        l.namesArrived = false;
        t.seatFrameCount = 0;
    }

    // The departed player's relay slot is given up at once: his peer link
    // would otherwise stay open until the next seating.
    if (!account.isEmpty())
        for (int k = 1; k <= 3; ++k)
            if (f.P2PSocket1->UserID(k) == account)
                f.P2PSocket1->DropPeer(k);

    if (l.readyCountdownPending != 0) {
        l.readyCountdownPending = 0;
        c.window.buttonPressed[2] = false;
        t.inHand = false;
        t.tableCleared = false;
        if (!l.onlookerMode)
            StartNextHandCountdown(c);
    }
    l.readyCountdownPending = -1;

    if (!f.TimerKeepAlive->isActive())
        f.TimerKeepAlive->start();

    if (l.onlookerMode) {
        c.app.MessageBox(QStringLiteral("有用户退出，旁观结束！"));
        c.app.End();
    }
}

void OnForceExit(Client &c)
{
    LinkState &l = c.link;
    MainForm &f = *c.form;
    l.linkCheckTimer.on = false;
    l.readyTimer.on = false;
    c.table.inHand = false;
    // No next hand comes: the strip stops asking for 继续 and the ready
    // clock goes, before the pause shows the table as it is.
    Operate::ClearNextHandPrompt(c);

    SleepSeconds(c, 2.0f);
    f.Winsock1->Close();

    l.forceExitText = FieldText(l.Msg, kExitTextAt, kExitTextStarts);
    for (int k = 1; k <= 3; ++k)
        Image_Resource::ClearPicture(f.Tou[std::size_t(k)]);
    for (int k = 1; k <= 3; ++k)
        CloseVideoBox(c, k);

    Operate::ShowOtherExit(c, l.forceExitText);
    // The socket is closed already: no leave frame goes out.
    Api::LeaveTable(c);

    l.readyTimer.on = false;
    l.linkCheckTimer.Stop();
    c.table.inHand = false;
    l.tableClosed = true;  // the start button now leads back to the hall
    c.table.tableCleared = false;
}

} // namespace General
