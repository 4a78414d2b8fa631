/*
 * Keeps one TCP link to the relay and a table of peer slots, holding what was asked for and what
 * the relay answered. Login sizes the table and starts the connection; messages written meanwhile
 * gather behind the login message and go out when the link is up. Incoming bytes pass through the
 * decoder to Handle, which updates slots or emits signals. A lost link keeps the requested names
 * but marks them unlinked, while Logout wipes them.
 */
#include "platform/p2p_socket.h"

#include <QTcpSocket>

#include <algorithm>

namespace platform {

using namespace RelayWire;

P2PSocket::P2PSocket(QWidget *parent) : QWidget(parent), socket_(new QTcpSocket(this))
{
    connect(socket_, &QTcpSocket::connected, this, &P2PSocket::OnConnected);
    connect(socket_, &QTcpSocket::readyRead, this, &P2PSocket::OnReadyRead);
    connect(socket_, &QTcpSocket::disconnected, this, &P2PSocket::OnDisconnected);
    // A connection that never came up gives no disconnected signal, so its failure is handled
    // here; an error on a live link is left to that signal.
    connect(socket_, &QTcpSocket::errorOccurred, this, [this] {
        if (socket_->state() != QAbstractSocket::ConnectedState)
            OnDisconnected();
    });
}

P2PSocket::~P2PSocket()
{
    // The socket goes with this control; its last signals find nobody.
    socket_->disconnect(this);
    socket_->abort();
}

void P2PSocket::Login(const QString &userName)
{
    // Must come first, since it also empties pending_ and the slots.
    Logout();
    // One entry more than the slots, as index 0 is unused: a UserCount of 3 gives four entries and
    // slots 1 to 3.
    slots_.assign(std::size_t(std::clamp(UserCount, 0, kMaxSlots)) + 1, Slot{});
    // Stored directly because Write discards bytes while the socket is unconnected. Being first in
    // the buffer, the login reaches the relay ahead of any request.
    pending_ = EncodeName(Kind::Login, 0, UserCount, userName);
    socket_->connectToHost(RelayHost, quint16(RelayPort));
}

void P2PSocket::Logout()
{
    if (socket_->state() == QAbstractSocket::ConnectedState)
        Write(Encode({Kind::Logout, 0, 0, {}}));
    if (socket_->state() != QAbstractSocket::UnconnectedState) {
        socket_->flush();
        // This may wait for unsent bytes; the abort below then forces the unconnected state that a
        // following connectToHost needs.
        socket_->disconnectFromHost();
        if (socket_->state() != QAbstractSocket::UnconnectedState)
            socket_->abort();
    }
    // A fresh decoder forgets any partial message or error of the old link.
    decoder_ = Decoder();
    pending_.clear();
    for (Slot &s : slots_)
        s = Slot{};
    loggedIn_ = false;
}

void P2PSocket::ConnectPeer(int slot, const QString &peerUserName)
{
    // Before the first Login slots_ is empty, so no slot number passes.
    if (!ValidSlot(slot))
        return;
    // The name is recorded because Handle accepts a slot's answer only if it carries this name.
    slots_[std::size_t(slot)] = {peerUserName, kSlotRequested};
    Write(EncodeName(Kind::ConnectPeer, slot, 0, peerUserName));
}

void P2PSocket::DropPeer(int slot)
{
    if (!ValidSlot(slot))
        return;
    slots_[std::size_t(slot)] = Slot{};
    Write(Encode({Kind::DropPeer, slot, 0, {}}));
}

int P2PSocket::SlotState(int slot) const
{
    return ValidSlot(slot) ? slots_[std::size_t(slot)].state : kSlotFree;
}

QString P2PSocket::UserID(int slot) const
{
    return ValidSlot(slot) ? slots_[std::size_t(slot)].userName : QString();
}

void P2PSocket::SendFormat(int slot, int format)
{
    if (ValidSlot(slot))
        Write(Encode({Kind::SendFormat, slot, format, {}}));
}

void P2PSocket::SendSize(int slot, int size)
{
    if (ValidSlot(slot))
        Write(Encode({Kind::SendSize, slot, size, {}}));
}

void P2PSocket::SendFrame(int slot, const QByteArray &frame)
{
    if (!ValidSlot(slot) || std::size_t(frame.size()) > kMaxBody)
        return;
    // A link that is behind loses this frame; the next one will do.
    if (socket_->bytesToWrite() + pending_.size() > kMaxQueuedBytes) {
        ++framesDropped_;
        return;
    }
    Write(Encode({Kind::SendFrame, slot, 0, frame}));
}

void P2PSocket::Write(const QByteArray &bytes)
{
    // While connecting, a message that would overfill the buffer is dropped whole, so the stream
    // never holds a cut one.
    if (socket_->state() == QAbstractSocket::ConnectedState)
        socket_->write(bytes);
    else if (socket_->state() != QAbstractSocket::UnconnectedState
             && pending_.size() + bytes.size() <= kMaxQueuedBytes)
        pending_.append(bytes);
}

void P2PSocket::OnConnected()
{
    socket_->write(pending_);
    pending_.clear();
}

// May run twice for one loss, since abort can signal it before the direct call in OnReadyRead; the
// second pass changes nothing.
void P2PSocket::OnDisconnected()
{
    pending_.clear();
    for (Slot &s : slots_)
        if (s.state >= kSlotLinked)
            s.state = kSlotRequested;
    loggedIn_ = false;
}

void P2PSocket::OnReadyRead()
{
    decoder_.Feed(socket_->readAll());
    for (;;) {
        Decoder::Result r = decoder_.Next();
        if (r.error != Error::None) {
            // The relay speaks something else: the link is of no use.
            socket_->abort();
            OnDisconnected();
            return;
        }
        if (!r.message)
            return;
        Handle(*r.message);
    }
}

void P2PSocket::Handle(const Message &m)
{
    switch (m.kind) {
    case Kind::State:
        // Any other state reported by the relay counts as not logged in.
        loggedIn_ = m.value == kStateLoggedIn;
        Q_EMIT StateChanged(m.value);
        break;
    case Kind::SlotState:
        // Only for the player this slot asked for: a late answer about a
        // slot since dropped or given to someone else changes nothing.
        if (ValidSlot(m.slot) && slots_[std::size_t(m.slot)].userName == NameOf(m)
            && slots_[std::size_t(m.slot)].state != kSlotFree)
            slots_[std::size_t(m.slot)].state = m.value;
        break;
    case Kind::Frame:
        if (ValidSlot(m.slot))
            Q_EMIT FrameArrived(m.slot, m.body);
        break;
    case Kind::PeerRequest:
        if (ValidSlot(m.slot))
            Q_EMIT PeerRequest(m.slot, m.value);
        break;
    default:
        // The peers' formats and sizes are not needed to show JPEG frames;
        // a client's message from the relay is ignored the same way.
        break;
    }
}

} // namespace platform
