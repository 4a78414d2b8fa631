#include "client.h"
#include "link/back_in_sight.h"
#include "link/hall_link.h"
#include "platform/app.h"
#include "platform/display.h"
#include "results/props_bridge.h"
#include "results/settlement.h"
#include "window/main_form.h"
#include "window/speak_box.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <QWindowStateChangeEvent>

namespace {

constexpr int kThinkTimeAfterHiding = 8;

// The speech bubbles are windows of their own, known by their caption.
QList<QWidget *> SpeechBubbles()
{
    QList<QWidget *> bubbles;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->windowTitle() == QStringLiteral("speakbox"))
            bubbles.push_back(w);
    return bubbles;
}

// Watches every window of the program for the player coming back to a
// hidden table: a press of a key or a mouse button in the table window, or
// the table window made active again. Shown again from minimised, the
// window's change of state restores it (changeEvent).
class ReturnWatch final : public QObject {
public:
    ReturnWatch(MainForm *form, const Client &c) : QObject(form), form_(form), client_(c) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!client_.link.bossHidden) {
            wentAway_ = false;
            return false;
        }
        // Every object's events pass here, the web engine's own too (built
        // without type information): only the four kinds below are looked
        // at, and only then is the object asked what it is.
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::MouseButtonPress && type != QEvent::WindowActivate &&
            type != QEvent::WindowDeactivate)
            return false;
        if (!watched->isWidgetType())
            return false;
        const auto *w = static_cast<QWidget *>(watched);
        switch (type) {
        case QEvent::KeyPress: {
            // A key held down since the hiding (F1 repeating) is no return,
            // and neither is the key that hid the table travelling on from
            // the control that let it go to the controls round it: a key
            // counts where it first lands, at the control with the focus.
            const QWidget *focus = QApplication::focusWidget();
            if (static_cast<QKeyEvent *>(event)->isAutoRepeat() || (focus ? w != focus : w != form_))
                return false;
            if (w->window() == form_)
                form_->PlayerReturned();
            break;
        }
        case QEvent::MouseButtonPress: {
            if (w->window() != form_)
                break;
            // The minimise button hides the table again: no return.
            const QPoint at = w->mapTo(form_, static_cast<QMouseEvent *>(event)->position().toPoint());
            if (!form_->ImgMin[0]->geometry().contains(at))
                form_->PlayerReturned();
            break;
        }
        case QEvent::WindowDeactivate:
            if (w == form_)
                wentAway_ = true;
            break;
        case QEvent::WindowActivate:
            // Made active again after it lost the focus while hidden (the
            // hiding itself may deactivate and activate it on its way).
            if (w == form_ && wentAway_) {
                wentAway_ = false;
                form_->PlayerReturned();
            }
            break;
        default: break;
        }
        return false;
    }

private:
    MainForm *form_;
    const Client &client_;
    bool wentAway_ = false;  // the hidden window lost the focus
};

// A window manager can hide the table and give it back (a click on the
// taskbar right behind the boss key) before the toolkit has read either
// change: the toolkit then believes the window minimised while the player
// has it in front of him, and nothing would ever bring the table back. The
// display is asked instead, each second while the table is hidden; shown by
// it twice in a row, the table is back. Twice, so that a hiding the window
// manager has not yet carried out is not taken for a return.
class HiddenTableCheck final : public QTimer {
public:
    HiddenTableCheck(MainForm *form, const Client &c) : QTimer(form), form_(form), client_(c)
    {
        setObjectName(kName);
        setInterval(kCheckMs);
        connect(this, &QTimer::timeout, this, &HiddenTableCheck::Check);
    }

    void Restart()
    {
        shown_ = 0;
        start();
    }

    static constexpr const char *kName = "tmrHiddenTableCheck";

private:
    static constexpr int kCheckMs = 1000;

    void Check()
    {
        if (!client_.link.bossHidden) {
            stop();
            return;
        }
        shown_ = platform::ShownByDisplay(form_) ? shown_ + 1 : 0;
        if (shown_ >= 2) {
            stop();
            form_->PlayerReturned();
        }
    }

    MainForm *form_;
    const Client &client_;
    int shown_ = 0;
};

} // namespace

void MainForm::WatchHiddenTable()
{
    // Found by its name: the check is a plain timer to the object system.
    auto *check = static_cast<HiddenTableCheck *>(
        findChild<QTimer *>(QLatin1String(HiddenTableCheck::kName), Qt::FindDirectChildrenOnly));
    if (!check)
        check = new HiddenTableCheck(this, client_);
    check->Restart();
}

void MainForm::WatchForReturn()
{
    qApp->installEventFilter(new ReturnWatch(this, client_));
}

void MainForm::PlayerReturned()
{
    if (!client_.link.bossHidden)
        return;
    if (windowState() & Qt::WindowMinimized) {
        // The change of state restores the table (Form_Resize).
        setWindowState(windowState() & ~Qt::WindowMinimized);
        show();
    }
    // The window system may have kept the window as it was, or reported no
    // change: the table comes back all the same.
    if (client_.link.bossHidden)
        Form_Resize();
}

void MainForm::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const auto *change = static_cast<const QWindowStateChangeEvent *>(event);
    const bool wasMinimised = change->oldState() & Qt::WindowMinimized;
    if (wasMinimised != bool(windowState() & Qt::WindowMinimized))
        Form_Resize();
}

void MainForm::Form_Resize()
{
    Client &c = client_;
    if (windowState() & Qt::WindowMinimized) {
        // A bubble left over the desktop, even one still fading in, goes.
        for (QWidget *bubble : SpeechBubbles())
            bubble->hide();
        return;
    }
    // Back from minimised: the player is at the table again, so the hiding
    // by the boss key or by repeated time-outs ends. The turns and the 出争
    // question get their seconds again (while hidden they answer at once),
    // and the time-outs in a row count from none.
    c.window.timeoutnum = 0;
    // The hiding ends before the window comes forward: its activation is
    // no second return.
    c.link.thinkTime = kThinkTimeAfterHiding;
    c.link.bossHidden = false;
    raise();
    activateWindow();
    Chat->setFocus();
    // Whoever restored the table, the hall makes way for it.
    Operate::MinimizeHall(c);
    if (c.app.Ended())
        return;
    // The plug-in's windows float over the table: they follow it back.
    Mod_Prop::FixBuffPos(c);
    General::TableBackInSight(c);
    if (c.link.handNumber > 0) {
        // Each bubble waits, invisible and on top, for its next phrase.
        for (QWidget *bubble : SpeechBubbles()) {
            if (auto *fade = bubble->findChild<QTimer *>(QStringLiteral("tmrFadeIn")))
                fade->stop();
            Mod_SpeakBox::SetFormAlpha(bubble, 0);
            bubble->hide();
            Mod_SpeakBox::SetTopMost(bubble, true);
        }
    }
}
