#pragma once

struct Client;

namespace NewGame {

// The seats, the table buttons, the video boxes and the ready marks, for
// the layout factors of the window. Runs once at start-up, before the
// window is shown; it also places the player information.
void LayoutSeats(Client &c);

// The names, gold and level captions of the four seats and the place strip.
void LayoutPlayerInfo(Client &c);

// The centre of the table and the own panel: claim buttons, tiles, dice,
// message lines, chat box, camera and the rule displays. Runs once, right
// after the window is shown.
void LayoutCentre(Client &c);

} // namespace NewGame
