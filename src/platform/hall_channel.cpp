#include "platform/hall_channel.h"

#include "link/byte_io.h"

#include <QCryptographicHash>

namespace hall_channel {

QString ServerName(const QString &hallTitle)
{
    // A digest keeps the name short and free of characters a socket path
    // cannot hold, whatever the caption is.
    const QByteArray digest = QCryptographicHash::hash(hallTitle.toUtf8(), QCryptographicHash::Sha1);
    return QStringLiteral("morvane-hall-") + QString::fromLatin1(digest.toHex().left(24));
}

QByteArray Encode(const Message &m)
{
    QByteArray out(kMessageSize, '\0');
    bytes::Writer w(std::span(reinterpret_cast<std::uint8_t *>(out.data()), std::size_t(out.size())));
    w.U32LE(0, m.msg);
    w.U32LE(4, m.wParam);
    w.U32LE(8, m.lParam);
    return out;
}

std::optional<Message> TakeMessage(QByteArray &pending)
{
    const bytes::Reader r(std::span(reinterpret_cast<const std::uint8_t *>(pending.constData()),
                                    std::size_t(pending.size())));
    if (!r.Has(0, kMessageSize))
        return std::nullopt;
    Message m{*r.U32LE(0), *r.U32LE(4), *r.U32LE(8)};
    pending.remove(0, kMessageSize);
    return m;
}

} // namespace hall_channel
