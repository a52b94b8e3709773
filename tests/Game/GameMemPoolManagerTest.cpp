// The game's pools: game objects, one pool per game property class, the
// two-way type table and the gate that keeps incomplete classes out of games.

#include "Game/GameMemPoolManager.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/EngineProperties.h"
#include "Components2/GOP/PropertyMesh.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameObjectProperty.h"
#include "Game/GameProperties.h"
#include "Game/Handle.h"
#include "data/PropertyData.h"
#include "tests/Components2/GOP/GameFolderTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <typeinfo>

namespace
{

// Object and asset numbers used only by the world test at the end. The rock is made there with
// object type 0 and the warehouse with type 1, which is what sends them to different pools.
constexpr int32 kRock = 100001;
constexpr int32 kWarehouse = 101001;

// Reaches the free and block counters of one property pool. The cast gives null both when the
// manager has no pool for the type and when that pool holds another class than T, so callers
// assert the result before reading a counter.
template <class T>
const CFreeingRawObjectPool<T>* PoolOf(const CGOPMemPoolManager& manager, int32 typeId)
{
    return dynamic_cast<const CPropertyPool<T>*>(manager.FindPool(typeId));
}

// A tile is 4096 fixed-point units wide and 2048 is half of it, so tile 8 gives 8 * 4096 + 2048 =
// 34816 on x and on z. The height stays 0.
CFixedVector3 TileCentre(int32 x, int32 z)
{
    return CFixedVector3(x * 4096 + 2048, 0, z * 4096 + 2048);
}

class GameMemPoolManagerObjectTest : public CGameFolderTest {};

} // namespace

