#pragma once
// The automatic building set-up of an island ("AutoBuildConfig"): the player
// it is preset for and the buildings (asset GUID, count) to build. Both the
// world description's island placements and the engine island records keep
// it, so it lives below both.

#include "platform/PlatformTypes.h"

#include <utility>
#include <vector>

class CInOut;

struct CAutoBuildConfig {
    // -1: preset for no player.
    int32 m_PlayerID = -1;
    int32 m_IslandType = 0;
    std::vector<std::pair<int32, int32>> m_BuildingList;
    // "PlayerID", "IslandType", "BuildingList" inside the current element.
    // They are written only for a preset player (0 or more) with a building
    // list, else the element stays empty; reading takes whichever are there.
    bool Serialize(CInOut& ar);
};
