#pragma once

#include <QString>

#include <cstdint>
#include <functional>

namespace platform {

// The hall program's window as the client sees it: found by its caption,
// restored or minimised, and sent private messages; the hall's own messages
// to the table window arrive through the receiver.
class Hall {
public:
    virtual ~Hall() = default;
    virtual bool Find(const QString &title) = 0;
    virtual void Post(const QString &title, std::uint32_t msg) = 0;
    virtual void Restore(const QString &title) = 0;
    virtual void Minimize(const QString &title) = 0;
    virtual void SetReceiver(std::function<void(std::uint32_t msg)> receiver) = 0;
};

// Used when no hall runs beside the client: every look-up fails.
class NoHall final : public Hall {
public:
    bool Find(const QString &) override { return false; }
    void Post(const QString &, std::uint32_t) override {}
    void Restore(const QString &) override {}
    void Minimize(const QString &) override {}
    void SetReceiver(std::function<void(std::uint32_t)>) override {}
};

} // namespace platform
