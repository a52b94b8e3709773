// The light island reader: land grids from heights, path blockers and build
// blockers, the records it keeps, the cache form, damaged files, and the
// frames of the island's water topology.

#include "world/IslandData.h"

#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/IslandRecord.h"
#include "engine/base/InOut.h"
#include "engine/services/MemoryLog.h"
#include "world/WorldIslandData.h"

#include "tests/Components2/GOP/GameFolderTest.h"

#include "IslandFileFixture.h"
#include "WorldDocumentFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace WorldFixtures;

using namespace IslandFixtures;

// Each marked cell isolates one rule for land or free land, and the table further down holds its
// expected pair of bits. Cell (0, 0) is left at the fixture's defaults and must be neither.
TEST(IslandDataTest, LandGridsComeFromHeightsPathBlockersChunksAndBuildBlockers)
{
    CTempFolder folder;
    SIslandFile fixture;
    fixture.SetHeight(3, 3, 10);                  // above water: land and free
    fixture.SetHeight(1, 1, -5);                  // under water with its blocker bit: land, not free
    // Path blockers have two cells for each tile and direction, so tile (1, 1) is looked up at (2,
    // 2). Tile (2, 1) would need (4, 2), which is why the bit at (5, 2) does not help it.
    fixture.m_PathBlockers.push_back(POINT {2, 2});
    fixture.SetHeight(2, 1, -5);                  // under water without the bit: no land
    fixture.m_PathBlockers.push_back(POINT {5, 2}); // a bit at an odd cell counts for nothing
    // Chunks are 16 tiles wide, so x = 20 lies in the second chunk, which the fixture leaves
    // unused.
    fixture.SetHeight(20, 3, 10);                 // above water outside the used chunks: no land
    fixture.SetHeight(8, 8, 10);                  // under a build blocker: land, not free
    CAreaShape blocker;
    // The circle is centred in tile (8, 8) with a quarter tile as radius, so it stays inside that
    // tile and blocks no neighbour.
    blocker.SetCircle(CFixedVector2(8 * kTile + kTile / 2, 8 * kTile + kTile / 2), kTile / 4);
    fixture.m_Blockers.push_back(blocker);

    CIslandData island;
    ASSERT_TRUE(LoadFixture(fixture, island, folder));
    EXPECT_EQ(island.GetWidth(), 32);
    EXPECT_EQ(island.GetHeight(), 16);
    EXPECT_EQ(island.GetClime(), 1);
    EXPECT_EQ(island.GetDifficulty(), 2);
    struct SCase {
        int32 x, z;
        bool land, free;
    };
    for (const SCase& c : {SCase {3, 3, true, true}, SCase {1, 1, true, false}, SCase {2, 1, false, false},
                           SCase {20, 3, false, false}, SCase {8, 8, true, false}, SCase {0, 0, false, false}}) {
        EXPECT_EQ(island.GetLandArea().GetBit(c.x, c.z), c.land) << c.x << "," << c.z;
        EXPECT_EQ(island.GetLandAreaFree().GetBit(c.x, c.z), c.free) << c.x << "," << c.z;
    }
}

TEST(IslandDataTest, OlderThirdPartySlotsReadAsNativeSlots)
{
    // Both element names must give the same slots. The second slot is the one inspected, so a
    // reader that stops after the first fails here.
    for (const char* element : {"NativeSlots", "ThirdPartySlots"}) {
        CTempFolder folder;
        SIslandFile fixture;
        fixture.m_SlotElement = element;
        fixture.m_SlotCount = 2;
        CIslandData island;
        ASSERT_TRUE(LoadFixture(fixture, island, folder)) << element;
        ASSERT_EQ(island.GetNativeSlots().size(), 2u) << element;
        EXPECT_TRUE(island.GetNativeSlots()[1].m_BuildingSet) << element;
        EXPECT_EQ(island.GetNativeSlots()[1].m_BuildingPosition.m_x, 2 * kTile) << element;
    }
}

