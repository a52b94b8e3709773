// The world manager's purchases for honour: achievements a player pays with
// honour and money, unlocked row by row by the third parties that offer them.

#include "Game/GameEngine/WorldManager.h"

#include "Game/Player.h"
#include "data/AssetDefinitions.h"
#include "data/ProfileDataContainer.h"
#include "data/ProfileDataRelations.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsEstate.h"
#include "data/PropertyGroupsUpgrade.h"

#include <algorithm>
#include <set>

namespace
{

const CPropertyDataContainer* FindAsset(int32 guid)
{
    CAssetDefinitions* assets = CAssetDefinitions::GetInstance();
    return assets ? assets->FindByGUID(guid) : nullptr;
}

// A null player, a player without a profile and a profile without the trade group all give null,
// so callers need a single test.
const CProfileDataHonourTradeData* HonourTradeOf(const CPlayer* player)
{
    const CProfileDataContainer* profile = player ? player->GetProfileData() : nullptr;
    return profile ? profile->GetHonourTradeData() : nullptr;
}

// The row of the table that lists the GUID; -1 when none does.
int32 FindFeatureRow(const std::vector<ProfileFeatureLevel>& table, int32 guid)
{
    // Rows are searched from the top, so a GUID listed in two rows counts for the lower row
    // number.
    for (size_t row = 0; row < table.size(); ++row)
        for (const ProfileFeatureRef& feature : table[row].m_Features)
            if (feature.m_Achievement == guid)
                return static_cast<int32>(row);
    return -1;
}

} // namespace

// Gives 0 for an unknown asset, for one that cannot be upgraded and for a negative GUID.
// IsFeatureLevelUnlocked relies on this, because its walk along the upgrades stops at the first
// value that is not above 0.
int32 CWorldManager::GetAssetUpgradeGUID(int32 guid)
{
    const CPropertyDataContainer* asset = FindAsset(guid);
    const CPropertyDataUpgradable* upgradable = asset ? asset->GetUpgradable() : nullptr;
    return upgradable ? std::max(upgradable->GetUpgradeGUID(), 0) : 0;
}

bool CWorldManager::CanBuyWithHonour(int32 player, int32 guid) const
{
    const CPlayer* buyer = FindPlayer(player);
    const CPropertyDataContainer* asset = FindAsset(guid);
    const CPropertyDataBuildCost* cost = asset ? asset->GetBuildCost() : nullptr;
    // Holding one already refuses the purchase, so a GUID is bought at most once while the player
    // still has it.
    if (!buyer || !cost || GetGuidCount(player, guid) > 0)
        return false;
    // The player's upgrades of this GUID can alter its price; without any, the cost is asked with
    // an empty feature list.
    const CUpgradeList* upgrades = buyer->GetGUIDUpgrades(guid);
    const SFeatureList features = upgrades ? upgrades->GetFeatures() : SFeatureList();
    if (buyer->GetResource(1) < cost->GetHonorCost(features) || buyer->GetResource(0) < cost->GetMoneyCost(features))
        return false;
    return cost->GetNeedsGUID() == 0 || GetGuidCount(player, cost->GetNeedsGUID()) > 0;
}

// A row opens through what the player owns in the row before it. If row 2 needs 2 points and the
// player holds two of the features in row 1, row 2 is open. Row 0 is open even for an empty table.
bool CWorldManager::IsFeatureLevelUnlocked(int32 level, int32 player, const std::vector<ProfileFeatureLevel>& table) const
{
    if (level == 0)
        return true;
    if (level < 0 || level >= static_cast<int32>(table.size()))
        return false;
    int32 owned = 0;
    for (const ProfileFeatureRef& feature : table[static_cast<size_t>(level - 1)].m_Features) {
        // Asset data whose upgrades form a cycle ends the walk at the GUID met again.
        std::set<int32> met;
        // A feature counts when the player holds it or a later stage of its upgrade chain. In a
        // chain 10, 11, 12, a player with only 12 still scores one point, and the break keeps a
        // player with several stages from scoring more.
        for (int32 step = feature.m_Achievement; step > 0 && met.insert(step).second; step = GetAssetUpgradeGUID(step))
            if (GetGuidCount(player, step) > 0) {
                ++owned;
                break;
            }
    }
    return owned >= table[static_cast<size_t>(level)].m_NeededLevelPoints;
}

bool CWorldManager::IsUnlockedForPlayer(int32 guid, int32 player) const
{
    for (int32 id = 0; id < kPlayerCount; ++id) {
        const CPlayer* party = FindPlayer(id);
        const CProfileDataHonourTradeData* trade =
            party && party->m_Type == PLAYERTYPE_HARBOUR ? HonourTradeOf(party) : nullptr;
        if (!trade)
            continue;
        const std::vector<ProfileFeatureLevel>& table = trade->GetFeatureLevel();
        const int32 row = FindFeatureRow(table, guid);
        if (row < 0)
            continue;
        // The first harbour party in slot order that lists the GUID decides alone. A GUID that no
        // such party lists is not locked at all.
        return IsFeatureLevelUnlocked(row, player, table);
    }
    return true;
}

bool CWorldManager::BuyWithHonour(int32 player, int32 guid)
{
    if (!CanBuyWithHonour(player, guid))
        return false;
    CPlayer* buyer = FindPlayer(player);
    // The asset and its cost need no null test here, since CanBuyWithHonour has just found both.
    const CPropertyDataBuildCost* cost = FindAsset(guid)->GetBuildCost();
    const CUpgradeList* upgrades = buyer->GetGUIDUpgrades(guid);
    const SFeatureList features = upgrades ? upgrades->GetFeatures() : SFeatureList();
    // Clamping at 0 keeps a negative cost from paying the buyer: a cost of -5 takes 0, not -(-5).
    buyer->AddResource(1, -std::max(cost->GetHonorCost(features), 0));
    buyer->AddResource(0, -std::max(cost->GetMoneyCost(features), 0));
    ChangeGuidCount(player, guid, 1, true);
    // The achievement purchase (BuyAchievement) adds the player's record,
    // its two statistics and player action 9.
    return true;
}

// The player here is the party that offers the trade. The GUIDs are appended in row order, and
// what the vector already holds stays.
void CWorldManager::CollectHonourOffers(int32 player, std::vector<int32>& guids) const
{
    const CProfileDataHonourTradeData* trade = HonourTradeOf(FindPlayer(player));
    if (!trade)
        return;
    for (const ProfileFeatureLevel& row : trade->GetFeatureLevel())
        for (const ProfileFeatureRef& feature : row.m_Features)
            guids.push_back(feature.m_Achievement);
}
