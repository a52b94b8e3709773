// The resource manager's planners, queries and upkeep: they turn the state of
// the player's islands into pending building requests, and keep the warehouse
// trade slots and the production in line with the economy.

#include "Game/KIEngine/AIPlayerInterface/AIRessourcenManager.h"

#include "Game/GameEngine/WorldManager.h"
#include "Game/Island/Island.h"
#include "Game/Island/Warehouse.h"
#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"

namespace
{

// Resident need groups; the public needs follow from 7.
constexpr int32 kFirstResidentNeed = 1;
constexpr int32 kLastResidentNeed = 6;
// A need entry in this state is satisfied.
constexpr int32 kNeedSatisfied = 3;

} // namespace

bool CAIRessourcenManager::AreNeedsSatisfied(int32 level, int32 islandId)
{
    CWorldManager* world = CWorldManager::GetWorldManager();
    CIsland* island = world ? world->GetIsland(islandId) : nullptr;
    const int32 player = PlayerID();
    if (!island || !m_Owner || !m_Owner->GetPlayer())
        return false;
    const CWarehouse* warehouse = island->GetWarehouse(player);
    if (!warehouse)
        return false;
    for (int32 group = kFirstResidentNeed; group <= kLastResidentNeed; ++group) {
        int32 state = -1;
        warehouse->FindListEntry(level, group, state);
        // A state below 0 is no entry at all.
        if (state >= 0 && state != kNeedSatisfied)
            return false;
    }
    return true;
}
