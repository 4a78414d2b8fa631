#include "client.h"
#include "link/frame_io.h"
#include "link/hall_link.h"
#include "link/login_frame.h"
#include "link/proxy_link.h"
#include "link/commands.h"
#include "platform/hall.h"
#include "platform/tcp_client.h"
#include "table/resets.h"
#include "table/resource_pictures.h"
#include "window/main_form.h"

#include <QLabel>
#include <QTimer>

namespace Api {
namespace {

void LeaveIfConnected(Client &c)
{
    if (c.form->Winsock1->IsConnected()) {
        c.link.linkCheckTimer.Stop();
        LeaveTable(c);
    }
}

// Connects again and logs in, as the hall asks when the player sits down
// anew.
void LoginAgain(Client &c)
{
    LinkState &l = c.link;
    l.linkReady = true;
    l.loginSent = true;
    // A new table is a new session: the login frame as start-up built it,
    // without the reconnect command, key and ticket a reconnect at the old
    // table wrote into it, whichever way it goes out. The session reset
    // emptied the own seat's name, by which the new seating finds the
    // player.
    l.loginFrame = wire::BuildLoginFrame(l.loginUser, l.loginPassword);
    c.table.custom[0].UserName = l.loginUser;
    if (l.proxyKind == wire::CONNECT_DIRECT) {
        General::ResetNetBuffers(c);
        c.form->Winsock1->Close();
        c.form->Winsock1->Connect(l.serverHost.Host, l.serverHost.Port);
        c.form->TimerBong->start();
        l.loginTimer.Start();
    } else if (l.proxyKind == wire::CONNECT_SOCKS5) {
        l.loginTimer.Stop();
        Mod_Proxy::ConnectViaProxy(c);
    }
    c.window.buttonPressed[2] = false;
    Image_Resource::LoadResPicture(c.pics.buttonPicIds[4], "GIF", c.form->AnNiu[2]);
    c.form->Time_Img->hide();
    c.form->Number->hide();
}

} // namespace

void WndProc(Client &c, std::uint32_t msg)
{
    LinkState &l = c.link;
    switch (msg) {
    case WM_HALL_INGAME:
        if (c.hall.Find(l.hallTitle))
            PostToHall(c, c.table.inHand ? WM_HALL_INGAME : WM_HALL_IDLE);
        break;
    case WM_HALL_CONNECTED:
        if (!c.hall.Find(l.hallTitle))
            break;
        if (l.loginSent) {
            PostToHall(c, WM_HALL_LOGGEDIN);
        } else if (c.table.inHand) {
            PostToHall(c, WM_HALL_INGAME);
        } else {
            LeaveIfConnected(c);
            ResetSession(c);
            NewGame::ResetTable(c);
            PostToHall(c, WM_HALL_IDLE);
        }
        break;
    case WM_HALL_IDLE:
        LeaveIfConnected(c);
        ResetSession(c);
        PostToHall(c, WM_HALL_IDLE);
        break;
    case WM_HALL_LOGIN:
        LoginAgain(c);
        break;
    default:
        break;
    }
}

} // namespace Api
