#pragma once

#include "platform/sound_buffer.h"
#include "table/voice_files.h"

#include <QString>

#include <array>
#include <memory>

// Slots of the effect table.
enum : int {
    SND_MUSIC = 1,     // background music, looping
    SND_DISCARD = 2,   // a tile laid on the table
    SND_DEAL = 3,      // one packet of the deal, the seat-wind draw
    SND_SHUFFLE = 4,   // building the wall
    SND_DICE = 5,      // the dice
    SND_WARNING = 6,   // the last seconds of a countdown
    SND_LIANLAI = 8,   // the wild tile's reveal
};

// The table's sound for the whole run.
struct SoundState {
    // Full paths of the effect files by slot; unused slots are empty.
    std::array<QString, 101> soundFiles{};
    // The voice folder, ending in a separator.
    QString voiceDir;

    bool musicOn = true;
    bool sysSoundOn = true;
    // Every effect and voice plays only while this is on.
    bool soundOn = true;

    // The machine's sound output, given by the program (or a test).
    platform::SoundSystem *system = nullptr;
    // The output once it opened; none when it could not.
    platform::SoundSystem *dSound = nullptr;
    // Music, effects and tile voices share one buffer: each new sound on it
    // ends the one before.
    std::unique_ptr<platform::SoundBuffer> soundBuffer;
    // Claim and phrase voices of each screen position.
    std::array<std::unique_ptr<platform::SoundBuffer>, 4> voiceBuf;
};

namespace Mod_Sound {

// Opens the sound output; when there is none the table stays silent for the
// rest of the run (soundOn off).
void InitDirectSound(SoundState &s);

// Plays a file on the shared buffer, ending what played there before. A file
// that is missing or refused leaves no shared buffer and nothing playing.
// The third argument is accepted and not used.
void PlaySound(SoundState &s, const QString &file, int looping, int unused = 0);

// Stops the shared buffer and rewinds it.
void StopSound(SoundState &s);

// Sets the shared buffer to v - 3000 hundredths of a decibel, for v in 0 to
// 3000 (3000 is full volume). Voice buffers keep their own volume.
void SetVolume(SoundState &s, long v);

// Plays a voice once on the buffer of screen position 0 to 3, 8 dB down,
// ending that position's previous voice. Other positions: nothing.
void PlaySeatVoice(SoundState &s, const QString &file, int position);

// The table's sound at start-up: every switch on, the files named from the
// program's folder, and, when the output opens, the music looping on the
// shared buffer. Without an output the table stays silent.
void StartSound(SoundState &s, const QString &programDir);

// At shut-down: the music player and the shared buffer come to rest.
void EndSound(SoundState &s);

// The voices of the players, each spoken while sound is on with the
// speaker's own record (see VoiceFileName).

// A voice on the shared buffer, at full volume: it cuts off whatever played
// there (the discard's effect). An empty tail names no file, so the buffer
// is only released.
template <VoiceSpeaker R> void PlaySharedVoice(SoundState &s, R &speaker, QStringView tail)
{
    if (!s.soundOn)
        return;
    General::NormaliseVoiceCode(speaker.VoiceCode);
    PlaySound(s, General::VoiceFileName(s.voiceDir, speaker, tail), 0);
    SetVolume(s, 3000);
}

// A discarded tile, on the shared buffer.
template <VoiceSpeaker R> void PlayTileVoice(SoundState &s, R &speaker, int code)
{
    PlaySharedVoice(s, speaker, General::TileVoiceTail(code));
}

// A claim, on the speaker's position buffer; `tail` as the caller's claim
// table gives it (General::ClaimVoiceTail for the player's own table).
template <VoiceSpeaker R> void PlayClaimVoice(SoundState &s, R &speaker, int position, QStringView tail)
{
    if (!s.soundOn || tail.isEmpty())
        return;
    General::NormaliseVoiceCode(speaker.VoiceCode);
    SetVolume(s, 3000);
    PlaySeatVoice(s, General::VoiceFileName(s.voiceDir, speaker, tail), position);
    SetVolume(s, 3000);
}

// Quick phrase n (1-based) of either list, on the speaker's position buffer.
// The code is used as it stands: phrases have recordings for every code.
template <VoiceSpeaker R> void PlayPhraseVoice(SoundState &s, const R &speaker, int position, int n)
{
    if (!s.soundOn)
        return;
    PlaySeatVoice(s, General::VoiceFileName(s.voiceDir, speaker, General::PhraseVoiceTail(n)), position);
    SetVolume(s, 3000);
}

} // namespace Mod_Sound

namespace Mod_Music {

// Fills the effect table and the voice folder from the program's folder:
// the effects lie in ../common/music/ and the voices in ../common/mrvn/
// beside it.
void InitSoundFiles(SoundState &s, const QString &programDir);

// There is no separate music player: the music is the looping effect on the
// shared buffer, so this has nothing to stop.
void StopMusic(SoundState &s);

} // namespace Mod_Music
