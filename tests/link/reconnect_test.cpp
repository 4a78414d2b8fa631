// Reconnecting: the reconnect frame, the dialog's attempts, and a dropped
// link that comes back with its ticket and key over loopback.
#include "game_server.h"
#include "link/commands.h"
#include "link/dispatcher.h"
#include "link/frame_io.h"
#include "link/hall_link.h"
#include "link/main_tick.h"
#include "link/reconnect.h"
#include "loopback.h"
#include "platform/tcp_client.h"
#include "test_client.h"
#include "window/main_form.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPointer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace {

quint16 DeadPort()
{
    LoopbackPeer gone;
    return gone.Port();
}

TEST(ReconnectFrame, CarriesTheKeyAndTheTicketAsTheServerSentThem)
{
    struct Case {
        const char *name;
        std::array<int, 4> ticketBytes;  // bytes 268-271 of the seating frame
    };
    for (const Case &k : {Case{"12 34 56 78", {0x78, 0x56, 0x34, 0x12}}, Case{"511", {0xFF, 0x01, 0, 0}},
                          Case{"16,744,640", {0xC0, 0x80, 0xFF, 0x00}}, Case{"-2", {0xFE, 0xFF, 0xFF, 0xFF}}}) {
        SCOPED_TRACE(k.name);
        TestClient t;
        LinkState &l = t.c().link;
        l.loginFrame[3] = CMD_LOGIN;
        l.loginFrame[16] = 'u';
        l.serverHost = {QStringLiteral("127.0.0.1"), DeadPort()};
        RawFrame seating;
        seating.Cmd(CMD_CONTINUE).Set(6, {8}).Set(15, {2}).Set(268, {k.ticketBytes[0], k.ticketBytes[1],
                                                                      k.ticketBytes[2], k.ticketBytes[3]});
        seating.Key(0x3C, 0xC3);
        Arrive(t.c(), {seating.bytes});
        General::ReceiveFrame(t.c());
        General::DispatchCommand(t.c());

        General::ReconnectServer(t.c());
        const wire::Frame &f = l.loginFrame;
        EXPECT_EQ(f[3], CMD_RECONNECT);
        EXPECT_EQ(f[16], 'u') << "the login fields stay";
        EXPECT_EQ((std::array<int, 2>{f[260], f[261]}), (std::array<int, 2>{0x3C, 0xC3}));
        EXPECT_EQ((std::array<int, 4>{f[268], f[269], f[270], f[271]}), k.ticketBytes);
        EXPECT_TRUE(l.loginTimer.on);
        EXPECT_EQ(t.c().form->Sysmsg[0]->item(0)->text(), QStringLiteral("正在重新连接服务器..."));
    }
}

TEST(ReconnectFrame, AFrameCutByTheLostLinkIsDropped)
{
    TestClient t;
    LinkState &l = t.c().link;
    l.serverHost = {QStringLiteral("127.0.0.1"), DeadPort()};
    RawFrame whole;
    whole.Cmd(11);
    Arrive(t.c(), {whole.bytes});
    const std::vector<std::uint8_t> cut(100, 0x77);
    General::StoreArrival(t.c(), cut);
    EXPECT_EQ(l.recvRing.Unread(), 372);
    General::ReconnectServer(t.c());
    EXPECT_EQ(l.recvRing.Unread(), 272) << "whole frames stay, the cut one goes";
    EXPECT_EQ(l.recvRing.TakeFrame(), whole.bytes);
}

TEST(ReconnectDialog, TwentyOneAttemptsThenTheEnd)
{
    TestClient t;
    t.c().link.serverHost = {QStringLiteral("127.0.0.1"), DeadPort()};
    General::StartReconnect(t.c());
    auto *dialog = qobject_cast<frmReconnect *>(t.c().link.reconnectDialog.data());
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(dialog->TimerReconnect->isActive());

    dialog->TimerReconnect_Timer();
    EXPECT_FALSE(dialog->TimerReconnect->isActive());
    EXPECT_TRUE(dialog->TimerCount->isActive());
    dialog->TimerCount->stop();  // the test makes the ticks itself
    for (int n = 1; n <= 21; ++n) {
        dialog->TimerCount_Timer();
        ASSERT_EQ(dialog->reconnectTries, n);
        ASSERT_FALSE(t.app.Ended());
        // The refusal comes back at once; until then the attempt stands.
        ASSERT_TRUE(WaitUntil([&] { return !General::ConnectUnderWay(t.c()); }));
    }
    dialog->TimerCount_Timer();
    ASSERT_EQ(t.app.boxes.size(), 1u);
    EXPECT_EQ(t.app.boxes[0].first, QStringLiteral("重连失败，请检查您的网络！"));
    EXPECT_EQ(t.hall.restored, 1);
    EXPECT_TRUE(t.app.Ended());

    General::StartReconnect(t.c());
    EXPECT_EQ(t.c().link.reconnectDialog.data(), dialog) << "a dialog at work is not restarted";
}

