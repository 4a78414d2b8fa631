#pragma once

#include "results/result_row.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>

// The settlement sheet as text: one upper list per screen position with
// every line the hand's rows call for, and the one-line lower box. The
// client computes no money of its own; every amount is the server's.
namespace Total {

// What the sheet is built from, for positions 0 (own seat) to 3.
struct SheetInput {
    std::array<ResultRow, 4> rows{};
    std::array<double, 4> amount{};           // the decoded final amounts
    std::array<std::int64_t, 4> handScore{};  // as CMD_HAND_SCORE gave them
    std::array<std::int64_t, 4> subTotals{};
    std::array<std::uint8_t, 4> seatMask{};   // custom(v).Seat
    std::array<QString, 4> cashText;          // the coin labels before the sheet
    std::array<QString, 4> names;             // the players' names
    int diceDouble = 0;
    QString difenText;                        // the dice multiplier's caption
    std::int32_t wealth = 0;                  // the table's wealth multiplier
    QString wealthText;
    QString winnerNote;
    // The props plug-in's extra lines ("" for none) and its prop gold.
    std::array<QString, 4> propLines;
    std::array<double, 4> propGold{};
};

struct Sheet {
    std::array<QStringList, 4> upper;
    std::array<QString, 4> lower;
    // Text colour of each upper list (red in the low byte); black unless the
    // plug-in's lines name a colour.
    std::array<std::int32_t, 4> foreColor{};
    // The final amounts with the prop gold of positions that had extra lines.
    std::array<double, 4> amount{};
    std::array<bool, 4> propApplied{};
};

// "金币" when the row's unit is coins, else "金条".
bool InCoins(const ResultRow &row);
QString UnitText(const ResultRow &row);

// The position that owns the first (second) horse: the highest position
// whose cell is 1, else 0.
int HorsePosition(const SheetInput &in, bool second);
// " ：" and the horse owner's name, or " ：没有马可买" when that position's
// cell is below 1.
QString HorseText(const SheetInput &in, bool second);

// A colour named by the last eight characters of a plug-in part: decimal
// digits, or hexadecimal ones after "&h"; only 0 to 0xFFFFFF count.
std::optional<std::int32_t> PartColour(const QString &part);

Sheet BuildSheet(const SheetInput &in);

} // namespace Total
