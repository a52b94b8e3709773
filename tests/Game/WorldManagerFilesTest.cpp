// The bundled map, savegames and island files read by the real world manager,
// side by side with the plain editing manager.

#include "Game/GameEngine/WorldManager.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/BaseObjectManager.h"
#include "Components2/GOP/GOPManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "data/AssetDefinitions.h"
#include "engine/base/InOut.h"
#include "engine/files/EngineFile.h"
#include "engine/services/MemoryLog.h"
#include "tests/platform/TempGameFolder.h"

#include "StoredFormSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr int32 kRock = 100001;
constexpr int32 kWarehouse = 101001;
const WCHAR* const kMap = u"data/maps/FirstIsles.www";
const char* const kNorthIsland = "data/maps/FirstIsles_North.isd";

// What a player sees of an object: GUID, owner, ground position, turn, island.
struct SObjectKey {
    int32 m_GUID;
    int32 m_Player;
    int64 m_X;
    int64 m_Z;
    int64 m_Direction;
    int32 m_Island;
    auto Tie() const { return std::tie(m_GUID, m_Player, m_X, m_Z, m_Direction, m_Island); }
    bool operator<(const SObjectKey& other) const { return Tie() < other.Tie(); }
    bool operator==(const SObjectKey& other) const { return Tie() == other.Tie(); }
};

SObjectKey KeyOf(CBaseObject* object)
{
    return SObjectKey {object->m_GUID,          object->m_PlayerID,    object->m_Position.m_x,
                       object->m_Position.m_z, object->m_Direction, object->GetIslandID()};
}

int32 CountObjects(CGOPManager& manager)
{
    return static_cast<int32>(AllObjects(manager).size());
}

std::multiset<SObjectKey> Keys(CGOPManager& manager)
{
    std::multiset<SObjectKey> keys;
    for (CBaseObject* object : AllObjects(manager))
        keys.insert(KeyOf(object));
    return keys;
}

// The game's shipyard makes its assembly point (GUID 109003) when it is
// created, a chicken run its chickens (105007) and a scout its waypost
// (105006); the map's editor has none of those properties and so none of
// these objects.
constexpr int32 kAssemblyPoint = 109003;
constexpr int32 kChicken = 105007;
constexpr int32 kWaypost = 105006;
std::multiset<SObjectKey> WithoutMadeObjects(std::multiset<SObjectKey> keys)
{
    std::erase_if(keys, [](const SObjectKey& key) {
        return key.m_GUID == kAssemblyPoint || key.m_GUID == kChicken || key.m_GUID == kWaypost;
    });
    return keys;
}

// The plain manager is the editing one; its objects go while the registries still exist.
struct SEditingWorld {
    CGOPManager m_Manager {nullptr};
    ~SEditingWorld() { m_Manager.ReleaseAllObjects(); }
};

// Runs in the game folder with its asset files; the memory log and every
// written file go to a temporary folder of the test's own.
class WorldManagerFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static std::atomic<int32> s_Counter {0};
        m_Folder = std::filesystem::temp_directory_path() /
                   ("quor_wmfiles_" + std::to_string(::getpid()) + "_" + std::to_string(s_Counter++));
        std::filesystem::create_directories(m_Folder);
        CMemoryLog::Instance().SetLogFolder(m_Folder.string());
        m_OldFolder = std::filesystem::current_path();
        QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
        ASSERT_NE(CAssetDefinitions::GetInstance(), nullptr);
        ASSERT_TRUE(CAssetDefinitions::GetInstance()->Load());
    }
    void TearDown() override
    {
        std::filesystem::current_path(m_OldFolder);
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
    }

    std::string PathOf(const std::string& name) const { return (m_Folder / name).string(); }

    std::filesystem::path m_OldFolder;
    std::filesystem::path m_Folder;
};

// The objects' section of a world manager's savegame as text; empty when it
// could not be written.
std::string ObjectsSectionText(CWorldManager& game)
{
    CMemoryStreamFile file;
    {
        CInOut ar;
        if (!ar.Open(&file, false, true, false))
            return std::string();
        ar.BeginElement("Save");
        game.SerializeObjects(ar, true);
        ar.EndElement("Save");
    }
    const std::vector<BYTE> bytes = file.GetData();
    return std::string(bytes.begin(), bytes.end());
}

