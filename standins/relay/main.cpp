// The video relay stand-in: listens on 127.0.0.1 (port 8888 unless told
// otherwise; 0 picks a free one) and prints one line per event.
#include "relay_server.h"

#include <QCommandLineParser>
#include <QGuiApplication>

#include <cstdio>

// Returns 2 for a bad port, 1 when listening fails, and otherwise the event loop's result.
int main(int argc, char **argv)
{
    // The robot peers draw their pattern without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform plug-in while this object is built, so the variable has to be set
    // before it.
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("port"), QStringLiteral("Port to listen on (0: a free one)."),
                      QStringLiteral("port"), QStringLiteral("8888")});
    parser.addOption({QStringLiteral("robot-peers"),
                      QStringLiteral("Comma-separated user names answered by a test pattern."),
                      QStringLiteral("names")});
    parser.addOption({QStringLiteral("robot-frame-ms"), QStringLiteral("Milliseconds between robot frames."),
                      QStringLiteral("ms"), QStringLiteral("500")});
    parser.addOption({QStringLiteral("max-queued"), QStringLiteral("Bytes a slow peer may fall behind."),
                      QStringLiteral("bytes"), QStringLiteral("262144")});
    // For --help or an unknown option this call ends the process itself.
    parser.process(app);

    RelayServer::Options options;
    bool ok = false;
    const uint port = parser.value(QStringLiteral("port")).toUInt(&ok);
    // Checked before narrowing to 16 bits: 65536 would otherwise wrap to 0 and quietly ask for a
    // free port.
    if (!ok || port > 65535) {
        std::fprintf(stderr, "bad --port\n");
        return 2;
    }
    options.port = quint16(port);
    if (parser.isSet(QStringLiteral("robot-peers")))
        options.robotPeers = parser.value(QStringLiteral("robot-peers")).split(u',', Qt::SkipEmptyParts);
    // Unlike the port, unreadable numbers are not refused: toInt gives 0 for them, so the floor of
    // 50 applies, not the default of 500. The queue limit below falls to 4096 in the same way.
    options.robotFrameMs = std::max(50, parser.value(QStringLiteral("robot-frame-ms")).toInt());
    options.maxQueuedBytes = std::max<qint64>(4096, parser.value(QStringLiteral("max-queued")).toLongLong());

    RelayServer relay(options);
    // Connected before listening starts, so no event goes unprinted. The flush matters when stdout
    // is a pipe, where lines would otherwise wait in the buffer.
    QObject::connect(&relay, &RelayServer::News, [](const QString &line) {
        std::printf("relay: %s\n", line.toUtf8().constData());
        std::fflush(stdout);
    });
    if (!relay.Listen()) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    // The port is read back from the server, so with --port 0 this line tells which one was
    // picked.
    std::printf("relay listening on 127.0.0.1:%u\n", unsigned(relay.Port()));
    std::fflush(stdout);
    return app.exec();
}
