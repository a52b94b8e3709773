/*
 * Tests that write world and island files into a temporary folder, load them again and compare
 * objects, tables, sizes and progress values. Most tests drive two kinds of manager: the editing
 * one keeps the HIDs found in an island file, the game one gives new HIDs and has to carry names,
 * snap partners, groups and value tables over to them. The usual path is SaveIsland, then SaveMap
 * with the island file's name, then LoadWorldFile on the map. Hand-written texts stand in for
 * files that the managers would not write themselves, such as damaged ones. Some tests load extra
 * assets into the shared definitions and load the definitions again at the end.
 */
#include "Components2/GOP/GRIDManager.h"
#include "world/WorldFileNames.h"
#include "engine/files/ZipFile.h"
#include "engine/services/MemoryLog.h"
#include "data/PropertyDataContainer.h"
#include "world/WorldArea.h"

#include "WorldFileTestDoubles.h"

#include <unistd.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

using namespace WorldFileTest;

namespace {

// Fixture with a folder of its own for each test and helpers that fill it. SaveMap stores just the
// name of an island file, so a map can be written whether or not that file exists; on loading, a
// plain name is looked up beside the map. That is why tests put both into "maps/".
class WorldFileLoadingTest : public CGameFolderTest {
protected:
    void SetUp() override
    {
        CGameFolderTest::SetUp();
        // The process ID keeps test processes running at the same time apart, and the counter
        // keeps the tests of one process apart, so no test finds the files of another.
        static std::atomic<int32> s_Counter {0};
        m_Folder = std::filesystem::temp_directory_path() /
                   ("quor_wfiles_" + std::to_string(::getpid()) + "_" + std::to_string(s_Counter++));
        std::filesystem::create_directories(m_Folder / "maps");
    }
    void TearDown() override
    {
        // With an error code remove_all does not throw, so a file that cannot be deleted neither
        // fails the test nor keeps the base class from its own TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
        CGameFolderTest::TearDown();
    }

