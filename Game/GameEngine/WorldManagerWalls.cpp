// The world manager's share of the walls: segments report their island, and
// the tick re-shapes the changed wall tiles once for all of them.

#include "Game/GameEngine/WorldManager.h"

#include "Components2/GOP/WallNetwork.h"
#include "Game/Island/Island.h"

void CWorldManager::NotifyWallsChanged(int32 islandId) { m_WallsChangedIslands.insert(islandId); }

void CWorldManager::UpdateWalls()
{
    m_WallsChangedIslands.clear();
    if (CWallNetwork* walls = GetWallNetwork()) {
        walls->UpdateDirtyTiles(true);
        walls->UpdateDecorations();
    }
}

const std::vector<int32>& CWorldManager::GetPlayerObjectsOnIsland(int32 islandId, int32 player)
{
    m_PlayerObjectsOnIsland.clear();
    if (CIsland* island = GetIsland(islandId))
        island->CollectObjects(player, m_PlayerObjectsOnIsland);
    return m_PlayerObjectsOnIsland;
}
