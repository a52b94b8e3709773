/*
 * Checks that CRandomMapRandom gives the C runtime's rand sequence from a state of its own, and
 * that its two shuffles give fixed orders with fixed numbers of draws. The sequence pinned in the
 * first test is the one the shuffles in the second consume, so a change there shows in both.
 */
#include "world/RandomMapGenerator.h"

#include <gtest/gtest.h>

#include <vector>

TEST(RandomMapRandomTest, DrawsTheRuntimeSequenceOnItsOwnState)
{
    Platform::CrtSrand(7);
    const int32 threadFirst = Platform::CrtRand();
    // Seeding again rewinds the thread's generator, so its next value must be threadFirst unless
    // the draws in between disturb it.
    Platform::CrtSrand(7);
    CRandomMapRandom random;
    random.Seed(1);
    const std::vector<int32> expected = {41, 18467, 6334, 26500, 19169, 15724};
    for (int32 value : expected)
        EXPECT_EQ(random.Draw(), value);
    // The thread's own generator was not moved by the draws.
    EXPECT_EQ(Platform::CrtRand(), threadFirst);
}

TEST(RandomMapRandomTest, TheTwoShufflesDrawInTheirOrderAndCount)
{
    // The first result fits swapping item i with item draw % (i + 1) from i = 1 on: 41 % 2 is 1,
    // 18467 % 3 is 2 and 6334 % 4 is 2, so just the last two change places.
    const struct {
        const char* what;
        bool slot;
        std::vector<int32> items;
        std::vector<int32> shuffled;
        int32 draws;
    } cases[] = {
        {"shuffle", false, {0, 1, 2, 3}, {0, 1, 3, 2}, 3},
        {"slot shuffle", true, {0, 1, 2, 3}, {0, 3, 2, 1}, 4},
        {"shuffle of one draws nothing", false, {5}, {5}, 0},
        {"slot shuffle of one draws once", true, {5}, {5}, 1},
        {"empty slot shuffle", true, {}, {}, 0},
    };
    for (const auto& c : cases) {
        CRandomMapRandom random;
        random.Seed(1);
        std::vector<int32> items = c.items;
        if (c.slot)
            random.SlotShuffle(items);
        else
            random.Shuffle(items);
        EXPECT_EQ(items, c.shuffled) << c.what;
        // A twin with the same seed is advanced by the expected number of draws; the next values
        // agree only if the shuffle drew that often.
        CRandomMapRandom counter;
        counter.Seed(1);
        for (int32 i = 0; i < c.draws; ++i)
            counter.Draw();
        EXPECT_EQ(random.Draw(), counter.Draw()) << c.what;
    }
}
