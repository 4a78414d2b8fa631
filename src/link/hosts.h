#pragma once

#include <QString>

namespace wire {

// The host of the game service's web site, as the build was configured.
inline QString WebSiteHost()
{
    return QStringLiteral(MJ_WEB_HOST);
}

// How the hall's command line says to reach the game server; any other
// value makes no connection.
enum : int { CONNECT_DIRECT = 0, CONNECT_SOCKS5 = 5 };

struct HostRecord {
    QString Host;
    quint16 Port = 0;
};

struct ProxyLoginRecord {
    QString User;
    QString Password;
};

} // namespace wire
