// The automatic build and what the AI profile grants a computer player on
// top of a human's means: start resources, refills, credit accounts. Nothing
// here runs by itself; every operation is a script's native call.

#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/IslandRecord.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Island/Island.h"
#include "Game/Island/Warehouse.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/Player.h"
#include "data/AssetDefinitions.h"
#include "data/ProfileDataContainer.h"
#include "data/ProfileDataEconomy.h"
#include "data/ProfileDataMilitary.h"
#include "data/ProfileDataQuest.h"
#include "data/ProfileDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBuilding.h"
#include "data/PropertyGroupsEstate.h"
#include "data/PropertyGroupsObject.h"

#include <algorithm>

namespace
{

// Handled apart from other GUIDs: TakeOverIsland gives it kind 10 without classifying it, and
// NextAutomaticBuild asks for it after the residences.
constexpr int32 kPresetMilitaryGuid = 38000;
// Limits the calls to NextAutomaticBuild, not the buildings that come of them.
constexpr int32 kMaxAutomaticSteps = 400;
// AddResourceRaw takes amounts in this finer unit, so whole amounts are multiplied first: 40000
// becomes 40960000.
constexpr int64 kRawPerWhole = 1024;

// The automatic residences: GUID, target slot, on the Orient main island.
struct SAutomaticGuid {
    int32 m_Guid;
    // Index into m_Automatic_BuildingCount, where TakeOverIsland stores the wanted number.
    int32 m_Slot;
    bool m_Orient;
};
// In the order the next automatic build tries them.
constexpr SAutomaticGuid kAutomaticGuids[] = {
    {33040, 10, false}, {33030, 9, false}, {33020, 8, false},
    {33010, 7, false},  {33060, 5, true},  {33055, 4, true},
};

// The result points into the constant table and stays valid; null means the GUID is not an
// automatic residence.
const SAutomaticGuid* FindAutomaticGuid(int32 guid)
{
    for (const SAutomaticGuid& entry : kAutomaticGuids)
        if (entry.m_Guid == guid)
            return &entry;
    return nullptr;
}

// The priority of a preset building-list entry; 0 for a kind that has none.
int32 PresetPriority(int32 kind)
{
    // The kinds are those of ClassifyAsset, plus 10 for the preset military GUID. Kind 7 falls to
    // the default, so TakeOverIsland queues nothing for it.
    switch (kind) {
    case 0: case 3: case 4: case 8: case 10: return 800;
    case 6: return 900;
    case 9: return 600;
    case 11: return 500;
    case 12: return 750;
    default: return 0;
    }
}

const CPropertyDataContainer* Asset(int32 guid)
{
    const CAssetDefinitions* assets = CAssetDefinitions::GetInstance();
    return assets ? assets->FindByGUID(guid) : nullptr;
}

int64 WholeMoney(const CPlayer& player)
{
    return player.GetResource(0);
}

// Adds kilograms of a good up to the warehouse's capacity.
void AddCapped(CWarehouse& warehouse, int32 good, int32 kg)
{
    // With a capacity of 60000 and a stock of 50000, a request for 99000 adds 10000. A full or
    // overfull warehouse is left as it is.
    const int32 room = warehouse.GetCapacity() - warehouse.GetStock(good);
    if (room > 0)
        warehouse.ChangeStock(good, std::min(kg, room), true);
}

} // namespace

