/*
 * Checks that CrtRand repeats its sequence for a seed, stays within 0 to kCrtRandMax and keeps its
 * state per thread; the default sequence is read on a new thread, since another test may have
 * seeded this one.
 */
#include "platform/CrtRandom.h"

#include <gtest/gtest.h>

#include <thread>

using namespace Platform;

TEST(CrtRandom, DefaultSeedSequence)
{
    // The runtime starts as if seeded with 1.
    std::thread([] {
        EXPECT_EQ(CrtRand(), 41);
        EXPECT_EQ(CrtRand(), 18467);
        EXPECT_EQ(CrtRand(), 6334);
    }).join();
}

TEST(CrtRandom, SeedRestartsSequenceAndStaysInRange)
{
    CrtSrand(12345);
    int32 first[16];
    for (int32& v : first) {
        v = CrtRand();
        EXPECT_GE(v, 0);
        EXPECT_LE(v, kCrtRandMax);
    }
    CrtSrand(12345);
    for (int32 v : first)
        EXPECT_EQ(CrtRand(), v);
}

TEST(CrtRandom, StateIsPerThread)
{
    CrtSrand(7);
    int32 here = CrtRand();
    int32 there = 0;
    std::thread([&] { CrtSrand(7); there = CrtRand(); }).join();
    EXPECT_EQ(here, there);
}
