/*
 * Serves the game's objects and properties from memory pools, adding a pool of handles and one
 * pool per game property type to those of CGOPMemPoolManager. The constructor registers the
 * property pools under their types; later a property is asked for by group, the group is mapped to
 * a type, and the base class creates it from that type. Object types and groups that are not
 * handled here are passed on to the base class. The registrations and the group mapping cover the
 * same set of types and have to stay in step.
 */
#include "Components2/GOP/GameMemPoolManager.h"

#include "Game/GameProperties.h"
#include "data/PropertyData.h"
#include "engine/services/Assert.h"

#include <new>

// A new property class needs two entries: a pool registered here and a case in
// GetPropertyTypeForGroup. With only the first, its group would be left to the base class mapping.
CGameMemPoolManager::CGameMemPoolManager() : m_HandlePool(128)
{
    // On each of these lines the constant is the key the pool is registered under and the template
    // argument is the class it holds, so both must name the same property.
    RegisterPool(PROPERTYTYPE_BUILDING, new CPropertyPool<CPropertyBuilding>(128));
    RegisterPool(PROPERTYTYPE_WALKING, new CPropertyPool<CPropertyWalking>(128));
    RegisterPool(PROPERTYTYPE_SHIPCOMBAT, new CPropertyPool<CPropertyShipCombat>(128));
    RegisterPool(PROPERTYTYPE_SELECTION, new CPropertyPool<CPropertySelection>(128));
    RegisterPool(PROPERTYTYPE_RESIDENCEBUILDING, new CPropertyPool<CPropertyResidenceBuilding>(128));
    RegisterPool(PROPERTYTYPE_FARM, new CPropertyPool<CPropertyFarm>(128));
    RegisterPool(PROPERTYTYPE_FACTORY, new CPropertyPool<CPropertyFactory>(128));
    RegisterPool(PROPERTYTYPE_HITPOINTS, new CPropertyPool<CPropertyHitpoints>(128));
    RegisterPool(PROPERTYTYPE_MAINTENANCECOST, new CPropertyPool<CPropertyMaintenanceCost>(128));
    RegisterPool(PROPERTYTYPE_TRANSPORT, new CPropertyPool<CPropertyTransport>(128));
    RegisterPool(PROPERTYTYPE_SHIP, new CPropertyPool<CPropertyShip>(128));
    RegisterPool(PROPERTYTYPE_DYING, new CPropertyPool<CPropertyDying>(128));
    RegisterPool(PROPERTYTYPE_FARMFIELD, new CPropertyPool<CPropertyFarmfield>(128));
    RegisterPool(PROPERTYTYPE_FEEDBACKUNIT, new CPropertyPool<CPropertyFeedbackUnit>(128));
    RegisterPool(PROPERTYTYPE_INFOLAYER, new CPropertyPool<CPropertyInfoLayer>(128));
    RegisterPool(PROPERTYTYPE_ITEMCONTAINER, new CPropertyPool<CPropertyItemContainer>(128));
    RegisterPool(PROPERTYTYPE_ARMY, new CPropertyPool<CPropertyArmy>(128));
    RegisterPool(PROPERTYTYPE_THIRDPARTYOBJECT, new CPropertyPool<CPropertyThirdPartyObject>(128));
    RegisterPool(PROPERTYTYPE_MILITARYOBJECT, new CPropertyPool<CPropertyMilitaryObject>(128));
    RegisterPool(PROPERTYTYPE_SHIPPRODUCTION, new CPropertyPool<CPropertyShipProduction>(128));
    RegisterPool(PROPERTYTYPE_RESOURCE, new CPropertyPool<CPropertyResource>(128));
    RegisterPool(PROPERTYTYPE_DISASTER, new CPropertyPool<CPropertyDisaster>(128));
    RegisterPool(PROPERTYTYPE_MILITARYCLAIMDEMAND, new CPropertyPool<CPropertyMilitaryClaimDemand>(128));
    // The member pool exists before this body runs and has given out nothing yet, so the block
    // size is in place before the first handle is allocated.
    m_HandlePool.SetBlockSize(500);
}

