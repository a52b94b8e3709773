/*
 * Hands out the memory for game objects and for the property objects attached to them, each class
 * from its own pool. The constructor registers one pool per game property type with the engine
 * manager it extends. After that, object requests and frees are split between the handle pool held
 * here and the engine's object pool. A property request goes from group id to type id, past the
 * gate table, to the pool registered under that type id.
 */
#include "Game/GameMemPoolManager.h"

#include "Game/GameProperties.h"
#include "data/PropertyData.h"
#include "engine/services/Assert.h"

#include <new>

// The 128 given to the handle pool holds only until the body ends, where the block size becomes
// 500. The base constructor has finished by then, so RegisterPool works on a fully built engine
// manager.
CGameMemPoolManager::CGameMemPoolManager() : m_HandlePool(128)
{
    // The type id is the only link between a request and its pool, so id and template class must
    // name the same property in each line. A new game type needs a line here as well as an entry
    // in kGatedBy, whose size follows the type range.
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
    m_HandlePool.SetBlockSize(500);
}

CGameMemPoolManager::~CGameMemPoolManager()
{
    // This body runs before the base destructor, so the handles are released while the engine
    // manager is still whole.
    m_HandlePool.ReleaseAll();
}

CBaseObject* CGameMemPoolManager::AllocateObject(int32 objectType)
{
    // Type 1 is served from m_HandlePool, while type 2, for example, goes on to the engine
    // manager. FreeObject has to mirror this split.
    if (objectType == 1)
        return AllocateFromPoolOrDie(m_HandlePool, "CGameMemPoolManager: out of memory for a block of game objects");
    return CGOPMemPoolManager::AllocateObject(objectType);
}

void CGameMemPoolManager::FreeObject(CBaseObject* object)
{
    if (!object)
        return;
    // The type id is not passed in, so the object itself tells where it came from. The cast holds
    // only because an object that is not an engine object was made as a CHandle by AllocateObject.
    // A wrong answer from IsEngineObject would put memory into the wrong pool.
    if (object->IsEngineObject())
        m_ObjectPool.Free(object);
    else
        m_HandlePool.Free(static_cast<CHandle*>(object));
}

namespace
{

// The completing issue of each game class, by type id; a class stays gated
// (its group makes nothing) until that issue completes it, so no running
// game and no savegame ever holds a half-built property. Every class is
// complete now, so no entry gates.
const char* const kGatedBy[PROPERTYTYPE_GAME_LAST - PROPERTYTYPE_GAME_FIRST + 1] = {
    nullptr,                                                          // 8 Building
    nullptr,                                                          // 9 ShipCombat
    nullptr,                                                          // 10 Resource
    nullptr,                                                          // 11 Ship
    nullptr,                                                          // 12 Walking
    nullptr,                                                          // 13 Selection
    nullptr,                                                          // 14 ResidenceBuilding
    nullptr,                                                          // 15 Hitpoints
    nullptr,                                                          // 16 Farm
    nullptr,                                                          // 17 Factory
    nullptr,                                                          // 18 MaintenanceCost
    nullptr,                                                          // 19 Transport
    nullptr,                                                          // 20 Dying
    nullptr,                                                          // 21 Farmfield
    nullptr,                                                          // 22 FeedbackUnit
    nullptr,                                                          // 23 InfoLayer
    nullptr,                                                          // 24 ItemContainer
    nullptr,                                                          // 25 Army
    nullptr,                                                          // 26 ThirdPartyObject
    nullptr,                                                          // 27 MilitaryObject
    nullptr,                                                          // 28 ShipProduction
    nullptr,                                                          // 29 Disaster
    nullptr,                                                          // 30 MilitaryClaimDemand
};

} // namespace

const char* CGameMemPoolManager::GetGatingIssue(int32 typeId)
{
    // The range test must come before the lookup: a group without a class gives type -1, which
    // would read entry -9. Such types count as not gated.
    if (typeId < PROPERTYTYPE_GAME_FIRST || typeId > PROPERTYTYPE_GAME_LAST)
        return nullptr;
    // The table starts at the first game type, so type 9 reads entry 1.
    return kGatedBy[typeId - PROPERTYTYPE_GAME_FIRST];
}

// Resolves the group with this class's own lookup, so that game groups are found before engine
// ones. A gated type ends in null before any pool is touched.
CObjectProperty* CGameMemPoolManager::CreatePropertyForGroup(int32 groupId)
{
    const int32 typeId = GetPropertyTypeForGroup(groupId);
    if (GetGatingIssue(typeId))
        return nullptr;
    return CreatePropertyOfType(typeId);
}

int32 CGameMemPoolManager::GetPropertyTypeForGroup(int32 groupId)
{
    const int32 typeId = CGameObjectProperty::GetTypeOfGroup(groupId);
    // Zero is a valid type here; only a negative result means that the group is no game group and
    // the engine table is asked. The function is static and merely hides the engine one, so calls
    // made through the engine class see the engine table alone.
    return typeId >= 0 ? typeId : CGOPMemPoolManager::GetPropertyTypeForGroup(groupId);
}
