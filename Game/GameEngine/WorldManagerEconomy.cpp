// The world manager's share of the islands' economy: resident totals, the
// players' balance over all islands, the military areas, the bandit camps.

#include "Game/GameEngine/WorldManager.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameMessageQueue.h"
#include "Game/Handle.h"
#include "Game/Island/GrowingManager.h"
#include "Game/Island/Island.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "Game/Player.h"
#include "Game/ThirdParty/ThirdPartyData.h"
#include "Game/ThirdParty/ThirdPartyManager.h"
#include "data/FeatureDataContainer.h"
#include "data/FeatureDataGroups.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "engine/base/InOut.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace
{
constexpr int32 kResidentPlayers = 8;
constexpr int32 kLevels = 11;
constexpr int32 kAmbassador = 5;
constexpr int32 kMaxCityName = 127;

bool IsResidentPlayer(int32 player) { return player >= 0 && player < kResidentPlayers; }
bool IsSlot(int32 player) { return player >= 0 && player < CWorldManager::kPlayerCount; }

// A fixed table saved as a list. A savegame without the element keeps what
// the table holds; a list of another length is damaged: nothing of it is taken.
template <class T, size_t N, class TSerializeList>
void SerializeFixedTable(CInOut& ar, const char* name, T (&table)[N], TSerializeList serializeList)
{
    if (ar.IsReading() && !ar.HasElement(name))
        return;
    std::vector<T> values;
    if (!ar.IsReading())
        values.assign(std::begin(table), std::end(table));
    if (serializeList(name, values) && ar.IsReading() && values.size() == N)
        std::copy(values.begin(), values.end(), table);
}
} // namespace

int32 CWorldManager::GetResidentCountOfLevel(int32 player, int32 level) const
{
    if (!IsResidentPlayer(player) || level >= kLevels)
        return 0;
    int32 count = 0;
    for (const auto& entry : m_Islands)
        count += entry.second->GetResidents(player, level);
    return count;
}

int32 CWorldManager::GetHighestResidentLevel(int32 player) const
{
    if (!IsResidentPlayer(player))
        return 0;
    for (int32 level = kLevels - 1; level >= 1; --level)
        if (GetResidentCountOfLevel(player, level) > 0)
            return level;
    return 0;
}

bool CWorldManager::HasReachedRequiredLevel(int32 player, int32 product) const
{
    if (!g_pBalancing || product < 0 || product >= kProductFlagCount)
        return false;
    const int32 required = g_pBalancing->GetProductLevel(product)->m_Level;
    // Level 0 is the entry's default: the product names no level.
    if (required <= 0)
        return false;
    return std::max(GetHighestResidentLevel(player), GetHighestResidentLevelReached(player)) >= required;
}

int32 CWorldManager::GetAverageResidentLevel(bool humansOnly) const
{
    int32 sum = 0;
    int32 count = 0;
    for (int32 player = 0; player < kResidentPlayers; ++player) {
        const CPlayer* record = FindPlayer(player);
        if (!record || !record->IsActive() || (humansOnly && record->m_NationID != 0))
            continue;
        sum += GetHighestResidentLevel(player);
        ++count;
    }
    return count > 0 ? sum / count : 0;
}

void CWorldManager::AddResidentTotal(int32 player, int32 delta)
{
    if (!IsSlot(player))
        return;
    m_ResidentTotals[player] += delta;
    m_MaxResidentTotals[player] = std::max(m_MaxResidentTotals[player], m_ResidentTotals[player]);
}

int32 CWorldManager::GetResidentTotal(int32 player) const { return IsSlot(player) ? m_ResidentTotals[player] : 0; }

int32 CWorldManager::GetMaxResidentTotal(int32 player) const { return IsSlot(player) ? m_MaxResidentTotals[player] : 0; }

void CWorldManager::RecordResidentLevelReached(int32 player, int32 level)
{
    if (IsSlot(player))
        m_HighestResidentLevelReached[player] = std::max(m_HighestResidentLevelReached[player], level);
    NoteResidentLevelEver(player, level);
}

namespace {
bool IsOrientLevel(int32 level) { return level == 4 || level == 5; }

// Player -1 stands for anyone: the highest entry of the table.
int32 LevelEver(const int32 (&table)[CWorldManager::kPlayerCount], int32 player)
{
    if (player == -1)
        return *std::max_element(std::begin(table), std::end(table));
    return IsSlot(player) ? table[player] : 0;
}
} // namespace

void CWorldManager::NoteResidentLevelEver(int32 player, int32 level)
{
    if (!IsSlot(player) || level < 0 || level >= kLevels)
        return;
    int32& ever = IsOrientLevel(level) ? m_maximumPlayerOrientLevelEver[player] : m_maximumPlayerResidentsLevelEver[player];
    ever = std::max(ever, level);
}

int32 CWorldManager::GetMaximumResidentsLevelEver(int32 player) const
{
    return LevelEver(m_maximumPlayerResidentsLevelEver, player);
}

