/*
 * Stores the object registries of one manager and reads them into a fresh one, in binary and in
 * non-binary form, to check what survives the trip. A writing manager creates objects, Write turns
 * its section into bytes, and Read feeds those bytes to a second manager whose look-ups and
 * counters are then compared with the first. Savegame sections keep the HIDs, while island
 * sections keep or renumber them depending on the reading manager. The later tests cover the
 * memory figures, the loading of definitions that belong to a world, and the stored world file
 * name.
 */
#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/BaseObjectManager.h"
#include "Components2/GOP/GOPManager.h"
#include "data/AssetDefinitions.h"
#include "engine/base/InOut.h"
#include "tests/engine/base/InOutTestStream.h"

#include "TestManagers.h"
#include "WorldFileTestDoubles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace {

using namespace WorldFileTest;

class RegistrySectionTest : public CGameFolderTest {};

// Opens "Objects" / registry / "Objects" while reading and tells how many children stand there.
std::map<std::string, int32> StoredCounts(const std::string& bytes, bool binary)
{
    // A registry whose element is missing gets no entry, whereas an empty object list gives an
    // entry of 0. Callers can tell the two apart with at(), which throws for a missing key.
    std::map<std::string, int32> counts;
    Read(bytes, binary, [&](CInOut& ar) {
        // Nothing was opened if this fails, so there is no element to end and the map stays empty.
        if (!ar.BeginElement("Objects"))
            return;
        for (const char* name : {"Simple", "Handle", "Nature", "Grass"}) {
            if (!ar.HasElement(name))
                continue;
            ar.BeginElement(name);
            if (ar.BeginElement("Objects")) {
                counts[name] = ar.GetCurrentNode()->GetChildCount();
                ar.EndElement("Objects");
            }
            ar.EndElement(name);
        }
        ar.EndElement("Objects");
    });
    return counts;
}

} // namespace

TEST_F(RegistrySectionTest, ASavegameSectionKeepsEveryHIDAndPosition)
{
    // Both forms must give the same results; the tests that depend on the form print the flag when
    // they fail.
    for (bool binary : {false, true}) {
        std::string bytes;
        int32 rockHID = 0;
        int32 warehouseHID = 0;
        {
            // The writer lives in its own block, so it is gone before the reading manager is built
            // and only the bytes link the two.
            CRecordingManager manager;
            manager.SetWorldSize(64, 64);
            // The extra 7 puts the rock off the tile's corner: x is 5 * 4096 + 7 = 20487. A
            // position that was rounded to whole tiles on the way would come back as 20480 and
            // fail.
            const CFixedVector3 rockAt(5 * 4096 + 7, 0, 9 * 4096);
            const CFixedVector3 houseAt(20 * 4096, 0, 21 * 4096);
            // Uses up one HID, so the objects do not start at the first number. If the reader
            // numbered them afresh instead of keeping the stored HIDs, the look-ups below would
            // notice.
            manager.NewObjectID();
            rockHID = manager.CreateObjectHID("f", 1, "g", 2, &rockAt, 45 * 4096, kRock, 0, 0);
            warehouseHID = manager.CreateObjectHID("f", 1, "g", 1, &houseAt, 0, kWarehouse, 0, 0);
            bytes = Write(binary, [&](CInOut& ar) {
                manager.SerializeRegistries(ar, CBaseObjectManager::SERIALIZE_SAVEGAME, nullptr);
            });
            // Two objects give a total of 3, one more than the objects written; the reader must
            // arrive at the same figure.
            EXPECT_EQ(manager.GetLoadProgressTotal(), 3);
        }
        const auto counts = StoredCounts(bytes, binary);
        EXPECT_EQ(counts.at("Nature"), 1);
        EXPECT_EQ(counts.at("Handle"), 1);
        // The Simple registry holds nothing, yet its list is still written: at() would throw if
        // the element had been left out.
        EXPECT_EQ(counts.at("Simple"), 0);

        CGameLikeManager loaded;
        loaded.SetWorldSize(64, 64);
        Read(bytes, binary, [&](CInOut& ar) {
            loaded.SerializeRegistries(ar, CBaseObjectManager::SERIALIZE_SAVEGAME, nullptr);
        });
        EXPECT_EQ(loaded.GetLoadProgressTotal(), 3);
        CBaseObject* rock = loaded.FindObject(rockHID);
        ASSERT_NE(rock, nullptr) << binary;
        EXPECT_EQ(rock->m_GUID, kRock);
        EXPECT_EQ(rock->m_PlayerID, 2);
        EXPECT_EQ(rock->m_Position.m_x, 5 * 4096 + 7);
        EXPECT_EQ(rock->m_Position.m_z, 9 * 4096);
        EXPECT_EQ(rock->m_Direction, 45 * 4096);
        EXPECT_EQ(rock->GetRegisteredIndex(), 2);
        CBaseObject* warehouse = loaded.FindObject(warehouseHID);
        ASSERT_NE(warehouse, nullptr);
        EXPECT_EQ(warehouse->GetRegisteredIndex(), 1);
        EXPECT_EQ(loaded.GetRegistryObjectCount(1), 1);
    }
}

