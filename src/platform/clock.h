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
};

class SystemClock final : public Clock {
public:
    double SecondsSinceMidnight() const override;
    void Sleep(int milliseconds) override;
};

} // namespace platform
