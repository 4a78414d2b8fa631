#include "platform/app.h"

#include "platform/display.h"
#include "platform/instance_lock.h"

#include <QApplication>
#include <QDesktopServices>
#include <QScreen>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>

namespace platform {

QSize App::ScreenSize() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a screen the table keeps its full design size.
    return screen ? screen->size() : QSize(1024, 768);
}

ProcessApp::ProcessApp() : lock_(std::make_unique<InstanceLock>(InstanceLock::DefaultPath())) {}

ProcessApp::~ProcessApp() = default;

InstanceCheck ProcessApp::CheckInstance()
{
    const InstanceLock::Outcome outcome = lock_->TryAcquire();
    return {outcome, lock_->Path(), lock_->Failure()};
}

QString ProcessApp::ProgramDir() const
{
    return QCoreApplication::applicationDirPath();
}

bool ProcessApp::OpenInBrowser(const QUrl &page)
{
    return QDesktopServices::openUrl(page);
}

void ProcessApp::MessageBox(const QString &text, const QString &title)
{
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    std::fflush(stderr);
    // Without a screen nobody could close the box: the printed line stands
    // for it, and the caller goes on as after its OK.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()) || !HasDisplay())
        return;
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