TEST_F(RegistrySectionTest, IslandObjectsGetNewHIDsInTheGameAndKeepThemInTheEditor)
{
    // The flags are 0 here instead of SERIALIZE_SAVEGAME, and that is what allows the reading
    // manager to hand out new HIDs.
    std::string bytes;
    {
        CRecordingManager manager;
        manager.SetWorldSize(64, 64);
        const CFixedVector3 at(3 * 4096, 0, 3 * 4096);
        // Takes the HIDs 1 to 4, so that the rock's stored HID 5 differs from the 1 that a fresh
        // count gives it in the game.
        for (int32 i = 0; i < 4; ++i)
            manager.NewObjectID();
        manager.CreateObjectHID("f", 1, "g", 0, &at, 0, kRock, 0, 0); // HID 5
        bytes = Write(false, [&](CInOut& ar) { manager.SerializeRegistries(ar, 0, nullptr); });
    }
    {
        CRecordingManager editor;
        editor.SetWorldSize(64, 64);
        Read(bytes, false, [&](CInOut& ar) { editor.SerializeRegistries(ar, 0, nullptr); });
        EXPECT_NE(editor.FindObject(5), nullptr);
        // Loading HID 5 moves the counter to 6, so the next object created does not collide with a
        // loaded one.
        EXPECT_EQ(editor.PeekNextObjectID(), 6);
    }
    {
        CGameLikeManager game;
        game.SetWorldSize(64, 64);
        // Must be set before reading, as the HIDs are given out while the section is read.
        game.SetRemapLoadedHIDs(true);
        Read(bytes, false, [&](CInOut& ar) { game.SerializeRegistries(ar, 0, nullptr); });
        EXPECT_EQ(game.FindObject(5), nullptr);
        ASSERT_NE(game.FindObject(1), nullptr);
        // The translation works both ways: file HID 5 leads to 1, and loaded HID 1 leads back to
        // 5.
        EXPECT_EQ(game.MapFileHID(5), 1);
        EXPECT_EQ(game.MapLoadedHID(1), 5);
    }
}

TEST_F(RegistrySectionTest, ReadingReportsProgressPerElementAndAMissingSectionChangesNothing)
{
    std::string bytes;
    {
        CRecordingManager manager;
        manager.SetWorldSize(64, 64);
        // Apart: a new rock clears the nature under its footprint.
        for (int32 i = 0; i < 3; ++i) {
            // The rocks stand on the tiles 3, 23 and 43 of row 3, all inside the 64-tile world.
            const CFixedVector3 at((3 + 20 * i) * 4096, 0, 3 * 4096);
            manager.CreateObjectHID("f", 1, "g", 0, &at, 0, kRock, 0, 0);
        }
        bytes = Write(false, [&](CInOut& ar) { manager.SerializeRegistries(ar, 0, nullptr); });
    }
    CRecordingManager loaded;
    loaded.SetWorldSize(64, 64);
    loaded.SetLoadProgressRange(100, 500);
    Read(bytes, false, [&](CInOut& ar) { loaded.SerializeRegistries(ar, 0, nullptr); });
    // Again one more than the objects: three rocks give 4.
    EXPECT_EQ(loaded.GetLoadProgressTotal(), 4);
    EXPECT_EQ(loaded.GetRegistryObjectCount(2), 3);
    // One report per 100 elements: none for three.
    EXPECT_TRUE(loaded.m_Progress.empty());

    // The callback writes nothing, so the result is a readable document without an object section.
    const std::string empty = Write(false, [](CInOut&) {});
    CRecordingManager untouched;
    // A total set beforehand shows whether reading touches it: any reset or recount would replace
    // the 9.
    untouched.SetLoadProgressTotal(9);
    Read(empty, false, [&](CInOut& ar) { untouched.SerializeRegistries(ar, 0, nullptr); });
    EXPECT_EQ(untouched.GetLoadProgressTotal(), 9);
}