// A saved list element with its last item dropped.
std::string WithoutLastItem(std::string element)
{
    const size_t last = element.rfind("<i>");
    if (last != std::string::npos)
        element.erase(last, element.find("</i>", last) + 4 - last);
    return element;
}

// A fresh world manager that reads the objects' section text; false when the
// text does not open as a section.
bool LoadObjectsSection(CWorldManager& loaded, const std::string& text)
{
    loaded.InitWorld(128, 128, 0xffff, 320, 0);
    CMemoryStreamFile stream(text.data(), static_cast<uint32>(text.size()));
    CInOut ar;
    if (!ar.Open(&stream, true, true, false) || !ar.BeginElement("Save"))
        return false;
    loaded.SerializeObjects(ar, true);
    ar.EndElement("Save");
    return true;
}

} // namespace

TEST_F(WorldManagerFilesTest, TheBundledMapSetsUpTheWorldManagersIslandsAndGameObjects)
{
    std::multiset<SObjectKey> editing;
    {
        SEditingWorld world;
        ASSERT_TRUE(world.m_Manager.LoadWorldFile(kMap));
        editing = Keys(world.m_Manager);
    }
    CWorldManager manager(nullptr, nullptr, nullptr);
    ASSERT_TRUE(manager.LoadWorldFile(kMap));
    EXPECT_TRUE(manager.IsWorldInitialised());
    EXPECT_EQ(manager.GetWidth(), 128);
    EXPECT_EQ(manager.GetHeight(), 128);

    // Engine records and game-side islands for the sea and the seven islands.
    EXPECT_EQ(manager.GetIslandManager().GetIslandCount(), 9);
    const char* const names[] = {"Das weite Meer", "North", "South", "East", "Guild", "Cove", "Market", "West"};
    for (int32 id = 0; id <= 7; ++id) {
        CIslandRecord* record = manager.GetIsland(id, false);
        ASSERT_NE(record, nullptr) << id;
        EXPECT_STREQ(record->GetName().GetString(), names[id]) << id;
        EXPECT_NE(manager.GetIsland(id), nullptr) << id;
    }
    EXPECT_EQ(manager.GetIslandIDAtTile(POINT {40, 32}), 1);
    EXPECT_EQ(manager.GetIslandIDAtTile(POINT {80, 96}), 2);
    EXPECT_EQ(manager.GetIslandIDAtTile(POINT {104, 32}), 3);
    EXPECT_EQ(manager.GetIslandIDAtTile(POINT {74, 60}), 4);
    EXPECT_EQ(manager.GetIslandIDAtTile(POINT {120, 104}), 5);
    EXPECT_EQ(manager.GetIslandIDAtTile(POINT {80, 24}), 6);
    EXPECT_EQ(manager.GetIslandIDAtTile(POINT {12, 58}), 7);
    EXPECT_EQ(manager.GetIslandIDAtTile(POINT {64, 8}), 8);
    EXPECT_EQ(manager.GetIslandIDAtTile(POINT {5, 5}), 0);

    // The same objects as in the editing manager, renumbered from 1, and
    // an assembly point for each of the two shipyards (player 0's and
    // player 1's), the chicken run's three chickens and the scout's waypost;
    // the North island's native slot brings its trading post and its gate.
    EXPECT_EQ(CountObjects(manager), 79);
    EXPECT_EQ(WithoutMadeObjects(Keys(manager)), editing);
    EXPECT_EQ(Keys(manager).size(), editing.size() + 6);
    EXPECT_EQ(manager.PeekNextObjectID(), 80);
    for (int32 hid = 1; hid <= 79; ++hid)
        EXPECT_NE(manager.FindObject(hid), nullptr) << hid;
    EXPECT_EQ(manager.FindObject(1001), nullptr);

    // Buildings (object type 1) are the game's own objects; rocks stay engine objects.
    EXPECT_EQ(manager.GetRegistryObjectCount(CGOPManager::REGISTRY_HANDLE), 52);
    EXPECT_EQ(manager.GetRegistryObjectCount(CGOPManager::REGISTRY_NATURE), 25);
    std::vector<CBaseObject*> handles;
    manager.GetObjectsInRect(CGOPManager::REGISTRY_HANDLE, RECT {0, 0, 128, 128}, handles);
    ASSERT_EQ(handles.size(), 52u);
    int32 warehouses = 0;
    std::multiset<int32> assemblyPointOwners;
    for (CBaseObject* object : handles) {
        EXPECT_NE(dynamic_cast<CHandle*>(object), nullptr) << object->m_GUID;
        EXPECT_FALSE(object->IsEngineObject());
        EXPECT_GE(object->GetIslandID(), 1);
        warehouses += object->m_GUID == kWarehouse ? 1 : 0;
        if (object->m_GUID == 109003)
            assemblyPointOwners.insert(object->m_PlayerID);
    }
    EXPECT_GE(warehouses, 2);
    EXPECT_EQ(assemblyPointOwners, (std::multiset<int32> {0, 1}));
    std::vector<CBaseObject*> nature;
    manager.GetObjectsInRect(CGOPManager::REGISTRY_NATURE, RECT {0, 0, 128, 128}, nature);
    for (CBaseObject* object : nature) {
        EXPECT_EQ(dynamic_cast<CHandle*>(object), nullptr);
        EXPECT_TRUE(object->m_GUID == kRock || object->m_GUID == 41 || object->m_GUID == 42 ||
                    object->m_GUID == 110400 || object->m_GUID == 110401)
            << object->m_GUID;
    }
}

