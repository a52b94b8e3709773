// The ship and military claims that residents provide: per level, whole
// claims of residents over the level's precondition, summed and capped.

#include "Game/GameEngine/WorldManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct SClaimCase {
    const char* m_Name;
    std::vector<int32> m_Residents;
    // Entry i belongs to the same level as entry i of m_Residents.
    std::vector<int32> m_Preconditions;
    // In whole claims, not 4096ths; 0 or less means no cap.
    int32 m_Max;
    int64 m_Claims; // whole claims
};

} // namespace

TEST(ClaimTotalTest, ResidentsOverPreconditionsGiveWholeClaimsUpToTheCap)
{
    // Each level is rounded down before the sum: {4, 9, 7} over {2, 3, 7} gives 2 + 3 + 1 = 6.
    // Negative residents must not lower it: -8 over 1 beside 6 over 3 stays 2, not -6.
    const SClaimCase cases[] = {
        {"no residents", {0, 0, 0}, {1, 2, 3}, 0, 0},
        {"one level, exact", {4, 0, 0}, {2, 0, 0}, 0, 2},
        {"rounded down", {5, 0, 0}, {2, 0, 0}, 0, 2},
        {"below one precondition", {1, 0, 0}, {2, 0, 0}, 0, 0},
        {"levels summed", {4, 9, 7}, {2, 3, 7}, 0, 6},
        {"precondition 0 gives nothing", {100, 6, 0}, {0, 3, 0}, 0, 2},
        {"negative precondition gives nothing", {100, 6, 0}, {-1, 3, 0}, 0, 2},
        {"negative residents give nothing", {-8, 6, 0}, {1, 3, 0}, 0, 2},
        {"capped", {40, 0, 0}, {1, 0, 0}, 5, 5},
        {"at the cap", {5, 0, 0}, {1, 0, 0}, 5, 5},
        {"under the cap", {4, 0, 0}, {1, 0, 0}, 5, 4},
        {"cap 0 is no cap", {40, 0, 0}, {1, 0, 0}, 0, 40},
        {"negative cap is no cap", {40, 0, 0}, {1, 0, 0}, -3, 40},
        {"all preconditions 0", {40, 30, 20}, {0, 0, 0}, 9, 0},
    };
    for (const SClaimCase& c : cases) {
        // One count serves both arrays, so a shorter precondition list would be read past its end.
        ASSERT_EQ(c.m_Residents.size(), c.m_Preconditions.size()) << c.m_Name;
        // The result counts 4096 per claim; 5 over 2 must give 8192, not 10240.
        EXPECT_EQ(CWorldManager::ClaimTotalFromResidents(c.m_Residents.data(), c.m_Preconditions.data(),
                                                         static_cast<int32>(c.m_Residents.size()), c.m_Max),
                  c.m_Claims * 4096)
            << c.m_Name;
    }
}
