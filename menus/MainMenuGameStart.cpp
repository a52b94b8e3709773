/*
 * Writes a campaign mission into the global create parameters and ends by passing the level path
 * through ParseRandomMapString; mission 0 at difficulty 1, for example, gives Mission_01.www with
 * REFUND_HALF.
 */
#include "menus/MainMenuGameStart.h"

#include "Game/GameCreateParameters.h"
#include "Game/Island/BuildCosts.h"
#include "engine/base/ZQString.h"

#include <cstdio>

void PrepareCampaignMission(int32 mission, int32 difficulty)
{
    CGameCreateParameters& params = g_GameCreateParameters;
    params.m_MissionDifficulty = difficulty;
    params.m_RandomMap = false;
    params.m_GameType = CGameCreateParameters::kGameTypeCampaign;
    params.m_GameTypeVariation = mission;
    params.m_DemolitionReturn = difficulty == 1 ? REFUND_HALF : difficulty == 2 ? REFUND_NONE : REFUND_FULL;
    char level[64];
    std::snprintf(level, sizeof(level), "data/Levels/Campaign/Mission_%02d.www", mission + 1);
    params.ParseRandomMapString(CZQStringW(CZQString(level)));
}
