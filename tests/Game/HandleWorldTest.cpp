// The game object on the bundled map: owner changes, the savegame of the
// world and the creation count in the tick checksum.

#include "Game/Handle.h"

#include "GameEngineTestSupport.h"

#include "Components2/GOP/BaseObjectManager.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Island/Island.h"
#include "data/AssetDefinitions.h"
#include "data/PropertyGroupsBuilding.h"
#include "data/PropertyDataContainer.h"
#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"
#include "tests/platform/TempGameFolder.h"

#include "StoredFormSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

// Both tests depend on this GUID: one searches the map for such an object owned by player 0, the
// other creates an additional one.
constexpr int32 kWarehouse = 101001;
const WCHAR* const kMap = u"data/maps/FirstIsles.www";

// Queries a rectangle covering the whole map and keeps what the cast accepts as CHandle; other
// objects are dropped silently. The pointers are borrowed and must not be used once the engine
// owning the world is gone.
std::vector<CHandle*> Handles(CWorldManager& world)
{
    std::vector<CBaseObject*> objects;
    world.GetObjectsInRect(CGOPManager::REGISTRY_HANDLE, RECT {0, 0, world.GetWidth(), world.GetHeight()}, objects);
    std::vector<CHandle*> handles;
    for (CBaseObject* object : objects)
        if (auto* handle = dynamic_cast<CHandle*>(object))
            handles.push_back(handle);
    return handles;
}

class HandleWorldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id plus counter keeps folder names apart, both between parallel processes and
        // between tests of one process: process 4242 gets quor_handleworld_4242_0, then
        // quor_handleworld_4242_1.
        static std::atomic<int32> s_Counter {0};
        m_Folder = std::filesystem::temp_directory_path() /
                   ("quor_handleworld_" + std::to_string(::getpid()) + "_" + std::to_string(s_Counter++));
        std::filesystem::create_directories(m_Folder);
        // Must be read before the game folder copy is entered, because TearDown returns to this
        // folder.
        m_OldFolder = std::filesystem::current_path();
        QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
        ASSERT_TRUE(CAssetDefinitions::GetInstance()->Load());
    }
    void TearDown() override
    {
        // The engine is destroyed while the folder it ran in is still current. The error_code
        // overload below keeps a failed removal from throwing out of TearDown.
        m_Engine.reset();
        std::filesystem::current_path(m_OldFolder);
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
    }
    // Replaces the engine, so pointers into an earlier world become invalid. A failed load is
    // reported with EXPECT because ASSERT needs a function returning void; the world is returned
    // even then.
    CWorldManager* StartMap()
    {
        m_Engine = std::make_unique<CGameEngine>(&m_Root, nullptr, &m_MainControl);
        CWorldManager* world = m_Engine->GetWorldManager();
        EXPECT_TRUE(world->LoadWorldFile(kMap));
        return world;
    }
    // The per-tick checksums of a run of the map; with extraAt >= 0 one more
    // warehouse is created before that tick.
    std::vector<int32> RunChecksums(int32 ticks, int32 extraAt)
    {
        CWorldManager* world = StartMap();
        std::vector<int32> sums;
        for (int32 tick = 0; tick < ticks; ++tick) {
            // With extraAt = -1 this never matches, as ticks start at 0. With 5, entries 0 to 4
            // are recorded before the creation and entry 5 is the first after it.
            if (tick == extraAt) {
                const CFixedVector3 at(4096 * 3, 0, 4096 * 3);
                world->CreateObjectHID("", 0, "", 0, &at, 0, kWarehouse, 0, 0);
            }
            m_Engine->SimulateTick();
            sums.push_back(m_Engine->GetCheckSumCounter().GetValue());
        }
        // Without this, the next StartMap would construct its new engine while the old one still
        // exists.
        m_Engine.reset();
        return sums;
    }

    std::filesystem::path m_OldFolder;
    std::filesystem::path m_Folder;
    CTestRootDispatcher m_Root;
    CRecordingMainControl m_MainControl;
    // Declared last so that it is destroyed first: it was given the addresses of m_Root and
    // m_MainControl.
    std::unique_ptr<CGameEngine> m_Engine;
};

} // namespace

