// Arbitrary bytes as a sound file.
#include "platform/wav_reader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (const auto wav = platform::ParseWav(std::span(data, size))) {
        // Whole frames of a format a buffer can play, taken from the file.
        const int frame = wav->format.BytesPerFrame();
        if (frame <= 0 || wav->pcm.isEmpty() || wav->pcm.size() % frame != 0
            || std::size_t(wav->pcm.size()) > size)
            __builtin_trap();
    }
    return 0;
}
