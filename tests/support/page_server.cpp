/*
 * Starts the page server as a child process on a port the system picks, and learns that port from
 * the line the process prints. The constructor blocks until then, running the event loop.
 */
#include "page_server.h"

#include "loopback.h"

#include <QRegularExpression>
#include <QTcpServer>

PageServer::PageServer()
{
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start(QStringLiteral("python3"),
                   {QStringLiteral(MJ_PAGES_DIR "/serve.py"), QStringLiteral("--port"), QStringLiteral("0")});
    // Python starts slowly on a busy machine: a generous wait.
    static const QRegularExpression listening(QStringLiteral("serving pages on 127\\.0\\.0\\.1:(\\d+)"));
    // Output can arrive in pieces, so it is gathered and the whole is searched each time.
    QByteArray out;
    WaitUntil(
        [&] {
            out += process_.readAllStandardOutput();
            const QRegularExpressionMatch m = listening.match(QString::fromUtf8(out));
            if (m.hasMatch())
                port_ = quint16(m.captured(1).toUInt());
            // A process that ended early stops the wait too, leaving port_ at 0.
            return port_ != 0 || process_.state() == QProcess::NotRunning;
        });
}

PageServer::~PageServer()
{
    process_.kill();
    process_.waitForFinished(5000);
}

QString PageServer::Address(const QString &name) const
{
    return QStringLiteral("http://127.0.0.1:%1/%2").arg(port_).arg(name);
}

quint16 DeadPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    // The system gave a free port; closing the probe leaves it without a listener.
    probe.close();
    return port;
}