TEST(IslandDataTest, ObjectsOfBothGroupsAreKeptByIdTheLastReadWinsAndRiversAreCounted)
{
    CTempFolder folder;
    SIslandFile fixture;
    // Id 7 occurs in both groups with different GUIDs. The later "Handle" entry replaces the
    // "Simple" one, which leaves the ids 7, 9 and 11.
    fixture.m_Objects = {{"Simple", 7, 603}, {"Simple", 9, 606}, {"Handle", 7, 600}, {"Handle", 11, 603}};
    CIslandData island;
    ASSERT_TRUE(LoadFixture(fixture, island, folder));
    ASSERT_EQ(island.GetObjects().size(), 3u);
    EXPECT_EQ(island.GetObjects().at(7).m_GUID, 600);
    EXPECT_EQ(GetIslandObjectKind(island.GetObjects().at(9)), 0);
    // GUID 603 was given twice, but the one under id 7 was replaced. The count covers the objects
    // that are kept, so it is 1 and not 2.
    EXPECT_EQ(island.GetRiverObjectCount(), 1);
    ASSERT_EQ(island.GetObjectNames().count(7), 1u);
    EXPECT_STREQ(island.GetObjectNames().at(7).GetString(), "Harbour");
}

TEST(IslandDataTest, DamagedIslandFilesAreRefused)
{
    struct SCase {
        const char* m_Name;
        std::function<void(SIslandFile&)> m_Damage;
    };
    // Each case damages one property of an otherwise whole island. The fixture is 32 by 16 tiles,
    // so it needs 512 heights where the first case leaves 10, and two chunks where the last leaves
    // one.
    const SCase cases[] = {
        {"a height block shorter than the island", [](SIslandFile& f) { f.m_Heights.resize(10); }},
        {"a negative width", [](SIslandFile& f) { f.m_Width = -32; }},
        {"a width beyond any world", [](SIslandFile& f) { f.m_Width = kMaxIslandSide + 16; }},
        {"a chunk grid smaller than the island", [](SIslandFile& f) { f.m_Chunks = {true}; }},
    };
    for (const SCase& c : cases) {
        CTempFolder folder;
        SIslandFile fixture;
        c.m_Damage(fixture);
        CIslandData island;
        EXPECT_FALSE(LoadFixture(fixture, island, folder)) << c.m_Name;
        // A refused file must leave the object empty, with no size, grid or objects from the part
        // that was read before the damage was found.
        EXPECT_EQ(island.GetWidth(), 0) << c.m_Name;
        EXPECT_EQ(island.GetLandArea().GetXSize(), 0) << c.m_Name;
        EXPECT_TRUE(island.GetObjects().empty()) << c.m_Name;
    }
    CTempFolder folder;
    SIslandFile whole;
    const std::string text = whole.Text();
    // Half the text ends in the middle of the document, so this checks an incomplete file where
    // the cases above check wrong values.
    WriteFile(folder.Path() / "cut.isd", text.substr(0, text.size() / 2));
    CIslandData cut;
    EXPECT_FALSE(cut.Load(CZQString((folder.Path() / "cut.isd").string().c_str())));
    CIslandData missing;
    EXPECT_FALSE(missing.Load(CZQString((folder.Path() / "none.isd").string().c_str())));
    // The name is kept even when the file cannot be opened.
    EXPECT_STREQ(missing.GetFilename().GetString(), (folder.Path() / "none.isd").string().c_str());
}

