#pragma once

#include <QString>

#include <cstdint>

// A tile code is one byte: the suit as a single bit in the high nibble, the
// rank in the low nibble (honours: East, South, West, North, red, green,
// white as 1 to 7).
enum : std::uint8_t {
    SUIT_HONOR = 1,
    SUIT_BAMBOO = 2,     // 条
    SUIT_CHARACTER = 4,  // 万
    SUIT_DOT = 8,        // 筒
};

enum : int { POS_SELF = 0, POS_LEFT = 1, POS_TOP = 2, POS_RIGHT = 3 };

constexpr std::uint8_t TILE_HONGZHONG = 0x15;
constexpr int TILE_DISCARD_FLAG = 0x4000;
constexpr int TILE_CLAIM_FLAG = 0x2000;

namespace General {

constexpr int SuitMask(int code) { return (code >> 4) & 15; }
constexpr int Rank(int code) { return code & 15; }

// The tile number 0 to 33: nine per suit in the order honours, 条, 万, 筒.
// Honours use 0 to 6; 7 and 8 of that block name the two tile backs in the
// picture tables.
int TileNumber(int code);

// How a tile travels in a discard and in a claim.
constexpr int DiscardWireValue(int code) { return (code & 0xFFF) | TILE_DISCARD_FLAG; }
constexpr int ClaimWireValue(int code) { return (code & 0xFFF) | TILE_CLAIM_FLAG; }

// "红中", "3万", "9筒"...; empty for a suit that is not one, or an honour
// outside 1 to 7.
QString TileName(int rank, int suit);

constexpr int MaxInt(int a, int b) { return a > b ? a : b; }

// True for a code that names a tile: one suit bit, a rank of 1 to 9 (1 to 7
// among the honours).
constexpr bool IsTileCode(int code)
{
    const int suit = SuitMask(code);
    const int rank = Rank(code);
    if (code < 0 || code > 0xFF || rank < 1)
        return false;
    if (suit == SUIT_HONOR)
        return rank <= 7;
    return (suit == SUIT_BAMBOO || suit == SUIT_CHARACTER || suit == SUIT_DOT) && rank <= 9;
}

// Views of the tile pictures: 0 to 3 the lying tiles seen from each screen
// position, 4 the own standing hand. 36 pictures to a view.
constexpr int VIEW_STANDING = 4;
constexpr int PICTURES_PER_VIEW = 36;
constexpr int PIC_STANDING_BACK = 7;
constexpr int PIC_LYING_BACK = 8;

// The picture of a tile's face in a view, or -1 when the code names no tile
// or the view is not one: such a tile gets no face rather than somebody
// else's.
int TilePicture(int view, int code);

} // namespace General
