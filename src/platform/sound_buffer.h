#pragma once

#include "platform/wav_reader.h"

#include <QString>

#include <memory>
#include <vector>

namespace platform {

// What a buffer must be able to do, asked for when it is created. A buffer
// placed in space (3D) takes mono data only.
enum SoundControl : unsigned {
    SOUND_CTRL_3D = 0x10,
    SOUND_CTRL_FREQUENCY = 0x20,
    SOUND_CTRL_PAN = 0x40,
    SOUND_CTRL_VOLUME = 0x80,
};

// Volumes are attenuations in hundredths of a decibel: 0 is the file as
// recorded, -10000 is silence. Values outside that range are refused.
constexpr int SOUND_VOLUME_MIN = -10000;
constexpr int SOUND_VOLUME_MAX = 0;

// The linear amplitude factor of an attenuation: 0 -> 1.0, -2000 -> 0.1.
double GainOfVolume(int hundredthsOfDb);

// Whether a buffer created with these controls takes data of this format.
bool AcceptsFormat(unsigned controls, const WavFormat &format);

// One loaded sound. A new buffer stands at its start, stopped, at full
// volume. Nothing here blocks or waits for the sound: playing goes on by
// itself until the end (once), forever (looping), or Stop.
class SoundBuffer {
public:
    // Releasing a buffer stops it.
    virtual ~SoundBuffer() = default;
    virtual void Play(bool looping) = 0;
    // Pauses where it is; Play goes on from there.
    virtual void Stop() = 0;
    // Back to the start, playing or not.
    virtual void Rewind() = 0;
    // Ignored outside SOUND_VOLUME_MIN..SOUND_VOLUME_MAX.
    virtual void SetVolume(int hundredthsOfDb) = 0;
};

// The sound output of the machine.
class SoundSystem {
public:
    virtual ~SoundSystem() = default;

    // Opens the default output. False when there is none; every later
    // creation then fails.
    virtual bool Open() = 0;

    // Loads the whole file into a new buffer. Nothing when the output is not
    // open, the file is missing, unreadable or not 8/16-bit PCM WAV, or the
    // controls refuse its format. `label` names the holder of the buffer
    // ("shared", "seat0"...) for logs and recordings.
    virtual std::unique_ptr<SoundBuffer> CreateBufferFromFile(const QString &file, unsigned controls,
                                                              const QString &label) = 0;
};

// A machine without sound output: nothing opens, nothing is created.
class NullSoundSystem final : public SoundSystem {
public:
    bool Open() override { return false; }
    std::unique_ptr<SoundBuffer> CreateBufferFromFile(const QString &, unsigned, const QString &) override
    {
        return nullptr;
    }
};

// Plays through Qt Multimedia on the default output. Buffers are driven by a
// thread of their own, so sound goes on while the GUI thread is blocked. A
// buffer kept past the end of its system falls silent and does nothing.
class QtSoundSystem final : public SoundSystem {
public:
    QtSoundSystem();
    ~QtSoundSystem() override;
    QtSoundSystem(const QtSoundSystem &) = delete;
    QtSoundSystem &operator=(const QtSoundSystem &) = delete;

    bool Open() override;
    std::unique_ptr<SoundBuffer> CreateBufferFromFile(const QString &file, unsigned controls,
                                                      const QString &label) override;

    // Whether the machine has an output device at all.
    static bool OutputExists();

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

// What a recording system was asked to do.
struct SoundEvent {
    enum Kind { Create, CreateFailed, Play, Stop, Rewind, Volume, Release };
    Kind kind;
    QString label;
    QString file;
    unsigned controls = 0;  // Create, CreateFailed
    bool looping = false;   // Play
    int volume = 0;         // Volume: the value asked for; Play: the volume it starts at
};

// Stands in for a sound device: loads and checks files exactly as a real
// output does, and keeps a log of every call instead of making a sound.
class RecordingSoundSystem final : public SoundSystem {
public:
    RecordingSoundSystem();
    ~RecordingSoundSystem() override;

    bool Open() override;
    std::unique_ptr<SoundBuffer> CreateBufferFromFile(const QString &file, unsigned controls,
                                                      const QString &label) override;

    // Whether Open finds an output.
    bool deviceAvailable = true;
    int opens = 0;

    const std::vector<SoundEvent> &Events() const;
    // The events of one holder, in order.
    std::vector<SoundEvent> EventsOf(const QString &label) const;
    void ClearEvents();

    // A live buffer that was told to play and has not been stopped since. A
    // recording has no clock, so a sound played once counts until its buffer
    // is stopped or released.
    struct Sounding {
        QString label;
        QString file;
        bool looping = false;
        int volume = 0;
    };
    std::vector<Sounding> SoundingNow() const;

private:
    struct Log;
    std::shared_ptr<Log> log_;
};

// The sound output for this machine: Qt Multimedia when an output device
// exists, otherwise one that never opens (the table then runs silently).
// MJ_SOUND=off in the environment chooses silence on any machine.
std::unique_ptr<SoundSystem> MakeSoundSystem();

} // namespace platform
