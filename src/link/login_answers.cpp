#include "client.h"
#include "link/byte_io.h"
#include "link/command_handlers.h"
#include "link/commands.h"
#include "link/hall_link.h"
#include "link/hosts.h"
#include "link/reconnect.h"
#include "platform/app.h"
#include "results/hero_board.h"
#include "results/props_bridge.h"
#include "results/result_windows.h"
#include "table/gbk.h"
#include "window/design_geometry.h"
#include "window/main_form.h"
#include "window/stacking.h"

#include <QListWidget>
#include <QTimer>

namespace General {
namespace {

constexpr int kAdNameAt = 16, kAdNameMax = 100;

void ShowSystemLines(Client &c, const QString &line0, const QString &line1 = {})
{
    for (QListWidget *line : c.form->Sysmsg)
        line->clear();
    c.form->Sysmsg[0]->addItem(line0);
    if (!line1.isEmpty())
        c.form->Sysmsg[1]->addItem(line1);
}

} // namespace

void OnLogin(Client &c)
{
    LinkState &l = c.link;
    const bytes::Reader msg(l.Msg);

    // A new session starts from nothing left over by the last one.
    l.holdFrameA = l.holdFrameB = false;
    l.seatViewResetPending = false;
    l.heldFrameA.fill(0);
    l.heldFrameB.fill(0);
    l.holdLeaveMsgs = false;
    l.resume = LinkState::Resume::None;
    l.readyDeclared = false;
    l.gameStarted = false;
    c.results.runningTotal.fill(0.0);
    for (TextLabel *total : Forms::HeroForm(c).sumScore)
        total->setText(QString());
    l.readyCountdownPending = -1;
    c.form->TimerKeepAlive->start();
    l.handNumber = 0;
    l.loginSent = false;

    switch (l.info.value[3]) {
    case LOGIN_OK: {
        const int limit = *msg.U8(9);
        l.timeoutLimit = limit == 0 ? 3 : limit;
        l.loggedIn = true;
        ShowSystemLines(c, QStringLiteral("连接服务器成功！"),
                        QStringLiteral("系统提示，欢迎进入Morvane ") + wire::WebSiteHost());
        Api::PostToHall(c, WM_HALL_CONNECTED);
        l.thinkTime = l.info.value[1] & 15;
        l.g_bCanRecon = true;
        l.adName = Gbk::DecodeSingleByte(*msg.Bytes(kAdNameAt, kAdNameMax));
        if (l.adName.isEmpty())
            return;
        l.adPage = l.adName + QStringLiteral(".gamead");
        // The page loads out of sight, beyond the screen's corner counted
        // in twips; once loaded, the window lays it onto the table.
        const QSize screen = c.app.ScreenSize();
        c.form->WebBrowser1->Navigate(l.adName);
        DesignGeometry::Move(c.form->WebBrowser1, screen.width() * DesignGeometry::kTwipsPerPixel,
                             screen.height() * DesignGeometry::kTwipsPerPixel);
        Stacking::BringToFront(c.form->WebBrowser1);
        c.form->WebBrowser1->show();
        return;
    }
    case LOGIN_START_FAILED:
        GiveUpLogin(c, QStringLiteral("启动游戏失败，请重新在大厅就座后进入游戏！"), false);
        return;
    default:
        GiveUpLogin(c, QStringLiteral("验证错误，请重新登陆游戏！"), false);
        return;
    }
}

void OnReconnectResult(Client &c)
{
    LinkState &l = c.link;
    if (l.Msg[15] == 1) {
        ShowSystemLines(c, QStringLiteral("正在重连服务器，请等待...！"));
        // The table played the turns that came while the link was down:
        // they were neither the player's answers nor his time-outs, so the
        // time-outs before the loss and those after it are not in a row.
        c.window.timeoutnum = 0;
        l.loggedIn = true;
        l.afterReconnect = true;
        // The send ring waits for the session's first frame (see the
        // dispatcher).
        l.resume = LinkState::Resume::Accepted;
        l.sendTimer.on = true;
        if (c.results.Prop_GameDllState > 0)
            Mod_Prop::RecState(c, 3, true);
        return;
    }
    if (c.results.Prop_GameDllState > 0)
        Mod_Prop::ExitProp(c, 0);
    Operate::EndToHall(c, QStringLiteral("重连服务器失败，退出后请重新入座！"));
}

} // namespace General
