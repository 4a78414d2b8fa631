#pragma once

struct Client;

namespace General {

// Blocks the GUI thread: nothing is handled until it returns. Used for the
// short pauses that the table's animations make on purpose; the window is
// painted as it stands before the pause begins.
void SleepSeconds(Client &c, float seconds);

// Taken before a handling lets the event loop run: afterwards it tells
// whether the player left the table meanwhile (退出, the hall's idle
// request, the watchdog giving the table up). A handling that finds the
// table left stops where it is: what it would still lay, show or end the
// program for belongs to a table that is gone.
class TableWatch {
public:
    explicit TableWatch(const Client &c);
    bool Left() const;

private:
    const Client &c_;
    int resets_;
};

// Waits while the event loop keeps running (socket arrivals, clicks and other
// timers are handled meanwhile), until the clock has moved on by more than
// `seconds`. A wait that spans midnight ends too. False when the table was
// left during the wait, which then ends at once.
[[nodiscard]] bool WaitSeconds(Client &c, float seconds);

} // namespace General
