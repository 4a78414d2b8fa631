// The stand-in hall: it starts the client with the fifteen-field command
// line, as the real hall does once the player has taken a seat, and answers
// the client's window messages over a local socket named from its caption.
// When the client comes back to it after playing, the run is over.
#include "platform/hall_channel.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLabel>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <QSocketNotifier>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <map>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::uint32_t kLogin = 0x16;
constexpr std::uint32_t kIdle = 0x400;
// Goes both ways: the hall sends it as a question after a hand was played, and the client's same
// message back means it is still at its table.
constexpr std::uint32_t kInGame = 0x465;
constexpr std::uint32_t kHandStart = 0x467;

// Serves the log and the status label only. A number missing here is still handled and sent, just
// shown in hex.
const std::map<std::uint32_t, const char *> kNames{
    {0x16, "WM_HALL_LOGIN"},       {0x303, "WM_HALL_CONNECTED"}, {0x400, "WM_HALL_IDLE"},
    {0x465, "WM_HALL_INGAME"},     {0x466, "WM_HALL_LOGGEDIN"},  {0x467, "WM_HALL_HANDSTART"},
};

// System commands are told apart by wParam, so they are looked at before the table of names. An
// unlisted 0x468 comes out as "message 0x468".
QString Describe(const hall_channel::Message &m)
{
    if (m.msg == hall_channel::WM_SYSCOMMAND)
        return m.wParam == hall_channel::SC_RESTORE    ? QStringLiteral("restore")
               : m.wParam == hall_channel::SC_MINIMIZE ? QStringLiteral("minimize")
                                                       : QStringLiteral("system command %1").arg(m.wParam);
    const auto it = kNames.find(m.msg);
    return it != kNames.end() ? QLatin1String(it->second) : QStringLiteral("message 0x%1").arg(m.msg, 0, 16);
}

// At file scope because the signal handler is a plain function pointer and can capture nothing.
// The handler writes to end 0, the event loop watches end 1.
int quitPipe[2] = {-1, -1};

// A hall that is told to stop takes its table client with it.
void StopOnSignals(QApplication &app)
{
    ::socketpair(AF_UNIX, SOCK_STREAM, 0, quitPipe);
    auto *notifier = new QSocketNotifier(quitPipe[1], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] { app.exit(0); });
    struct sigaction sa = {};
    // A signal can land in the middle of any call, so the handler only writes one byte, which is
    // allowed there. Leaving the event loop is left to the notifier, and main then ends the client
    // on its way out.
    sa.sa_handler = [](int) {
        const char c = 1;
        (void)!::write(quitPipe[0], &c, 1);
    };
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
}

