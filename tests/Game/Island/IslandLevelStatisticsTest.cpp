// The level statistics of an island: the morale malus less the bonus of a
// player's level, and that level's missing metropolis goods.

#include "Game/Island/Island.h"

#include "tests/Game/PlayerTestSupport.h"

#include <gtest/gtest.h>

namespace
{

constexpr int32 kPeasant = 7;
constexpr int32 kCitizen = 8;

// One island covers the whole 64 x 64 world. The fatal check in SetUp keeps the test bodies from
// running on a null island.
class IslandLevelStatisticsTest : public CBundledGameTest
{
protected:
    void SetUp() override
    {
        CBundledGameTest::SetUp();
        World()->SetWorldSize(64, 64);
        m_Island = World()->RegisterIsland(0, RECT {0, 0, 64, 64});
        ASSERT_NE(m_Island, nullptr);
    }

    CIsland* m_Island = nullptr;
};

} // namespace

TEST_F(IslandLevelStatisticsTest, EachPlayersLevelGivesItsOwnMalusAndMissingGoods)
{
    // quote, missing needs, malus, bonus, missing metropolis goods
    m_Island->SetSupplyValues(0, kPeasant, 80, 2, 350, 50, 3);
    // The malus is smaller than the bonus here: 20 - 120 stays at -100 and is not raised to 0.
    m_Island->SetSupplyValues(0, kCitizen, 80, 0, 20, 120, 0);
    // The 9 missing needs must not turn up in the result; only the last argument, 1, comes back as
    // missing metropolis goods.
    m_Island->SetSupplyValues(7, kPeasant, 80, 9, 0, 0, 1);
    const struct {
        int32 m_Player;
        int32 m_Level;
        int32 m_Difference;
        int32 m_DemandsMissing;
    } cases[] = {
        {0, kPeasant, 300, 3},
        {0, kCitizen, -100, 0}, // a bonus above the malus
        {7, kPeasant, 0, 1},    // the last resident player
        {1, kPeasant, 0, 0},    // a player without values
    };
    for (const auto& c : cases) {
        // -7 is a value no case expects, so an out value that was not written is noticed.
        int32 demandsMissing = -7;
        EXPECT_EQ(m_Island->GetLevelStatistics(c.m_Player, c.m_Level, demandsMissing), c.m_Difference)
            << c.m_Player << "/" << c.m_Level;
        EXPECT_EQ(demandsMissing, c.m_DemandsMissing) << c.m_Player << "/" << c.m_Level;
    }
}

TEST_F(IslandLevelStatisticsTest, OutsideThePlayersAndLevelsTheOutValueStaysUntouched)
{
    // Every valid cell gets the same non-zero values first. An index that ran over into a
    // neighbouring player or level would then return 500 and 4 instead of 0 and the untouched -7.
    for (int32 level = 0; level < CIsland::LEVEL_COUNT; ++level)
        for (int32 player = 0; player < CIsland::RESIDENT_PLAYER_COUNT; ++player)
            m_Island->SetSupplyValues(player, level, 100, 1, 500, 0, 4);
    // The pairs sit just outside the ranges 0 to 7 and 0 to 10. Player 29 is a valid warehouse
    // slot elsewhere on the island but has no resident values.
    const struct {
        int32 m_Player;
        int32 m_Level;
    } cases[] = {{-1, kPeasant}, {8, kPeasant}, {29, kPeasant}, {0, -1}, {0, 11}, {8, 11}};
    for (const auto& c : cases) {
        int32 demandsMissing = -7;
        EXPECT_EQ(m_Island->GetLevelStatistics(c.m_Player, c.m_Level, demandsMissing), 0)
            << c.m_Player << "/" << c.m_Level;
        EXPECT_EQ(demandsMissing, -7) << c.m_Player << "/" << c.m_Level;
    }
    // The two far corners of the table, (7, 10) and (0, 0), are still inside.
    int32 demandsMissing = 0;
    EXPECT_EQ(m_Island->GetLevelStatistics(7, 10, demandsMissing), 500);
    EXPECT_EQ(demandsMissing, 4);
    EXPECT_EQ(m_Island->GetLevelStatistics(0, 0, demandsMissing), 500);
}
