// The share of the achievements a profile has gained: every level of the
// total and the game achievements counts once; the meta achievements, made
// of the others, do not count again.

#include "online/PlayerProfiles.h"

#include "data/AssetDefinitions.h"
#include "data/PropertyDataContainer.h"

#include "tests/data/PropertyDataTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

std::string El(const std::string& name, const std::string& body) { return "<" + name + ">" + body + "</" + name + ">"; }

// An achievement whose levels are named name * 10 + 1 .. 3.
std::string Achievement(int32 name)
{
    std::string levels;
    int32 tier = 1;
    for (const char* level : {"Bronze", "Silver", "Gold"})
        levels += El(level, El("Name", std::to_string(name * 10 + tier++)));
    return El("Item", El("Type", "Medal") + El("Group", "Economy") + El("Levels", levels));
}

class PlayerProfileAchievementsTest : public ::testing::Test
{
protected:
    void SetUp() override { m_Saved = g_pBalancing; }
    void TearDown() override { g_pBalancing = m_Saved; }
    void Use(const std::string& lists)
    {
        m_Balancing = std::make_unique<CPropertyDataContainer>(nullptr, false);
        ReadGroups(*m_Balancing, El("Balancing", lists));
        g_pBalancing = m_Balancing->GetBalancing();
        ASSERT_NE(g_pBalancing, nullptr);
    }

    CPropertyDataBalancing* m_Saved = nullptr;
    std::unique_ptr<CPropertyDataContainer> m_Balancing;
};

TEST_F(PlayerProfileAchievementsTest, TheLevelsOfTheTotalAndGameAchievementsCountAndTheMetaOnesDoNot)
{
    Use(El("TotalAchievements", Achievement(1) + Achievement(2)) + El("GameAchievements", Achievement(3)) +
        El("MetaAchievements", Achievement(4)));
    CPlayerProfile profile;
    // Two levels of a total achievement, one of the game achievement, one
    // meta level and a name of no list.
    profile.m_GainedAchievements = {11, 12, 33, 41, 99};
    int32 gained = -1;
    int32 total = -1;
    CountOwnAchievements(&profile, gained, total);
    EXPECT_EQ(gained, 3);
    EXPECT_EQ(total, 9);
}

TEST_F(PlayerProfileAchievementsTest, WithoutListsOrProfileNothingIsGained)
{
    Use("");
    CPlayerProfile profile;
    profile.m_GainedAchievements = {11};
    int32 gained = -1;
    int32 total = -1;
    CountOwnAchievements(&profile, gained, total);
    EXPECT_EQ(gained, 0);
    EXPECT_EQ(total, 0);
    Use(El("GameAchievements", Achievement(1)));
    CountOwnAchievements(nullptr, gained, total);
    EXPECT_EQ(gained, 0) << "no current profile";
    EXPECT_EQ(total, 3);
}

} // namespace
