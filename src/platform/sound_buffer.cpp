/*
 * Turns attenuations into gains, decides which formats a buffer takes, picks the machine's sound
 * system and implements the recording one. There, each buffer forwards its calls to a closure that
 * shares the log, updates the buffer's live entry and appends an event. Events come from the list
 * and SoundingNow from the live entries, so ClearEvents does not change what counts as sounding.
 */
#include "platform/sound_buffer.h"

#include <QtGlobal>

#include <cmath>
#include <functional>
#include <map>

namespace platform {

double GainOfVolume(int hundredthsOfDb)
{
    // The lowest volume is made true silence; the formula below would still give 0.00001 at
    // -10000.
    if (hundredthsOfDb <= SOUND_VOLUME_MIN)
        return 0.0;
    if (hundredthsOfDb >= SOUND_VOLUME_MAX)
        return 1.0;
    // Twenty decibels are a factor of ten in amplitude, and the unit is a hundredth, hence 2000:
    // -600 gives 10^-0.3, about 0.5.
    return std::pow(10.0, hundredthsOfDb / 2000.0);
}

bool AcceptsFormat(unsigned controls, const WavFormat &format)
{
    // Only the 3D bit narrows the choice: two channels pass with 0x80 but not with 0x90.
    if ((controls & SOUND_CTRL_3D) && format.channels != 1)
        return false;
    return format.channels >= 1 && format.channels <= 2;
}

// ---------------------------------------------------------------------------
// Recording

struct RecordingSoundSystem::Log {
    struct Live {
        QString label;
        QString file;
        bool playing = false;
        bool looping = false;
        int volume = 0;
    };
    std::vector<SoundEvent> events;
    std::map<int, Live> live;  // by buffer serial, in creation order
    // Serials are not reused, so two buffers with the same label and file keep separate entries.
    int nextSerial = 0;
};

namespace {

class RecordingBuffer final : public SoundBuffer {
public:
    explicit RecordingBuffer(std::function<void(SoundEvent::Kind, bool, int)> record)
        : record_(std::move(record))
    {
    }
    // Dropping the buffer is what logs Release and removes its live entry.
    ~RecordingBuffer() override { record_(SoundEvent::Release, false, 0); }

    void Play(bool looping) override { record_(SoundEvent::Play, looping, 0); }
    void Stop() override { record_(SoundEvent::Stop, false, 0); }
    void Rewind() override { record_(SoundEvent::Rewind, false, 0); }
    void SetVolume(int v) override { record_(SoundEvent::Volume, false, v); }

private:
    std::function<void(SoundEvent::Kind, bool, int)> record_;
};

} // namespace

RecordingSoundSystem::RecordingSoundSystem() : log_(std::make_shared<Log>()) {}
RecordingSoundSystem::~RecordingSoundSystem() = default;

bool RecordingSoundSystem::Open()
{
    ++opens;
    return deviceAvailable;
}

std::unique_ptr<SoundBuffer> RecordingSoundSystem::CreateBufferFromFile(const QString &file, unsigned controls,
                                                                        const QString &label)
{
    // Open counts failed tries in `opens` as well, so the device flag is asked again here, at each
    // creation.
    const auto wav = (opens > 0 && deviceAvailable) ? ReadWavFile(file) : std::nullopt;
    if (!wav || !AcceptsFormat(controls, wav->format)) {
        log_->events.push_back({SoundEvent::CreateFailed, label, file, controls});
        return nullptr;
    }
    log_->events.push_back({SoundEvent::Create, label, file, controls});
    const int serial = log_->nextSerial++;
    log_->live[serial] = Log::Live{label, file};

    // The buffer keeps the log alive, so it may outlive the system.
    return std::make_unique<RecordingBuffer>([log = log_, serial](SoundEvent::Kind kind, bool looping, int v) {
        // The entry exists until Release, which the buffer's destructor sends as its last call.
        auto &b = log->live[serial];
        SoundEvent e{kind, b.label, b.file};
        switch (kind) {
        case SoundEvent::Play:
            b.playing = true;
            b.looping = looping;
            e.looping = looping;
            e.volume = b.volume;
            break;
        case SoundEvent::Stop:
            b.playing = false;
            break;
        case SoundEvent::Volume:
            // A refused volume is still logged as asked: 50 appears in the event, while the next
            // Play reports the volume held before.
            e.volume = v;
            if (v >= SOUND_VOLUME_MIN && v <= SOUND_VOLUME_MAX)
                b.volume = v;
            break;
        case SoundEvent::Release:
            // This leaves b dangling; the event has already copied label and file, and nothing
            // after the switch may use b.
            log->live.erase(serial);
            break;
        default:
            break;
        }
        log->events.push_back(e);
    });
}

// The reference is to the growing list itself, so elements or iterators taken from it may become
// invalid with the next logged call.
const std::vector<SoundEvent> &RecordingSoundSystem::Events() const
{
    return log_->events;
}

std::vector<SoundEvent> RecordingSoundSystem::EventsOf(const QString &label) const
{
    std::vector<SoundEvent> out;
    for (const auto &e : log_->events)
        if (e.label == label)
            out.push_back(e);
    return out;
}

void RecordingSoundSystem::ClearEvents()
{
    log_->events.clear();
}

std::vector<RecordingSoundSystem::Sounding> RecordingSoundSystem::SoundingNow() const
{
    std::vector<Sounding> out;
    for (const auto &[serial, b] : log_->live)
        if (b.playing)
            out.push_back({b.label, b.file, b.looping, b.volume});
    return out;
}

// ---------------------------------------------------------------------------

std::unique_ptr<SoundSystem> MakeSoundSystem()
{
    // Only the exact text "off" counts, and it is tested first, so the device query is then
    // skipped. The choice is made once: a silent system stays silent if a device appears later.
    if (qgetenv("MJ_SOUND") == "off" || !QtSoundSystem::OutputExists())
        return std::make_unique<NullSoundSystem>();
    return std::make_unique<QtSoundSystem>();
}

} // namespace platform