TEST(IslandDataTest, TheCacheFormReadsBackWhatWasWrittenAndRebuildsTheFrames)
{
    CTempFolder folder;
    SIslandFile fixture;
    // Raises a block of 8 by 8 tiles, from 4 to 11 on both axes, so that the island has land for
    // frames to surround. Without it the frame comparison at the end would compare two empty
    // lists.
    for (int32 z = 4; z < 12; ++z)
        for (int32 x = 4; x < 12; ++x)
            fixture.SetHeight(x, z, 5);
    fixture.m_SlotCount = 1;
    fixture.m_Objects = {{"Simple", 7, 603}};
    // Adds the lists that the plain fixture lacks, written through the same archive as the rest of
    // the island. The coast line has two points and one direction, and the construction record has
    // one object, so the sizes checked later are 2 and 1.
    fixture.m_Extra = [](CInOut& ar) {
        std::vector<CCoastBuildingLine> lines(1);
        lines[0].m_Points = {CFixedVector2(4 * kTile, 12 * kTile), CFixedVector2(11 * kTile, 12 * kTile)};
        lines[0].m_Directions = {90 * kTile};
        ar.SerializeMemberList("CoastBuildingLines", lines);
        std::vector<CConstructionRecord> records(1);
        records[0].m_Name = "Village";
        records[0].AddObject(1, CFixedVector3(5 * kTile, 0, 5 * kTile), 0, 100001, 0, 0);
        ar.SerializeMemberList("ConstructionRecords", records);
    };
    CIslandData island;
    ASSERT_TRUE(LoadFixture(fixture, island, folder));
    ASSERT_FALSE(island.GetFrames().empty());

    // The cache is written from the loaded island and not from the fixture, so the comparison
    // below is between two readers' results.
    const std::string cached = WriteText([&](CInOut& ar) { island.Serialize(ar); });
    CIslandData read;
    // Set beforehand to show that reading clears it. An object that kept the flag would go on
    // answering frames that belong to its former content.
    read.m_FramesComputed = true;
    ReadText(cached, [&](CInOut& ar) { EXPECT_TRUE(read.Serialize(ar)); });
    EXPECT_EQ(read.GetFilename(), island.GetFilename());
    EXPECT_EQ(read.GetWidth(), 32);
    EXPECT_EQ(read.GetHeight(), 16);
    EXPECT_EQ(read.GetClime(), 1);
    EXPECT_EQ(read.GetDifficulty(), 2);
    for (int32 z = 0; z < 16; ++z)
        for (int32 x = 0; x < 32; ++x) {
            // A fatal check ends the test at the first differing tile, which avoids up to 512
            // messages for one wrong grid.
            ASSERT_EQ(read.GetLandArea().GetBit(x, z), island.GetLandArea().GetBit(x, z)) << x << "," << z;
            ASSERT_EQ(read.GetLandAreaFree().GetBit(x, z), island.GetLandAreaFree().GetBit(x, z)) << x << "," << z;
        }
    EXPECT_TRUE(read.GetUsedChunks().GetBit(0, 0));
    // The unused second chunk must survive as unused; a cache that stored only the grid's size
    // would lose this.
    EXPECT_FALSE(read.GetUsedChunks().GetBit(1, 0));
    ASSERT_EQ(read.GetObjects().size(), 1u);
    EXPECT_EQ(read.GetObjects().at(7).m_GUID, 603);
    EXPECT_EQ(read.GetObjectNames().size(), 1u);
    ASSERT_EQ(read.GetCoastBuildingLines().size(), 1u);
    EXPECT_EQ(read.GetCoastBuildingLines()[0].m_Points.size(), 2u);
    ASSERT_EQ(read.GetNativeSlots().size(), 1u);
    EXPECT_TRUE(read.GetNativeSlots()[0].m_BuildingSet);
    // The first slot's building stands one tile along x, and the second, in the slot test above,
    // two tiles.
    EXPECT_EQ(read.GetNativeSlots()[0].m_BuildingPosition.m_x, kTile);
    // The cache keeps only where a slot's building and gate stand.
    EXPECT_EQ(cached.find("<GateID>"), std::string::npos);
    EXPECT_NE(cached.find("<GateDirection>"), std::string::npos);
    ASSERT_EQ(read.GetConstructionRecords().size(), 1u);
    EXPECT_STREQ(read.GetConstructionRecords()[0].m_Name.GetString(), "Village");
    EXPECT_EQ(read.GetConstructionRecords()[0].m_BuildList.size(), 1u);
    // The single object has GUID 603, the one counted as a river, so the count must be right after
    // a cache read as well.
    EXPECT_EQ(read.GetRiverObjectCount(), 1);
    // Reading marks the frames stale; the next request builds the same ones.
    EXPECT_FALSE(read.AreFramesCurrent());
    const std::vector<CAreaShape>& frames = read.GetFrames();
    // The sizes are compared first, because the loop indexes both lists with the same i.
    ASSERT_EQ(frames.size(), island.GetFrames().size());
    for (size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(frames[i].GetPoints(), island.GetFrames()[i].GetPoints()) << i;
}

// ---------------------------------------------------------------- frames

TEST(IslandDataTest, TheWaterTopologyTellsLandFreeLandAndWaterApart)
{
    // GetCost does not simply return what SetCost stored: a stored 3 answers 0xFFFFFFFF and a
    // stored 2 answers 0. Cost alone therefore cannot tell a stored 2 from open water, and the two
    // passability queries are needed to tell them apart. Cells outside the grid answer like a
    // stored 3.
    CIslandData::CIslandWaterTopology topology;
    topology.SetDefaultCost(0);
    topology.Create(8, 8);
    topology.SetCost(1, 1, 3);
    topology.SetCost(2, 2, 2);
    struct SCase {
        int32 x, y;
        uint32 cost;
        bool passable, passable2;
    };
    for (const SCase& c : {SCase {1, 1, 0xFFFFFFFFu, false, false}, SCase {2, 2, 0, false, false},
                           SCase {3, 3, 0, true, true}, SCase {-1, 0, 0xFFFFFFFFu, false, false}}) {
        EXPECT_EQ(topology.GetCost(c.x, c.y), c.cost) << c.x << "," << c.y;
        EXPECT_EQ(topology.IsPassable(c.x, c.y), c.passable) << c.x << "," << c.y;
        EXPECT_EQ(topology.IsPassable2(c.x, c.y), c.passable2) << c.x << "," << c.y;
    }
}

TEST(IslandDataTest, DiscsMarkCellsStrictlyInsideTheirRadiusClippedToTheTopology)
{
    // Draws one disc on a fresh 8 by 8 grid of zeros and returns the marked cells, row by row. Any
    // cell with cost 1 must come from the disc.
    auto marked = [](int32 cx, int32 cy, int32 radius) {
        CFastQuadTopology topology;
        topology.SetDefaultCost(0);
        topology.SetOutsideCost(0);
        topology.Create(8, 8);
        FillDisc(topology, cx, cy, radius, 1);
        std::vector<POINT> cells;
        for (int32 y = 0; y < 8; ++y)
            for (int32 x = 0; x < 8; ++x)
                if (topology.GetCost(x, y) == 1)
                    cells.push_back(POINT {x, y});
        return cells;
    };
    // The four direct neighbours lie at distance 1, which is not below the radius of 1, so only
    // the centre is marked.
    const std::vector<POINT> one = marked(4, 4, 1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].x, 4);
    EXPECT_EQ(one[0].y, 4);
    // Radius 2 at the corner: the cells of distance below 2 that lie inside
    // the topology, (0, 0) to (1, 1).
    const std::vector<POINT> corner = marked(0, 0, 2);
    // Cell (1, 1) lies at distance 1.41 and is inside, while (2, 0) lies at exactly 2 and is
    // outside. The cells with negative coordinates are clipped, which leaves four.
    EXPECT_EQ(corner.size(), 4u);
    // A thick line of radius 1 marks the tiles between its rounded ends.
    CFastQuadTopology line;
    line.SetDefaultCost(0);
    line.SetOutsideCost(0);
    line.Create(8, 8);
    // The ends lie on either side of the rounding point: an offset of 2047 rounds down to tile 1,
    // and 2048 rounds up from tile 5 to tile 6. The marked run is therefore 1 to 6.
    DrawThickLine(line, CFixedVector2(1 * kTile + 2047, 2 * kTile), CFixedVector2(5 * kTile + 2048, 2 * kTile), 1, 1);
    for (int32 x = 0; x < 8; ++x)
        EXPECT_EQ(line.GetCost(x, 2), x >= 1 && x <= 6 ? 1u : 0u) << x;
}

