#pragma once

#include <array>
#include <cstdint>

struct Client;

// Claim words over the claimer's bubble (index into claimWordPicIds).
enum : int {
    WORD_CHI = 0,
    WORD_PENG = 1,
    WORD_GANG = 2,
    WORD_ANGANG = 3,
    WORD_HONGZHONG_GANG = 4,
    WORD_LAIZI_GANG = 5,
    WORD_KAI_GANG = 6,
    WORD_HU = 7,
};

namespace Operate {

// The word a confirmed claim shows; -1 for a code that has none.
int ClaimWord(int op, int tile, int flippedTile, int laiZiTile);

// A claim the server confirmed: announced (bubble, word, voice), the
// claimer's seat record changed and the meld laid, on every seat.
void ShowOperation(Client &c, int op, int seat, const std::array<std::int16_t, 3> &tiles);

// The first win of a hand: every name on the score board turns green, the
// winner's (screen position p) red, and winnerSeat keeps p. A later win of
// the same hand changes nothing.
void MarkFirstWinner(Client &c, int p);

// The one-tile kong piles of a side position (1 or 3) overlap its melds and
// each other: their stacking order is laid again, the newest tile of a pile
// in front. Other positions: nothing.
void RestackKongPiles(Client &c, int p);

// After a claim of a side position (1 or 3): its concealed tiles overlap,
// so their order is laid again, slot by slot (the left column's lower tiles
// in front, the right column's behind), then, after a one-tile kong, the
// kong piles. Other positions: nothing.
void RestackSide(Client &c, int p, int op);

// The dispatcher's CMD_CLAIM case: the kong die, then the claim.
void OnClaim(Client &c);

} // namespace Operate
