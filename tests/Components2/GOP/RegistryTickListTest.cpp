/*
 * Checks which objects a registry ticks and what happens to them when they are removed, parked,
 * re-keyed or cleared. The fixture takes objects from a counting pool, puts them into registry 0
 * and gives them a property that counts its updates, so a test can run Tick and read off who was
 * reached. Freed objects are counted by the pool. The properties belong to the fixture and not to
 * the objects, so their counters can still be read after an object is gone.
 */
#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/BaseObjectManager.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GOPMemPoolManager.h"

#include "TestManagers.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {

// A property whose need for ticks the test switches; it counts its updates.
class CCountingProperty : public CObjectProperty {
public:
    void Update() override
    {
        // Counted first, so the update shows even when the steps below remove the owner.
        ++m_Updates;
        if (m_OnUpdate)
            m_OnUpdate();
        // Removes the owner while its registry is in the middle of a tick. The registry index is
        // fixed at 0, so the owner must be listed there.
        if (m_RemoveOwnerOnUpdate)
            CGOPManager::GetInstance()->GetRegistry(0)->RemoveObject(GetOwnerHID());
    }
    void GetName(std::string& name) const override { name = "Counting"; }
    // Serves as the key in the object's property map, so an object can hold just one counting
    // property at a time.
    int32 GetTypeID() const override { return 9; }
    bool NeedsUpdate() const override { return m_Needs; }

    bool m_Needs = true;
    bool m_RemoveOwnerOnUpdate = false;
    std::function<void()> m_OnUpdate;
    int32 m_Updates = 0;
};

class CCountingObject : public CBaseObject {
public:
    void Give(CObjectProperty* property)
    {
        // The property is entered and initialised with its owner before the object asks for ticks,
        // so the request already finds a property that can answer NeedsUpdate.
        m_Properties[property->GetTypeID()] = property;
        property->Init(this, 0);
        RegisterForUpdate();
    }
};

class CCountingPools : public CGOPMemPoolManager {
public:
    CBaseObject* AllocateObject(int32) override { return m_Objects.Allocate(); }
    void FreeObject(CBaseObject* object) override
    {
        ++m_Freed;
        // The cast holds because AllocateObject takes its objects from this same pool of
        // CCountingObject.
        m_Objects.Free(static_cast<CCountingObject*>(object));
    }
    CFreeingRawObjectPool<CCountingObject> m_Objects;
    int32 m_Freed = 0;
};

class RegistryTickListTest : public ::testing::Test {
protected:
    RegistryTickListTest()
    {
        m_Manager.SetWorldSize(64, 64);
        m_Pools = new CCountingPools();
        m_Manager.SetPoolManager(m_Pools);
    }

    // Places an object in registry 0, in tile row 1. For tileX 4 the position is x = 4 * 4096 +
    // 100 = 16484 and z = 4196, which lies in the tile (4, 1) that is set by hand. HID, place and
    // registry index are set before the object is inserted, and the property comes last, when the
    // object is already registered.
    CCountingObject* Add(int32 hid, int32 tileX, CCountingProperty* property)
    {
        auto* object = static_cast<CCountingObject*>(m_Pools->AllocateObject(0));
        object->m_ID = hid;
        object->m_Position = CFixedVector3(tileX * 4096 + 100, 0, 4096 + 100);
        object->SetTile(tileX, 1);
        object->SetRegisteredIndex(0);
        Registry()->InsertIntoGrid(object);
        Registry()->AddObject(object);
        if (property)
            object->Give(property);
        return object;
    }
    CBaseObjectManager* Registry() { return m_Manager.GetRegistry(0); }
    // Properties outlive the manager, which releases the objects holding them.
    CCountingProperty& NewProperty() { return m_Properties.emplace_back(); }

    // A deque keeps references to its elements valid when more are appended; a vector could move
    // them and leave the objects with dangling pointers. It is declared before the manager because
    // members are destroyed in reverse order, so the manager goes first.
    std::deque<CCountingProperty> m_Properties;
    CRecordingManager m_Manager;
    CCountingPools* m_Pools;
};

} // namespace

