#include "engine/base/FixedPoint.h"

#include <gtest/gtest.h>

// The arc cosine the movement code calls: 0 from 1 up, 180 degrees from -1
// down, else the table at |v| / 4, mirrored for negative values.
TEST(FixedArcCosTest, FollowsTheTableRuleOverTheWholeRange)
{
    for (int64 v = -4200; v <= 4200; ++v) {
        int64 expected;
        if (v >= 4096)
            expected = 0;
        else if (v <= -4096)
            expected = 0xB4000;
        else if (v >= 0)
            expected = g_FixedAcosTable[v / 4];
        else
            expected = 0xB4000 - g_FixedAcosTable[-v / 4];
        ASSERT_EQ(FixedArcCos(v), expected) << v;
    }
    EXPECT_EQ(FixedArcCos(kFixedMax), 0);
    EXPECT_EQ(FixedArcCos(-kFixedMax), 0xB4000);
    // Right angles and the sharp-corner bound of the chain builder, within the table's step.
    EXPECT_NEAR(static_cast<double>(FixedArcCos(0)), 90.0 * 4096, 100.0);
    EXPECT_NEAR(static_cast<double>(FixedArcCos(1025)), 75.5 * 4096, 200.0);
}
