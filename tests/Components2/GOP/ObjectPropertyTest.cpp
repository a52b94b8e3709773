/*
 * Follows the calls an object makes on its properties: creation, world start, ticking, stop
 * requests and release. Probe properties write each of these calls into one shared journal, and
 * the tests compare it with the exact expected sequence. Probe objects take properties directly,
 * so no asset files are needed, and Register puts them into registry 0 where ticks and world start
 * can reach them. The probes are locals of the test, so an object has to be released before they
 * go out of scope.
 */
#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/BaseObjectManager.h"
#include "Components2/GOP/EngineProperties.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GOPMemPoolManager.h"

#include "TestManagers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A property that writes every call it gets into a shared journal.
class CProbeProperty : public CObjectProperty {
public:
    // Shared by all probes so that the order between different properties shows. It is never
    // emptied by itself, so tests clear it just before the step they check.
    static inline std::vector<std::string> s_Journal;

    CProbeProperty(int32 type, int32 order, bool needsUpdate) : m_Type(type), m_Order(order), m_Needs(needsUpdate) {}

    void Create(int32 mode) override { Log("Create", mode); }
    void Notify(int32 mode) override { Log("Notify", mode); }
    void OnWorldStart(bool flag) override { Log("OnWorldStart", flag ? 1 : 0); }
    void Destroy(int32 reason) override { Log("Destroy", reason); }
    void OnRelease() override { Log("OnRelease", -1); }
    void Update() override
    {
        Log("Update", -1);
        // Lets a test act from inside the update, while the object is walking its list.
        if (m_OnUpdate)
            m_OnUpdate();
    }
    bool StopAction(int32 reason) override
    {
        Log("StopAction", reason);
        return m_AgreesToStop;
    }
    void GetName(std::string& name) const override { name = "Probe" + std::to_string(m_Type); }
    int32 GetTypeID() const override { return m_Type; }
    bool NeedsUpdate() const override { return m_Needs; }
    int32 GetUpdateOrder() const override { return m_Order; }

    // Writes type, call and argument, such as "8:Destroy(6)". A negative value means the call has
    // no argument, giving "8:Update".
    void Log(const char* what, int32 value) const
    {
        std::string line = std::to_string(m_Type) + ":" + what;
        if (value >= 0)
            line += "(" + std::to_string(value) + ")";
        s_Journal.push_back(line);
    }

    int32 m_Type;
    int32 m_Order;
    bool m_Needs;
    bool m_AgreesToStop = true;
    // A plain function pointer carries no context, so its target has to find its objects through
    // file-level variables.
    void (*m_OnUpdate)() = nullptr;
};

// An object whose properties the test hands in, in place of asset groups.
class CProbeObject : public CBaseObject {
public:
    // The type ID is also the slot number, so a second property of the same type would replace the
    // first. The slot is filled before Init, which already calls Create. The object keeps only a
    // raw pointer to the property.
    void Attach(CObjectProperty* property, int32 mode)
    {
        m_Properties[property->GetTypeID()] = property;
        property->Init(this, mode);
    }
};

// Makes the manager's own allocation produce probe objects, whatever registry is asked for.
// FreeObject may cast because no other type enters this pool.
class CProbePools : public CGOPMemPoolManager {
public:
    CBaseObject* AllocateObject(int32) override { return m_Probes.Allocate(); }
    void FreeObject(CBaseObject* object) override { m_Probes.Free(static_cast<CProbeObject*>(object)); }
    CFreeingRawObjectPool<CProbeObject> m_Probes;
};

// A pooled object registered in registry 0; the manager frees it.
CProbeObject& Register(CGOPManager& manager, int32 hid)
{
    // The pool is installed on the first call only. Replacing it later would take away the pool
    // that earlier objects came from.
    if (!dynamic_cast<CProbePools*>(manager.GetPoolManager()))
        manager.SetPoolManager(new CProbePools());
    auto* object = static_cast<CProbeObject*>(manager.GetPoolManager()->AllocateObject(0));
    object->m_ID = hid;
    // Set by hand because this bypasses CreateObject; the index has to agree with the registry the
    // object is added to below.
    object->SetRegisteredIndex(0);
    manager.GetRegistry(0)->AddObject(object);
    return *object;
}

} // namespace