TEST_F(RegistryTickListTest, OnlyObjectsWithTickingPropertiesAreTicked)
{
    CCountingProperty& ticking = NewProperty();
    CCountingProperty& idle = NewProperty();
    idle.m_Needs = false;
    Add(1, 1, &ticking);
    Add(2, 2, &idle);
    Add(3, 3, nullptr);
    EXPECT_EQ(Registry()->GetObjectCount(), 3);
    // All three objects are registered, but the one with the idle property and the one without any
    // stay off the tick list.
    EXPECT_EQ(Registry()->GetTickCount(), 1);
    EXPECT_TRUE(Registry()->IsTicked(1));
    EXPECT_FALSE(Registry()->IsTicked(2));
    Registry()->Tick();
    Registry()->Tick();
    EXPECT_EQ(ticking.m_Updates, 2);
    EXPECT_EQ(idle.m_Updates, 0);
}

TEST_F(RegistryTickListTest, RegistriesWithoutTickListsNeverListAnObject)
{
    CCountingProperty& ticking = NewProperty();
    // Built by hand because Add uses registry 0, while this case needs registry 2, which keeps no
    // tick list.
    auto* object = static_cast<CCountingObject*>(m_Pools->AllocateObject(0));
    object->m_ID = 5;
    object->SetRegisteredIndex(2);
    m_Manager.GetRegistry(2)->AddObject(object);
    object->Give(&ticking);
    EXPECT_EQ(m_Manager.GetRegistry(2)->GetTickCount(), 0);
    // Goes through the manager instead of the registry's own Tick: the property still wants
    // updates, but no list leads to it.
    m_Manager.AdvanceGameTime(100);
    EXPECT_EQ(ticking.m_Updates, 0);
}

TEST_F(RegistryTickListTest, AnObjectThatStopsNeedingTicksStaysListedAndDoesNothing)
{
    CCountingProperty& ticking = NewProperty();
    CCountingObject* object = Add(1, 1, &ticking);
    EXPECT_TRUE(object->RemoveFromUpdateList(&ticking));
    ticking.m_Needs = false;
    Registry()->Tick();
    // Being listed says that the object is visited, not that it has work: the entry remains
    // although its property has left the update list.
    EXPECT_TRUE(Registry()->IsTicked(1));
    EXPECT_EQ(ticking.m_Updates, 0);
}

TEST_F(RegistryTickListTest, AnObjectRemovedByItsOwnUpdateLeavesEveryMapAfterTheTick)
{
    CCountingProperty& suicidal = NewProperty();
    suicidal.m_RemoveOwnerOnUpdate = true;
    Add(1, 1, &suicidal);
    Registry()->Tick();
    EXPECT_EQ(suicidal.m_Updates, 1);
    // Checked once Tick has returned: the object is gone from the look-up, the count and the tick
    // list, and went back to the pool exactly once.
    EXPECT_EQ(Registry()->FindObject(1), nullptr);
    EXPECT_EQ(Registry()->GetObjectCount(), 0);
    EXPECT_EQ(Registry()->GetTickCount(), 0);
    EXPECT_EQ(m_Pools->m_Freed, 1);
}

TEST_F(RegistryTickListTest, ParkedObjectsAreNeitherFoundNorQueriedAndKeepTheirHID)
{
    CCountingProperty& ticking = NewProperty();
    Add(7, 4, &ticking);
    const RECT all {0, 0, 64, 64};
    // Parking and unparking report whether they changed anything: unparking an object that is not
    // parked fails, and so does parking it twice.
    EXPECT_FALSE(Registry()->UnparkObject(7));
    ASSERT_TRUE(Registry()->ParkObject(7));
    EXPECT_FALSE(Registry()->ParkObject(7));
    EXPECT_TRUE(Registry()->IsParked(7));
    EXPECT_EQ(Registry()->FindObject(7), nullptr);
    std::vector<CBaseObject*> found;
    Registry()->QueryRect(all, found);
    EXPECT_TRUE(found.empty());
    Registry()->Tick();
    EXPECT_EQ(ticking.m_Updates, 0);

    ASSERT_TRUE(Registry()->UnparkObject(7));
    ASSERT_NE(Registry()->FindObject(7), nullptr);
    EXPECT_EQ(Registry()->FindObject(7)->m_ID, 7);
    // The vector is still empty from the first query, so the single entry comes from this one.
    Registry()->QueryRect(all, found);
    EXPECT_EQ(found.size(), 1u);
    // The object ticks again without a new request; the count of 1 also shows that the tick while
    // parked was not made up for.
    Registry()->Tick();
    EXPECT_EQ(ticking.m_Updates, 1);
}

