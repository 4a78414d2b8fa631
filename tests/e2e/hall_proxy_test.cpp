// The programs as a player meets them, over loopback: the stand-in hall
// starts the client, which reaches the stand-in server directly or through
// a real SOCKS5 proxy (microsocks), loses its link and comes back.
#include "loopback.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>

#include <memory>

namespace {

const QString kBin = QStringLiteral(MJ_BIN_DIR);

// A program run for the test, its output gathered as it comes.
class Program {
public:
    Program(const QString &path, const QStringList &args)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("MJ_SOUND"), QStringLiteral("off"));
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&process_, &QProcess::readyRead, [this] { output_ += process_.readAll(); });
        process_.start(path, args);
    }
    ~Program()
    {
        process_.terminate();
        if (!process_.waitForFinished(3000))
            process_.kill();
        process_.waitForFinished(1000);
    }
    bool Started() { return process_.waitForStarted(); }
    bool WaitFor(const QString &pattern, int ms = 15000)
    {
        const QRegularExpression re(pattern);
        return WaitUntil([&] { return re.match(QString::fromUtf8(output_)).hasMatch(); }, ms);
    }
    bool Finished() const { return process_.state() == QProcess::NotRunning; }
    QString Output() const { return QString::fromUtf8(output_); }

private:
    QProcess process_;
    QByteArray output_;
};

quint16 FreePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

std::unique_ptr<Program> StartServer(const QStringList &extra, quint16 &port)
{
    auto server = std::make_unique<Program>(kBin + QStringLiteral("/standin-server"),
                                            QStringList{QStringLiteral("--port"), QStringLiteral("0"),
                                                        QStringLiteral("--verbose")} + extra);
    const QRegularExpression re(QStringLiteral("listening on 127.0.0.1:(\\d+)"));
    if (server->WaitFor(re.pattern(), 5000))
        port = quint16(re.match(server->Output()).captured(1).toUInt());
    return server;
}

