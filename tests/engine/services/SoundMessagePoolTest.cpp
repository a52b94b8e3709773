/*
 * Checks a pool that hands out variable-sized sound messages and keeps released ones on free
 * lists, one list per argument count. The tests follow records through Allocate, Release and
 * reuse, and compare pointers to see whether a record came back. The rate tests replace the
 * platform clock with a hand-driven one, so they can step exactly onto and past the moment when
 * the allocation counter rolls over. The last test shares one pool between threads.
 */
#include "engine/services/SoundMessagePool.h"

#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Time stands still until a test sets m_Tick or something calls Sleep, which advances it without
// waiting. The performance counter returns the same tick at a frequency of 1000, so both time
// sources agree in milliseconds.
class CFakeClock : public Platform::IClock {
public:
    DWORD GetTickCount() override { return m_Tick.load(); }
    bool QueryPerformanceCounter(int64* count) override
    {
        *count = m_Tick.load();
        return true;
    }
    bool QueryPerformanceFrequency(int64* frequency) override
    {
        *frequency = 1000;
        return true;
    }
    void Sleep(DWORD ms) override { m_Tick += ms; }
    std::atomic<DWORD> m_Tick {0};
};

TEST(SoundMessagePool, RecordsHaveRoomForTheirArguments)
{
    CSoundMessagePool pool;
    EXPECT_EQ(CSoundMessage::GetByteSize(0), 8u);
    // Eight bytes hold type and count, and each argument adds four: 8 + 5 * 4 = 28.
    EXPECT_EQ(CSoundMessage::GetByteSize(5), 28u);
    CSoundMessage* message = pool.Allocate(5);
    ASSERT_NE(message, nullptr);
    message->m_Type = 77;
    message->m_Count = 5;
    for (int32 i = 0; i < 5; ++i)
        message->GetArgs()[i] = 100 + i;
    EXPECT_EQ(reinterpret_cast<int32*>(message)[2], 100) << "arguments follow type and count";
    EXPECT_EQ(reinterpret_cast<int32*>(message)[6], 104);
    pool.Release(message);
}

TEST(SoundMessagePool, ReleasedRecordsAreReusedByArgumentCount)
{
    CSoundMessagePool pool;
    CSoundMessage* a = pool.Allocate(3);
    CSoundMessage* b = pool.Allocate(3);
    CSoundMessage* c = pool.Allocate(1);
    EXPECT_NE(a, b);
    pool.Release(a);
    pool.Release(b);
    pool.Release(c);
    EXPECT_EQ(pool.GetFreeCount(3), 2);
    EXPECT_EQ(pool.GetFreeCount(1), 1);
    EXPECT_EQ(pool.GetFreeCount(2), 0);

    // Three-argument records are free and would be large enough, but only an exact count is
    // reused, so this one is new.
    CSoundMessage* other = pool.Allocate(2);
    EXPECT_NE(other, a);
    EXPECT_NE(other, b);
    EXPECT_NE(other, c);
    // Each list is last in, first out: a was released before b, so b returns first.
    EXPECT_EQ(pool.Allocate(3), b) << "the last released comes first";
    EXPECT_EQ(pool.Allocate(3), a);
    EXPECT_EQ(pool.Allocate(1), c);
    EXPECT_EQ(pool.GetFreeCount(3), 0);
}

TEST(SoundMessagePool, ReleaseUsesTheCountTheRecordWasMadeFor)
{
    CSoundMessagePool pool;
    CSoundMessage* small = pool.Allocate(1);
    small->m_Count = 50; // a holder's damage must not make it serve 50 arguments
    // Release has to find the list from the count given to Allocate. Going by m_Count would file a
    // one-argument record under 50, and a later user would write past its end.
    pool.Release(small);
    EXPECT_EQ(pool.GetFreeCount(50), 0);
    EXPECT_EQ(pool.GetFreeCount(1), 1);
    EXPECT_EQ(pool.Allocate(1), small);
}

TEST(SoundMessagePool, DoubleNullAndForeignReleasesAreIgnored)
{
    CSoundMessagePool pool, otherPool;
    CSoundMessage* message = pool.Allocate(2);
    pool.Release(message);
    pool.Release(message);
    EXPECT_EQ(pool.GetFreeCount(2), 1) << "a record on the list twice would be handed out twice";
    pool.Release(nullptr);
    CSoundMessage* foreign = otherPool.Allocate(2);
    // The refused record still belongs to otherPool, which can take it back normally below.
    pool.Release(foreign);
    EXPECT_EQ(pool.GetFreeCount(2), 1);
    otherPool.Release(foreign);
    EXPECT_EQ(otherPool.GetFreeCount(2), 1);

    // A negative count is treated as zero, so the record lands on the list for 0.
    CSoundMessage* negative = pool.Allocate(-4);
    pool.Release(negative);
    EXPECT_EQ(pool.GetFreeCount(0), 1);
}