TEST_F(RegistryTickListTest, ClearFreesParkedObjectsToo)
{
    Add(1, 1, nullptr);
    Add(2, 2, nullptr);
    ASSERT_TRUE(Registry()->ParkObject(2));
    Registry()->Clear();
    // One listed and one parked object make two frees, although look-ups no longer found the
    // parked one.
    EXPECT_EQ(m_Pools->m_Freed, 2);
    EXPECT_EQ(Registry()->GetObjectCount(), 0);
    EXPECT_FALSE(Registry()->IsParked(2));
}

TEST_F(RegistryTickListTest, ChangeHIDRekeysTheObjectAndItsTicks)
{
    CCountingProperty& ticking = NewProperty();
    CCountingObject* object = Add(3, 1, &ticking);
    // No object has HID 99, so the call changes nothing and the count stays at 1.
    Registry()->ChangeHID(99, 100);
    EXPECT_EQ(Registry()->GetObjectCount(), 1);
    // The object carries its new HID before the registry is told.
    object->m_ID = 30;
    Registry()->ChangeHID(3, 30);
    EXPECT_EQ(Registry()->FindObject(3), nullptr);
    ASSERT_NE(Registry()->FindObject(30), nullptr);
    // The tick entry moves along with the object. An entry left under 3 would be stale, and the
    // single update below shows that the object is not ticked twice.
    EXPECT_FALSE(Registry()->IsTicked(3));
    EXPECT_TRUE(Registry()->IsTicked(30));
    Registry()->Tick();
    EXPECT_EQ(ticking.m_Updates, 1);
}

TEST_F(RegistryTickListTest, StatisticsCountObjectsTickedObjectsAndListedPropertyTypes)
{
    std::vector<std::string> lines;
    Registry()->GetStatistics(lines);
    // An empty registry still reports its two totals; lines for property types appear only when
    // there is something to count.
    EXPECT_EQ(lines, std::vector<std::string>({"ObjectCount: 0", "GameTickObjectCount: 0"}));

    CCountingProperty& a = NewProperty();
    CCountingProperty& b = NewProperty();
    CCountingProperty& idle = NewProperty();
    idle.m_Needs = false;
    Add(1, 1, &a);
    Add(2, 2, &b);
    Add(3, 3, &idle);
    // Emptied so that the comparison below sees the second report alone.
    lines.clear();
    Registry()->GetStatistics(lines);
    // The idle property counts towards the 3 objects but neither towards the 2 ticked ones nor in
    // the line for its type.
    EXPECT_EQ(lines, std::vector<std::string>({"ObjectCount: 3", "GameTickObjectCount: 2", "Counting : 2"}));
}

TEST_F(RegistryTickListTest, QueryPointKeepsOnlyObjectsContainingThePoint)
{
    // Objects without blocking or nature contain no point.
    Add(1, 1, nullptr);
    std::vector<CBaseObject*> found;
    // This is the exact position of the object, 4096 + 100 = 4196 on both axes, so standing on the
    // point is not enough to contain it.
    Registry()->QueryPoint(CFixedVector3(4096 + 100, 0, 4096 + 100), found);
    EXPECT_TRUE(found.empty());
}

TEST_F(RegistryTickListTest, TickRequestsDuringATickJoinAfterIt)
{
    CCountingProperty& starter = NewProperty();
    CCountingProperty& late = NewProperty();
    CCountingObject* sleeper = Add(2, 2, nullptr);
    // Starts as true so that the check after the tick also fails if the callback never ran.
    bool listedDuringTick = true;
    starter.m_OnUpdate = [&] {
        // Init has set the owner by the second tick, so the property is handed over only once.
        if (late.GetOwner())
            return;
        sleeper->Give(&late);
        listedDuringTick = Registry()->IsTicked(2);
    };
    Add(1, 1, &starter);
    Registry()->Tick();
    EXPECT_FALSE(listedDuringTick);
    EXPECT_TRUE(Registry()->IsTicked(2));
    // The sleeper joined the list after the first tick, so its property is first updated in the
    // second one: 1 update against the starter's 2.
    EXPECT_EQ(late.m_Updates, 0);
    Registry()->Tick();
    EXPECT_EQ(late.m_Updates, 1);
    EXPECT_EQ(starter.m_Updates, 2);
}
