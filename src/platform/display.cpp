#include "platform/display.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace platform {

bool HasDisplay()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) &&
           QGuiApplication::platformName() != QLatin1String("offscreen");
}

bool ShownByDisplay(const QWidget *w)
{
    // The offscreen platform reports a minimised window as exposed.
    return HasDisplay() && w && w->windowHandle() && w->windowHandle()->isExposed();
}

} // namespace platform
