/*
 * Checks a table's sound from its file names up to its output: which name a player with a tile,
 * claim or phrase leads to, whether the files behind those names can be read, and what plays when.
 * The playing tests drive a SoundState against a recording output, which logs events per labelled
 * buffer and can be asked what is sounding now. A SoundState needs its output set before
 * StartSound, which fills in the paths and starts the music if the output opens. Several tests
 * then clear the event log, so that what they count comes from their own calls alone.
 */
#include "link/commands.h"
#include "link/user_info.h"
#include "platform/sound_buffer.h"
#include "platform/wav_reader.h"
#include "table/sound.h"
#include "table/tiles.h"
#include "table/voice_files.h"
#include "test_client.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

using platform::RecordingSoundSystem;
using platform::SoundEvent;

namespace {

using Speaker = UserRecord;

// Sex and kind are narrowed to one byte, so they must lie in 0-255; 255 serves further down as a
// sex that is neither 0 nor 1. The texts go in unchecked, which lets the name tests pass codes
// such as "/e".
Speaker Profile(const char *set, const char *code, int sex, int kind)
{
    Speaker who;
    who.VoiceSet = QString::fromLatin1(set);
    who.VoiceCode = QString::fromLatin1(code);
    who.Sex = std::uint8_t(sex);
    who.VoiceKind = std::uint8_t(kind);
    return who;
}
// As the seating leaves a player.
Speaker Woman(const char *code) { return Profile("00", code, 0, 2); }
// Sex and kind become two digits in the middle of a file name: 1 and 3 give "13" here, while the 0
// and 2 of a woman give "02".
Speaker Man(const char *code) { return Profile("00", code, 1, 3); }

// The folder the program's sound files were made in, seen from the test
// program's folder exactly as the client sees it from its own.
QString ProgramDir() { return QCoreApplication::applicationDirPath(); }

// Builds a silent WAV in memory with the plain 44-byte header, so tests can damage it at known
// offsets: the format tag is at 20, the data size at 40, the samples start at 44. Eight-bit
// samples are unsigned and rest at 0x80, sixteen-bit ones are signed and rest at 0.
QByteArray Wav(int channels, int bits, int frames, int rate = 22050)
{
    QByteArray pcm(frames * channels * bits / 8, char(bits == 8 ? 0x80 : 0));
    // Appends the n lowest bytes of v, lowest first, as RIFF numbers are stored: 22050 is 0x5622
    // and goes out as 22 56 00 00.
    auto le = [](QByteArray &b, std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            b.append(char((v >> (8 * i)) & 0xFF));
    };
    QByteArray w("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36, plus the samples. 100 mono 16-bit frames give 36 + 200 = 236.
    le(w, std::uint32_t(36 + pcm.size()), 4);
    w.append("WAVEfmt ");
    le(w, 16, 4);
    le(w, 1, 2);
    le(w, std::uint32_t(channels), 2);
    le(w, std::uint32_t(rate), 4);
    // Bytes per second, then bytes per frame: 16-bit stereo at 22050 gives 88200 and 4.
    le(w, std::uint32_t(rate * channels * bits / 8), 4);
    le(w, std::uint32_t(channels * bits / 8), 2);
    le(w, std::uint32_t(bits), 2);
    w.append("data");
    le(w, std::uint32_t(pcm.size()), 4);
    return w + pcm;
}

// The span only borrows the array's bytes, so b has to live through the call. The cast is needed
// because QByteArray holds char and the reader takes unsigned bytes.
std::optional<platform::WavData> Parse(const QByteArray &b)
{
    return platform::ParseWav(
        std::span(reinterpret_cast<const std::uint8_t *>(b.constData()), std::size_t(b.size())));
}

// The file is closed when f leaves scope, so its content is on disk before a caller reads the
// returned path. Folders are not created: a name with a subfolder needs that folder to exist
// already.
QString Write(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

// A table's sound with a recording output, set up as at start-up.
struct Table {
    // The state keeps a pointer to this output, so the output is declared first and destroyed
    // last. For the same reason a Table must not be copied: the copy's state would still point at
    // the first one's output.
    RecordingSoundSystem out;
    SoundState s;

    Table()
    {
        s.system = &out;
        Mod_Sound::StartSound(s, ProgramDir());
    }
    QString Music(int slot) const { return s.soundFiles[std::size_t(slot)]; }
    QString Voice(const Speaker &who, const QString &tail) const
    {
        // The voice code goes in as it stands. A "30" is not turned into "10" here, as it is when
        // a tile or claim voice is played.
        return General::VoiceFileName(s.voiceDir, who, tail);
    }
    // What is audible now, as (holder, file name) pairs.
    std::set<std::pair<QString, QString>> Heard() const
    {
        // A set makes the comparison independent of the order in which buffers were started. Only
        // the file name is kept, so expectations do not depend on where the program was built.
        std::set<std::pair<QString, QString>> heard;
        for (const auto &b : out.SoundingNow())
            heard.insert({b.label, QFileInfo(b.file).fileName()});
        return heard;
    }
};

using Heard = std::set<std::pair<QString, QString>>;

} // namespace

// --- voice file names ---------------------------------------------------------

TEST(VoiceNames, TileTails)
{
    // A tile code holds the suit in its high four bits and the rank in its low four. Only the suit
    // digit is translated for speech: 0x45 is suit 4, rank 5 and becomes "85", while 0x81 becomes
    // "41".
    const struct {
        int code;
        const char *tail;
    } cases[] = {
        {0x11, "11"}, {0x15, "15"}, {0x17, "17"},  // East, red dragon, white dragon
        {0x21, "21"}, {0x29, "29"},                // bamboo
        {0x41, "81"}, {0x45, "85"}, {0x49, "89"},  // characters speak with 8
        {0x81, "41"}, {0x89, "49"},                // dots speak with 4
        {0x10, ""},   {0x4A, ""},   {0x4F, ""},    // no rank 0, none above 9
        {0x05, ""},   {0x35, ""},   {0x00, ""},    // no suit, two suits
    };
    for (const auto &c : cases)
        EXPECT_EQ(General::TileVoiceTail(c.code), QString::fromLatin1(c.tail)) << std::hex << c.code;
}

// Flipped, wild and red are three different tiles here, so each special case shows on its own. A
// concealed kong is "06" unless it is of the flipped tile, a single one is "04" unless it is of
// the wild tile, and a win tells a drawn tile from a claimed one. Operations joined in one value
// have no voice.
TEST(VoiceNames, ClaimTails)
{
    constexpr int flipped = 0x23, wild = 0x24, red = 0x15;
    const struct {
        int op, tile;
        bool lastWasDraw;
        const char *tail;
    } cases[] = {
        {OP_CHI, 0x41, false, "01"},
        {OP_PENG, 0x41, false, "02"},
        {OP_GANG, 0x41, false, "03"},
        {OP_ANGANG, 0x41, false, "06"},
        {OP_ANGANG, flipped, false, "04"},
        {OP_SINGLE_GANG, wild, false, "05"},
        {OP_SINGLE_GANG, red, false, "04"},
        {OP_SINGLE_GANG, 0x41, false, "04"},
        {OP_HU, 0x41, true, "08"},
        {OP_HU, 0x41, false, "09"},
        {OP_PASS, 0x41, false, ""},
        {0, 0x41, false, ""},
        {OP_CHI | OP_PENG, 0x41, false, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(General::ClaimVoiceTail(c.op, c.tile, flipped, wild, c.lastWasDraw), QString::fromLatin1(c.tail))
            << "op " << c.op << " tile " << c.tile;
}

// Phrases are counted from 1 and their files from 0, so phrase 12 asks for "a11". Numbers below 1
// give an empty tail, which VoiceFileName turns into no file.
TEST(VoiceNames, PhraseTails)
{
    const struct {
        int n;
        const char *tail;
    } cases[] = {{1, "a0"}, {3, "a2"}, {12, "a11"}, {0, ""}, {-1, ""}};
    for (const auto &c : cases)
        EXPECT_EQ(General::PhraseVoiceTail(c.n), QString::fromLatin1(c.tail)) << c.n;
}

// The code is changed in place and only on an exact match of the whole text: "300" and " 30" stay
// as they are.
TEST(VoiceNames, CodesThirtyAndFortyBecomeTenAndTwenty)
{
    const struct {
        const char *before, *after;
    } cases[] = {{"30", "10"}, {"40", "20"}, {"10", "10"}, {"20", "20"},
                 {"3", "3"},   {"300", "300"}, {"", ""}, {" 30", " 30"}};
    for (const auto &c : cases) {
        QString code = QString::fromLatin1(c.before);
        General::NormaliseVoiceCode(code);
        EXPECT_EQ(code, QString::fromLatin1(c.after)) << c.before;
    }
}

// A name is "v", set, code, sex, kind, tail and ".wav", joined without separators. Man("10") with
// "85" gives v 00 10 1 3 85. The folder is put in front as it is, so it has to end in a slash.
TEST(VoiceNames, PiecesInOrder)
{
    const QString dir = QStringLiteral("/prog/../common/mrvn/");
    const struct {
        Speaker who;
        const char *tail;
        const char *name;  // empty: no file
    } cases[] = {
        {Man("10"), "85", "v00101385.wav"},
        {Woman("20"), "02", "v00200202.wav"},
        {Man("10"), "a0", "v001013a0.wav"},
        {Woman("30"), "a11", "v003002a11.wav"},
        // A profile with neither sex keeps what the server sent.
        {Profile("07", "55", 255, 3), "09", "v0755255309.wav"},
        // Nothing in a profile may lead out of the voice folder.
        {Profile("00", "/e", 1, 3), "09", ""},
        {Profile("..\\", "10", 1, 3), "09", ""},
        {Man("10"), "", ""},
    };
    for (const auto &c : cases) {
        // A refused name must come back wholly empty, not as the bare folder, so the folder is
        // added only where a name is expected.
        const QString expected = *c.name ? dir + QString::fromLatin1(c.name) : QString();
        EXPECT_EQ(General::VoiceFileName(dir, c.who, QString::fromLatin1(c.tail)), expected) << c.name;
    }
}

// --- the files the build made -------------------------------------------------

TEST(SoundFiles, EffectsLieBesideTheProgramAndAreMono)
{
    // The first folder need not exist: InitSoundFiles only composes paths, which can be compared
    // as text. The second call below replaces them with the real ones before any file is opened.
    SoundState s;
    Mod_Music::InitSoundFiles(s, QStringLiteral("/opt/table/bin"));
    EXPECT_EQ(s.soundFiles[SND_MUSIC], QStringLiteral("/opt/table/bin/../common/music/majiang.wav"));
    EXPECT_EQ(s.voiceDir, QStringLiteral("/opt/table/bin/../common/mrvn/"));
    for (int slot : {0, 7, 9, 100})
        EXPECT_TRUE(s.soundFiles[std::size_t(slot)].isEmpty()) << slot;

    Mod_Music::InitSoundFiles(s, ProgramDir());
    for (int slot : {SND_MUSIC, SND_DISCARD, SND_DEAL, SND_SHUFFLE, SND_DICE, SND_WARNING, SND_LIANLAI}) {
        const auto wav = platform::ReadWavFile(s.soundFiles[std::size_t(slot)]);
        ASSERT_TRUE(wav) << s.soundFiles[std::size_t(slot)].toStdString();
        // Effects play on the shared buffer, whose 3D control goes with mono sound only; a stereo
        // effect would leave the table silent.
        EXPECT_TRUE(platform::AcceptsFormat(platform::SOUND_CTRL_3D | platform::SOUND_CTRL_VOLUME, wav->format));
    }
}

// Every voice a seated player can ask for: the seating gives set "00" and
// codes 10/20/30 to women, 10/30 to men; tile and claim voices speak 30 as
// 10; the phrase lists shipped with the program hold ten phrases each.
TEST(SoundFiles, EveryVoiceTheSeatingCanNameExists)
{
    constexpr int kPhrases = 10;
    SoundState s;
    Mod_Music::InitSoundFiles(s, ProgramDir());

    // The list holds 7 + 3 * 9 = 34 tile tails and 6 * 2 * 2 = 24 claim tails. Some claim tails
    // repeat, because the tile or the draw matters to a few operations only.
    std::vector<QString> tails;
    for (int suit : {SUIT_HONOR, SUIT_BAMBOO, SUIT_CHARACTER, SUIT_DOT})
        for (int rank = 1; rank <= (suit == SUIT_HONOR ? 7 : 9); ++rank)
            tails.push_back(General::TileVoiceTail(suit * 16 + rank));
    for (int op : {OP_CHI, OP_PENG, OP_GANG, OP_ANGANG, OP_SINGLE_GANG, OP_HU})
        for (int tile : {0x11, 0x12})  // 0x11 stands for the flipped and the wild tile
            for (bool draw : {false, true})
                tails.push_back(General::ClaimVoiceTail(op, tile, 0x11, 0x11, draw));

    int checked = 0;
    // Each speaker is a copy, since the normalising below writes into it. Phrases have to be
    // checked before that step: afterwards a "30" would be "10", and the phrase files made for 30
    // would never be looked at.
    for (Speaker who : {Woman("10"), Woman("20"), Woman("30"), Man("10"), Man("30")}) {
        for (int n = 1; n <= kPhrases; ++n) {
            const QString file = General::VoiceFileName(s.voiceDir, who, General::PhraseVoiceTail(n));
            EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
            ++checked;
        }
        General::NormaliseVoiceCode(who.VoiceCode);
        for (const QString &tail : tails) {
            const QString file = General::VoiceFileName(s.voiceDir, who, tail);
            const auto wav = platform::ReadWavFile(file);
            ASSERT_TRUE(wav) << file.toStdString();
            EXPECT_EQ(wav->format.channels, 1) << file.toStdString();
            ++checked;
        }
    }
    // Five speakers with 10 phrases and 58 tails each make 340 checks. The bound catches loops
    // that ran over too little, which would otherwise pass without checking anything.
    EXPECT_GT(checked, 200);
}

// --- reading sound files --------------------------------------------------------

TEST(WavReader, TakesPcmAndRefusesTheRest)
{
    // Each damaged file starts from a good one and spoils one thing. The inserted chunk is 4 bytes
    // of name, 4 of size, 3 of content and 1 of padding; a reader that steps over 3 instead of 4
    // misses the format chunk behind it. Its length is given as 12 because the text contains zero
    // bytes.
    const QByteArray mono16 = Wav(1, 16, 100);
    QByteArray extraChunk = mono16;
    extraChunk.insert(12, QByteArray("LIST\x03\0\0\0abc\0", 12));  // odd size, padded
    QByteArray longClaim = mono16;
    // The size 200 becomes 65535. The reader is expected to take the 200 bytes that are there.
    longClaim[40] = char(0xFF);  // data size far beyond the file
    longClaim[41] = char(0xFF);
    // Ten frames of 4 bytes are 40; less 3 leaves 37, which holds 9 whole frames. The odd byte has
    // to be dropped, so 36 bytes are expected.
    QByteArray halfFrame = Wav(2, 16, 10);
    halfFrame.chop(3);
    QByteArray adpcm = mono16;
    adpcm[20] = 2;
    // Takes out the whole format chunk, 8 bytes of header and 16 of content, so the data chunk
    // comes before any format is known.
    QByteArray noFmt = mono16;
    noFmt.remove(12, 24);

    const struct {
        const char *what;
        QByteArray bytes;
        int frames;  // -1: refused
    } cases[] = {
        {"mono 16", mono16, 100},
        {"stereo 8", Wav(2, 8, 50), 50},
        {"unknown chunk first", extraChunk, 100},
        {"data size past the end", longClaim, 100},
        {"cut inside the last frame", halfFrame, 9},
        {"not PCM", adpcm, -1},
        {"24-bit", Wav(1, 24, 10), -1},
        {"three channels", Wav(3, 16, 10), -1},
        {"no samples", Wav(1, 16, 0), -1},
        {"data before fmt", noFmt, -1},
        {"not RIFF", QByteArray("RIFX") + mono16.mid(4), -1},
        {"header only", mono16.left(12), -1},
        {"empty", QByteArray(), -1},
    };
    for (const auto &c : cases) {
        const auto wav = Parse(c.bytes);
        if (c.frames < 0) {
            EXPECT_FALSE(wav) << c.what;
        } else {
            ASSERT_TRUE(wav) << c.what;
            EXPECT_EQ(wav->pcm.size(), c.frames * wav->format.BytesPerFrame()) << c.what;
        }
    }
}

TEST(WavReader, VolumeIsAttenuationOnly)
{
    EXPECT_DOUBLE_EQ(platform::GainOfVolume(0), 1.0);
    EXPECT_NEAR(platform::GainOfVolume(-800), 0.398, 0.001);
    EXPECT_NEAR(platform::GainOfVolume(-3000), 0.0316, 0.0001);
    EXPECT_DOUBLE_EQ(platform::GainOfVolume(-10000), 0.0);
    EXPECT_DOUBLE_EQ(platform::GainOfVolume(500), 1.0);
}

// --- playing --------------------------------------------------------------------

TEST(TableSound, StartUpLoopsTheMusicOnTheSharedBuffer)
{
    Table t;
    EXPECT_TRUE(t.s.musicOn && t.s.sysSoundOn && t.s.soundOn);
    EXPECT_EQ(t.Heard(), (Heard{{"shared", "majiang.wav"}}));
    // Only the first two events are fixed: the buffer is made, then played in a loop. The size is
    // asserted first because the lines below index into the list.
    const auto shared = t.out.EventsOf(QStringLiteral("shared"));
    ASSERT_GE(shared.size(), 2u);
    EXPECT_EQ(shared[0].kind, SoundEvent::Create);
    EXPECT_EQ(shared[0].controls, 0x90u);
    EXPECT_EQ(shared[1].kind, SoundEvent::Play);
    EXPECT_TRUE(shared[1].looping);
}

TEST(TableSound, WithoutAnOutputTheTableIsSilent)
{
    // The device has to be missing before StartSound, which is where the output is opened.
    RecordingSoundSystem out;
    out.deviceAvailable = false;
    SoundState s;
    s.system = &out;
    Mod_Sound::StartSound(s, ProgramDir());
    EXPECT_FALSE(s.soundOn);
    EXPECT_EQ(s.dSound, nullptr);

    // The settings dialog may turn sound back on: every sound then simply
    // fails, and nothing is asked of the missing output.
    s.soundOn = true;
    Mod_Sound::PlaySound(s, s.soundFiles[SND_MUSIC], 1);
    Mod_Sound::PlaySeatVoice(s, General::VoiceFileName(s.voiceDir, Man("10"), u"02"), 1);
    Mod_Sound::StopSound(s);
    Mod_Sound::SetVolume(s, 3000);
    EXPECT_EQ(s.soundBuffer, nullptr);
    EXPECT_TRUE(out.Events().empty());
    Mod_Sound::EndSound(s);
}

TEST(TableSound, SoundOffPlaysNoVoice)
{
    // StopSound has to work with the switch already off, or the start-up music would still be
    // heard at the end. Clearing the log afterwards drops its stop, so an empty log means the
    // three voices asked nothing of the output.
    Table t;
    t.s.soundOn = false;
    Mod_Sound::StopSound(t.s);
    t.out.ClearEvents();
    Speaker who = Man("30");
    Mod_Sound::PlayTileVoice(t.s, who, 0x45);
    Mod_Sound::PlayClaimVoice(t.s, who, 2, General::ClaimVoiceTail(OP_PENG, 0x45, 0, 0, false));
    Mod_Sound::PlayPhraseVoice(t.s, who, 2, 1);
    EXPECT_TRUE(t.out.Events().empty());
    EXPECT_TRUE(t.Heard().empty());
    EXPECT_EQ(who.VoiceCode, QStringLiteral("30"));  // untouched while silent
}

// Music, effects and tile voices share one buffer: each new sound ends the
// one before, the looping music included, until the music switch is turned
// on again.
TEST(TableSound, EachSoundOnTheSharedBufferEndsTheOneBefore)
{
    Table t;
    Speaker left = Woman("20");

    // A discard: the effect, then at once the tile voice, which cuts it off.
    Mod_Sound::PlaySound(t.s, t.Music(SND_DISCARD), 0);
    Mod_Sound::SetVolume(t.s, 3000);
    EXPECT_EQ(t.Heard(), (Heard{{"shared", "dapai.wav"}}));
    Mod_Sound::PlayTileVoice(t.s, left, 0x41);
    EXPECT_EQ(t.Heard(), (Heard{{"shared", "v00200281.wav"}}));

    Mod_Sound::PlaySound(t.s, t.Music(SND_DICE), 0);
    EXPECT_EQ(t.Heard(), (Heard{{"shared", "zhise.wav"}}));

    // The music switch turned on again.
    Mod_Sound::PlaySound(t.s, t.Music(SND_MUSIC), 1);
    Mod_Sound::SetVolume(t.s, 3000);
    EXPECT_EQ(t.Heard(), (Heard{{"shared", "majiang.wav"}}));

    // Every buffer given up was stopped and released.
    int creates = 0, releases = 0;
    for (const auto &e : t.out.EventsOf(QStringLiteral("shared"))) {
        creates += e.kind == SoundEvent::Create;
        releases += e.kind == SoundEvent::Release;
    }
    // Five sounds used the shared buffer: the start-up music, the discard, the tile voice, the
    // dice and the music again. The last is still held, so there is one more buffer made than
    // released.
    EXPECT_EQ(creates, releases + 1);
}

TEST(TableSound, SeatVoicesPlayTogetherAndBesideTheSharedBuffer)
{
    Table t;
    Speaker right = Man("10"), left = Woman("30");

    // Flipped and wild are passed as 0, which matches no tile. The voice of the left player, a
    // woman with code 30, is spoken as 10, hence v00100202.
    Mod_Sound::PlayClaimVoice(t.s, right, 3, General::ClaimVoiceTail(OP_CHI, 0x41, 0, 0, false));
    Mod_Sound::PlayClaimVoice(t.s, left, 1, General::ClaimVoiceTail(OP_PENG, 0x41, 0, 0, false));
    EXPECT_EQ(t.Heard(), (Heard{{"shared", "majiang.wav"},
                                {"seat3", "v00101301.wav"},
                                {"seat1", "v00100202.wav"}}));

    // A new voice of the same position ends that position's last one.
    Mod_Sound::PlayPhraseVoice(t.s, right, 3, 2);
    EXPECT_EQ(t.Heard(), (Heard{{"shared", "majiang.wav"},
                                {"seat3", "v001013a1.wav"},
                                {"seat1", "v00100202.wav"}}));

    // Seat buffers take pan and frequency control, and every voice starts
    // 8 dB down: the volume is in place before it plays.
    int plays = 0;
    for (const auto &e : t.out.EventsOf(QStringLiteral("seat3"))) {
        if (e.kind == SoundEvent::Create) {
            EXPECT_EQ(e.controls, 0xE0u);
        }
        if (e.kind == SoundEvent::Play) {
            ++plays;
            EXPECT_FALSE(e.looping);
            EXPECT_EQ(e.volume, -800);
        }
    }
    // Guards the loop above: without any Play event its checks would pass unseen. The claim and
    // the phrase make two.
    EXPECT_EQ(plays, 2);
}

// The new code is written back into the player's own record, so it lasts beyond the one voice.
// That is why the phrase check below needs a fresh speaker.
TEST(TableSound, AClaimOrTileVoiceKeepsCodeThirtyAsTen)
{
    Table t;
    Speaker man = Man("30");
    Mod_Sound::PlayTileVoice(t.s, man, 0x15);
    EXPECT_EQ(t.Heard(), (Heard{{"shared", "v00101315.wav"}}));
    EXPECT_EQ(man.VoiceCode, QStringLiteral("10"));

    Speaker woman = Woman("40");
    Mod_Sound::PlayClaimVoice(t.s, woman, 2, QStringLiteral("09"));
    EXPECT_EQ(woman.VoiceCode, QStringLiteral("20"));

    // Phrases have voices of their own for 30: the code stays.
    Speaker other = Man("30");
    Mod_Sound::PlayPhraseVoice(t.s, other, 1, 1);
    EXPECT_EQ(other.VoiceCode, QStringLiteral("30"));
    EXPECT_TRUE(t.Heard().contains({"seat1", "v003013a0.wav"}));
}

// The setting runs from 0 to 3000 and is recorded less 3000, so 1500 becomes -1500. Values outside
// are ignored, not clamped. The 1 can mark "none recorded" because no valid setting gives a volume
// above 0.
TEST(TableSound, SetVolumeTouchesOnlyTheSharedBufferWithinRange)
{
    const struct {
        long v;
        int recorded;  // 1: none recorded
    } cases[] = {{3000, 0}, {0, -3000}, {1500, -1500}, {3001, 1}, {-1, 1}, {100000, 1}};
    for (const auto &c : cases) {
        Table t;
        // Gives the table a seat buffer as well, so a volume change reaching it would show up as a
        // second event.
        Mod_Sound::PlaySeatVoice(t.s, t.Voice(Man("10"), QStringLiteral("01")), 0);
        t.out.ClearEvents();
        Mod_Sound::SetVolume(t.s, c.v);
        if (c.recorded == 1) {
            EXPECT_TRUE(t.out.Events().empty()) << c.v;
        } else {
            ASSERT_EQ(t.out.Events().size(), 1u) << c.v;
            EXPECT_EQ(t.out.Events()[0].label, QStringLiteral("shared"));
            EXPECT_EQ(t.out.Events()[0].volume, c.recorded) << c.v;
        }
    }
}

TEST(TableSound, StopSoundStopsAndRewindsTheSharedBufferOnly)
{
    Table t;
    Mod_Sound::PlaySeatVoice(t.s, t.Voice(Woman("10"), QStringLiteral("09")), 2);
    t.out.ClearEvents();
    Mod_Sound::StopSound(t.s);
    ASSERT_EQ(t.out.Events().size(), 2u);
    EXPECT_EQ(t.out.Events()[0].kind, SoundEvent::Stop);
    EXPECT_EQ(t.out.Events()[1].kind, SoundEvent::Rewind);
    EXPECT_EQ(t.Heard(), (Heard{{"seat2", "v00100209.wav"}}));

    // No shared buffer: nothing to stop or turn.
    Mod_Sound::PlaySound(t.s, QString(), 0);
    t.out.ClearEvents();
    Mod_Sound::StopSound(t.s);
    Mod_Sound::SetVolume(t.s, 3000);
    EXPECT_TRUE(t.out.Events().empty());
}

TEST(TableSound, AFileThatCannotPlayLeavesSilenceQuietly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString stereo = Write(dir, QStringLiteral("stereo.wav"), Wav(2, 16, 2000));
    const QString junk = Write(dir, QStringLiteral("junk.wav"), QByteArray("not a sound at all"));
    // A profile whose voice code climbs out of the voice folder to a real
    // sound file.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("mrvn/v00")));
    Write(dir, QStringLiteral("1301.wav"), Wav(1, 16, 2000));
    // The pieces would join to mrvn/v00/../../1301.wav, which leads to the mono file just written.
    // The folders were made so that the path would resolve. Silence in this case therefore comes
    // from the refused name, not from a missing file.
    const QString outside =
        General::VoiceFileName(dir.filePath(QStringLiteral("mrvn/")), Profile("00", "/../../", 1, 3), u"01");

    const struct {
        const char *what;
        QString file;
        bool onSeat;  // plays on a seat buffer
    } cases[] = {
        {"missing", dir.filePath(QStringLiteral("v00109999.wav")), false},
        {"empty name", QString(), false},
        {"not a WAV", junk, false},
        {"stereo", stereo, true},  // the shared buffer takes mono only
        {"name leading out of the folder", outside, false},
    };
    for (const auto &c : cases) {
        Table t;
        // What the shared buffer played is gone; nothing takes its place.
        Mod_Sound::PlaySound(t.s, c.file, 0);
        EXPECT_EQ(t.s.soundBuffer, nullptr) << c.what;
        EXPECT_TRUE(t.Heard().empty()) << c.what;

        // A good voice goes first, so the cases also show that a file that cannot play still ends
        // the seat's last voice.
        Mod_Sound::PlaySeatVoice(t.s, t.Voice(Man("10"), QStringLiteral("02")), 1);
        Mod_Sound::PlaySeatVoice(t.s, c.file, 1);
        if (c.onSeat) {
            EXPECT_EQ(t.Heard(), (Heard{{"seat1", "stereo.wav"}})) << c.what;
        } else {
            EXPECT_TRUE(t.Heard().empty()) << c.what;
        }
    }
}

// Positions run from 0 to 3, so 4 is the first one outside.
TEST(TableSound, PositionsOutsideTheTablePlayNothing)
{
    Table t;
    t.out.ClearEvents();
    for (int p : {-1, 4, 100})
        Mod_Sound::PlaySeatVoice(t.s, t.Voice(Man("10"), QStringLiteral("02")), p);
    EXPECT_TRUE(t.out.Events().empty());
}

TEST(TableSound, EndOfRunStopsTheSharedBuffer)
{
    Table t;
    Mod_Sound::EndSound(t.s);
    EXPECT_TRUE(t.Heard().empty());
    // With the switch off and the sound already ended, a further EndSound must ask nothing of the
    // output.
    t.s.soundOn = false;
    t.out.ClearEvents();
    Mod_Sound::EndSound(t.s);
    EXPECT_TRUE(t.out.Events().empty());
}

TEST(TableSound, TheClientPlaysThroughTheOutputItWasGiven)
{
    TestClient tc;
    Mod_Sound::StartSound(tc.c().sound, ProgramDir());
    ASSERT_EQ(tc.c().sound.dSound, &tc.sound);
    ASSERT_EQ(tc.sound.SoundingNow().size(), 1u);
    EXPECT_EQ(tc.sound.SoundingNow()[0].label, QStringLiteral("shared"));
}

// The real output, on whatever this machine has: without a device it does
// not open and creates nothing; with one it plays a made file and lets go of
// it. Either way nothing hangs or crashes.
TEST(QtSound, PlaysOrStaysSilentWithoutHanging)
{
    SoundState s;
    Mod_Music::InitSoundFiles(s, ProgramDir());
    platform::QtSoundSystem out;
    const bool open = out.Open();
    EXPECT_EQ(open, platform::QtSoundSystem::OutputExists());

    // A buffer is expected exactly when the output opened. The changed name after it must fail in
    // both cases, with a device because the file is missing.
    auto music = out.CreateBufferFromFile(s.soundFiles[SND_MUSIC], 0x90, QStringLiteral("shared"));
    EXPECT_EQ(music != nullptr, open);
    EXPECT_EQ(out.CreateBufferFromFile(s.soundFiles[SND_MUSIC] + u'x', 0x90, QStringLiteral("shared")), nullptr);
    if (music) {
        music->SetVolume(-3000);
        music->Play(true);
        // Runs Qt's events for 200 ms so playback can get going; the timer ends the loop whether
        // or not any sound comes out.
        QEventLoop loop;
        QTimer::singleShot(200, &loop, &QEventLoop::quit);
        loop.exec();
        music->Stop();
        music->Rewind();
        music.reset();
    }
}
