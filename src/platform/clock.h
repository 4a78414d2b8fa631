#pragma once

namespace platform {

// Seconds since local midnight, as the countdowns compare them, and the
// deliberate pauses that block the GUI thread. Tests replace the clock so a
// countdown can be stepped second by second and a pause costs no time.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double SecondsSinceMidnight() const = 0;
    virtual void Sleep(int milliseconds) = 0;
    // How long an event-loop wait lets real time pass before it reads the
    // clock again, `remaining` milliseconds before its end: a few
    // milliseconds at a time for the system clock; a clock that moves by
    // being read may let none pass (the loop then runs once, handling what
    // is due).
    virtual int WaitSliceMs(int remaining) const;
};

class SystemClock final : public Clock {
public:
    double SecondsSinceMidnight() const override;
    void Sleep(int milliseconds) override;
};

} // namespace platform
