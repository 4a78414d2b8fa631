/*
 * Relays video messages between logged-in clients that have named each other in their slots. Bytes
 * from a socket pass through the session's decoder to Handle, which changes logins and slots or
 * hands media to Forward. Refresh follows changes to logins or slot names and tells clients which
 * slot states differ from those last sent. Outgoing messages go through Send, which drops frames
 * for slow readers. Robot peers have no session: a timer makes their pictures.
 */
#include "relay_server.h"

#include "platform/test_pattern.h"

#include <QBuffer>
#include <QHostAddress>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

using namespace RelayWire;

namespace {

// Beyond this many times the frame allowance the peer is not reading at
// all; it is dropped rather than let its backlog grow.
constexpr qint64 kStalledFactor = 4;

// Scaling ignores the aspect ratio, so the JPEG is exactly 160 x 120 whatever the pattern's size.
QByteArray RobotFrame(const QString &name, int step)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    TestPattern::Picture(name, step).scaled(160, 120).save(&buffer, "JPEG", 70);
    return out;
}

} // namespace

// Only wires things up; the port is opened and the robot timer started in Listen.
RelayServer::RelayServer(Options options, QObject *parent)
    : QObject(parent), options_(std::move(options)), server_(new QTcpServer(this)),
      robotTimer_(new QTimer(this))
{
    connect(server_, &QTcpServer::newConnection, this, &RelayServer::OnNewConnection);
    connect(robotTimer_, &QTimer::timeout, this, &RelayServer::SendRobotFrames);
    robotTimer_->setInterval(options_.robotFrameMs);
}

// The sockets are children of the server object and outlive this body. Cutting their signals first
// keeps a late disconnect from calling Remove during teardown.
RelayServer::~RelayServer()
{
    for (auto &s : sessions_)
        s->socket->disconnect(this);
}

bool RelayServer::Listen()
{
    // Bound to the loopback address, so only programs on this machine can connect.
    if (!server_->listen(QHostAddress::LocalHost, options_.port))
        return false;
    if (!options_.robotPeers.isEmpty())
        robotTimer_->start();
    return true;
}

quint16 RelayServer::Port() const
{
    return server_->serverPort();
}

int RelayServer::LoggedIn() const
{
    return int(std::count_if(sessions_.begin(), sessions_.end(), [](const auto &s) { return s->loggedIn; }));
}

void RelayServer::OnNewConnection()
{
    // Several connections may be waiting at one signal, so the queue is emptied.
    while (QTcpSocket *socket = server_->nextPendingConnection()) {
        auto session = std::make_unique<Session>();
        session->socket = socket;
        // The lambdas can hold this raw pointer because the session lives on the heap: growth of
        // the list moves only the owning pointers.
        Session *s = session.get();
        sessions_.push_back(std::move(session));
        connect(socket, &QTcpSocket::readyRead, this, [this, s] { OnReadyRead(s); });
        connect(socket, &QTcpSocket::disconnected, this, [this, s] { Remove(s); });
    }
}

void RelayServer::OnReadyRead(Session *s)
{
    // TCP keeps no message boundaries: one read may bring half a message or several. The loop
    // takes out whole ones until the decoder has none left.
    s->decoder.Feed(s->socket->readAll());
    for (;;) {
        const Decoder::Result r = s->decoder.Next();
        if (r.error != Error::None) {
            ++errors_;
            Q_EMIT News(QStringLiteral("%1 sent what is no relay message; dropped")
                            .arg(s->name.isEmpty() ? QStringLiteral("a peer") : s->name));
            // This frees the session, so nothing may touch it afterwards.
            Remove(s);
            return;
        }
        if (!r.message)
            return;
        Handle(s, *r.message);
        // A message may have ended the session.
        if (std::none_of(sessions_.begin(), sessions_.end(), [s](const auto &p) { return p.get() == s; }))
            return;
    }
}

// Does nothing for a session no longer listed.
void RelayServer::Remove(Session *s)
{
    const auto it = std::find_if(sessions_.begin(), sessions_.end(), [s](const auto &p) { return p.get() == s; });
    if (it == sessions_.end())
        return;
    // Ownership is taken out of the list first, since the name and socket are still needed below.
    std::unique_ptr<Session> gone = std::move(*it);
    sessions_.erase(it);
    // Order matters: abort can emit disconnected, which would enter Remove again. The socket is
    // deleted later because this may run inside one of its own signals.
    gone->socket->disconnect(this);
    gone->socket->abort();
    gone->socket->deleteLater();
    if (gone->loggedIn)
        Q_EMIT News(QStringLiteral("%1 logged out").arg(gone->name));
    // Peers linked to the one that left fall back to requested.
    Refresh();
}

RelayServer::Session *RelayServer::Find(const QString &name) const
{
    for (const auto &s : sessions_)
        if (s->loggedIn && s->name == name)
            return s.get();
    return nullptr;
}

bool RelayServer::IsRobot(const QString &name) const
{
    return !name.isEmpty() && options_.robotPeers.contains(name);
}

// Slot numbers start at 1 and entry 0 stays unused, so 0 can mean not found. With duplicates the
// lowest slot wins.
int RelayServer::SlotNaming(const Session *s, const QString &name)
{
    for (std::size_t j = 1; j < s->slotNames.size(); ++j)
        if (!s->slotNames[j].isEmpty() && s->slotNames[j] == name)
            return int(j);
    return 0;
}

