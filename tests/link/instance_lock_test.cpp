// The one-instance lock: held against a second holder, and gone with a
// holder that dies without cleaning up.
#include "platform/instance_lock.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(InstanceLock, SecondHolderIsRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("table.lock"));
    platform::InstanceLock first(path);
    ASSERT_TRUE(first.TryAcquire());
    EXPECT_TRUE(first.TryAcquire()) << "holding it already";
    platform::InstanceLock second(path);
    EXPECT_FALSE(second.TryAcquire());
}

TEST(InstanceLock, ACrashedHolderLeavesNoLockBehind)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("table.lock"));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::InstanceLock lock(path);
        const char ok = lock.TryAcquire() ? 1 : 0;
        (void)!::write(ready[1], &ok, 1);
        ::pause();  // killed below, never cleaning up
        ::_exit(0);
    }
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 1);
    platform::InstanceLock mine(path);
    EXPECT_FALSE(mine.TryAcquire()) << "the first instance still runs";
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(mine.TryAcquire()) << "the lock went with the process";
    ::close(ready[0]);
    ::close(ready[1]);
}

} // namespace
