#pragma once

#include "platform/hall.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class QLocalSocket;

namespace platform {

// The hall reached over a local socket named from its window's caption.
// The hall "exists" while something listens under that name.
class LocalHall final : public QObject, public Hall {
    Q_OBJECT
public:
    explicit LocalHall(QObject *parent = nullptr);

    bool Find(const QString &title) override;
    void Post(const QString &title, std::uint32_t msg) override;
    void Restore(const QString &title) override;
    void Minimize(const QString &title) override;
    void SetReceiver(std::function<void(std::uint32_t)> receiver) override;

private:
    void Send(const QString &title, std::uint32_t msg, std::uint32_t wParam);
    void OnReadyRead();

    QLocalSocket *socket_;
    QString title_;
    QByteArray pending_;
    std::function<void(std::uint32_t)> receiver_;
};

} // namespace platform