int32 CWorldManager::GetMaximumOrientLevelEver(int32 player) const
{
    return LevelEver(m_maximumPlayerOrientLevelEver, player);
}

int32 CWorldManager::GetHighestResidentLevelReached(int32 player) const
{
    return IsSlot(player) ? m_HighestResidentLevelReached[player] : 0;
}

int32 CWorldManager::GetPlayerIncome(int32 player) const
{
    int32 income = 0;
    for (const auto& entry : m_Islands)
        income += std::max(0, entry.second->GetTotalIncome(player));
    return income;
}

namespace
{
// One figure of a resident player summed over every island; 0 for any other.
template <class Islands, class Figure>
int32 SumOverIslands(const Islands& islands, bool residentPlayer, Figure figure)
{
    int32 sum = 0;
    if (residentPlayer)
        for (const auto& entry : islands)
            sum += figure(*entry.second);
    return sum;
}
} // namespace

int32 CWorldManager::SumIslandCosts(int32 player, int32 kind) const
{
    return SumOverIslands(m_Islands, IsResidentPlayer(player),
                          [&](const CIsland& island) { return island.GetWholeMaintenance(kind, player); });
}

int32 CWorldManager::SumIslandIncome(int32 player) const
{
    return SumOverIslands(m_Islands, IsResidentPlayer(player),
                          [&](const CIsland& island) { return island.GetTotalIncome(player); });
}

int32 CWorldManager::SumIslandBeggarValue(int32 player, int32 kind) const
{
    return SumOverIslands(m_Islands, IsResidentPlayer(player),
                          [&](const CIsland& island) { return island.GetBeggarValue(player, kind); });
}

int32 CWorldManager::GetPlayerUpkeep(int32 player) const
{
    return SumOverIslands(m_Islands, IsResidentPlayer(player), [&](const CIsland& island) {
        return island.GetWholeMaintenance(CIsland::MAINTENANCE_COUNT, player);
    });
}

int32 CWorldManager::GetPlayerBalance(int32 player) const { return GetPlayerIncome(player) - GetPlayerUpkeep(player); }

void CWorldManager::PayBalances()
{
    // A whole minute credits the balance without a remainder ((b - c) x 1024
    // raw); the humans are paid by the same rule as the computer players, so
    // that a human's city earns at all.
    const int32 now = GetGameTime();
    if (!m_GameEngine || now <= 0 || now % kBalancePeriod != 0)
        return;
    for (int32 id = 0; id < kResidentPlayers; ++id) {
        const CPlayer* player = m_GameEngine->GetPlayer(id);
        if (!player || !player->IsActive())
            continue;
        for (const auto& entry : m_Islands)
            entry.second->PayBalance(id, kBalancePeriod);
    }
}

int32 CWorldManager::GetAmbassadorUpgradeRightBonus(int32 player) const
{
    if (!g_pBalancing || !IsResidentPlayer(player))
        return 0;
    const CUpgradeList* upgrades = GetPlayerUpgrades(player);
    const int32 divisor = UpgradeInt(g_pBalancing->GetUpgradeSystem()->m_AmbassadorPerUpgraderight,
                                     upgrades ? upgrades->GetFeatures() : SFeatureList(),
                                     &CFeatureDataContainer::GetGlobalUpgrade,
                                     &CFeatureDataGlobalUpgrade::GetAmbassadorUpgradeRightBonus);
    if (divisor == 0)
        return 0;
    return GetResidentCountOfLevel(player, kAmbassador) / divisor;
}

bool CWorldManager::AcceptsCityName(const CZQStringW& name)
{
    if (name.IsEmpty() || name.GetLength() > kMaxCityName)
        return false;
    for (int32 i = 0; i < name.GetLength(); ++i)
        if (name.GetString()[i] < 0x20)
            return false;
    return true;
}

void CWorldManager::SendCityStatusNotification(int32 sender, int32 player, int32 status, int32 islandId)
{
    if (CThirdPartyManager* parties = m_GameEngine ? GetThirdPartyManager() : nullptr)
        parties->BroadcastCityStatusReached(sender, player, status, islandId);
}

void CWorldManager::QueueGameMessage(const CGameMessage& message)
{
    if (CGameMessageQueue* queue = m_GameEngine ? m_GameEngine->GetMessageQueue() : nullptr)
        queue->AddMessage(message);
}

// --- Military areas ---------------------------------------------------------------

int32 CWorldManager::GetMilitaryAreaID(const POINT& tile) const
{
    const int32 width = GetWidth();
    if (tile.x < 0 || tile.y < 0 || tile.x >= width || tile.y >= GetHeight() || m_MilitaryAreaGrid.empty())
        return 0;
    return m_MilitaryAreaGrid[static_cast<size_t>(tile.y) * width + tile.x];
}