// Reads the island's preset building list in one of two ways. A nonzero flag stores wanted counts
// and island IDs for NextAutomaticBuild; zero turns the list into pending entries. A record made
// for another player is ignored.
void CAIComputer::TakeOverIsland(int32 islandId, int32 settingsFlag)
{
    CGOPManager* manager = CGOPManager::GetInstance();
    CIslandRecord* record = manager ? manager->GetIsland(islandId, false) : nullptr;
    if (!record || record->AutoBuildConfig.m_PlayerID != m_PlayerID)
        return;
    // Set in both modes, and it is what lets NextAutomaticBuild request the military building
    // later.
    m_Automatic_MilitaryBuild = true;
    for (const auto& [guid, count] : record->AutoBuildConfig.m_BuildingList) {
        if (settingsFlag != 0) {
            const SAutomaticGuid* automatic = FindAutomaticGuid(guid);
            if (!automatic)
                continue;
            // The count replaces the slot's earlier value, and the island becomes the main or
            // Orient main island, so the last island taken over this way wins.
            m_Automatic_BuildingCount[automatic->m_Slot] = count;
            (automatic->m_Orient ? m_CityPlaner.m_OrientMainIsland : m_CityPlaner.m_MainIslandID) = islandId;
            continue;
        }
        const int32 kind = guid == kPresetMilitaryGuid ? 10 : ClassifyAsset(guid);
        // Drops assets without object data (-1) and residences (kind 1), which the automatic build
        // handles through its own counts.
        if (kind < 0 || kind == 1 || count <= 0)
            continue;
        // One entry per building, each with its own chain ID: a count of 3 queues three entries.
        for (int32 i = 0; i < count; ++i) {
            // The counter advances before the priority is looked at, so kinds without a priority
            // use up chain IDs too.
            const int32 chain = ++m_RessourcenManager.m_UniqueChainID;
            const int32 priority = PresetPriority(kind);
            if (priority == 0)
                continue;
            BuildingListEntry entry;
            entry.m_Kind = kind;
            entry.m_GUIDs = {guid};
            entry.m_IslandID = islandId;
            entry.m_Priority = priority;
            entry.m_ChainID = chain;
            m_RessourcenManager.m_CurrentBuildingList.m_Pending.push_back(std::move(entry));
        }
    }
}

// Picks the next building by comparing what stands with what is wanted, writes it to
// m_CurrentEntry and returns its kind. A return of 0 means nothing to build and leaves that entry
// untouched.
int32 CAIComputer::NextAutomaticBuild()
{
    // Counted before any test, so calls that find nothing use up steps as well. The 400th call can
    // still return a building; from the 401st on the answer is 0.
    ++m_AutomaticStepCount;
    if (m_AutomaticStepCount > kMaxAutomaticSteps || m_CityPlaner.m_MainIslandID == -1)
        return 0;
    CWorldManager* world = CWorldManager::GetWorldManager();
    if (!world)
        return 0;
    BuildingListEntry& current = m_RessourcenManager.m_CurrentEntry;
    for (const SAutomaticGuid& automatic : kAutomaticGuids) {
        const int32 islandId = automatic.m_Orient ? m_CityPlaner.m_OrientMainIsland : m_CityPlaner.m_MainIslandID;
        const CIsland* island = world->GetIsland(islandId);
        // A missing island skips its rows instead of ending the search, so a player without an
        // Orient island still gets the others.
        if (!island)
            continue;
        // With 5 wanted and 4 standing the row is chosen again; at 5 the search moves to the next
        // row. Table order is thus build order.
        if (island->GetPlayerMapValue(m_PlayerID, automatic.m_Guid) >= m_Automatic_BuildingCount[automatic.m_Slot])
            continue;
        current.m_Kind = automatic.m_Orient ? 14 : 1;
        current.m_GUIDs = {automatic.m_Guid};
        current.m_IslandID = islandId;
        current.m_Priority = 1000;
        return current.m_Kind;
    }
    const CIsland* main = world->GetIsland(m_CityPlaner.m_MainIslandID);
    // Reached once no residence row has anything left to build. One standing military building is
    // enough to stop the request.
    if (main && m_Automatic_MilitaryBuild && main->GetPlayerMapValue(m_PlayerID, kPresetMilitaryGuid) <= 0) {
        current.m_Kind = 10;
        current.m_GUIDs = {kPresetMilitaryGuid};
        current.m_IslandID = m_CityPlaner.m_MainIslandID;
        current.m_Priority = 800;
        return 10;
    }
    return 0;
}

// Answers false when the island cannot be found, so a missing island never counts as a reached
// target.
bool CAIComputer::IsAutomaticCountReached(int32 guid)
{
    // Every GUID of no Orient or higher slot counts against the first
    // residence's slot on the main island.
    const SAutomaticGuid* automatic = FindAutomaticGuid(guid);
    const bool orient = automatic && automatic->m_Orient;
    const int32 slot = automatic ? automatic->m_Slot : 7;
    CWorldManager* world = CWorldManager::GetWorldManager();
    const CIsland* island =
        world ? world->GetIsland(orient ? m_CityPlaner.m_OrientMainIsland : m_CityPlaner.m_MainIslandID) : nullptr;
    return island && island->GetPlayerMapValue(m_PlayerID, guid) >= m_Automatic_BuildingCount[slot];
}