// This body runs before the base class destructor, so the handles are released while the base part
// of the manager is still whole.
CGameMemPoolManager::~CGameMemPoolManager()
{
    m_HandlePool.ReleaseAll();
}

CBaseObject* CGameMemPoolManager::AllocateObject(int32 objectType)
{
    // Type 1 is the only type taken from the handle pool. The text is passed along for the case
    // that no memory is left for another block.
    if (objectType == 1)
        return AllocateFromPoolOrDie(m_HandlePool, "CGameMemPoolManager: out of memory for a block of game objects");
    return CGOPMemPoolManager::AllocateObject(objectType);
}

// Returns an object to the pool it came from; null is ignored.
void CGameMemPoolManager::FreeObject(CBaseObject* object)
{
    if (!object)
        return;
    // The object itself tells which pool owns it, as its type number is not passed in. Anything
    // that is not an engine object is cast to CHandle unchecked, so IsEngineObject must be false
    // for handles and true for objects of m_ObjectPool.
    if (object->IsEngineObject())
        m_ObjectPool.Free(object);
    else
        m_HandlePool.Free(static_cast<CHandle*>(object));
}

CObjectProperty* CGameMemPoolManager::CreatePropertyForGroup(int32 groupId)
{
    return CreatePropertyOfType(GetPropertyTypeForGroup(groupId));
}

int32 CGameMemPoolManager::GetPropertyTypeForGroup(int32 groupId)
{
    switch (groupId) {
    case PROPERTYGROUP_BUILDING: return PROPERTYTYPE_BUILDING;
    case PROPERTYGROUP_WALKING: return PROPERTYTYPE_WALKING;
    case PROPERTYGROUP_SHIPCOMBAT: return PROPERTYTYPE_SHIPCOMBAT;
    case PROPERTYGROUP_SELECTION: return PROPERTYTYPE_SELECTION;
    case PROPERTYGROUP_RESIDENCEBUILDING: return PROPERTYTYPE_RESIDENCEBUILDING;
    case PROPERTYGROUP_FARM: return PROPERTYTYPE_FARM;
    case PROPERTYGROUP_FACTORY: return PROPERTYTYPE_FACTORY;
    case PROPERTYGROUP_HITPOINTS: return PROPERTYTYPE_HITPOINTS;
    case PROPERTYGROUP_MAINTENANCECOST: return PROPERTYTYPE_MAINTENANCECOST;
    case PROPERTYGROUP_TRANSPORT: return PROPERTYTYPE_TRANSPORT;
    case PROPERTYGROUP_SHIP: return PROPERTYTYPE_SHIP;
    case PROPERTYGROUP_DYING: return PROPERTYTYPE_DYING;
    case PROPERTYGROUP_FARMFIELD: return PROPERTYTYPE_FARMFIELD;
    case PROPERTYGROUP_FEEDBACKUNIT: return PROPERTYTYPE_FEEDBACKUNIT;
    case PROPERTYGROUP_INFOLAYER: return PROPERTYTYPE_INFOLAYER;
    case PROPERTYGROUP_ITEMCONTAINER: return PROPERTYTYPE_ITEMCONTAINER;
    case PROPERTYGROUP_ARMY: return PROPERTYTYPE_ARMY;
    case PROPERTYGROUP_THIRDPARTYOBJECT: return PROPERTYTYPE_THIRDPARTYOBJECT;
    case PROPERTYGROUP_MILITARYOBJECT: return PROPERTYTYPE_MILITARYOBJECT;
    case PROPERTYGROUP_SHIPPRODUCTION: return PROPERTYTYPE_SHIPPRODUCTION;
    case PROPERTYGROUP_RESOURCE: return PROPERTYTYPE_RESOURCE;
    case PROPERTYGROUP_DISASTER: return PROPERTYTYPE_DISASTER;
    case PROPERTYGROUP_MILITARYCLAIMDEMAND: return PROPERTYTYPE_MILITARYCLAIMDEMAND;
    // Groups without a case above keep the type the base class gives them.
    default: return CGOPMemPoolManager::GetPropertyTypeForGroup(groupId);
    }
}
