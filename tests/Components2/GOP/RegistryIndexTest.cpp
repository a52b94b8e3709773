#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/BaseObjectManager.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/GOPMemPoolManager.h"
#include "Components2/GOP/HidMap.h"

#include "TestManagers.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <vector>

namespace {

// The hash map against an ordered map under a long run of mixed operations,
// with the table up to half full, so probe runs form and removal has to
// shift them back; negative keys and the extremes of int32 among them.
TEST(HidMapTest, AgreesWithAnOrderedMapThroughInsertsRemovalsAndReuse)
{
    CHidMap<int32> map;
    std::map<int32, int32> reference;
    uint32 x = 7;
    for (int32 step = 0; step < 200000; ++step) {
        x = x * 1103515245u + 12345u;
        const uint32 pick = (x >> 8) % 702;
        const int32 key = pick == 700 ? std::numeric_limits<int32>::min()
                          : pick == 701 ? std::numeric_limits<int32>::max()
                                        : static_cast<int32>(pick) * 64 - 20000;
        switch ((x >> 4) % 3) {
        case 0:
            map.Set(key, step);
            reference[key] = step;
            break;
        case 1:
            EXPECT_EQ(map.Erase(key), reference.erase(key) == 1);
            break;
        default: {
            const int32* found = map.Find(key);
            auto expected = reference.find(key);
            ASSERT_EQ(found != nullptr, expected != reference.end()) << "key " << key << " step " << step;
            if (found) {
                EXPECT_EQ(*found, expected->second);
            }
        }
        }
        ASSERT_EQ(map.Size(), reference.size());
    }
    for (const auto& [key, value] : reference) {
        ASSERT_NE(map.Find(key), nullptr);
        EXPECT_EQ(*map.Find(key), value);
    }
    map.Clear();
    EXPECT_EQ(map.Find(reference.begin()->first), nullptr);
}

CBaseObject* Register(CGOPManager& manager, int32 hid)
{
    CBaseObject* object = manager.GetPoolManager()->AllocateObject(0);
    object->m_ID = hid;
    object->SetRegisteredIndex(CGOPManager::REGISTRY_SIMPLE);
    manager.GetRegistry(CGOPManager::REGISTRY_SIMPLE)->AddObject(object);
    return object;
}

std::vector<int32> ListedHids(const CBaseObjectManager& registry)
{
    std::vector<int32> hids;
    for (CBaseObject* object : registry.GetObjectList())
        hids.push_back(object->m_ID);
    return hids;
}

// Removals (enough to close up the list more than once), a HID taken by a
// new object, and a re-keyed object: the look-up finds exactly the live
// objects and the list keeps the registration order.
TEST(RegistryIndexTest, LookUpAndOrderHoldAfterRemovalsReuseAndNewHIDs)
{
    CRecordingManager manager;
    CBaseObjectManager* registry = manager.GetRegistry(CGOPManager::REGISTRY_SIMPLE);
    std::map<int32, CBaseObject*> live;
    std::vector<int32> order;
    for (int32 i = 0; i < 600; ++i) {
        const int32 hid = 1000 + (i * 37) % 600;
        live[hid] = Register(manager, hid);
        order.push_back(hid);
    }
    // Every third one goes, then most of the rest, oldest first.
    std::vector<int32> kept;
    for (size_t i = 0; i < order.size(); ++i) {
        if (i % 3 == 0 || (i > 100 && i % 5 != 0)) {
            ASSERT_TRUE(registry->RemoveObject(order[i]));
            live.erase(order[i]);
        } else {
            kept.push_back(order[i]);
        }
    }
    EXPECT_FALSE(registry->RemoveObject(order[0])) << "a removed HID is not registered any more";
    // A freed HID comes back with a new object, listed last.
    live[order[0]] = Register(manager, order[0]);
    kept.push_back(order[0]);
    // A re-keyed object keeps its place.
    CBaseObject* moved = live[kept[1]];
    moved->m_ID = 5000;
    registry->ChangeHID(kept[1], 5000);
    live.erase(kept[1]);
    live[5000] = moved;
    kept[1] = 5000;

    EXPECT_EQ(ListedHids(*registry), kept);
    ASSERT_EQ(registry->GetObjectList().size(), kept.size());
    EXPECT_EQ(registry->GetObjectList()[1], moved);
    EXPECT_EQ(registry->GetObjectCount(), static_cast<int32>(kept.size()));
    for (int32 hid = 900; hid < 5100; ++hid) {
        auto expected = live.find(hid);
        ASSERT_EQ(registry->FindObject(hid), expected == live.end() ? nullptr : expected->second) << "HID " << hid;
        ASSERT_EQ(manager.FindObject(hid), registry->FindObject(hid));
    }
}

// The manager's one-probe look-up against the walk over the registries in
// order, through a long mixed run over all four registries: HIDs listed by
// more than one registry (the first in order answers), removals, re-keying,
// parking, switched-off registries and a registry released whole. The probe
// count grows as the walk's would.
TEST(RegistryIndexTest, ManagerLookUpAgreesWithTheWalkOverAllRegistries)
{
    CRecordingManager manager;
    constexpr int32 kHids = 300;
    auto walk = [&](int32 hid, int32& visited) -> CBaseObject* {
        visited = 0;
        for (int32 index = 0; index < CGOPManager::REGISTRY_COUNT; ++index) {
            ++visited;
            if (CBaseObject* found = manager.GetRegistry(index)->FindObject(hid))
                return found;
        }
        return nullptr;
    };
    uint32 x = 99;
    for (int32 step = 0; step < 20000; ++step) {
        x = x * 1664525u + 1013904223u;
        const int32 registryIndex = static_cast<int32>((x >> 24) % CGOPManager::REGISTRY_COUNT);
        CBaseObjectManager* registry = manager.GetRegistry(registryIndex);
        const int32 hid = 1 + static_cast<int32>((x >> 8) % kHids);
        switch ((x >> 4) % 16) {
        case 0: case 1: case 2: case 3: case 4: case 5:
            if (!registry->FindObject(hid) && !registry->IsParked(hid)) {
                CBaseObject* object = manager.GetPoolManager()->AllocateObject(0);
                object->m_ID = hid;
                object->SetRegisteredIndex(registryIndex);
                registry->AddObject(object);
            }
            break;
        case 6: case 7: case 8:
            registry->RemoveObject(hid);
            break;
        case 9: {
            // Re-keyed to a HID this registry does not hold.
            const int32 target = hid + kHids;
            CBaseObject* object = registry->GetObjectList().Find(hid);
            if (object && !registry->GetObjectList().Find(target) && !registry->IsParked(target)) {
                object->m_ID = target;
                registry->ChangeHID(hid, target);
            }
            break;
        }
        case 10:
            registry->ParkObject(hid);
            break;
        case 11:
            registry->UnparkObject(hid);
            break;
        case 12:
            registry->SetSwitchedOff(!registry->AnswersLookups());
            break;
        case 13:
            if ((x >> 12) % 16 == 0)
                registry->ReleaseAll();
            break;
        default:
            break;
        }
        if (step % 97 != 0 && step < 19000)
            continue;
        for (int32 probe = 0; probe <= 2 * kHids + 1; ++probe) {
            int32 visited = 0;
            CBaseObject* expected = walk(probe, visited);
            const int32 before = manager.GetLookupCount();
            ASSERT_EQ(manager.FindObject(probe), expected) << "HID " << probe << " step " << step;
            ASSERT_EQ(manager.GetLookupCount() - before, visited) << "HID " << probe << " step " << step;
        }
    }
}

} // namespace