void Say(const QString &line)
{
    std::printf("hall: %s\n", qPrintable(line));
    // Into a pipe or a file stdout is buffered in blocks: without the flush a reader of the log
    // would see the lines late.
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    StopOnSignals(app);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Stand-in hall: starts the table client and answers its messages."));
    p.addHelpOption();
    // An option without a default reads as empty text, so its field in the command line stays in
    // place, merely empty. Defaults are taken as UTF-8 because the place's is Chinese.
    const auto opt = [&](const char *name, const char *help, const char *value, const char *def = "") {
        p.addOption({QLatin1String(name), QLatin1String(help), QLatin1String(value), QString::fromUtf8(def)});
    };
    opt("title", "The hall window's caption.", "text", "Tolvane");
    opt("client", "The client program.", "path");
    opt("server", "Game server host.", "host", "127.0.0.1");
    opt("port", "Game server port.", "port");
    opt("user", "Player's user name.", "name", "player1");
    opt("password", "Player's password.", "text", "secret");
    opt("place", "Place text shown on the table.", "text", "一号桌");
    opt("mode", "0 direct, 5 through a SOCKS5 proxy.", "n", "0");
    opt("proxy-host", "SOCKS5 proxy host.", "host");
    opt("proxy-port", "SOCKS5 proxy port.", "port");
    opt("proxy-user", "SOCKS5 user.", "name");
    opt("proxy-password", "SOCKS5 password.", "text");
    opt("prop-switch", "1 asks the client to start the props plug-in.", "n", "0");
    opt("prop-arg", "The props plug-in's start argument.", "n", "0");
    opt("send", "Send a message to the client: MS:NUMBER (repeatable).", "ms:msg");
    opt("watch", "Start the client as an onlooker of the player with this number.", "number");
    opt("tables", "Tables to send the player to: once back from one, the next login sends him to another.", "n",
        "1");
    p.addOption({QStringLiteral("no-client"), QStringLiteral("Only listen; start no client.")});
    p.process(app);

    QWidget window;
    // Set before the server listens: the socket's name is made from this caption, and the client
    // is given the same caption as its twelfth field.
    window.setWindowTitle(p.value(QStringLiteral("title")));
    auto *layout = new QVBoxLayout(&window);
    auto *status = new QLabel(QStringLiteral("大厅：等待游戏窗口"), &window);
    layout->addWidget(status);
    window.resize(320, 120);
    window.show();

    QLocalServer server;
    const QString name = hall_channel::ServerName(window.windowTitle());
    // A socket file left behind by a run that crashed would make listen() fail on Unix.
    QLocalServer::removeServer(name);
    if (!server.listen(name)) {
        std::fprintf(stderr, "cannot listen as %s\n", qPrintable(name));
        return 1;
    }
    // Null until the first connection. `send` uses it unchecked, so a caller that may run earlier
    // has to test it.
    QLocalSocket *client = nullptr;
    // The socket is a stream: a message may arrive in pieces, and its first bytes wait here for
    // the next read.
    QByteArray pending;
    // The client brings the hall back when it leaves its table. Once it has
    // played there, the hall asks the client's state; an idle client is
    // sent to the next table (a new login at the server's address), and
    // after the last table the run ends.
    bool played = false;
    // True from the question to its answer. An idle message that comes unasked changes nothing.
    bool asked = false;
    // Tables after the first: 3 gives 2 more, while 0, a negative number or text that is no number
    // gives none.
    int tablesLeft = std::max(1, p.value(QStringLiteral("tables")).toInt()) - 1;
    const auto send = [&](std::uint32_t msg) {
        client->write(hall_channel::Encode({msg, 0, 0}));
        client->flush();
        Say(QStringLiteral("sent ") + Describe({msg, 0, 0}));
    };
    QObject::connect(&server, &QLocalServer::newConnection, [&] {
        client = server.nextPendingConnection();
        QObject::connect(client, &QLocalSocket::readyRead, [&] {
            pending += client->readAll();
            // One read can bring several messages, so they are taken until no whole one is left.
            while (const auto m = hall_channel::TakeMessage(pending)) {
                Say(QStringLiteral("got ") + Describe(*m));
                status->setText(QStringLiteral("大厅：") + Describe(*m));
                if (m->msg == kHandStart)
                    played = true;
                if (m->msg == hall_channel::WM_SYSCOMMAND && m->wParam == hall_channel::SC_RESTORE) {
                    window.showNormal();
                    // A restore before any hand was played asks nothing, and a second one while
                    // the answer is due does not ask again.
                    if (played && !asked) {
                        asked = true;
                        send(kInGame);
                    }
                }
                if (m->msg == hall_channel::WM_SYSCOMMAND && m->wParam == hall_channel::SC_MINIMIZE)
                    window.showMinimized();
                if (asked && m->msg == kInGame)
                    asked = false;  // still at its table
                if (asked && m->msg == kIdle) {
                    asked = false;
                    if (tablesLeft > 0) {
                        --tablesLeft;
                        // The next table has to start a hand of its own before a restore counts as
                        // coming back from it.
                        played = false;
                        Say(QStringLiteral("the client is back from its table: off to the next one"));
                        // The server's next table opens once the last one
                        // has read the leave.
                        QTimer::singleShot(500, &app, [&] { send(kLogin); });
                        continue;
                    }
                    Say(QStringLiteral("the client is back from its table: the run ends"));
                    app.exit(0);
                    return;
                }
            }
        });
    });

    for (const QString &entry : p.values(QStringLiteral("send"))) {
        const auto parts = entry.split(u':');
        if (parts.size() != 2)
            continue;
        // Base 0 goes by the prefix: 0x465 and 1125 are the same message.
        const std::uint32_t msg = parts[1].toUInt(nullptr, 0);
        // The number is copied since the loop's variable is gone when the timer fires; the rest
        // lives in main until the event loop has ended.
        QTimer::singleShot(parts[0].toInt(), &app, [&, msg] {
            if (client)
                send(msg);
        });
    }

    if (p.isSet(QStringLiteral("no-client")))
        return app.exec();

    // The fifteen fields, each ended by "$".
    const QStringList fields{p.value(QStringLiteral("user")),       p.value(QStringLiteral("password")),
                             p.value(QStringLiteral("server")),     p.value(QStringLiteral("port")),
                             p.value(QStringLiteral("place")),      p.value(QStringLiteral("mode")),
                             p.value(QStringLiteral("proxy-host")), p.value(QStringLiteral("proxy-port")),
                             p.value(QStringLiteral("proxy-user")), p.value(QStringLiteral("proxy-password")),
                             QStringLiteral("0"),                   window.windowTitle(),
                             QString(),                             p.value(QStringLiteral("prop-switch")),
                             p.value(QStringLiteral("prop-arg"))};
    // An onlooker's line stops after the place: the watched player's
    // number follows it, and the line has no last "$".
    QString line = fields.join(u'$') + u'$';
    // Keeps user, password, server, port and place, then the number: six parts with five "$"
    // between them.
    if (p.isSet(QStringLiteral("watch")))
        line = QStringList(fields.mid(0, 5)).join(u'$') + u'$' + p.value(QStringLiteral("watch"));
    QProcess game;
    game.setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(&game, &QProcess::finished, &app, [&](int code) {
        Say(QStringLiteral("the table client ended (%1)").arg(code));
        app.exit(code);
    });
    // The whole line is a single argument and no shell reads it, so its "$" signs and spaces
    // arrive unchanged.
    game.start(p.value(QStringLiteral("client")), {line});
    if (!game.waitForStarted()) {
        std::fprintf(stderr, "cannot start %s\n", qPrintable(p.value(QStringLiteral("client"))));
        return 1;
    }
    Say(QStringLiteral("started the table client"));
    const int rc = app.exec();
    // Otherwise the handler above would report the ending forced here as the client's own.
    game.disconnect();
    game.terminate();
    // The client gets two seconds to close by itself before it is killed.
    if (!game.waitForFinished(2000))
        game.kill();
    // Zero after a stop signal or the last table; if the client ended first, its own exit code.
    return rc;
}
