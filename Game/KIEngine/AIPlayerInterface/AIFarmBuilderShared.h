#pragma once
// What the farm builder's source files share: the world, objects by HID,
// island records, the game time and influence radii.

#include "engine/base/FixedVector.h"
#include "platform/PlatformTypes.h"

#include <vector>

class CHandle;
class CPropertyDataContainer;
class CIslandRecord;
class CWorldManager;

namespace AIFarm
{

constexpr int64 kTile = 4096;

CWorldManager* World();
// A living game object of the HID; null for -1, 0 and engine-only objects.
CHandle* GameObject(int32 hid);
CIslandRecord* IslandRecord(int32 islandId);
int32 Now();
// In tiles; 0 without influence data.
int32 InfluenceRadius(int32 guid, int32 islandId, int32 player);
CFixedVector3 Ground(int64 x, int64 z);
const CPropertyDataContainer* Asset(int32 guid);
bool Contains(const std::vector<int32>& list, int32 value);
int64 GroundDistance(const CFixedVector3& a, const CFixedVector3& b);
// The HIDs (distinct, query order) of the player's objects that the game's
// filter lets through: the match flags with the group, around the centre
// (radius in world units, for a circle), and the game flags with the
// building type.
std::vector<int32> QueryOwn(int32 player, uint32 matchFlags, int32 group, const CFixedVector3& centre, int64 radius,
                            uint32 gameFlags = 0, int32 buildingType = 24);

} // namespace AIFarm
