/*
 * Checks how InOutMemory parks and reuses freed blocks: Give keeps a block under its size, a Take
 * of exactly that size hands the same address back, and GetKeptBytes sums the parked sizes. The
 * kept blocks are shared by both tests, so each starts with ReleaseKept to count from zero.
 */
#include "engine/base/InOutMemory.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(InOutMemoryTest, AKeptBlockComesBackForItsOwnSizeOnly)
{
    InOutMemory::ReleaseKept();
    void* block = InOutMemory::Take(1000);
    std::memset(block, 0x5A, 1000);
    InOutMemory::Give(block, 1000);
    EXPECT_EQ(InOutMemory::GetKeptBytes(), 1000u);
    void* other = InOutMemory::Take(1008);
    EXPECT_NE(other, block);
    EXPECT_EQ(InOutMemory::Take(1000), block);
    EXPECT_EQ(InOutMemory::GetKeptBytes(), 0u);
    InOutMemory::Give(block, 1000);
    InOutMemory::Give(other, 1008);
    InOutMemory::Give(nullptr, 16);
    EXPECT_EQ(InOutMemory::GetKeptBytes(), 2008u);
    InOutMemory::ReleaseKept();
    EXPECT_EQ(InOutMemory::GetKeptBytes(), 0u);
}

TEST(InOutMemoryTest, BlocksPastTheLimitGoBackToTheHeap)
{
    InOutMemory::ReleaseKept();
    const size_t half = InOutMemory::KEEP_LIMIT / 2 + 1;
    void* first = InOutMemory::Take(half);
    void* second = InOutMemory::Take(half);
    void* small = InOutMemory::Take(64);
    InOutMemory::Give(first, half);
    InOutMemory::Give(second, half);
    InOutMemory::Give(small, 64);
    // Two blocks of KEEP_LIMIT / 2 + 1 exceed the limit together, so the second is not kept.
    EXPECT_EQ(InOutMemory::GetKeptBytes(), half + 64);
    InOutMemory::ReleaseKept();
}
