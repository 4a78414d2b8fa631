#pragma once

#include "link/user_info.h"
#include "results/result_row.h"

#include <QString>

#include <array>
#include <cstdint>

// What a settled hand changes in the players' records.
namespace Total {

// The level title of a row: GBK pairs up to the first pair whose lead
// byte is 0, at most eight of them.
QString LevelTitleOf(const ResultRow &row);

// Coins (never below 0), wins or losses (a hand without money counts by
// its score: a win when the score is positive, else a loss) and points
// (never below 1) after a hand of `amount`. A counter already at its
// largest value stays there.
void SettleRecord(UserRecord &user, double amount, std::int64_t handScore);

// The hand's winner when no win was shown: the highest position with a
// positive hand score, -1 for none.
int WinnerByScores(const std::array<std::int64_t, 4> &handScores);

} // namespace Total
