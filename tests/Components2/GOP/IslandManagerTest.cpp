/*
 * Creates, looks up, saves and loads a set of island records keyed by id. Small helpers place an
 * island in the world, and carry a whole manager to and from an in-memory archive under a "World"
 * element. Two rules run through the cases: id 0 stands for the sea in tile look-ups, and a
 * generated id skips ids already present. Loading either replaces the set or merges into it,
 * depending on the flag handed to Serialize.
 */
#include "Components2/GOP/IslandRecord.h"
#include "engine/base/InOut.h"
#include "tests/engine/base/InOutTestStream.h"

#include "IslandTestRecords.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The rectangle alone does not make an island findable: look-ups treat a tile in an unused chunk
// as sea, so the chunks are filled after the rectangle is set. The pointer belongs to the manager.
CIslandRecord* AddIsland(CIslandManager& manager, int32 id, int32 x, int32 z, int32 width, int32 height)
{
    CIslandRecord* island = manager.CreateIsland(id);
    island->SetRect(x, z, width, height);
    island->UsedChunks.Fill(true);
    return island;
}

std::string WriteIslands(CIslandManager& manager, bool binary)
{
    CTestMemoryFile file;
    {
        CInOut archive;
        EXPECT_TRUE(archive.Open(&file, false, true, binary));
        archive.BeginElement("World");
        EXPECT_TRUE(manager.Serialize(archive, false));
        archive.EndElement("World");
    }
    return file.Text();
}

// With clearFirst set, the manager is emptied before the records are read, as for a savegame.
// Without it, records already there stay unless the input has the same key.
void ReadIslands(const std::string& bytes, bool binary, CIslandManager& manager, bool clearFirst)
{
    CTestMemoryFile file(bytes);
    CInOut archive;
    ASSERT_TRUE(archive.Open(&file, true, true, binary));
    ASSERT_TRUE(archive.BeginElement("World"));
    EXPECT_TRUE(manager.Serialize(archive, clearFirst));
    archive.EndElement("World");
}

// "Islands" with one k/v pair per entry; each value is the given member text
// of its "IslandConfig", or hasValue 0 for an empty text.
std::string IslandsText(const std::vector<std::pair<int32, std::string>>& entries)
{
    std::string text = "<World><Islands>";
    for (const auto& entry : entries) {
        // The key is written even for an empty text, so {2, ""} gives an entry with key 2 and no
        // record behind it.
        text += "<k>" + std::to_string(entry.first) + "</k><v>";
        text += entry.second.empty() ? "<hasValue>0</hasValue>"
                                     : "<hasValue>1</hasValue><IslandConfig>" + entry.second + "</IslandConfig>";
        text += "</v>";
    }
    return text + "</Islands></World>";
}

} // namespace

// Passing -1 asks for a generated id. The explicit 10 leaves the counter alone, so the next
// generated id is 3 and not 11.
TEST(IslandManagerTest, GeneratedIdsCountFromOneAgainAfterClear)
{
    CIslandManager manager;
    EXPECT_EQ(manager.CreateIsland(-1)->IslandID, 1);
    EXPECT_EQ(manager.CreateIsland(-1)->IslandID, 2);
    // An explicit id does not move the counter.
    EXPECT_EQ(manager.CreateIsland(10)->IslandID, 10);
    EXPECT_EQ(manager.CreateIsland(-1)->IslandID, 3);
    EXPECT_EQ(manager.GetIslandCount(), 4);
    manager.Clear();
    EXPECT_EQ(manager.GetIslandCount(), 0);
    EXPECT_EQ(manager.FindIsland(1), nullptr);
    EXPECT_EQ(manager.CreateIsland(-1)->IslandID, 1);
}

TEST(IslandManagerTest, GeneratedIdsSkipIdsAlreadyPresent)
{
    CIslandManager manager;
    manager.CreateIsland(0);
    manager.CreateIsland(1);
    manager.CreateIsland(2);
    manager.CreateIsland(4);
    // Asking for an id uses it up even when no record is made. With 0, 1, 2 and 4 present the
    // answer is 3; the next creation then passes over 4 and takes 5, which leaves 3 without a
    // record.
    EXPECT_EQ(manager.NextIslandID(), 3);
    EXPECT_EQ(manager.CreateIsland(-1)->IslandID, 5);
    EXPECT_EQ(manager.GetIslandCount(), 5);
}

