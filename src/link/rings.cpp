#include "link/rings.h"

namespace wire {

bool ByteRing::Append(std::span<const std::uint8_t> data)
{
    if (int(data.size()) > Free())
        return false;
    for (std::uint8_t b : data) {
        bytes_[std::size_t(write)] = b;
        write = (write + 1) % Size();
    }
    return true;
}

bool ByteRing::AppendUntilFull(std::span<const std::uint8_t> data)
{
    for (std::uint8_t b : data) {
        const int next = (write + 1) % Size();
        if (next == read)
            return false;
        bytes_[std::size_t(write)] = b;
        write = next;
    }
    return true;
}

Frame ByteRing::TakeFrame()
{
    Frame f{};
    for (int i = 0; i < FRAME_SIZE; ++i)
        f[std::size_t(i)] = bytes_[std::size_t((read + i) % Size())];
    read = (read + FRAME_SIZE) % Size();
    return f;
}

} // namespace wire
