/*
 * Passes footprint and placement questions on to the wall network, the tile grid and the street
 * network. Each call looks its service up again through the object manager and keeps no pointer.
 * When a service is missing, changes are dropped and street queries find nothing, while the
 * permission to build over streets is granted.
 */
#include "Components2/GOP/PropertyBlockingServices.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/BaseObjectManager.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GRIDManager.h"
#include "Components2/GOP/ObjectFilter.h"
#include "Components2/GOP/PropertyBlocking.h"
#include "Components2/GOP/StreetBuilder.h"
#include "Components2/GOP/StreetPlanner.h"
#include "Components2/GOP/WallNetwork.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsObject.h"

#include <algorithm>

namespace {

// The shape's bounding tiles, both ends included.
RECT BoundingTiles(CAreaShape& shape)
{
    // Bounds from 4096 to 10000 give tiles 1 to 2. SetObjectLayerRect excludes its far edge, so a
    // rectangle from here would lose its last row and column there.
    return RECT {static_cast<int32>(shape.GetMinX() >> 12), static_cast<int32>(shape.GetMinZ() >> 12),
                 static_cast<int32>(shape.GetMaxX() >> 12), static_cast<int32>(shape.GetMaxZ() >> 12)};
}

CWallNetwork* HarbourManager()
{
    CGOPManager* manager = CGOPManager::GetInstance();
    return manager ? manager->GetWallNetwork() : nullptr;
}

} // namespace

void RegisterHarbourTiles(CAreaShape& shape, int32 hid)
{
    // A shape without points has no meaningful bounds and is skipped. UnregisterHarbourTiles has
    // to be given the same shape and id, or other tiles are addressed than were registered.
    if (CWallNetwork* harbours = HarbourManager(); harbours && !shape.GetPoints().empty())
        harbours->RegisterHarbourTiles(BoundingTiles(shape), hid);
}

void UnregisterHarbourTiles(CAreaShape& shape, int32 hid)
{
    if (CWallNetwork* harbours = HarbourManager(); harbours && !shape.GetPoints().empty())
        harbours->UnregisterHarbourTiles(BoundingTiles(shape), hid);
}

void SetObjectLayerRect(const RECT& tiles, bool value)
{
    CGOPManager* manager = CGOPManager::GetInstance();
    if (CGRIDManager* grid = manager ? manager->GetGRIDManager() : nullptr)
        grid->SetObjectLayerRect(tiles, value);
}

namespace {

CStreetPlanner* StreetPlanner()
{
    CGOPManager* manager = CGOPManager::GetInstance();
    CStreetBuilder* builder = manager ? manager->GetStreetBuilder() : nullptr;
    return builder ? builder->GetPlanner() : nullptr;
}

} // namespace

// TODO: least form (searched "MarketWagonStreetSpeedup", "street speed-up" and the street network's
// rules: the two street types it keeps as exceptions to the speed-up are named by none of its
// parts), so no street is known to speed a walker up.
bool HasSpeedupStreetNear(const CFixedVector2& /*point*/, int64 /*distance*/)
{
    return false;
}

void CollectStreetNodesInRect(CAreaShape& shape, std::vector<int32>& ids)
{
    if (CStreetPlanner* planner = StreetPlanner())
        planner->CollectStreetNodesInRect(shape, ids);
}

bool GetStreetNodePosition(int32 id, CFixedVector2& position)
{
    CGOPManager* manager = CGOPManager::GetInstance();
    CStreetBuilder* builder = manager ? manager->GetStreetBuilder() : nullptr;
    // The id is checked before the node is dereferenced; on false the position is left untouched.
    if (!builder || !builder->IsNodeLive(id))
        return false;
    position = builder->GetStreetNode(id)->GetPosition();
    return true;
}

bool IsShapeOnStreet(CAreaShape& shape)
{
    CStreetPlanner* planner = StreetPlanner();
    return planner && planner->IsShapeOnStreet(shape);
}

bool MayBuildOverStreets(int32 player, CAreaShape& shape)
{
    CGOPManager* manager = CGOPManager::GetInstance();
    // Without a manager the answer is yes, unlike IsShapeOnStreet, which answers no without a
    // planner.
    return !manager || manager->CanBuildOverStreets(player, shape);
}
