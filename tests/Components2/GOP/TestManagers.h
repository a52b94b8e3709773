#pragma once
// Test doubles of the object manager: a plain (editing) manager that records
// its hook calls, and a game-like manager that renumbers loaded HIDs as the
// world manager does. The game's pools and property types are the game
// library's; their tests live with the game's (tests/Game).

#include "Components2/GOP/GOPManager.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsObject.h"

#include <vector>

class CRecordingManager : public CGOPManager {
public:
    explicit CRecordingManager(CALImplementation* layer = nullptr) : CGOPManager(layer) {}

    void RefreshFarmsInRect(int32 x0, int32 y0, int32 x1, int32 y1) override
    {
        m_FarmRefreshes.push_back(RECT {x0, y0, x1, y1});
    }
    void SetLoadingProgress(int32 value) override { m_Progress.push_back(value); }

    std::vector<RECT> m_FarmRefreshes;
    std::vector<int32> m_Progress;
};

class CGameLikeManager : public CRecordingManager {
public:
    bool IsEditorManager() override { return false; }
};

// Records the island-discovered hook and sets the status as the game does.
class CExplorationManager : public CRecordingManager {
public:
    explicit CExplorationManager(CALImplementation* layer = nullptr) : CRecordingManager(layer) {}
    void OnIslandExplored(int32 player, int32 islandId, const POINT& tile) override
    {
        m_Explored.push_back({player, islandId, tile.x, tile.y});
        SetExplorationStatus(islandId, player, tile.x == -1 && tile.y == -1 ? 10 : 1);
    }
    struct SCall {
        int32 m_Player, m_Island, m_X, m_Y;
    };
    std::vector<SCall> m_Explored;
};

// An island of the given tiles whose chunks are all in use.
inline CIslandRecord* MakeIsland(CGOPManager& manager, int32 id, int32 x, int32 z, int32 width, int32 height)
{
    CIslandRecord* island = manager.GetIsland(id, true);
    island->SetRect(x, z, width, height);
    island->GetUsedChunks().Fill(true);
    return island;
}
