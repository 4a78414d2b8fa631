#pragma once

#include <QString>
#include <QStringView>

#include <concepts>
#include <cstdint>

// The tails of the voice files: what a voice file says.
inline constexpr char VOICE_CHI[] = "01";           // 吃
inline constexpr char VOICE_PENG[] = "02";          // 碰
inline constexpr char VOICE_GANG[] = "03";          // 杠 on a discard
inline constexpr char VOICE_SPECIAL_GANG[] = "04";  // kong of the flipped tile, one-tile kong
inline constexpr char VOICE_LAIZI_GANG[] = "05";    // 赖子杠
inline constexpr char VOICE_ANGANG[] = "06";        // 暗杠
inline constexpr char VOICE_ZIMO[] = "08";          // 自摸
inline constexpr char VOICE_HU[] = "09";            // 胡

// A record that can speak: the voice fields of a player's profile.
template <class R>
concept VoiceSpeaker = requires(const R &r) {
    { r.VoiceSet } -> std::convertible_to<QString>;
    { r.VoiceCode } -> std::convertible_to<QString>;
    { r.Sex } -> std::convertible_to<int>;
    { r.VoiceKind } -> std::convertible_to<int>;
};

namespace General {

// The first digit of a tile's voice: the suit mask with characters and
// dots swapped (honours 1, 条 2, 万 8, 筒 4); 0 for a code without a suit.
int VoiceDigit(int suitMask);

// "85" for the five of characters, "11" for East; empty for a code that
// names no tile (no suit, or a rank outside 1 to 9).
QString TileVoiceTail(int code);

// The tail of a claim voice as the player's own table names it; empty for
// a code that has no voice. `tile` is the claimed tile.
QString ClaimVoiceTail(int op, int tile, int flippedTile, int laiZiTile, bool lastWasDraw);

// "a0" for the first quick phrase of either list; empty for n below 1.
QString PhraseVoiceTail(int n);

// Tile and claim voices have no recordings of their own for codes 30 and
// 40: they are spoken with 10 and 20. The record keeps the new code.
void NormaliseVoiceCode(QString &voiceCode);

// The voice file: folder, "v", set, code, sex and kind in decimal, tail,
// ".wav". Empty when the set or code would reach outside the folder (they
// come from the profile as the server sent it) or the tail is empty.
QString VoiceFileName(const QString &voiceDir, const QString &voiceSet, const QString &voiceCode, int sex,
                      int voiceKind, QStringView tail);

template <VoiceSpeaker R>
QString VoiceFileName(const QString &voiceDir, const R &speaker, QStringView tail)
{
    return VoiceFileName(voiceDir, speaker.VoiceSet, speaker.VoiceCode, int(speaker.Sex), int(speaker.VoiceKind),
                         tail);
}

} // namespace General