TEST(ReconnectDialog, ALinkBackBeforeTheFirstAttemptEndsIt)
{
    TestClient t;
    LoopbackPeer peer;
    t.c().form->Winsock1->Connect(QStringLiteral("127.0.0.1"), peer.Port());
    ASSERT_TRUE(WaitUntil([&] { return t.c().form->Winsock1->State() == 7; }));
    General::StartReconnect(t.c());
    auto *dialog = qobject_cast<frmReconnect *>(t.c().link.reconnectDialog.data());
    dialog->TimerReconnect_Timer();
    dialog->TimerCount_Timer();
    EXPECT_EQ(dialog->reconnectTries, 0);
    EXPECT_TRUE(WaitUntil([&] { return t.c().link.reconnectDialog.isNull(); }));
}

// Through a proxy an attempt lasts as long as the handshake: the dialog's
// next tick neither cuts it short nor takes the link to the proxy for the
// link to the server. A failed attempt reports on the strip, and only the
// give-up is a message box.
TEST(ReconnectDialog, ThroughAProxyOneAttemptAtATimeAndOneBox)
{
    QTcpServer silentProxy;  // takes connections, never answers
    ASSERT_TRUE(silentProxy.listen(QHostAddress::LocalHost, 0));
    int connections = 0;
    QObject::connect(&silentProxy, &QTcpServer::newConnection, [&] {
        while (silentProxy.nextPendingConnection())
            ++connections;
    });
    TestClient t;
    LinkState &l = t.c().link;
    l.proxyKind = wire::CONNECT_SOCKS5;
    l.proxyHost = {QStringLiteral("127.0.0.1"), silentProxy.serverPort()};
    l.serverHost = {QStringLiteral("127.0.0.1"), DeadPort()};
    l.proxyReplyTimeoutMs = 300;
    l.loggedIn = l.g_bCanRecon = true;  // a session to resume
    platform::TcpClient &sock = *t.c().form->Winsock1;

    General::StartReconnect(t.c());
    const QPointer<frmReconnect> dialog = qobject_cast<frmReconnect *>(l.reconnectDialog.data());
    ASSERT_TRUE(dialog);
    dialog->TimerReconnect_Timer();
    dialog->TimerCount_Timer();
    ASSERT_EQ(dialog->reconnectTries, 1);
    ASSERT_TRUE(WaitUntil([&] { return connections == 1; }));
    EXPECT_EQ(sock.State(), platform::TcpClient::sckConnected);

    dialog->TimerCount_Timer();  // the next tick, the handshake still running
    WaitUntil([] { return false; }, 50);
    ASSERT_TRUE(dialog) << "the link to the proxy is no link to the server";
    EXPECT_EQ(dialog->reconnectTries, 1) << "the attempt under way is left to finish";
    EXPECT_EQ(connections, 1);
    EXPECT_EQ(sock.State(), platform::TcpClient::sckConnected);

    ASSERT_TRUE(WaitUntil([&] { return sock.State() == platform::TcpClient::sckClosed; }))
        << "the proxy's silence ends the attempt";
    EXPECT_TRUE(t.app.boxes.empty());
    EXPECT_EQ(t.c().form->Sysmsg[1]->item(0)->text(), QStringLiteral("请求代理失败！"));
    EXPECT_FALSE(t.app.Ended());

    dialog->TimerCount_Timer();
    EXPECT_EQ(dialog->reconnectTries, 2);
    ASSERT_TRUE(WaitUntil([&] { return connections == 2; }));
    ASSERT_TRUE(WaitUntil([&] { return sock.State() == platform::TcpClient::sckClosed; }));
    dialog->reconnectTries = frmReconnect::kMaxTries;
    dialog->TimerCount_Timer();
    ASSERT_EQ(t.app.boxes.size(), 1u);
    EXPECT_EQ(t.app.boxes[0].first, QStringLiteral("重连失败，请检查您的网络！"));
    EXPECT_TRUE(t.app.Ended());
}

