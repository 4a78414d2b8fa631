#pragma once

#include "frame_script.h"

#include <QFile>
#include <QMap>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>

#include <deque>

// The stand-in game server for one table, on loopback. So far it takes the
// client's login, answers it, replays a frame script and records every frame
// the client sends.
class GameServer : public QObject {
    Q_OBJECT
public:
    struct Options {
        quint16 port = 0;
        int loginResult = 1;
        int timeoutLimit = 3;
        int thinkTime = 8;
        wire::SessionKey key{0x12, 0x34};
        // The reconnect ticket given with the settled seating; -2 travels as
        // FE FF FF FF, which a client must echo byte for byte.
        std::uint32_t ticket = 0xFFFFFFFEu;
        int reconnectResult = 1;
        std::vector<ScriptLine> script;
        QString recordPath;
    };

    explicit GameServer(Options options, QObject *parent = nullptr);
    bool Listen();
    quint16 Port() const { return server_.serverPort(); }

    // Closes the client's connection, as a lost link would.
    void DropClient();

    // Frames received, by command name.
    const QMap<QString, int> &Received() const { return received_; }
    QString Summary() const;

signals:
    void FrameReceived(const QString &description);

private:
    void OnConnection();
    void OnReadyRead();
    void OnFrame(const wire::Frame &frame);
    void Send(QByteArray bytes, bool keepKey);
    void SendNextScriptLine();
    void SendHeader(int cmd, int seat, std::array<std::int16_t, 4> values, std::uint32_t ticket = 0);

    Options options_;
    QTcpServer server_;
    QTcpSocket *client_ = nullptr;
    QByteArray pending_;
    std::deque<ScriptLine> queue_;
    QMap<QString, int> received_;
    QFile record_;
};
