/*
 * Decodes one position's settlement row from the flat table of 16-bit cells into named fields.
 * ReadRow takes the stake and money unit whole through Column, which bounds-checks every access,
 * and the rest through Byte, which narrows a cell to eight bits. AmountAt gathers a sign cell and
 * eight magnitude cells into one capped 64-bit amount. The table itself is only read, never
 * changed.
 */
#include "results/result_row.h"

#include <limits>

namespace Total {

namespace {
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// Columns of the row.
enum : int {
    COL_WON = 3,
    COL_GANG_SHANG_PAO = 4,
    COL_QIANG_GANG = 5,
    COL_HORSE1 = 6,
    COL_CHUZHENG = 7,
    COL_HORSE2 = 10,
    COL_DISCARDER = 11,
    COL_ZIMO = 12,
    COL_DEALER = 13,
    COL_TITLE = 14,
    COL_FINAL_SIGN = 30,
    COL_GANG_ROBBED = 40,
    COL_FOUR_LAIZI = 41,
    COL_BASE_SIGN = 42,
    COL_HORSE1_SIGN = 51,
    COL_HORSE2_SIGN = 61,
    COL_HARD_WIN = 70,
    COL_LAIZI_GANGS = 71,
    COL_GANG_COUNT = 72,
    COL_GANGS = 73,
};

// Keeps the low eight bits, so a cell of -1 reads as 255 and an out-of-range cell as 0.
std::uint8_t Byte(const ResultsState &r, int p, int j) { return std::uint8_t(Column(r, p, j)); }

// The magnitude follows its sign cell directly: for sign column 30 it lies in columns 31 to 38.
std::int64_t AmountAt(const ResultsState &r, int p, int signColumn)
{
    std::array<std::uint8_t, 8> b{};
    for (int k = 0; k < 8; ++k)
        b[std::size_t(k)] = Byte(r, p, signColumn + 1 + k);
    return SignedMagnitude(Byte(r, p, signColumn), b);
}
} // namespace

std::int16_t Column(const ResultsState &r, int p, int j)
{
    if (p < 0 || p > 3 || j < 0 || j >= kRowColumns)
        return 0;
    // The four positions of a column lie side by side: position 2, column 30 is element 2 + 4 * 30
    // = 122.
    return r.resultRows[std::size_t(p + 4 * j)];
}

std::int64_t Negate(std::int64_t x) { return x == std::numeric_limits<std::int64_t>::min() ? kMax : -x; }

std::int64_t SignedMagnitude(std::uint8_t sign, std::span<const std::uint8_t, 8> bytes)
{
    // Built from the top byte down: bytes 2C 01 and six zeros give 300, or -300 when the sign is
    // 0.
    std::uint64_t m = 0;
    for (int k = 7; k >= 0; --k)
        m = m << 8 | bytes[std::size_t(k)];
    // Capped before the sign is applied, so the negation below cannot overflow.
    const std::int64_t held = m > std::uint64_t(kMax) ? kMax : std::int64_t(m);
    return sign == 0 ? -held : held;
}

std::int64_t TwosComplement(std::span<const std::uint8_t, 8> bytes)
{
    // Only this top byte is singled out: eight bytes of FF still give -1.
    if (bytes[7] == 0x80)
        return kMax;
    std::uint64_t m = 0;
    for (int k = 7; k >= 0; --k)
        m = m << 8 | bytes[std::size_t(k)];
    return std::int64_t(m);  // two's complement since C++20
}

ResultRow ReadRow(const ResultsState &r, int p)
{
    ResultRow row;
    if (p < 0 || p > 3)
        return row;
    row.Stake = Column(r, p, 0);
    row.UnitFlag = Column(r, p, 1);
    row.Won = Byte(r, p, COL_WON) == 1;
    row.GangShangPao = Byte(r, p, COL_GANG_SHANG_PAO) == 4;
    row.QiangGang = Byte(r, p, COL_QIANG_GANG) == 8;
    row.Horse1Cell = Byte(r, p, COL_HORSE1);
    row.Horse1 = row.Horse1Cell == 1;
    row.ChuZheng = Byte(r, p, COL_CHUZHENG) == 1;
    row.Horse2Cell = Byte(r, p, COL_HORSE2);
    row.Horse2 = row.Horse2Cell == 1;
    row.Discarder = Byte(r, p, COL_DISCARDER);
    row.ZiMo = Byte(r, p, COL_ZIMO) == 1;
    row.IsDealer = Byte(r, p, COL_DEALER) == 1;
    for (int k = 0; k < 16; ++k)
        row.Title[std::size_t(k)] = Byte(r, p, COL_TITLE + k);
    row.Final = AmountAt(r, p, COL_FINAL_SIGN);
    row.GangRobbed = Byte(r, p, COL_GANG_ROBBED) == 1;
    row.FourLaiZiWin = Byte(r, p, COL_FOUR_LAIZI) != 0;
    row.Base = AmountAt(r, p, COL_BASE_SIGN);
    row.Horse1Units = AmountAt(r, p, COL_HORSE1_SIGN);
    row.Horse2Units = AmountAt(r, p, COL_HORSE2_SIGN);
    row.HardWin = Byte(r, p, COL_HARD_WIN) == 1;
    row.LaiZiGangCount = Byte(r, p, COL_LAIZI_GANGS);
    row.GangCount = Byte(r, p, COL_GANG_COUNT);
    // The row has room for four kongs; a larger count reads no further.
    const int kongs = row.GangCount < 4 ? row.GangCount : 4;
    // Entries are seven cells apart, so the fourth fills columns 94 to 100, the row's last.
    for (int k = 0; k < kongs; ++k) {
        KongEntry &e = row.Gangs[std::size_t(k)];
        e.Kind = Byte(r, p, COL_GANGS + 7 * k);
        e.Tile = Byte(r, p, COL_GANGS + 7 * k + 1);
        e.Supplier = Byte(r, p, COL_GANGS + 7 * k + 3);
    }
    return row;
}

} // namespace Total
