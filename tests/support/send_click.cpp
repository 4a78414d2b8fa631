/*
 * Gives a widget left clicks and pointer moves, either as mouse events built here and sent
 * straight to it or, for a click, through QTest at its window. The short forms work out the
 * widget's middle and call the long ones.
 */
#include "send_click.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>

void SendClick(QWidget *w, QPointF at, ClickRoute route)
{
    if (route == ClickRoute::ThroughWindow) {
        QWindow *window = w->window()->windowHandle();
        // mouseClick counts from the window's corner, so the point goes by way of the screen.
        QTest::mouseClick(window, Qt::LeftButton, {}, window->mapFromGlobal(w->mapToGlobal(at.toPoint())));
        return;
    }
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // A release names its button but no longer counts it as held, hence NoButton.
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}

void SendClick(QWidget *w)
{
    SendClick(w, QPointF(w->width() / 2.0, w->height() / 2.0));
}

void SendMove(QWidget *w, QPointF at)
{
    QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

void SendMove(QWidget *w)
{
    SendMove(w, QPointF(w->width() / 2.0, w->height() / 2.0));
}