TEST(HallToServer, ThroughTheProxyLoginDropAndReconnectWithTicketAndKey)
{
    quint16 serverPort = 0;
    // The seating is settled at once (no robots, no hand), so the ticket is
    // there before the drop.
    auto server = StartServer({QStringLiteral("--drop-after"), QStringLiteral("1500"), QStringLiteral("--no-table")},
                              serverPort);
    ASSERT_NE(serverPort, 0);
    const quint16 proxyPort = FreePort();
    Program proxy(QStringLiteral("microsocks"),
                  {QStringLiteral("-i"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(proxyPort),
                   QStringLiteral("-u"), QStringLiteral("ann"), QStringLiteral("-P"), QStringLiteral("s3cret")});
    ASSERT_TRUE(proxy.Started());
    ASSERT_TRUE(WaitUntil([&] {
        QTcpSocket probe;
        probe.connectToHost(QStringLiteral("127.0.0.1"), proxyPort);
        return probe.waitForConnected(100);
    }));

    Program hall(kBin + QStringLiteral("/standin-hall"),
                 {QStringLiteral("--client"), kBin + QStringLiteral("/mjclient"), QStringLiteral("--port"),
                  QString::number(serverPort), QStringLiteral("--mode"), QStringLiteral("5"),
                  QStringLiteral("--proxy-host"), QStringLiteral("127.0.0.1"), QStringLiteral("--proxy-port"),
                  QString::number(proxyPort), QStringLiteral("--proxy-user"), QStringLiteral("ann"),
                  QStringLiteral("--proxy-password"), QStringLiteral("s3cret"), QStringLiteral("--title"),
                  QStringLiteral("Tolvane")});
    ASSERT_TRUE(hall.Started());

    ASSERT_TRUE(server->WaitFor(QStringLiteral("client: CMD_LOGIN .*key=0,0")));
    ASSERT_TRUE(hall.WaitFor(QStringLiteral("got restore")));
    ASSERT_TRUE(hall.WaitFor(QStringLiteral("got WM_HALL_CONNECTED")));
    ASSERT_TRUE(server->WaitFor(QStringLiteral("dropping the client's link")));
    // The seating's ticket (-2) and the last key come back byte for byte.
    ASSERT_TRUE(server->WaitFor(QStringLiteral("client: CMD_RECONNECT .*key=18,52 ticket=4294967294"), 20000))
        << qPrintable(server->Output());
    EXPECT_FALSE(hall.Output().contains(QStringLiteral("ended")));
}

TEST(HallToServer, ARefusedLoginEndsTheClient)
{
    quint16 serverPort = 0;
    auto server = StartServer({QStringLiteral("--login-result"), QStringLiteral("3")}, serverPort);
    ASSERT_NE(serverPort, 0);
    Program hall(kBin + QStringLiteral("/standin-hall"),
                 {QStringLiteral("--client"), kBin + QStringLiteral("/mjclient"), QStringLiteral("--port"),
                  QString::number(serverPort), QStringLiteral("--title"), QStringLiteral("Tolvane")});
    ASSERT_TRUE(hall.Started());
    ASSERT_TRUE(server->WaitFor(QStringLiteral("client: CMD_LOGIN")));
    ASSERT_TRUE(hall.WaitFor(QStringLiteral("got WM_HALL_LOGIN")));
    ASSERT_TRUE(hall.WaitFor(QStringLiteral("the table client ended"))) << qPrintable(hall.Output());
    EXPECT_EQ(hall.Output().count(QStringLiteral("got restore")), 2) << "at start-up, and before the end";
}

// The stand-in server seats three robots beside the client and starts a
// hand; the client builds the wall and tells the hall.
TEST(HallToServer, TheTableIsSeatedAndAHandStarts)
{
    quint16 serverPort = 0;
    auto server = StartServer({QStringLiteral("--seed"), QStringLiteral("3"), QStringLiteral("--pace"), QStringLiteral("50")},
                              serverPort);
    ASSERT_NE(serverPort, 0);
    Program hall(kBin + QStringLiteral("/standin-hall"),
                 {QStringLiteral("--client"), kBin + QStringLiteral("/mjclient"), QStringLiteral("--port"),
                  QString::number(serverPort), QStringLiteral("--title"), QStringLiteral("Tolvane")});
    ASSERT_TRUE(hall.Started());
    ASSERT_TRUE(server->WaitFor(QStringLiteral("table: seated: player1 in seat")));
    ASSERT_TRUE(server->WaitFor(QStringLiteral("table: hand 1: dealer seat")));
    ASSERT_TRUE(hall.WaitFor(QStringLiteral("got WM_HALL_HANDSTART"), 20000)) << qPrintable(hall.Output());
    EXPECT_TRUE(hall.Output().contains(QStringLiteral("got minimize"))) << "the full table comes forward";
    EXPECT_FALSE(hall.Output().contains(QStringLiteral("ended")));
}

// --arrange-claims, as its help names it: the first hand is dealt by the
// client's seat with the arranged flipped tile.
TEST(HallToServer, TheArrangedHandIsDealtByTheClient)
{
    Program help(kBin + QStringLiteral("/standin-server"), {QStringLiteral("--help")});
    ASSERT_TRUE(help.WaitFor(QStringLiteral("--arrange-claims")));
    quint16 serverPort = 0;
    auto server = StartServer({QStringLiteral("--seed"), QStringLiteral("5"), QStringLiteral("--arrange-claims")},
                              serverPort);
    ASSERT_NE(serverPort, 0);
    Program hall(kBin + QStringLiteral("/standin-hall"),
                 {QStringLiteral("--client"), kBin + QStringLiteral("/mjclient"), QStringLiteral("--port"),
                  QString::number(serverPort), QStringLiteral("--title"), QStringLiteral("Tolvane")});
    ASSERT_TRUE(hall.Started());
    ASSERT_TRUE(server->WaitFor(QStringLiteral("table: hand 1: dealer seat")));
    const QString out = server->Output();
    const QString seat = QRegularExpression(QStringLiteral("seated: \\S+ in seat (\\d+)")).match(out).captured(1);
    const QString dealer = QRegularExpression(QStringLiteral("hand 1: dealer seat (\\d+)")).match(out).captured(1);
    EXPECT_FALSE(seat.isEmpty());
    EXPECT_EQ(dealer, seat) << qPrintable(out);
    EXPECT_TRUE(out.contains(QStringLiteral("flipped tile 0x87"))) << qPrintable(out);
}

} // namespace
