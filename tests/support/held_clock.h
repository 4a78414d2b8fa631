#pragma once
// The real clock, which a check can hold still while it waits for what a
// loaded machine does slowly (the window manager's reply, a grab of the
// screen), so that a countdown of the client does not run out in a wait
// the player would not have had: a player back at once finds what he left,
// however long the machine took to bring the table back.
#include "platform/clock.h"

class HeldClock final : public platform::Clock {
public:
    double SecondsSinceMidnight() const override
    {
        const double now = heldAt_ >= 0 ? heldAt_ : Wrapped(real_.SecondsSinceMidnight() - lost_);
        return now;
    }
    void Sleep(int milliseconds) override { real_.Sleep(milliseconds); }

    // From now the clock stands; nothing is due on it until Release().
    void Hold()
    {
        if (heldAt_ < 0)
            heldAt_ = SecondsSinceMidnight();
    }
    // The clock goes on from where it stood.
    void Release()
    {
        if (heldAt_ < 0)
            return;
        lost_ = Wrapped(real_.SecondsSinceMidnight() - heldAt_);
        heldAt_ = -1;
    }
    bool Held() const { return heldAt_ >= 0; }

private:
    static double Wrapped(double s) { return s < 0 ? s + 86400.0 : s >= 86400.0 ? s - 86400.0 : s; }

    platform::SystemClock real_;
    double heldAt_ = -1;
    double lost_ = 0;  // how far the clock is behind the real one
};
