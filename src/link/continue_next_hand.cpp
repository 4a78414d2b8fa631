// CMD_CONTINUE from the server: between two hands, how the table goes on.
#include "client.h"
#include "link/command_handlers.h"
#include "link/frame.h"
#include "link/hall_link.h"
#include "link/hand_start.h"
#include "link/other_exit.h"
#include "link/player_cards.h"
#include "platform/app.h"
#include "platform/tcp_client.h"
#include "results/props_bridge.h"
#include "results/result_windows.h"
#include "results/score_window.h"
#include "table/seat.h"
#include "window/design_geometry.h"
#include "window/main_form.h"
#include "window/popup_place.h"
#include "window/seat_shuffle.h"
#include "window/table_sight.h"

#include <QListWidget>

#include <algorithm>

namespace General {
namespace {

namespace DG = DesignGeometry;

constexpr int kArranging = 0;
constexpr int kNothing = 1;
constexpr int kSeatingSettled = 2;
constexpr std::size_t kWealthAt = 16;

// Kind 0: the next hand is being arranged.
void Arranging(Client &c)
{
    LinkState &l = c.link;
    MainForm &f = *c.form;
    const double sx = c.window.sx, sy = c.window.sy;
    if (l.readyCountdownPending != 0) {
        l.readyCountdownPending = 0;
        c.table.inHand = false;
        if (!l.onlookerMode) {
            if (l.info.value[1] == 1)
                l.randomSeating = true;
            // The countdown keeps its place under the wild-tile panel for
            // the whole game: at the left edge it stood where the chat log,
            // the phrases and the settings open, under the left player's
            // claim words, and where the own player card opens.
            // The banner shrinks with the table, and the box under it ends
            // above the message strip, whose lines and the own name it
            // would otherwise cover on the small layout.
            DG::Move(f.ImgShuffle, 136 * sx, 520 * sy, 200 * sx, 60 * sy);
            DG::Move(f.LblShuffle, DG::Left(f.ImgShuffle), DG::Top(f.ImgShuffle) + 6 * sy, 200 * sx,
                     DG::Height(f.LblShuffle));
            l.shuffleArmed = true;
            const double boxTop = DG::Top(f.ImgShuffle) + DG::Height(f.ImgShuffle);
            const double stripTop =
                f.WebBrowser2->parentWidget()->mapFromGlobal(f.Sysmsg[0]->mapToGlobal(QPoint(0, 0))).y();
            DG::Move(f.WebBrowser2, DG::Left(f.ImgShuffle), boxTop, DG::Width(f.ImgShuffle),
                     std::max(0.0, std::min(2 * DG::Height(f.ImgShuffle), stripTop - 2 - boxTop)));
            if (l.info.value[2] == 1)
                Operate::ShowSeatShuffle(c);
        }
    }
    if (l.info.value[2] == 1)
        return;
    if (l.isWealthMutiple != 0)
        l.isWealthMutiple = WealthMultiplierAt(c, kWealthAt);
    if (l.isWealthMutiple != 0) {
        f.lbwealth->setText(QString::number(l.isWealthMutiple));
        f.Imgwealth->show();
        f.lbwealth->show();
    } else {
        f.Imgwealth->hide();
        f.lbwealth->hide();
    }
}

// Kind 2: the seating is settled.
void SeatingSettled(Client &c)
{
    LinkState &l = c.link;
    MainForm &f = *c.form;
    const int dealer = l.info.Seat & 15;
    l.info.Seat = std::uint8_t(dealer);
    f.Zhuang->setText(DealerWind(dealer));
    for (SeatRecord &seat : c.table.custom) {
        if (seat.Seat == dealer) {
            seat.IsDealer = true;
            break;
        }
    }
    if ((f.isMinimized() || f.isMaximized()) && !l.bossHidden) {
        f.showNormal();
        Operate::MinimizeHall(c);
        f.activateWindow();
    }
    // Kept as the four bytes the server sent, and sent back the same way.
    std::copy_n(l.Msg.begin() + wire::FrameAt::Ticket, 4, l.reconnectTicket.begin());
    f.ImgShuffle->hide();
    f.LblShuffle->hide();
    f.WebBrowser2->hide();
    l.readyCountdownPending = -1;
}

// Any other kind: players without the coins for the next hand.
void GoldShortage(Client &c)
{
    LinkState &l = c.link;
    MainForm &f = *c.form;
    TableState &t = c.table;
    t.inHand = false;
    f.LblShuffle->hide();
    f.ImgShuffle->hide();
    f.WebBrowser2->hide();
    l.shuffleArmed = false;
    l.shuffling = false;

    const int ownMask = t.custom[0].Seat;
    const int shortMask = 15 - (l.info.Seat & 15);
    QString others;
    for (int i = 0; i < 4; ++i) {
        const int m = IndexToMask(i);
        if (!(shortMask & m) || m == ownMask)
            continue;
        others += l.users[std::size_t(ScreenPosition(ownMask, m))].NickName + QStringLiteral("，");
    }
    if (!others.isEmpty())
        others = QStringLiteral("玩家") + others.chopped(1);
    QString own;
    if (shortMask & ownMask)
        own = (others.isEmpty() ? QString() : QStringLiteral("，")) + t.custom[0].UserName;
    f.Sysmsg[0]->clear();
    f.Sysmsg[0]->insertItem(0, others + own + QStringLiteral("金币不够，退出游戏！"));
    l.readyTimer.on = false;
    if (TableSight::OutOfSight(c)) {
        c.results.sheetUnseen = true;
    } else {
        Score &score = Forms::ScoreForm(c);
        PopupPlace::CentreOverWindow(c, &score);
        PopupPlace::ClearOfOwnHand(c, &score);
        score.show();
        score.raise();
    }
    if (!own.isEmpty()) {
        l.tableClosed = true;
        const bool changeRooms = (l.info.value[1] & 0xFF & ownMask) != 0;
        Operate::ShowOtherExit(c, changeRooms ? QStringLiteral("您的金币不够，请更换房间或充值后继续游戏！")
                                              : QStringLiteral("您的金币不够，请领取低保或充值后继续游戏！"));
        if (c.results.Prop_ScoreState == 1)
            c.results.Prop_ExitPending = -1;
        else if (c.results.Prop_GameDllState > 0)
            Mod_Prop::ExitProp(c, 0);
        l.loginTimer.on = false;
        l.g_bCanRecon = false;
        l.linkCheckTimer.on = false;
        f.TimerBong->stop();
        f.Winsock1->Close();
        l.readyTimer.on = false;
        for (std::size_t i = 1; i <= 3; ++i) {
            f.Sysmsg[0]->clear();
            l.users[i] = UserRecord{};  // every text and number of the profile
            VacatePosition(c, i);
        }
        if (f.TimerKeepAlive->isActive())
            f.TimerKeepAlive->stop();
        Api::LeaveTable(c);
    }
    l.readyTimer.on = false;
    t.inHand = false;
    t.tableCleared = false;
    if (l.onlookerMode) {
        c.app.MessageBox(QStringLiteral("有用户退出，旁观结束！"));
        c.app.End();
    }
}

} // namespace

void OnContinue(Client &c)
{
    switch (c.link.info.value[3]) {
    case kArranging: Arranging(c); break;
    case kNothing: break;
    case kSeatingSettled: SeatingSettled(c); break;
    default: GoldShortage(c); break;
    }
}

} // namespace General
