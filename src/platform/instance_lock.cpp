/*
 * Tells whether another instance runs by taking an advisory lock on a per-user file. The lock
 * lasts as long as the open descriptor, so the object keeps that descriptor once it succeeds. The
 * file stays on disk afterwards, and its mere existence means nothing.
 */
#include "platform/instance_lock.h"

#include <QDir>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

InstanceLock::InstanceLock(const QString &path) : path_(path) {}

InstanceLock::~InstanceLock()
{
    if (fd_ >= 0)
        ::close(fd_);  // closing drops the lock
}

InstanceLock::Outcome InstanceLock::TryAcquire()
{
    if (fd_ >= 0)
        return Outcome::Held;
    failure_.clear();
    // O_CLOEXEC keeps a program started from this one from inheriting the descriptor and holding
    // the lock after this process ends.
    const int fd = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        failure_ = QString::fromLocal8Bit(std::strerror(errno));
        return Outcome::Failed;
    }
    // LOCK_NB makes a held lock fail at once instead of waiting. The error is copied before close,
    // which may overwrite errno.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Only a lock held elsewhere means another instance; any other error
        // says nothing about one.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return Outcome::Taken;
        failure_ = QString::fromLocal8Bit(std::strerror(error));
        return Outcome::Failed;
    }
    fd_ = fd;
    return Outcome::Held;
}

QString InstanceLock::DefaultPath()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    // The user id keeps users apart in a shared temporary folder: user 1000 gets
    // morvane-table-1000.lock.
    return dir + QStringLiteral("/morvane-table-%1.lock").arg(::getuid());
}

} // namespace platform
