#include "table/waits.h"

#include "client.h"
#include "platform/clock.h"
#include "window/main_form.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace General {
namespace {
constexpr double kDay = 86400.0;
}

void SleepSeconds(Client &c, float seconds)
{
    if (!(seconds > 0))  // negative or not a number: no pause at all
        return;
    // The pause handles no events, so no paint either: what the table shows
    // now (a die's face, the own wind, a discard) is painted first, or the
    // player would see it only after the pause, if ever. The paint has
    // only reached the window system's queue: it is sent, and the display
    // has drawn it, before the pause blocks, or the screen keeps the picture
    // of the last event loop turn (a tumbling die) for the whole pause.
    if (c.form && c.form->isVisible()) {
        c.form->repaint();
        QGuiApplication::sync();
    }
    c.clock.Sleep(int(std::nearbyint(double(seconds) * 1000.0)));
}

TableWatch::TableWatch(const Client &c) : c_(c), resets_(c.link.sessionResets) {}

bool TableWatch::Left() const
{
    return c_.link.sessionResets != resets_;
}

bool WaitSeconds(Client &c, float seconds)
{
    const TableWatch watch(c);
    // The clock is read in single precision, as the waits were always timed.
    const float start = float(c.clock.SecondsSinceMidnight());
    for (;;) {
        if (watch.Left())
            return false;
        double elapsed = double(float(c.clock.SecondsSinceMidnight())) - double(start);
        if (elapsed < 0)
            elapsed += kDay;  // the clock went back to 0 at midnight
        if (elapsed > double(seconds))
            return true;
        // Sleep in the event loop until something happens or a little time
        // has passed, instead of spinning on the clock.
        const int remaining = int(std::ceil((double(seconds) - elapsed) * 1000.0));
        QEventLoop loop;
        QTimer::singleShot(c.clock.WaitSliceMs(remaining), &loop, &QEventLoop::quit);
        loop.exec();
    }
}

} // namespace General
