#pragma once

#include <functional>
#include <memory>

class QObject;

namespace anigif {

// The control's one-shot timer: armed anew for every frame, never repeating
// by itself. Tests put a hand-driven one in its place.
class FrameTimer {
public:
    virtual ~FrameTimer() = default;
    // Arms the timer to expire once after `milliseconds`; an armed timer is
    // re-armed. False when no timer could be had.
    virtual bool Start(int milliseconds) = 0;
    virtual void Stop() = 0;
    virtual bool Active() const = 0;

    // Runs on the GUI thread at each expiry.
    std::function<void()> expired;
};

// A timer of the event loop of `owner`'s thread.
std::unique_ptr<FrameTimer> MakeEventLoopTimer(QObject *owner);

} // namespace anigif
