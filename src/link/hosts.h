#pragma once

#include <QString>

namespace wire {

struct HostRecord {
    QString Host;
    quint16 Port = 0;
};

struct ProxyLoginRecord {
    QString User;
    QString Password;
};

} // namespace wire
