#pragma once

struct Client;

namespace Operate {

// The settlement run of a hand, once the four rows are in: the totals and
// the players' records, the horse notice for five seconds, the sheet in the
// Score window, the hero board, then the next-hand countdown and the hand
// history.
void ShowSettlement(Client &c);

} // namespace Operate
