// The main menu's campaign start fills the game's create parameters, and the
// demolition refund of the game follows them.

#include "menus/mainmenu/MainMenuGameStart.h"

#include "Game/GameCreateParameters.h"
#include "Game/Island/Island.h"

#include <gtest/gtest.h>

// Runs PrepareCampaignMission over a table of missions and difficulties, resetting the global
// parameters before each row, then checks the fields the call must write, one it must leave alone
// and the refund mode CIsland reports afterwards.
TEST(CampaignStart, TheMissionAndItsDifficultyFillTheParametersAndTheRefundMode)
{
    struct SCase {
        int32 m_Mission;
        int32 m_Difficulty;
        // The number in the file name is the mission index plus one, in two digits: 2 gives
        // Mission_03 and -1 gives Mission_00.
        const char16_t* m_Level;
        int32 m_Refund;
    };
    const SCase cases[] = {
        {0, 0, u"data/Levels/Campaign/Mission_01.www", REFUND_FULL},
        {2, 2, u"data/Levels/Campaign/Mission_03.www", REFUND_NONE},
        {7, 1, u"data/Levels/Campaign/Mission_08.www", REFUND_HALF},
        // No mission button toggled; an unknown difficulty refunds in full.
        {-1, 5, u"data/Levels/Campaign/Mission_00.www", REFUND_FULL},
    };
    for (const SCase& c : cases) {
        g_GameCreateParameters = CGameCreateParameters();
        // Starts as true so that the false expected below can only come from the call.
        g_GameCreateParameters.m_RandomMap = true;
        g_GameCreateParameters.m_WorldSize = 3;
        g_GameCreateParameters.m_DemolitionReturn = -7;
        PrepareCampaignMission(c.m_Mission, c.m_Difficulty);
        EXPECT_TRUE(g_GameCreateParameters.m_LevelFilename == CZQStringW(c.m_Level)) << c.m_Mission;
        EXPECT_FALSE(g_GameCreateParameters.m_RandomMap);
        EXPECT_EQ(g_GameCreateParameters.m_GameType, CGameCreateParameters::kGameTypeCampaign);
        EXPECT_EQ(g_GameCreateParameters.m_GameTypeVariation, c.m_Mission);
        EXPECT_EQ(g_GameCreateParameters.m_MissionDifficulty, c.m_Difficulty);
        // Difficulty 5 must come back unclamped; only the refund mode falls back.
        EXPECT_EQ(g_GameCreateParameters.GetEffectiveDifficulty(), c.m_Difficulty);
        EXPECT_EQ(CIsland::GetDemolitionRefundMode(), c.m_Refund) << c.m_Difficulty;
        // The other fields stay.
        EXPECT_EQ(g_GameCreateParameters.m_WorldSize, 3);
    }
    // The parameters are global and outlive this test, so the last row's mission -1 and difficulty
    // 5 must not reach later tests in the same process.
    g_GameCreateParameters = CGameCreateParameters();
}
