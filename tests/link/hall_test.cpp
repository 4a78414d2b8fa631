// The hall: its messages over the local socket, and the table window's
// answers to them.
#include "link/commands.h"
#include "link/hall_link.h"
#include "link/login_frame.h"
#include "link/reconnect.h"
#include "platform/tcp_client.h"
#include "loopback.h"
#include "platform/hall_channel.h"
#include "platform/local_hall.h"
#include "test_client.h"
#include "window/main_form.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>

namespace {

// Checks the hall link at three levels, from raw bytes up to the client's reactions. The first
// test encodes and splits messages in memory. The fixture then runs a QLocalServer in the hall's
// place, so LocalHall's posts and its receiver are exercised over a real socket, with both ends
// driven by the same event loop. The last tests hand message numbers straight to Api::WndProc and
// look at what was posted back, or at what a loopback peer received after a login request.
TEST(HallChannel, MessagesAreTwelveBytesAndWaitUntilWhole)
{
    // Each field is 32 bits with the low byte first, so 0xF120 travels as 20 f1 00 00.
    const QByteArray bytes = hall_channel::Encode({0x467, 0xF120, 7});
    EXPECT_EQ(bytes, QByteArray::fromHex("67040000" "20f10000" "07000000"));
    QByteArray pending = bytes.left(5);
    EXPECT_FALSE(hall_channel::TakeMessage(pending));
    // 5 + 7 + 3 = 15 bytes: taking one message removes 12 and must leave 3.
    pending += bytes.mid(5) + bytes.left(3);
    const auto m = hall_channel::TakeMessage(pending);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->msg, 0x467u);
    EXPECT_EQ(m->wParam, 0xF120u);
    EXPECT_EQ(pending.size(), 3) << "the next message's start stays";
    EXPECT_NE(hall_channel::ServerName(QStringLiteral("Tolvane")), hall_channel::ServerName(QStringLiteral("大厅")));
}

// A hall on a local socket, recording what the client sends it.
class LocalHallTest : public ::testing::Test {
protected:
    // Removing the name first clears a socket file left by a crashed run, which would make listen
    // fail on Unix. The ASSERT leaves only this helper, not the calling test.
    void Listen()
    {
        QLocalServer::removeServer(hall_channel::ServerName(title));
        ASSERT_TRUE(server.listen(hall_channel::ServerName(title)));
        QObject::connect(&server, &QLocalServer::newConnection, [this] {
            peer = server.nextPendingConnection();
            QObject::connect(peer, &QLocalSocket::readyRead, [this] {
                // A read may end inside a message, so the bytes collect in pending and the loop
                // takes out whatever is whole.
                pending += peer->readAll();
                while (auto m = hall_channel::TakeMessage(pending))
                    got.push_back(*m);
            });
        });
    }

    // The process id keeps test processes running side by side from meeting on one server name.
    const QString title = QStringLiteral("测试大厅 %1").arg(QCoreApplication::applicationPid());
    QLocalServer server;
    // Null until the event loop has delivered newConnection; the server owns the socket.
    QLocalSocket *peer = nullptr;
    QByteArray pending;
    std::vector<hall_channel::Message> got;
    platform::LocalHall hall;
};

TEST_F(LocalHallTest, NoHallNoWindow)
{
    EXPECT_FALSE(hall.Find(title));
    hall.Post(title, 0x303);  // nothing to post to: no harm
}

