/*
 * Wraps a single-shot QTimer as a FrameTimer that lives in the owner's thread and calls `expired`
 * at each timeout.
 */
#include "anigif/frame_timer.h"

#include <QTimer>

namespace anigif {

namespace {

class EventLoopTimer final : public FrameTimer {
public:
    explicit EventLoopTimer(QObject *owner)
    {
        // The owner only lends its thread; it does not become the parent, so the returned
        // unique_ptr alone controls the timer's lifetime.
        timer_.moveToThread(owner->thread());
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (expired)
                expired();
        });
    }

    bool Start(int milliseconds) override
    {
        timer_.start(milliseconds);
        return timer_.isActive();
    }
    void Stop() override { timer_.stop(); }
    bool Active() const override { return timer_.isActive(); }

private:
    QTimer timer_;
};

} // namespace

std::unique_ptr<FrameTimer> MakeEventLoopTimer(QObject *owner)
{
    return std::make_unique<EventLoopTimer>(owner);
}

} // namespace anigif
