/*
 * Reads and writes integers and byte runs at offsets the caller gives, in big- or little-endian
 * order. Reader reports a range that does not fit with an empty optional, Writer with false and an
 * unchanged buffer. Both hold just a span and no cursor, so calls may come in any order, but the
 * buffer must outlive them.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// One reader and one writer for every wire and file layout: every access is
// checked against the buffer, and a read past the end yields nothing instead
// of touching memory that is not there.
namespace bytes {

class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> data) : data_(data) {}

    std::size_t size() const { return data_.size(); }

    std::optional<std::uint8_t> U8(std::size_t at) const
    {
        if (at >= data_.size())
            return std::nullopt;
        return data_[at];
    }
    std::optional<std::uint16_t> U16BE(std::size_t at) const
    {
        if (!Has(at, 2))
            return std::nullopt;
        // The bytes widen to int before the shift, so no bits are lost: 12 34 in hex gives 0x1234.
        return std::uint16_t(data_[at] << 8 | data_[at + 1]);
    }
    std::optional<std::int16_t> I16BE(std::size_t at) const
    {
        auto v = U16BE(at);
        if (!v)
            return std::nullopt;
        // Keeps the 16 bits and reads them as two's complement: 65534 becomes -2.
        return std::int16_t(*v);
    }
    std::optional<std::uint16_t> U16LE(std::size_t at) const
    {
        if (!Has(at, 2))
            return std::nullopt;
        return std::uint16_t(data_[at] | data_[at + 1] << 8);
    }
    std::optional<std::uint32_t> U32LE(std::size_t at) const { return ULE<std::uint32_t>(at); }
    std::optional<std::uint64_t> U64LE(std::size_t at) const { return ULE<std::uint64_t>(at); }

    // The bytes [at, at + n), or nothing when they are not all there.
    std::optional<std::span<const std::uint8_t>> Bytes(std::size_t at, std::size_t n) const
    {
        if (!Has(at, n))
            return std::nullopt;
        // A view into the same buffer, not a copy.
        return data_.subspan(at, n);
    }

    bool Has(std::size_t at, std::size_t n) const
    {
        // Subtracting instead of computing at + n keeps a huge n from wrapping round, and the
        // first test keeps the subtraction from going below zero. In 10 bytes, at 8 allows n up to
        // 2.
        return at <= data_.size() && n <= data_.size() - at;
    }

private:
    template <typename T>
    std::optional<T> ULE(std::size_t at) const
    {
        if (!Has(at, sizeof(T)))
            return std::nullopt;
        T v = 0;
        // Goes from the last byte, the most significant, down to the first: 34 12 in hex gives
        // 0x12, then 0x1234. The test precedes the decrement, so the unsigned index stops after 0.
        for (std::size_t i = sizeof(T); i-- > 0;)
            v = T(v << 8 | data_[at + i]);
        return v;
    }

    std::span<const std::uint8_t> data_;
};

class Writer {
public:
    explicit Writer(std::span<std::uint8_t> data) : data_(data) {}

    bool U8(std::size_t at, std::uint8_t v)
    {
        if (at >= data_.size())
            return false;
        data_[at] = v;
        return true;
    }
    bool U16BE(std::size_t at, std::uint16_t v)
    {
        if (!Has(at, 2))
            return false;
        data_[at] = std::uint8_t(v >> 8);
        data_[at + 1] = std::uint8_t(v);
        return true;
    }
    bool I16BE(std::size_t at, std::int16_t v) { return U16BE(at, std::uint16_t(v)); }
    bool U32LE(std::size_t at, std::uint32_t v) { return ULE(at, v); }
    bool U64LE(std::size_t at, std::uint64_t v) { return ULE(at, v); }

    bool Bytes(std::size_t at, std::span<const std::uint8_t> src)
    {
        // Checked for the whole run first, so a refused copy leaves no partial write.
        if (!Has(at, src.size()))
            return false;
        for (std::size_t i = 0; i < src.size(); ++i)
            data_[at + i] = src[i];
        return true;
    }

    bool Has(std::size_t at, std::size_t n) const
    {
        return at <= data_.size() && n <= data_.size() - at;
    }

private:
    template <typename T>
    bool ULE(std::size_t at, T v)
    {
        if (!Has(at, sizeof(T)))
            return false;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            data_[at + i] = std::uint8_t(v >> (8 * i));
        return true;
    }

    std::span<std::uint8_t> data_;
};

} // namespace bytes
