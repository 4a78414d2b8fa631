#include "link/reconnect.h"

#include "client.h"
#include "link/byte_io.h"
#include "link/commands.h"
#include "link/hall_link.h"
#include "link/proxy_link.h"
#include "platform/app.h"
#include "platform/tcp_client.h"
#include "window/main_form.h"

#include <QListWidget>
#include <QScopedValueRollback>

#include <algorithm>
#include <utility>

namespace General {

bool BeforeFirstLogin(const Client &c)
{
    // Both are set by an accepted login; a reconnect clears only the first.
    // Leaving a table clears both, but the hall that started the client is
    // there to be waited for: the login for its next table may fail.
    return !c.link.loggedIn && !c.link.g_bCanRecon && c.link.sessionResets == 0;
}

void GiveUpLogin(Client &c, const QString &reason, bool inABox)
{
    Api::PostToHall(c, WM_HALL_LOGIN);
    for (QListWidget *line : c.form->Sysmsg)
        line->clear();
    c.form->Sysmsg[0]->addItem(reason);
    if (inABox)
        Operate::EndToHall(c, reason);
    else
        Operate::EndInHall(c);
}

bool ConnectUnderWay(const Client &c)
{
    const int state = c.form->Winsock1->State();
    return state == platform::TcpClient::sckConnecting || state == platform::TcpClient::sckResolvingHost ||
           (state == platform::TcpClient::sckConnected && !c.link.linkReady);
}

int WaitLimitMs(const Client &c, int limitMs)
{
    if (!c.link.reconnectDialog || c.link.attemptDeadline.isForever())
        return limitMs;
    return int(std::clamp<qint64>(c.link.attemptDeadline.remainingTime(), 0, limitMs));
}

void ReconnectServer(Client &c)
{
    LinkState &l = c.link;
    for (QListWidget *line : c.form->Sysmsg)
        line->clear();
    c.form->Sysmsg[0]->addItem(QStringLiteral("正在重新连接服务器..."));

    wire::Frame &f = l.loginFrame;
    f[wire::FrameAt::Cmd] = CMD_RECONNECT;
    wire::StampKey(f, l.frameKey);
    // The ticket goes back exactly as the server sent it.
    std::copy(l.reconnectTicket.begin(), l.reconnectTicket.end(), f.begin() + wire::FrameAt::Ticket);

    // A frame cut short by the lost connection would shift every frame of
    // the new one; only whole frames are kept.
    l.recvRing.DropPartialFrame();
    l.linkReady = true;
    l.resume = LinkState::Resume::Reconnecting;
    c.form->Winsock1->Close();
    switch (l.proxyKind) {
    case wire::CONNECT_DIRECT:
        c.form->Winsock1->Connect(l.serverHost.Host, l.serverHost.Port);
        l.loginTimer.Start();
        break;
    case wire::CONNECT_SOCKS5:
        l.loginTimer.Stop();
        Mod_Proxy::ConnectViaProxy(c);
        break;
    default:
        break;
    }
}

void ClearReconnectNotice(Client &c)
{
    bool empty = true;
    for (QListWidget *line : c.form->Sysmsg) {
        if (line->count() == 1 && line->item(0)->text().startsWith(QStringLiteral("正在重")))
            line->clear();
        empty = empty && line->count() == 0;
    }
    // What the strip said before the link was lost (the chat of the table
    // among it) is still the table's latest word, unless something newer
    // has taken the strip meanwhile.
    const auto before = std::exchange(c.link.stripBeforeLoss, std::nullopt);
    if (!before || !empty)
        return;
    for (std::size_t i = 0; i < c.form->Sysmsg.size(); ++i)
        c.form->Sysmsg[i]->addItems((*before)[i]);
}

void StartReconnect(Client &c)
{
    if (c.link.reconnectDialog)
        return;
    // Said at once: the first attempt waits a few seconds, and until it the
    // table would only stand still. The strip's lines are kept for the
    // table's return.
    std::array<QStringList, 2> lines;
    for (std::size_t i = 0; i < c.form->Sysmsg.size(); ++i) {
        for (int k = 0; k < c.form->Sysmsg[i]->count(); ++k)
            lines[i] << c.form->Sysmsg[i]->item(k)->text();
        c.form->Sysmsg[i]->clear();
    }
    if (!c.link.stripBeforeLoss)
        c.link.stripBeforeLoss = lines;
    c.form->Sysmsg[0]->addItem(QStringLiteral("与服务器的连接已断开，正在重新连接服务器..."));
    auto *dialog = new frmReconnect(c, c.form.get());
    c.link.reconnectDialog = dialog;
    dialog->Form_Load();
}

} // namespace General

frmReconnect::frmReconnect(Client &client, QWidget *parent)
    : QWidget(parent, Qt::Window),
      TimerReconnect(new QTimer(this)),
      TimerCount(new QTimer(this)),
      client_(client)
{
    setVisible(false);
    TimerReconnect->setInterval(1000);
    TimerCount->setInterval(3000);
    connect(TimerReconnect, &QTimer::timeout, this, &frmReconnect::TimerReconnect_Timer);
    connect(TimerCount, &QTimer::timeout, this, &frmReconnect::TimerCount_Timer);
}

void frmReconnect::Form_Load()
{
    reconnectTries = 0;
    reconnectSeconds = 1;
    TimerReconnect->start();
    TimerCount->stop();
}

void frmReconnect::TimerReconnect_Timer()
{
    if (--reconnectSeconds < 1) {
        TimerReconnect->stop();
        reconnectSeconds = 1;
        TimerCount->start();
    }
}

void frmReconnect::TimerCount_Timer()
{
    Client &c = client_;
    // One attempt at a time: a connect or a proxy handshake still under way
    // (each has its own time limit) is left to stand or fail, and this
    // timer also fires inside an attempt's own waits.
    if (attempting_ || General::ConnectUnderWay(c))
        return;
    if (c.form->Winsock1->IsConnected()) {
        TimerCount->stop();
        deleteLater();
        return;
    }
    if (reconnectTries < kMaxTries) {
        ++reconnectTries;
        // The attempt stands or fails before the next tick, so that every
        // tick makes one, whatever the server does with the packets.
        c.link.attemptDeadline.setRemainingTime(TimerCount->interval() * kAttemptShare / 100);
        const QScopedValueRollback inAttempt(attempting_, true);
        General::ReconnectServer(c);
        return;
    }
    TimerCount->stop();
    Operate::EndToHall(c, QStringLiteral("重连失败，请检查您的网络！"));
}
