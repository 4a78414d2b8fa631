#include "link/proxy_link.h"

#include "client.h"
#include "link/frame_io.h"
#include "link/hall_link.h"
#include "link/reconnect.h"
#include "link/socks5.h"
#include "platform/app.h"
#include "platform/tcp_client.h"
#include "window/main_form.h"

#include <QListWidget>
#include <QTimer>

namespace Mod_Proxy {
namespace {

void Fail(Client &c, const QString &message);

QTimer &ReplyTimer(Client &c)
{
    LinkState &l = c.link;
    if (!l.proxyReplyTimer) {
        l.proxyReplyTimer = new QTimer(c.form->Winsock1);
        l.proxyReplyTimer->setSingleShot(true);
        QObject::connect(l.proxyReplyTimer, &QTimer::timeout, c.form->Winsock1,
                         [&c] { Fail(c, FailureAt(c.link.proxyStep)); });
    }
    // A proxy that stops answering in the middle of the handshake is given
    // up, with the message of the step it was at.
    l.proxyReplyTimer->setInterval(General::WaitLimitMs(c, l.proxyReplyTimeoutMs));
    return *l.proxyReplyTimer;
}

void SendProxyStep(Client &c, int step)
{
    LinkState &l = c.link;
    const std::vector<std::uint8_t> request = BuildRequest(step, l.proxyAuth, l.serverHost);
    l.proxyStep = std::uint8_t(step + 1);
    l.proxyReply.Clear();
    c.form->Winsock1->SendData(request);
    ReplyTimer(c).start();
}

void Fail(Client &c, const QString &message)
{
    ReplyTimer(c).stop();
    // Closed first, so that nothing more of this handshake arrives while a
    // message box waits.
    c.form->Winsock1->Close();
    if (c.link.reconnectDialog) {
        // One of the reconnect dialog's attempts: it reports on the strip,
        // and the dialog makes the next one.
        c.form->Sysmsg[1]->clear();
        c.form->Sysmsg[1]->addItem(message);
        return;
    }
    if (General::BeforeFirstLogin(c)) {
        General::GiveUpLogin(c, message, true);
        return;
    }
    c.app.MessageBox(message);
}

} // namespace

void ConnectViaProxy(Client &c)
{
    LinkState &l = c.link;
    platform::TcpClient &sock = *c.form->Winsock1;
    General::ResetNetBuffers(c);
    l.linkReady = false;
    l.proxyStep = STEP_NONE;
    l.proxyReply.Clear();
    sock.Connect(l.proxyHost.Host, l.proxyHost.Port);
    if (!sock.WaitForConnected(General::WaitLimitMs(c, l.connectTimeoutMs))) {
        Fail(c, FailureAt(STEP_METHOD_REPLY));
        return;
    }
    l.loginSent = true;
    SendProxyStep(c, STEP_GREETING);
    l.linkCheckTimer.Start();
}

void OnProxyReply(Client &c)
{
    LinkState &l = c.link;
    const std::vector<std::uint8_t> reply = l.proxyReply.Peek();
    const ReplyVerdict v = ExamineReply(l.proxyStep, reply);
    switch (v.kind) {
    case ReplyVerdict::NeedMore:
        return;
    case ReplyVerdict::Failed:
        Fail(c, v.failure);
        return;
    case ReplyVerdict::SendNext:
        SendProxyStep(c, v.nextStep);
        return;
    case ReplyVerdict::Connected:
        break;
    }
    ReplyTimer(c).stop();
    l.proxyReply.Clear();
    l.linkReady = true;
    // Whatever came behind the connect reply is already the game's stream.
    if (reply.size() > v.used)
        General::StoreArrival(c, std::span(reply).subspan(v.used));
    Api::PostToHall(c, WM_HALL_CONNECTED);
    c.form->Sysmsg[0]->clear();
    c.form->Sysmsg[0]->addItem(QStringLiteral("连接代理服务器成功！"));
    c.form->Winsock1->SendData(l.loginFrame);
    c.form->TimerBong->start();
}

} // namespace Mod_Proxy
