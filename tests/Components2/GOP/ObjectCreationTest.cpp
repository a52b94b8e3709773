/*
 * Takes objects through creation, lookup and removal on a live manager, using assets loaded from
 * the game folder. Each test builds its own CRecordingManager, so HIDs start at 1 again and the
 * expected IDs and registry counts can be plain numbers. CreateObject turns a GUID into a pooled
 * object that is entered into one registry; the tests then find it by HID, name or rectangle and
 * check that removal undoes the registry entry, the snap link and the pool slot. Two helper
 * classes replace the pool, so that an object can change the registry it reports while it is
 * alive.
 */
#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/BaseObjectManager.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GOPMemPoolManager.h"
#include "data/AssetDefinitions.h"

#include "GameFolderTest.h"
#include "TestManagers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <typeinfo>

namespace {

constexpr int32 kRock = 100001;      // nature, with nature and blocking groups
constexpr int32 kWarehouse = 101001; // game object
constexpr int32 kDirtRoad = 101101;  // simple object

// A tile is 4096 units wide, so adding 2048 lands in its middle: TileCentre(11, 20) gives x =
// 47104 and z = 83968. The z tile is what objects later report through GetTileY.
CFixedVector3 TileCentre(int32 x, int32 z)
{
    return CFixedVector3(x * 4096 + 2048, 0, z * 4096 + 2048);
}

// Loads the game folder's own asset files into the program's definitions;
// nothing is written there.
class ObjectCreationTest : public CGameFolderTest {};

// An object whose asset can be made to name another registry, as a
// definition reload may do.
class CShiftingObject : public CBaseObject {
public:
    // Static, so it acts on all shifting objects at once and outlives a test. A negative value
    // hands the question back to the base class.
    static inline int32 s_ReportedIndex = -1;
    int32 GetRegistryIndex() const override
    {
        return s_ReportedIndex >= 0 ? s_ReportedIndex : CBaseObject::GetRegistryIndex();
    }
};

// Ignores the requested registry and serves every allocation from one pool of shifting objects.
// The cast in FreeObject holds only because nothing but AllocateObject supplies the objects that
// come back.
class CShiftingPools : public CGOPMemPoolManager {
public:
    CBaseObject* AllocateObject(int32) override { return m_Shifting.Allocate(); }
    void FreeObject(CBaseObject* object) override { m_Shifting.Free(static_cast<CShiftingObject*>(object)); }
    CFreeingRawObjectPool<CShiftingObject> m_Shifting;
};

} // namespace

