#pragma once

namespace platform {

// Seconds since local midnight, as the countdowns compare them. Tests
// replace the clock so a countdown can be stepped second by second.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double SecondsSinceMidnight() const = 0;
};

class SystemClock final : public Clock {
public:
    double SecondsSinceMidnight() const override;
};

} // namespace platform