// Creating an id twice returns the record already there with its contents, so pointers handed out
// earlier stay good and the count does not grow.
TEST(IslandManagerTest, CreatingAnIdInUseKeepsTheRecordAlive)
{
    CIslandManager manager;
    CIslandRecord* first = manager.CreateIsland(3);
    first->Name = "kept";
    CIslandRecord* second = manager.CreateIsland(3);
    EXPECT_EQ(second, first);
    EXPECT_STREQ(manager.FindIsland(3)->Name.GetString(), "kept");
    EXPECT_EQ(manager.GetIslandCount(), 1);
}

TEST(IslandManagerTest, TileLookUpsSkipTheSeaAndPreferLowerIds)
{
    CIslandManager manager;
    CIslandRecord* sea = manager.CreateIsland(0);
    sea->InitArea("Das weite Meer", "", 256, 256);
    // Island 5 covers tiles 32 to 63 and island 3 covers 48 to 79 on both axes, so they share 48
    // to 63. Tile 50 lies in both and goes to id 3, although 5 was added first; tile 33 lies in
    // island 5 alone.
    AddIsland(manager, 5, 32, 32, 32, 32);
    AddIsland(manager, 3, 48, 48, 32, 32);
    EXPECT_EQ(manager.GetIslandIDAtTile(POINT {50, 50}), 3);
    EXPECT_EQ(manager.GetIslandAtTile(POINT {50, 50}), manager.FindIsland(3));
    EXPECT_EQ(manager.GetIslandIDAtTile(POINT {33, 33}), 5);
    EXPECT_EQ(manager.GetIslandIDAtTile(POINT {200, 200}), 0);
    // For open sea the two look-ups differ: the id is 0, but the pointer is null even though a
    // record with id 0 exists.
    EXPECT_EQ(manager.GetIslandAtTile(POINT {200, 200}), nullptr);
    EXPECT_EQ(manager.GetIslandIDAtTile(POINT {-1, -1}), 0);
    // An unused chunk of the island's rectangle is sea.
    manager.FindIsland(3)->UsedChunks.SetBit(1, 1, false);
    EXPECT_EQ(manager.GetIslandIDAtTile(POINT {70, 70}), 0);
    EXPECT_EQ(manager.FindIsland(99), nullptr);
}

TEST(IslandManagerTest, IslandMapRoundTripInBothForms)
{
    for (bool binary : {false, true}) {
        CIslandManager manager;
        manager.CreateIsland(0)->InitArea("Das weite Meer", "", 128, 128);
        FillIslandRecord(*manager.CreateIsland(4));
        AddIsland(manager, 2, 0, 0, 16, 16)->Name = "Zwei";
        const std::string bytes = WriteIslands(manager, binary);

        CIslandManager copy;
        ReadIslands(bytes, binary, copy, true);
        ASSERT_EQ(copy.GetIslandCount(), 3) << binary;
        std::vector<int32> ids;
        for (const auto& entry : copy.GetIslands())
            ids.push_back(entry.first);
        // Ascending by id, not in the order of creation, which was 0, 4, 2.
        EXPECT_EQ(ids, (std::vector<int32> {0, 2, 4}));
        EXPECT_STREQ(copy.FindIsland(0)->Name.GetString(), "Das weite Meer");
        EXPECT_STREQ(copy.FindIsland(2)->Name.GetString(), "Zwei");
        ExpectSameStoredMembers(*manager.FindIsland(4), *copy.FindIsland(4));
        EXPECT_TRUE(copy.FindIsland(2)->IsInUsedChunk(POINT {15, 15}));
    }
}