void CWorldManager::SetMilitaryAreaID(const POINT& tile, int32 area)
{
    const int32 width = GetWidth();
    const int32 height = GetHeight();
    if (tile.x < 0 || tile.y < 0 || tile.x >= width || tile.y >= height)
        return;
    if (m_MilitaryAreaGrid.size() != static_cast<size_t>(width) * height)
        m_MilitaryAreaGrid.assign(static_cast<size_t>(width) * height, 0);
    m_MilitaryAreaGrid[static_cast<size_t>(tile.y) * width + tile.x] = area;
}

bool CWorldManager::IsSieged(int32 hid) const
{
    const auto found = m_SiegeLists.find(hid);
    return found != m_SiegeLists.end() && !found->second.empty();
}

void CWorldManager::ProcessMilitarilyChangedIslands()
{
    // Taken first: a recompute may mark the island again for the next tick.
    const std::set<int32> changed = std::move(m_MilitarilyChangedIslands);
    m_MilitarilyChangedIslands.clear();
    for (const int32 id : changed)
        if (CIsland* island = GetIsland(id)) {
            island->RecomputeMilitaryAreas();
            island->UpdateSieges();
        }
}

// --- Savegame ----------------------------------------------------------------------

void CWorldManager::SerializeLevelsEver(CInOut& ar)
{
    // The levels ever reached only rise; a savegame without them reads as
    // none reached (the goals and the next residents raise them again).
    for (auto [name, table] : {std::pair{"m_maximumPlayerResidentsLevelEver", &m_maximumPlayerResidentsLevelEver},
                               std::pair{"m_maximumPlayerOrientLevelEver", &m_maximumPlayerOrientLevelEver}}) {
        if (ar.IsReading() && !ar.HasElement(name))
            continue;
        std::vector<int32> levels;
        if (!ar.IsReading())
            levels.assign(std::begin(*table), std::end(*table));
        // A list of another length is damaged: nothing of it is taken.
        if (ar.SerializeIntList(name, levels) && ar.IsReading() && levels.size() == static_cast<size_t>(kPlayerCount))
            for (int32 i = 0; i < kPlayerCount; ++i)
                (*table)[i] = std::clamp(levels[static_cast<size_t>(i)], 0, kLevels - 1);
    }
}

void CWorldManager::SerializeObjects(CInOut& ar, bool savegame)
{
    CGOPManager::SerializeObjects(ar, savegame);
    if (!savegame)
        return;
    if (m_GrowingManager) {
        if (ar.IsReading())
            m_GrowingManager->Clear();
        if (!ar.IsReading() || ar.HasElement("GrowingManager")) {
            ar.BeginElement("GrowingManager");
            m_GrowingManager->Serialize(ar);
            ar.EndElement("GrowingManager");
        }
    }
    // The ships re-made from a savegame book no claim (they count it only
    // when built), so the used ship claim is saved state; a savegame without
    // the element reads as none used.
    SerializeFixedTable(ar, "m_ShipClaimUsed", m_ShipClaimUsed,
                        [&ar](const char* name, std::vector<int64>& list) { return ar.SerializeInt64List(name, list); });
    SerializeLevelsEver(ar);
    // The game-side islands with their warehouses come after the objects:
    // the island records that make them are read only after the world
    // settings, and the objects a savegame re-creates book nothing on them.
    SerializeIslands(ar);
    // Last: re-making the trading posts may draw city names, and the
    // counters must continue as they were saved.
    SerializeDefaultNameCounters(ar);
}

void CWorldManager::SerializeDefaultNameCounters(CInOut& ar)
{
    // A savegame without them keeps what the load left.
    SerializeFixedTable(ar, "m_DefaultNameCounters", m_DefaultNameCounters,
                        [&ar](const char* name, std::vector<int32>& list) { return ar.SerializeIntList(name, list); });
}

// --- Bandit camps -------------------------------------------------------------------

void CWorldManager::DismissBanditCamps(int32 player, int32 islandId)
{
    CKIControlEngine* ki = m_GameEngine ? m_GameEngine->GetKIControlEngine() : nullptr;
    bool matched = false;
    for (auto it = m_BanditCamps.begin(); it != m_BanditCamps.end();) {
        if (it->m_Player != player || it->m_IslandID != islandId) {
            ++it;
            continue;
        }
        matched = true;
        CHandle* camp = GetHandleByHID(it->m_CampHID, this);
        if (ki && camp && camp->GetIslandID() == islandId)
            ki->StartKIModule(player, "BeggarSpawner", {islandId, it->m_CampIslandID, 2}, it->m_CampHID);
        it = m_BanditCamps.erase(it);
    }
    if (!matched && ki)
        ki->StartKIModule(player, "BeggarSpawner", {islandId, islandId, 2}, -1);
}

bool CWorldManager::RemoveObjectThroughEngine(int32 hid)
{
    CHandle* object = GetHandleByHID(hid, this);
    if (object) {
        // What may not be demolished now (residents, fire) stays.
        if (!object->CanDemolish(false))
            return false;
        object->PlayDestroyEffects(true);
        return true;
    }
    if (CBaseObject* plain = FindObject(hid)) {
        RemoveObject(plain);
        return true;
    }
    return false;
}
