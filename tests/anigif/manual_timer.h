#pragma once

#include "anigif/frame_timer.h"

#include <memory>
#include <vector>

// The control's timer driven by hand: a test fires it when it wants, and can
// refuse timers altogether.
class ManualTimer final : public anigif::FrameTimer {
public:
    bool Start(int milliseconds) override
    {
        if (refuse)
            return false;
        armed = true;
        interval = milliseconds;
        starts.push_back(milliseconds);
        return true;
    }
    void Stop() override { armed = false; }
    bool Active() const override { return armed; }

    // One expiry, as the event loop would deliver it.
    bool Fire()
    {
        if (!armed)
            return false;
        armed = false;
        expired();
        return true;
    }

    bool armed = false;
    bool refuse = false;
    int interval = 0;
    std::vector<int> starts;
};

// Installs a hand-driven timer in `control` and returns it.
template <class Control>
ManualTimer *DriveByHand(Control &control)
{
    auto timer = std::make_unique<ManualTimer>();
    ManualTimer *t = timer.get();
    control.SetFrameTimer(std::move(timer));
    return t;
}
