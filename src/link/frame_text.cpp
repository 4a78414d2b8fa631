/*
 * Measures the field in whole GBK characters first, then decodes that span once.
 */
#include "link/frame_text.h"

#include "table/gbk.h"

#include <span>

namespace General {

QString FieldText(const wire::Frame &msg, std::size_t at, std::size_t starts)
{
    if (at >= msg.size())
        return {};
    std::size_t n = 0;
    while (n < starts && at + n < msg.size()) {
        const std::uint8_t b = msg[at + n];
        if (b == 0)
            break;
        n += b >= 0x80 ? 2 : 1;
    }
    // A lead byte at 271 moves the end to 273; this cuts it back to 272.
    if (at + n > msg.size())
        n = msg.size() - at;
    return Gbk::Decode(std::span(msg).subspan(at, n));
}

} // namespace General
