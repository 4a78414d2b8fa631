#pragma once

#include "platform/instance_lock.h"

#include <QSize>
#include <QString>

class QUrl;

#include <memory>

namespace platform {

// What the one-instance check found; when the check itself failed, the
// lock file and the system's reason.
struct InstanceCheck {
    InstanceLock::Outcome outcome = InstanceLock::Outcome::Held;
    QString lockFile;
    QString failure;
};

// The program's message boxes and its end. End() leaves at once, without
// the orderly close of the table window; callers return right after it, so
// a recorder in tests can stand in for the exit.
class App {
public:
    virtual ~App() = default;
    virtual void MessageBox(const QString &text, const QString &title = {}) = 0;
    virtual void End() = 0;
    virtual bool Ended() const = 0;
    // The whole screen in pixels (not only its work area): the table
    // window sizes itself and picks its layout from it.
    virtual QSize ScreenSize() const;
    // Held when this is the only instance of the program, Taken when
    // another one already runs, Failed when that cannot be told.
    virtual InstanceCheck CheckInstance() = 0;
    // The program's own folder: the files it keeps beside itself live here.
    virtual QString ProgramDir() const = 0;
    // Hands a web page (or a folder) to the system's browser; false when
    // the system has none to hand it to. Whether it then opens is the
    // browser's business.
    virtual bool OpenInBrowser(const QUrl &page) = 0;
};

class ProcessApp final : public App {
public:
    ProcessApp();
    ~ProcessApp() override;
    void MessageBox(const QString &text, const QString &title = {}) override;
    void End() override;
    bool Ended() const override { return false; }
    InstanceCheck CheckInstance() override;
    QString ProgramDir() const override;
    bool OpenInBrowser(const QUrl &page) override;

private:
    std::unique_ptr<InstanceLock> lock_;
};

} // namespace platform
