// Upgrade pacing: residence buildings queue themselves, the island grants
// charges at intervals that shrink with the queue, limited by the queue and
// the upgrade rights, and downgrades one building per player per pause.

#include "Game/Island/Island.h"

#include "Game/Ablauf/TriggerEngine.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameProperties.h"
#include "Game/Handle.h"
#include "Game/Player.h"
#include "data/FeatureDataContainer.h"
#include "data/FeatureDataGroups.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsEstate.h"
#include "data/PropertyGroupsUpgrade.h"

#include <algorithm>

namespace
{

// Moves residence buildings up or down one type at a time. Houses wait in m_UpgradeList or
// m_DowngradeList; GrantUpgradeCharges and ProcessDowngrades look at these queues against the
// clock. A charge passes through AddUpgradeCharges, which limits it and may start
// UpgradeOneBuilding, and that method calls back with -1 to spend it. GetUpgradeRights derives the
// limit from the house lists, so those lists must match the houses that stand.
constexpr int32 kFirstPacedLevel = 3;
constexpr int32 kLastPacedLevel = 9;
constexpr int32 kUnlimitedRights = 1000;
constexpr int32 kLevelNomad = 4;
constexpr int32 kLevelPeasant = 7;
constexpr int32 kLevelCitizen = 8;
constexpr int32 kLevelStreetBeggar = 1;

bool IsResidentPlayer(int32 player) { return player >= 0 && player < CIsland::RESIDENT_PLAYER_COUNT; }
bool IsLevel(int32 level) { return level >= 0 && level < CIsland::LEVEL_COUNT; }
// The other paced levels, 3, 5 and 6, are limited by their queue and by kUnlimitedRights instead.
bool HasRights(int32 level) { return level == 4 || level == 7 || level == 8 || level == 9; }

bool UpgradesBlocked()
{
    const CTriggerEngine* triggers = CTriggerEngine::GetInstance();
    // Without a trigger engine nothing is blocked.
    return triggers && triggers->m_Upgradeblocked;
}

const SBalancingUpgradeSystem* UpgradeSystem() { return g_pBalancing ? g_pBalancing->GetUpgradeSystem() : nullptr; }

CHandle* LivingHandle(int32 hid, CWorldManager* world)
{
    CHandle* object = GetHandleByHID(hid, world);
    // A house waiting for removal can still be found by its number, but must not be changed any
    // more, so it counts as gone.
    return object && object->GetStatus() != CHandle::STATUS_REMOVAL_PENDING ? object : nullptr;
}

int32 EstateValueOf(const CHandle* building)
{
    const auto* residence = dynamic_cast<const CPropertyResidenceBuilding*>(
        building->GetProperty(PROPERTYTYPE_RESIDENCEBUILDING));
    return residence ? residence->GetEstateValue() : 0;
}

} // namespace

int32 CIsland::GetUpgradeCharges(int32 player, int32 level) const
{
    if (!IsResidentPlayer(player) || level < 1 || level > kLastPacedLevel)
        return 0;
    return m_LevelTables[LEVEL_UPGRADE_CHARGES][level][player];
}

int32 CIsland::GetMaxUpgradeCharges(int32 player, int32 level) const
{
    if (!IsResidentPlayer(player) || level < 1 || level > kLastPacedLevel)
        return 0;
    int32 used = 0;
    int32 total = kUnlimitedRights;
    if (HasRights(level))
        GetUpgradeRights(level, player, used, total);
    const int32 queued = static_cast<int32>(m_UpgradeList[level][player].size());
    // With 8 houses queued, 12 rights and 9 of them used, the answer is 3. The lower bound matters
    // because used can exceed total, for instance while the level's goal is not met.
    return std::max(0, std::min(queued, total - used));
}

void CIsland::SetLastUpgradeTime(int32 player, int32 level)
{
    if (IsResidentPlayer(player) && IsLevel(level))
        m_LevelTables[LEVEL_LAST_UPGRADE_TIME][level][player] = Now();
}

void CIsland::SetLastDowngradeTime(int32 player)
{
    // Kept in steps of 100 ms, unlike the upgrade time, which is stored as Now() gives it;
    // ProcessDowngrades multiplies by 100 again.
    if (IsResidentPlayer(player))
        m_LastDowngradeTime[player] = Now() / 100;
}

int32 CIsland::CountPerLevelList(int32 level, int32 player) const
{
    return static_cast<int32>(GetResidenceBuildingList(level, player).size());
}

