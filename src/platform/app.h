#pragma once

#include <QSize>
#include <QString>

namespace platform {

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
};

class ProcessApp final : public App {
public:
    void MessageBox(const QString &text, const QString &title = {}) override;
    void End() override;
    bool Ended() const override { return false; }
};

} // namespace platform