// A listener on loopback whose queue of connections not yet taken is
// full: the system drops every further connection's packets without a
// word, as with a server behind a route that swallows them.
class SilentListener {
public:
    SilentListener()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr *>(&a), n) != 0 || ::listen(fd_, 0) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr *>(&a), &n) != 0)
            return;
        port_ = ntohs(a.sin_port);
        for (int i = 0; i < 4; ++i) {
            fillers_.push_back(std::make_unique<QTcpSocket>());
            fillers_.back()->connectToHost(QHostAddress::LocalHost, port_);
            if (!fillers_.back()->waitForConnected(300))
                break;
        }
    }
    ~SilentListener()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    quint16 Port() const { return port_; }

private:
    int fd_ = -1;
    quint16 port_ = 0;
    std::vector<std::unique_ptr<QTcpSocket>> fillers_;
};

// Against a peer that never answers, each attempt is given up in time for
// the next tick: the dialog makes its 21 attempts one tick apart and gives
// up about a minute after the loss, not after 21 connects' own time limits.
// (The ticks come faster here than the client's three seconds.)
TEST(ReconnectDialog, APeerThatDropsEveryPacketIsGivenUpAfterTwentyOneTicks)
{
    constexpr int kTickMs = 500;
    SilentListener silent;
    ASSERT_NE(silent.Port(), 0);
    QTcpServer mute;  // a proxy that takes the connection and never answers
    ASSERT_TRUE(mute.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&mute, &QTcpServer::newConnection, [&] {
        while (QTcpSocket *s = mute.nextPendingConnection())
            s->setParent(&mute);
    });
    struct Case {
        const char *name;
        std::function<void(LinkState &)> route;
    };
    const Case cases[] = {
        {"direct, the server silent",
         [&](LinkState &l) { l.serverHost = {QStringLiteral("127.0.0.1"), silent.Port()}; }},
        {"through a silent proxy",
         [&](LinkState &l) {
             l.proxyKind = wire::CONNECT_SOCKS5;
             l.proxyHost = {QStringLiteral("127.0.0.1"), silent.Port()};
         }},
        {"through a proxy that waits on a silent server",
         [&](LinkState &l) {
             l.proxyKind = wire::CONNECT_SOCKS5;
             l.proxyHost = {QStringLiteral("127.0.0.1"), mute.serverPort()};
         }},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        TestClient t;
        LinkState &l = t.c().link;
        l.serverHost = {QStringLiteral("127.0.0.1"), DeadPort()};
        k.route(l);
        l.loggedIn = l.g_bCanRecon = true;  // a session to resume
        t.c().form->TimerBong->start();
        General::StartReconnect(t.c());
        const QPointer<frmReconnect> dialog = qobject_cast<frmReconnect *>(l.reconnectDialog.data());
        ASSERT_TRUE(dialog);
        dialog->TimerCount->setInterval(kTickMs);
        int ticks = 0;
        QObject::connect(dialog->TimerCount, &QTimer::timeout, [&] { ++ticks; });
        const int enough = 2 * frmReconnect::kMaxTries;
        ASSERT_TRUE(WaitUntil([&] { return t.app.Ended() || ticks > enough; }));
        EXPECT_TRUE(t.app.Ended()) << ticks << " ticks made " << (dialog ? dialog->reconnectTries : -1)
                                   << " attempts";
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->reconnectTries, frmReconnect::kMaxTries);
        EXPECT_LE(ticks, enough) << "an attempt left under way by a tick is over by the next";
        ASSERT_EQ(t.app.boxes.size(), 1u);
        EXPECT_EQ(t.app.boxes[0].first, QStringLiteral("重连失败，请检查您的网络！"));
    }
}