const std::vector<int32>& CIsland::GetResidenceBuildingList(int32 level, int32 player) const
{
    // Outside the table there are no houses: a real list here would count
    // (and refresh) the outlaw houses of player 0.
    static const std::vector<int32> s_NoHouses;
    if (!IsResidentPlayer(player) || !IsLevel(level))
        return s_NoHouses;
    return m_ResidenceBuildings[level][player];
}

void CIsland::AddResidenceBuilding(int32 level, int32 player, int32 hid)
{
    if (!IsResidentPlayer(player) || !IsLevel(level))
        return;
    std::vector<int32>& list = m_ResidenceBuildings[level][player];
    // A house is listed once at most, since the list sizes feed the upgrade rights.
    if (std::find(list.begin(), list.end(), hid) == list.end())
        list.push_back(hid);
}

void CIsland::RemoveResidenceBuilding(int32 level, int32 player, int32 hid)
{
    if (!IsResidentPlayer(player) || !IsLevel(level))
        return;
    std::vector<int32>& list = m_ResidenceBuildings[level][player];
    list.erase(std::remove(list.begin(), list.end(), hid), list.end());
}

void CIsland::QueueUpgrade(int32 level, int32 player, int32 hid, int32 estateValue)
{
    const SBalancingUpgradeSystem* system = UpgradeSystem();
    if (!IsResidentPlayer(player) || !IsLevel(level))
        return;
    std::list<SUpgradeQueueEntry>& list = m_UpgradeList[level][player];
    // The first house in an empty queue restarts the clock. Otherwise a long idle time would count
    // as waiting and a charge would be granted at once.
    if (list.empty())
        m_LevelTables[LEVEL_LAST_UPGRADE_TIME][level][player] = Now();
    list.push_back({hid, Now() + (system ? system->m_UpgradeWaitingTime : 0), estateValue});
}

void CIsland::QueueDowngrade(int32 player, int32 hid, int32 estateValue)
{
    const SBalancingUpgradeSystem* system = UpgradeSystem();
    if (!IsResidentPlayer(player))
        return;
    const SUpgradeQueueEntry entry {hid, Now() + (system ? system->m_DowngradeWaitingTime : 0), estateValue};
    std::list<SUpgradeQueueEntry>& list = m_DowngradeList[player];
    if (list.empty()) {
        m_LastDowngradeTime[player] = Now() / 100;
        list.push_back(entry);
        return;
    }
    // The list stays in ascending estate value.
    const auto before = std::find_if(list.begin(), list.end(),
                                     [&](const SUpgradeQueueEntry& queued) { return queued.estateValue > estateValue; });
    // Goes in front of the first dearer house, and so behind those of equal value: 20 added to 10,
    // 20, 30 lands just before 30. The cheapest houses are thus tried first.
    list.insert(before, entry);
}

void CIsland::RemoveFromQueues(int32 hid)
{
    auto drop = [hid](std::list<SUpgradeQueueEntry>& list) {
        list.remove_if([hid](const SUpgradeQueueEntry& entry) { return entry.hid == hid; });
    };
    // Searches the queues of all levels and players, so the caller need not know where the house
    // was waiting. The charges are not touched here; the next GrantUpgradeCharges pass fits them
    // to the shorter queue.
    for (auto& level : m_UpgradeList)
        for (auto& list : level)
            drop(list);
    for (auto& list : m_DowngradeList)
        drop(list);
}

void CIsland::GrantUpgradeCharges()
{
    const SBalancingUpgradeSystem* system = UpgradeSystem();
    if (!system || UpgradesBlocked())
        return;
    const int32 now = Now();
    for (int32 player = 0; player < RESIDENT_PLAYER_COUNT; ++player)
        for (int32 level = kFirstPacedLevel; level <= kLastPacedLevel; ++level) {
            const int32 queued = static_cast<int32>(m_UpgradeList[level][player].size());
            // With a maximum of 60000, 5000 per building and a minimum of 20000, 4 queued houses
            // wait 40000 and 10 wait 20000, because the computed 10000 is below the minimum.
            const int32 pause = std::max(system->m_MinUpgradePause,
                                         system->m_MaxUpgradePause - system->m_UpgradePausePerBuildingInList * queued);
            int32 delta = 0;
            int32& last = m_LevelTables[LEVEL_LAST_UPGRADE_TIME][level][player];
            if (queued > 0 && now - last > pause) {
                last = now;
                delta = 1;
            }
            // Called with 0 as well: that trims charges left over after the queue or the rights
            // shrank, and gives automatic upgrading another try.
            AddUpgradeCharges(player, level, delta);
        }
}

