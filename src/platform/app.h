#pragma once

#include <QSize>
#include <QString>

#include <memory>

namespace platform {

class InstanceLock;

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
    // False when another instance of the program already runs.
    virtual bool FirstInstance() = 0;
    // The program's own folder: the files it keeps beside itself live here.
    virtual QString ProgramDir() const = 0;
};

class ProcessApp final : public App {
public:
    ProcessApp();
    ~ProcessApp() override;
    void MessageBox(const QString &text, const QString &title = {}) override;
    void End() override;
    bool Ended() const override { return false; }
    bool FirstInstance() override;
    QString ProgramDir() const override;

private:
    std::unique_ptr<InstanceLock> lock_;
};

} // namespace platform
