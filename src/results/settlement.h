#pragma once

struct Client;

namespace Operate {

// The settlement run of a hand, once the four rows are in: the totals and
// the players' records, the horse notice for five seconds, the sheet in the
// Score window, the hero board, then the next-hand countdown and the hand
// history.
void ShowSettlement(Client &c);

// Keeps what the sheet reads of the table (hand scores, subtotals, seats,
// multipliers, the winner) as the hand's last row finds it; the next
// settlement run reads the kept facts once.
void KeepHandEnd(Client &c);

// What the end of a hand leaves over the table until the next hand starts:
// the sheet in the Score window, the hero board, and the two lines of the
// message strip that ask for 继续 and announce the next hand. The next
// hand's start takes them away; any other line of the strip stays. An
// onlooker, whose table goes on without him, keeps the sheet for the time
// a player has before his countdown runs out.
void ClearBetweenHands(Client &c);

// The table window is back from minimised: a sheet filled meanwhile, of a
// hand still over, shows now.
void ShowUnseenSheet(Client &c);

// The next-hand prompt alone: the two strip lines that ask for 继续 and
// announce the next hand, and the ready clock. Taken away when no next hand
// will come (the server ended the game).
void ClearNextHandPrompt(Client &c);

// The sheet has been asked to show and the display has not shown it yet.
// Whatever would change the table under it waits meanwhile: the window is
// mapped over the table with the screen's old pixels in it until it paints,
// and a table changed round it then shows the finished hand, the horse
// notice and the clock inside its place, cut at its edges.
bool SheetComing(const Client &c);

// Before the ready countdown's step of the main tick: true while the sheet
// that came with the countdown is on its way to the screen, its 15 held;
// once it is there (or will not come), its first second counts from then.
bool SheetOnItsWay(Client &c);

// A step of the main tick: an onlooker's sheet, kept over the next hand he
// watches, goes once a player's countdown would have run out.
void SheetHoldStep(Client &c);

} // namespace Operate
