/*
 * Turns tile codes into numbers, pictures and names. TileNumber does not check its code, so
 * TilePicture tests it with IsTileCode first.
 */
#include "table/tiles.h"

#include "table/seat.h"

namespace General {

int TileNumber(int code)
{
    return 9 * MaskToIndex(SuitMask(code)) + Rank(code) - 1;
}

int TilePicture(int view, int code)
{
    if (view < 0 || view > VIEW_STANDING || !IsTileCode(code))
        return -1;
    // For code 0x43, the three of characters, TileNumber gives 9 * 2 + 3 - 1 = 20, so view 1 shows
    // picture 36 + 20 = 56.
    return PICTURES_PER_VIEW * view + TileNumber(code);
}

QString TileName(int rank, int suit)
{
    static const char16_t *const honours[] = {u"东风", u"南风", u"西风", u"北风",
                                              u"红中", u"发财", u"白板"};
    switch (suit) {
    case SUIT_HONOR:
        return rank >= 1 && rank <= 7 ? QString::fromUtf16(honours[rank - 1]) : QString();
    case SUIT_BAMBOO: return QString::number(rank) + QStringLiteral("条");
    case SUIT_CHARACTER: return QString::number(rank) + QStringLiteral("万");
    case SUIT_DOT: return QString::number(rank) + QStringLiteral("筒");
    default: return {};
    }
}

} // namespace General
