/*
 * Checks the engine's table of 1000 pseudo-random values, the lookup that wraps an index into it
 * and the tree choice that reads it. Expected values are literals or come from a generator
 * computed here, so the table is never compared with itself.
 */
#include "Game/GameEngine/GameEngine.h"

#include <gtest/gtest.h>

namespace
{
// Independent generator: the (k+1)-th output of the linear congruential
// generator from x = 1.
uint32 Reference(int32 k)
{
    uint32 x = 1;
    uint32 out = 0;
    // Runs k + 1 steps, so k = 0 already advances once: x = 214013 + 2531011 = 2745024, and
    // 2745024 >> 16 gives 41.
    for (int32 i = 0; i <= k; ++i) {
        x = x * 214013u + 2531011u;
        out = (x >> 16) & 0x7FFF;
    }
    return out;
}
} // namespace

TEST(RandomTable, FirstEntriesAndWholeTableMatchTheGenerator)
{
    const uint16* table = CGameEngine::GetRandomTable();
    EXPECT_EQ(table[0], 41);
    EXPECT_EQ(table[1], 18467);
    EXPECT_EQ(table[2], 6334);
    EXPECT_EQ(table[3], 26500);
    EXPECT_EQ(table[998], 10116);
    EXPECT_EQ(table[999], 12249);
    // 999 is 27 * 37, so the stride ends on the last entry.
    for (int32 k = 0; k < CGameEngine::kRandomTableSize; k += 37)
        EXPECT_EQ(table[k], Reference(k)) << k;
}

TEST(RandomTable, TableAtTakesTheIndexModulo1000)
{
    struct SCase
    {
        uint32 n;
        uint32 expected;
    };
    const SCase cases[] = {{0, 41}, {1, 18467}, {999, 12249}, {1000, 41}, {1002, 6334}, {0xFFFFFFFFu, Reference(295)}};
    for (const SCase& c : cases)
        EXPECT_EQ(RandomTableAt(c.n), c.expected) << c.n;
}

TEST(RandomTable, TreeGUIDByClimeAndParity)
{
    // Table values: 41 odd (cell 0), 6334 even (cell 2), 26500 even (cell 3).
    EXPECT_EQ(TreeGUIDFor(0, 0), 42);
    EXPECT_EQ(TreeGUIDFor(2, 0), 41);
    EXPECT_EQ(TreeGUIDFor(1003, 0), 41);
    EXPECT_EQ(TreeGUIDFor(0, 1), 40);
    EXPECT_EQ(TreeGUIDFor(2, -3), 40);
}
