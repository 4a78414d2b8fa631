#include "onlooker/onlooker_seating.h"

#include "client.h"
#include "link/player_cards.h"
#include "link/user_info.h"
#include "results/result_windows.h"
#include "results/score_window.h"
#include "table/resource_pictures.h"
#include "table/seat_wind.h"
#include "table/wall.h"

namespace {

constexpr std::size_t kSeatAt = 6;  // the profile's seat mask, low nibble

// The screen position of the player with seat mask m, seen from the
// watched seat `own`; -1 for the watched seat itself and for no seat.
int PositionFromWatched(int own, int m)
{
    if (m == 0)
        return -1;
    if (m == own * 2 || (m == 1 && own == 8))
        return 3;  // plays after the watched seat
    if (own == m * 4 || m == own * 4)
        return 2;
    if (own == m * 2 || (m == 8 && own == 1))
        return 1;  // plays before it
    return -1;
}

} // namespace

namespace Total {

void SeatPlayers(Client &c)
{
    LinkState &l = c.link;
    TableState &t = c.table;

    std::array<UserRecord, 4> profiles{};
    for (std::size_t k = 0; k < 4; ++k)
        General::DecodeUserInfo(profiles[k], l.infoFrames[k]);

    for (std::size_t k = 0; k < 4; ++k) {
        if (profiles[k].PlayerNo != l.users[0].PlayerNo)
            continue;
        const int own = l.infoFrames[k][kSeatAt] & 15;
        t.custom[0].Seat = std::uint8_t(own);
        t.custom[0].UserName = profiles[k].Account;
        NewGame::ShowCompass(c);
        l.users[0] = profiles[k];
        for (std::size_t j = 0; j < 4; ++j) {
            std::uint8_t &mask = l.infoFrames[j][kSeatAt];
            mask &= 15;
            const int p = PositionFromWatched(own, mask);
            if (p < 0)
                continue;
            t.custom[std::size_t(p)].Seat = mask;
            t.custom[std::size_t(p)].UserName = profiles[j].Account;
            l.users[std::size_t(p)] = profiles[j];
        }
        break;
    }

    for (int k = 0; k < 4; ++k) {
        if (t.dealerMask == 0 || t.custom[std::size_t(k)].Seat != t.dealerMask)
            continue;
        t.custom[std::size_t(k)].IsDealer = true;
        // Where the hand's first tile lay, counted as a hand start counts it
        // from the dealer and the dice: a table joined under way is then
        // rebuilt on the same wall places the server deals from.
        NewGame::SetWallEnds(c, t.dice[0], t.dice[1], k);
        break;
    }

    // The cards, and the sheet's portraits: an onlooker may open the sheet
    // before the first hand he sees has been settled.
    Score &score = Forms::ScoreForm(c);
    for (int q = 0; q < 4; ++q) {
        General::ShowPlayerCard(c, q);
        const int n = General::PortraitNumber(l.users[std::size_t(q)].Face);
        Image_Resource::LoadResPicture(Image_Resource::PicId(c.pics.avatarPicIds, n), "GIF", score.Tou[std::size_t(q)]);
    }
}

} // namespace Total