TEST(ObjectPropertyTest, TheBaseAnswersItsDefaults)
{
    // Never attached to an object, so the owner and its property data are both null.
    CPropertyBlocking blocking;
    std::string text;
    blocking.GetDebugText(text);
    EXPECT_EQ(text, "Blocking\n");
    EXPECT_EQ(blocking.GetOwner(), nullptr);
    EXPECT_EQ(blocking.GetOwnerPropertyData(), nullptr);
    // Unless overridden, the update order is the type ID, so such properties tick in slot order.
    EXPECT_EQ(blocking.GetUpdateOrder(), PROPERTYTYPE_BLOCKING);
    EXPECT_EQ(blocking.GetBinaryVersion(), -1);
    EXPECT_TRUE(blocking.StopAction(0));
    EXPECT_TRUE(blocking.Accepts2(0));
    EXPECT_FALSE(blocking.IsBlockingQuery());
}

TEST(ObjectPropertyTest, EnginePropertiesCarryTheirElementNames)
{
    CPropertyMesh mesh;
    CPropertyInfluence influence;
    CPropertyBlocking blocking;
    CPropertyNature nature;
    CPropertyBoid boid;
    CPropertyBoidSpawner spawner;
    CPropertyBallisticObject ballistic;
    CPropertyWall wall;
    // The types are written as numbers, so renumbering the property types fails here instead of
    // quietly moving properties to other slots.
    const struct {
        const CObjectProperty* m_Property;
        const char* m_Name;
        int32 m_Type;
    } cases[] = {
        {&mesh, "PropertyMesh", 0},   {&influence, "PropertyInfluence", 1},      {&blocking, "Blocking", 2},
        {&nature, "Nature", 3},       {&boid, "Boid", 4},                        {&spawner, "BoidSpawner", 5},
        {&ballistic, "PropertyBallisticObject", 6}, {&wall, "Wall", 7},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.m_Property->GetNameString(), c.m_Name);
        EXPECT_EQ(c.m_Property->GetTypeID(), c.m_Type) << c.m_Name;
    }
}

TEST(ObjectPropertyTest, InitStoresTheOwnerBeforeCreateRuns)
{
    CRecordingManager manager;
    CProbeObject object;
    object.m_ID = 7;
    CProbeProperty probe(9, 9, false);
    CProbeProperty::s_Journal.clear();
    object.Attach(&probe, PROPERTYCREATE_SAVEGAME);
    EXPECT_EQ(probe.GetOwner(), &object);
    EXPECT_EQ(probe.GetOwnerHID(), 7);
    // The mode passed to Init reaches Create unchanged; the savegame mode appears as 2.
    EXPECT_EQ(CProbeProperty::s_Journal, std::vector<std::string>({"9:Create(2)"}));
    // The probe is declared after the object and is destroyed before it, so the slot has to be
    // emptied by now.
    object.Release();
}

TEST(ObjectPropertyTest, ReleaseRunsEveryOnReleaseBeforeAnyDestroyAndEmptiesTheSlots)
{
    CRecordingManager manager;
    CProbeObject& object = Register(manager, 5);
    CProbeProperty a(8, 8, true);
    CProbeProperty b(12, 12, false);
    object.Attach(&a, 0);
    object.Attach(&b, 0);
    object.RegisterForUpdate();
    CProbeProperty::s_Journal.clear();
    object.Release();
    // Release makes two passes over the slots. During OnRelease no property has been destroyed
    // yet, so the others can still be used.
    EXPECT_EQ(CProbeProperty::s_Journal,
              std::vector<std::string>({"8:OnRelease", "12:OnRelease", "8:Destroy(6)", "12:Destroy(6)"}));
    EXPECT_EQ(object.GetProperty(8), nullptr);
    EXPECT_EQ(object.GetProperty(12), nullptr);
    // The update list itself survives the release; only its entries are gone, so no tick can reach
    // a released property.
    ASSERT_NE(object.GetUpdateList(), nullptr);
    EXPECT_TRUE(object.GetUpdateList()->empty());
}

TEST(ObjectPropertyTest, UpdatesRunInAscendingUpdateOrderNotSlotOrder)
{
    CRecordingManager manager;
    CProbeObject& object = Register(manager, 3);
    // Slot order 8, 9, 12, 20; update order 30, 5, 10 and one that never ticks.
    CProbeProperty first(8, 30, true);
    CProbeProperty second(9, 5, true);
    CProbeProperty third(12, 10, true);
    // Has the lowest order of all and would tick first if it were listed, so its absence shows
    // that NeedsUpdate is respected.
    CProbeProperty idle(20, 1, false);
    for (CObjectProperty* p : std::vector<CObjectProperty*>({&first, &second, &third, &idle}))
        object.Attach(p, 0);
    object.RegisterForUpdate();
    EXPECT_TRUE(manager.GetRegistry(0)->IsTicked(3));
    CProbeProperty::s_Journal.clear();
    manager.GetRegistry(0)->Tick();
    // Orders 5, 10 and 30 belong to types 9, 12 and 8.
    EXPECT_EQ(CProbeProperty::s_Journal, std::vector<std::string>({"9:Update", "12:Update", "8:Update"}));
    // Listing a property twice changes nothing.
    object.AddToUpdateList(&second);
    EXPECT_EQ(object.GetUpdateList()->size(), 3u);
    // The result tells whether the property was listed, so removing it a second time answers false
    // and does no harm.
    EXPECT_TRUE(object.RemoveFromUpdateList(&first));
    EXPECT_FALSE(object.RemoveFromUpdateList(&first));
    CProbeProperty::s_Journal.clear();
    manager.GetRegistry(0)->Tick();
    EXPECT_EQ(CProbeProperty::s_Journal, std::vector<std::string>({"9:Update", "12:Update"}));
    object.Release();
}

