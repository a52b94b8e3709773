/*
 * Runs the manager's game tick over pool-made objects and checks which of them are updated, in
 * what order, and when additions and removals take effect. The objects log their HIDs in a static
 * list, and static victim and spawn HIDs tell the first suitable object what to change in
 * mid-walk. A pool double supplies the objects and counts the ones handed back. Because that state
 * is static, it outlives a test and has to be set again before a tick.
 */
#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/BaseObjectManager.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GOPMemPoolManager.h"

#include "TestManagers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// An object whose tick removes another object and registers a new one, as
// game objects do when they die or spawn during the tick.
class CTickingObject : public CBaseObject {
public:
    static inline std::vector<int32> s_Ticked;
    static inline int32 s_Victim = 0;
    static inline int32 s_Spawn = 0;
    static inline bool s_SpawnSeenDuringTick = false;

    // Stands for a property that needs ticks, so the registries tick it.
    bool NeedsUpdate() const override { return true; }

    void Update() override
    {
        s_Ticked.push_back(m_ID);
        CGOPManager* manager = CGOPManager::GetInstance();
        // An object never removes itself: if the victim were 1, object 1 would skip this and
        // object 2 would do it. Zeroing the HID afterwards keeps later objects from repeating the
        // removal.
        if (s_Victim != 0 && s_Victim != m_ID) {
            manager->RemoveObjectByHID(s_Victim);
            s_Victim = 0;
        }
        if (s_Spawn != 0) {
            CBaseObject* spawned = manager->GetPoolManager()->AllocateObject(0);
            spawned->m_ID = s_Spawn;
            spawned->SetRegisteredIndex(0);
            // The HID and registry index are set before the object is added, the same order as in
            // Add below. Being in the registry and being in the tick list are two separate steps.
            manager->GetRegistry(0)->AddObject(spawned);
            manager->GetRegistry(0)->AddToTickList(spawned);
            s_SpawnSeenDuringTick = manager->FindObject(s_Spawn) == spawned;
            s_Spawn = 0;
        }
    }
};

class CTickingPools : public CGOPMemPoolManager {
public:
    CBaseObject* AllocateObject(int32) override { return m_Ticking.Allocate(); }
    void FreeObject(CBaseObject* object) override
    {
        ++m_Freed;
        // The downcast holds because AllocateObject hands out objects from m_Ticking and from
        // nowhere else.
        m_Ticking.Free(static_cast<CTickingObject*>(object));
    }
    CFreeingRawObjectPool<CTickingObject> m_Ticking;
    int32 m_Freed = 0;
};

CBaseObject* Add(CGOPManager& manager, int32 hid)
{
    CBaseObject* object = manager.GetPoolManager()->AllocateObject(0);
    object->m_ID = hid;
    object->SetRegisteredIndex(0);
    manager.GetRegistry(0)->AddObject(object);
    manager.GetRegistry(0)->AddToTickList(object);
    return object;
}

} // namespace

TEST(RegistryUpdateTest, ChangesDuringATickWaitUntilTheWalkIsOver)
{
    CRecordingManager manager;
    auto* pools = new CTickingPools();
    manager.SetPoolManager(pools);
    Add(manager, 1);
    Add(manager, 2);
    Add(manager, 3);
    CTickingObject::s_Ticked.clear();
    CTickingObject::s_Victim = 2;
    CTickingObject::s_Spawn = 9;
    manager.AdvanceGameTime(100);

    // Object 1 removed object 2 before its turn, and spawned 9, which is found at once.
    EXPECT_EQ(CTickingObject::s_Ticked, std::vector<int32>({1, 3}));
    EXPECT_TRUE(CTickingObject::s_SpawnSeenDuringTick);
    // By the end of the tick the removed object has gone back to the pool, exactly once.
    EXPECT_EQ(pools->m_Freed, 1);
    EXPECT_EQ(manager.FindObject(2), nullptr);
    ASSERT_NE(manager.FindObject(9), nullptr);
    // Three objects, minus 2, plus 9, leaves 1, 3 and 9.
    EXPECT_EQ(manager.GetRegistryObjectCount(0), 3);

    // The next tick walks the new object too, after the older ones.
    CTickingObject::s_Ticked.clear();
    manager.AdvanceGameTime(100);
    EXPECT_EQ(CTickingObject::s_Ticked, std::vector<int32>({1, 3, 9}));
}

TEST(RegistryUpdateTest, OnlySimpleAndHandleObjectsTick)
{
    CRecordingManager manager;
    manager.SetPoolManager(new CTickingPools());
    for (int32 registry = 0; registry < 4; ++registry) {
        CBaseObject* object = manager.GetPoolManager()->AllocateObject(0);
        // The HID gives away the registry: 10 is in registry 0 and 13 in registry 3. NeedsUpdate
        // is true for all four, so only the registry can decide who ticks.
        object->m_ID = 10 + registry;
        object->SetRegisteredIndex(registry);
        manager.GetRegistry(registry)->AddObject(object);
        manager.GetRegistry(registry)->AddToTickList(object);
    }
    CTickingObject::s_Ticked.clear();
    CTickingObject::s_Victim = 0;
    CTickingObject::s_Spawn = 0;
    manager.AdvanceGameTime(100);
    EXPECT_EQ(CTickingObject::s_Ticked, std::vector<int32>({10, 11}));
}
