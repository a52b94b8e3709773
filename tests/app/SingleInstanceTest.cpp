/*
 * Checks the lock that stops a second start: within one process, when it cannot be set up, and
 * from a child process. CreateInstanceMutex returns whether the start may go on; the handle shows
 * separately whether a lock was obtained.
 */
#include "app/SingleInstance.h"

#include "AppTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

TEST(SingleInstance, SecondStartIsRefusedUntilTheFirstReleases)
{
    CTempHome home;
    Platform::InstanceLockHandle first = nullptr;
    ASSERT_TRUE(CreateInstanceMutex(first));
    EXPECT_NE(first, nullptr);
    EXPECT_TRUE(std::filesystem::exists(home.Path("run/Quor4.lock")));

    Platform::InstanceLockHandle second = nullptr;
    EXPECT_FALSE(CreateInstanceMutex(second));
    EXPECT_EQ(second, nullptr);

    // Releasing is enough for the second attempt to succeed; the first handle is closed only at
    // the end.
    ReleaseInstanceMutex(first);
    EXPECT_TRUE(CreateInstanceMutex(second));
    Platform::CloseInstanceLock(second);
    Platform::CloseInstanceLock(first);
}

TEST(SingleInstance, GuardThatCanNotBeSetUpDoesNotStopTheStart)
{
    CTempHome home;
    CScopedEnv runtime("XDG_RUNTIME_DIR", home.Path("run/missing"));
    Platform::InstanceLockHandle handle = nullptr;
    EXPECT_TRUE(CreateInstanceMutex(handle));
    EXPECT_EQ(handle, nullptr);
    ReleaseInstanceMutex(handle);
}

TEST(SingleInstanceDeathTest, SecondProcessIsRefused)
{
    // The fast style forks here without rerunning the test, so the child meets the lock its parent
    // holds.
    GTEST_FLAG_SET(death_test_style, "fast");
    CTempHome home;
    Platform::InstanceLockHandle first = nullptr;
    ASSERT_TRUE(CreateInstanceMutex(first));
    EXPECT_EXIT(
        {
            Platform::InstanceLockHandle mine = nullptr;
            std::_Exit(CreateInstanceMutex(mine) ? 1 : 7);
        },
        ::testing::ExitedWithCode(7), "");
    ReleaseInstanceMutex(first);
    // Now 7 means success, and the null check excludes a start allowed without a lock.
    EXPECT_EXIT(
        {
            Platform::InstanceLockHandle mine = nullptr;
            std::_Exit(CreateInstanceMutex(mine) && mine != nullptr ? 7 : 1);
        },
        ::testing::ExitedWithCode(7), "");
    Platform::CloseInstanceLock(first);
}

} // namespace
