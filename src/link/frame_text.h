#pragma once

#include "link/frame.h"

#include <QString>

#include <cstddef>

namespace General {

// GBK text of a frame field whose characters may start at bytes
// [at, at + starts): it ends at a zero byte where a character starts, or
// where the next character would start past the field; a two-byte character
// whose lead byte is the field's last byte takes the byte after it.
QString FieldText(const wire::Frame &msg, std::size_t at, std::size_t starts);

} // namespace General
