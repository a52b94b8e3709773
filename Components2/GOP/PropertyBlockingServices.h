#pragma once
// The calls of the footprint and placement code into the object manager,
// the grid manager, the wall network and the street network, gathered in one
// place: several of those services are not built yet, and each stand-in
// below says what it waits for.

#include "engine/base/AreaShape.h"
#include "engine/base/FixedVector.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <set>
#include <vector>

class CBaseObject;
class CMatchInfo;

void RegisterHarbourTiles(CAreaShape& shape, int32 hid);
void UnregisterHarbourTiles(CAreaShape& shape, int32 hid);
// Sets or clears the object layer for x0 <= x < x1, z0 <= z < z1.
void SetObjectLayerRect(const RECT& tiles, bool value);
// Ids of the street nodes whose position lies inside the shape, in scan order.
void CollectStreetNodesInRect(CAreaShape& shape, std::vector<int32>& ids);
// False for an id without node.
bool GetStreetNodePosition(int32 id, CFixedVector2& position);
// A street node within the distance of the point whose street type is neither
// of the two exception types of the street network.
bool HasSpeedupStreetNear(const CFixedVector2& point, int64 distance);
// True when a street segment's area overlaps the shape.
bool IsShapeOnStreet(CAreaShape& shape);
// The object manager's answer whether the player may build over the streets under the shape.
bool MayBuildOverStreets(int32 player, CAreaShape& shape);
