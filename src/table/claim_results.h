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

// The dispatcher's CMD_CLAIM case: the kong die, then the claim.
void OnClaim(Client &c);

} // namespace Operate