TEST_F(WorldManagerFilesTest, ASavegameOfTheBundledMapComesBackIntoAFreshWorldManagerWithEqualObjects)
{
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        const std::string path = PathOf(binary ? "save_binary.www" : "save_text.www");
        const CZQStringW widePath(path.c_str());
        std::map<int32, std::string> saved;
        int32 counter = 0;
        int32 handles = 0;
        {
            CWorldManager game(nullptr, nullptr, nullptr);
            ASSERT_TRUE(game.LoadWorldFile(kMap));
            saved = StoredFormsByHID(game);
            counter = game.PeekNextObjectID();
            handles = game.GetRegistryObjectCount(CGOPManager::REGISTRY_HANDLE);
            ASSERT_TRUE(game.SaveWorldFile(widePath.GetString(), true, true, binary, 6, false));
        }
        ASSERT_EQ(saved.size(), 79u);
        CWorldManager loaded(nullptr, nullptr, nullptr);
        ASSERT_TRUE(loaded.LoadWorldFile(widePath.GetString()));
        EXPECT_EQ(loaded.PeekNextObjectID(), counter);
        EXPECT_EQ(loaded.GetRegistryObjectCount(CGOPManager::REGISTRY_HANDLE), handles);
        // The same HIDs with every stored member equal.
        EXPECT_EQ(StoredFormsByHID(loaded), saved);
        for (CBaseObject* object : AllObjects(loaded)) {
            if (object->m_GUID == kWarehouse) {
                EXPECT_NE(dynamic_cast<CHandle*>(object), nullptr);
            }
        }
        EXPECT_EQ(loaded.GetIslandManager().GetIslandCount(), 9);
        EXPECT_NE(loaded.GetIsland(2), nullptr);
    }
}

