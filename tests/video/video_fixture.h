#pragma once

#include "../window/window_fixture.h"
#include "jpeg_frame.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QColor>
#include <QImage>
#include <QWidget>

// What a widget paints, read back from the widget itself.
inline QColor PaintedCentre(QWidget *w)
{
    const QImage shot = w->grab().toImage();
    return shot.pixelColor(shot.width() / 2, shot.height() / 2);
}

inline bool Near(const QColor &a, const QColor &b, int tolerance = 24)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

inline int PicId(const QWidget *w)
{
    const QVariant id = w->property("picId");
    return id.isValid() ? id.toInt() : -1;
}

// The whole table seated: the own name and three players at positions 1 to 3.
inline void SeatPlayers(Client &c)
{
    const QString names[4] = {QStringLiteral("alice"), QStringLiteral("bob"), QStringLiteral("carol"),
                              QStringLiteral("dave")};
    for (std::size_t k = 0; k < 4; ++k)
        c.table.custom[k].UserName = names[k];
}

// Lets a one-shot timer run out on the event loop (a generous limit, not a
// timing check).
inline void RunOut(QTimer *t)
{
    QDeadlineTimer limit(10000);
    while (t->isActive() && !limit.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}
