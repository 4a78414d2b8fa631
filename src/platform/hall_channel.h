#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

// What travels between the hall and the table window over a local socket:
// one window message per 12 bytes (number, wParam, lParam, each 32-bit
// little-endian). The socket's name comes from the hall window's caption.
namespace hall_channel {

constexpr int kMessageSize = 12;
constexpr std::uint32_t WM_SYSCOMMAND = 0x0112;
constexpr std::uint32_t SC_RESTORE = 0xF120;
constexpr std::uint32_t SC_MINIMIZE = 0xF020;

struct Message {
    std::uint32_t msg = 0;
    std::uint32_t wParam = 0;
    std::uint32_t lParam = 0;
};

QString ServerName(const QString &hallTitle);
QByteArray Encode(const Message &m);
// Takes one whole message off the front of `pending`, or nothing yet.
std::optional<Message> TakeMessage(QByteArray &pending);

} // namespace hall_channel