TEST(IslandDataTest, FramesSurroundTheLandHaveThreePointsOrMoreAndAreBuiltOnce)
{
    CTempFolder folder;
    SIslandFile fixture;
    // A larger sea of 3 by 3 chunks leaves 18 tiles of water on every side of the land. The chunks
    // and heights must be resized along with the width and height, or the loader refuses the file
    // as in the damaged cases.
    fixture.m_Width = 48;
    fixture.m_Height = 48;
    fixture.m_Chunks.assign(9, true);
    fixture.m_Heights.assign(48 * 48, -8);
    // The land covers tiles 18 to 29 on both axes. Its middle is the corner point at 24, which
    // each frame must contain.
    for (int32 z = 18; z < 30; ++z)
        for (int32 x = 18; x < 30; ++x)
            fixture.SetHeight(x, z, 5);
    CIslandData island;
    ASSERT_TRUE(LoadFixture(fixture, island, folder));
    // Loading does not build the frames; the first GetFrames call does.
    EXPECT_FALSE(island.AreFramesCurrent());
    const std::vector<CAreaShape>& frames = island.GetFrames();
    ASSERT_FALSE(frames.empty());
    for (const CAreaShape& frame : frames) {
        // Fewer than three points would enclose no area.
        EXPECT_GE(frame.GetPoints().size(), 3u);
        CAreaShape copy = frame;
        EXPECT_TRUE(copy.ContainsPoint(CFixedVector2(24 * kTile, 24 * kTile)));
    }
    // A second request answers the same list without building again.
    const std::vector<CAreaShape>* first = &island.GetFrames();
    island.Frames.emplace_back();
    EXPECT_EQ(&island.GetFrames(), first);
    EXPECT_EQ(island.GetFrames().size(), frames.size());

    CIslandData water;
    // With its land sunk again the same island still loads, but it has nothing to surround, so the
    // frame list is empty and this is no error.
    fixture.m_Heights.assign(48 * 48, -8);
    ASSERT_TRUE(LoadFixture(fixture, water, folder, "water.isd"));
    EXPECT_TRUE(water.GetFrames().empty());
}

