/*
 * Builds a voice file's name in two steps: a tail says what is spoken, then VoiceFileName puts the
 * folder and the speaker's fields before it. An empty tail means nothing to say and passes through
 * as an empty name.
 */
#include "table/voice_files.h"

#include "link/commands.h"
#include "table/tiles.h"

namespace General {

int VoiceDigit(int suitMask)
{
    switch (suitMask) {
    case SUIT_HONOR:
        return 1;
    case SUIT_BAMBOO:
        return 2;
    case SUIT_CHARACTER:
        return 8;
    case SUIT_DOT:
        return 4;
    default:
        return 0;
    }
}

QString TileVoiceTail(int code)
{
    const int digit = VoiceDigit(SuitMask(code));
    const int rank = Rank(code);
    if (digit == 0 || rank < 1 || rank > 9)
        return {};
    return QString::number(digit * 10 + rank);
}

QString ClaimVoiceTail(int op, int tile, int flippedTile, int laiZiTile, bool lastWasDraw)
{
    switch (op) {
    case OP_CHI:
        return VOICE_CHI;
    case OP_PENG:
        return VOICE_PENG;
    case OP_GANG:
        return VOICE_GANG;
    case OP_ANGANG:
        // A concealed kong of the flipped tile is announced as a special kong, not as a concealed
        // one.
        return tile == flippedTile ? VOICE_SPECIAL_GANG : VOICE_ANGANG;
    case OP_SINGLE_GANG:
        return tile == laiZiTile ? VOICE_LAIZI_GANG : VOICE_SPECIAL_GANG;
    case OP_HU:
        return lastWasDraw ? VOICE_ZIMO : VOICE_HU;
    default:
        return {};
    }
}

QString PhraseVoiceTail(int n)
{
    if (n < 1)
        return {};
    return QStringLiteral("a") + QString::number(n - 1);
}

void NormaliseVoiceCode(QString &voiceCode)
{
    // The caller's string itself is changed; 10 and 20 pass through untouched, so repeated calls
    // do no harm.
    if (voiceCode == u"30")
        voiceCode = QStringLiteral("10");
    else if (voiceCode == u"40")
        voiceCode = QStringLiteral("20");
}

QString VoiceFileName(const QString &voiceDir, const QString &voiceSet, const QString &voiceCode, int sex,
                      int voiceKind, QStringView tail)
{
    // A slash or backslash could lead the path into another folder, and a NUL could cut it short.
    const auto outside = [](const QString &s) {
        return s.contains(u'/') || s.contains(u'\\') || s.contains(QChar(0));
    };
    if (tail.isEmpty() || outside(voiceSet) || outside(voiceCode))
        return {};
    // The parts join without separators: set "1", code "10", sex 0, kind 2 and tail "85" give
    // "v1100285.wav".
    QString name = voiceDir + u'v' + voiceSet + voiceCode + QString::number(sex) + QString::number(voiceKind);
    name.append(tail);
    return name + QStringLiteral(".wav");
}

} // namespace General
