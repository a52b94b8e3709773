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

void QueryObjects(const CMatchInfo& filter, std::vector<CBaseObject*>& out)
{
    if (CGOPManager* manager = CGOPManager::GetInstance())
        manager->QueryObjects(filter, out);
}

// The layers are cleared first, so the street areas of the rectangle are
// marked again with the footprints.
void RebuildBlockersInRect(const RECT& tiles, const std::set<CBaseObject*>& excluded)
{
    constexpr int32 kRuleHarbourBuilding = 2;
    constexpr int32 kRuleNoRiverBlocking = 12;
    CGOPManager* manager = CGOPManager::GetInstance();
    CGRIDManager* grid = manager ? manager->GetGRIDManager() : nullptr;
    if (!grid)
        return;
    // The layers are rebuilt with a margin: two tiles on the low sides, three
    // on the high ones, clipped to the world.
    RECT area {std::max<LONG>(tiles.left - 2, 0), std::max<LONG>(tiles.top - 2, 0),
               std::min<LONG>(tiles.right + 3, grid->GetWidth()), std::min<LONG>(tiles.bottom + 3, grid->GetHeight())};
    if (area.left >= area.right || area.top >= area.bottom)
        return;
    grid->SetBuildingAndStreetLayers(area, false);

    std::vector<CBaseObject*> candidates;
    for (int32 index : {CGOPManager::REGISTRY_SIMPLE, CGOPManager::REGISTRY_HANDLE, CGOPManager::REGISTRY_NATURE})
        if (CBaseObjectManager* registry = manager->GetRegistry(index))
            registry->QueryRect(area, candidates);
    std::vector<CAreaShape*> blockedShapes;
    std::vector<CAreaShape*> riverShapes;
    for (CBaseObject* object : candidates) {
        if (excluded.count(object) != 0)
            continue;
        auto* blocking = static_cast<CPropertyBlocking*>(object->GetProperty(PROPERTYTYPE_BLOCKING));
        if (!blocking || blocking->GetShape().IsEmpty())
            continue;
        CPropertyDataContainer* asset = object->GetPropertyData();
        const CPropertyDataBlocking* rules = asset ? asset->GetBlocking() : nullptr;
        CAreaShape& footprint = blocking->GetShape();
        if (!rules || !rules->HasBlockingRule(kRuleHarbourBuilding))
            grid->MarkShapeTiles(footprint, true, false);
        if (rules && rules->HasBlockingRule(kRuleNoRiverBlocking))
            riverShapes.push_back(&footprint);
        else
            blockedShapes.push_back(&footprint);
    }
    std::vector<CAreaShape*> streetShapes;
    if (CStreetBuilder* streets = manager->GetStreetBuilder()) {
        const int32 rect[4] = {area.left, area.top, area.right, area.bottom};
        streets->CollectSegmentAreasInRect(rect, streetShapes);
    }
    grid->RebuildPathCells(area, blockedShapes, streetShapes, {}, {}, riverShapes);
}

// TODO: the object manager's harbour tile map once it keeps one.
void RegisterHarbourTiles(CAreaShape& /*shape*/, int32 /*hid*/) {}
void UnregisterHarbourTiles(CAreaShape& /*shape*/, int32 /*hid*/) {}

void SetObjectLayerRect(const RECT& tiles, bool value)
{
    CGOPManager* manager = CGOPManager::GetInstance();
    if (CGRIDManager* grid = manager ? manager->GetGRIDManager() : nullptr)
        grid->SetObjectLayerRect(tiles, value);
}

int32 QueryWallSegmentHID(int32 x, int32 z)
{
    CGOPManager* manager = CGOPManager::GetInstance();
    CWallNetwork* walls = manager ? manager->GetWallNetwork() : nullptr;
    return walls ? walls->QueryTopologyTile(x, z) : 0;
}

namespace {

CStreetPlanner* StreetPlanner()
{
    CGOPManager* manager = CGOPManager::GetInstance();
    CStreetBuilder* builder = manager ? manager->GetStreetBuilder() : nullptr;
    return builder ? builder->GetPlanner() : nullptr;
}

} // namespace

// TODO: least form: the street network exists, but the two street types it
// keeps as exceptions to the speed-up are named by none of its parts, so no
// street is known to speed a walker up.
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
    return !manager || manager->CanBuildOverStreets(player, shape);
}
