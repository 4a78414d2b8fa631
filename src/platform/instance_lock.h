#pragma once

#include <QString>

namespace platform {

// Holds an exclusive lock on a file for as long as the object lives. The
// system drops the lock with the process, so a crashed instance leaves no
// lock behind however the lock file itself is left.
class InstanceLock {
public:
    explicit InstanceLock(const QString &path);
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    // True when this process now holds the lock (or already held it).
    bool TryAcquire();

    // Where the program's own lock lives: one per user on this machine.
    static QString DefaultPath();

private:
    QString path_;
    int fd_ = -1;
};

} // namespace platform
