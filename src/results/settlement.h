#pragma once

struct Client;

namespace Operate {

// The settlement run of a hand, once the four rows are in: the totals and
// the players' records, the horse notice for five seconds, the sheet in the
// Score window, the hero board, then the next-hand countdown and the hand
// history.
void ShowSettlement(Client &c);

// What the end of a hand leaves over the table until the next hand starts:
// the sheet in the Score window, the hero board, and the two lines of the
// message strip that ask for 继续 and announce the next hand. The next
// hand's start takes them away; any other line of the strip stays.
void ClearBetweenHands(Client &c);

// The next-hand prompt alone: the two strip lines that ask for 继续 and
// announce the next hand, and the ready clock. Taken away when no next hand
// will come (the server ended the game).
void ClearNextHandPrompt(Client &c);

} // namespace Operate
