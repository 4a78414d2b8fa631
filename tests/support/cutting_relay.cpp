/*
 * Cuts the server's byte stream into 272-byte frames and passes them to the client singly, so that
 * an armed cut falls at an exact frame. The client's bytes go on as they come and are split into
 * frames only for the record. A new client connection replaces the current pair of sockets, with
 * empty buffers and a new entry in links_, while delivered_ and the cut's count run on across
 * connections. Socket signals drive all of it, so the event loop must run.
 */
#include "cutting_relay.h"

#include "link/commands.h"
#include "link/frame.h"

#include <QHostAddress>

namespace {
constexpr int kFrame = 272;
}

CuttingRelay::CuttingRelay(quint16 serverPort, QObject *parent) : QObject(parent), serverPort_(serverPort)
{
    connect(&listener_, &QTcpServer::newConnection, this, &CuttingRelay::OnClient);
}

bool CuttingRelay::Listen()
{
    return listener_.listen(QHostAddress::LocalHost, 0);
}

void CuttingRelay::CutAt(std::uint32_t frame, Cut how)
{
    cutAt_ = frame;
    how_ = how;
}

void CuttingRelay::OnClient()
{
    while (QTcpSocket *sock = listener_.nextPendingConnection()) {
        CloseBoth();
        ++connections_;
        links_.emplace_back();
        client_ = sock;
        server_ = new QTcpSocket(this);
        fromServer_.clear();
        fromClient_.clear();
        connect(client_, &QTcpSocket::readyRead, this, &CuttingRelay::FromClient);
        connect(server_, &QTcpSocket::readyRead, this, &CuttingRelay::FromServer);
        // Bytes the client sent before this moment have already raised their readyRead, and
        // FromClient() left them unread; without this call they would wait until the client sent
        // more.
        connect(server_, &QTcpSocket::connected, this, &CuttingRelay::FromClient);
        // Either side gone takes the other with it.
        connect(client_, &QTcpSocket::disconnected, this, &CuttingRelay::CloseBoth);
        connect(server_, &QTcpSocket::disconnected, this, &CuttingRelay::CloseBoth);
        server_->connectToHost(QHostAddress::LocalHost, serverPort_);
    }
}

void CuttingRelay::FromClient()
{
    if (!client_ || !server_ || server_->state() != QAbstractSocket::ConnectedState)
        return;  // kept in the client socket until the server side stands
    const QByteArray bytes = client_->readAll();
    fromClient_ += bytes;
    while (fromClient_.size() >= kFrame) {
        links_.back().fromClient.push_back(fromClient_.left(kFrame));
        fromClient_.remove(0, kFrame);
    }
    server_->write(bytes);
}

void CuttingRelay::FromServer()
{
    if (!server_ || !client_)
        return;
    fromServer_ += server_->readAll();
    while (fromServer_.size() >= kFrame && client_) {
        const QByteArray frame = fromServer_.left(kFrame);
        const std::uint32_t number = std::uint32_t(delivered_.size()) + 1;
        // With CutAt(3, InFrameAfter) and three frames delivered, number is 4 and the client gets
        // 136 bytes of it. A half frame is not added to delivered_, so the next connection's first
        // frame is number 4 again. An AfterFrame cut armed when frame 3 has already passed also
        // ends here, with nothing of frame 4 sent.
        if (cutAt_ != 0 && number == cutAt_ + 1) {
            cutAt_ = 0;
            ++cuts_;
            if (how_ == Cut::InFrameAfter) {
                client_->write(frame.left(kFrame / 2));
                client_->flush();
            }
            CloseBoth();
            return;
        }
        fromServer_.remove(0, kFrame);
        client_->write(frame);
        delivered_.push_back(frame);
        if (links_.back().serverKey.isEmpty())
            links_.back().serverKey = frame.mid(wire::FrameAt::SessionKey, 2);
        if (cutAt_ != 0 && number == cutAt_ && how_ == Cut::AfterFrame) {
            cutAt_ = 0;
            ++cuts_;
            client_->flush();
            CloseBoth();
            return;
        }
    }
}

void CuttingRelay::CloseBoth()
{
    QTcpSocket *c = client_;
    QTcpSocket *s = server_;
    client_ = nullptr;
    server_ = nullptr;
    for (QTcpSocket *sock : {c, s}) {
        if (!sock)
            continue;
        // Our slots come off first, or the disconnected signal would call CloseBoth() again for a
        // link already being closed. The sockets may be emitting the signal that led here, hence
        // deleteLater().
        sock->disconnect(this);
        // What was written goes out before the close, as a network that
        // fails after a frame would have delivered it.
        sock->disconnectFromHost();
        sock->deleteLater();
    }
}

std::vector<std::string> CuttingRelay::OldSessionFrames() const
{
    std::vector<std::string> out;
    // Starts at the second connection, as the first has no earlier session. Where serverKey is
    // empty, every frame but the reconnect is listed.
    for (std::size_t n = 1; n < links_.size(); ++n) {
        const Connection &link = links_[n];
        for (const QByteArray &f : link.fromClient) {
            const int cmd = std::uint8_t(f[wire::FrameAt::Cmd]);
            const QByteArray key = f.mid(wire::FrameAt::SessionKey, 2);
            if (cmd == CMD_RECONNECT || key == link.serverKey)
                continue;
            out.push_back("connection " + std::to_string(n + 1) + ": command " + std::to_string(cmd) +
                          " under key " + key.toHex().toStdString() + ", the server's " +
                          (link.serverKey.isEmpty() ? std::string("none yet") : link.serverKey.toHex().toStdString()));
        }
    }
    return out;
}