// The key in the map outranks the id stored inside the record: the text says 9 under key 5, and
// the record is found as 5 with its own id corrected to match.
TEST(IslandManagerTest, RecordsTakeTheirMapKeyAsId)
{
    CIslandManager manager;
    ReadIslands(IslandsText({{5, "<IslandID>9</IslandID><Name>Fuenf</Name>"}}), false, manager, true);
    ASSERT_NE(manager.FindIsland(5), nullptr);
    EXPECT_EQ(manager.FindIsland(5)->IslandID, 5);
    EXPECT_EQ(manager.FindIsland(9), nullptr);
    // Generated ids skip what was read.
    EXPECT_EQ(manager.CreateIsland(-1)->IslandID, 1);
    EXPECT_EQ(manager.NextIslandID(), 2);
}

TEST(IslandManagerTest, WorldFileRecordsReplaceTheirIdAndKeepTheOthers)
{
    CIslandManager manager;
    manager.CreateIsland(0)->InitArea("Das weite Meer", "", 64, 64);
    AddIsland(manager, 1, 0, 0, 16, 16)->Name = "old";
    // Key 1 replaces the old record, key 2 has no value and makes no record, and key 3 is new.
    // With the sea that leaves ids 0, 1 and 3.
    ReadIslands(IslandsText({{1, "<Name>new</Name>"}, {2, ""}, {3, "<Name>drei</Name>"}}), false, manager, false);
    EXPECT_EQ(manager.GetIslandCount(), 3);
    EXPECT_STREQ(manager.FindIsland(0)->Name.GetString(), "Das weite Meer");
    EXPECT_STREQ(manager.FindIsland(1)->Name.GetString(), "new");
    EXPECT_EQ(manager.FindIsland(2), nullptr);
    EXPECT_STREQ(manager.FindIsland(3)->Name.GetString(), "drei");

    // A savegame replaces everything.
    ReadIslands(IslandsText({{7, "<Name>sieben</Name>"}}), false, manager, true);
    EXPECT_EQ(manager.GetIslandCount(), 1);
    EXPECT_NE(manager.FindIsland(7), nullptr);
}

TEST(IslandManagerTest, AMissingIslandMapLeavesTheRecords)
{
    CIslandManager manager;
    AddIsland(manager, 1, 0, 0, 16, 16);
    ReadIslands("<World><Other>1</Other></World>", false, manager, false);
    EXPECT_EQ(manager.GetIslandCount(), 1);
    // Emptying does not depend on the map being there: the flag clears the records even when the
    // input has no "Islands" element.
    ReadIslands("<World><Other>1</Other></World>", false, manager, true);
    EXPECT_EQ(manager.GetIslandCount(), 0);
}

TEST(IslandManagerTest, MemoryUsageGrowsWithTheRecords)
{
    CIslandManager manager;
    const int32 empty = manager.GetMemoryUsage();
    FillIslandRecord(*manager.CreateIsland(1));
    const int32 one = manager.GetMemoryUsage();
    // Strictly more than the bare record, so the lists and strings it owns must be counted too.
    EXPECT_GT(one, empty + static_cast<int32>(sizeof(CIslandRecord)));
    EXPECT_EQ(manager.GetMemorySize(), one);
}

// With 1, 2 and 4 read, the gap at 3 is filled first and then 5 follows. Comparing the pointer
// taken before the two creations shows that the record was neither replaced nor moved.
TEST(IslandManagerTest, IdsHandedOutAfterALoadSkipTheIdsRead)
{
    CIslandManager manager;
    ReadIslands(IslandsText({{1, "<Name>eins</Name>"}, {2, "<Name>zwei</Name>"}, {4, "<Name>vier</Name>"}}), false, manager, true);
    ASSERT_EQ(manager.GetIslandCount(), 3);
    CIslandRecord* read = manager.FindIsland(1);
    CIslandRecord* made = manager.CreateIsland(-1);
    EXPECT_EQ(made->IslandID, 3);
    EXPECT_EQ(manager.CreateIsland(-1)->IslandID, 5);
    // The records read are still the ones in the map.
    EXPECT_EQ(manager.FindIsland(1), read);
    EXPECT_STREQ(manager.FindIsland(2)->Name.GetString(), "zwei");
    EXPECT_EQ(manager.GetIslandCount(), 5);
}
