#pragma once
// The computer player's walls: a ring of 2 x 2 wall blocks round one city
// zone per call, paid with building material from the island warehouse, a
// gap with a gate on a straight side, gates where the wall cuts the ways,
// and towers on the wall.

#include "Game/KIEngine/AIPlayerInterface/AIComponents.h"
#include "engine/base/FixedVector.h"
#include "platform/PlatformTypes.h"

#include <vector>

// One entry of a wall ring: its tile and the direction into the zone.
struct WallTile {
    int32 x = 0;
    int32 y = 0;
    int32 dx = 0;
    int32 dy = 0;
};

class CAIWallBuilder : public CAIComponent {
public:
    // The gate of the ring gaps, also the placement test of every gate.
    static constexpr int32 kGateGUID = 38033;
    // The wall segments cleared round a new gate.
    static constexpr int32 kClearedSegmentGUID = 38032;
    // The building material and its cost per block.
    static constexpr int32 kMaterialGood = 3;
    static constexpr int32 kBlockCostKg = 1000;

    bool Serialize(CInOut& archive) override;
    bool GetBuildWall();
    // True when the call built nothing (the ring is done or nothing fit).
    bool BuildWall(int32 islandId, int32 zoneIndex, int32 wallGuid);
    bool BuildGates(int32 wallGuid, int32 gateGuid);
    void BuildGateOnPosition(int32 gateGuid, const CFixedVector3& position);
    void CheckMilitaryTower(int32 islandId, int32 towerGuid, int32 wallGuid);
    std::vector<WallTile> GetWallRing(int32 zoneIndex, int32 islandId);
    int32 FindZoneNearestKontor();

    // Base tiles of the completed blocks and the gap gates.
    std::vector<POINT> m_WallTileList;
    // The wall GUID of the last BuildWall; -1 after every serialisation.
    int32 m_CurrentWallGUID = -1;
    // The segments the last BuildWall created.
    std::vector<POINT> m_CurrentWallTileList;
    // The segments the player demolished; filled and saved, never read.
    std::vector<POINT> m_DeletedWallTileList;
};
