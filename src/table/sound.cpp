/*
 * Plays the game's sounds through one shared buffer and the seats' voices through a buffer for
 * each position. Whatever PlaySound loads replaces what the shared buffer held, the looping music
 * included, while voices of different seats can overlap. StartSound keeps a fixed order: file
 * paths, then the device, then the music. When the device does not open, soundOn goes false and
 * dSound is null, so later loads fail quietly.
 */
#include "table/sound.h"

namespace {

constexpr unsigned kSharedControls = platform::SOUND_CTRL_3D | platform::SOUND_CTRL_VOLUME;
constexpr unsigned kSeatControls =
    platform::SOUND_CTRL_VOLUME | platform::SOUND_CTRL_PAN | platform::SOUND_CTRL_FREQUENCY;
constexpr int kSeatVoiceVolume = -800;

const QString kSeatLabels[4] = {QStringLiteral("seat0"), QStringLiteral("seat1"), QStringLiteral("seat2"),
                                QStringLiteral("seat3")};

// Stops and releases a buffer, then loads the file in its place. A device
// that never opened refuses every file, as a missing file does.
bool Reload(SoundState &s, std::unique_ptr<platform::SoundBuffer> &buffer, const QString &file, unsigned controls,
            const QString &label)
{
    // The old sound goes first, so a failed load leaves the buffer null and silent instead of
    // letting the earlier sound play on.
    if (buffer) {
        buffer->Stop();
        buffer.reset();
    }
    if (s.dSound)
        buffer = s.dSound->CreateBufferFromFile(file, controls, label);
    return buffer != nullptr;
}

} // namespace

namespace Mod_Sound {

void InitDirectSound(SoundState &s)
{
    s.dSound = (s.system && s.system->Open()) ? s.system : nullptr;
    if (!s.dSound)
        s.soundOn = false;
}

void PlaySound(SoundState &s, const QString &file, int looping, int)
{
    if (Reload(s, s.soundBuffer, file, kSharedControls, QStringLiteral("shared")))
        s.soundBuffer->Play(looping != 0);
}

void StopSound(SoundState &s)
{
    if (!s.soundBuffer)
        return;
    s.soundBuffer->Stop();
    s.soundBuffer->Rewind();
}

// Maps 0..3000 to -3000..0: 1000 gives -2000 and 3000 gives 0; other values are ignored. It acts
// on the sound loaded now, and the next PlaySound makes a new buffer without this setting.
void SetVolume(SoundState &s, long v)
{
    if (s.soundBuffer && v >= 0 && v <= 3000)
        s.soundBuffer->SetVolume(int(v - 3000));
}

void PlaySeatVoice(SoundState &s, const QString &file, int position)
{
    if (position < 0 || position > 3)
        return;
    auto &buffer = s.voiceBuf[std::size_t(position)];
    if (!Reload(s, buffer, file, kSeatControls, kSeatLabels[position]))
        return;
    // Turned down before it starts, so no voice begins at full volume.
    buffer->SetVolume(kSeatVoiceVolume);
    buffer->Play(false);
}

void StartSound(SoundState &s, const QString &programDir)
{
    s.musicOn = true;
    s.sysSoundOn = true;
    s.soundOn = true;
    Mod_Music::InitSoundFiles(s, programDir);
    if (!s.soundOn)
        return;
    InitDirectSound(s);
    if (!s.soundOn)
        return;
    StopSound(s);
    PlaySound(s, s.soundFiles[SND_MUSIC], 1);
    // Comes after PlaySound because the volume belongs to the buffer that call has just made.
    SetVolume(s, 3000);
}

void EndSound(SoundState &s)
{
    // The looping music sits in the shared buffer, so StopSound is what silences it.
    if (s.musicOn)
        Mod_Music::StopMusic(s);
    if (s.soundOn)
        StopSound(s);
}

} // namespace Mod_Sound

namespace Mod_Music {

void InitSoundFiles(SoundState &s, const QString &programDir)
{
    const QString music = programDir + QStringLiteral("/../common/music/");
    s.soundFiles[SND_MUSIC] = music + QStringLiteral("majiang.wav");
    s.soundFiles[SND_DISCARD] = music + QStringLiteral("dapai.wav");
    s.soundFiles[SND_DEAL] = music + QStringLiteral("qupai.wav");
    s.soundFiles[SND_SHUFFLE] = music + QStringLiteral("xipai.wav");
    s.soundFiles[SND_DICE] = music + QStringLiteral("zhise.wav");
    s.soundFiles[SND_WARNING] = music + QStringLiteral("tishi.wav");
    s.soundFiles[SND_LIANLAI] = music + QStringLiteral("lianlai.wav");
    s.voiceDir = programDir + QStringLiteral("/../common/mrvn/");
}

void StopMusic(SoundState &) {}

} // namespace Mod_Music