    std::string PathOf(const std::string& name) const { return (m_Folder / name).string(); }
    // Returns a temporary. Callers take GetString() from it inside the call that uses it, where
    // the temporary lives until the end of the full expression; storing that pointer for later
    // would leave it dangling.
    static CZQStringW Wide(const std::string& path) { return CZQStringW(path.c_str()); }
    void WriteText(const std::string& name, const std::string& text) const
    {
        // Binary mode and a string with its own length let packed data and null bytes reach the
        // file unchanged.
        std::ofstream out(m_Folder / name, std::ios::binary);
        out << text;
    }
    std::string ReadBytes(const std::string& name) const
    {
        // A file that cannot be opened gives an empty string, so the prefix checks on the result
        // fail instead of passing by accident.
        std::ifstream in(m_Folder / name, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    // An island of 32 x 32 tiles with three objects and their tables, saved
    // by the editing manager as island 0; answers the objects' file HIDs.
    std::vector<int32> SaveIsland(const std::string& name)
    {
        CEditorDouble editor;
        editor.InitWorld(32, 32, 0, 0, 4);
        CIslandRecord* island = editor.GetIsland(0, false);
        EXPECT_NE(island, nullptr);
        island->Clime = 1;
        island->Difficulty = 2;
        // Differs from the 1 a record has when the file lacks this element, so a load that skipped
        // the value would be noticed.
        island->SendExplorationMessage = 0;
        // Raster position (5, 6) in the island's own frame. Once a map places the island at (16,
        // 16), it has to read (21, 22).
        island->AIPoints.push_back(CIslandAIPoint {2, POINT {5, 6}, {0, 0, 0}});
        // Uses up nine IDs so that the objects' file HIDs start above the lowest ones. The game
        // numbers its three objects afresh, and the test that the file HIDs are gone needs the two
        // ranges not to overlap.
        for (int32 i = 0; i < 9; ++i)
            editor.NewObjectID();
        // Positions are fixed-point numbers with 4096 units to a tile: x = 4 * 4096 = 16384 is the
        // edge of tile 4.
        const CFixedVector3 a(4 * 4096, 0, 5 * 4096);
        const CFixedVector3 b(10 * 4096, 0, 12 * 4096);
        const CFixedVector3 c(20 * 4096, 0, 21 * 4096);
        // A braced list is evaluated from left to right, so the HIDs rise in this order: rock,
        // rock, warehouse. Tests rely on it by index, and on the warehouse at index 2 having the
        // highest HID.
        std::vector<int32> hids = {editor.CreateObjectHID("f", 1, "g", 0, &a, 0, kRock, 0, 0),
                                   editor.CreateObjectHID("f", 1, "g", 0, &b, 0, kRock, 1, 0),
                                   editor.CreateObjectHID("f", 1, "g", 2, &c, 0, kWarehouse, 0, 0)};
        // Partner, name and group are each stored by HID in a table outside the objects. Tying the
        // warehouse into all three lets a test start from its name and reach the other tables,
        // even after the HIDs have changed.
        editor.SetSnapPartners(hids[0], hids[2]);
        editor.SetObjectName(hids[2], CZQString("Hafen"));
        editor.AddObjectGroup({hids[1], hids[2]});
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot
        // stand in a function with a result.
        EXPECT_TRUE(editor.SaveIslandFile(PathOf(name).c_str()));
        return hids;
    }

    // A 64 x 64 map with one island record (id 1) naming its island file.
    void SaveMap(const std::string& name, const std::string& islandFile)
    {
        // The record created here carries no objects; they come from the island file when the map
        // is loaded. The rectangle is position and size, so the island covers tiles 16 to 47 in
        // both directions and its contents move by 16 tiles each way.
        CEditorDouble editor;
        editor.InitWorld(64, 64, 0xffff, 320, 0);
        CIslandRecord* island = editor.GetIsland(1, true);
        island->Name = "Testinsel";
        island->Filename = islandFile.c_str();
        island->SetRect(16, 16, 32, 32);
        editor.GetAreas().push_back(std::make_unique<CWorldArea>());
        editor.GetAreas().back()->m_Name = "Hafenbucht";
        // An empty slot in the area list has to survive saving and loading as a null entry at the
        // same index, not be dropped.
        editor.GetAreas().push_back(nullptr);
        // The second flag asks for compression, which is why the file starts with "ZZZZ"; without
        // it the map is written as text.
        EXPECT_TRUE(editor.SaveWorldFile(Wide(PathOf(name)).GetString(), false, true, false, 6, false));
    }

    std::filesystem::path m_Folder;
};

// Adds up all registries, so an object counts wherever its type files it, and a duplicate in
// another registry would raise the total.
int32 ObjectCount(CGOPManager& manager)
{
    int32 count = 0;
    for (int32 index = 0; index < CGOPManager::REGISTRY_COUNT; ++index)
        count += manager.GetRegistryObjectCount(index);
    return count;
}

} // namespace

TEST_F(WorldFileLoadingTest, AMapWithAnIslandFileLoadsInBothManagers)
{
    const std::vector<int32> fileHIDs = SaveIsland("maps/isle.isd");
    // rfind with position 0 can match at the start alone, so a result of 0 means "begins with".
    // The island file is plain text while the map is packed.
    EXPECT_EQ(ReadBytes("maps/isle.isd").rfind("<Width>", 0), 0u);
    SaveMap("maps/world.www", "isle.isd");
    EXPECT_EQ(ReadBytes("maps/world.www").rfind("ZZZZ", 0), 0u);

    // The editing manager keeps the file HIDs.
    CEditorDouble editor;
    ASSERT_TRUE(editor.LoadWorldFile(Wide(PathOf("maps/world.www")).GetString()));
    EXPECT_EQ(editor.GetWidth(), 64);
    ASSERT_EQ(editor.GetAreas().size(), 2u);
    ASSERT_NE(editor.GetAreas()[0], nullptr);
    EXPECT_EQ(editor.GetAreas()[0]->m_Name, CZQString("Hafenbucht"));
    EXPECT_EQ(editor.GetAreas()[1], nullptr);
    CIslandRecord* island = editor.GetIsland(1, false);
    ASSERT_NE(island, nullptr);
    EXPECT_EQ(island->Clime, 1);
    EXPECT_EQ(island->Difficulty, 2);
    EXPECT_EQ(island->SendExplorationMessage, 0);
    ASSERT_EQ(island->AIPoints.size(), 1u);
    // Moved from the island file's frame to the island's place at (16, 16).
    EXPECT_EQ(island->AIPoints[0].m_RasterPosition.x, 5 + 16);
    EXPECT_EQ(island->AIPoints[0].m_RasterPosition.y, 6 + 16);
    EXPECT_EQ(ObjectCount(editor), 3);
    for (int32 hid : fileHIDs)
        EXPECT_NE(editor.FindObject(hid), nullptr) << hid;
    // The next free ID has to lie above the highest HID taken from the file; otherwise a new
    // object could get the HID of a loaded one.
    EXPECT_GT(editor.PeekNextObjectID(), fileHIDs[2]);
    EXPECT_EQ(editor.GetSnapPartner(fileHIDs[0]), fileHIDs[2]);
    EXPECT_EQ(editor.FindObjectByName(CZQString("Hafen")), fileHIDs[2]);
    EXPECT_GE(editor.GetObjectGroup(fileHIDs[1]), 0);

    // The game gives new HIDs and rewrites every table to them.
    CGameDouble game;
    ASSERT_TRUE(game.LoadWorldFile(Wide(PathOf("maps/world.www")).GetString()));
    EXPECT_EQ(ObjectCount(game), 3);
    for (int32 hid : fileHIDs)
        EXPECT_EQ(game.FindObject(hid), nullptr) << hid;
    // The new HIDs are not known to the test, so the name is the way in. From the warehouse it
    // follows the snap pair to the rock and then the group, and each HID it meets has to belong to
    // a live object.
    const int32 warehouse = game.FindObjectByName(CZQString("Hafen"));
    ASSERT_NE(warehouse, 0);
    ASSERT_NE(game.FindObject(warehouse), nullptr);
    EXPECT_EQ(game.FindObject(warehouse)->m_GUID, kWarehouse);
    // SaveIsland set the pair from the rock's side. Asking from the warehouse's side shows that
    // the link can be read in both directions after the rewrite.
    const int32 partner = game.GetSnapPartner(warehouse);
    ASSERT_NE(game.FindObject(partner), nullptr);
    EXPECT_EQ(game.FindObject(partner)->m_GUID, kRock);
    const int32 group = game.GetObjectGroup(warehouse);
    ASSERT_GE(group, 0);
    for (int32 hid : *game.GetObjectGroupMembers(group))
        EXPECT_NE(game.FindObject(hid), nullptr);
    // Translating file HIDs belongs to the load alone and has to be switched off when the load is
    // over.
    EXPECT_FALSE(game.IsRemappingLoadedHIDs());
    // Two island records (the sea and island 1): a step of 600 from 100 on.
    EXPECT_EQ(game.m_Progress, (std::vector<int32> {100, 700, 1300, 1400}));
}

// Unlike the map with an island file, the savegame holds the objects itself, and their HIDs come
// back unchanged. The inner block ends the first manager's life before the second one loads, so
// nothing can come from the live objects.
TEST_F(WorldFileLoadingTest, ASavegameKeepsHIDsTablesAndTheGameTime)
{
    std::vector<int32> hids;
    {
        CEditorDouble manager;
        manager.InitWorld(32, 32, 0xffff, 320, 0);
        const CFixedVector3 a(4 * 4096, 0, 5 * 4096);
        const CFixedVector3 b(12 * 4096, 0, 9 * 4096);
        // One ID is spent first, so that the objects do not start at the first HID and a load that
        // renumbered them from there would be noticed.
        manager.NewObjectID();
        hids = {manager.CreateObjectHID("f", 1, "g", 0, &a, 0, kRock, 0, 0),
                manager.CreateObjectHID("f", 1, "g", 1, &b, 0, kPeasantHouse, 0, 0)};
        manager.SetObjectName(hids[1], CZQString("Hof"));
        manager.SetGameTickCounter(12345);
        ASSERT_TRUE(manager.SaveWorldFile(Wide(PathOf("save.www")).GetString(), true, true, true, 9, false));
    }
    EXPECT_EQ(ReadBytes("save.www").rfind("ZZZZ", 0), 0u);
    CEditorDouble loaded;
    ASSERT_TRUE(loaded.LoadWorldFile(Wide(PathOf("save.www")).GetString()));
    EXPECT_EQ(loaded.GetGameTickCounter(), 12345);
    EXPECT_EQ(ObjectCount(loaded), 2);
    for (int32 hid : hids)
        EXPECT_NE(loaded.FindObject(hid), nullptr);
    EXPECT_EQ(loaded.FindObjectByName(CZQString("Hof")), hids[1]);
    // Checked exactly and not just as greater: the counter itself has to return to its value at
    // the time of saving, one past the last object.
    EXPECT_EQ(loaded.PeekNextObjectID(), hids[1] + 1);
    // The sea alone: no island steps; then the grid section and the objects.
    EXPECT_EQ(loaded.m_Progress, (std::vector<int32> {100, 300, 400, 500, 1300, 1400}));
}

// Each case writes one file and loads it with a fresh manager, so a failed load cannot influence
// the next. The one case that loads shows that the older size keys without "m_" are still read.
TEST_F(WorldFileLoadingTest, DamagedMapsFailCleanly)
{
    struct Case {
        const char* name;
        const char* file;
        const char* text;
        bool loads;
    };
    const Case cases[] = {
        {"no WorldConfig", "a.www", "<AddonVersion>0</AddonVersion>", false},
        {"zero width", "b.www", "<WorldConfig><m_Width>0</m_Width><m_Height>64</m_Height></WorldConfig>", false},
        {"negative height", "c.www", "<WorldConfig><m_Width>64</m_Width><m_Height>-16</m_Height></WorldConfig>", false},
        {"no size", "d.www", "<WorldConfig></WorldConfig>", false},
        {"huge size", "e.www", "<WorldConfig><m_Width>2000000000</m_Width><m_Height>64</m_Height></WorldConfig>",
         false},
        {"unknown extension", "f.txt", "<WorldConfig><m_Width>64</m_Width><m_Height>64</m_Height></WorldConfig>",
         false},
        {"older size keys", "g.www", "<WorldConfig><Width>48</Width><Height>32</Height></WorldConfig>", true},
        {"not a document", "h.www", "ZZZZ\x10\0\0\0garbage", false},
    };
    for (const Case& c : cases) {
        // strlen stops at the first null byte. For the "ZZZZ" text it gives 5, and the 8 added
        // take in the three nulls and "garba", 13 bytes in all, which stays inside the literal.
        // Another text starting with 'Z' needs at least 8 bytes from its first null on.
        WriteText(c.file, std::string(c.text, std::strlen(c.text) + (c.text[0] == 'Z' ? 8 : 0)));
        CEditorDouble manager;
        EXPECT_EQ(manager.LoadWorldFile(Wide(PathOf(c.file)).GetString()), c.loads) << c.name;
        // The sizes belong to the single case marked as loading; a second one would need the same
        // 48 x 32 or fields of its own in the table.
        if (c.loads) {
            EXPECT_EQ(manager.GetWidth(), 48);
            EXPECT_EQ(manager.GetHeight(), 32);
        }
    }
    CEditorDouble manager;
    EXPECT_FALSE(manager.LoadWorldFile(Wide(PathOf("missing.www")).GetString()));
}

// A map whose island name is refused still loads. Its island record stays, but without objects and
// AI points, just as if the file were not there.
TEST_F(WorldFileLoadingTest, RefusedIslandFileNamesCountAsMissingFiles)
{
    // One copy lies outside "maps/" and one beside the map. The names leading outside thus point
    // at a real island file, and a count of 0 comes from the refusal rather than from an empty
    // place.
    SaveIsland("isle.isd");
    SaveIsland("maps/isle.isd");
    const std::string absolute = PathOf("isle.isd");
    // The last name, "nowhere.isd", is acceptable but has no file. It goes through the same checks
    // as the refused ones, which pins down that both end alike.
    for (const std::string& name : {std::string("../isle.isd"), std::string("maps/../../isle.isd"), absolute,
                                    std::string("C:\\isle.isd"), std::string("other.zqu|isle.isd"),
                                    std::string("nowhere.isd")}) {
        SaveMap("maps/world.www", name);
        CGameDouble game;
        EXPECT_TRUE(game.LoadWorldFile(Wide(PathOf("maps/world.www")).GetString())) << name;
        EXPECT_EQ(ObjectCount(game), 0) << name;
        ASSERT_NE(game.GetIsland(1, false), nullptr) << name;
        EXPECT_TRUE(game.GetIsland(1, false)->AIPoints.empty()) << name;
    }
    // The same island beside the world is found.
    SaveMap("maps/world.www", "./isle.isd");
    // Counter-check with the same map and island: an accepted name brings the three objects in, so
    // the zeros above are due to the names.
    CGameDouble game;
    ASSERT_TRUE(game.LoadWorldFile(Wide(PathOf("maps/world.www")).GetString()));
    EXPECT_EQ(ObjectCount(game), 3);
}

// Works on strings alone and needs no folder or manager, hence a plain TEST without the fixture.
TEST(WorldFileNamesTest, OnlyRelativeNamesInsideTheWorldAreAccepted)
{
    struct Case {
        const char* world;
        const char* name;
        bool safe;
    };
    // Both slash directions separate folders, and "." is harmless, while climbing out, a leading
    // slash, a drive letter (even without a slash after it) and an empty name are refused. A '|'
    // separates an archive from the name inside it. It is accepted when the world lies in the same
    // archive, compared by its whole path without regard to case: "user/PACK.zqu" matches,
    // "pack.zqu" does not. The part behind it follows the same rules.
    const Case cases[] = {
        {"data/maps/world.www", "isle.isd", true},
        {"data/maps/world.www", "islands\\north\\isle.isd", true},
        {"data/maps/world.www", "./islands/./isle.isd", true},
        {"data/maps/world.www", "../isle.isd", false},
        {"data/maps/world.www", "islands/../../isle.isd", false},
        {"data/maps/world.www", "..", false},
        {"data/maps/world.www", "/etc/passwd", false},
        {"data/maps/world.www", "\\\\server\\share\\isle.isd", false},
        {"data/maps/world.www", "C:isle.isd", false},
        {"data/maps/world.www", "d:\\maps\\isle.isd", false},
        {"data/maps/world.www", "", false},
        {"data/maps/world.www", "pack.zqu|isle.isd", false},
        {"user/pack.zqu|Map.www", "pack.zqu|isle.isd", false},
        {"user/pack.zqu|Map.www", "user/PACK.zqu|isles/isle.isd", true},
        {"user/pack.zqu|Map.www", "user/pack.zqu|../isle.isd", false},
        {"user/pack.zqu|Map.www", "user/pack.zqu|a|b", false},
        {"user/pack.zqu|Map.www", "isle.isd", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSafeIslandFileName(c.world, c.name), c.safe) << c.world << " / " << c.name;
}

// The array sizes in a file are just claims. The list has to follow the elements that are there:
// two billion announced and one present gives one AI point, and a size of -7 gives an empty list.
TEST_F(WorldFileLoadingTest, AHugeArraySizeInAnIslandFileReservesNothingUnchecked)
{
    WriteText("big.isd", "<Width>32</Width><Height>32</Height>"
                         "<AIPoints><arraysize>2000000000</arraysize><i><m_AIPointID>3</m_AIPointID></i></AIPoints>"
                         "<Lakes><arraysize>-7</arraysize></Lakes>");
    for (bool game : {false, true}) {
        // The cast gives both branches of the conditional a common type; pointers to two different
        // derived classes have none of their own.
        std::unique_ptr<CRecordingManager> manager(game ? static_cast<CRecordingManager*>(new CGameDouble()) : new CEditorDouble());
        ASSERT_TRUE(manager->LoadWorldFile(Wide(PathOf("big.isd")).GetString()));
        // An island file loaded by itself becomes record 0 in the editing manager and record 1 in
        // the game.
        CIslandRecord* island = manager->GetIsland(game ? 1 : 0, false);
        ASSERT_NE(island, nullptr);
        ASSERT_EQ(island->AIPoints.size(), 1u);
        EXPECT_EQ(island->AIPoints[0].m_AIPointID, 3);
        // Never beyond the children really there ("arraysize" and one "i").
        EXPECT_LE(island->AIPoints.capacity(), 2u);
        EXPECT_TRUE(island->Lakes.empty());
        // Without the element, discovering the island sends the message.
        EXPECT_EQ(island->SendExplorationMessage, 1);
    }
}

TEST_F(WorldFileLoadingTest, ASingleIslandFileIsItsOwnWorldWhateverTheCaseOfItsExtension)
{
    SaveIsland("single.isd");
    // The upper-case copy is the one loaded below, so the extension has to be recognised whatever
    // its case.
    std::filesystem::copy_file(m_Folder / "single.isd", m_Folder / "SINGLE.ISD");
    for (bool game : {false, true}) {
        std::unique_ptr<CRecordingManager> manager(game ? static_cast<CRecordingManager*>(new CGameDouble()) : new CEditorDouble());
        ASSERT_TRUE(manager->LoadWorldFile(Wide(PathOf("SINGLE.ISD")).GetString()));
        EXPECT_TRUE(manager->IsSingleIslandLoad());
        CIslandRecord* island = manager->GetIsland(game ? 1 : 0, false);
        ASSERT_NE(island, nullptr);
        // SaveIsland sets neither a name nor fertilities, so these values do not come from the
        // helper.
        EXPECT_EQ(island->Name, CZQString("Lummerland"));
        EXPECT_EQ(island->GetWidth(), 32);
        // 19 entries have the indices 0 to 18, and the last one holds its own index as its
        // fertility.
        ASSERT_EQ(island->m_FertilityV2.size(), 19u);
        EXPECT_EQ(island->m_FertilityV2[18].m_Fertility, 18);
        // There is no map around the island, so the world takes the island's width.
        EXPECT_EQ(manager->GetWidth(), 32);
        EXPECT_EQ(ObjectCount(*manager), 3);
    }
    CEditorDouble manager;
    // Here the missing file is the world itself and the load fails, unlike a map that names a
    // missing island file.
    EXPECT_FALSE(manager.LoadWorldFile(Wide(PathOf("absent.isd")).GetString()));
}

// The island map is present but has no entries, so not even the sea has a record and the highest
// island ID is -1. Compared with the savegame that was written by a manager, the steps 400 and 500
// are absent as well: this file has neither a grid section nor objects.
TEST_F(WorldFileLoadingTest, ASavegameWithAnEmptyIslandMapTakesNoIslandSteps)
{
    WriteText("empty.www", "<WorldConfig><m_IsSaveGame>1</m_IsSaveGame><m_Width>32</m_Width>"
                           "<m_Height>32</m_Height><Islands></Islands></WorldConfig>");
    CEditorDouble manager;
    ASSERT_TRUE(manager.LoadWorldFile(Wide(PathOf("empty.www")).GetString()));
    EXPECT_EQ(manager.GetMaxIslandID(), -1);
    EXPECT_EQ(manager.m_Progress, (std::vector<int32> {100, 300, 1300, 1400}));
}

TEST_F(WorldFileLoadingTest, SavingRefusesOtherExtensionsAndMissingIslands)
{
    CEditorDouble manager;
    manager.InitWorld(16, 16, 0, 0, 4);
    EXPECT_FALSE(manager.SaveWorldFile(Wide(PathOf("world.txt")).GetString(), false, true, false, 6, false));
    // A refused save must not leave an empty or partial file behind.
    EXPECT_FALSE(std::filesystem::exists(m_Folder / "world.txt"));
    CEditorDouble empty;
    // This manager never had InitWorld called, so it has no island to write.
    EXPECT_FALSE(empty.SaveIslandFile(PathOf("none.isd").c_str()));
    // A plain map without the compress flag is written as text.
    ASSERT_TRUE(manager.SaveWorldFile(Wide(PathOf("plain.www")).GetString(), false, false, false, 6, false));
    EXPECT_EQ(ReadBytes("plain.www").rfind("<AddonVersion>", 0), 0u);
    // ".isd" goes to the island writer.
    ASSERT_TRUE(manager.SaveWorldFile(Wide(PathOf("sea.isd")).GetString(), false, true, false, 6, false));
    // The island comes out as text although the compress flag is set in this call; the width of 16
    // is that of the world set up above.
    EXPECT_EQ(ReadBytes("sea.isd").rfind("<Width>16</Width>", 0), 0u);
}

namespace {

constexpr int32 kMineMarker = 909001;
constexpr int32 kHarbourMarker = 909002;

// Two marker assets: a mine position without a game object and a harbour
// position that is also built.
void LoadMarkerAssets(const std::filesystem::path& folder)
{
    // Objects without a valid variation do not survive the blocker rebuild.
    const std::string kVariation =
        "<Object><Variations><Item><Filename>data/graphics/nature/rock_01.gr2</Filename></Item></Variations></Object>";
    const std::string assets =
        "<Groups><Group><Name>Markers</Name><Assets>"
        "<Asset><Template>SimpleObject</Template><Values><Standard><Name>mine marker</Name><GUID>" +
        std::to_string(kMineMarker) +
        "</GUID></Standard>" + kVariation + "<ObjectPosition><PositionType>Mine</PositionType>"
        "<CreateGameObject>0</CreateGameObject></ObjectPosition></Values></Asset>"
        "<Asset><Template>SimpleObject</Template><Values><Standard><Name>harbour marker</Name><GUID>" +
        std::to_string(kHarbourMarker) +
        "</GUID></Standard>" + kVariation + "<ObjectPosition><PositionType>Harbour</PositionType>"
        "<CreateGameObject>1</CreateGameObject></ObjectPosition></Values></Asset>"
        "</Assets></Group></Groups>";
    const std::filesystem::path path = folder / "Markers_Assets.xml";
    {
        // The inner block closes the stream, so the text is completely on disk before the
        // definitions read it.
        std::ofstream out(path, std::ios::binary);
        out << assets;
    }
    const std::string narrow = path.string();
    ASSERT_TRUE(CAssetDefinitions::GetInstance()->LoadOverrideFile(CZQStringW(narrow.c_str()).GetString()));
}

} // namespace

// A marker is an ordinary object while editing and becomes an entry in the island's position list
// when the game loads it. Whether the object is also created depends on CreateGameObject in its
// asset, which is why there is one marker of each sort.
TEST_F(WorldFileLoadingTest, MarkerObjectsOfIslandFilesBecomeObjectPositionsInTheGame)
{
    LoadMarkerAssets(m_Folder);
    {
        CEditorDouble editor;
        editor.InitWorld(32, 32, 0, 0, 4);
        const CFixedVector3 mine(6 * 4096, 0, 7 * 4096);
        const CFixedVector3 harbour(12 * 4096, 0, 3 * 4096);
        // Angles use the same scale as positions, 4096 to a degree, so this is 45 degrees.
        EXPECT_GT(editor.CreateObjectHID("f", 1, "g", 0, &mine, 45 * 4096, kMineMarker, 0, 0), 0);
        EXPECT_GT(editor.CreateObjectHID("f", 1, "g", 0, &harbour, 0, kHarbourMarker, 0, 0), 0);
        ASSERT_TRUE(editor.SaveIslandFile(PathOf("maps/marked.isd").c_str()));
    }
    SaveMap("maps/world.www", "marked.isd");

    CGameDouble game;
    ASSERT_TRUE(game.LoadWorldFile(Wide(PathOf("maps/world.www")).GetString()));
    // Just the harbour marker is also built; the mine marker lives on as a position alone.
    EXPECT_EQ(ObjectCount(game), 1);
    CIslandRecord* island = game.GetIsland(1, false);
    ASSERT_NE(island, nullptr);
    std::vector<CIslandObjectPosition> mines;
    // Mine positions are asked for with type 2, harbour positions with type 6.
    island->GetObjectPositions(2, mines);
    ASSERT_EQ(mines.size(), 1u);
    // In world coordinates: the island lies at tile (16, 16).
    EXPECT_EQ(mines[0].m_Position.m_x, (16 + 6) * 4096);
    EXPECT_EQ(mines[0].m_Position.m_z, (16 + 7) * 4096);
    // Placing the island moves its positions but does not turn them, so the direction is the one
    // saved.
    EXPECT_EQ(mines[0].m_Direction, 45 * 4096);
    std::vector<CIslandObjectPosition> harbours;
    island->GetObjectPositions(6, harbours);
    EXPECT_EQ(harbours.size(), 1u);

    // The editing manager keeps both as objects and adds no positions.
    CEditorDouble editor;
    ASSERT_TRUE(editor.LoadWorldFile(Wide(PathOf("maps/world.www")).GetString()));
    EXPECT_EQ(ObjectCount(editor), 2);
    std::vector<CIslandObjectPosition> none;
    editor.GetIsland(1, false)->GetObjectPositions(2, none);
    EXPECT_TRUE(none.empty());
    // The markers went into the definitions that all tests share, so these are loaded again before
    // the next test.
    CAssetDefinitions::GetInstance()->Load();
}

// Runs twice, once with the binary flag off and once with it on; both forms have to give back the
// same world. Loading a savegame into the game manager is compared here, where map loading would
// give new HIDs.
TEST_F(WorldFileLoadingTest, TheBundledMapSurvivesASavegameRoundTrip)
{
    for (bool binary : {false, true}) {
        CGameDouble game;
        ASSERT_TRUE(game.LoadWorldFile(u"data/maps/FirstIsles.www"));
        const std::vector<SObjectImage> before = ImagesOf(game);
        // Without this check two empty lists would compare equal and the test would prove nothing.
        ASSERT_FALSE(before.empty());
        const int32 islands = game.GetIslandManager().GetIslandCount();
        game.SetGameTickCounter(4200);
        const std::string save = PathOf(binary ? "bundled_bin.www" : "bundled.www");
        ASSERT_TRUE(game.SaveWorldFile(Wide(save).GetString(), true, true, binary, 6, false));

        CGameDouble loaded;
        ASSERT_TRUE(loaded.LoadWorldFile(Wide(save).GetString())) << binary;
        EXPECT_EQ(ImagesOf(loaded), before) << binary;
        EXPECT_EQ(loaded.GetIslandManager().GetIslandCount(), islands);
        EXPECT_EQ(loaded.GetGameTickCounter(), 4200);
        // Equal counters mean that the next object made after loading gets the same ID as it would
        // have had in the game that was saved.
        EXPECT_EQ(loaded.PeekNextObjectID(), game.PeekNextObjectID());
        EXPECT_EQ(loaded.GetWidth(), game.GetWidth());
    }
}

// The game drops a reef from an island file unless the map's record for that island has a
// configuration under the reef's file HID. Two reefs are saved and one is configured, so one has
// to stay and one has to go. The editing manager keeps both.
TEST_F(WorldFileLoadingTest, ReefsOfIslandDataLiveOnOnlyWhereTheIslandConfiguresThem)
{
    constexpr int32 kReef = 909003;
    const std::string assets =
        "<Groups><Group><Name>Reefs</Name><Assets>"
        "<Asset><Template>Balancing</Template><Values><Standard><Name>Balancing</Name><GUID>1</GUID></Standard>"
        "<Balancing><SpecialGUIDS><ReefGUID>" +
        std::to_string(kReef) +
        "</ReefGUID></SpecialGUIDS></Balancing></Values></Asset>"
        "<Asset><Template>SimpleObject</Template><Values><Standard><Name>reef</Name><GUID>" +
        std::to_string(kReef) +
        "</GUID></Standard><Object><Variations><Item><Filename>data/graphics/nature/rock_01.gr2</Filename></Item>"
        "</Variations></Object></Values></Asset>"
        "</Assets></Group></Groups>";
    WriteText("Reefs_Assets.xml", assets);
    ASSERT_TRUE(CAssetDefinitions::GetInstance()->LoadOverrideFile(Wide(PathOf("Reefs_Assets.xml")).GetString()));
    ASSERT_NE(g_pBalancing, nullptr);
    // Makes sure the override arrived. With another reef GUID the two objects would be plain rocks
    // and the test would say nothing about reefs.
    ASSERT_EQ(g_pBalancing->GetSpecialGUIDs()->m_ReefGUID, kReef);
    {
        CEditorDouble editor;
        editor.InitWorld(32, 32, 0, 0, 4);
        // Four IDs spent make the reefs' HIDs 5 and 6. The map below is written by hand with the
        // key 5, so the numbers have to be exact, and the two ASSERT_EQ stop the test if they are
        // not.
        for (int32 i = 0; i < 4; ++i)
            editor.NewObjectID();
        const CFixedVector3 kept(3 * 4096, 0, 3 * 4096);
        const CFixedVector3 dropped(8 * 4096, 0, 8 * 4096);
        ASSERT_EQ(editor.CreateObjectHID("f", 1, "g", 0, &kept, 0, kReef, 0, 0), 5);
        ASSERT_EQ(editor.CreateObjectHID("f", 1, "g", 0, &dropped, 0, kReef, 0, 0), 6);
        ASSERT_TRUE(editor.SaveIslandFile(PathOf("maps/reefs.isd").c_str()));
    }
    // The island's "ObjectConfigs" name file HID 5 only.
    WriteText("maps/reefs.www",
              "<WorldConfig><m_Width>64</m_Width><m_Height>64</m_Height><Islands><k>1</k><v><hasValue>1</hasValue>"
              "<IslandConfig><IslandID>1</IslandID><Filename>reefs.isd</Filename><PositionX>16</PositionX>"
              "<PositionZ>16</PositionZ><Width>32</Width><Height>32</Height>"
              "<ObjectConfigs><k>5</k><v><IntValues><k>1</k><v>250</v></IntValues></v></ObjectConfigs>"
              "</IslandConfig></v></Islands></WorldConfig>");

    CGameDouble game;
    ASSERT_TRUE(game.LoadWorldFile(Wide(PathOf("maps/reefs.www")).GetString()));
    // Fatal, because the next statement takes the first entry of the registry's list without
    // asking whether there is one.
    ASSERT_EQ(ObjectCount(game), 1);
    const int32 reef = game.GetRegistry(CGOPManager::REGISTRY_SIMPLE)->GetObjectList()[0]->m_ID;
    // The island's value table went over to the reef's new HID.
    ASSERT_NE(game.GetIntValues(reef), nullptr);
    EXPECT_EQ(*game.GetIntValues(reef), (CGOPManager::IntValueTable {{1, 250}}));
    // The entries are keyed by file HIDs, which mean nothing after renumbering, so the record must
    // not keep them once they are handed over.
    EXPECT_TRUE(game.GetIsland(1, false)->ObjectConfigs.empty());
    std::vector<CIslandObjectPosition> fishgrounds;
    game.GetIsland(1, false)->GetObjectPositions(3, fishgrounds);
    // The surviving reef is also listed as a position of type 3, at (16 + 3) * 4096 = 77824; the
    // dropped one leaves no position either.
    ASSERT_EQ(fishgrounds.size(), 1u);
    EXPECT_EQ(fishgrounds[0].m_Position.m_x, (16 + 3) * 4096);

    CEditorDouble editor;
    ASSERT_TRUE(editor.LoadWorldFile(Wide(PathOf("maps/reefs.www")).GetString()));
    EXPECT_EQ(ObjectCount(editor), 2);
    CAssetDefinitions::GetInstance()->Load();
}

TEST_F(WorldFileLoadingTest, AnIslandFileWithoutUsedChunksUsesAllOfItsChunks)
{
    // 32 x 32 tiles: two by two chunks, all in use when the file lists none.
    WriteText("maps/plain.isd", "<Width>32</Width><Height>32</Height><Clime>1</Clime>");
    SaveMap("maps/world.www", "plain.isd");
    for (bool game : {false, true}) {
        std::unique_ptr<CRecordingManager> manager(game ? static_cast<CRecordingManager*>(new CGameDouble())
                                                        : new CEditorDouble());
        ASSERT_TRUE(manager->LoadWorldFile(Wide(PathOf("maps/world.www")).GetString())) << game;
        CIslandRecord* island = manager->GetIsland(1, false);
        ASSERT_NE(island, nullptr);
        EXPECT_EQ(island->Clime, 1);
        CBitGrid& chunks = island->GetUsedChunks();
        // A chunk is 16 tiles wide, and 32 / 16 = 2. The sizes are checked fatally before the loop
        // reads bits by these indices.
        ASSERT_EQ(chunks.GetXSize(), 2) << game;
        ASSERT_EQ(chunks.GetYSize(), 2) << game;
        for (int32 z = 0; z < 2; ++z)
            for (int32 x = 0; x < 2; ++x)
                EXPECT_TRUE(chunks.GetBit(x, z)) << game << " " << x << "," << z;
    }
}

// SaveIsland writes text, so the packed form is made here: Pack works on the buffer in place, and
// the result is stored under a second name which the map then refers to.
TEST_F(WorldFileLoadingTest, ACompressedIslandFileIsReadLikeAPlainOne)
{
    const std::vector<int32> fileHIDs = SaveIsland("maps/plain.isd");
    const std::string text = ReadBytes("maps/plain.isd");
    std::vector<BYTE> packed(text.begin(), text.end());
    ASSERT_TRUE(CZipFile::Pack(packed, 6));
    WriteText("maps/packed.isd", std::string(packed.begin(), packed.end()));
    // Confirms that the file really is packed; otherwise the test would just load a plain island
    // once more.
    ASSERT_EQ(ReadBytes("maps/packed.isd").rfind("ZZZZ", 0), 0u);
    SaveMap("maps/world.www", "packed.isd");
    CEditorDouble editor;
    ASSERT_TRUE(editor.LoadWorldFile(Wide(PathOf("maps/world.www")).GetString()));
    EXPECT_EQ(ObjectCount(editor), 3);
    for (int32 hid : fileHIDs)
        EXPECT_NE(editor.FindObject(hid), nullptr) << hid;
    EXPECT_EQ(editor.GetIsland(1, false)->Clime, 1);
}

TEST_F(WorldFileLoadingTest, AWorldWithoutIslandsStillClosesTheIslandStep)
{
    // The log is shared by the whole process. It is pointed at this test's folder before the load,
    // because the steps are read back from its file below.
    CMemoryLog::Instance().SetLogFolder(m_Folder.string());
    WriteText("bare.www", "<WorldConfig><m_Width>32</m_Width><m_Height>32</m_Height></WorldConfig>");
    CGameDouble manager;
    // Left over from an earlier load: the island step must not carry it on.
    manager.RegisterLoadedHID(5);
    manager.SetRemapLoadedHIDs(true);
    ASSERT_TRUE(manager.LoadWorldFile(Wide(PathOf("bare.www")).GetString()));
    EXPECT_FALSE(manager.IsRemappingLoadedHIDs());
    EXPECT_EQ(manager.MapFileHID(5), 0);
    std::ifstream in(CMemoryLog::Instance().GetLogFilePath());
    std::vector<std::string> steps;
    for (std::string line; std::getline(in, line);) {
        // The message stands before the first tab. In a line without one, find returns npos and
        // substr keeps the whole line.
        const std::string text = line.substr(0, line.find('\t'));
        if (text == "Loadworld: ReleaseAll" || text == "Island loaded" || text == "Islands loaded")
            steps.push_back(text);
    }
    // "Island loaded" would appear once for an island and is absent here, while the closing
    // "Islands loaded" still comes, once and after the release.
    EXPECT_EQ(steps, (std::vector<std::string> {"Loadworld: ReleaseAll", "Islands loaded"}));
}
