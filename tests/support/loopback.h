#pragma once

#include <QByteArray>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

// Runs the event loop until `done` holds or `ms` pass; true when it held.
bool WaitUntil(const std::function<bool()> &done, int ms = 5000);

// A peer on 127.0.0.1 and a free port that takes one connection and reads
// what arrives.
class LoopbackPeer {
public:
    LoopbackPeer();
    quint16 Port() const { return server_.serverPort(); }
    bool WaitForClient(int ms = 5000);
    void Write(const QByteArray &bytes);
    QByteArray &Received() { return received_; }
    void CloseClient();

private:
    QTcpServer server_;
    QTcpSocket *sock_ = nullptr;
    QByteArray received_;
};