TEST_F(WorldManagerFilesTest, TheSavegameSectionAloneRoundTripsIntoAFreshWorldManager)
{
    CMemoryStreamFile file;
    std::map<int32, std::string> saved;
    {
        CWorldManager game(nullptr, nullptr, nullptr);
        ASSERT_TRUE(game.LoadWorldFile(kMap));
        saved = StoredFormsByHID(game);
        CInOut ar;
        ASSERT_TRUE(ar.Open(&file, false, true, false));
        ar.BeginElement("Save");
        game.SerializeObjects(ar, true);
        ar.EndElement("Save");
    }
    CWorldManager loaded(nullptr, nullptr, nullptr);
    loaded.InitWorld(128, 128, 0xffff, 320, 0);
    const std::vector<BYTE> bytes = file.GetData();
    CMemoryStreamFile input(bytes.data(), static_cast<uint32>(bytes.size()));
    CInOut ar;
    ASSERT_TRUE(ar.Open(&input, true, true, false));
    ASSERT_TRUE(ar.BeginElement("Save"));
    loaded.SerializeObjects(ar, true);
    ar.EndElement("Save");
    // The island under an object comes from the world's island raster, which
    // the bare section does not bring; every other member must be equal.
    const auto withoutIsland = [](std::map<int32, std::string> forms) {
        for (auto& [hid, text] : forms) {
            (void)hid;
            const size_t begin = text.find("<islandID>");
            if (begin != std::string::npos)
                text.erase(begin, text.find('\n', begin) - begin);
        }
        return forms;
    };
    EXPECT_EQ(withoutIsland(StoredFormsByHID(loaded)), withoutIsland(saved));
    EXPECT_EQ(loaded.GetRegistryObjectCount(CGOPManager::REGISTRY_HANDLE), 52);
    EXPECT_EQ(loaded.PeekNextObjectID(), 80);
}

TEST_F(WorldManagerFilesTest, AnIslandFileKeepsItsHIDsInTheEditorAndIsRenumberedByTheWorldManager)
{
    const std::string copy = PathOf("north_copy.isd");
    std::multiset<SObjectKey> editingKeys;
    std::vector<int32> fileHIDs;
    {
        SEditingWorld world;
        ASSERT_TRUE(world.m_Manager.LoadWorldFile(CZQStringW(kNorthIsland).GetString()));
        for (CBaseObject* object : AllObjects(world.m_Manager))
            fileHIDs.push_back(object->m_ID);
        ASSERT_EQ(fileHIDs.size(), 52u);
        editingKeys = Keys(world.m_Manager);
        ASSERT_TRUE(world.m_Manager.SaveIslandFile(copy.c_str()));
    }
    // The editor reads its own file back unchanged, HIDs and all.
    {
        SEditingWorld world;
        ASSERT_TRUE(world.m_Manager.LoadWorldFile(CZQStringW(copy.c_str()).GetString()));
        EXPECT_EQ(Keys(world.m_Manager), editingKeys);
        for (int32 hid : fileHIDs)
            EXPECT_NE(world.m_Manager.FindObject(hid), nullptr) << hid;
    }
    // The game puts the island under id 1 and gives its objects new HIDs.
    CWorldManager game(nullptr, nullptr, nullptr);
    ASSERT_TRUE(game.LoadWorldFile(CZQStringW(copy.c_str()).GetString()));
    EXPECT_EQ(game.GetWidth(), 48);
    EXPECT_EQ(game.GetHeight(), 32);
    ASSERT_NE(game.GetIsland(1, false), nullptr);
    EXPECT_NE(game.GetIsland(1), nullptr);
    // The island's objects, the shipyard's assembly point, the chicken run's
    // three chickens and the scout's waypost.
    EXPECT_EQ(CountObjects(game), 57);
    for (int32 hid : fileHIDs)
        EXPECT_EQ(game.FindObject(hid), nullptr) << hid;
    std::multiset<SObjectKey> gameKeys;
    for (CBaseObject* object : AllObjects(game)) {
        EXPECT_GE(object->m_ID, 1);
        EXPECT_LE(object->m_ID, 57);
        SObjectKey key = KeyOf(object);
        key.m_Island = 0;
        gameKeys.insert(key);
    }
    // Same objects at the same places; only the island id differs (0 in the editor, 1 in the game).
    std::multiset<SObjectKey> editingWithoutIsland;
    for (SObjectKey key : editingKeys) {
        key.m_Island = 0;
        editingWithoutIsland.insert(key);
    }
    EXPECT_EQ(WithoutMadeObjects(gameKeys), editingWithoutIsland);
}

