/*
 * Wraps a QTcpSocket and translates its signals and states into the client's own. An error sets
 * failed_, which State() puts ahead of the socket's state until a connection succeeds or Connect
 * or Close clears it. closingByUs_ is raised around each abort(), so Closed() is emitted only for
 * endings this side did not ask for.
 */
#include "platform/tcp_client.h"

#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>

namespace platform {

TcpClient::TcpClient(QObject *parent)
    : QObject(parent), socket_(new QTcpSocket(this))
{
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(socket_, &QTcpSocket::connected, this, [this] {
        failed_ = false;
        emit Connected();
    });
    // The count is everything unread, not just the new bytes: 100 left over and 50 arriving give
    // 150.
    connect(socket_, &QTcpSocket::readyRead, this,
            [this] { emit DataArrival(socket_->bytesAvailable()); });
    connect(socket_, &QTcpSocket::disconnected, this, [this] {
        if (!closingByUs_)
            emit Closed();
    });
    connect(socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
        // A peer that closes is reported through Closed(); anything else
        // (refused, unreachable, timed out) leaves the control in error.
        if (e == QAbstractSocket::RemoteHostClosedError)
            return;
        failed_ = true;
        emit Error(socket_->errorString());
    });
}

TcpClient::~TcpClient()
{
    closingByUs_ = true;
}

void TcpClient::Connect()
{
    Connect(RemoteHost, RemotePort);
}

void TcpClient::Connect(const QString &host, quint16 port)
{
    RemoteHost = host;
    RemotePort = port;
    // abort() can emit disconnected before it returns, so the flag must be up during the call, and
    // down again before the new connection can end.
    closingByUs_ = true;
    socket_->abort();
    closingByUs_ = false;
    failed_ = false;
    socket_->connectToHost(host, port);
}

int TcpClient::State() const
{
    // After a failure the socket falls back to unconnected, which would otherwise read as
    // sckClosed.
    if (failed_)
        return sckError;
    switch (socket_->state()) {
    case QAbstractSocket::UnconnectedState: return sckClosed;
    case QAbstractSocket::HostLookupState: return sckResolvingHost;
    case QAbstractSocket::ConnectingState: return sckConnecting;
    case QAbstractSocket::ConnectedState: return sckConnected;
    case QAbstractSocket::ClosingState: return sckClosing;
    default: return sckClosed;
    }
}

bool TcpClient::SendData(std::span<const std::uint8_t> bytes)
{
    if (socket_->state() != QAbstractSocket::ConnectedState)
        return false;
    const auto *data = reinterpret_cast<const char *>(bytes.data());
    // True means the socket took all bytes for sending, not that the peer received them.
    return socket_->write(data, qint64(bytes.size())) == qint64(bytes.size());
}

QByteArray TcpClient::GetData()
{
    return socket_->readAll();
}

bool TcpClient::WaitForConnected(int timeoutMs)
{
    const auto pending = [this] {
        const int s = State();
        return s == sckConnecting || s == sckResolvingHost;
    };
    if (pending()) {
        // The nested loop keeps events running, so other handlers may run before this returns. The
        // timer belongs to the loop and dies with it.
        QEventLoop loop;
        connect(this, &TcpClient::Connected, &loop, &QEventLoop::quit);
        connect(this, &TcpClient::Error, &loop, &QEventLoop::quit);
        connect(this, &TcpClient::Closed, &loop, &QEventLoop::quit);
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        if (pending())
            loop.exec();
    }
    if (State() == sckConnected)
        return true;
    // Still pending means the time ran out. A failed attempt skips this and keeps sckError.
    if (pending())
        Close();  // gave up: no connect is left running behind our back
    return false;
}

void TcpClient::Close()
{
    closingByUs_ = true;
    // abort() drops unsent data at once; no Closed() follows.
    socket_->abort();
    closingByUs_ = false;
    failed_ = false;
}

} // namespace platform
