// The one-instance lock: held against a second holder, gone with a holder
// that dies without cleaning up, and a lock file that cannot be used told
// apart from a lock held elsewhere.
#include "platform/instance_lock.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Outcome = platform::InstanceLock::Outcome;

// Both locks live in one process, so the refusal has to work between two objects and not just
// between two processes. A second try by the holder itself still counts as held.
TEST(InstanceLock, SecondHolderIsRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("table.lock"));
    platform::InstanceLock first(path);
    ASSERT_EQ(first.TryAcquire(), Outcome::Held);
    EXPECT_EQ(first.TryAcquire(), Outcome::Held) << "holding it already";
    platform::InstanceLock second(path);
    EXPECT_EQ(second.TryAcquire(), Outcome::Taken);
    // A lock held elsewhere carries no reason text, so an empty Failure() goes with Taken and a
    // filled one with Failed.
    EXPECT_TRUE(second.Failure().isEmpty());
}

TEST(InstanceLock, AFileThatCannotBeOpenedIsAFailureWithTheSystemsReason)
{
    QTemporaryDir dir;
    struct Case {
        const char *name;
        QString path;
        QString reason;
    };
    // The expected reasons come from strerror at run time, so the comparison holds whatever
    // wording the system uses. The first path lacks its parent folder, which the lock does not
    // create; the second names a directory where a file is needed.
    for (const Case &k : {Case{"in a folder that does not exist", dir.filePath(QStringLiteral("gone/table.lock")),
                               QString::fromLocal8Bit(std::strerror(ENOENT))},
                          Case{"a folder by that name", dir.path(), QString::fromLocal8Bit(std::strerror(EISDIR))}}) {
        SCOPED_TRACE(k.name);
        platform::InstanceLock lock(k.path);
        EXPECT_EQ(lock.TryAcquire(), Outcome::Failed);
        EXPECT_EQ(lock.Path(), k.path);
        EXPECT_EQ(lock.Failure(), k.reason);
    }
}

TEST(InstanceLock, ACrashedHolderLeavesNoLockBehind)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("table.lock"));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    // The parent makes its own lock object only after the fork, so the child inherits no copy of
    // it that could keep the lock alive.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::InstanceLock lock(path);
        const char ok = lock.TryAcquire() == Outcome::Held ? 1 : 0;
        (void)!::write(ready[1], &ok, 1);
        ::pause();  // killed below, never cleaning up
        ::_exit(0);
    }
    char ok = 0;
    // This read blocks until the child has tried the lock, so the parent's attempt cannot come
    // first.
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 1);
    platform::InstanceLock mine(path);
    EXPECT_EQ(mine.TryAcquire(), Outcome::Taken) << "the first instance still runs";
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // SIGKILL runs no destructor in the child, and waitpid returns only once it is dead, so this
    // second try cannot race with a holder still going down.
    EXPECT_EQ(mine.TryAcquire(), Outcome::Held) << "the lock went with the process";
    ::close(ready[0]);
    ::close(ready[1]);
}

} // namespace
