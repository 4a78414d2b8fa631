/*
 * Exchanges messages with the hall over one local socket, which is reconnected when a different
 * caption is asked for or the link is gone. Each send goes through Find first, so it can block for
 * the connect timeout and is silently dropped when nobody listens. Incoming bytes gather in a
 * buffer until whole messages can be cut off for the receiver.
 */
#include "platform/local_hall.h"

#include "platform/hall_channel.h"

#include <QLocalSocket>

namespace platform {
namespace {
constexpr int kFindTimeoutMs = 300;
}

LocalHall::LocalHall(QObject *parent) : QObject(parent), socket_(new QLocalSocket(this))
{
    connect(socket_, &QLocalSocket::readyRead, this, &LocalHall::OnReadyRead);
}

bool LocalHall::Find(const QString &title)
{
    if (title_ == title && socket_->state() == QLocalSocket::ConnectedState)
        return true;
    socket_->abort();
    // Half a message left from the old connection would shift the boundaries of all that follow.
    pending_.clear();
    title_ = title;
    socket_->connectToServer(hall_channel::ServerName(title));
    // A local connection is made at once or not at all.
    return socket_->waitForConnected(kFindTimeoutMs);
}

void LocalHall::Send(const QString &title, std::uint32_t msg, std::uint32_t wParam)
{
    if (!Find(title))
        return;
    socket_->write(hall_channel::Encode({msg, wParam, 0}));
    socket_->flush();
}

void LocalHall::Post(const QString &title, std::uint32_t msg)
{
    Send(title, msg, 0);
}

void LocalHall::Restore(const QString &title)
{
    Send(title, hall_channel::WM_SYSCOMMAND, hall_channel::SC_RESTORE);
}

void LocalHall::Minimize(const QString &title)
{
    Send(title, hall_channel::WM_SYSCOMMAND, hall_channel::SC_MINIMIZE);
}

void LocalHall::SetReceiver(std::function<void(std::uint32_t)> receiver)
{
    receiver_ = std::move(receiver);
}

void LocalHall::OnReadyRead()
{
    pending_ += socket_->readAll();
    // One read may hold several messages or a part of one: 30 bytes give two messages and leave 6
    // for the next read.
    while (const auto m = hall_channel::TakeMessage(pending_)) {
        if (receiver_)
            receiver_(m->msg);
    }
}

} // namespace platform