TEST(SoundMessagePool, AllocateCopyCopiesTypeCountAndArguments)
{
    CSoundMessagePool pool;
    CSoundMessage* source = pool.Allocate(3);
    source->m_Type = 12;
    source->m_Count = 3;
    source->GetArgs()[0] = -1;
    source->GetArgs()[1] = 0x3F800000;
    source->GetArgs()[2] = 'a';
    CSoundMessage* copy = pool.AllocateCopy(*source);
    ASSERT_NE(copy, source);
    EXPECT_EQ(copy->m_Type, 12);
    EXPECT_EQ(copy->m_Count, 3);
    EXPECT_EQ(copy->GetArgs()[0], -1);
    EXPECT_EQ(copy->GetArgs()[1], 0x3F800000);
    EXPECT_EQ(copy->GetArgs()[2], 'a');
    pool.Release(copy);
    EXPECT_EQ(pool.GetFreeCount(3), 1);
}

TEST(SoundMessagePool, AllocationsPerSecondRollsOverWithTheTickCount)
{
    CFakeClock clock;
    clock.m_Tick = 5000;
    // The fake clock must be in place before the pool is built, because the pool takes its first
    // rollover tick from the clock on construction.
    Platform::CScopedClock scoped(&clock);
    CSoundMessagePool pool; // rollover at 5000

    // Counts alternate between 0 and 1, so later rounds reuse released records. Reuse still counts
    // as an allocation, and Release takes nothing off the total.
    for (int32 i = 0; i < 5; ++i)
        pool.Release(pool.Allocate(i % 2));
    EXPECT_EQ(pool.GetAllocationsPerSecond(), 0) << "not past the rollover yet";
    clock.m_Tick = 5001;
    EXPECT_EQ(pool.GetAllocationsPerSecond(), 5); // next rollover at 6001
    pool.Allocate(0);
    pool.Allocate(0);
    pool.AllocateCopy(*pool.Allocate(1)); // a copy counts as an allocation too
    clock.m_Tick = 6001;
    EXPECT_EQ(pool.GetAllocationsPerSecond(), 5) << "at the rollover tick, not past it";
    clock.m_Tick = 6002;
    // Two plain allocations, the source record and its copy make 4.
    EXPECT_EQ(pool.GetAllocationsPerSecond(), 4);
    clock.m_Tick = 9000;
    // The previous rollover cleared the counter and nothing was allocated since, so the long gap
    // reports 0.
    EXPECT_EQ(pool.GetAllocationsPerSecond(), 0);
}

TEST(SoundMessagePool, RolloverSurvivesTickCountWrap)
{
    CFakeClock clock;
    clock.m_Tick = 0xFFFFFF00u;
    Platform::CScopedClock scoped(&clock);
    CSoundMessagePool pool;
    pool.Allocate(0);
    clock.m_Tick = 0xFFFFFF01u;
    // 0xFFFFFF01 + 1000 exceeds 32 bits and leaves 0x2E9.
    EXPECT_EQ(pool.GetAllocationsPerSecond(), 1); // next rollover wraps to 0x2E9
    pool.Allocate(0);
    pool.Allocate(0);
    clock.m_Tick = 0x100u; // wrapped, still before the rollover
    // Tick 0x100 is 489 short of 0x2E9, so the old figure stands and the two new allocations wait.
    EXPECT_EQ(pool.GetAllocationsPerSecond(), 1);
    clock.m_Tick = 0x2E9u;
    EXPECT_EQ(pool.GetAllocationsPerSecond(), 1);
    clock.m_Tick = 0x2EAu;
    EXPECT_EQ(pool.GetAllocationsPerSecond(), 2);
}

TEST(SoundMessagePool, ThreadsShareThePool)
{
    CSoundMessagePool pool;
    constexpr int32 kThreads = 4, kRounds = 500;
    std::vector<std::thread> threads;
    for (int32 t = 0; t < kThreads; ++t)
        threads.emplace_back([&pool, t] {
            for (int32 i = 0; i < kRounds; ++i) {
                // Each thread uses its own number as the argument count and therefore its own free
                // list. It releases before allocating again, so 500 rounds need just one record.
                // Without locking in the pool, lists or counters could be corrupted here.
                CSoundMessage* message = pool.Allocate(t);
                message->m_Type = t;
                message->m_Count = t;
                for (int32 a = 0; a < t; ++a)
                    message->GetArgs()[a] = i;
                pool.Release(message);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int32 t = 0; t < kThreads; ++t)
        EXPECT_EQ(pool.GetFreeCount(t), 1) << "each thread reused its one record";
}

} // namespace
