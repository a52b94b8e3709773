// The flagship variants of the bundled "SpecialGUIDS": the local player's
// standard flagship becomes the variant the current profile chose once it
// has gained its achievement; other GUIDs, other players and sessions of
// several humans keep the standard.

#include "Game/FlagshipVariants.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/Player.h"
#include "PlayerTestSupport.h"
#include "data/AssetDefinitions.h"
#include "data/BalancingRecords.h"
#include "data/PropertyGroupsBalancing.h"
#include "online/PlayerProfile.h"
#include "online/PlayerProfiles.h"

#include <gtest/gtest.h>

namespace
{
class FlagshipVariantTest : public CBundledGameTest
{
protected:
    void SetUp() override
    {
        CBundledGameTest::SetUp();
        m_Profiles.m_Profiles[1].m_ProfileID = 1;
        m_Profiles.m_CurrentProfileID = 1;
        Player(0)->m_Type = PLAYERTYPE_HUMAN;
        Player(1)->m_Type = PLAYERTYPE_COMPUTER;
        const SBalancingSpecialGUIDs* guids = g_Balancing->GetSpecialGUIDs();
        m_Standard = guids->m_FlagshipGUID;
        m_Golden = guids->m_GoldenShipGUID;
        m_Silver = guids->m_SilverShipGUID;
    }
    CPlayerProfile& Profile() { return m_Profiles.m_Profiles[1]; }
    void Gain(bool golden)
    {
        const SBalancingSpecialGUIDs* guids = g_Balancing->GetSpecialGUIDs();
        Profile().m_GainedAchievements.insert(golden ? guids->m_GoldenShipAchievement : guids->m_SilverShipAchievement);
    }

    CPlayerProfiles m_Profiles {nullptr};
    int32 m_Standard = 0;
    int32 m_Golden = 0;
    int32 m_Silver = 0;
};
} // namespace

TEST_F(FlagshipVariantTest, TheChosenVariantNeedsItsOwnAchievement)
{
    ASSERT_NE(m_Standard, 0);
    EXPECT_FALSE(HasGoldenShipAchievement());
    EXPECT_FALSE(HasSilverShipAchievement());
    // Golden chosen, only the silver one gained: the standard, no fallback.
    Profile().m_Options[9] = 2;
    Gain(false);
    EXPECT_TRUE(HasSilverShipAchievement());
    EXPECT_EQ(ApplyFlagshipVariant(m_Standard, 0), m_Standard);
    Profile().m_Options[9] = 1;
    EXPECT_EQ(ApplyFlagshipVariant(m_Standard, 0), m_Silver);
    Gain(true);
    Profile().m_Options[9] = 2;
    EXPECT_EQ(ApplyFlagshipVariant(m_Standard, 0), m_Golden);
    // Any other choice is the standard.
    Profile().m_Options[9] = 7;
    EXPECT_EQ(ApplyFlagshipVariant(m_Standard, 0), m_Standard);
}

TEST_F(FlagshipVariantTest, OnlyTheLocalPlayersStandardFlagshipOfASingleHumanChanges)
{
    Gain(true);
    Profile().m_Options[9] = 2;
    // Another GUID and another player pass unchanged.
    EXPECT_EQ(ApplyFlagshipVariant(m_Golden + 1000, 0), m_Golden + 1000);
    EXPECT_EQ(ApplyFlagshipVariant(m_Standard, 1), m_Standard);
    EXPECT_EQ(ApplyFlagshipVariant(m_Standard, 35), m_Standard);
    // A second human: every machine gives the standard.
    Player(1)->m_Type = PLAYERTYPE_HUMAN;
    EXPECT_EQ(ApplyFlagshipVariant(m_Standard, 0), m_Standard);
    Player(1)->m_Type = PLAYERTYPE_COMPUTER;
    EXPECT_EQ(ApplyFlagshipVariant(m_Standard, 0), m_Golden);
    // Without a current profile nothing is chosen.
    m_Profiles.m_CurrentProfileID = 5;
    EXPECT_EQ(ApplyFlagshipVariant(m_Standard, 0), m_Standard);
    EXPECT_FALSE(HasGoldenShipAchievement());
}
