// The value of a medal's or title's statistic condition read from a
// profile's statistics.

#include "online/ProfileConditions.h"

#include "Game/GameStats.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{

constexpr int32 kPlaytime = CGameStats::VALUE_PLAYTIME;
constexpr int32 kPerspective = CGameStats::VALUE_PLAYTIME_IN_PERSPECTIVE;

CGameStats MakeStats()
{
    CGameStats stats;
    stats.AddSum(0, kPlaytime, 0, 1000);
    stats.AddSum(0, kPlaytime, 0, 500);
    stats.AddSum(1, kPlaytime, 0, 200);
    stats.AddSum(2, kPlaytime, 3, 40);
    stats.AddSum(5, kPlaytime, 0, 7);
    stats.AddSum(1, kPerspective, -1, 9);
    // The smallest and largest tables are not what a condition reads.
    stats.SetMax(0, kPlaytime, 0, 99999);
    return stats;
}

} // namespace

TEST(PlayerProfileConditionTest, AConditionReadsTheSummedStatisticOfItsTypeSubIdAndDifficulty)
{
    const CGameStats stats = MakeStats();
    struct Case {
        const char* parameter;
        int32 type;
        int32 difficulty;
        int32 expected;
    };
    const Case cases[] = {
        {"0", kPlaytime, 0, 1500},
        {"0", kPlaytime, 1, 200},
        {"0", kPlaytime, 2, 0},
        // Outside 0 to 2: every difficulty held, also one beyond the three.
        {"0", kPlaytime, -1, 1707},
        {"0", kPlaytime, 3, 1707},
        {"3", kPlaytime, -1, 40},
        {" 3 ", kPlaytime, 2, 40},
        // No parameter: every sub id of the type.
        {"", kPlaytime, 2, 40},
        {"", kPlaytime, -1, 1747},
        {"-1", kPerspective, 1, 9},
        {"7", kPlaytime, -1, 0},
        {"0", kPerspective, 0, 0},
        // Not a number: nothing is read.
        {"abc", kPlaytime, 0, 0},
        {"0x", kPlaytime, 0, 0},
        {"99999999999", kPlaytime, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetProfileConditionValue(0, CZQString(c.parameter), stats, c.type, c.difficulty), c.expected)
            << "'" << c.parameter << "' type " << c.type << " difficulty " << c.difficulty;
}

TEST(PlayerProfileConditionTest, AHugeSumIsClampedToThirtyTwoBits)
{
    CGameStats stats;
    stats.AddSum(0, kPlaytime, 0, int64 {1} << 40);
    EXPECT_EQ(GetProfileConditionValue(0, CZQString("0"), stats, kPlaytime, 0), std::numeric_limits<int32>::max());
}