TEST_F(WorldManagerFilesTest, LoadingASavegameIntoAWorldManagerThatHoldsAWorldShowsNoObjectTwice)
{
    const std::string path = PathOf("again.www");
    const CZQStringW widePath(path.c_str());
    CWorldManager manager(nullptr, nullptr, nullptr);
    ASSERT_TRUE(manager.LoadWorldFile(kMap));
    const std::map<int32, std::string> saved = StoredFormsByHID(manager);
    ASSERT_TRUE(manager.SaveWorldFile(widePath.GetString(), true, true, false, 6, false));
    ASSERT_TRUE(manager.LoadWorldFile(widePath.GetString()));
    EXPECT_EQ(CountObjects(manager), 79);
    EXPECT_EQ(StoredFormsByHID(manager), saved);
    // A map over a loaded world: its objects once, renumbered after the ones before.
    const int32 next = manager.PeekNextObjectID();
    ASSERT_TRUE(manager.LoadWorldFile(kMap));
    EXPECT_EQ(CountObjects(manager), 79);
    EXPECT_EQ(manager.PeekNextObjectID(), next + 79);
    EXPECT_FALSE(manager.IsReleasingAll());
}

TEST_F(WorldManagerFilesTest, AnIslandFileNameLeavingTheWorldsFolderIsAMissingFile)
{
    std::filesystem::create_directories(m_Folder / "maps");
    std::filesystem::copy_file(kNorthIsland, m_Folder / "outside.isd");
    std::filesystem::copy_file(kNorthIsland, m_Folder / "maps" / "inside.isd");
    const std::string map = PathOf("maps/world.www");
    for (const auto& [name, objects] : {std::pair<std::string, int32> {"../outside.isd", 0},
                                        std::pair<std::string, int32> {PathOf("outside.isd"), 0},
                                        std::pair<std::string, int32> {"inside.isd", 57}}) {
        SCOPED_TRACE(name);
        {
            SEditingWorld editor;
            editor.m_Manager.InitWorld(128, 128, 0xffff, 320, 0);
            CIslandRecord* island = editor.m_Manager.GetIsland(1, true);
            island->Name = "North";
            island->Filename = name.c_str();
            island->SetRect(16, 16, 48, 32);
            ASSERT_TRUE(editor.m_Manager.SaveWorldFile(CZQStringW(map.c_str()).GetString(), false, true, false, 6,
                                                       false));
        }
        CWorldManager game(nullptr, nullptr, nullptr);
        // A missing island file is no failed load: the island stays empty.
        ASSERT_TRUE(game.LoadWorldFile(CZQStringW(map.c_str()).GetString()));
        EXPECT_EQ(CountObjects(game), objects);
        EXPECT_NE(game.GetIsland(1, false), nullptr);
    }
}

TEST_F(WorldManagerFilesTest, ADamagedWorldFileFailsInTheWorldManager)
{
    struct SCase {
        const char* m_Name;
        const char* m_Text;
    } cases[] = {
        {"noconfig.www", "<Islands></Islands>"},
        {"nosize.www", "<WorldConfig><m_Width>0</m_Width><m_Height>64</m_Height></WorldConfig>"},
        {"negative.www", "<WorldConfig><Width>-16</Width><Height>-16</Height></WorldConfig>"},
    };
    for (const SCase& entry : cases) {
        SCOPED_TRACE(entry.m_Name);
        const std::string path = PathOf(entry.m_Name);
        {
            CEngineFile file;
            ASSERT_TRUE(file.OpenA(path.c_str(), 0x4002));
            const std::string text = entry.m_Text;
            ASSERT_EQ(file.Write(text.data(), static_cast<uint32>(text.size())), text.size());
            ASSERT_TRUE(file.Close());
        }
        CWorldManager manager(nullptr, nullptr, nullptr);
        EXPECT_FALSE(manager.LoadWorldFile(CZQStringW(path.c_str()).GetString()));
        EXPECT_EQ(CountObjects(manager), 0);
    }
}

