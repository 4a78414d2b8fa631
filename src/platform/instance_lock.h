#pragma once

#include <QString>

namespace platform {

// Holds an exclusive lock on a file for as long as the object lives. The
// system drops the lock with the process, so a crashed instance leaves no
// lock behind however the lock file itself is left.
class InstanceLock {
public:
    enum class Outcome {
        Held,    // this process holds the lock
        Taken,   // another process holds it
        Failed,  // the lock file could not be opened or locked: see Failure()
    };

    explicit InstanceLock(const QString &path);
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    // Held when this process now holds the lock (or already held it).
    Outcome TryAcquire();

    const QString &Path() const { return path_; }
    // After Failed: the system's reason, in its own words.
    const QString &Failure() const { return failure_; }

    // Where the program's own lock lives: one per user on this machine.
    static QString DefaultPath();

private:
    QString path_;
    QString failure_;
    int fd_ = -1;
};

} // namespace platform
