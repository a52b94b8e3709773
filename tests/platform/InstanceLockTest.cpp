/*
 * Checks that a named lock, kept as a file in a given folder, has one holder at a time, both
 * inside a process and between processes. The fixture's temporary folder keeps the tests away from
 * locks in real use. The death tests try the lock in a child process and hand the outcome back as
 * its exit code.
 */
#include "platform/InstanceLock.h"

#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

using namespace Platform;

class InstanceLockTest : public ::testing::Test
{
protected:
    CAppTempFolder m_Folder;
};

TEST_F(InstanceLockTest, SecondAcquireFailsUntilTheFirstIsReleased)
{
    InstanceLockHandle first = nullptr;
    ASSERT_EQ(AcquireInstanceLock("Quor4", first, m_Folder.Path()), EInstanceLockResult::Acquired);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(std::filesystem::exists(m_Folder.Path("Quor4.lock")));

    // Starts as a non-null value so that the check below proves a refused call sets the handle to
    // null.
    InstanceLockHandle second = reinterpret_cast<InstanceLockHandle>(1);
    EXPECT_EQ(AcquireInstanceLock("Quor4", second, m_Folder.Path()), EInstanceLockResult::AlreadyHeld);
    EXPECT_EQ(second, nullptr);

    // Another name is another lock.
    InstanceLockHandle other = nullptr;
    EXPECT_EQ(AcquireInstanceLock("Other", other, m_Folder.Path()), EInstanceLockResult::Acquired);
    CloseInstanceLock(other);

    // Releasing gives up the lock but not the handle, which still has to be closed. A second
    // release reports false.
    EXPECT_TRUE(ReleaseInstanceLock(first));
    EXPECT_FALSE(ReleaseInstanceLock(first));
    // Succeeds while first is released but not yet closed, so the release alone frees the name.
    EXPECT_EQ(AcquireInstanceLock("Quor4", second, m_Folder.Path()), EInstanceLockResult::Acquired);
    CloseInstanceLock(second);
    CloseInstanceLock(first);
}

TEST_F(InstanceLockTest, ClosingGivesTheLockUp)
{
    InstanceLockHandle first = nullptr;
    ASSERT_EQ(AcquireInstanceLock("Quor4", first, m_Folder.Path()), EInstanceLockResult::Acquired);
    // No release comes before this, so closing must free the lock by itself.
    CloseInstanceLock(first);
    InstanceLockHandle second = nullptr;
    EXPECT_EQ(AcquireInstanceLock("Quor4", second, m_Folder.Path()), EInstanceLockResult::Acquired);
    CloseInstanceLock(second);
}

TEST_F(InstanceLockTest, NoUsableFolderOrNameFails)
{
    InstanceLockHandle handle = nullptr;
    EXPECT_EQ(AcquireInstanceLock("Quor4", handle, m_Folder.Path("missing")), EInstanceLockResult::Failed);
    EXPECT_EQ(AcquireInstanceLock("", handle, m_Folder.Path()), EInstanceLockResult::Failed);
    // A slash would make the name a path into another folder, so it is refused.
    EXPECT_EQ(AcquireInstanceLock("a/b", handle, m_Folder.Path()), EInstanceLockResult::Failed);
    EXPECT_EQ(handle, nullptr);
    EXPECT_FALSE(ReleaseInstanceLock(nullptr));
    CloseInstanceLock(nullptr);
}

TEST_F(InstanceLockTest, LinkInPlaceOfTheLockFileIsNotFollowed)
{
    // The link points to a file that does not exist; following it would create "elsewhere", which
    // the last check rules out.
    std::filesystem::create_symlink(m_Folder.Path("elsewhere"), m_Folder.Path("Quor4.lock"));
    InstanceLockHandle handle = nullptr;
    EXPECT_EQ(AcquireInstanceLock("Quor4", handle, m_Folder.Path()), EInstanceLockResult::Failed);
    EXPECT_FALSE(std::filesystem::exists(m_Folder.Path("elsewhere")));
}

TEST_F(InstanceLockTest, RuntimeFolderComesFromTheEnvironment)
{
    CScopedEnv runtime("XDG_RUNTIME_DIR", m_Folder.Path());
    InstanceLockHandle handle = nullptr;
    // Without a folder argument the lock file goes to the folder named by XDG_RUNTIME_DIR.
    ASSERT_EQ(AcquireInstanceLock("Quor4", handle), EInstanceLockResult::Acquired);
    EXPECT_TRUE(std::filesystem::exists(m_Folder.Path("Quor4.lock")));
    CloseInstanceLock(handle);
}

using InstanceLockDeathTest = InstanceLockTest;

TEST_F(InstanceLockDeathTest, AnotherProcessIsRefusedWhileTheLockIsHeld)
{
    // The fast style forks at EXPECT_EXIT, so the child uses the same folder while the parent
    // holds the lock. The threadsafe style would run the test again from its start in a new
    // process.
    GTEST_FLAG_SET(death_test_style, "fast");
    InstanceLockHandle held = nullptr;
    ASSERT_EQ(AcquireInstanceLock("Quor4", held, m_Folder.Path()), EInstanceLockResult::Acquired);
    const std::string folder = m_Folder.Path();
    // Code 7 marks the expected result and 1 any other. _Exit skips destructors and exit handlers,
    // so the child does not clean up what belongs to the parent.
    EXPECT_EXIT(
        {
            InstanceLockHandle mine = nullptr;
            std::_Exit(AcquireInstanceLock("Quor4", mine, folder) == EInstanceLockResult::AlreadyHeld ? 7 : 1);
        },
        ::testing::ExitedWithCode(7), "");
    CloseInstanceLock(held);
}

TEST_F(InstanceLockDeathTest, LockDiesWithAHolderThatNeverReleased)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    const std::string folder = m_Folder.Path();
    EXPECT_EXIT(
        {
            InstanceLockHandle mine = nullptr;
            std::_Exit(AcquireInstanceLock("Quor4", mine, folder) == EInstanceLockResult::Acquired ? 7 : 1);
        },
        ::testing::ExitedWithCode(7), "");
    InstanceLockHandle handle = nullptr;
    // The child ended without release or close and left its lock file behind. Success here shows
    // that the lock ends with its holder and that the file alone does not count as held.
    EXPECT_EQ(AcquireInstanceLock("Quor4", handle, folder), EInstanceLockResult::Acquired);
    CloseInstanceLock(handle);
}

} // namespace
