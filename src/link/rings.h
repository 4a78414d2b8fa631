#pragma once

#include "link/frame.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace wire {

constexpr int RING_SIZE = 128 * FRAME_SIZE;  // 34,816 bytes
constexpr int PROXY_RING_SIZE = 1024;

// A byte ring with a read and a write index. Equal indices mean empty, so
// at most size - 1 bytes can wait; the writer is told when one more byte
// would make the indices meet, and then stores nothing.
class ByteRing {
public:
    explicit ByteRing(int size) : bytes_(std::size_t(size)) {}

    int Size() const { return int(bytes_.size()); }
    int Unread() const { return (write - read + Size()) % Size(); }
    int Free() const { return Size() - 1 - Unread(); }
    void Clear() { read = write = 0; }

    // Appends every byte, or none when they do not all fit.
    bool Append(std::span<const std::uint8_t> data);

    // Appends byte by byte; false at the byte that would fill the ring
    // (that byte and the rest are not stored).
    bool AppendUntilFull(std::span<const std::uint8_t> data);

    // The unread bytes in order, and dropping the first n of them.
    std::vector<std::uint8_t> Peek() const;
    void Skip(int n) { read = (read + std::min(n, Unread())) % Size(); }
    // The unread byte at `offset` from the read index; callers check
    // Unread() first.
    std::uint8_t PeekAt(int offset) const { return bytes_[std::size_t((read + offset) % Size())]; }

    // Forgets the unread bytes behind the last whole frame.
    void DropPartialFrame() { write = (write - Unread() % FRAME_SIZE + Size()) % Size(); }

    // Takes one whole frame at the read index. Both big rings are whole
    // frames long and are filled and emptied a frame at a time from index
    // 0, so a frame never wraps; callers check Unread() first.
    Frame TakeFrame();


    int read = 0;
    int write = 0;

private:
    std::vector<std::uint8_t> bytes_;
};

} // namespace wire
