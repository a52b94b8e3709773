#pragma once
// The building property's registration with the island that the object
// layer makes on creation and undoes on removal: a double of that layer, so
// the bundled map's buildings stand in their islands' building lists.

#include "Components2/GOP/PropertyPool.h"
#include "Game/GameMemPoolManager.h"
#include "Game/GameObjectProperty.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"

class CRegisteringBuilding : public CGameObjectProperty
{
public:
    int32 GetTypeID() const override { return PROPERTYTYPE_BUILDING; }
    bool NeedsUpdate() const override { return false; }
    void Create(int32) override
    {
        if (CHandle* handle = dynamic_cast<CHandle*>(m_Owner); handle && GetIsland())
            GetIsland()->RegisterObject(handle->GetBuildingType(), handle->m_PlayerID, handle->m_ID);
    }
    void Destroy(int32) override
    {
        if (CHandle* handle = dynamic_cast<CHandle*>(m_Owner); handle && GetIsland())
            GetIsland()->UnregisterObject(handle->GetBuildingType(), handle->m_PlayerID, handle->m_ID);
    }
};

class CRegisteringPools : public CGameMemPoolManager
{
public:
    CRegisteringPools() { RegisterPool(PROPERTYTYPE_BUILDING, new CPropertyPool<CRegisteringBuilding>(64)); }
    CObjectProperty* CreatePropertyForGroup(int32 groupId) override
    {
        const int32 type = GetPropertyTypeForGroup(groupId);
        if (type == PROPERTYTYPE_BUILDING)
            return CreatePropertyOfType(type);
        return CGameMemPoolManager::CreatePropertyForGroup(groupId);
    }
};
