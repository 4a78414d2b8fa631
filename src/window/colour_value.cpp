/*
 * Converts by shifting unsigned bytes; the top byte is ignored on reading and zero on writing, so
 * alpha is lost.
 */
#include "window/colour_value.h"

namespace Colours {

QColor FromColourValue(std::int32_t value)
{
    const auto v = std::uint32_t(value);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

std::int32_t ToColourValue(const QColor &c)
{
    return std::int32_t(std::uint32_t(c.red()) | std::uint32_t(c.green()) << 8 | std::uint32_t(c.blue()) << 16);
}

} // namespace Colours
