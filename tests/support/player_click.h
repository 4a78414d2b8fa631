#pragma once

// A click as the player gives it. Include before anything that includes
// <QTest> in a file that defines QTEST_QPA_MOUSE_HANDLING, or not at all.
#include <gtest/gtest.h>

#include "send_click.h"

#include <QString>
#include <QTest>
#include <QWidget>
#include <QWindow>

// What a widget is, for a failure message: its class, picture and place.
inline QString DescribeWidget(const QWidget *w)
{
    if (!w)
        return QStringLiteral("nothing");
    const QRect g = w->geometry();
    return QStringLiteral("%1 picture %2 at %3,%4 %5x%6")
        .arg(QString::fromLatin1(w->metaObject()->className()))
        .arg(w->property("picId").toInt())
        .arg(g.x())
        .arg(g.y())
        .arg(g.width())
        .arg(g.height());
}

// The pointer comes to the middle of `w` and the left button goes down and
// up there, through the table window: `w` must be what the window finds
// under the pointer (shown and not covered), and enabled.
inline ::testing::AssertionResult PlayerClick(QWidget *w)
{
    QWidget *window = w->window();
    if (!window->windowHandle() || !window->isVisible())
        return ::testing::AssertionFailure() << "the table window is not shown";
    const QPoint centre = w->rect().center();
    QTest::mouseMove(w, centre);
    QWidget *under = window->childAt(w->mapTo(window, centre));
    if (under != w)
        return ::testing::AssertionFailure() << "under the pointer lies " << qPrintable(DescribeWidget(under))
                                             << ", not " << qPrintable(DescribeWidget(w));
    if (!w->isEnabled())
        return ::testing::AssertionFailure() << qPrintable(DescribeWidget(w)) << " is disabled";
    SendClick(w, centre, ClickRoute::ThroughWindow);
    return ::testing::AssertionSuccess();
}

// The player's double click in the middle of `w`, through the table
// window: two presses and releases in quick succession, the second press
// made a double click by Qt as the window system's would be. Each click
// is handled before the next comes, as on the screen. `w` must be what the
// window finds under the pointer, and enabled, when the first comes.
inline ::testing::AssertionResult PlayerDoubleClick(QWidget *w)
{
    QWidget *window = w->window();
    if (!window->windowHandle() || !window->isVisible())
        return ::testing::AssertionFailure() << "the table window is not shown";
    const QPoint centre = w->rect().center();
    QWidget *under = window->childAt(w->mapTo(window, centre));
    if (under != w)
        return ::testing::AssertionFailure() << "under the pointer lies " << qPrintable(DescribeWidget(under))
                                             << ", not " << qPrintable(DescribeWidget(w));
    if (!w->isEnabled())
        return ::testing::AssertionFailure() << qPrintable(DescribeWidget(w)) << " is disabled";
    QWindow *handle = window->windowHandle();
    QTest::mouseDClick(handle, Qt::LeftButton, {}, handle->mapFromGlobal(w->mapToGlobal(centre)));
    return ::testing::AssertionSuccess();
}

// A left click straight to `w`, only when it is shown and enabled: the
// table's own buttons and tiles as the player meets them, without asking
// the window what lies under the pointer.
inline ::testing::AssertionResult ClickShown(QWidget *w)
{
    if (!w)
        return ::testing::AssertionFailure() << "no such widget";
    if (!w->isVisible())
        return ::testing::AssertionFailure() << "not shown";
    if (!w->isEnabled())
        return ::testing::AssertionFailure() << "disabled";
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    return ::testing::AssertionSuccess();
}
