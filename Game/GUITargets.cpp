#include "Game/GUITargets.h"

#include "Components2/GOP/BaseObject.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Island/Island.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBuilding.h"

CBaseObject* GetWarehouseObjectFor(CWorldManager* world, CBaseObject* object)
{
    const CPropertyDataContainer* data = object ? object->GetPropertyData() : nullptr;
    if (!data || !data->GetWarehouse())
        return object;
    const CPropertyDataBuilding* building = data->GetBuilding();
    if (building && building->GetBuildingType() == CIsland::CATEGORY_KONTOR)
        return object;
    const CIsland* island = world ? world->GetIsland(object->GetIslandID()) : nullptr;
    if (!island)
        return object;
    const int32 hid = island->GetWarehouseHID(object->m_PlayerID);
    CBaseObject* warehouse = hid != -1 ? world->FindObject(hid) : nullptr;
    return warehouse ? warehouse : object;
}

CWarehouse* GetIslandWarehouse(CWorldManager* world, int32 islandId, int32 player)
{
    const CIsland* island = world ? world->GetIsland(islandId) : nullptr;
    return island ? island->GetWarehouse(player) : nullptr;
}

void FormatSignedValue(int32 value, CZQStringW& out, bool percent)
{
    if (value > 0)
        out.Format(percent ? u"+%d%%" : u"+%d", value);
    else
        out.Format(percent ? u"%d%%" : u"%d", value);
}