void CIsland::AddUpgradeCharges(int32 player, int32 level, int32 delta)
{
    if (!IsResidentPlayer(player) || level < 1 || level > kLastPacedLevel)
        return;
    int32& charges = m_LevelTables[LEVEL_UPGRADE_CHARGES][level][player];
    const int32 old = charges;
    if (delta == 0 && old == 0)
        return;
    int32 used = 0;
    int32 total = kUnlimitedRights;
    if (HasRights(level))
        GetUpgradeRights(level, player, used, total);
    const int32 queued = static_cast<int32>(m_UpgradeList[level][player].size());
    // The charges exceed neither the queue nor the free rights: 2 + 1 with 5 queued and 2 rights
    // free stays at 2.
    const int32 now = std::max(0, std::min({old + delta, queued, total - used}));
    charges = now;
    CGameEngine* engine = m_World ? m_World->GetGameEngine() : nullptr;
    if (CPlayer* record = engine ? engine->GetPlayer(player) : nullptr) {
        // The player counter gets the change that took effect after the limits, not the delta
        // asked for.
        if (now != old)
            record->AddPlayerCounter(PLAYERCOUNTER_FREEUPGRADERIGHTS, now - old);
        // Fires when one charge went and a single right was still free by the count above.
        if (old > 0 && old == now + 1 && used + 1 == total)
            record->NoteActionUsed(PLAYERACTION_UPGRADERIGHTSEXHAUSTED);
    }
    // The test for delta stops the chain: the -1 from UpgradeOneBuilding must not start another
    // upgrade from inside the first. Levels 3 and 6 upgrade by themselves, the others if the
    // player has switched that on.
    if (delta >= 0 && now > 0 && (m_automaticUpgrade[player] != 0 || level == 3 || level == 6))
        UpgradeOneBuilding(level, player, false);
}

bool CIsland::UpgradeOneBuilding(int32 level, int32 player, bool forced)
{
    if (!IsResidentPlayer(player) || !IsLevel(level) || !m_World)
        return false;
    const int32 now = Now();
    // forced skips the waiting time and nothing else. Charges are not checked here;
    // AddUpgradeCharges calls this with at least one in hand.
    if (!forced && now < m_NextUpgradeChargeUsable[player])
        return false;
    CHandle* best = nullptr;
    int32 bestValue = 0;
    for (const SUpgradeQueueEntry& entry : m_UpgradeList[level][player]) {
        CHandle* building = LivingHandle(entry.hid, m_World);
        if (!building)
            continue;
        // Uses the value the house has now, not the one noted when it was queued. On a tie the
        // house queued earlier stays the choice.
        const int32 value = EstateValueOf(building);
        if (!best || value > bestValue) {
            best = building;
            bestValue = value;
        }
    }
    if (!best)
        return false;
    CPropertyDataContainer* asset = best->GetPropertyData();
    const CPropertyDataUpgradable* upgrade = asset ? asset->GetUpgradable() : nullptr;
    if (!upgrade || upgrade->GetUpgradeGUID() <= 0)
        return false;
    // The number is copied before the type change, and the steps after it work with the number
    // instead of the handle.
    const int32 hid = best->m_ID;
    // A refused change leaves the queue, the charge and the waiting time as they were, so the
    // house can be tried again.
    if (best->ChangeGUID(true, upgrade->GetUpgradeGUID(), true, false) == 0)
        return false;
    m_NextUpgradeChargeUsable[player] = Now() + (UpgradeSystem() ? UpgradeSystem()->m_AutomaticUpgradePause : 0);
    // The type change spends the charge and takes the entry off. A house whose
    // level changed has left the queue in its own type change already; the
    // charge is spent all the same, once.
    const auto queued = std::find_if(m_UpgradeList[level][player].begin(), m_UpgradeList[level][player].end(),
                                     [hid](const SUpgradeQueueEntry& entry) { return entry.hid == hid; });
    // The entry goes before the charge is spent, so that AddUpgradeCharges limits against the
    // queue without this house.
    if (queued != m_UpgradeList[level][player].end())
        m_UpgradeList[level][player].erase(queued);
    AddUpgradeCharges(player, level, -1);
    return true;
}

