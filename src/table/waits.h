#pragma once

struct Client;

namespace General {

// Blocks the GUI thread: nothing is handled until it returns. Used for the
// short pauses that the table's animations make on purpose; the window is
// painted as it stands before the pause begins.
void SleepSeconds(Client &c, float seconds);

// Waits while the event loop keeps running (socket arrivals, clicks and other
// timers are handled meanwhile), until the clock has moved on by more than
// `seconds`. A wait that spans midnight ends too.
void WaitSeconds(Client &c, float seconds);

} // namespace General
