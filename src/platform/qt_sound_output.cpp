// The Qt Multimedia output. Each buffer is a QAudioSink pulling from the
// decoded samples in memory. Sinks and their sources live on one audio
// thread with its own event loop: a sink fed by the GUI thread's loop would
// fall silent whenever the GUI thread sleeps on purpose. The GUI thread only
// posts requests to that thread and never waits for it, except once when
// the system shuts down.

#include "platform/sound_buffer.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QIODevice>
#include <QMediaDevices>
#include <QMetaObject>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace platform {
namespace {

// The samples of one buffer as a stream the sink pulls from: once through
// to the end, or round and round while looping.
class PcmSource final : public QIODevice {
public:
    PcmSource(QByteArray pcm, int frameBytes, QObject *parent)
        : QIODevice(parent), pcm_(std::move(pcm)), frameBytes_(frameBytes)
    {
        open(QIODevice::ReadOnly);
    }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override
    {
        const qint64 left = looping_ ? pcm_.size() : pcm_.size() - pos_;
        return left + QIODevice::bytesAvailable();
    }
    bool atEnd() const override { return !looping_ && pos_ >= pcm_.size(); }

    void SetLooping(bool looping) { looping_ = looping; }
    void Rewind() { pos_ = 0; }

protected:
    qint64 readData(char *out, qint64 max) override
    {
        max -= max % frameBytes_;
        qint64 n = 0;
        while (n < max) {
            if (pos_ >= pcm_.size()) {
                if (!looping_)
                    break;
                pos_ = 0;
            }
            const qint64 chunk = std::min(max - n, qint64(pcm_.size()) - pos_);
            std::memcpy(out + n, pcm_.constData() + pos_, std::size_t(chunk));
            pos_ += chunk;
            n += chunk;
        }
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    const QByteArray pcm_;
    const int frameBytes_;
    qint64 pos_ = 0;
    bool looping_ = false;
};

void DeleteVoice(QObject *voice);

// One buffer on the audio thread. Every member runs on that thread.
class Voice final : public QObject {
public:
    Voice(const QAudioDevice &device, const WavData &wav) : device_(device), wav_(wav) {}

    // A sink may run a nested event loop while it closes its stream: drop
    // what is still queued for this voice and close the sink while the
    // voice is whole, so that nothing reaches it half destroyed.
    ~Voice() override
    {
        QCoreApplication::removePostedEvents(this);
        if (sink_) {
            sink_->stop();
            delete std::exchange(sink_, nullptr);
        }
    }

    void Init(QObject *home)
    {
        setParent(home);
        QAudioFormat format;
        format.setSampleRate(wav_.format.sampleRate);
        format.setChannelCount(wav_.format.channels);
        format.setSampleFormat(wav_.format.bitsPerSample == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
        source_ = new PcmSource(wav_.pcm, wav_.format.BytesPerFrame(), this);
        wav_.pcm.clear();
        sink_ = new QAudioSink(device_, format, this);
        sink_->setVolume(gain_);
        QObject::connect(sink_, &QAudioSink::stateChanged, this, [this](QAudio::State state) {
            // A sound played once has ended: free the stream, and let a
            // later Play start it again from the top.
            if (state == QAudio::IdleState && source_->atEnd()) {
                playing_ = false;
                sink_->stop();
                source_->Rewind();
            }
        });
    }

    void Play(bool looping)
    {
        if (!sink_)
            return;
        source_->SetLooping(looping);
        if (playing_)
            return;
        playing_ = true;
        sink_->start(source_);
    }
    void Stop()
    {
        if (!playing_ || !sink_)
            return;
        playing_ = false;
        sink_->stop();
    }
    void Rewind()
    {
        if (source_)
            source_->Rewind();
    }
    void SetVolume(double gain)
    {
        gain_ = gain;
        if (sink_)
            sink_->setVolume(gain);
    }

private:
    QAudioDevice device_;
    WavData wav_;
    PcmSource *source_ = nullptr;
    QAudioSink *sink_ = nullptr;
    bool playing_ = false;
    double gain_ = 1.0;
};

// Taken from the home object first, so that the end of the system never
// finds it a second time.
void DeleteVoice(QObject *voice)
{
    voice->setParent(nullptr);
    delete voice;
}

// The GUI thread's handle: each call becomes a request to the audio thread.
// Once the system has ended (and taken the voice with it) calls do nothing.
class QtBuffer final : public SoundBuffer {
public:
    QtBuffer(Voice *voice, QObject *home, std::weak_ptr<void> system)
        : voice_(voice), home_(home), system_(std::move(system))
    {
    }
    ~QtBuffer() override
    {
        // Run by the home object: a request addressed to the voice itself
        // would be dropped with it.
        if (!system_.expired())
            QMetaObject::invokeMethod(
                home_, [v = voice_] { DeleteVoice(v); }, Qt::QueuedConnection);
    }