TEST_F(ObjectCreationTest, ObjectsOfTheBundledAssetsAreCreatedFoundAndDestroyed)
{
    CRecordingManager manager;
    manager.SetWorldSize(64, 64);
    struct SCase {
        int32 m_GUID;
        int32 m_Registry;
    };
    // The rock has to stay first: the checks after the loop use made[0] as the rock, and its HID 1
    // and tile 11 are written into them.
    const SCase cases[] = {{kRock, 2}, {kWarehouse, 1}, {kDirtRoad, 0}};
    int32 expectedHID = 1;
    std::vector<CBaseObject*> made;
    // Far enough apart that no footprint clears the nature under another.
    for (const SCase& c : cases) {
        // HIDs 1, 2 and 3 put the objects on x tiles 11, 27 and 43, all inside the 64 tile world.
        const CFixedVector3 at = TileCentre(16 * expectedHID - 5, 20);
        CBaseObject* object = manager.CreateObject(3, c.m_GUID, 0, &at, 90 * 4096, 0);
        ASSERT_NE(object, nullptr) << c.m_GUID;
        // The counter moves on here, so the tile check further down computes from the object's own
        // ID instead.
        EXPECT_EQ(object->m_ID, expectedHID++);
        EXPECT_EQ(object->m_GUID, c.m_GUID);
        EXPECT_EQ(object->m_PlayerID, 3);
        EXPECT_EQ(object->m_Direction, 90 * 4096);
        EXPECT_EQ(object->m_Position.m_x, at.m_x);
        EXPECT_EQ(object->GetTileX(), 16 * object->m_ID - 5);
        EXPECT_EQ(object->GetTileY(), 20);
        EXPECT_EQ(object->GetRegisteredIndex(), c.m_Registry);
        EXPECT_EQ(manager.GetRegistryObjectCount(c.m_Registry), 1);
        EXPECT_EQ(manager.FindObject(object->m_ID), object);
        made.push_back(object);
    }
    // The rock carries its engine properties.
    EXPECT_NE(made[0]->GetProperty(PROPERTYTYPE_NATURE), nullptr);
    EXPECT_NE(made[0]->GetProperty(PROPERTYTYPE_BLOCKING), nullptr);

    std::vector<CBaseObject*> found;
    // The rectangle spans the whole world, yet only the rock comes back, because the warehouse and
    // the road are in registries 1 and 0.
    manager.GetObjectsInRect(2, RECT {0, 0, 64, 64}, found);
    EXPECT_EQ(found, std::vector<CBaseObject*>({made[0]}));

    // Both values are taken before the removal: the free count to compare against, and the HID
    // because the object must not be read once it is back in the pool.
    const uint32 freeObjects = manager.GetPoolManager()->GetObjectPool().GetFreeCount();
    const int32 hid = made[0]->m_ID;
    manager.SetObjectName(hid, CZQString("Old rock"));
    manager.RemoveObject(made[0]);
    EXPECT_EQ(manager.FindObject(hid), nullptr);
    EXPECT_EQ(manager.GetRegistryObjectCount(2), 0);
    EXPECT_EQ(manager.GetPoolManager()->GetObjectPool().GetFreeCount(), freeObjects + 1);
    // The blocking rock refreshed the farms of its own tile.
    ASSERT_EQ(manager.m_FarmRefreshes.size(), 1u);
    // Left and right are both 11, so the rectangle includes its right edge and covers a single
    // tile column.
    EXPECT_EQ(manager.m_FarmRefreshes[0].left, 11);
    EXPECT_EQ(manager.m_FarmRefreshes[0].top, 20);
    EXPECT_EQ(manager.m_FarmRefreshes[0].right, 11);
    // The name outlives the object; HIDs are never handed out again.
    EXPECT_EQ(manager.FindObjectByName(CZQString("Old rock")), hid);
    const CFixedVector3 at = TileCentre(1, 1);
    // The three objects used HIDs 1 to 3. The rock's 1 is free again by now, but the next object
    // still gets 4.
    EXPECT_EQ(manager.CreateObjectHID(__FILE__, __LINE__, "test", 0, &at, 0, kRock, 0, 0), 4);
}

TEST_F(ObjectCreationTest, UnknownGUIDsUseNoHIDAndLinkNoPartner)
{
    CRecordingManager manager;
    const CFixedVector3 at = TileCentre(1, 1);
    // The last argument asks for a link to HID 5. The creation fails first, so 5 must still have
    // no partner below.
    EXPECT_EQ(manager.CreateObject(0, 999999, 0, &at, 0, 5), nullptr);
    EXPECT_EQ(manager.CreateObjectHID("f", 1, "g", 0, &at, 0, 999999, 0, 5), -1);
    EXPECT_EQ(manager.GetSnapPartner(5), 0);
    // Two failed creations have not moved the counter, so an HID is drawn only once the GUID has
    // been resolved.
    EXPECT_EQ(manager.PeekNextObjectID(), 1);
    // The tuning asset has no object group.
    EXPECT_EQ(manager.CreateObject(0, 1, 0, &at, 0, 0), nullptr);
    // Even a valid GUID yields null when there is no pool to allocate from.
    manager.SetPoolManager(nullptr);
    EXPECT_EQ(manager.CreateObject(0, kRock, 0, &at, 0, 0), nullptr);
}

TEST_F(ObjectCreationTest, ASnapPartnerIsLinkedOnCreationAndUnlinkedOnRemoval)
{
    CRecordingManager manager;
    manager.SetWorldSize(32, 32);
    const CFixedVector3 at = TileCentre(4, 4);
    CBaseObject* first = manager.CreateObject(0, kDirtRoad, 0, &at, 0, 0);
    ASSERT_NE(first, nullptr);
    // Zero means no partner, which cannot clash with an object because HIDs start at 1.
    EXPECT_EQ(manager.GetSnapPartner(first->m_ID), 0);
    CBaseObject* second = manager.CreateObject(0, kDirtRoad, 0, &at, 0, first->m_ID);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(manager.GetSnapPartner(first->m_ID), second->m_ID);
    EXPECT_EQ(manager.GetSnapPartner(second->m_ID), first->m_ID);
    const int32 firstHID = first->m_ID;
    // Only the second road goes. The entry of the surviving one must be cleared too, or it would
    // keep naming an HID that no longer exists.
    manager.RemoveObject(second);
    EXPECT_EQ(manager.GetSnapPartner(firstHID), 0);
}

