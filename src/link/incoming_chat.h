#pragma once

#include <QString>

#include <cstdint>
#include <span>

// What a chat frame from the server carries, read from its bytes. Every
// reader takes whatever bytes it is given and never reads outside them.
namespace General {

// A message of the props plug-in travelling as chat: the marker in bytes
// 236-239 (big-endian) is 272 or 260.
bool IsPluginChat(std::span<const std::uint8_t> frame);

// The text of bytes 16 to 215 in GBK, up to its first zero byte. A
// double-byte character whose lead byte is byte 215 takes byte 216 as its
// second byte; nothing further is read.
QString ChatFrameText(std::span<const std::uint8_t> frame);

// The line as the chat log shows it: the first occurrence of the own
// nickname becomes "你" (not in a notice beginning "系统提示"), then the
// blocked words are removed.
QString ChatLogText(const QString &text, const QString &ownNickName);

// The chat log's line width for chat, in columns, and the length of a
// line in the message strip.
inline constexpr int kChatLogColumns = 46;
inline constexpr int kChatStripChars = 45;

} // namespace General