namespace {

// The world manager with its loading progress recorded.
class CProgressWorldManager : public CWorldManager {
public:
    CProgressWorldManager() : CWorldManager(nullptr, nullptr, nullptr) {}
    void SetLoadingProgress(int32 value) override
    {
        m_Progress.push_back(value);
        CWorldManager::SetLoadingProgress(value);
    }
    std::vector<int32> m_Progress;
};

// The texts of the memory log's lines that are among the wanted ones, in order.
std::vector<std::string> LoggedSteps(const std::vector<std::string>& wanted)
{
    std::vector<std::string> steps;
    std::ifstream in(CMemoryLog::Instance().GetLogFilePath());
    std::string line;
    while (std::getline(in, line)) {
        const std::string text = line.substr(0, line.find('\t'));
        if (std::find(wanted.begin(), wanted.end(), text) != wanted.end())
            steps.push_back(text);
    }
    return steps;
}

const std::vector<std::string> kTail = {"erster Frame gerendert",
                                        "InitRendering beendet",
                                        "UpdateSurfLines beendet",
                                        "UpdateAmbientMap beendet",
                                        "UpdateLakes beendet",
                                        "UpdateRivers beendet",
                                        "UpdateSandbanks beendet",
                                        "UpdateFogbanks beendet",
                                        "UpdateTerrainNormalSplines beendet",
                                        "ComputeDiscoverAreass beendet",
                                        "Pathplanner: FinishPreGame"};

} // namespace

TEST_F(WorldManagerFilesTest, LoadingTheMapAndItsSavegameReportsTheirProgressAndLogLinesInOrder)
{
    std::vector<std::string> wanted = {"Loadworld: ReleaseAll",
                                       "Island loaded",
                                       "Islands loaded",
                                       "m_GRIDManager serialized",
                                       "CGOPManager::SerializeObjects ausgefuehrt",
                                       "CGOPManager::Serialize beendet",
                                       "GOP initialized"};
    wanted.insert(wanted.end(), kTail.begin(), kTail.end());
    const std::string path = PathOf("progress.www");
    {
        CProgressWorldManager game;
        ASSERT_TRUE(game.LoadWorldFile(kMap));
        // Nine island records (the sea is skipped): steps of 1200 / 9 from 100 on.
        EXPECT_EQ(game.m_Progress,
                  (std::vector<int32> {100, 233, 366, 499, 632, 765, 898, 1031, 1164, 1300, 1400}));
        std::vector<std::string> expected = {"Loadworld: ReleaseAll", "Island loaded", "Island loaded",
                                             "Island loaded",         "Island loaded", "Island loaded",
                                             "Island loaded",         "Island loaded", "Island loaded",
                                             "Islands loaded",
                                             "GOP initialized"};
        expected.insert(expected.end(), kTail.begin(), kTail.end());
        EXPECT_EQ(LoggedSteps(wanted), expected);
        ASSERT_TRUE(game.SaveWorldFile(CZQStringW(path.c_str()).GetString(), true, true, false, 6, false));
    }
    CMemoryLog::Instance().SetLogFolder((m_Folder / "second").string());
    std::filesystem::create_directories(m_Folder / "second");
    CProgressWorldManager loaded;
    ASSERT_TRUE(loaded.LoadWorldFile(CZQStringW(path.c_str()).GetString()));
    ASSERT_GE(loaded.m_Progress.size(), 13u);
    // Savegame: island steps of 200 / 9, the grid 300 to 500, then the objects.
    EXPECT_EQ(std::vector<int32>(loaded.m_Progress.begin(), loaded.m_Progress.begin() + 11),
              (std::vector<int32> {100, 122, 144, 166, 188, 210, 232, 254, 276, 300, 400}));
    EXPECT_EQ(loaded.m_Progress[loaded.m_Progress.size() - 2], 1300);
    EXPECT_EQ(loaded.m_Progress.back(), 1400);
    std::vector<std::string> expected = {"Loadworld: ReleaseAll",
                                         "Island loaded",
                                         "Island loaded",
                                         "Island loaded",
                                         "Island loaded",
                                         "Island loaded",
                                         "Island loaded",
                                         "Island loaded",
                                         "Island loaded",
                                         "Islands loaded",
                                         "m_GRIDManager serialized",
                                         "CGOPManager::SerializeObjects ausgefuehrt",
                                         "CGOPManager::Serialize beendet",
                                         "GOP initialized"};
    expected.insert(expected.end(), kTail.begin(), kTail.end());
    EXPECT_EQ(LoggedSteps(wanted), expected);
}