void CAIComputer::GrantStartResources()
{
    CPlayer* player = m_PlayerID >= 0 && m_PlayerID <= 29 ? GetPlayer() : nullptr;
    CWorldManager* world = CWorldManager::GetWorldManager();
    if (!player || !world)
        return;
    player->AddResourceRaw(2, 8000 * kRawPerWhole);
    for (int32 good = 0; good <= 67; ++good) {
        if (!world->HasReachedRequiredLevel(m_PlayerID, good))
            continue;
        // Each good goes to both islands separately, each up to its own warehouse's room; an
        // island without a warehouse is passed over.
        for (int32 islandId : {m_CityPlaner.m_MainIslandID, m_CityPlaner.m_OrientMainIsland}) {
            const CIsland* island = world->GetIsland(islandId);
            CWarehouse* warehouse = island ? island->GetWarehouse(m_PlayerID) : nullptr;
            if (warehouse)
                AddCapped(*warehouse, good, 99000);
        }
    }
    // A fixed sum is added, not a fill-up to 40000: 39999 becomes 79999, while 40000 gets nothing.
    if (WholeMoney(*player) < 40000)
        player->AddResourceRaw(0, 40000 * kRawPerWhole);
}

void CAIComputer::RefillWarehouses()
{
    CPlayer* player = m_PlayerID >= 0 && m_PlayerID <= 29 ? GetPlayer() : nullptr;
    CWorldManager* world = CWorldManager::GetWorldManager();
    if (!player || !world)
        return;
    // Granted before the profile is read, so it does not depend on the profile's resource switch.
    player->AddResourceRaw(2, 8000 * kRawPerWhole);

    const CProfileDataContainer* profile = player->GetProfileData();
    const CProfileDataMilitary* military = profile ? profile->GetMilitary() : nullptr;
    const CProfileDataBuild* build = profile ? profile->GetBuild() : nullptr;
    // Without military data the war share is 100 percent, which means no reduction.
    const int64 warPercent = military ? military->GetReduceSupportInWar() : 100;
    // These four values hold when the profile has no build data; otherwise the profile replaces
    // them all.
    int64 topUp = 5000;
    int32 threshold = 20000;
    int32 addition = 1000;
    int32 warAddition = 1000;
    if (build) {
        // A profile that has this switched off gets neither wares nor the money top-up below.
        if (!build->GetCheatResources())
            return;
        topUp = build->GetMinCapitalStock();
        threshold = build->GetMinWareStock() * 1000;
        addition = build->GetMinWareAddition() * 1000;
        // The profile's addition scaled by the war percentage: 50 percent of 3 gives 50 * 3 * 1000
        // / 100 = 1500.
        warAddition = static_cast<int32>(warPercent * build->GetMinWareAddition() * 1000 / 100);
    }

    // Asked once before the loop, so one answer sets the amount for all islands of this refill.
    const bool enemyAtHome = m_Military.IsEnemyMilitaryOnMainIsland();
    for (const auto& [islandId, island] : world->GetIslands()) {
        if (!island || island->CountObjects(m_PlayerID) <= 0)
            continue;
        CWarehouse* warehouse = island->GetWarehouse(m_PlayerID);
        if (!warehouse)
            return;
        const int32 kg = enemyAtHome ? warAddition : addition;
        // Adds a fixed amount to a stock below the threshold instead of filling up to it. With the
        // defaults, 19999 becomes a request for 1000 more and 20000 gets nothing.
        auto refill = [&](int32 good) {
            if (warehouse->GetStock(good) < threshold)
                warehouse->ChangeStock(good, kg, true);
        };
        // Goods 1 and 2 are refilled whatever level the player has reached; the others wait for
        // theirs.
        for (int32 good = 0; good <= 5; ++good)
            if (good == 1 || good == 2 || world->HasReachedRequiredLevel(m_PlayerID, good))
                refill(good);
        for (int32 good : {62, 63, 65, 64})
            if (world->HasReachedRequiredLevel(m_PlayerID, good))
                refill(good);
        // Good 66 is limited to the main island and needs at least one counted GUID 38036.
        if (islandId == m_CityPlaner.m_MainIslandID && world->GetGuidCount(m_PlayerID, 38036) >= 1)
            refill(66);
    }
    // With the default top-up, 4000 becomes 9000.
    if (WholeMoney(*player) < 5000)
        player->AddResourceRaw(0, topUp * kRawPerWhole);
}

