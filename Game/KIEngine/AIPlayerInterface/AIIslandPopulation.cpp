// The residents of a computer player's cities: residence and nomad-house
// requests through the resource manager's pending list, the tax step of the
// main levels and the residence upgrades the island's charges allow.

#include "Game/KIEngine/AIPlayerInterface/AIComponents.h"

#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyResidenceBuilding.h"
#include "Game/Island/Warehouse.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "Game/KIEngine/AIPlayerInterface/AIFleetServices.h"
#include "Game/Player.h"
#include "data/ProfileDataEconomy.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsEstate.h"
#include "engine/base/InOut.h"

#include <algorithm>
#include <limits>

namespace
{

using AIFleet::Now;

// Size of the census arrays in SetTax, which are indexed by building level 0 to 10.
constexpr int32 kLevelCount = 11;
constexpr int32 kResidentPlayers = 8;
constexpr int32 kRequestCount = 8;
// Building-list kinds of the requests.
constexpr int32 kKindResidence = 1;
constexpr int32 kKindNomadHouse = 14;
// Levels with at least this many residences count for the profile's wish.
constexpr int32 kCountedResidences = 10;
// A need entry in this state is an open need.
constexpr int32 kNeedOpen = 1;
constexpr int32 kFirstNeedGroup = 1;
constexpr int32 kLastNeedGroup = 6;
// The final goods whose balances rate a residence request.
constexpr int32 kFirstFinalGood = 7;
constexpr int32 kLastFinalGood = 27;
// Building levels 4 and 5, used for counting houses per level.
constexpr int32 kNomad = 4;
constexpr int32 kAmbassador = 5;

// Puts eight requests for the same building into the pending list. The step spreads their
// priorities: 800 with step 10 gives 800, 790 and so on down to 730, while step 0 makes all eight
// equal.
void AddRequests(CAIRessourcenManager& manager, int32 kind, int32 guid, int32 islandId, int32 priority, int32 step)
{
    for (int32 i = 0; i < kRequestCount; ++i) {
        BuildingListEntry entry;
        entry.m_Kind = kind;
        entry.m_GUIDs.push_back(guid);
        entry.m_IslandID = islandId;
        entry.m_Priority = priority - i * step;
        manager.m_CurrentBuildingList.m_Pending.push_back(entry);
    }
}

} // namespace

bool CAIIslandPopulationManager::Serialize(CInOut& archive)
{
    archive.SerializeInt("m_LastResidentGameTick", m_LastResidentGameTick);
    archive.SerializeInt("m_LastNomadResidentGameTick", m_LastNomadResidentGameTick);
    archive.SerializeInt("m_LTPlayerMaxLevel", m_LTPlayerMaxLevel);
    archive.SerializeInt("m_PlayerChangeLevelTime", m_PlayerChangeLevelTime);
    return true;
}

// Of all islands only the main island gets through, and there only with the player settled on it
// and a marketplace of its own.
void CAIIslandPopulationManager::PlanResidents(int32 guid)
{
    CWorldManager* world = AIFleet::World();
    if (!m_Owner || !world)
        return;
    const int32 me = m_Owner->GetPlayerID();
    for (const auto& [id, island] : world->GetIslands()) {
        if (!island || id != m_Owner->m_CityPlaner.m_MainIslandID || !island->IsSettledBy(me))
            continue;
        bool hasCentre = false;
        island->ForEachObject(CIsland::CATEGORY_MARKETPLACE, me, [&](int32) { hasCentre = true; });
        if (hasCentre)
            PlanResidentsOnIsland(id, guid);
    }
}

// A loss raises the priority and a gain lowers it: income 100 and upkeep 500 give 890 + 400 =
// 1290, and income 500 with upkeep 200 is clamped to 100 and gives 790. Shortages of final goods
// pull it down: negativeNet -250 at gross 1000 gives -20, times 20 is -400, so with that gain the
// result is 390. The shortage term stops at -30, that is -600.
int32 CAIIslandPopulationManager::ComputeResidentPriority(int64 income, int64 upkeep, int64 negativeNet, int64 gross)
{
    const int64 balance = std::clamp<int64>(income - upkeep, -400, 100);
    int64 priority = 890 - balance;
    if (gross != 0)
        priority = std::max<int64>(negativeNet * 80 / gross, -30) * 20 - balance + 890;
    return static_cast<int32>(
        std::clamp<int64>(priority, std::numeric_limits<int32>::min(), std::numeric_limits<int32>::max()));
}

