#pragma once

#include <QTimer>
#include <QWidget>

struct Client;

namespace General {

// Turns the login frame into the reconnect frame (the session key and the
// ticket of the seating) and connects again, directly or through the proxy.
void ReconnectServer(Client &c);

// Hands a lost link to the reconnect dialog; a dialog already at work is
// left to go on.
void StartReconnect(Client &c);

} // namespace General

// The reconnect dialog. It is never shown: after a second its timer makes
// an attempt every three seconds until the socket is connected, and gives up
// after 21 attempts.
class frmReconnect : public QWidget {
    Q_OBJECT
public:
    explicit frmReconnect(Client &client, QWidget *parent = nullptr);

    void Form_Load();
    void TimerReconnect_Timer();
    void TimerCount_Timer();

    QTimer *TimerReconnect;
    QTimer *TimerCount;
    int reconnectSeconds = 1;
    int reconnectTries = 0;

    static constexpr int kMaxTries = 21;

private:
    Client &client_;
};
