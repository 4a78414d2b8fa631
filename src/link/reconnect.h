#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>

struct Client;

namespace General {

// True from start-up until the server has answered the first login: there
// is no session yet that a reconnect could resume, and no table the player
// has been at, whose hall would send him on to the next.
bool BeforeFirstLogin(const Client &c);

// A login that cannot go on: the hall hears of it, the reason goes on the
// system strip (and, with `inABox`, into a message box the player must
// close), the hall's window comes back and the program ends.
void GiveUpLogin(Client &c, const QString &reason, bool inABox);

// True while a connect, or the proxy handshake behind it, is under way.
bool ConnectUnderWay(const Client &c);

// How long a connect, or one of the proxy's answers, may be waited for:
// `limitMs`, cut to what is left of a reconnect attempt under way. A
// server that drops every packet would otherwise hold each attempt for the
// whole limit, and the attempts that should take about a minute would take
// several.
int WaitLimitMs(const Client &c, int limitMs);

// Turns the login frame into the reconnect frame (the session key and the
// ticket of the seating) and connects again, directly or through the proxy.
void ReconnectServer(Client &c);

// The strip's word on a reconnect ("正在重…") goes once the table is back:
// a resumed hand laid out, a new hand opened, or a hand's end sent again.
void ClearReconnectNotice(Client &c);

// Hands a lost link to the reconnect dialog; a dialog already at work is
// left to go on.
void StartReconnect(Client &c);

} // namespace General

// The reconnect dialog. It is never shown: after a second its timer makes
// an attempt every three seconds until the link stands again, and gives up
// after 21 attempts. An attempt still connecting, or still in the proxy
// handshake, is never cut short by the next one.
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
    // The share of the time between two attempts, in per cent, that one
    // attempt may take: the rest leaves the next tick room to find it over.
    static constexpr int kAttemptShare = 80;

private:
    Client &client_;
    bool attempting_ = false;  // inside an attempt, whose waits run the event loop
};