void CAIIslandPopulationManager::PlanResidentsOnIsland(int32 islandId, int32 guid)
{
    CWorldManager* world = AIFleet::World();
    CIsland* island = world ? world->GetIsland(islandId) : nullptr;
    const int32 me = m_Owner ? m_Owner->GetPlayerID() : -1;
    const CWarehouse* warehouse = island ? island->GetWarehouse(me) : nullptr;
    if (!warehouse)
        return;
    const int32 highest = world->GetHighestResidentLevel(me);
    int32 residences = 0;
    bool needOpen = false;
    for (int32 level = 6; level <= 10; ++level) {
        const int32 count = island->CountPerLevelList(level, me);
        if (count < kCountedResidences)
            continue;
        residences += count;
        // When the highest level is above 7, the needs of that level and those above it are not
        // looked at, though their residences are counted. With highest 8, open needs at levels 6
        // and 7 can still stop the request.
        if (level >= highest && highest > 7)
            continue;
        for (int32 group = kFirstNeedGroup; group <= kLastNeedGroup; ++group) {
            int32 state = -1;
            warehouse->FindListEntry(level, group, state);
            needOpen = needOpen || state == kNeedOpen;
        }
    }
    const CProfileDataBuild* build = m_Owner->GetBuildProfile();
    // A wish of 0 sets no limit. With a wish of 40, 40 residences still allow a request and 41 do
    // not. One open need stops it as well.
    const int32 wanted = build ? build->GetResidentByLevel(highest) : 0;
    if ((wanted != 0 && wanted < residences) || needOpen)
        return;
    const CAIDeadList& balances = m_Owner->m_RessourcenManager.GetGlobalDeadList();
    // Only shortages are summed: min drops a surplus to 0, so plenty of one product cannot hide
    // the lack of another.
    int64 negativeNet = 0;
    int64 gross = 0;
    for (int32 product = kFirstFinalGood; product <= kLastFinalGood; ++product) {
        negativeNet += std::min(balances.GetBalance(product), 0);
        gross += balances.GetProduction(product);
    }
    const int32 priority =
        ComputeResidentPriority(world->GetPlayerIncome(me), world->GetPlayerUpkeep(me), negativeNet, gross);
    AddRequests(m_Owner->m_RessourcenManager, kKindResidence, guid, islandId, priority, 0);
    m_LastResidentGameTick = Now();
}

void CAIIslandPopulationManager::RequestNomadHouses(int32 guid)
{
    CWorldManager* world = AIFleet::World();
    const CProfileDataBuild* build = m_Owner ? m_Owner->GetBuildProfile() : nullptr;
    if (!world || !build)
        return;
    const int32 me = m_Owner->GetPlayerID();
    // The city planner answers 0 when it knows no orient island.
    const int32 orient = m_Owner->m_CityPlaner.GetOrientMainIsland();
    CIsland* island = orient > 0 ? world->GetIsland(orient) : nullptr;
    if (!island || !world->CanPlayerBuild(guid, me, orient))
        return;
    // Both house levels count towards the profile's limit, so a house that has moved from level 4
    // to 5 still takes its place.
    const int32 houses = island->CountPerLevelList(kNomad, me) + island->CountPerLevelList(kAmbassador, me);
    if (houses >= build->GetNomadbyLevel(world->GetHighestResidentLevel(me)))
        return;
    AddRequests(m_Owner->m_RessourcenManager, kKindNomadHouse, guid, orient, 800, 10);
    m_LastNomadResidentGameTick = Now();
}

// Without the limit to players the profile's maximum holds. With it, the best level among the
// human players takes its place, and for the delay after each change of that level the cap is one
// lower. If it went from 7 to 8 at time 1000 with a delay of 5000, the cap is 7 up to time 6000
// and 8 from then on.
int32 CAIIslandPopulationManager::UpdateCivilisationCap(const CProfileDataBuild& build)
{
    int32 cap = build.GetMaxCivilizationLevel();
    CWorldManager* world = AIFleet::World();
    if (!build.GetLimitToPlayer() || !world)
        return cap;
    int32 humans = 0;
    for (int32 slot = 0; slot < kResidentPlayers; ++slot) {
        const CPlayer* other = slot != m_Owner->GetPlayerID() ? AIFleet::Player(slot) : nullptr;
        if (other && other->m_Type == PLAYERTYPE_HUMAN)
            humans = std::max(humans, world->GetHighestResidentLevel(slot));
    }
    cap = humans;
    // A fall of the level restarts the delay just as a rise does, and the change is dated from the
    // call that notices it.
    if (humans != m_LTPlayerMaxLevel) {
        m_PlayerChangeLevelTime = Now();
        m_LTPlayerMaxLevel = humans;
    }
    if (int64 {build.GetUpgradeDelayTime()} >= int64 {Now()} - m_PlayerChangeLevelTime)
        cap = humans - 1;
    return cap;
}