    void Play(bool looping) override
    {
        Post([v = voice_, looping] { v->Play(looping); });
    }
    void Stop() override
    {
        Post([v = voice_] { v->Stop(); });
    }
    void Rewind() override
    {
        Post([v = voice_] { v->Rewind(); });
    }
    void SetVolume(int hundredthsOfDb) override
    {
        if (hundredthsOfDb < SOUND_VOLUME_MIN || hundredthsOfDb > SOUND_VOLUME_MAX)
            return;
        Post([v = voice_, gain = GainOfVolume(hundredthsOfDb)] { v->SetVolume(gain); });
    }

private:
    template <class F> void Post(F f)
    {
        if (!system_.expired())
            QMetaObject::invokeMethod(voice_, std::move(f), Qt::QueuedConnection);
    }

    Voice *voice_;
    QObject *home_;
    std::weak_ptr<void> system_;
};

} // namespace

struct QtSoundSystem::Impl {
    QThread thread;
    QObject *home = nullptr;  // lives on the audio thread; parent of every voice
    QAudioDevice device;
    bool open = false;
};

QtSoundSystem::QtSoundSystem() : impl_(std::make_shared<Impl>())
{
    impl_->thread.setObjectName(QStringLiteral("sound"));
}

QtSoundSystem::~QtSoundSystem()
{
    if (!impl_->open)
        return;
    // Whatever is still queued runs first; then the voices of buffers that
    // are still held go, on their own thread.
    QMetaObject::invokeMethod(
        impl_->home,
        [home = impl_->home] {
            while (!home->children().isEmpty())
                DeleteVoice(home->children().constFirst());
        },
        Qt::BlockingQueuedConnection);
    impl_->thread.quit();
    impl_->thread.wait();
    delete impl_->home;
}

bool QtSoundSystem::OutputExists()
{
    return !QMediaDevices::defaultAudioOutput().isNull();
}

bool QtSoundSystem::Open()
{
    if (impl_->open)
        return true;
    impl_->device = QMediaDevices::defaultAudioOutput();
    if (impl_->device.isNull())
        return false;
    impl_->home = new QObject;
    impl_->home->moveToThread(&impl_->thread);
    impl_->thread.start();
    impl_->open = true;
    return true;
}

std::unique_ptr<SoundBuffer> QtSoundSystem::CreateBufferFromFile(const QString &file, unsigned controls,
                                                                 const QString &label)
{
    if (!impl_->open)
        return nullptr;
    auto wav = ReadWavFile(file);
    if (!wav || !AcceptsFormat(controls, wav->format))
        return nullptr;

    auto *voice = new Voice(impl_->device, *wav);
    voice->setObjectName(label);
    voice->moveToThread(&impl_->thread);
    QMetaObject::invokeMethod(voice, [voice, home = impl_->home] { voice->Init(home); }, Qt::QueuedConnection);
    return std::make_unique<QtBuffer>(voice, impl_->home, impl_);
}

} // namespace platform