// The used ship claim is saved with the objects (a ship re-made from a
// savegame books nothing); a savegame without the element, or with a list of
// another length, reads as none used.
TEST_F(WorldManagerFilesTest, TheUsedShipClaimRoundTripsAndAnOlderSavegameReadsAsNoneUsed)
{
    std::string text;
    {
        CWorldManager game(nullptr, nullptr, nullptr);
        ASSERT_TRUE(game.LoadWorldFile(kMap));
        game.AddShipClaimUsed(0, 8192);
        game.AddShipClaimUsed(7, 2048);
        text = ObjectsSectionText(game);
    }
    const size_t begin = text.find("<m_ShipClaimUsed>");
    const size_t end = text.find("</m_ShipClaimUsed>");
    ASSERT_NE(begin, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    const std::string element = text.substr(begin, end + 18 - begin);
    // The same list with its last entry dropped.
    const std::string shorter = WithoutLastItem(element);
    ASSERT_NE(shorter, element);
    struct SCase {
        const char* what;
        std::string replacement;
        int64 player0;
        int64 player7;
    };
    const SCase cases[] = {
        {"as written", element, 8192, 2048},
        {"no element", "", 0, 0},
        {"seven entries", shorter, 0, 0},
    };
    for (const SCase& c : cases) {
        std::string input = text;
        input.replace(begin, element.size(), c.replacement);
        CWorldManager loaded(nullptr, nullptr, nullptr);
        ASSERT_TRUE(LoadObjectsSection(loaded, input)) << c.what;
        EXPECT_EQ(loaded.GetShipClaimUsed(0), c.player0) << c.what;
        EXPECT_EQ(loaded.GetShipClaimUsed(7), c.player7) << c.what;
        EXPECT_EQ(loaded.GetShipClaimUsed(3), 0) << c.what;
        // The objects are read whatever became of the claim.
        EXPECT_EQ(loaded.GetRegistryObjectCount(CGOPManager::REGISTRY_HANDLE), 52) << c.what;
    }
}

// The default-name counters are saved after everything else of the objects'
// section: a loaded game names its next army, ship or city as the game that
// was saved would have. A savegame without the element keeps what the load
// left, and a list of another length is not taken.
TEST_F(WorldManagerFilesTest, TheDefaultNameCountersContinueAfterALoad)
{
    constexpr int32 kPools = CWorldManager::kNamePoolCount;
    std::string text;
    std::vector<int32> continued;
    {
        CWorldManager game(nullptr, nullptr, nullptr);
        ASSERT_TRUE(game.LoadWorldFile(kMap));
        for (int32 pool = 0; pool < kPools; ++pool)
            for (int32 taken = 0; taken < pool * 3 + 1; ++taken)
                game.TakeDefaultNameCounter(pool);
        text = ObjectsSectionText(game);
        for (int32 pool = 0; pool < kPools; ++pool)
            continued.push_back(game.TakeDefaultNameCounter(pool));
    }
    const size_t begin = text.find("<m_DefaultNameCounters>");
    const size_t end = text.find("</m_DefaultNameCounters>");
    ASSERT_NE(begin, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    const std::string element = text.substr(begin, end + 24 - begin);
    const std::string shorter = WithoutLastItem(element);
    ASSERT_NE(shorter, element);
    const auto load = [&](const std::string& replacement) {
        std::string input = text;
        input.replace(begin, element.size(), replacement);
        CWorldManager loaded(nullptr, nullptr, nullptr);
        std::vector<int32> next;
        if (!LoadObjectsSection(loaded, input))
            return next;
        for (int32 pool = 0; pool < kPools; ++pool)
            next.push_back(loaded.TakeDefaultNameCounter(pool));
        return next;
    };
    EXPECT_EQ(load(element), continued);
    const std::vector<int32> leftByTheLoad = load("");
    ASSERT_EQ(leftByTheLoad.size(), static_cast<size_t>(kPools));
    EXPECT_NE(leftByTheLoad, continued);
    EXPECT_EQ(load(shorter), leftByTheLoad);
}