TEST_F(LocalHallTest, MessagesBothWays)
{
    Listen();
    ASSERT_TRUE(hall.Find(title));
    hall.Post(title, 0x16);
    hall.Restore(title);
    hall.Minimize(title);
    // Waiting here also guarantees that peer is set before it is written to below.
    ASSERT_TRUE(WaitUntil([&] { return got.size() == 3; }));
    EXPECT_EQ(got[0].msg, 0x16u);
    EXPECT_EQ(got[1].msg, hall_channel::WM_SYSCOMMAND);
    EXPECT_EQ(got[1].wParam, hall_channel::SC_RESTORE);
    EXPECT_EQ(got[2].wParam, hall_channel::SC_MINIMIZE);

    std::vector<std::uint32_t> received;
    hall.SetReceiver([&](std::uint32_t m) { received.push_back(m); });
    // 12 + 6 bytes: 0x465 is whole and must be delivered, while half of 0x400 has to wait for its
    // other six bytes.
    peer->write(hall_channel::Encode({0x465, 0, 0}) + hall_channel::Encode({0x400, 0, 0}).left(6));
    peer->flush();
    ASSERT_TRUE(WaitUntil([&] { return received.size() == 1; }));
    peer->write(hall_channel::Encode({0x400, 0, 0}).mid(6));
    ASSERT_TRUE(WaitUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(received, (std::vector<std::uint32_t>{0x465, 0x400}));
}

TEST(HallMessages, StateQueriesAndRequests)
{
    struct Case {
        const char *name;
        std::uint32_t msg;
        bool loginSent, inHand, hallThere;
        std::vector<std::uint32_t> answers;
    };
    // The two queries rank the state differently: with a hand running, WM_HALL_CONNECTED answers
    // WM_HALL_LOGGEDIN if loginSent is set and WM_HALL_INGAME if not. An empty list means nothing
    // may be posted.
    const std::vector<Case> cases{
        {"in game? during a hand", WM_HALL_INGAME, false, true, true, {WM_HALL_INGAME}},
        {"in game? between hands", WM_HALL_INGAME, false, false, true, {WM_HALL_IDLE}},
        {"in game? with no hall", WM_HALL_INGAME, false, true, false, {}},
        {"connected? while logging in, even in a hand", WM_HALL_CONNECTED, true, true, true, {WM_HALL_LOGGEDIN}},
        {"connected? during a hand", WM_HALL_CONNECTED, false, true, true, {WM_HALL_INGAME}},
        {"connected? idle: leaves", WM_HALL_CONNECTED, false, false, true, {WM_HALL_IDLE}},
        {"leave", WM_HALL_IDLE, true, true, true, {WM_HALL_IDLE}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // A new client for each case, so posted holds that case's answers alone.
        TestClient t;
        t.c().link.loginSent = k.loginSent;
        t.c().table.inHand = k.inHand;
        t.hall.present = k.hallThere;
        Api::WndProc(t.c(), k.msg);
        EXPECT_EQ(t.hall.posted, k.answers);
    }
}

// After a reconnect at the old table the login frame had become a
// reconnect frame with that session's key and ticket; the hall's new login
// is a login as start-up built it.
TEST(HallMessages, LoginRequestConnectsAgainWithALoginFrame)
{
    TestClient t;
    LoopbackPeer peer;
    LinkState &l = t.c().link;
    l.serverHost = {QStringLiteral("127.0.0.1"), peer.Port()};
    l.loginUser = QStringLiteral("ann");
    l.loginPassword = QStringLiteral("pw");
    l.loginFrame = wire::BuildLoginFrame(l.loginUser, l.loginPassword);
    // Nonzero key and ticket, so that leftovers of the old session would show in the comparison
    // with a fresh login frame.
    l.frameKey = {0x55, 0x66};
    l.reconnectTicket = {1, 2, 3, 4};
    l.proxyKind = 3;  // the frame is rewritten, and no connection is made
    General::ReconnectServer(t.c());
    // Proves the setup: had the login frame stayed in place, the comparison below would pass
    // without any rebuilding.
    ASSERT_EQ(l.loginFrame[3], CMD_RECONNECT);
    l.proxyKind = 0;
    t.c().table.custom[0].UserName.clear();  // as the session reset leaves it

    // Unread bytes of the old connection, which must not run into the new one's stream.
    l.recvRing.Append(std::vector<std::uint8_t>(300, 1));
    t.c().window.buttonPressed[2] = true;
    Api::WndProc(t.c(), WM_HALL_LOGIN);
    const wire::Frame login = wire::BuildLoginFrame(QStringLiteral("ann"), QStringLiteral("pw"));
    EXPECT_EQ(l.loginFrame, login);
    EXPECT_EQ(t.c().table.custom[0].UserName, QStringLiteral("ann")) << "the new seating finds the player by it";
    EXPECT_TRUE(l.loginTimer.on);
    EXPECT_TRUE(l.loginSent);
    EXPECT_EQ(l.recvRing.Unread(), 0);
    EXPECT_FALSE(t.c().window.buttonPressed[2]);
    ASSERT_TRUE(peer.WaitForClient());
    // The client's tick has to run while waiting, and the frame may arrive in pieces, hence the
    // wait for all 272 bytes.
    ASSERT_TRUE(WaitUntil([&] {
        t.Tick();
        return peer.Received().size() >= 272;
    }));
    // Only the first 272 bytes count; the client may already have sent more.
    EXPECT_EQ(peer.Received().left(272), QByteArray(reinterpret_cast<const char *>(login.data()), 272))
        << "command 18, no key, no ticket";
}

} // namespace
