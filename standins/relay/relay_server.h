#pragma once

#include "platform/relay_protocol.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QTcpServer;
class QTcpSocket;
class QTimer;

// The video relay: players log in under their user names, ask for a link
// to another player in one of their slots, and the relay forwards what one
// sends on a slot to the other, in the slot where that one asked back. A
// link is up once both sides asked for each other; then each is asked for
// its stream's description.
//
// Robot peers (named on the command line) stand for the game's robot
// players: they link to whoever asks for them and send a test pattern with
// their name. Loopback only.
class RelayServer : public QObject {
    Q_OBJECT
public:
    struct Options {
        quint16 port = 8888;
        // A peer that reads slower than frames come loses frames beyond
        // this much unsent data; far beyond it, the peer is dropped.
        qint64 maxQueuedBytes = 256 * 1024;
        QStringList robotPeers;
        int robotFrameMs = 500;
    };

    explicit RelayServer(Options options, QObject *parent = nullptr);
    ~RelayServer() override;

    bool Listen();
    quint16 Port() const;

    // What went through, for the tests and the log.
    int LoggedIn() const;
    int FramesForwarded() const { return forwarded_; }
    int FramesDropped() const { return dropped_; }
    int ProtocolErrors() const { return errors_; }
    qint64 MaxQueuedBytes() const { return options_.maxQueuedBytes; }

Q_SIGNALS:
    void News(const QString &line);

private:
    struct Session {
        QTcpSocket *socket = nullptr;
        RelayWire::Decoder decoder;
        QString name;
        bool loggedIn = false;
        std::vector<QString> slotNames;  // index 0 unused
        std::vector<int> sentState;      // the slot states last told
    };

    void OnNewConnection();
    void OnReadyRead(Session *s);
    void Remove(Session *s);
    void Handle(Session *s, const RelayWire::Message &m);
    // The session logged in under `name`, if any.
    Session *Find(const QString &name) const;
    bool IsRobot(const QString &name) const;
    // The slot of `s` that asked for `name` (0: none).
    static int SlotNaming(const Session *s, const QString &name);
    int StateOf(const Session *s, int slot) const;
    // Tells every session the slot states that changed since it was last
    // told, and asks for the stream on every link that just came up.
    void Refresh();
    void Forward(Session *from, int slot, RelayWire::Kind kind, int value, const QByteArray &body);
    // Writes to `to` unless it is behind; a frame is then lost (false).
    bool Send(Session *to, const QByteArray &bytes, bool droppable);
    void SendRobotFrames();

    Options options_;
    QTcpServer *server_;
    QTimer *robotTimer_;
    std::vector<std::unique_ptr<Session>> sessions_;
    int forwarded_ = 0;
    int dropped_ = 0;
    int errors_ = 0;
    int robotStep_ = 0;
};
