#pragma once

#include "platform/relay_protocol.h"

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <vector>

class QTcpSocket;

namespace platform {

// The relay client: one TCP link to the video relay, with peer slots
// 1..UserCount, each linked to one other player by user name. An invisible
// control on the table window. Frames to a peer that cannot keep up are
// dropped (never queued beyond kMaxQueuedBytes).
class P2PSocket : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 kMaxQueuedBytes = 512 * 1024;

    explicit P2PSocket(QWidget *parent);
    ~P2PSocket() override;

    QString RelayHost;
    int RelayPort = 0;
    int UserCount = 0;

    // Connects to RelayHost:RelayPort and logs in; what is asked before
    // the link is up goes out once it is.
    virtual void Login(const QString &userName);
    // Ends every link and the connection; slots become free.
    virtual void Logout();
    virtual void ConnectPeer(int slot, const QString &peerUserName);
    virtual void DropPeer(int slot);
    // 0 free, below 10 not linked, 10 linked, 15 takes every frame; 0 for
    // a slot out of range.
    virtual int SlotState(int slot) const;
    virtual QString UserID(int slot) const;
    virtual void SendFormat(int slot, int format);
    virtual void SendSize(int slot, int size);
    virtual void SendFrame(int slot, const QByteArray &frame);

    bool LoggedIn() const { return loggedIn_; }
    // Frames not sent because the link was behind.
    int FramesDropped() const { return framesDropped_; }

Q_SIGNALS:
    void FrameArrived(int slot, const QByteArray &frame);
    void PeerRequest(int slot, int code);
    void StateChanged(int state);

private:
    struct Slot {
        QString userName;
        int state = RelayWire::kSlotFree;
    };
    bool ValidSlot(int slot) const { return slot >= 1 && slot <= int(slots_.size()) - 1; }
    void Write(const QByteArray &bytes);
    void OnReadyRead();
    void OnConnected();
    void OnDisconnected();
    void Handle(const RelayWire::Message &m);

    QTcpSocket *socket_;
    RelayWire::Decoder decoder_;
    std::vector<Slot> slots_;  // index 0 unused
    QByteArray pending_;       // written before the connection was up
    bool loggedIn_ = false;
    int framesDropped_ = 0;
};

} // namespace platform
