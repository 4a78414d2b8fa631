/*
 * Extracts PCM samples from RIFF/WAVE bytes. ReadWavFile loads a file of limited size and hands
 * its bytes to ParseWav, which checks the header and walks the chunks through a Reader whose
 * position only moves forward. The format chunk has to come before the data chunk. The first data
 * chunk reached ends the walk, and its samples are copied into the result.
 */
#include "platform/wav_reader.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <string_view>

namespace platform {
namespace {

// Bounds-checked little-endian reads over the file's bytes.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t Left() const { return bytes_.size() - pos_; }
    std::size_t Pos() const { return pos_; }

    // Moves on only when all four characters match; the array's fifth element is the literal's
    // closing zero.
    bool Tag(const char (&tag)[5])
    {
        if (Left() < 4)
            return false;
        for (int i = 0; i < 4; ++i)
            if (bytes_[pos_ + std::size_t(i)] != std::uint8_t(tag[i]))
                return false;
        pos_ += 4;
        return true;
    }
    std::optional<std::uint32_t> U32()
    {
        if (Left() < 4)
            return std::nullopt;
        std::uint32_t v = 0;
        // Starts at the last byte, the most significant: 44 AC 00 00 gives 0xAC44, which is 44100.
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | bytes_[pos_ + std::size_t(i)];
        pos_ += 4;
        return v;
    }
    std::optional<std::uint16_t> U16()
    {
        if (Left() < 2)
            return std::nullopt;
        const auto v = std::uint16_t(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
        pos_ += 2;
        return v;
    }
    std::array<char, 4> Id()
    {
        std::array<char, 4> id{};
        for (std::size_t i = 0; i < 4 && i < Left(); ++i)
            id[i] = char(bytes_[pos_ + i]);
        pos_ += std::min<std::size_t>(4, Left());
        return id;
    }
    // Moves on by n bytes, or to the end when fewer remain.
    void Skip(std::size_t n) { pos_ += std::min(n, Left()); }
    // The result is a view into the reader's bytes, not a copy, and is shorter than n when fewer
    // remain.
    std::span<const std::uint8_t> Take(std::size_t n)
    {
        n = std::min(n, Left());
        auto part = bytes_.subspan(pos_, n);
        pos_ += n;
        return part;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

constexpr std::uint16_t kFormatPcm = 1;

} // namespace

std::optional<WavData> ParseWav(std::span<const std::uint8_t> bytes)
{
    Reader r(bytes);
    if (!r.Tag("RIFF") || !r.U32() || !r.Tag("WAVE"))
        return std::nullopt;

    std::optional<WavFormat> format;
    // Eight bytes hold one identifier and one size, so the U32 dereferenced below always has a
    // value.
    while (r.Left() >= 8) {
        const auto id = r.Id();
        const std::uint32_t size = *r.U32();
        const std::string_view name(id.data(), id.size());
        if (name == "fmt ") {
            // The size test keeps the subtraction in the Skip below from wrapping; the Left test
            // guarantees the 16 bytes that the dereferenced reads consume.
            if (size < 16 || r.Left() < 16)
                return std::nullopt;
            const std::size_t start = r.Pos();
            const auto tag = *r.U16();
            const auto channels = *r.U16();
            const auto rate = *r.U32();
            r.U32();  // byte rate: derived, not trusted
            r.U16();  // block align: derived, not trusted
            const auto bits = *r.U16();
            if (tag != kFormatPcm || (channels != 1 && channels != 2) || (bits != 8 && bits != 16)
                || rate < 1000 || rate > 192000)
                return std::nullopt;
            format = WavFormat{channels, bits, int(rate)};
            r.Skip(size - (r.Pos() - start));
        } else if (name == "data") {
            if (!format)
                return std::nullopt;
            auto pcm = r.Take(size);
            const std::size_t frame = std::size_t(format->BytesPerFrame());
            // Drops a trailing partial frame: 1003 bytes of 16-bit stereo, 4 bytes a frame, become
            // 1000. The format checks above keep the divisor between 1 and 4.
            pcm = pcm.first(pcm.size() - pcm.size() % frame);
            if (pcm.empty())
                return std::nullopt;  // a buffer needs at least one frame
            return WavData{*format,
                           QByteArray(reinterpret_cast<const char *>(pcm.data()), qsizetype(pcm.size()))};
        } else {
            r.Skip(size);
        }
        // Chunks are padded to an even length.
        if (size % 2 != 0)
            r.Skip(1);
    }
    return std::nullopt;
}

std::optional<WavData> ReadWavFile(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Sound files are small; anything huge is not one of ours.
    constexpr qint64 kMaxBytes = 64 * 1024 * 1024;
    // Tested before readAll, so that an oversized file is turned away without being loaded into
    // memory.
    if (file.size() > kMaxBytes)
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    return ParseWav(std::span(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                              std::size_t(bytes.size())));
}

} // namespace platform
