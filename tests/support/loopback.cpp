/*
 * Waits by running the calling thread's event loop, so sockets and timers go on meanwhile; the
 * peer takes its one client through such a wait.
 */
#include "loopback.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QThread>

bool WaitUntil(const std::function<bool()> &done, int ms)
{
    QDeadlineTimer deadline(ms);
    // The condition is tested before the limit, so one that already holds gives true even with ms
    // 0.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Outside a running event loop deleteLater() would wait for ever.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(1);
    }
    return true;
}

LoopbackPeer::LoopbackPeer()
{
    server_.listen(QHostAddress::LocalHost, 0);
}

bool LoopbackPeer::WaitForClient(int ms)
{
    // A client already taken ends the wait at once, so repeated calls are harmless.
    const bool ok = WaitUntil([this] { return server_.hasPendingConnections() || sock_; }, ms);
    if (ok && !sock_) {
        sock_ = server_.nextPendingConnection();
        QObject::connect(sock_, &QTcpSocket::readyRead, [this] { received_ += sock_->readAll(); });
    }
    return ok;
}

void LoopbackPeer::Write(const QByteArray &bytes)
{
    // Needs an earlier WaitForClient() that returned true, since sock_ is null until then.
    sock_->write(bytes);
    sock_->flush();
}

void LoopbackPeer::CloseClient()
{
    if (sock_)
        sock_->disconnectFromHost();
}