void CIsland::ProcessDowngrades()
{
    const SBalancingUpgradeSystem* system = UpgradeSystem();
    if (!system || UpgradesBlocked() || !m_World)
        return;
    const int32 now = Now();
    for (int32 player = 0; player < RESIDENT_PLAYER_COUNT; ++player) {
        std::list<SUpgradeQueueEntry>& list = m_DowngradeList[player];
        const int32 queued = static_cast<int32>(list.size());
        if (queued == 0)
            continue;
        const int32 pause =
            std::max(system->m_MinDowngradePause, system->m_MaxDowngradePause - system->m_DowngradePausePerBuildingInList * queued);
        // The stored time is in steps of 100 ms; scaling it back in 64 bits avoids an overflow.
        if (static_cast<int64>(now) - static_cast<int64>(m_LastDowngradeTime[player]) * 100 <= pause)
            continue;
        for (auto it = list.begin(); it != list.end();) {
            // The list is ordered by estate value and not by time, so a house that still has to
            // wait does not end the search.
            if (it->gametick > now) {
                ++it;
                continue;
            }
            const int32 hid = it->hid;
            // Taken off before the type change. Once a house has been handled the loop ends, so
            // the iterator is not used after the change may have altered the list.
            it = list.erase(it);
            CHandle* building = LivingHandle(hid, m_World);
            // A house that is gone is dropped without using up the player's turn, and the next
            // entry is tried.
            if (!building)
                continue;
            CPropertyDataContainer* asset = building->GetPropertyData();
            const CPropertyDataResidenceBuilding* residence = asset ? asset->GetResidenceBuilding() : nullptr;
            if (residence && residence->GetDowngradeGUID() > 0)
                building->ChangeGUID(false, residence->GetDowngradeGUID(), false, false);
            else
                building->PlayDestroyEffects(true);
            // Both a downgrade and a destruction restart the pause, and the break keeps it to one
            // house per player and call.
            m_LastDowngradeTime[player] = now / 100;
            break;
        }
    }
}

bool CIsland::GetUpgradeRights(int32 level, int32 player, int32& used, int32& total) const
{
    used = 0;
    total = 0;
    if (!HasRights(level) || !IsResidentPlayer(player) || !g_pBalancing)
        return false;
    const int32 end = level == kLevelNomad ? 5 : 10;
    int32 n = 0;
    // n counts the houses of this level and above, used just those above it. With 60, 30 and 10
    // houses on levels 7, 8 and 9, n is 100 and used is 40; at 50 percent and a bonus of 2 the
    // total is 52, which leaves 12.
    for (int32 l = level; l <= end; ++l)
        n += CountPerLevelList(l, player);
    for (int32 l = level + 1; l <= end; ++l)
        used += CountPerLevelList(l, player);
    const SFeatureList features = m_PlayerUpgrades[player].GetFeatures();
    const int32 percent = g_pBalancing->GetResidenceUpgradeAmountMaxPercent(level + 1, features);
    const int32 bonus = level == kLevelPeasant   ? GetBeggarUpgradeRightBonus(player)
                        : level == kLevelCitizen ? (m_World ? m_World->GetAmbassadorUpgradeRightBonus(player) : 0)
                                                 : 0;
    const int32 goal = g_pBalancing->GetUpgradeSystem()->m_MinUpgradeLevel[level];
    // Leaves with used filled in but total at 0, so callers that limit by total - used arrive at
    // no charges.
    if (!MeetsRequirement(goal, player))
        return false;
    total = bonus + static_cast<int32>(static_cast<int64>(n) * percent / 100);
    return used < total;
}

int32 CIsland::GetBeggarUpgradeRightBonus(int32 player) const
{
    if (!g_pBalancing || !IsResidentPlayer(player))
        return 0;
    // The player's upgrades can change how many beggars make up one right. With 120 on the island,
    // 30 in hospices and a divisor of 50 the bonus is 3, and a remainder is dropped.
    const int32 divisor = UpgradeInt(g_pBalancing->GetUpgradeSystem()->m_BeggarPerUpgraderight,
                                     m_PlayerUpgrades[player].GetFeatures(), &CFeatureDataContainer::GetGlobalUpgrade,
                                     &CFeatureDataGlobalUpgrade::GetBeggarUpgradeRightBonus);
    if (divisor == 0)
        return 0;
    return (GetResidents(player, kLevelStreetBeggar) + GetHospiceBeggars(player)) / divisor;
}
