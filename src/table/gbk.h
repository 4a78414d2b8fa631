#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// The one place where text meets bytes: GBK (code page 936), as frames and
// files carry it. A character below 0x80 is one byte; any other is a lead
// byte of 0x81..0xFE and a trail byte.
namespace Gbk {

// Decodes up to the first zero byte that starts a character, or the end of
// the span. A malformed pair (or a lead byte with nothing behind it) becomes
// U+FFFD and never reads past the span.
QString Decode(std::span<const std::uint8_t> bytes);

// The GBK form of one character: one or two bytes, or nothing for a
// character outside the code page.
std::optional<std::string> EncodeChar(char32_t ch);

// Whole text; characters outside the code page become '?'.
std::string Encode(const QString &text);

// Single-byte text (account names, passwords): each byte up to the first
// zero is one character.
QString DecodeSingleByte(std::span<const std::uint8_t> bytes);

} // namespace Gbk
