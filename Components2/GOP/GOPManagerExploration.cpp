/*
 * Reveals fog around points, on islands or across the whole world for one player, and reports
 * islands as explored. The grid holds the revealed tiles, while the island records hold an
 * exploration status per player that decides which calls still act. Passing refresh also brings
 * the environment up to date with the tiles just revealed.
 */
#include "Components2/GOP/GOPManager.h"

#include "Components2/GOP/GRIDManager.h"
#include "Components2/GOP/IslandRecord.h"
#include "al/ALEnvironment.h"
#include "al/ALImplementation.h"

#include <vector>

// Exploration of islands and of the world around a point.

int32 CGOPManager::ExploreAround(int32 player, const POINT& tile, int32 radius, bool refresh, bool reportIslands)
{
    if (player < 0 || player > 7)
        return -1;
    std::vector<POINT> revealed;
    // The tiles collected here drive both the island search and the refresh below.
    m_GRIDManager->RevealCircle(player, tile, radius, revealed);
    int32 result = -1;
    if (reportIslands) {
        for (const auto& entry : m_IslandManager.GetIslands()) {
            if (entry.first == 0 || entry.second->GetExplorationStatus(player) != 0)
                continue;
            // One revealed tile of the island with height 0 or more is enough. With several
            // islands found, the last one visited is returned.
            for (const POINT& seen : revealed) {
                if (entry.second->ContainsTile(seen) && m_GRIDManager->GetHeightAtTile(seen, false) >= 0) {
                    OnIslandExplored(player, entry.first, tile);
                    result = entry.first;
                    break;
                }
            }
        }
    }
    if (refresh)
        RefreshEnvironmentTiles(revealed);
    return result;
}

int32 CGOPManager::ExploreIsland(int32 player, int32 islandId, bool refresh)
{
    const int32 status = GetExplorationStatus(islandId, player);
    // Only statuses 0 and 1 go on; any other is handed back unchanged, so a return of 0 means the
    // exploration ran.
    if (status != 0 && status != 1)
        return status;
    // Gathered before OnIslandExplored, so the list shows the zones as they stood before that
    // call.
    std::vector<POINT> tiles;
    if (const CIslandRecord* island = m_IslandManager.FindIsland(islandId))
        island->CollectUndiscoveredZoneTiles(player, tiles);
    OnIslandExplored(player, islandId, POINT {-1, -1});
    if (!tiles.empty()) {
        m_GRIDManager->RevealTiles(player, tiles);
        if (refresh)
            RefreshEnvironmentTiles(tiles);
    }
    return 0;
}

void CGOPManager::RevealWorldForPlayer(int32 player, bool refresh)
{
    if (player < 0 || player > 7)
        return;
    if (refresh)
        if (CALEnvironment* environment = CALImplementation::GetEnvironment(m_GameInterface)) {
            environment->ResetRevealedAreas();
            environment->RevealArea(RECT {0, 0, m_Width, m_Height});
        }
    m_GRIDManager->RevealAll(player);
    for (const auto& entry : m_IslandManager.GetIslands())
        if (entry.second->GetExplorationStatus(player) != 10)
            OnIslandExplored(player, entry.first, POINT {-1, -1});
}

bool CGOPManager::ExploreIslandFrom(int32 player, int32 islandId, bool refresh, const POINT& point)
{
    // True means status 1 with nothing left to reveal; false covers both a wrong status and a step
    // that just revealed tiles.
    if (GetExplorationStatus(islandId, player) != 1)
        return false;
    std::vector<POINT> tiles;
    if (const CIslandRecord* island = m_IslandManager.FindIsland(islandId))
        island->CollectNearestUndiscoveredZoneTiles(player, point, tiles);
    if (tiles.empty())
        return true;
    m_GRIDManager->RevealTiles(player, tiles);
    if (refresh)
        RefreshEnvironmentTiles(tiles);
    return false;
}
