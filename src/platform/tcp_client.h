#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <span>

class QTcpSocket;

namespace platform {

// The game's TCP client: a QTcpSocket behind the few members the link code
// uses. State() answers with the classic socket-control numbers so that
// "connected" is 7 everywhere the link code tests it.
class TcpClient : public QObject {
    Q_OBJECT
public:
    enum SocketState : int {
        sckClosed = 0,
        sckResolvingHost = 4,
        sckConnecting = 6,
        sckConnected = 7,
        sckClosing = 8,
        sckError = 9,
    };

    explicit TcpClient(QObject *parent = nullptr);
    ~TcpClient() override;

    QString RemoteHost;
    quint16 RemotePort = 0;

    void Connect();                        // to RemoteHost:RemotePort
    void Connect(const QString &host, quint16 port);
    int State() const;
    bool IsConnected() const { return State() == sckConnected; }
    bool SendData(std::span<const std::uint8_t> bytes);
    QByteArray GetData();                  // everything that has arrived
    void Close();

    // Waits in the event loop (other events keep running) until a connect
    // under way has succeeded, failed, or taken longer than `timeoutMs`;
    // true when connected. Returns at once when no connect is under way.
    bool WaitForConnected(int timeoutMs);

signals:
    void Connected();
    void DataArrival(qint64 bytesTotal);
    void Closed();                         // the peer closed the connection
    void Error(const QString &description);

private:
    QTcpSocket *socket_;
    bool failed_ = false;
    bool closingByUs_ = false;
};

} // namespace platform
