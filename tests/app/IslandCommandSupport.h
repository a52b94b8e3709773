#pragma once
// The island build command of a test and a free place for it, shared by the
// island command tests and the network peer.

#include "Components2/GOP/ObjectPlacement.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"

#include <vector>

namespace QuorTest
{

constexpr int32 kBuildCommand = 0x60000010;

inline int32 LowWord(int64 value) { return static_cast<int32>(static_cast<uint32>(value)); }
inline int32 HighWord(int64 value) { return static_cast<int32>(value >> 32); }

struct SBuildRecord {
    int32 m_GUID;
    CFixedVector3 m_Position;
};

// 0x60000010 on the island with n object records, through the placement
// input's own encoder (the trailer is the first record's request).
inline std::vector<int32> BuildCommand(int32 island, int32 player, int32 builder, bool charge,
                                       const std::vector<SBuildRecord>& objects, int32 itemSlot = -1)
{
    std::vector<CIsland::SBuildEntry> entries;
    for (const SBuildRecord& object : objects)
        entries.push_back({object.m_GUID, 0, object.m_Position, 0});
    CObjectPlacement request(player, objects.front().m_Position, 0, objects.front().m_GUID, 0, false, false);
    return CIsland::EncodeBuildObjectsCommand(island, player, builder, charge, itemSlot, false, entries, request);
}

// The same for one object, with the request the placement window tested as
// it posts it (the test names the object a mine snaps onto).
inline std::vector<int32> TestedBuildCommand(CWorldManager& world, int32 island, int32 player, const SBuildRecord& object)
{
    CObjectPlacement request(player, object.m_Position, 0, object.m_GUID, 0, false, false);
    world.CanPlaceObject(request);
    return CIsland::EncodeBuildObjectsCommand(island, player, 0, true, -1, false,
                                              {{object.m_GUID, 0, object.m_Position, 0}}, request);
}

// A place on the island where the player may build the GUID, searched in
// rings on the side of the player's warehouse that faces away from the
// coast (side -1: north, +1: south); false when there is none.
inline bool FindFreePlace(CWorldManager& world, CIsland& island, int32 player, int32 guid, int32 side,
                          CFixedVector3& place)
{
    CHandle* warehouse = GetHandleByHID(island.GetWarehouseHID(player), &world);
    for (int32 ring = 3; warehouse && ring < 12; ++ring)
        for (int32 dx = -ring; dx <= ring; ++dx) {
            place = warehouse->m_Position;
            place.m_x += dx * 4096;
            place.m_z += side * ring * 4096;
            world.SnapToGrid(guid, 0, 0, place);
            if (island.CanBuildAt(place, player, guid, 0, true))
                return true;
        }
    return false;
}

} // namespace QuorTest
