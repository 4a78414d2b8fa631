#pragma once
// A click with the left button, as the tests give it to a widget: the
// press and the release at one point; and the pointer's move over it. Plain Qt, so that the screen checks,
// which are programs of their own, click the same way as the unit tests.
#include <QPointF>

class QWidget;

// How the click reaches the widget.
enum class ClickRoute {
    // Straight to the widget, shown or not: what the widget does with a click.
    ToWidget,
    // Through the widget's window as the window system hands it over: it
    // lands on whatever the window holds under that point, and a modal
    // window elsewhere keeps it off. The window must be shown.
    ThroughWindow,
};

// The left button pressed and released at `at` in `w`.
void SendClick(QWidget *w, QPointF at, ClickRoute route = ClickRoute::ToWidget);
// The same in the middle of `w`.
void SendClick(QWidget *w);

// The pointer moved to `at` in `w`, no button held.
void SendMove(QWidget *w, QPointF at);
// The same to the middle of `w`.
void SendMove(QWidget *w);
