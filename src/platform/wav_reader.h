#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <span>

namespace platform {

// The PCM layout of a sound file: 8-bit unsigned or 16-bit signed
// little-endian samples, one or two interleaved channels.
struct WavFormat {
    int channels = 0;
    int bitsPerSample = 0;
    int sampleRate = 0;

    int BytesPerFrame() const { return channels * bitsPerSample / 8; }
};

struct WavData {
    WavFormat format;
    QByteArray pcm;  // whole frames only
};

// Decodes a RIFF/WAVE file held in memory. Unknown chunks are skipped; a
// "data" chunk that claims more bytes than the file holds is cut to what is
// there (files written by streaming tools often carry a placeholder size).
// Anything that is not uncompressed 8/16-bit mono or stereo PCM gives
// nothing. Never reads outside `bytes`.
std::optional<WavData> ParseWav(std::span<const std::uint8_t> bytes);

// Reads the whole file, then parses it. Missing, unreadable or empty files
// give nothing.
std::optional<WavData> ReadWavFile(const QString &path);

} // namespace platform