// ---------------------------------------------------------------- the bundled islands

class IslandDataBundledTest : public CGameFolderTest {
protected:
    void SetUp() override
    {
        // Redirects the log before the base class's set-up runs and before any island is loaded,
        // so logs go to the system's temporary folder.
        CMemoryLog::Instance().SetLogFolder(std::filesystem::temp_directory_path().string());
        CGameFolderTest::SetUp();
    }
};

// Reads each file through two separate paths, the light reader and the object manager's island
// loader, and compares what both keep. A change to how one of them reads a field has to be matched
// in the other.
TEST_F(IslandDataBundledTest, TheWorldLoaderAndTheLightReaderAgreeOnTheBundledIslandFiles)
{
    for (const char* path : {"data/maps/FirstIsles_North.isd", "data/maps/FirstIsles_South.isd",
                             "data/maps/FirstIsles_East.isd", "data/islands/randommap/North_Large.isd",
                             "data/islands/randommap/South_Small.isd"}) {
        CIslandData light;
        ASSERT_TRUE(light.Load(CZQString(path))) << path;
        CGOPManager manager(nullptr);
        // The world is made exactly as large as the island, so the light reader has to run first
        // to supply the size.
        manager.InitWorld(light.GetWidth(), light.GetHeight(), 0xffff, 320, 0);
        CIslandRecord* record = manager.GetIsland(1, true);
        ASSERT_NE(record, nullptr);
        ASSERT_TRUE(manager.LoadIslandFile(path, record)) << path;
        EXPECT_EQ(record->GetWidth(), light.GetWidth()) << path;
        EXPECT_EQ(record->GetHeight(), light.GetHeight()) << path;
        EXPECT_EQ(record->Clime, light.GetClime()) << path;
        EXPECT_EQ(record->Difficulty, light.GetDifficulty()) << path;
        // The record holds this setting as a number and the light reader as a bool, so the number
        // is reduced to zero or not zero before the comparison.
        EXPECT_EQ(record->SendExplorationMessage != 0, light.GetSendExplorationMessage()) << path;
        EXPECT_EQ(record->NativeSlots.size(), light.GetNativeSlots().size()) << path;
        EXPECT_EQ(record->ConstructionRecords.size(), light.GetConstructionRecords().size()) << path;
        EXPECT_EQ(record->CoastBuildingLines.size(), light.GetCoastBuildingLines().size()) << path;
        // Both sizes must match before the loop, because it takes its bounds from the light
        // reader's grid and uses them to index the record's.
        ASSERT_EQ(record->UsedChunks.GetXSize(), light.GetUsedChunks().GetXSize()) << path;
        ASSERT_EQ(record->UsedChunks.GetYSize(), light.GetUsedChunks().GetYSize()) << path;
        for (int32 y = 0; y < light.GetUsedChunks().GetYSize(); ++y)
            for (int32 x = 0; x < light.GetUsedChunks().GetXSize(); ++x)
                EXPECT_EQ(record->UsedChunks.GetBit(x, y), light.GetUsedChunks().GetBit(x, y)) << path;
        // Agreement alone would also hold for two empty results. Counting at least one land tile,
        // and asking for frames, shows that the file gave real content.
        int32 land = 0;
        for (int32 z = 0; z < light.GetHeight(); ++z)
            for (int32 x = 0; x < light.GetWidth(); ++x)
                land += light.GetLandArea().GetBit(x, z) ? 1 : 0;
        EXPECT_GT(land, 0) << path;
        EXPECT_FALSE(light.GetFrames().empty()) << path;
        // Each file has its own manager, and its objects are released before that manager goes out
        // of scope.
        manager.ReleaseAllObjects();
    }
}
