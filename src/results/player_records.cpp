#include "results/player_records.h"

#include "table/gbk.h"

#include <limits>

namespace Total {

QString LevelTitleOf(const ResultRow &row)
{
    QString title;
    for (std::size_t i = 0; i + 1 < row.Title.size(); i += 2) {
        if (row.Title[i] == 0)
            break;
        // Pair by pair, so that a single-byte pair (whose trail byte may be
        // a zero) never ends the rest of the title early.
        const std::uint8_t pair[2] = {row.Title[i], row.Title[i + 1]};
        title += Gbk::Decode(pair);
    }
    return title;
}

void SettleRecord(UserRecord &user, double amount, std::int64_t handScore)
{
    user.Gold += amount;
    if (user.Gold < 0)
        user.Gold = 0;
    // A profile may arrive with a counter already at its largest value: it
    // stays there rather than wrapping round.
    std::int32_t &counter = amount > 0 || (amount == 0 && handScore > 0) ? user.Wins : user.Losses;
    if (counter < std::numeric_limits<std::int32_t>::max())
        ++counter;
    user.Points += amount;
    if (user.Points < 0)
        user.Points = 1;
}

int WinnerByScores(const std::array<std::int64_t, 4> &handScores)
{
    for (int v = 3; v >= 0; --v)
        if (handScores[std::size_t(v)] > 0)
            return v;
    return -1;
}

} // namespace Total