TEST(GameMemPoolManagerTest, TheTypeTableAnswersBothWaysWithTheElementNames)
{
    // One row ties a property group, its type, its element name and its class together, so the
    // loop can test both directions of the table from the same data. Holding type_info by
    // reference is fine, because typeid objects live until the program ends.
    struct SCase {
        int32 m_Group;
        int32 m_Type;
        const char* m_Name;
        const std::type_info& m_Class;
    };
    // The types run from 8 to 30 without a gap while the groups jump about, so neither number can
    // be computed from the other. A new game property type needs its own row here.
    const SCase cases[] = {
        {0, 8, "Building", typeid(CPropertyBuilding)},
        {61, 9, "ShipCombat", typeid(CPropertyShipCombat)},
        {59, 10, "Resource", typeid(CPropertyResource)},
        {40, 11, "Ship", typeid(CPropertyShip)},
        {42, 12, "Walking", typeid(CPropertyWalking)},
        {60, 13, "Selection", typeid(CPropertySelection)},
        {6, 14, "ResidenceBuilding", typeid(CPropertyResidenceBuilding)},
        {17, 15, "Hitpoints", typeid(CPropertyHitpoints)},
        {2, 16, "Farm", typeid(CPropertyFarm)},
        {1, 17, "Factory", typeid(CPropertyFactory)},
        {20, 18, "Maintenance", typeid(CPropertyMaintenanceCost)},
        {30, 19, "Transport", typeid(CPropertyTransport)},
        {37, 20, "Dying", typeid(CPropertyDying)},
        {3, 21, "Farmfield", typeid(CPropertyFarmfield)},
        {38, 22, "FeedbackUnit", typeid(CPropertyFeedbackUnit)},
        {50, 23, "InfoLayer", typeid(CPropertyInfoLayer)},
        {19, 24, "ItemContainer", typeid(CPropertyItemContainer)},
        {46, 25, "Army", typeid(CPropertyArmy)},
        {63, 26, "ThirdPartyObject", typeid(CPropertyThirdPartyObject)},
        {54, 27, "MilitaryObject", typeid(CPropertyMilitaryObject)},
        {7, 28, "ShipProduction", typeid(CPropertyShipProduction)},
        {13, 29, "Disaster", typeid(CPropertyDisaster)},
        {53, 30, "MilitaryClaimDemand", typeid(CPropertyMilitaryClaimDemand)},
    };
    CGameMemPoolManager manager;
    // The two directions have different owners: group to type is a static function of the pool
    // manager, type to group is asked of a world manager.
    CWorldManager world(nullptr, nullptr, nullptr);
    for (const SCase& c : cases) {
        EXPECT_EQ(CGameMemPoolManager::GetPropertyTypeForGroup(c.m_Group), c.m_Type) << c.m_Group;
        EXPECT_EQ(world.GetTypeGroupID(c.m_Type), c.m_Group) << c.m_Type;
        EXPECT_STREQ(CGameObjectProperty::GetNameOfType(c.m_Type), c.m_Name);
        // The pool of the class exists; the property names itself and needs no tick.
        CObjectProperty* property = manager.CreatePropertyOfType(c.m_Type);
        // The check has to stop the test, since typeid on a dereferenced null pointer in the next
        // line would throw.
        ASSERT_NE(property, nullptr) << c.m_Type;
        // This compares the dynamic type exactly. A pool that made a subclass or a neighbouring
        // class would fail here even where a dynamic_cast would succeed.
        EXPECT_EQ(typeid(*property), c.m_Class) << c.m_Type;
        EXPECT_EQ(property->GetTypeID(), c.m_Type);
        EXPECT_EQ(property->GetNameString(), c.m_Name);
        // Of the built classes the walking, dying, ship, ship combat, army and military properties tick.
        const bool ticks = c.m_Type == PROPERTYTYPE_WALKING || c.m_Type == PROPERTYTYPE_DYING ||
                           c.m_Type == PROPERTYTYPE_SHIP || c.m_Type == PROPERTYTYPE_SHIPCOMBAT ||
                           c.m_Type == PROPERTYTYPE_ARMY || c.m_Type == PROPERTYTYPE_MILITARYOBJECT;
        // The expectation runs both ways: Walking (12) must ask for ticks and Building (8) must
        // not. A class that starts or stops ticking has to be changed in the condition above too.
        EXPECT_EQ(property->NeedsUpdate(), ticks) << c.m_Type;
        EXPECT_NE(dynamic_cast<CGameObjectProperty*>(property), nullptr);
        manager.FreeProperty(property);
    }
    // The engine types keep their table; groups and types without a partner map to none.
    EXPECT_EQ(CGameMemPoolManager::GetPropertyTypeForGroup(52), PROPERTYTYPE_MESH);
    // Groups and types are separate number ranges. Group 9 is the wall, while type 9 in the table
    // above is ShipCombat of group 61.
    EXPECT_EQ(CGameMemPoolManager::GetPropertyTypeForGroup(9), PROPERTYTYPE_WALL);
    EXPECT_EQ(world.GetTypeGroupID(PROPERTYTYPE_MESH), 52);
    // The two directions report a miss differently: an unknown group gives type -1, an unknown
    // type gives kNoPropertyGroup.
    EXPECT_EQ(CGameMemPoolManager::GetPropertyTypeForGroup(PROPERTYGROUP_NORIA), -1);
    EXPECT_EQ(world.GetTypeGroupID(31), kNoPropertyGroup);
    // An unknown type has an empty name, not a null one; EXPECT_STREQ would tell the two apart. 7
    // and 31 are the numbers just outside the table's 8 to 30.
    EXPECT_STREQ(CGameObjectProperty::GetNameOfType(7), "");
    EXPECT_STREQ(CGameObjectProperty::GetNameOfType(31), "");
    // -1 is also what the group look-up returns for a miss, so its result can be passed straight
    // on and yields no property.
    EXPECT_EQ(manager.CreatePropertyOfType(-1), nullptr);
    EXPECT_EQ(manager.CreatePropertyOfType(31), nullptr);
}

