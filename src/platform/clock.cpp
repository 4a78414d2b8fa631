/*
 * Reads local time and blocks the calling thread for pauses.
 */
#include "platform/clock.h"

#include <QThread>
#include <QTime>

#include <algorithm>

namespace platform {

int Clock::WaitSliceMs(int remaining) const
{
    // 250 left gives 10, 4 gives 4, -3 gives 1.
    return std::clamp(remaining, 1, 10);
}

double SystemClock::SecondsSinceMidnight() const
{
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

void SystemClock::Sleep(int milliseconds)
{
    // A negative value cast to unsigned long would become an enormous sleep.
    if (milliseconds > 0)
        QThread::msleep(static_cast<unsigned long>(milliseconds));
}

} // namespace platform
