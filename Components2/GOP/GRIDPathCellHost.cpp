#include "Components2/GOP/GRIDPathCellHost.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GRIDManager.h"
#include "Components2/GOP/GUIDVariation.h"

CGOPManager* CGRIDPathCellHost::GetObjectManager() const
{
    return CGOPManager::GetInstance();
}

int64 CGRIDPathCellHost::GetCornerHeightSum(const POINT& tile) const
{
    return m_Grid.GetCornerHeightSum(tile);
}

bool CGRIDPathCellHost::IsPathBlocked(int32 hx, int32 hz) const
{
    return m_Grid.IsPathBlocked(hx, hz);
}

bool CGRIDPathCellHost::IsRiverPath(int32 hx, int32 hz) const
{
    return m_Grid.IsRiverPath(hx, hz);
}

void CGRIDPathCellHost::MarkShapeTiles(CAreaShape& shape, bool value, bool streetLayer)
{
    m_Grid.MarkShapeTiles(shape, value, streetLayer);
}

// The cell kinds 0, 1, 2, 4 and 8 are obstacle kinds of the object manager's
// tables, which open and close the cell in the matching layers.
void CGRIDPathCellHost::SetCellKind(int64 x, int64 z, int32 kind)
{
    if (CGOPManager* manager = GetObjectManager())
        manager->UpdatePathCellsAt(x, z, kind);
}

void CGRIDPathCellHost::SetCellKindAtCell(int32 hx, int32 hz, int32 kind)
{
    if (CGOPManager* manager = GetObjectManager())
        manager->UpdatePathCells(hx, hz, kind);
}

void CGRIDPathCellHost::GetTileSamples(const RECT& tiles, int64 shoreSum, uint8* samples) const
{
    m_Grid.GetTileSamples(tiles, shoreSum, samples);
}

void CGRIDPathCellHost::SetCellKinds(int32 hx0, int32 hz0, int32 width, int32 height, const int32* kinds)
{
    if (CGOPManager* manager = GetObjectManager())
        manager->UpdatePathCellsInRect(hx0, hz0, width, height, kinds);
}

void CGRIDPathCellHost::RepairObjectsInRect(const RECT& rect)
{
    CGOPManager* manager = GetObjectManager();
    if (!manager)
        return;
    // A list of this call only: the loading thread and the game job must not
    // share a result list.
    std::vector<CBaseObject*> objects;
    for (int32 index : {CGOPManager::REGISTRY_SIMPLE, CGOPManager::REGISTRY_HANDLE, CGOPManager::REGISTRY_NATURE})
        manager->GetObjectsInRect(index, rect, objects);
    // Removal hands objects back to the pools, so the HIDs are kept and each
    // object is found again before it is touched.
    std::vector<int32> hids;
    hids.reserve(objects.size());
    for (CBaseObject* object : objects)
        hids.push_back(object->m_ID);
    for (int32 hid : hids) {
        CBaseObject* object = manager->FindObject(hid);
        if (!object)
            continue;
        if (object->m_Variation >= GetVariationCount(object->m_GUID))
            object->SetVariation(0, false);
        if (!GetGUIDVariation(object->m_GUID, object->m_Variation))
            manager->RemoveObject(object);
    }
}
