#pragma once

class Score;
class Hero;
class tipMa;
class frmOtherExit;
struct Client;

// The end-of-hand windows are made on first use, as touching them loads
// them, and live until the table window closes (or until unloaded).
namespace Forms {

Score &ScoreForm(Client &c);
Hero &HeroForm(Client &c);
tipMa &HorseNotice(Client &c);
frmOtherExit &OtherExit(Client &c);

// Whether the window has been made (without making it).
bool ScoreLoaded(const Client &c);
bool HeroLoaded(const Client &c);
bool HorseNoticeLoaded(const Client &c);
bool OtherExitLoaded(const Client &c);

// Hides the score and hero boards, those that have been made (an unmade
// board has nothing to hide and is not made for it).
void HideBoards(Client &c);

// Discards the window; the next use makes it afresh.
void UnloadOtherExit(Client &c);
// Discards every window made here (the table window closes).
void UnloadAll(Client &c);

} // namespace Forms