void CAIComputer::UnlockBaseGuids()
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    if (!world)
        return;
    // A GUID that already has a count is left alone, so repeated calls do not raise it.
    for (int32 guid : {60000, 60001, 60002, 60003, 60004})
        if (world->GetGuidCount(m_PlayerID, guid) <= 0)
            world->ChangeGuidCount(m_PlayerID, guid, 1, false);
}

void CAIComputer::UpdateCredits()
{
    CPlayer* player = m_PlayerID >= 0 && m_PlayerID <= 8 ? GetPlayer() : nullptr;
    const CProfileDataContainer* profile = player ? player->GetProfileData() : nullptr;
    CWorldManager* world = CWorldManager::GetWorldManager();
    if (!profile || !world)
        return;
    const CProfileDefinitions* definitions = CProfileDefinitions::GetInstance();
    const CProfileDataContainer* family = definitions ? definitions->GetPropertyDefinitions() : nullptr;
    const CProfileDataBalancing* balancing = family ? family->GetBalancing() : nullptr;
    // Without balancing data the minimum is 0, which still turns away a player in debt.
    const int64 minimum = balancing ? balancing->GetMinBankBookMoney() : 0;
    if (WholeMoney(*player) < minimum)
        return;
    // Read once before the loop, so each account's percentage is taken from the same figure. A
    // balance of 0 or less pays nothing in.
    const int64 balance = world->GetPlayerBalance(m_PlayerID);
    const CProfileDataBuild* build = profile->GetBuild();
    if (!build || balance <= 0)
        return;
    const int32 level = std::clamp(world->GetHighestResidentLevel(m_PlayerID), 0, kPopulationLevelCount - 1);
    for (int32 book = 0; book < kBankbookCount; ++book) {
        const ProfileBankBook& settings = build->GetBankBook(book);
        if (settings.m_PercentageOfBalance == 0)
            continue;
        const int64 limit = settings.m_MaxValuePerLevel[level];
        // An account at or above its limit for the level is skipped, which also keeps the share
        // below from turning negative.
        if (m_Credit[book] >= limit)
            continue;
        // With a balance of 2000, 10 percent, a limit of 1000 and 900 already held, the share is
        // min(200, 100) = 100. The account ends exactly at its limit.
        const int64 share = std::min<int64>(balance * settings.m_PercentageOfBalance / 100, limit - m_Credit[book]);
        m_Credit[book] += static_cast<int32>(share);
        // The same share leaves the player's money, converted to raw units: 100 costs 102400.
        player->AddResourceRaw(0, -share * kRawPerWhole);
    }
}

// The first matching test decides, so the order matters: ship and army come before the object
// data. An unknown GUID gives 0, an asset without object data -1.
int32 CAIComputer::ClassifyAsset(int32 guid)
{
    const CPropertyDataContainer* asset = Asset(guid);
    if (!asset)
        return 0;
    if (asset->GetShip())
        return 9;
    if (asset->GetArmy())
        return 11;
    const CPropertyDataObject* object = asset->GetObject();
    if (!object)
        return -1;
    // These positions settle the kind before factory, farm or building data is looked at.
    switch (object->GetObjectPosition()) {
    case 3: return 7;
    case 5: return 6;
    case 6: return 12;
    case 8: return 8;
    default: break;
    }
    if (asset->GetFactory())
        return 4;
    // A building that snaps to an asset with resource data counts as kind 8; any other snap target
    // falls through to the tests below.
    if (object->GetSnapToGUID() > 0) {
        const CPropertyDataContainer* snap = Asset(object->GetSnapToGUID());
        if (snap && snap->GetResource())
            return 8;
    }
    if (const CPropertyDataFarm* farm = asset->GetFarm()) {
        const CPropertyDataContainer* field = Asset(farm->GetFarmFieldGUID());
        const CPropertyDataResource* resource = field ? field->GetResource() : nullptr;
        // A farm whose field has a resource of kind 1 is kind 8. A missing field or resource gives
        // the plain farm kind 3.
        return resource && resource->GetResourceKind() == 1 ? 8 : 3;
    }
    const CPropertyDataBuilding* building = asset->GetBuilding();
    // Building type 3 yields the residence kind 1; whatever is left, even without building data,
    // shares kind 4 with factories.
    return building && building->GetBuildingType() == 3 ? 1 : 4;
}
