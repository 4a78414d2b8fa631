#include "client.h"
#include "window/main_form.h"

#include <QWindowStateChangeEvent>

namespace {
constexpr int kThinkTimeAfterHiding = 8;
} // namespace

// The table window coming back from minimised: the player is at the table
// again, so the hiding by the boss key or by repeated time-outs ends. The
// turns and the 出争 question get their seconds again (while hidden they
// answer after one), and the time-outs in a row count from none.
void MainForm::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const auto *change = static_cast<const QWindowStateChangeEvent *>(event);
    if (!(change->oldState() & Qt::WindowMinimized) || (windowState() & Qt::WindowMinimized))
        return;
    Client &c = client_;
    c.window.timeoutnum = 0;
    c.link.thinkTime = kThinkTimeAfterHiding;
    c.link.bossHidden = false;
}