// A link needs both sides. If A names B in slot 2 while B names nobody, A's slot is requested;
// once B names A in some slot, both are linked. Naming oneself stays requested, and a robot counts
// as linked at once.
int RelayServer::StateOf(const Session *s, int slot) const
{
    const QString &peer = s->slotNames[std::size_t(slot)];
    if (!s->loggedIn || peer.isEmpty())
        return kSlotFree;
    if (IsRobot(peer))
        return kSlotLinked;
    const Session *p = Find(peer);
    return p && p != s && SlotNaming(p, s->name) != 0 ? kSlotLinked : kSlotRequested;
}

void RelayServer::Refresh()
{
    for (const auto &s : sessions_) {
        if (!s->loggedIn)
            continue;
        for (std::size_t j = 1; j < s->slotNames.size(); ++j) {
            const int state = StateOf(s.get(), int(j));
            if (state == s->sentState[j])
                continue;
            // Recorded before sending, so a later Refresh stays silent until the state changes
            // again.
            s->sentState[j] = state;
            Send(s.get(), EncodeName(Kind::SlotState, int(j), state, s->slotNames[j]), false);
            if (state == kSlotLinked) {
                Q_EMIT News(QStringLiteral("%1 linked to %2 in slot %3").arg(s->name, s->slotNames[j]).arg(j));
                Send(s.get(), Encode({Kind::PeerRequest, int(j), kRequestStream, {}}), false);
            }
        }
    }
}

// Until a login with a non-empty name succeeds, other messages are ignored. Logout frees the
// session, so the caller must check that it still exists.
void RelayServer::Handle(Session *s, const Message &m)
{
    if (m.kind == Kind::Login) {
        const QString name = NameOf(m);
        if (name.isEmpty())
            return;
        // The same player logging in again takes over the older session.
        if (Session *old = Find(name); old && old != s)
            Remove(old);
        s->name = name;
        s->loggedIn = true;
        const int count = std::clamp(m.value, 1, kMaxSlots);
        // One entry more than the slots granted, because entry 0 is unused: a request for 4 gives
        // five entries. A repeated login on the same connection clears its slots.
        s->slotNames.assign(std::size_t(count) + 1, QString());
        s->sentState.assign(std::size_t(count) + 1, kSlotFree);
        Send(s, Encode({Kind::State, 0, kStateLoggedIn, {}}), false);
        Q_EMIT News(QStringLiteral("%1 logged in").arg(name));
        Refresh();
        return;
    }
    if (!s->loggedIn)
        return;
    // The slot number comes from the client and indexes the arrays below. With five entries, 1 to
    // 4 pass.
    const bool slotOk = m.slot >= 1 && std::size_t(m.slot) < s->slotNames.size();
    switch (m.kind) {
    case Kind::Logout:
        Remove(s);
        return;
    case Kind::ConnectPeer:
        if (slotOk) {
            s->slotNames[std::size_t(m.slot)] = NameOf(m);
            Refresh();
        }
        return;
    case Kind::DropPeer:
        if (slotOk) {
            s->slotNames[std::size_t(m.slot)].clear();
            Refresh();
        }
        return;
    case Kind::SendFormat:
        if (slotOk)
            Forward(s, m.slot, Kind::PeerFormat, m.value, {});
        return;
    case Kind::SendSize:
        if (slotOk)
            Forward(s, m.slot, Kind::PeerSize, m.value, {});
        return;
    case Kind::SendFrame:
        if (slotOk)
            Forward(s, m.slot, Kind::Frame, 0, m.body);
        return;
    default:
        // The relay's own messages coming back from a client mean nothing.
        return;
    }
}

void RelayServer::Forward(Session *from, int slot, Kind kind, int value, const QByteArray &body)
{
    if (StateOf(from, slot) < kSlotLinked)
        return;
    Session *to = Find(from->slotNames[std::size_t(slot)]);
    if (!to)
        return;  // a robot peer takes frames and shows them nowhere
    // Slot numbers are local to a client, so the number is translated: if A holds B in slot 2 and
    // B holds A in slot 1, what A sends for 2 reaches B marked 1.
    const int back = SlotNaming(to, from->name);
    if (back == 0)
        return;
    // Only frames may be dropped; a lost format or size would not be made good by the next
    // picture.
    const bool frame = kind == Kind::Frame;
    if (Send(to, Encode({kind, back, value, body}), frame) && frame)
        ++forwarded_;
}

bool RelayServer::Send(Session *to, const QByteArray &bytes, bool droppable)
{
    const qint64 queued = to->socket->bytesToWrite();
    // With an allowance of 262144 bytes, 260000 waiting and a frame of 5000 make 265000, so the
    // frame is skipped. The peer itself is dropped only when more than 1048576 bytes wait.
    if (droppable && queued + bytes.size() > options_.maxQueuedBytes) {
        ++dropped_;
        if (queued > kStalledFactor * options_.maxQueuedBytes) {
            Q_EMIT News(QStringLiteral("%1 reads nothing; dropped").arg(to->name));
            // Put off to the event loop because Refresh and SendRobotFrames call Send while
            // walking the session list, which Remove would change under them.
            QTimer::singleShot(0, this, [this, to] { Remove(to); });
        }
        return false;
    }
    to->socket->write(bytes);
    return true;
}

void RelayServer::SendRobotFrames()
{
    ++robotStep_;
    for (const QString &robot : options_.robotPeers) {
        QByteArray frame;
        for (const auto &s : sessions_) {
            if (!s->loggedIn)
                continue;
            const int slot = SlotNaming(s.get(), robot);
            if (slot == 0)
                continue;
            // Drawn only when some client names this robot, then reused for the others in the same
            // tick.
            if (frame.isEmpty())
                frame = RobotFrame(robot, robotStep_);
            if (Send(s.get(), Encode({Kind::Frame, slot, 0, frame}), true))
                ++forwarded_;
        }
    }
}
