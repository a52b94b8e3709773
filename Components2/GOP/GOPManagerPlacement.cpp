#include "Components2/GOP/GOPManager.h"

#include "Components2/GOP/GRIDManager.h"
#include "Components2/GOP/GUIDVariation.h"
#include "Components2/GOP/ObjectPlacement.h"
#include "Components2/GOP/PlacementTest.h"
#include "Components2/GOP/PropertyBlocking.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsObject.h"

#include <algorithm>

// TODO: least form over the raster test (issue 49 builds the full check of
// the object manager and replaces this in place): the footprint from the
// variation's build blockers (or the request's own shape), the tiles under
// it, land required while the land check is on, then the grid manager's
// blocking test. Missing: territory, coast, harbour and snapping rules.
bool CGOPManager::CanPlaceObject(CObjectPlacement& request)
{
    if (!m_GRIDManager)
        return false;
    if (request.m_Shapes.empty()) {
        if (request.m_Variation && !request.m_Variation->GetBuildBlockers().empty()) {
            SFootprintPlacement placement;
            placement.m_Position = request.m_Position;
            placement.m_Direction = request.m_Direction;
            BuildFootprintShapes(request.m_Footprint, request.m_Variation, placement);
            const CFixedVector2 at(request.m_Position.m_x, request.m_Position.m_z);
            for (const CAreaShape& blocker : request.m_Variation->GetBuildBlockers()) {
                request.m_Shapes.emplace_back();
                request.m_Shapes.back().SetTransformed(blocker.GetPoints(), at, request.m_Direction);
            }
        } else if (!request.m_Footprint.IsEmpty()) {
            request.m_Shapes.push_back(request.m_Footprint);
        }
    }
    if (request.m_Tiles.empty()) {
        for (CAreaShape& shape : request.m_Shapes) {
            const RECT tiles = GetShapeTileBounds(shape);
            for (int32 z = tiles.top; z < std::max<LONG>(tiles.bottom, tiles.top + 1); ++z)
                for (int32 x = tiles.left; x < std::max<LONG>(tiles.right, tiles.left + 1); ++x)
                    request.m_Tiles.push_back(POINT {x, z});
        }
    }
    if (request.m_CheckLand && (!request.m_Island || request.m_Island->GetID() == 0)) {
        request.m_Result = PLACEMENT_BLOCKED;
        return false;
    }
    for (const POINT& tile : request.m_Tiles)
        if (tile.x < 0 || tile.y < 0 || tile.x >= m_Width || tile.y >= m_Height) {
            request.m_Result = PLACEMENT_BLOCKED;
            return false;
        }
    request.m_Result = PLACEMENT_FREE;
    return !CheckPlacement(*m_GRIDManager, request);
}

int32 CGOPManager::GetBridgeForGap(int64 length, int32& guid)
{
    CPropertyDataContainer* asset = GetAssetByGUID(guid);
    const CPropertyDataObject* object = asset ? asset->GetObject() : nullptr;
    guid = object ? object->GetBridgeGUID() : 0;
    return static_cast<int32>(std::clamp<int64>((length >> 12) - 3, 0, 3));
}