// Picks the tax step from how full the level is. Of 800 places, 99 free ones count as nearly full
// and 100 do not. A level without any places is not full either, since 0 is not below 0, and ends
// in the last line.
int32 CAIIslandPopulationManager::ChooseTaxStep(const STaxCensus& census, int32 level, int32 wanted, int32 charges,
                                                bool needsSatisfied, int32 cap, int64 money)
{
    // Fewer than an eighth of the level's places are free.
    if (census.m_Capacity - census.m_Occupied < census.m_Capacity / 8) {
        // census.m_Residences covers all levels, while wanted is the profile's wish for this one.
        // Subtracting in 64 bits keeps the smallest possible wish from overflowing.
        if (census.m_Residences >= int64 {wanted} - 1)
            return needsSatisfied && level < cap ? 5 : 3;
        if (level < census.m_HighestLevel)
            return charges != 0 ? 5 : 3;
        return money > 2999 ? 3 : 2;
    }
    return level < census.m_HighestLevel && charges != 0 ? 5 : 4;
}

// Counts the places and residents of the player's houses first, then sets the tax step of levels 7
// to 9, and last spends upgrade charges on queued houses. The tax comes before the upgrades, which
// change the levels that were counted.
void CAIIslandPopulationManager::SetTax(int32 islandId)
{
    CWorldManager* world = AIFleet::World();
    CIsland* island = world ? world->GetIsland(islandId) : nullptr;
    const int32 me = m_Owner ? m_Owner->GetPlayerID() : -1;
    const CProfileDataBuild* build = m_Owner ? m_Owner->GetBuildProfile() : nullptr;
    const CPlayer* player = m_Owner ? m_Owner->GetPlayer() : nullptr;
    if (!island || !build || !player || !island->IsSettledBy(me) || !island->GetWarehouse(me))
        return;
    const int32 cap = UpdateCivilisationCap(*build);
    // The census: places and residents per building level.
    int64 capacity[kLevelCount] = {};
    int64 occupied[kLevelCount] = {};
    int32 residences = 0;
    int32 highestLevel = 0;
    bool complete = true;
    // The walk cannot be broken off from inside, so complete turns the remaining calls into no-ops
    // once a house without residence data has been met.
    island->ForEachObject(CIsland::CATEGORY_RESIDENCE, me, [&](int32 hid) {
        const CHandle* house = complete ? AIFleet::Living(hid) : nullptr;
        if (!house)
            return;
        const CPropertyDataContainer* asset = house->GetPropertyData();
        const CPropertyDataResidenceBuilding* data = asset ? asset->GetResidenceBuilding() : nullptr;
        if (!data) {
            complete = false;
            return;
        }
        ++residences;
        const int32 level = house->GetBuildingLevel();
        // Taken before the range test, so a house at a level outside the arrays still counts for
        // the highest level and the number of residences.
        highestLevel = std::max(highestLevel, level);
        if (level < 0 || level >= kLevelCount)
            return;
        capacity[level] += data->GetMaxResidentCount(house->GetUpgradeList());
        if (const auto* residence =
                dynamic_cast<const CPropertyResidenceBuilding*>(house->GetProperty(PROPERTYTYPE_RESIDENCEBUILDING)))
            occupied[level] += residence->GetResidentCount();
    });
    // A residence without residence data ends it all: no tax, no upgrade.
    if (!complete)
        return;
    for (int32 level = 7; level <= 9; ++level) {
        const int32 charges = me < kResidentPlayers ? island->GetUpgradeCharges(me, level) : 0;
        const STaxCensus census {capacity[level], occupied[level], residences, highestLevel};
        const int32 step =
            ChooseTaxStep(census, level, build->GetResidentByLevel(level), charges,
                          m_Owner->m_RessourcenManager.AreNeedsSatisfied(level, islandId), cap, player->GetResource(0));
        island->SetTaxScrewPin(me, level, step);
    }
    // At least three upgrades per level are allowed, as far as charges reach: a profile count of 1
    // with 5 charges gives 3, and with 2 charges gives 2.
    const int32 perLevel = std::max(build->GetResidentUpgradeCount(), 3);
    for (const int32 level : {4, 7, 8, 9, 10}) {
        const int32 charges = level != 10 && me < kResidentPlayers ? island->GetUpgradeCharges(me, level) : 0;
        int32 left = std::min(charges, perLevel);
        // Each upgrade changes the list: its HIDs are taken first.
        std::vector<int32> queued;
        for (const SUpgradeQueueEntry& entry : island->GetUpgradeList(me, level))
            queued.push_back(entry.hid);
        for (const int32 hid : queued) {
            if (left <= 0)
                break;
            CHandle* house = AIFleet::Living(hid);
            const int32 upgrade = house ? CWorldManager::GetAssetUpgradeGUID(house->m_GUID) : 0;
            // Only an upgrade that went through uses up one of the allowed number; a house that
            // cannot be upgraded is passed over and the next in the queue is tried.
            if (upgrade != 0 && house->CanUpgrade(upgrade) && house->ChangeGUID(true, upgrade, true, false) != 0)
                --left;
        }
    }
}