TEST_F(HandleWorldTest, HandleOwnerChangeOfTheBundledWarehouseGivesANewHID)
{
    CWorldManager* world = StartMap();
    CHandle* warehouse = nullptr;
    // There is no break, so with several matches the last one is used.
    for (CHandle* handle : Handles(*world))
        if (handle->m_GUID == kWarehouse && handle->m_PlayerID == 0)
            warehouse = handle;
    ASSERT_NE(warehouse, nullptr);
    CIsland* island = warehouse->GetGameIsland();
    ASSERT_NE(island, nullptr);
    const int32 oldHID = warehouse->m_ID;
    // The later check that the old HID has left player 0's list proves something only if it was in
    // there. It is therefore registered by hand when absent, and the search avoids a second entry.
    const std::vector<int32>& kontors = island->GetBuildingList(CIsland::CATEGORY_KONTOR, 0);
    // The map's objects join their island's lists with the islands' registration.
    if (std::find(kontors.begin(), kontors.end(), oldHID) == kontors.end())
        island->RegisterObject(CIsland::CATEGORY_KONTOR, 0, oldHID);
    // The name is attached to the old HID, so finding the new HID by it later shows that the name
    // moved along.
    world->SetObjectName(oldHID, CZQString("Northport"));

    warehouse->RequestOwnerChange(1, 0, 90);
    world->Tick();
    const int32 newHID = warehouse->m_ID;
    EXPECT_NE(newHID, oldHID);
    EXPECT_EQ(GetHandleByHID(oldHID, world), nullptr);
    // The same object lives on under the new HID, so the pointer taken before the change still
    // serves.
    EXPECT_EQ(GetHandleByHID(newHID, world), warehouse);
    EXPECT_EQ(world->FindObjectByName(CZQString("Northport")), newHID);
    const std::vector<int32>& before = island->GetBuildingList(CIsland::CATEGORY_KONTOR, 0);
    const std::vector<int32>& after = island->GetBuildingList(CIsland::CATEGORY_KONTOR, 1);
    EXPECT_EQ(std::find(before.begin(), before.end(), oldHID), before.end());
    EXPECT_NE(std::find(after.begin(), after.end(), newHID), after.end());

    // Player 1 already owns the warehouse, so this second request must leave the HID alone.
    warehouse->RequestOwnerChange(1, 0, 90);
    world->Tick();
    EXPECT_EQ(warehouse->m_ID, newHID);

    // The world's savegame brings back the same objects, HIDs and members.
    const std::map<int32, std::string> saved = StoredFormsByHID(*world);
    const std::string path = (m_Folder / "owner.www").string();
    ASSERT_TRUE(world->SaveWorldFile(CZQStringW(path.c_str()).GetString(), true, true, false, 6, false));
    // From here world, warehouse and island dangle; only the copied values newHID, saved and path
    // may be used.
    m_Engine.reset();
    m_Engine = std::make_unique<CGameEngine>(&m_Root, nullptr, &m_MainControl);
    CWorldManager* loaded = m_Engine->GetWorldManager();
    ASSERT_TRUE(loaded->LoadWorldFile(CZQStringW(path.c_str()).GetString()));
    // Comparing whole maps catches a missing or additional HID as well as a changed form.
    EXPECT_EQ(StoredFormsByHID(*loaded), saved);
    ASSERT_NE(GetHandleByHID(newHID, loaded), nullptr);
    EXPECT_EQ(GetHandleByHID(newHID, loaded)->m_PlayerID, 1);
}

TEST_F(HandleWorldTest, HandleCreationsFeedTheTickChecksumOfTheBundledMap)
{
    // Two equal runs come first: unless the simulation repeats itself exactly, a difference in the
    // third run would say nothing about the creation.
    const std::vector<int32> first = RunChecksums(21, -1);
    const std::vector<int32> second = RunChecksums(21, -1);
    const std::vector<int32> more = RunChecksums(21, 5);
    ASSERT_EQ(first.size(), 21u);
    EXPECT_NE(first.back(), 0);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, more);
    // Ticks 0 to 4 ran before the additional warehouse existed, so these five sums must agree; the
    // difference may only start at index 5.
    EXPECT_EQ(std::vector<int32>(first.begin(), first.begin() + 5), std::vector<int32>(more.begin(), more.begin() + 5));
}