namespace {

// Set by the test before the update, because the callback below receives no arguments.
CProbeObject* s_Updating = nullptr;
CProbeProperty* s_Late = nullptr;

void AskForLateProperty()
{
    // Asked from inside the object's own update: only noted, applied afterwards.
    s_Updating->AddToUpdateList(s_Late);
}

} // namespace

TEST(ObjectPropertyTest, ListChangesDuringTheObjectsOwnUpdateRebuildTheListAfterwards)
{
    CRecordingManager manager;
    CProbeObject& object = Register(manager, 4);
    CProbeProperty ticking(8, 8, true);
    // Does not need updates while the object registers, so the list starts with the ticking
    // property alone.
    CProbeProperty late(10, 2, false);
    object.Attach(&ticking, 0);
    object.Attach(&late, 0);
    object.RegisterForUpdate();
    s_Updating = &object;
    s_Late = &late;
    ticking.m_OnUpdate = &AskForLateProperty;
    // Switched on after registration but before the update, so that the property qualifies when
    // the list is rebuilt.
    late.m_Needs = true;
    CProbeProperty::s_Journal.clear();
    // Zero means that no object is inside its update. It must be zero again afterwards, or later
    // list changes would still look like changes made during an update.
    EXPECT_EQ(CBaseObject::GetUpdatingHID(), 0);
    object.Update();
    EXPECT_EQ(CBaseObject::GetUpdatingHID(), 0);
    // The late property did not run in this update but heads the rebuilt list.
    EXPECT_EQ(CProbeProperty::s_Journal, std::vector<std::string>({"8:Update"}));
    ASSERT_EQ(object.GetUpdateList()->size(), 2u);
    // Order 2 sorts before order 8, although the property was added last.
    EXPECT_EQ((*object.GetUpdateList())[0], &late);
    // Without the callback the second update leaves the list alone and simply runs both entries.
    ticking.m_OnUpdate = nullptr;
    CProbeProperty::s_Journal.clear();
    object.Update();
    EXPECT_EQ(CProbeProperty::s_Journal, std::vector<std::string>({"10:Update", "8:Update"}));
    object.Release();
}

TEST(ObjectPropertyTest, StopActionAsksEveryPropertyAndAnswersTheirAnd)
{
    CRecordingManager manager;
    CProbeObject& object = Register(manager, 6);
    CProbeProperty a(8, 8, false);
    CProbeProperty b(9, 9, false);
    object.Attach(&a, 0);
    object.Attach(&b, 0);
    // The refusing property is the first one asked. The second must still get the call, so the
    // walk may not stop at the first refusal.
    a.m_AgreesToStop = false;
    CProbeProperty::s_Journal.clear();
    EXPECT_FALSE(object.StopAction(3));
    EXPECT_EQ(CProbeProperty::s_Journal, std::vector<std::string>({"8:StopAction(3)", "9:StopAction(3)"}));
    a.m_AgreesToStop = true;
    EXPECT_TRUE(object.StopAction(3));
    object.Release();
}

TEST(ObjectPropertyTest, WorldStartReachesEveryPropertyAndListsTickingOnes)
{
    CRecordingManager manager;
    CProbeObject& object = Register(manager, 6);
    CProbeProperty a(8, 8, false);
    object.Attach(&a, 0);
    // Set after Attach, so nothing has put the object on the tick list yet, as the next check
    // confirms.
    a.m_Needs = true; // it begins to need ticks only with the world
    EXPECT_FALSE(manager.GetRegistry(0)->IsTicked(6));
    CProbeProperty::s_Journal.clear();
    manager.GetRegistry(0)->NotifyWorldStart(true);
    // World start only lists the object for ticking. No update runs until the registry ticks.
    EXPECT_EQ(CProbeProperty::s_Journal, std::vector<std::string>({"8:OnWorldStart(1)"}));
    EXPECT_TRUE(manager.GetRegistry(0)->IsTicked(6));
    object.Release();
}
