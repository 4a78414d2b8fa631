#include "platform/app.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>

namespace platform {

void ProcessApp::MessageBox(const QString &text, const QString &title)
{
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QMessageBox::information(nullptr, title, text);
}

void ProcessApp::End()
{
    std::fflush(stdout);
    std::fflush(stderr);
    // No clean-up of windows, timers or files runs after this.
    std::_Exit(0);
}

} // namespace platform
