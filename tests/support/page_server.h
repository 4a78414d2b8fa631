#pragma once

#include <QProcess>
#include <QString>

// The project's pages (standins/pages) served on loopback by their own
// server process, for as long as this object lives.
class PageServer {
public:
    PageServer();
    ~PageServer();
    // 0 when the server did not come up.
    quint16 Port() const { return port_; }
    // The address of the page `name` on this server.
    QString Address(const QString &name) const;

private:
    QProcess process_;
    quint16 port_ = 0;
};

// A loopback port that nothing listens on: a connection to it is refused.
quint16 DeadPort();
