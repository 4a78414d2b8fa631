// Arbitrary bytes from the hall's socket, in arbitrary pieces.
#include "platform/hall_channel.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QByteArray pending;
    std::size_t at = 0;
    while (at < size) {
        const std::size_t n = std::min<std::size_t>(1 + data[at] % 17, size - at);
        pending.append(reinterpret_cast<const char *>(data + at), qsizetype(n));
        at += n;
        while (const auto m = hall_channel::TakeMessage(pending))
            if (hall_channel::Encode(*m).size() != hall_channel::kMessageSize)
                __builtin_trap();
        if (pending.size() >= hall_channel::kMessageSize)
            __builtin_trap();
    }
    return 0;
}
