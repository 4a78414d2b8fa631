// The SOCKS5 handshake: its requests and replies as bytes, then whole
// handshakes against a real proxy (microsocks on loopback) and against a
// scripted proxy that misbehaves.
#include "game_server.h"
#include "link/commands.h"
#include "link/hall_link.h"
#include "link/login_frame.h"
#include "link/proxy_link.h"
#include "link/socks5.h"
#include "loopback.h"
#include "platform/tcp_client.h"
#include "test_client.h"
#include "window/main_form.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QProcess>
#include <QTimer>

#include <functional>

namespace {

using Mod_Proxy::ReplyVerdict;
using Bytes = std::vector<std::uint8_t>;

// Checks the SOCKS5 client code at three levels: the pure functions that build requests and judge
// replies, whole handshakes through a microsocks process to a GameServer, and handshakes with a
// proxy whose replies are scripted. Odd steps (1, 3, 5) send the method offer, the login and the
// connect request; even steps (2, 4, 6) judge the replies to them. A failure shows one of these
// three messages, depending on the stage it happened in, and the fixtures read it from the test
// application's recorded boxes.
const QString kRequestFailed = QStringLiteral("请求代理失败！");
const QString kAuthFailed = QStringLiteral("代理服务器用户验证失败！");
const QString kConnectFailed = QStringLiteral("通过代理连接主站失败！");

TEST(Socks5Requests, BytesOfEachRequest)
{
    const wire::ProxyLoginRecord auth{QStringLiteral("ann"), QStringLiteral("pw")};
    const wire::HostRecord server{QStringLiteral("10.0.0.5"), 8000};
    // Version 5 and two methods on offer: 0 for no login, 2 for user and password.
    EXPECT_EQ(Mod_Proxy::BuildRequest(1, auth, server), (Bytes{5, 2, 0, 2}));
    // The login has a version of its own, 1, and each field is preceded by its length.
    EXPECT_EQ(Mod_Proxy::BuildRequest(3, auth, server), (Bytes{1, 3, 'a', 'n', 'n', 2, 'p', 'w'}));
    // The port goes high byte first: 8000 is 0x1F40.
    EXPECT_EQ(Mod_Proxy::BuildRequest(5, auth, server), (Bytes{5, 1, 0, 1, 10, 0, 0, 5, 0x1F, 0x40}));
    // An empty user name still sends its length byte, 0, or the proxy would take the password's
    // length for it.
    EXPECT_EQ(Mod_Proxy::BuildRequest(3, {QString(), QStringLiteral("x")}, server), (Bytes{1, 0, 1, 'x'}));
    // Of "1.300.x" only the 1 fits a byte; 300 is too large, x is no number and the fourth part is
    // absent, which gives 1.0.0.0. Port 40000 is 0x9C40.
    EXPECT_EQ(Mod_Proxy::BuildRequest(5, auth, {QStringLiteral("1.300.x"), 40000}),
              (Bytes{5, 1, 0, 1, 1, 0, 0, 0, 0x9C, 0x40}))
        << "parts that are not bytes stay 0; ports above 32,767 travel as they are";
    // Version, length, 255 characters and the zero length of the empty password make 258 bytes; a
    // longer name would not fit its one-byte length.
    EXPECT_EQ(Mod_Proxy::BuildRequest(3, {QString(300, u'u'), QString()}, server).size(), 1u + 1 + 255 + 1)
        << "a field holds at most 255 characters";
    // Step 2 waits for a reply, so there is nothing to send.
    EXPECT_TRUE(Mod_Proxy::BuildRequest(2, auth, server).empty());
}

TEST(Socks5Replies, EveryByteIsCheckedBeforeUse)
{
    // The defaults of the last three fields serve the rows whose verdict has no next step, no
    // bytes used or no message.
    struct Case {
        const char *name;
        int step;
        Bytes reply;
        ReplyVerdict::Kind kind;
        int next = 0;
        std::size_t used = 0;
        QString failure = {};
    };
    // The bytes used by a connect reply are four of head, the address and two of port: 4 + 4 + 2 =
    // 10 for IPv4, 4 + 16 + 2 = 22 for IPv6, and 4 + 1 + 2 + 2 = 9 for a two-letter name with its
    // length byte. A reply cut short asks for more, but an unknown address type fails at once,
    // since its length cannot be told.
    const std::vector<Case> cases{
        {"method: user and password", 2, {5, 2}, ReplyVerdict::SendNext, 3, 2},
        {"method: none needed skips the login", 2, {5, 0}, ReplyVerdict::SendNext, 5, 2},
        {"method: nothing acceptable", 2, {5, 0xFF}, ReplyVerdict::Failed, 0, 0, kRequestFailed},
        {"method: wrong version", 2, {4, 0}, ReplyVerdict::Failed, 0, 0, kRequestFailed},
        {"method: half a reply", 2, {5}, ReplyVerdict::NeedMore},
        {"method: nothing yet", 2, {}, ReplyVerdict::NeedMore},
        {"login accepted", 4, {1, 0}, ReplyVerdict::SendNext, 5, 2},
        {"login refused", 4, {1, 1}, ReplyVerdict::Failed, 0, 0, kAuthFailed},
        {"login: wrong version", 4, {5, 0}, ReplyVerdict::Failed, 0, 0, kAuthFailed},
        {"connected, IPv4", 6, {5, 0, 0, 1, 127, 0, 0, 1, 0x1F, 0x40}, ReplyVerdict::Connected, 0, 10},
        {"connected, IPv6", 6, {5, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         ReplyVerdict::Connected, 0, 22},
        {"connected, host name", 6, {5, 0, 0, 3, 2, 'a', 'b', 0, 80}, ReplyVerdict::Connected, 0, 9},
        {"connected, bound address cut short", 6, {5, 0, 0, 1, 127, 0}, ReplyVerdict::NeedMore},
        {"connected, host name length missing", 6, {5, 0, 0, 3}, ReplyVerdict::NeedMore},
        {"connect: unknown address type", 6, {5, 0, 0, 9, 1, 2, 3, 4, 5, 6}, ReplyVerdict::Failed, 0, 0, kConnectFailed},
        {"connect: reserved byte set", 6, {5, 0, 1, 1, 1, 2, 3, 4, 5, 6}, ReplyVerdict::Failed, 0, 0, kConnectFailed},
        {"connect: wrong version", 6, {4, 0, 0, 1, 1, 2, 3, 4, 5, 6}, ReplyVerdict::Failed, 0, 0, kConnectFailed},
        {"step without a reply", 5, {5, 0}, ReplyVerdict::NeedMore},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const ReplyVerdict v = Mod_Proxy::ExamineReply(k.step, k.reply);
        EXPECT_EQ(v.kind, k.kind);
        // The next step is compared only where the verdict sends something.
        if (k.kind == ReplyVerdict::SendNext) {
            EXPECT_EQ(v.nextStep, k.next);
        }
        // The count of used bytes matters on success alone: what lies behind them belongs to
        // whatever comes next.
        if (k.kind == ReplyVerdict::SendNext || k.kind == ReplyVerdict::Connected) {
            EXPECT_EQ(v.used, k.used);
        }
        // Compared for each kind, so a verdict that is no failure must leave the message empty.
        EXPECT_EQ(v.failure, k.failure);
    }
    // Every refusal code of the connect reply.
    for (std::uint8_t code = 1; code <= 8; ++code) {
        const Bytes reply{5, code, 0, 1, 0, 0, 0, 0, 0, 0};
        const ReplyVerdict v = Mod_Proxy::ExamineReply(6, reply);
        // The cast makes the code print as a number; a std::uint8_t would print as a character.
        EXPECT_EQ(v.kind, ReplyVerdict::Failed) << int(code);
        EXPECT_EQ(v.failure, kConnectFailed);
    }
}

// A port that nothing listens on (it was free a moment ago).
quint16 DeadPort()
{
    LoopbackPeer gone;
    // The port is read before the peer is destroyed, and its destruction frees the port.
    return gone.Port();
}

// microsocks on loopback with a user and a password.
class RealProxy : public ::testing::Test {
protected:
    void SetUp() override
    {
        // microsocks takes its port on the command line, so one has to be picked before it starts.
        proxyPort = DeadPort();
        proxy.setProgram(QStringLiteral("microsocks"));
        proxy.setArguments({QStringLiteral("-i"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                            QString::number(proxyPort), QStringLiteral("-u"), QStringLiteral("ann"),
                            QStringLiteral("-P"), QStringLiteral("s3cret")});
        proxy.start();
        // Waits without a time limit; a program that cannot be started ends the wait with false.
        ASSERT_TRUE(proxy.waitForStarted(-1)) << "microsocks must be installed";
        // Up once it accepts a connection.
        ASSERT_TRUE(WaitUntil([&] {
            // Each try uses a fresh socket, which closes again when the try ends.
            QTcpSocket probe;
            probe.connectToHost(QStringLiteral("127.0.0.1"), proxyPort);
            return probe.waitForConnected(100);
        }));
        ASSERT_TRUE(server.Listen());
    }
    // Runs even when an assertion in SetUp failed. Waiting after the kill lets the process end
    // before its QProcess is destroyed.
    void TearDown() override
    {
        proxy.kill();
        proxy.waitForFinished();
    }
    // Fills in the link state by hand and starts the handshake. The password is the proxy's; the
    // game login inside loginFrame stays "ann" and "pw", so a wrong one here fails at the proxy
    // and not at the server.
    void Start(const QString &password, quint16 serverPort)
    {
        LinkState &l = t.c().link;
        l.proxyHost = {QStringLiteral("127.0.0.1"), proxyPort};
        l.proxyAuth = {QStringLiteral("ann"), password};
        l.serverHost = {QStringLiteral("127.0.0.1"), serverPort};
        l.loginFrame = wire::BuildLoginFrame(QStringLiteral("ann"), QStringLiteral("pw"));
        l.proxyReplyTimeoutMs = 5000;
        Mod_Proxy::ConnectViaProxy(t.c());
    }

    QProcess proxy;
    quint16 proxyPort = 0;
    GameServer server{GameServer::Options{}};
    // Declared last, so it is destroyed first, while the server and the proxy object still exist.
    TestClient t;
};

TEST_F(RealProxy, RightPasswordReachesTheServerAndLogsIn)
{
    Start(QStringLiteral("s3cret"), server.Port());
    ASSERT_TRUE(WaitUntil([&] { return t.c().link.loggedIn; }));
    // Exactly one login reached the server, which shows that the handshake's own bytes were not
    // passed on as frames.
    EXPECT_EQ(server.Received().value(QStringLiteral("CMD_LOGIN")), 1);
    EXPECT_TRUE(t.c().link.linkReady);
    EXPECT_TRUE(t.app.boxes.empty());
    EXPECT_EQ(t.hall.posted.front(), WM_HALL_CONNECTED);
}

// The hall's new login after a reconnect at the old table: through the
// proxy too it is a login, which the new table takes.
TEST_F(RealProxy, TheHallsNewLoginAfterAReconnectIsALogin)
{
    // Sets the link up as a reconnect leaves it: a key and a ticket from the old table, and a
    // login frame whose command has become CMD_RECONNECT. The hall's request has to send a login
    // in spite of that.
    LinkState &l = t.c().link;
    l.proxyKind = 5;
    l.proxyHost = {QStringLiteral("127.0.0.1"), proxyPort};
    l.proxyAuth = {QStringLiteral("ann"), QStringLiteral("s3cret")};
    l.serverHost = {QStringLiteral("127.0.0.1"), server.Port()};
    l.loginUser = QStringLiteral("ann");
    l.loginPassword = QStringLiteral("pw");
    l.loginFrame = wire::BuildLoginFrame(l.loginUser, l.loginPassword);
    l.frameKey = {0x55, 0x66};
    l.reconnectTicket = {1, 2, 3, 4};
    l.loginFrame[3] = CMD_RECONNECT;
    wire::StampKey(l.loginFrame, l.frameKey);
    Api::WndProc(t.c(), WM_HALL_LOGIN);
    // Waits for either outcome, so that a refused login fails the next check instead of running
    // out the time.
    ASSERT_TRUE(WaitUntil([&] { return l.loggedIn || !t.app.boxes.empty(); }));
    EXPECT_TRUE(l.loggedIn);
    EXPECT_EQ(server.Received().value(QStringLiteral("CMD_LOGIN")), 1);
    EXPECT_EQ(server.Received().value(QStringLiteral("CMD_RECONNECT")), 0);
    EXPECT_FALSE(t.app.Ended());
}

TEST_F(RealProxy, WrongPasswordIsRefused)
{
    Start(QStringLiteral("guess"), server.Port());
    ASSERT_TRUE(WaitUntil([&] { return !t.app.boxes.empty(); }));
    EXPECT_EQ(t.app.boxes[0].first, kAuthFailed);
    EXPECT_EQ(t.c().form->Winsock1->State(), platform::TcpClient::sckClosed);
    EXPECT_FALSE(t.c().link.linkReady);
    // The refusal comes at step 4, before the connect request names the server, so nothing arrives
    // there.
    EXPECT_TRUE(server.Received().isEmpty());
}

TEST_F(RealProxy, UnreachableServer)
{
    // The proxy accepts the password and then finds no listener at the target, so the message is
    // that of the connect step.
    Start(QStringLiteral("s3cret"), DeadPort());
    ASSERT_TRUE(WaitUntil([&] { return !t.app.boxes.empty(); }));
    EXPECT_EQ(t.app.boxes[0].first, kConnectFailed);
    EXPECT_EQ(t.c().form->Winsock1->State(), platform::TcpClient::sckClosed);
}

// A proxy on loopback that answers each request with the next scripted
// reply (or nothing once the script runs out).
class ScriptedProxy : public ::testing::Test {
protected:
    // Starts the listener with a script, connects the client through it and returns once a message
    // is shown or the link is ready.
    void Run(std::vector<QByteArray> replies)
    {
        // The lambdas are mutable and hold the script by value, so each connection works through
        // its own copy from the start.
        QObject::connect(&listener, &QTcpServer::newConnection, [this, replies]() mutable {
            QTcpSocket *s = listener.nextPendingConnection();
            QObject::connect(s, &QTcpSocket::readyRead, [s, replies]() mutable {
                // The request is dropped unread: one reply goes out per arrival of data, whatever
                // the client sent.
                s->readAll();
                if (!replies.empty()) {
                    s->write(replies.front());
                    replies.erase(replies.begin());
                }
            });
        });
        listener.listen(QHostAddress::LocalHost, 0);
        LinkState &l = t.c().link;
        l.proxyHost = {QStringLiteral("127.0.0.1"), listener.serverPort()};
        // Just a target to put in the connect request; the scripted proxy opens no connection to
        // it.
        l.serverHost = {QStringLiteral("127.0.0.1"), 9};
        // Short, because the cases with a silent or truncated reply end by this timeout.
        l.proxyReplyTimeoutMs = 300;
        Mod_Proxy::ConnectViaProxy(t.c());
        ASSERT_TRUE(WaitUntil([&] { return !t.app.boxes.empty() || t.c().link.linkReady; }))
            << "every handshake ends";
    }
    // Empty when no box was shown, so a missing message fails the comparison instead of reading
    // past the end.
    QString Message() const { return t.app.boxes.empty() ? QString() : t.app.boxes[0].first; }

    QTcpServer listener;
    TestClient t;
};

TEST_F(ScriptedProxy, BadRepliesEndWithTheirMessage)
{
    struct Case {
        const char *name;
        std::vector<QByteArray> replies;
        QString message;
    };
    // Lengths are given explicitly because a QByteArray made from a bare literal would stop at its
    // first zero byte. The expected message follows the stage reached: in "silent after the login"
    // the method and the login succeed, the script runs out, and the connect step reports the
    // failure.
    const std::vector<Case> cases{
        {"never answers", {}, kRequestFailed},
        {"wrong version", {QByteArray("\x04\x00", 2)}, kRequestFailed},
        {"truncated method reply", {QByteArray("\x05", 1)}, kRequestFailed},
        {"truncated login reply", {QByteArray("\x05\x02", 2), QByteArray("\x01", 1)}, kAuthFailed},
        {"silent after the login", {QByteArray("\x05\x02", 2), QByteArray("\x01\x00", 2)}, kConnectFailed},
        {"refused host", {QByteArray("\x05\x00", 2), QByteArray("\x05\x04\x00\x01\0\0\0\0\0\0", 10)}, kConnectFailed},
        {"truncated connect reply", {QByteArray("\x05\x00", 2), QByteArray("\x05\x00\x00\x01\x7f", 5)}, kConnectFailed},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // One client serves all the cases, and Message reads the first box, so the boxes of the
        // case before must go.
        t.app.boxes.clear();
        listener.close();
        // Takes off the handler of the previous Run. Left connected, it would run first and take
        // the new connection with the old script.
        listener.disconnect();
        Run(k.replies);
        EXPECT_EQ(Message(), k.message);
        EXPECT_FALSE(t.c().link.linkReady);
        EXPECT_EQ(t.c().form->Winsock1->State(), platform::TcpClient::sckClosed);
    }
}

TEST_F(ScriptedProxy, BytesBehindTheConnectReplyAreGameFrames)
{
    QByteArray frame(272, '\0');
    frame[3] = char(CMD_LOGIN);
    frame[15] = 1;
    // The connect reply and the frame go out in one write of 282 bytes. The handshake may use up
    // the first 10 alone; the other 272 have to move to the game's receive ring.
    Run({QByteArray("\x05\x00", 2), QByteArray("\x05\x00\x00\x01\x7f\0\0\x01\x1f\x40", 10) + frame});
    EXPECT_TRUE(t.c().link.linkReady);
    EXPECT_EQ(t.c().link.recvRing.Unread(), 272);
    // Nothing may stay behind in the handshake's buffer, where the game would not look for it.
    EXPECT_EQ(t.c().link.proxyReply.Unread(), 0);
}

// Before any login the failed handshake is the end of the start-up: the
// message, then back to the hall.
TEST(ProxyConnect, UnreachableProxyEndsTheStartUpWithAMessage)
{
    TestClient t;
    t.c().link.proxyHost = {QStringLiteral("127.0.0.1"), DeadPort()};
    Mod_Proxy::ConnectViaProxy(t.c());
    // Checked without waiting: ConnectViaProxy has already reported the failure when it returns.
    ASSERT_EQ(t.app.boxes.size(), 1u);
    EXPECT_EQ(t.app.boxes[0].first, kRequestFailed);
    EXPECT_TRUE(t.app.Ended());
    EXPECT_EQ(t.hall.restored, 1);
}

// A player who left a table and sits down at the next: the hall asks for a
// new login, and a proxy that fails it costs the message alone. The client
// waits for the hall, whose next request logs in.
TEST_F(RealProxy, AFailedLoginForTheNextTableWaitsForTheHall)
{
    // Each case spoils one setting of a working link through breakProxy and names the message that
    // results.
    struct Case {
        const char *name;
        std::function<void(LinkState &)> breakProxy;
        QString message;
    };
    const quint16 gone = DeadPort();
    const Case cases[] = {
        {"the proxy gone", [gone](LinkState &l) { l.proxyHost.Port = gone; }, kRequestFailed},
        {"the proxy refuses the password", [](LinkState &l) { l.proxyAuth.Password = QStringLiteral("guess"); },
         kAuthFailed},
    };
    LinkState &l = t.c().link;
    t.clock.stepPerRead = 0.05;  // the leave's waits read the clock
    l.proxyKind = wire::CONNECT_SOCKS5;
    l.loginUser = QStringLiteral("ann");
    l.loginPassword = QStringLiteral("pw");
    Start(QStringLiteral("s3cret"), server.Port());
    ASSERT_TRUE(WaitUntil([&] { return l.loggedIn; }));
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Api::WndProc(t.c(), WM_HALL_IDLE);  // the player leaves the table
        ASSERT_FALSE(l.loggedIn);
        // Counted after the leave, so that the comparison below covers the failed login alone.
        const int restored = t.hall.restored;
        t.app.boxes.clear();
        const auto host = l.proxyHost;
        const auto auth = l.proxyAuth;
        k.breakProxy(l);
        Api::WndProc(t.c(), WM_HALL_LOGIN);
        ASSERT_TRUE(WaitUntil([&] { return !t.app.boxes.empty(); }));
        EXPECT_EQ(t.app.boxes[0].first, k.message);
        // The condition stays false, so the events run for the whole 200 ms and a late end of the
        // program would still be seen.
        WaitUntil([] { return false; }, 200);
        EXPECT_FALSE(t.app.Ended());
        EXPECT_EQ(t.hall.restored, restored) << "the hall is not called back: it is there already";

        // The good settings return, and the login that follows also seats the player again, which
        // the next case needs for its leave.
        l.proxyHost = host;
        l.proxyAuth = auth;
        Api::WndProc(t.c(), WM_HALL_LOGIN);
        ASSERT_TRUE(WaitUntil([&] { return l.loggedIn || t.app.Ended(); }));
        EXPECT_FALSE(t.app.Ended());
    }
}

} // namespace
