#include "window/show_in_place.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace ShowInPlace {

namespace {

// Keeps the hide and the show that only put a shown window on the display
// from those who watch it: for them it was shown once, by `open`, and it
// neither closed nor opened again (a closing pop-up makes the others grow
// back, and this one with them, after it was mapped).
class Unseen final : public QObject {
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        return event->type() == QEvent::Hide || event->type() == QEvent::Show;
    }
};

} // namespace

void Open(QWidget *w, const std::function<void()> &open)
{
    if (!w || !w->isWindow() || w->isVisible() || w->testAttribute(Qt::WA_DontShowOnScreen)) {
        open();
        return;
    }
    // Shown for the program, not for the display: it is placed and sized
    // as any shown window (the table's pop-ups have no frame of the window
    // manager's to wait for), and no request to map it leaves.
    w->setAttribute(Qt::WA_DontShowOnScreen, true);
    open();
    const bool shown = w->isVisible();
    Unseen unseen;
    w->installEventFilter(&unseen);
    if (shown)
        w->hide();
    w->setAttribute(Qt::WA_DontShowOnScreen, false);
    if (shown) {
        // Kept off the display, its window took none of the moves and sizes
        // it was given: it gets the last before it is mapped, or the window
        // manager frames it at a size it leaves at once. Mapped where it now
        // stands, as it now is, the screen keeps the table there until the
        // window's first picture replaces it.
        if (QWindow *native = w->windowHandle())
            native->setGeometry(w->geometry());
        w->show();
        w->raise();
    }
    w->removeEventFilter(&unseen);
}

} // namespace ShowInPlace