TEST_F(ObjectCreationTest, PositionsOffEveryIslandGetIslandZero)
{
    CRecordingManager manager;
    manager.SetWorldSize(64, 64);
    CIslandRecord* island = manager.GetIsland(1, true);
    // The island starts at tile 16, so the land position on tile 20 is inside it and the sea
    // position on tile 2 is not.
    island->SetRect(16, 16, 16, 16);
    island->GetUsedChunks().Fill(true);
    const CFixedVector3 sea = TileCentre(2, 2);
    const CFixedVector3 land = TileCentre(20, 20);
    CBaseObject* onSea = manager.CreateObject(0, kRock, 0, &sea, 0, 0);
    CBaseObject* onLand = manager.CreateObject(0, kRock, 0, &land, 0, 0);
    ASSERT_NE(onSea, nullptr);
    ASSERT_NE(onLand, nullptr);
    EXPECT_EQ(manager.GetObjectIslandID(onSea->m_ID), 0);
    EXPECT_EQ(manager.GetObjectIslandID(onLand->m_ID), 1);
    // Island zero does not prevent creation: the rock at sea is registered just like the one on
    // land.
    EXPECT_EQ(manager.GetRegistryObjectCount(2), 2);
}

TEST_F(ObjectCreationTest, RemovalUsesTheRegistryTheObjectWasEnteredInto)
{
    CRecordingManager manager;
    // Has to come before CreateObject, so that the rock is allocated as a CShiftingObject.
    manager.SetPoolManager(new CShiftingPools());
    manager.SetWorldSize(32, 32);
    CShiftingObject::s_ReportedIndex = -1;
    const CFixedVector3 at = TileCentre(3, 3);
    CBaseObject* rock = manager.CreateObject(0, kRock, 0, &at, 0, 0);
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(manager.GetRegistryObjectCount(2), 1);
    const int32 hid = rock->m_ID;
    // After a reload the asset would name the Grass registry.
    CShiftingObject::s_ReportedIndex = 3;
    // GetRegistryIndex now answers 3 although the rock was entered into registry 2. Removal
    // through the reported index would leave the count of registry 2 at 1.
    manager.RemoveObject(rock);
    CShiftingObject::s_ReportedIndex = -1;
    EXPECT_EQ(manager.GetRegistryObjectCount(2), 0);
    EXPECT_EQ(manager.FindObject(hid), nullptr);
}

TEST_F(ObjectCreationTest, ObjectsRemovedDuringARegistryWalkAreFreedAfterIt)
{
    CRecordingManager manager;
    manager.SetWorldSize(32, 32);
    const CFixedVector3 at = TileCentre(3, 3);
    CBaseObject* road = manager.CreateObject(0, kDirtRoad, 0, &at, 0, 0);
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(road->GetRegisteredIndex(), 0);
    // A removal request is carried out by the tick's owner, not during the walk.
    road->RequestRemoval();
    manager.AdvanceGameTime(100);
    // The request has only queued a message, so the road can still be found after time has
    // advanced.
    EXPECT_EQ(manager.FindObject(road->m_ID), road);
    // Element 2 of a message is the HID to remove. The road pointer must not be used after this
    // loop.
    for (const auto& message : manager.TakeNextGametickMessages())
        manager.RemoveObjectByHID(message[2]);
    EXPECT_EQ(manager.GetRegistryObjectCount(0), 0);
}

TEST_F(ObjectCreationTest, AManagerGoesDownWithBlockingObjectsStillStanding)
{
    // Each registry goes before the next; the blocking objects of the later
    // ones must not reach back into those already deleted.
    for (int32 guid : {kRock, kWarehouse}) {
        // Declared inside the loop, so the manager is destroyed at the end of each pass with both
        // objects still in it. The road is in registry 0, the blocking object in 2 for the rock
        // and 1 for the warehouse.
        CRecordingManager manager;
        manager.SetWorldSize(32, 32);
        const CFixedVector3 at = TileCentre(8, 8);
        ASSERT_NE(manager.CreateObject(0, kDirtRoad, 0, &at, 0, 0), nullptr);
        ASSERT_NE(manager.CreateObject(0, guid, 0, &at, 0, 0), nullptr) << guid;
    }
    // The destructor must also clear the global instance, or later code would reach a dead
    // manager.
    EXPECT_EQ(CGOPManager::GetInstance(), nullptr);
}
