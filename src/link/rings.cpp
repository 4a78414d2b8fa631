#include "link/rings.h"

#include <algorithm>
#include <cstring>

namespace wire {

bool ByteRing::Append(std::span<const std::uint8_t> data)
{
    if (int(data.size()) > Free())
        return false;
    return AppendUntilFull(data);
}

bool ByteRing::AppendUntilFull(std::span<const std::uint8_t> data)
{
    // Everything up to the byte that would meet the read index, copied in at
    // most two runs (before and after the ring's end).
    const std::size_t n = std::min(data.size(), std::size_t(Free()));
    if (n == 0)
        return data.empty();  // an empty span may have no bytes to point at
    const std::size_t first = std::min(n, std::size_t(Size() - write));
    std::memcpy(bytes_.data() + write, data.data(), first);
    std::memcpy(bytes_.data(), data.data() + first, n - first);
    write = int((std::size_t(write) + n) % std::size_t(Size()));
    return n == data.size();
}

std::vector<std::uint8_t> ByteRing::Peek() const
{
    std::vector<std::uint8_t> out(static_cast<std::size_t>(Unread()));
    if (out.empty())
        return out;  // an empty vector has no bytes to copy into
    const std::size_t first = std::min(out.size(), std::size_t(Size() - read));
    std::memcpy(out.data(), bytes_.data() + read, first);
    std::memcpy(out.data() + first, bytes_.data(), out.size() - first);
    return out;
}

Frame ByteRing::TakeFrame()
{
    Frame f{};
    const std::size_t first = std::min(std::size_t(FRAME_SIZE), std::size_t(Size() - read));
    std::memcpy(f.data(), bytes_.data() + read, first);
    std::memcpy(f.data() + first, bytes_.data(), FRAME_SIZE - first);
    read = (read + FRAME_SIZE) % Size();
    return f;
}

} // namespace wire
