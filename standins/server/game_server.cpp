#include "game_server.h"

#include "link/byte_io.h"
#include "link/commands.h"

#include <QHostAddress>
#include <QTimer>

GameServer::GameServer(Options options, QObject *parent)
    : QObject(parent), options_(std::move(options))
{
    connect(&server_, &QTcpServer::newConnection, this, &GameServer::OnConnection);
    if (!options_.recordPath.isEmpty()) {
        record_.setFileName(options_.recordPath);
        record_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
    }
}

bool GameServer::Listen()
{
    // Loopback only: nothing here is reachable from another machine.
    return server_.listen(QHostAddress::LocalHost, options_.port);
}

void GameServer::OnConnection()
{
    QTcpSocket *sock = server_.nextPendingConnection();
    if (client_) {
        // One table, one client; a new connection replaces the old one.
        client_->disconnect(this);
        client_->deleteLater();
    }
    client_ = sock;
    pending_.clear();
    connect(sock, &QTcpSocket::readyRead, this, &GameServer::OnReadyRead);
}

void GameServer::OnReadyRead()
{
    pending_ += client_->readAll();
    qsizetype at = 0;
    for (; pending_.size() - at >= wire::FRAME_SIZE; at += wire::FRAME_SIZE) {
        const QByteArrayView whole(pending_.constData() + at, wire::FRAME_SIZE);
        wire::Frame f;
        for (std::size_t i = 0; i < f.size(); ++i)
            f[i] = std::uint8_t(whole[qsizetype(i)]);
        OnFrame(f);
    }
    pending_.remove(0, at);
}

void GameServer::OnFrame(const wire::Frame &f)
{
    const QString line = DescribeFrame(f);
    received_[CommandName(f[wire::FrameAt::Cmd])] += 1;
    if (record_.isOpen()) {
        record_.write(line.toUtf8() + '\n');
        record_.flush();
    }
    emit FrameReceived(line);

    const bytes::Reader r(f);
    switch (f[wire::FrameAt::Cmd]) {
    case CMD_LOGIN:
        SendHeader(CMD_LOGIN, 0, {std::int16_t(options_.timeoutLimit), std::int16_t(options_.thinkTime), 0,
                                  std::int16_t(options_.loginResult)});
        if (options_.loginResult != 1)
            return;
        // The seating is settled at once for now; it carries the ticket that
        // a reconnect must bring back.
        SendHeader(CMD_CONTINUE, 8, {0, 0, 0, 2}, options_.ticket);
        queue_.assign(options_.script.begin(), options_.script.end());
        SendNextScriptLine();
        break;
    case CMD_RECONNECT: {
        const bool known = *r.U32LE(wire::FrameAt::Ticket) == options_.ticket &&
                           wire::KeyOf(f) == options_.key;
        SendHeader(CMD_RECONNECT_RESULT, 0, {0, 0, 0, std::int16_t(known ? options_.reconnectResult : 2)});
        break;
    }
    default:
        break;
    }
}

void GameServer::SendHeader(int cmd, int seat, std::array<std::int16_t, 4> values, std::uint32_t ticket)
{
    wire::InfoRecord rec;
    rec.Cmd = std::int16_t(cmd);
    rec.Seat = std::uint8_t(seat);
    rec.value = values;
    wire::Frame f = wire::EncodeFrame(rec, options_.key);
    bytes::Writer(f).U32LE(wire::FrameAt::Ticket, ticket);
    Send(QByteArray(reinterpret_cast<const char *>(f.data()), wire::FRAME_SIZE), true);
}

void GameServer::DropClient()
{
    if (client_)
        client_->abort();
}

void GameServer::Send(QByteArray bytes, bool keepKey)
{
    if (!client_)
        return;
    if (!keepKey && bytes.size() == wire::FRAME_SIZE) {
        bytes[wire::FrameAt::SessionKey] = char(options_.key[0]);
        bytes[wire::FrameAt::SessionKey + 1] = char(options_.key[1]);
    }
    client_->write(bytes);
}

void GameServer::SendNextScriptLine()
{
    if (queue_.empty())
        return;
    const int delay = queue_.front().delayMs;
    QTimer::singleShot(delay, this, [this] {
        if (queue_.empty())
            return;
        ScriptLine line = std::move(queue_.front());
        queue_.pop_front();
        Send(line.bytes, line.hasKey);
        SendNextScriptLine();
    });
}

QString GameServer::Summary() const
{
    QStringList parts;
    for (auto it = received_.begin(); it != received_.end(); ++it)
        parts << QStringLiteral("%1 x%2").arg(it.key()).arg(it.value());
    return QStringLiteral("frames from the client: ") +
           (parts.isEmpty() ? QStringLiteral("none") : parts.join(QStringLiteral(", ")));
}
