#include "anigif/lzw_decoder.h"

#include <algorithm>

namespace anigif {

namespace {

// Codes come least significant bit first out of a chain of sub-blocks.
class BitSource {
public:
    BitSource(std::span<const std::uint8_t> file, std::size_t at, std::size_t end)
        : file_(file), at_(at), end_(std::min(end, file.size()))
    {
    }

    // The next code of `bits` bits, or -1 when the data has ended.
    int Code(int bits)
    {
        while (count_ < bits) {
            if (left_ == 0) {
                if (at_ >= end_)
                    return -1;
                left_ = file_[at_++];
                if (left_ == 0) {
                    at_ = end_;  // the terminator: no more data
                    return -1;
                }
            }
            if (at_ >= end_)
                return -1;
            acc_ |= std::uint32_t(file_[at_++]) << count_;
            count_ += 8;
            --left_;
        }
        const int code = int(acc_ & ((1u << bits) - 1));
        acc_ >>= bits;
        count_ -= bits;
        return code;
    }

private:
    std::span<const std::uint8_t> file_;
    std::size_t at_;
    std::size_t end_;
    std::size_t left_ = 0;
    std::uint32_t acc_ = 0;
    int count_ = 0;
};

// Where the decoded pixels go: rows in file order, mapped to the frame's
// real rows for interlaced images (every 8th from 0, every 8th from 4,
// every 4th from 2, every 2nd from 1).
class Rows {
public:
    Rows(std::uint8_t *dst, std::size_t stride, int width, int height, bool interlaced)
        : dst_(dst), stride_(stride), width_(width), height_(height), interlaced_(interlaced)
    {
        row_ = dst_;
    }

    bool Done() const { return done_; }
    int X() const { return x_; }
    int Width() const { return width_; }
    std::uint8_t *Here() { return row_ + x_; }

    // `n` pixels were written at Here(), all within the row.
    void Advance(int n)
    {
        x_ += n;
        if (x_ == width_)
            NextRow();
    }

private:
    void NextRow()
    {
        x_ = 0;
        if (!interlaced_) {
            ++y_;
        } else {
            static constexpr int kStart[4] = {0, 4, 2, 1};
            static constexpr int kStep[4] = {8, 8, 4, 2};
            y_ += kStep[pass_];
            while (y_ >= height_ && pass_ < 3) {
                ++pass_;
                y_ = kStart[pass_];
            }
        }
        if (y_ >= height_) {
            done_ = true;
            return;
        }
        row_ = dst_ + std::size_t(y_) * stride_;
    }

    std::uint8_t *dst_;
    std::size_t stride_;
    int width_;
    int height_;
    bool interlaced_;
    std::uint8_t *row_;
    int x_ = 0;
    int y_ = 0;
    int pass_ = 0;
    bool done_ = false;
};

} // namespace

DecodeStatus LzwDecoder::Decode(std::span<const std::uint8_t> file, const FrameRange &range, int width, int height,
                                std::uint8_t *dst, std::size_t stride)
{
    if (range.codeSizeAt >= file.size())
        return DecodeStatus::Partial;
    const int minSize = file[range.codeSizeAt];
    if (minSize < 1 || minSize > 8)
        return DecodeStatus::BadCodeSize;
    if (width <= 0 || height <= 0)
        return DecodeStatus::Complete;

    const int clear = 1 << minSize;
    const int end = clear + 1;
    for (int c = 0; c < clear; ++c) {
        prefix_[std::size_t(c)] = 0;
        suffix_[std::size_t(c)] = std::uint8_t(c);
        first_[std::size_t(c)] = std::uint8_t(c);
        length_[std::size_t(c)] = 1;
    }
    int size = minSize + 1;
    int next = clear + 2;
    int prev = -1;

    BitSource bits(file, range.codeSizeAt + 1, range.end);
    Rows out(dst, stride, width, height, range.interlaced);
    while (!out.Done()) {
        const int code = bits.Code(size);
        if (code < 0 || code == end)
            return DecodeStatus::Partial;
        if (code == clear) {
            size = minSize + 1;
            next = clear + 2;
            prev = -1;
            continue;
        }
        if (prev < 0) {
            // After a clear the first code must be a plain index.
            if (code >= clear)
                return DecodeStatus::Partial;
        } else {
            // Only the code about to be made may be used before it exists.
            if (code > next || (code == next && next >= kCodes))
                return DecodeStatus::Partial;
            if (next < kCodes) {
                const auto n = std::size_t(next);
                prefix_[n] = std::uint16_t(prev);
                first_[n] = first_[std::size_t(prev)];
                suffix_[n] = code == next ? first_[std::size_t(prev)] : first_[std::size_t(code)];
                length_[n] = std::uint16_t(length_[std::size_t(prev)] + 1);
                ++next;
                if (next == (1 << size) && size < 12)
                    ++size;
            }
        }
        const int emit = code;
        prev = code;

        // The string of `emit`, last pixel first along its chain.
        int len = length_[std::size_t(emit)];
        if (out.X() + len <= out.Width()) {
            std::uint8_t *p = out.Here() + len;
            int c = emit;
            for (int i = 0; i < len; ++i) {
                *--p = suffix_[std::size_t(c)];
                c = prefix_[std::size_t(c)];
            }
            out.Advance(len);
        } else {
            int c = emit;
            for (int i = len; i-- > 0;) {
                stack_[std::size_t(i)] = suffix_[std::size_t(c)];
                c = prefix_[std::size_t(c)];
            }
            for (int i = 0; i < len && !out.Done(); ++i) {
                *out.Here() = stack_[std::size_t(i)];
                out.Advance(1);
            }
        }
    }
    return DecodeStatus::Complete;
}

} // namespace anigif
