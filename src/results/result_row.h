#pragma once

#include "results/results_state.h"

#include <array>
#include <cstdint>
#include <span>

// The settlement row of one screen position, as the sheet reads it from the
// columns of `resultRows`. Column j (2 to 100) holds frame byte j + 14;
// columns 0 and 1 the stake and the money unit, whole.
namespace Total {

constexpr int kRowColumns = 101;

struct KongEntry {
    int Kind = 0;      // 1 回头杠, 2 暗杠, 3 明杠
    int Tile = 0;
    int Supplier = 0;  // seat mask
};

struct ResultRow {
    std::int16_t Stake = 0;
    std::int16_t UnitFlag = 0;
    bool Won = false;
    bool GangShangPao = false;
    bool QiangGang = false;
    bool Horse1 = false;
    bool ChuZheng = false;
    bool Horse2 = false;
    int Horse1Cell = 0, Horse2Cell = 0;  // as sent: a horse line names a player from 1 on
    int Discarder = 0;
    bool ZiMo = false;
    bool IsDealer = false;
    std::array<std::uint8_t, 16> Title{};  // GBK pairs; a lead byte of 0 ends it
    std::int64_t Final = 0;
    bool GangRobbed = false;
    bool FourLaiZiWin = false;
    std::int64_t Base = 0;
    std::int64_t Horse1Units = 0;
    std::int64_t Horse2Units = 0;
    bool HardWin = false;
    int LaiZiGangCount = 0;
    int GangCount = 0;  // as sent; only up to four entries exist
    std::array<KongEntry, 4> Gangs{};
};

// Element (p, j) of the table.
std::int16_t Column(const ResultsState &r, int p, int j);

// The row of position p (0 to 3; any other gives an empty row).
ResultRow ReadRow(const ResultsState &r, int p);

// An amount of a sign byte (0 = negative) and eight magnitude bytes, least
// significant first. A magnitude beyond the 64-bit range holds at the
// largest amount.
std::int64_t SignedMagnitude(std::uint8_t sign, std::span<const std::uint8_t, 8> bytes);

// An eight-byte two's-complement amount, least significant byte first. The
// one pattern the server's reading counts as positive although its top bit
// is set (top byte 0x80) holds at the largest amount.
std::int64_t TwosComplement(std::span<const std::uint8_t, 8> bytes);

// -x, holding at the largest amount where -x has no 64-bit value.
std::int64_t Negate(std::int64_t x);

} // namespace Total
