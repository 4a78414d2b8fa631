#pragma once

struct Client;

// Whether the player sees the table, and what goes with it when it hides.
// A table hidden by the boss key or by repeated time-outs is out of sight,
// and so is a minimised window that the display does not show; the game's
// windows that float over it (the sheet, the boards, the horse notice, the
// player card, the speech bubbles, the prompts) must not show on their own
// over the desktop meanwhile.
namespace TableSight {

bool OutOfSight(const Client &c);

// Whether hiding can take the table off this display. Where it cannot (an
// X display without a window manager), the table stays in sight and is not
// treated as hidden: its turns keep their seconds and nothing is put away.
bool CanHide();

// The game's windows go as the table hides. A sheet on show for a hand
// that is over is kept as unseen (it comes back with the table, while its
// ready clock runs on); a prompt still waiting for its answer comes back
// too; the horse notice comes back while its seconds still run.
void PutAway(Client &c);

} // namespace TableSight
