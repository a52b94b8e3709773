/*
 * Tests the recursive, named lock CCriticalSection and its scope guard CScopedLock. Since the
 * owning thread may enter again, exclusion can only be observed from a second thread, which the
 * helper here provides. The lock, unlock and contention counters are static and outlive a single
 * lock, so tests compare them with values read beforehand.
 */
#include "engine/services/CriticalSection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace {

// Bounded poll; false when pred did not hold within limitMs.
template <class Pred>
bool WaitUntil(Pred pred, int64 limitMs = 5000)
{
    // A steady clock keeps the limit correct when the system time is changed during the wait.
    auto start = std::chrono::steady_clock::now();
    while (!pred()) {
        if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(limitMs))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Asks from a fresh thread because TryLock on the owner's thread succeeds even while the lock is
// held. A lock that was obtained is given back by the same thread, so the helper leaves the
// section as it found it.
bool TryLockFromOtherThread(CCriticalSection& section)
{
    bool taken = false;
    std::thread other([&] {
        taken = section.TryLock();
        if (taken)
            section.Unlock();
    });
    // The join also makes the plain bool readable here without a data race.
    other.join();
    return taken;
}

} // namespace

TEST(CriticalSection, NamesDefaultAndAreCutToFortyCharacters)
{
    struct SCase {
        const char* m_Name;
        std::string m_Expected;
    };
    // The two long names sit on and just past the limit: 40 characters stay whole, 45 lose the
    // last five.
    const std::string forty(40, 'x');
    const std::string fortyFive = forty + "yyyyy";
    const SCase cases[] = {
        {"TextBufferLock", "TextBufferLock"},
        {"", ""},
        {forty.c_str(), forty},
        {fortyFive.c_str(), forty},
    };
    for (const SCase& c : cases) {
        CCriticalSection section(c.m_Name);
        EXPECT_EQ(section.GetName(), c.m_Expected);
    }
    CCriticalSection unnamed;
    EXPECT_STREQ(unnamed.GetName(), "Block");
}

TEST(CriticalSection, OwnerMayEnterAgainAndOthersWaitForTheLastUnlock)
{
    CCriticalSection section("MainControlMsgLock");
    section.Lock();
    section.Lock();
    // Third entry by the owner. Two unlocks therefore still leave the section held, and only the
    // third lets another thread in.
    EXPECT_TRUE(section.TryLock());
    EXPECT_FALSE(TryLockFromOtherThread(section));
    section.Unlock();
    section.Unlock();
    EXPECT_FALSE(TryLockFromOtherThread(section));
    section.Unlock();
    EXPECT_TRUE(TryLockFromOtherThread(section));
}

TEST(CriticalSection, CountsLocksAndUnlocksButNotFailedTries)
{
    CCriticalSection section("CounterTestLock");
    uint64 locksBefore = CCriticalSection::GetLockCount();
    uint64 unlocksBefore = CCriticalSection::GetUnlockCount();
    section.Lock();
    section.Lock();
    EXPECT_TRUE(section.TryLock());
    EXPECT_FALSE(TryLockFromOtherThread(section));
    section.Unlock();
    section.Unlock();
    section.Unlock();
    // Two Lock calls and one successful TryLock make 3; the other thread's refused try adds
    // nothing.
    EXPECT_EQ(CCriticalSection::GetLockCount() - locksBefore, 3u);
    EXPECT_EQ(CCriticalSection::GetUnlockCount() - unlocksBefore, 3u);
}

TEST(CriticalSection, ContentionIsRecordedUnderTheName)
{
    CCriticalSection section("ContendedTestLock");
    CCriticalSection other("QuietTestLock");
    // Contention is counted per name, not per object, so an earlier lock of the same name may
    // already have left a count.
    const uint32 contendedBefore = CCriticalSection::GetContentionCount("ContendedTestLock");
    const uint32 quietBefore = CCriticalSection::GetContentionCount("QuietTestLock");
    section.Lock();
    std::atomic<bool> entered{false};
    std::thread waiter([&] {
        section.Lock();
        entered = true;
        section.Unlock();
    });
    // The count must rise while the waiter is still blocked, which proves both that contention is
    // noted before the lock is obtained and that the waiter has reached it. Unlocking earlier
    // could let it in without any contention.
    ASSERT_TRUE(WaitUntil(
        [&] { return CCriticalSection::GetContentionCount("ContendedTestLock") == contendedBefore + 1; }));
    EXPECT_FALSE(entered.load());
    section.Unlock();
    waiter.join();
    EXPECT_TRUE(entered.load());
    EXPECT_EQ(CCriticalSection::GetContentionCount("ContendedTestLock"), contendedBefore + 1);
    // A free or re-entered lock is no contention.
    other.Lock();
    other.Lock();
    other.Unlock();
    other.Unlock();
    EXPECT_EQ(CCriticalSection::GetContentionCount("QuietTestLock"), quietBefore);
    bool listed = false;
    for (const auto& entry : CCriticalSection::GetContentionCounts())
        listed |= entry.first == "ContendedTestLock" && entry.second == contendedBefore + 1;
    EXPECT_TRUE(listed);
}

TEST(CriticalSection, KeepsCountersExactUnderLoad)
{
    CCriticalSection section("LoadTestLock");
    // Deliberately not atomic: only the lock protects it, so a lapse in exclusion can lose
    // increments and end below 4 * 20000.
    int64 total = 0;
    std::thread workers[4];
    for (std::thread& worker : workers)
        worker = std::thread([&] {
            for (int32 i = 0; i < 20000; ++i) {
                CScopedLock lock(section);
                ++total;
            }
        });
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(total, 80000);
}

TEST(ScopedLock, HoldsForItsScopeAndAcceptsNull)
{
    CCriticalSection section("ScopedTestLock");
    {
        CScopedLock lock(&section);
        EXPECT_FALSE(TryLockFromOtherThread(section));
    }
    EXPECT_TRUE(TryLockFromOtherThread(section));

    uint64 locksBefore = CCriticalSection::GetLockCount();
    uint64 unlocksBefore = CCriticalSection::GetUnlockCount();
    {
        // The cast selects the pointer form of the constructor; a null section must neither lock
        // nor unlock, as the unchanged counters show.
        CScopedLock none(static_cast<CCriticalSection*>(nullptr));
    }
    EXPECT_EQ(CCriticalSection::GetLockCount(), locksBefore);
    EXPECT_EQ(CCriticalSection::GetUnlockCount(), unlocksBefore);
}