TEST(MemoryUsageTest, TablesCountThemselvesTheirEntriesAndTheirLinks)
{
    std::map<int32, int32> map = {{1, 2}, {3, 4}, {5, 6}};
    // Each of the three entries counts its key and value, 4 + 4 bytes, plus a fixed allowance for
    // the links of its tree node.
    EXPECT_EQ(MemoryUsageOf(map), static_cast<int32>(sizeof(map)) + 3 * (4 + 4) + 3 * kMapLinkBytes);
    std::vector<int32> vector = {1, 2};
    vector.reserve(10);
    // Reserved but unused room counts too: 2 used and 8 spare elements of 4 bytes make 40 bytes on
    // top of the vector itself.
    EXPECT_EQ(MemoryUsageOf(vector), static_cast<int32>(sizeof(vector)) + 2 * 4 + 8 * 4);
    std::vector<std::vector<int32>> nested = {{1}, {}};
    // Drops spare capacity in the outer vector, which would otherwise add to the figure expected
    // below.
    nested.shrink_to_fit();
    // The inner figures already include the size of each inner vector, so the outer one must not
    // add its elements' size again.
    EXPECT_EQ(MemoryUsageOf(nested), static_cast<int32>(sizeof(nested)) + MemoryUsageOf(nested[0]) +
                                         MemoryUsageOf(nested[1]));
}

TEST(MemoryUsageTest, TheManagersFigureGrowsWithItsSideTables)
{
    CRecordingManager manager;
    // The test compares growth rather than an absolute size, so the manager's other tables cancel
    // out.
    const int32 before = manager.GetMemorySize();
    manager.SetSnapPartners(1, 2);
    // One call for a pair adds two map entries, each of two 4-byte numbers and its links.
    EXPECT_EQ(manager.GetMemorySize(), before + 2 * (8 + kMapLinkBytes));
}

namespace {

// Replaces the file access with records: it keeps each extension it is asked about and counts the
// loads, which it reports as successful without reading anything. The comparison is
// case-sensitive, so ".ZQU" is accepted only if the caller lowers it first.
class CUserContentManager : public CRecordingManager {
public:
    bool IsUserContentExtension(const char* extension) override
    {
        m_Extensions.push_back(extension);
        return std::strcmp(extension, ".zqu") == 0;
    }
    bool LoadDataFiles(const WCHAR*) override
    {
        ++m_DataFileLoads;
        return true;
    }
    std::vector<std::string> m_Extensions;
    int32 m_DataFileLoads = 0;
};

} // namespace

TEST(WorldDefinitionsTest, UserContentIsRecognisedByItsLowerCasedExtension)
{
    CUserContentManager manager;
    EXPECT_TRUE(manager.ReloadWorldDefinitions(u"maps/Island.ZQU"));
    EXPECT_EQ(manager.m_DataFileLoads, 1);
    ASSERT_EQ(manager.m_Extensions.size(), 1u);
    EXPECT_EQ(manager.m_Extensions[0], ".zqu");
    // Success through user content does not mark the definitions as coming from the world.
    EXPECT_FALSE(manager.GetDefinitionsFromWorld());
}

TEST(WorldDefinitionsTest, AWorldWithoutDefinitionFilesLoadsNothing)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "quor_gop_worlddefs";
    // The folder exists but stays empty, so neither the world file nor any definition file is
    // there to be found.
    std::filesystem::create_directories(folder);
    const std::u16string path = (folder / "Empty.www").u16string();
    CUserContentManager manager;
    EXPECT_FALSE(manager.ReloadWorldDefinitions(path.c_str()));
    EXPECT_FALSE(manager.GetDefinitionsFromWorld());
    EXPECT_EQ(manager.m_DataFileLoads, 0);
    // The checks above are EXPECTs, which do not leave the test on failure, so the folder is
    // removed in that case too.
    std::filesystem::remove_all(folder);
}

TEST(WorldFileNameTest, TheWorldFileNameReadsBack)
{
    for (bool binary : {false, true}) {
        CRecordingManager manager;
        manager.SetWorldFileName(CZQStringW(u"maps/Isle of Quor.www"));
        const std::string bytes = Write(binary, [&](CInOut& ar) { manager.SerializeWorldFileName(ar); });
        CRecordingManager loaded;
        Read(bytes, binary, [&](CInOut& ar) { loaded.SerializeWorldFileName(ar); });
        EXPECT_EQ(loaded.GetWorldFileName(), CZQStringW(u"maps/Isle of Quor.www")) << binary;
    }
}
