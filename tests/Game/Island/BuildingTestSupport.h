/*
 * Adds to the walking fixture what tests of building properties share: finding map objects,
 * checking links between buildings, and storing or calling a property. Lookups go from a world
 * rectangle or an HID to an object and from there to its CPropertyBuilding, which may be missing.
 * SaveAndLoad replaces the running level, so handles fetched earlier must be looked up again,
 * while Save and Load work on one property in memory.
 */
#pragma once
// The bundled map as a running level for the tests of the building's
// properties (building, residence, resource, selection): its objects by
// GUID, the mirror check of the influence sets, a savegame round trip, the
// stored form of one property and the script-call entry by function id.

#include "tests/Game/Island/WalkingTestSupport.h"

#include "Game/Island/Island.h"
#include "Game/Island/PropertyBuilding.h"
#include "Game/KIEngine/KIAPI.h"
#include "Game/KIEngine/KIModule.h"
#include "Game/Player.h"
#include "data/PropertyGroupsBalancing.h"

#include <algorithm>

namespace BuildingTest
{
using namespace WalkingTest;

constexpr int32 kPeasantHouse = 102001;
constexpr int32 kSecondPeasantHouse = 102002;
constexpr int32 kHospice = 102101;

// The cast is unchecked and relies on the property type id to name the class. A null object gives
// null, and a null property stays null through the cast.
inline CPropertyBuilding* Building(CBaseObject* object)
{
    return object ? static_cast<CPropertyBuilding*>(object->GetProperty(PROPERTYTYPE_BUILDING)) : nullptr;
}

class BuildingWorld : public CWalkingWorld
{
protected:
    CHandle* Warehouse() { return FindObject(kWarehouse, 0); }
    CHandle* Farm() { return FindObject(kWheatFarm, 0); }
    // Scans the whole map and keeps player 0's objects of GUID 102001; those of 102002 are left
    // out. The list is empty when none match.
    std::vector<CHandle*> Houses()
    {
        std::vector<CHandle*> houses;
        std::vector<CBaseObject*> objects;
        m_World->GetObjectsInRect(CGOPManager::REGISTRY_HANDLE, RECT {0, 0, m_World->GetWidth(), m_World->GetHeight()},
                                  objects);
        for (CBaseObject* object : objects)
            if (object->m_GUID == kPeasantHouse && object->m_PlayerID == 0)
                houses.push_back(GetHandleByHID(object->m_ID, m_World));
        return houses;
    }
    // Every building's sets are mirror images; no building is in its own sets.
    void ExpectMirrorSets()
    {
        std::vector<CBaseObject*> objects;
        m_World->GetObjectsInRect(CGOPManager::REGISTRY_HANDLE, RECT {0, 0, m_World->GetWidth(), m_World->GetHeight()},
                                  objects);
        for (CBaseObject* object : objects) {
            CPropertyBuilding* building = Building(object);
            if (!building)
                continue;
            EXPECT_EQ(building->GetAffectedBuildings().count(object->m_ID), 0u);
            EXPECT_EQ(building->GetInfluencingBuildings().count(object->m_ID), 0u);
            // If building 7 lists 9 as affected, 9 must list 7 as influencing. This loop finds a
            // missing return link, the loop below one that stands in the influencing set alone.
            for (int32 hid : building->GetAffectedBuildings()) {
                CPropertyBuilding* other = Building(GetHandleByHID(hid, m_World));
                // ASSERT_NE leaves just this helper, before the null pointer would be used; the
                // calling test runs on.
                ASSERT_NE(other, nullptr) << hid;
                EXPECT_EQ(other->GetInfluencingBuildings().count(object->m_ID), 1u) << object->m_ID << " " << hid;
            }
            for (int32 hid : building->GetInfluencingBuildings()) {
                CPropertyBuilding* other = Building(GetHandleByHID(hid, m_World));
                ASSERT_NE(other, nullptr) << hid;
                EXPECT_EQ(other->GetAffectedBuildings().count(object->m_ID), 1u) << object->m_ID << " " << hid;
            }
        }
    }
    void SaveAndLoad()
    {
        const std::string path = (std::filesystem::current_path() / "building.www").string();
        ASSERT_TRUE(m_World->SaveWorldFile(CZQStringW(path.c_str()).GetString(), true, true, false, 6, false));
        StartMap({}, CZQStringW(path.c_str()).GetString());
        std::filesystem::remove(path);
    }
    // The stored form of one property under its element name.
    static std::string Save(CObjectProperty& property)
    {
        CTestMemoryFile file;
        {
            // The inner block destroys the archive before Text() is read, so anything it writes on
            // closing is included.
            CInOut archive;
            EXPECT_TRUE(archive.Open(&file, false, true, false));
            const std::string name = property.GetNameString();
            archive.BeginElement(name.c_str());
            property.Serialize(archive, true);
            archive.EndElement(name.c_str());
        }
        return file.Text();
    }
    static bool Load(const std::string& text, CObjectProperty& property)
    {
        CTestMemoryFile file(text);
        CInOut archive;
        const std::string name = property.GetNameString();
        // Needs the element name that Save wrote, so both take it from the property; a missing
        // element returns false before Serialize is called.
        if (!archive.Open(&file, true, true, false) || !archive.BeginElement(name.c_str()))
            return false;
        const bool ok = property.Serialize(archive, true);
        archive.EndElement(name.c_str());
        return ok;
    }
    // One call through the script-call entry on the object; the result.
    int32 Call(CHandle* object, int32 id, std::vector<int32> arguments, bool* handled = nullptr)
    {
        CKIModule module;
        module.m_HID = object->m_ID;
        // The object's HID lies below the arguments and is not counted in the argument number: two
        // arguments make a stack of three entries, of which one, the result, must remain.
        CScriptStack stack {object->m_ID};
        stack.insert(stack.end(), arguments.begin(), arguments.end());
        const bool taken = CKIAPI::Dispatch(&module, id, static_cast<int32>(arguments.size()), true, stack);
        if (handled)
            *handled = taken;
        EXPECT_EQ(stack.size(), 1u);
        return stack.empty() ? 0 : stack.back();
    }
};

} // namespace BuildingTest