TEST(GameMemPoolManagerTest, EveryIncompleteClassIsGatedAndNamesItsIssue)
{
    CGameMemPoolManager manager;
    // The complete classes are made from their groups.
    const std::set<int32> complete = {PROPERTYTYPE_BUILDING, PROPERTYTYPE_WALKING, PROPERTYTYPE_HITPOINTS,
                                      PROPERTYTYPE_MAINTENANCECOST, PROPERTYTYPE_RESIDENCEBUILDING,
                                      PROPERTYTYPE_RESOURCE, PROPERTYTYPE_SELECTION, PROPERTYTYPE_MILITARYCLAIMDEMAND,
                                      PROPERTYTYPE_INFOLAYER, PROPERTYTYPE_FACTORY, PROPERTYTYPE_TRANSPORT,
                                      PROPERTYTYPE_ARMY, PROPERTYTYPE_MILITARYOBJECT, PROPERTYTYPE_DYING,
                                      PROPERTYTYPE_DISASTER, PROPERTYTYPE_FARM, PROPERTYTYPE_FARMFIELD,
                                      PROPERTYTYPE_ITEMCONTAINER, PROPERTYTYPE_SHIPPRODUCTION, PROPERTYTYPE_SHIP,
                                      PROPERTYTYPE_SHIPCOMBAT, PROPERTYTYPE_FEEDBACKUNIT,
                                      PROPERTYTYPE_THIRDPARTYOBJECT};
    // The last type belongs to the range, hence the <= in the loop.
    for (int32 type = PROPERTYTYPE_GAME_FIRST; type <= PROPERTYTYPE_GAME_LAST; ++type) {
        const char* issue = CGameMemPoolManager::GetGatingIssue(type);
        // Creation starts from the group here, not from the type as in the test above. The type is
        // first turned into its group, so the later GetTypeID check proves the round trip type,
        // group, property, type.
        CObjectProperty* made = manager.CreatePropertyForGroup(CGameObjectProperty::GetGroupOfType(type));
        // The gate has two signs that must agree: a complete class has no issue and can be made, a
        // gated one has an issue text and yields null. In the second case there is nothing to
        // free.
        if (complete.count(type)) {
            EXPECT_EQ(issue, nullptr) << type;
            ASSERT_NE(made, nullptr) << type;
            EXPECT_EQ(made->GetTypeID(), type);
            manager.FreeProperty(made);
            continue;
        }
        ASSERT_NE(issue, nullptr) << type;
        EXPECT_GT(std::strlen(issue), 0u);
        EXPECT_EQ(made, nullptr) << type;
    }
    // Engine groups are not gated.
    EXPECT_EQ(CGameMemPoolManager::GetGatingIssue(PROPERTYTYPE_WALL), nullptr);
    // 9 is a group number here. Reading it as a type would make a ShipCombat property, which the
    // class check below would catch.
    CObjectProperty* wall = manager.CreatePropertyForGroup(9);
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(typeid(*wall), typeid(CPropertyWall));
    manager.FreeProperty(wall);
}

TEST(GameMemPoolManagerTest, FirstGamePropertyTakesOneBlockOf128AndHandsOutItsLastItem)
{
    CGameMemPoolManager manager;
    auto* first = static_cast<CPropertyBuilding*>(manager.CreatePropertyOfType(PROPERTYTYPE_BUILDING));
    auto* second = static_cast<CPropertyBuilding*>(manager.CreatePropertyOfType(PROPERTYTYPE_BUILDING));
    const auto* pool = PoolOf<CPropertyBuilding>(manager, 8);
    ASSERT_NE(pool, nullptr);
    // Both properties came out of one block: 128 items less the two handed out leaves 126 free.
    EXPECT_EQ(pool->GetBlockCount(), 1u);
    EXPECT_EQ(pool->GetFreeCount(), 126u);
    // Items are handed out from the end of the block downwards, so the second one lies exactly one
    // object below the first.
    EXPECT_EQ(second, first - 1);
    manager.FreeProperty(second);
    manager.FreeProperty(first);
}

TEST(GameMemPoolManagerTest, ObjectTypeChoosesThePoolAndIsEngineObjectSendsItBack)
{
    CGameMemPoolManager manager;
    // Object type 1 is the one that selects the handle pool. Its block has 500 items, so 499 stay
    // free.
    CBaseObject* handle = manager.AllocateObject(1);
    EXPECT_EQ(typeid(*handle), typeid(CHandle));
    EXPECT_FALSE(handle->IsEngineObject());
    EXPECT_EQ(manager.GetHandlePool().GetBlockCount(), 1u);
    EXPECT_EQ(manager.GetHandlePool().GetFreeCount(), 499u);
    // Other types, negative ones included, fall back to the plain object pool instead of failing.
    // Each object goes back before the next is made, so the pool ends with its 500 items free.
    for (int32 type : {0, 2, -1}) {
        CBaseObject* object = manager.AllocateObject(type);
        EXPECT_EQ(typeid(*object), typeid(CBaseObject)) << type;
        EXPECT_TRUE(object->IsEngineObject());
        manager.FreeObject(object);
    }
    EXPECT_EQ(manager.GetObjectPool().GetFreeCount(), 500u);

    // FreeObject gets no type, only a base pointer, and has to ask the object which pool it
    // belongs to. A handle returned to the wrong pool would leave the handle count at 499.
    manager.FreeObject(handle);
    EXPECT_EQ(manager.GetHandlePool().GetFreeCount(), 500u);
    EXPECT_EQ(manager.GetObjectPool().GetFreeCount(), 500u);
    manager.FreeObject(nullptr);
    // The item freed last is handed out first, so the same address returns. Freeing null in
    // between must not disturb that order.
    EXPECT_EQ(manager.AllocateObject(1), handle);
    manager.FreeObject(handle);
}

