#pragma once

#include <QByteArray>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

// A wait for what must come lasts as long as a loaded machine takes: its
// limit only stops a hang.
constexpr int kMustComeMs = 600000;

// Runs the event loop until `done` holds or `ms` pass; true when it held.
// A shorter limit lets the loop run that long, for what may not come.
bool WaitUntil(const std::function<bool()> &done, int ms = kMustComeMs);

// A peer on 127.0.0.1 and a free port that takes one connection and reads
// what arrives.
class LoopbackPeer {
public:
    LoopbackPeer();
    quint16 Port() const { return server_.serverPort(); }
    bool WaitForClient(int ms = kMustComeMs);
    void Write(const QByteArray &bytes);
    QByteArray &Received() { return received_; }
    void CloseClient();

private:
    QTcpServer server_;
    QTcpSocket *sock_ = nullptr;
    QByteArray received_;
};
