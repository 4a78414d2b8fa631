// The programs as a player meets them, over loopback: the stand-in hall
// starts the client, which reaches the stand-in server directly or through
// a real SOCKS5 proxy (microsocks), loses its link and comes back.
#include "loopback.h"
#include "platform/hall_channel.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>

#include <memory>

namespace {

const QString kBin = QStringLiteral(MJ_BIN_DIR);
// What a client prints when another one holds its one-instance lock.
const QString kAlreadyRunning = QStringLiteral("Morvane游戏已经运行！");
// The longest wait for anything a program does.
constexpr int kGenerousMs = 120000;

// A program run for the test, its output gathered as it comes. It gets a
// temporary and a runtime folder of its own (or those of `sharing`), where
// the client's one-instance lock and the hall's local socket live: another
// game of this user on the machine neither blocks nor answers it.
class Program {
public:
    Program(const QString &path, const QStringList &args, const Program *sharing = nullptr)
    {
        if (!sharing) {
            for (const char *name : {"tmp", "runtime"}) {
                QDir(folders_.path()).mkdir(QLatin1String(name));
                QFile::setPermissions(folders_.filePath(QLatin1String(name)),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            }
        }
        const QTemporaryDir &folders = sharing ? sharing->folders_ : folders_;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("MJ_SOUND"), QStringLiteral("off"));
        env.insert(QStringLiteral("TMPDIR"), folders.filePath(QStringLiteral("tmp")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folders.filePath(QStringLiteral("runtime")));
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
    bool Started() { return process_.waitForStarted(-1); }
    // Waits for `pattern` in the output; a client that found its lock taken
    // fails the wait at once, saying so. The sanitized programs start and
    // reconnect slowly on a busy machine: the wait is generous, and ends as
    // soon as the line comes.
    ::testing::AssertionResult WaitFor(const QString &pattern, int ms = kGenerousMs)
    {
        const QRegularExpression re(pattern);
        WaitUntil([&] { return re.match(Output()).hasMatch() || Output().contains(kAlreadyRunning); }, ms);
        if (re.match(Output()).hasMatch())
            return ::testing::AssertionSuccess();
        if (Output().contains(kAlreadyRunning))
            return ::testing::AssertionFailure()
                   << "the client ended at once: another client holds its one-instance lock; output:\n"
                   << qPrintable(Output());
        return ::testing::AssertionFailure() << "no \"" << qPrintable(pattern) << "\" within " << ms
                                             << " ms; output:\n" << qPrintable(Output());
    }
    bool Finished() const { return process_.state() == QProcess::NotRunning; }
    int ExitCode() const { return process_.exitCode(); }
    QString Output() const { return QString::fromUtf8(output_); }
    // The program's temporary folder, where its local sockets live.
    QString TmpDir() const { return folders_.filePath(QStringLiteral("tmp")); }

private:
    QTemporaryDir folders_;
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
    if (server->WaitFor(re.pattern()))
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
    }, kGenerousMs));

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
    ASSERT_TRUE(server->WaitFor(QStringLiteral("client: CMD_RECONNECT .*key=18,52 ticket=4294967294")))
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
    ASSERT_TRUE(hall.WaitFor(QStringLiteral("got WM_HALL_HANDSTART"))) << qPrintable(hall.Output());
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

// A server that cannot be reached, or that drops the link before it answers
// the login, leaves the client nothing to wait for: it says so, brings the
// hall back and ends.
TEST(HallToServer, NoServerToLogInToEndsWithAMessageAndTheHall)
{
    enum Proxy { None, Running, Unreachable };
    struct Case {
        const char *name;
        bool dropAtOnce;  // a listener that closes each connection, else nothing listens
        Proxy proxy;
        QString message;
        int restores;  // the hall comes back before the end, and at start-up once the client got that far
    };
    const QString noServer = QStringLiteral("无法连接游戏服务器，请检查您的网络后重新进入游戏！");
    for (const Case &k : {Case{"nothing listens", false, None, noServer, 2},
                          Case{"dropped before the login answer", true, None, noServer, 2},
                          Case{"nothing listens behind the proxy", false, Running,
                               QStringLiteral("通过代理连接主站失败！"), 2},
                          Case{"the proxy cannot be reached", false, Unreachable, QStringLiteral("请求代理失败！"), 1}}) {
        SCOPED_TRACE(k.name);
        QTcpServer dropper;
        quint16 serverPort = FreePort();
        if (k.dropAtOnce) {
            ASSERT_TRUE(dropper.listen(QHostAddress::LocalHost, 0));
            serverPort = dropper.serverPort();
            QObject::connect(&dropper, &QTcpServer::newConnection, [&] {
                while (QTcpSocket *s = dropper.nextPendingConnection()) {
                    s->abort();
                    s->deleteLater();
                }
            });
        }
        QStringList args{QStringLiteral("--client"), kBin + QStringLiteral("/mjclient"), QStringLiteral("--port"),
                         QString::number(serverPort), QStringLiteral("--title"), QStringLiteral("Tolvane")};
        std::unique_ptr<Program> proxy;
        const quint16 proxyPort = FreePort();
        if (k.proxy == Running) {
            proxy = std::make_unique<Program>(QStringLiteral("microsocks"),
                                              QStringList{QStringLiteral("-i"), QStringLiteral("127.0.0.1"),
                                                          QStringLiteral("-p"), QString::number(proxyPort)});
            ASSERT_TRUE(proxy->Started());
            ASSERT_TRUE(WaitUntil([&] {
                QTcpSocket probe;
                probe.connectToHost(QStringLiteral("127.0.0.1"), proxyPort);
                return probe.waitForConnected(100);
            }, kGenerousMs));
        }
        if (k.proxy != None) {
            args += {QStringLiteral("--mode"), QStringLiteral("5"), QStringLiteral("--proxy-host"),
                     QStringLiteral("127.0.0.1"), QStringLiteral("--proxy-port"), QString::number(proxyPort)};
        }
        Program hall(kBin + QStringLiteral("/standin-hall"), args);
        ASSERT_TRUE(hall.Started());
        // Offscreen the message box is printed, and the client goes on as
        // after its OK.
        ASSERT_TRUE(hall.WaitFor(QStringLiteral("the table client ended")));
        EXPECT_TRUE(hall.Output().contains(k.message));
        EXPECT_TRUE(hall.Output().contains(QStringLiteral("got WM_HALL_LOGIN")));
        EXPECT_EQ(hall.Output().count(QStringLiteral("got restore")), k.restores);
    }
}

// A second client started beside a running one (the same user, the same
// runtime folder) says so and ends; offscreen its box is a printed line, so
// nothing waits for a click. The first one plays on.
TEST(HallToServer, ASecondClientBesideTheFirstEndsWithItsMessage)
{
    quint16 serverPort = 0;
    auto server = StartServer({QStringLiteral("--no-table")}, serverPort);
    ASSERT_NE(serverPort, 0);
    Program hall(kBin + QStringLiteral("/standin-hall"),
                 {QStringLiteral("--client"), kBin + QStringLiteral("/mjclient"), QStringLiteral("--port"),
                  QString::number(serverPort), QStringLiteral("--title"), QStringLiteral("Tolvane")});
    ASSERT_TRUE(hall.Started());
    ASSERT_TRUE(hall.WaitFor(QStringLiteral("got WM_HALL_CONNECTED")));

    Program second(kBin + QStringLiteral("/mjclient"),
                   {QStringLiteral("player2$pw$127.0.0.1$%1$p$0$$$$$0$$$0$0$").arg(serverPort)}, &hall);
    ASSERT_TRUE(second.Started());
    ASSERT_TRUE(second.WaitFor(kAlreadyRunning));
    EXPECT_TRUE(WaitUntil([&] { return second.Finished(); }, kGenerousMs)) << qPrintable(second.Output());
    EXPECT_FALSE(server->Output().contains(QStringLiteral("player2"))) << "the second never connects";
    EXPECT_FALSE(hall.Output().contains(QStringLiteral("ended")));
}

// The stand-in hall, spoken to as the client speaks to it: brought back by
// a client that has played at its table, it asks the client's state and
// ends the run when the client is idle. Brought back at start-up, or by a
// client still in a hand, it goes on.
TEST(StandInHall, EndsTheRunWhenTheClientComesBackFromItsTable)
{
    constexpr std::uint32_t kIdle = 0x400, kInGame = 0x465, kHandStart = 0x467;
    struct Case {
        const char *name;
        bool played;
        std::uint32_t answer;  // the client's answer to the hall's question
        bool ends;
    };
    for (const Case &k : {Case{"back after a hand, idle", true, kIdle, true},
                          Case{"back after a hand, still in one", true, kInGame, false},
                          Case{"brought forward at start-up", false, kIdle, false}}) {
        SCOPED_TRACE(k.name);
        Program hall(kBin + QStringLiteral("/standin-hall"),
                     {QStringLiteral("--no-client"), QStringLiteral("--title"), QStringLiteral("Tolvane")});
        ASSERT_TRUE(hall.Started());
        QLocalSocket client;
        const QString name = QDir(hall.TmpDir()).filePath(hall_channel::ServerName(QStringLiteral("Tolvane")));
        ASSERT_TRUE(WaitUntil([&] {
            client.connectToServer(name);
            return client.waitForConnected(100);
        }, kGenerousMs));
        QByteArray pending;
        std::vector<std::uint32_t> asked;
        QObject::connect(&client, &QLocalSocket::readyRead, [&] {
            pending += client.readAll();
            while (const auto m = hall_channel::TakeMessage(pending))
                asked.push_back(m->msg);
        });
        const auto post = [&](std::uint32_t msg, std::uint32_t wParam = 0) {
            client.write(hall_channel::Encode({msg, wParam, 0}));
            client.flush();
        };
        if (k.played)
            post(kHandStart);
        post(hall_channel::WM_SYSCOMMAND, hall_channel::SC_RESTORE);
        ASSERT_TRUE(hall.WaitFor(QStringLiteral("got restore")));
        if (k.played) {
            ASSERT_TRUE(WaitUntil([&] { return !asked.empty(); }, kGenerousMs));
            EXPECT_EQ(asked, std::vector<std::uint32_t>{kInGame});
        }
        post(k.answer);
        if (k.ends) {
            ASSERT_TRUE(hall.WaitFor(QStringLiteral("the run ends")));
            EXPECT_TRUE(WaitUntil([&] { return hall.Finished(); }, kGenerousMs));
            EXPECT_EQ(hall.ExitCode(), 0);
        } else {
            EXPECT_FALSE(WaitUntil([&] { return hall.Finished(); }, 500)) << qPrintable(hall.Output());
            EXPECT_TRUE(asked.size() <= 1) << "one question only";
        }
    }
}

} // namespace

