// The world manager's achievement purchase that the menus post as a world
// command: a third party's level achievements and the honour items.

#include "Game/GameEngine/WorldManager.h"

#include "Game/Player.h"
#include "Game/ThirdParty/ThirdPartyManager.h"

namespace
{
constexpr int32 kActionAchievementBought = 9;
constexpr int32 kStatAchievementByGUID = 0x79;
constexpr int32 kStatAchievements = 0x7a;
} // namespace

bool CWorldManager::CanBuyAchievement(int32 player, int32 guid) const
{
    return guid == 0 || (CanBuyWithHonour(player, guid) && IsUnlockedForPlayer(guid, player));
}

bool CWorldManager::BuyAchievement(int32 player, int32 guid)
{
    if (guid == 0 || !CanBuyAchievement(player, guid) || !BuyWithHonour(player, guid))
        return false;
    CPlayer* buyer = FindPlayer(player);
    // The record a savegame keeps: reading it gives the GUID count again.
    buyer->AddHonorAchievement(guid);
    buyer->AddStatistic(kStatAchievementByGUID, guid, 1);
    buyer->AddStatistic(kStatAchievements, 0, 1);
    if (m_ThirdPartyManager)
        m_ThirdPartyManager->SendPlayerAction(kActionAchievementBought, player, -1);
    return true;
}