// The server drops the link; the link check hands it to the dialog, which
// reconnects with the ticket and the key; the server takes it back.
TEST(RealLink, DroppedLinkComesBackWithItsTicketAndKey)
{
    GameServer server(GameServer::Options{});
    ASSERT_TRUE(server.Listen());
    TestClient t;
    ASSERT_TRUE(t.c().form->Form_Load(
        QStringLiteral("ann$pw$127.0.0.1$%1$桌$0$$$$$0$$$0$0$").arg(server.Port())));
    ASSERT_TRUE(WaitUntil([&] { return t.c().link.loggedIn && t.c().link.reconnectTicket[0] == 0xFE; }));

    server.DropClient();
    ASSERT_TRUE(WaitUntil([&] { return !t.c().link.reconnectDialog.isNull(); }))
        << "the link check notices within two seconds";
    EXPECT_FALSE(t.c().link.loggedIn);
    // The player is told the moment the loss is noticed, before the first
    // attempt.
    const auto strip = [&] {
        QStringList lines;
        for (const QListWidget *line : t.c().form->Sysmsg)
            lines << (line->count() ? line->item(0)->text() : QString());
        return lines;
    };
    const QString lost = QStringLiteral("与服务器的连接已断开，正在重新连接服务器...");
    EXPECT_EQ(strip(), (QStringList{lost, QString()}));
    EXPECT_EQ(server.Received().value(QStringLiteral("CMD_RECONNECT")), 0);
    ASSERT_TRUE(WaitUntil([&] { return server.Received().value(QStringLiteral("CMD_RECONNECT")) == 1; }));
    ASSERT_TRUE(WaitUntil([&] { return t.c().link.loggedIn && t.c().link.afterReconnect; }));
    EXPECT_FALSE(t.app.Ended());
    EXPECT_TRUE(t.app.boxes.empty());
}

// A server end that takes every connection and keeps the whole frames the
// client sends on each, and answers as the test says.
class ScriptedEnd {
public:
    ScriptedEnd()
    {
        listener_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&listener_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *s = listener_.nextPendingConnection()) {
                const std::size_t n = links.size();
                links.push_back(s);
                frames.emplace_back();
                bytes_.emplace_back();
                QObject::connect(s, &QTcpSocket::readyRead, [this, s, n] {
                    bytes_[n] += s->readAll();
                    while (bytes_[n].size() >= wire::FRAME_SIZE) {
                        frames[n].push_back(bytes_[n].left(wire::FRAME_SIZE));
                        bytes_[n].remove(0, wire::FRAME_SIZE);
                    }
                });
            }
        });
    }
    quint16 Port() const { return listener_.serverPort(); }
    void Send(int cmd, wire::SessionKey key, std::int16_t value3 = 0)
    {
        wire::InfoRecord rec;
        rec.Cmd = std::int16_t(cmd);
        rec.value[3] = value3;
        const wire::Frame f = wire::EncodeFrame(rec, key);
        links.back()->write(reinterpret_cast<const char *>(f.data()), wire::FRAME_SIZE);
        links.back()->flush();
    }
    // The commands the client sent on connection n, with their keys.
    std::vector<std::pair<int, wire::SessionKey>> Sent(std::size_t n) const
    {
        std::vector<std::pair<int, wire::SessionKey>> out;
        for (const QByteArray &f : frames[n])
            out.push_back({std::uint8_t(f[wire::FrameAt::Cmd]),
                           {std::uint8_t(f[wire::FrameAt::SessionKey]), std::uint8_t(f[wire::FrameAt::SessionKey + 1])}});
        return out;
    }

    // Every connection's commands with their keys, for a failure's message:
    // "link 1: 60/1234 17/1234".
    std::string Log() const
    {
        std::string out;
        for (std::size_t n = 0; n < frames.size(); ++n) {
            out += "link " + std::to_string(n) + ":";
            for (const auto &[cmd, key] : Sent(n)) {
                char one[16];
                std::snprintf(one, sizeof one, " %d/%02x%02x", cmd, key[0], key[1]);
                out += one;
            }
            out += "; ";
        }
        return out;
    }

    std::vector<QTcpSocket *> links;
    std::vector<std::vector<QByteArray>> frames;

private:
    QTcpServer listener_;
    std::vector<QByteArray> bytes_;
};

