#pragma once

#include <QByteArray>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstdint>
#include <string>
#include <vector>

// A TCP relay on 127.0.0.1 between a client and a server that forwards
// whole 272-byte frames and can lose the link as a network would: after
// the server's frame k has reached the client, or with only the first half
// of frame k + 1 through, it closes both connections. The next connection
// the client makes is relayed again to a fresh connection to the server.
class CuttingRelay : public QObject {
    Q_OBJECT
public:
    enum class Cut { AfterFrame, InFrameAfter };

    explicit CuttingRelay(quint16 serverPort, QObject *parent = nullptr);
    bool Listen();
    quint16 Port() const { return listener_.serverPort(); }

    // Arms one cut: counted in frames from the server over all connections,
    // 1 the first. 0 disarms.
    void CutAt(std::uint32_t frame, Cut how);
    bool HasCut() const { return cuts_ > 0; }
    int Cuts() const { return cuts_; }
    int Connections() const { return connections_; }
    // Every whole frame from the server that reached the client, in order.
    const std::vector<QByteArray> &Delivered() const { return delivered_; }
    // Each connection the client made: the whole frames it sent on it, and
    // the session key of the first frame the server sent back on it.
    struct Connection {
        std::vector<QByteArray> fromClient;
        QByteArray serverKey;  // empty while the server sent nothing
    };
    const std::vector<Connection> &Links() const { return links_; }
    // The frames a client sent on a later connection under another key
    // than the server's on it (a frame of a lost session), described; the
    // reconnect frame, which names the lost session, excepted.
    std::vector<std::string> OldSessionFrames() const;

private:
    void OnClient();
    void FromServer();
    void FromClient();
    void CloseBoth();

    quint16 serverPort_;
    QTcpServer listener_;
    QTcpSocket *client_ = nullptr;
    QTcpSocket *server_ = nullptr;
    QByteArray fromServer_;
    std::uint32_t cutAt_ = 0;
    Cut how_ = Cut::AfterFrame;
    int cuts_ = 0;
    int connections_ = 0;
    std::vector<QByteArray> delivered_;
    std::vector<Connection> links_;
    QByteArray fromClient_;
};
