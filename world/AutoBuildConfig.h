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
    int32 m_PlayerID = 0;
    int32 m_IslandType = 0;
    std::vector<std::pair<int32, int32>> m_BuildingList;
    // "PlayerID", "IslandType", "BuildingList" inside the current element.
    // TODO: the island data's written form (the three elements only for a
    // preset player with a building list) comes with the island data and
    // island files; until then all three are always written.
    bool Serialize(CInOut& ar);
};