// What the client queued before the reconnect was answered waits for the
// first frame of the resumed session. Under a new key it belongs to the
// lost session and never goes out on the new link; under the same key the
// session goes on and it does.
TEST(RealLink, FramesOfTheLostSessionStayOffTheNewLink)
{
    const wire::SessionKey oldKey{0x12, 0x34}, newKey{0x12, 0x35};
    for (const bool keyChanges : {true, false}) {
        SCOPED_TRACE(keyChanges ? "new key" : "same key");
        const wire::SessionKey resumed = keyChanges ? newKey : oldKey;
        ScriptedEnd server;
        TestClient t;
        Client &c = t.c();
        ASSERT_TRUE(c.form->Form_Load(QStringLiteral("ann$pw$127.0.0.1$%1$桌$0$$$$$0$$$0$0$").arg(server.Port())));
        ASSERT_TRUE(WaitUntil([&] { return !server.frames.empty() && !server.frames[0].empty(); }));
        server.Send(CMD_LOGIN, oldKey, LOGIN_OK);
        ASSERT_TRUE(WaitUntil([&] { return c.link.loggedIn && c.link.frameKey == oldKey; }));

        server.links[0]->abort();
        ASSERT_TRUE(WaitUntil([&] { return !c.link.reconnectDialog.isNull(); }));
        // The keep-alive timer goes on while the link is down (on a loaded
        // machine it fires between the loss and the answer); the player's
        // answer, given while the link is down, waits behind it.
        c.form->TimerKeepAlive_Timer();
        wire::InfoRecord claim;
        claim.Cmd = CMD_CLAIM;
        General::SendCommand(c, claim);
        ASSERT_TRUE(WaitUntil([&] { return server.frames.size() == 2 && !server.frames[1].empty(); }));
        ASSERT_EQ(server.Sent(1).front().first, CMD_RECONNECT);

        server.Send(CMD_RECONNECT_RESULT, newKey, 1);
        ASSERT_TRUE(WaitUntil([&] { return c.link.afterReconnect && c.link.loggedIn; }));
        // Eight of the client's ticks, each with its send step: nothing goes
        // out before the session's first frame. A mark written on the link
        // after them comes in behind whatever they sent.
        int ticks = 0;
        c.link.onTickStep = [&ticks](TickStep step) { ticks += step == TickStep::TurnCountdown ? 1 : 0; };
        ASSERT_TRUE(WaitUntil([&] { return ticks >= 8; }));
        c.link.onTickStep = nullptr;
        const QByteArray mark(wire::FRAME_SIZE, char(0xEE));
        ASSERT_TRUE(c.form->Winsock1->SendData(std::span(reinterpret_cast<const std::uint8_t *>(mark.constData()),
                                                         std::size_t(mark.size()))));
        ASSERT_TRUE(WaitUntil([&] { return !server.frames[1].empty() && server.frames[1].back() == mark; }));
        server.frames[1].pop_back();
        EXPECT_EQ(server.Sent(1).size(), 1u) << server.Log();

        server.Send(CMD_READY, resumed);
        ASSERT_TRUE(WaitUntil([&] { return c.link.frameKey == resumed; }));
        // The last frame queued here, marked apart from the client's own
        // keep-alives: its timer may have queued one while the link was
        // down, ahead of the answer, and that one coming out says nothing of
        // what follows it.
        wire::InfoRecord keepAlive;
        keepAlive.Cmd = CMD_KEEPALIVE;
        keepAlive.value[3] = 0x2A;
        const wire::Frame marked = wire::EncodeFrame(keepAlive, c.link.frameKey);
        const QByteArray markedBytes(reinterpret_cast<const char *>(marked.data()), wire::FRAME_SIZE);
        General::SendCommand(c, keepAlive);
        ASSERT_TRUE(WaitUntil([&] {
            return std::find(server.frames[1].begin(), server.frames[1].end(), markedBytes) != server.frames[1].end();
        })) << server.Log();
        std::vector<int> claims;
        for (const auto &[cmd, key] : server.Sent(1)) {
            if (cmd == CMD_RECONNECT)
                continue;
            EXPECT_EQ(key, resumed) << "command " << cmd;
            if (cmd == CMD_CLAIM)
                claims.push_back(cmd);
        }
        EXPECT_EQ(claims.size(), keyChanges ? 0u : 1u)
            << "the answer given while the link was down; " << server.Log() << "frames the client refused "
            << c.link.sendDropped << ", unsent " << c.link.sendRing.Unread() / wire::FRAME_SIZE;
        EXPECT_FALSE(t.app.Ended());
    }
}

} // namespace
