/*
 * Encodes one frame of an animation as a complete GIF in memory. FrameToGif writes the header,
 * colour table and image descriptor straight into the output vector, then runs the frame's pixels
 * through a hash-based LZW encoder. The codes pass through CodeWriter, which appends to the same
 * vector, so nothing else may be pushed between the first Put and Flush. Flush writes out the last
 * partial byte and sub-block and has to come before the two closing bytes.
 */
#include "anigif/frame_export.h"

#include <array>
#include <memory>

namespace anigif {

namespace {

constexpr int kHashSize = 5003;
constexpr int kClear = 256;
constexpr int kEnd = 257;
constexpr int kMaxCode = 4095;
constexpr std::size_t kBlockData = 254;  // data bytes in a full sub-block

// Codes packed least significant bit first into sub-blocks of 254 bytes.
class CodeWriter {
public:
    explicit CodeWriter(std::vector<std::uint8_t> &out) : out_(out) {}

    void Put(int code, int width)
    {
        // At most 7 bits are left over between calls and a code has up to 12, so acc_ never holds
        // more than 19 bits.
        acc_ |= std::uint32_t(code) << bits_;
        bits_ += width;
        while (bits_ >= 8) {
            Byte(std::uint8_t(acc_));
            acc_ >>= 8;
            bits_ -= 8;
        }
    }
    void Flush()
    {
        if (bits_ > 0)
            Byte(std::uint8_t(acc_));
        acc_ = 0;
        bits_ = 0;
        // An empty sub-block must not be written here, because a length byte of 0 ends the chain.
        if (used_ > 0)
            Block();
    }

private:
    void Byte(std::uint8_t b)
    {
        block_[used_++] = b;
        if (used_ == kBlockData)
            Block();
    }
    void Block()
    {
        out_.push_back(std::uint8_t(used_));
        out_.insert(out_.end(), block_.begin(), block_.begin() + std::ptrdiff_t(used_));
        used_ = 0;
    }

    std::vector<std::uint8_t> &out_;
    std::array<std::uint8_t, kBlockData> block_{};
    std::size_t used_ = 0;
    std::uint32_t acc_ = 0;
    int bits_ = 0;
};

void Word(std::vector<std::uint8_t> &out, int v)
{
    out.push_back(std::uint8_t(v & 0xFF));
    out.push_back(std::uint8_t((v >> 8) & 0xFF));
}

} // namespace

std::vector<std::uint8_t> FrameToGif(const Animation &anim, int n)
{
    if (!anim.Loaded() || n < 1 || n > anim.FrameCount())
        return {};
    const FrameRecord &f = anim.Frame(n);
    if (f.Width <= 0 || f.Height <= 0)
        return {};
    const Palette &pal = anim.PaletteOf(n);

    std::vector<std::uint8_t> out;
    out.reserve(std::size_t(f.Width) * std::size_t(f.Height) + 801);
    for (char c : {'G', 'I', 'F', '8', '9', 'a'})
        out.push_back(std::uint8_t(c));
    Word(out, f.Width);
    Word(out, f.Height);
    out.push_back(0x87);  // global table of 256 entries
    out.push_back(0);
    out.push_back(0);
    for (int i = 0; i < 256; ++i) {
        const std::uint32_t c = i < pal.count ? pal.colours[std::size_t(i)] : 0;
        out.push_back(std::uint8_t(c >> 16));
        out.push_back(std::uint8_t(c >> 8));
        out.push_back(std::uint8_t(c));
    }
    // Only the transparency is carried over: flag byte 0x01 leaves the disposal at 0, and the
    // delay is written as 0.
    if (f.Transparent) {
        for (std::uint8_t b : {0x21, 0xF9, 0x04, 0x01, 0x00, 0x00})
            out.push_back(b);
        out.push_back(f.TransIndex);
        out.push_back(0);
    }
    out.push_back(0x2C);
    Word(out, 0);
    Word(out, 0);
    Word(out, f.Width);
    Word(out, f.Height);
    out.push_back(0);
    out.push_back(8);  // minimum code size

    // The open-addressing hash of the classic compress encoder: a key is
    // pixel x 4096 + prefix, its code stored beside it.
    auto keys = std::make_unique<std::int32_t[]>(kHashSize);
    auto codes = std::make_unique<std::int32_t[]>(kHashSize);
    // -1 marks a free slot, since 0 is a real key (pixel 0 after prefix 0). The codes need no
    // reset, as they are read only behind a matching key.
    std::fill(keys.get(), keys.get() + kHashSize, -1);
    CodeWriter w(out);
    int width = 9;
    int top = 511;
    int next = 258;
    w.Put(kClear, width);

    // The first pixel opens the first string, so the loop skips it. Pixels 5 5 5 5 give the codes
    // 256, 5, 258, 5, 257: the second pixel stores the pair as 258, the third finds it, the fourth
    // ends that string.
    int prefix = anim.StripRow(0)[f.StripX];
    bool firstPixel = true;
    for (int y = 0; y < f.Height; ++y) {
        const std::uint8_t *row = anim.StripRow(y) + f.StripX;
        for (int x = 0; x < f.Width; ++x) {
            if (firstPixel) {
                firstPixel = false;
                continue;
            }
            const int pixel = row[x];
            const std::int32_t key = pixel * 4096 + prefix;
            // The shifted pixel is at most 4080 and the prefix at most 4095, so the XOR stays
            // below 4096 and inside the table.
            int slot = (pixel << 4) ^ prefix;
            if (keys[std::size_t(slot)] == key) {
                prefix = codes[std::size_t(slot)];
                continue;
            }
            bool found = false;
            if (keys[std::size_t(slot)] >= 0) {
                // Slot 0 needs its own step, as 5003 would lead straight back to it. From slot 85
                // the step is 4918, which visits 170, then 255. At most 3838 codes (258 to 4095)
                // are stored between clears, so free slots remain.
                const int step = slot == 0 ? 1 : kHashSize - slot;
                do {
                    slot -= step;
                    if (slot < 0)
                        slot += kHashSize;
                    if (keys[std::size_t(slot)] == key) {
                        prefix = codes[std::size_t(slot)];
                        found = true;
                        break;
                    }
                } while (keys[std::size_t(slot)] > 0);
            }
            if (found)
                continue;
            w.Put(prefix, width);
            prefix = pixel;
            if (next > kMaxCode) {
                // The 12-bit code space is used up: start over.
                w.Put(kClear, width);
                // The clear code still goes out at the old 12 bits; the 9-bit width starts after
                // it. The current pixel is already in prefix, so it is not lost.
                std::fill(keys.get(), keys.get() + kHashSize, -1);
                width = 9;
                top = 511;
                next = 258;
                continue;
            }
            keys[std::size_t(slot)] = key;
            codes[std::size_t(slot)] = next;
            // A decoder makes each entry one code later than the encoder, so the width grows when
            // 512 is stored, not 511.
            if (next > top) {
                ++width;
                top = (1 << width) - 1;
            }
            ++next;
        }
    }
    w.Put(prefix, width);
    w.Put(kEnd, width);
    w.Flush();
    out.push_back(0);     // block terminator
    out.push_back(0x3B);  // trailer
    return out;
}

} // namespace anigif
