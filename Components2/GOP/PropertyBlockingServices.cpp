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

// TODO: the object manager's own query (with object groups) once it offers one;
// this one runs the same steps without the groups bit.
void QueryObjects(const CMatchInfo& filter, std::vector<CBaseObject*>& out)
{
    CGOPManager* manager = CGOPManager::GetInstance();
    if (!manager)
        return;
    RECT area {0, 0, manager->GetWidth(), manager->GetHeight()};
    const uint32 flags = filter.m_Flags;
    if (flags & MATCH_CIRCLE) {
        const int32 reach = static_cast<int32>(filter.m_Radius >> 12) + 1;
        const int32 cx = static_cast<int32>(filter.m_Center.m_x >> 12);
        const int32 cz = static_cast<int32>(filter.m_Center.m_z >> 12);
        area = RECT {cx - reach, cz - reach, cx + reach + 1, cz + reach + 1};
    } else if (flags & MATCH_RECT) {
        area = filter.m_Rect;
    } else if ((flags & MATCH_SHAPE) && filter.m_Shape) {
        CAreaShape shape = *filter.m_Shape;
        const RECT bounds = GetShapeTileBounds(shape);
        area = RECT {bounds.left, bounds.top, bounds.right + 1, bounds.bottom + 1};
    }
    std::vector<CBaseObject*> candidates;
    for (int32 index = 0; index < CGOPManager::REGISTRY_COUNT; ++index) {
        if ((filter.m_Registries & (1 << index)) == 0)
            continue;
        CBaseObjectManager* registry = manager->GetRegistry(index);
        if (!registry)
            continue;
        if (flags & MATCH_POINT)
            registry->QueryPoint(filter.m_Center, candidates);
        else
            registry->QueryRect(area, candidates);
    }
    const bool nearest = (flags & MATCH_NEAREST) != 0;
    CBaseObject* best = nullptr;
    int64 bestDistance = static_cast<int64>(manager->GetWidth()) << 12;
    for (CBaseObject* candidate : candidates) {
        if (!candidate->Matches(filter))
            continue;
        if (flags & (MATCH_CIRCLE | MATCH_NEAREST)) {
            const int64 distance = candidate->GetDistanceTo(filter.m_Center);
            if (nearest) {
                if ((flags & MATCH_CIRCLE) && distance >= filter.m_Radius)
                    continue;
                if (distance < bestDistance) {
                    bestDistance = distance;
                    best = candidate;
                }
                continue;
            }
            if (distance > filter.m_Radius)
                continue;
        } else if ((flags & MATCH_SHAPE) && filter.m_Shape) {
            CAreaShape shape = *filter.m_Shape;
            if (!shape.ContainsPoint(candidate->m_Position))
                continue;
        }
        out.push_back(candidate);
    }
    if (nearest && best)
        out.push_back(best);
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
