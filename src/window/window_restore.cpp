#include "client.h"
#include "link/hall_link.h"
#include "platform/app.h"
#include "results/props_bridge.h"
#include "window/main_form.h"
#include "window/speak_box.h"

#include <QApplication>
#include <QLineEdit>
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

} // namespace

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
    raise();
    c.link.thinkTime = kThinkTimeAfterHiding;
    c.link.bossHidden = false;
    Chat->setFocus();
    // Whoever restored the table, the hall makes way for it.
    Operate::MinimizeHall(c);
    if (c.app.Ended())
        return;
    // The plug-in's windows float over the table: they follow it back.
    Mod_Prop::FixBuffPos(c);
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