TEST_F(GameMemPoolManagerObjectTest, TheGamePoolsMakeGameObjectsWithoutGatedProperties)
{
    CWorldManager manager(nullptr, nullptr, nullptr);
    manager.SetWorldSize(64, 64);
    const CFixedVector3 at = TileCentre(8, 8);
    CBaseObject* warehouse = manager.CreateObject(1, kWarehouse, 0, &at, 0, 0);
    ASSERT_NE(warehouse, nullptr);
    EXPECT_EQ(typeid(*warehouse), typeid(CHandle));
    EXPECT_FALSE(warehouse->IsEngineObject());
    // Only the complete classes of the asset's groups are made: the running
    // game holds no half-built property.
    for (int32 type = PROPERTYTYPE_GAME_FIRST; type <= PROPERTYTYPE_GAME_LAST; ++type) {
        // These six types are skipped here and demanded one by one below. Together the two parts
        // fix the exact set of game properties the warehouse carries.
        if (type != PROPERTYTYPE_MAINTENANCECOST && type != PROPERTYTYPE_HITPOINTS && type != PROPERTYTYPE_INFOLAYER &&
            type != PROPERTYTYPE_BUILDING && type != PROPERTYTYPE_SELECTION && type != PROPERTYTYPE_ITEMCONTAINER) {
            EXPECT_EQ(warehouse->GetProperty(type), nullptr) << type;
        }
    }
    EXPECT_NE(warehouse->GetProperty(PROPERTYTYPE_BUILDING), nullptr);
    EXPECT_NE(warehouse->GetProperty(PROPERTYTYPE_SELECTION), nullptr);
    EXPECT_NE(warehouse->GetProperty(PROPERTYTYPE_MAINTENANCECOST), nullptr);
    EXPECT_NE(warehouse->GetProperty(PROPERTYTYPE_ITEMCONTAINER), nullptr) << "the Kontor's item sockets";
    EXPECT_NE(warehouse->GetProperty(PROPERTYTYPE_HITPOINTS), nullptr);
    EXPECT_NE(warehouse->GetProperty(PROPERTYTYPE_INFOLAYER), nullptr);
    EXPECT_NE(warehouse->GetProperty(PROPERTYTYPE_MESH), nullptr);

    CBaseObject* rock = manager.CreateObject(0, kRock, 0, &at, 0, 0);
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(typeid(*rock), typeid(CBaseObject));

    // The cast is unchecked and relies on the world using the game's pools, which the CHandle made
    // above already shows.
    auto* pools = static_cast<CGameMemPoolManager*>(manager.GetPoolManager());
    // The counters are read after both objects exist and before either is removed, so each removal
    // must raise its own pool's count by exactly one.
    const uint32 handlesFree = pools->GetHandlePool().GetFreeCount();
    const uint32 objectsFree = pools->GetObjectPool().GetFreeCount();
    const int32 memory = pools->GetMemoryUsage();
    manager.RemoveObject(warehouse);
    manager.RemoveObject(rock);
    EXPECT_EQ(pools->GetHandlePool().GetFreeCount(), handlesFree + 1);
    EXPECT_EQ(pools->GetObjectPool().GetFreeCount(), objectsFree + 1);
    // Freed items stay with their pool: the free counts rise, but the memory in use does not fall.
    EXPECT_EQ(pools->GetMemoryUsage(), memory);
    EXPECT_EQ(manager.GetRegistryObjectCount(1), 0);
    EXPECT_EQ(manager.GetRegistryObjectCount(2), 0);
}
