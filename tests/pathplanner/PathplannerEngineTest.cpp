/*
 * Checks the path planner engine from the outside: coordinate conversion, passability and line
 * queries, cell changes, area labelling, units, street graphs and layer dumps. Grids are drawn as
 * rows of characters, written into the layers during set-up and labelled by FinishPreGame. From
 * then on a cell change waits in a queue until FlushCellChanges, so tests of play mode compare the
 * answers before and after a flush. Many expected values are raw fixed-point numbers, with 4096 to
 * a unit and 2048 to a cell.
 */
#include "pathplanner/GridTopology.h"
#include "pathplanner/PathplannerEngine.h"

#include "EngineFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The player number is used in two ways: added to kFirstBlockedCost it is the cost of the player's
// gate cells, and as bit 3 (1 << 3 = 8) it stands for the player in a mask.
constexpr uint32 kOwner = 3;

std::vector<std::string> OpenRows(int32 width, int32 height)
{
    return std::vector<std::string>(static_cast<size_t>(height), std::string(static_cast<size_t>(width), '.'));
}

} // namespace

TEST(PathplannerEngine, ConversionsAndClampAtTheirBoundaries)
{
    CPathplannerEngine engine;
    ASSERT_TRUE(engine.Init(10, 8, 2));
    EXPECT_EQ(engine.GetCellCountX(), 20);
    EXPECT_EQ(engine.GetCellCountY(), 16);
    // Negative positions round down, not towards zero: -1 belongs to cell -1 and -2049 to cell -2.
    // Truncating would fold the cells on both sides of the origin into cell 0.
    const struct {
        int64 world;
        int32 cell;
    } toCell[] = {{0, 0}, {2047, 0}, {2048, 1}, {4096, 2}, {-1, -1}, {-2048, -1}, {-2049, -2}, {10 * kUnit, 20}};
    for (const auto& c : toCell) {
        EXPECT_EQ(engine.WorldToCell(static_cast<int32>(c.world)), c.cell) << c.world;
        EXPECT_EQ(engine.WorldToCell64(c.world), c.cell) << c.world;
    }
    // The 64-bit form takes the whole value, the 32-bit one its low half.
    EXPECT_EQ(engine.WorldToCell64(int64 {1} << 40), (int64 {1} << 29));
    EXPECT_EQ(engine.WorldToCell(CFixedVector2((int64 {1} << 32) + 4096, 0)).x, 2);
    const struct {
        int32 cell;
        int32 world;
    } toWorld[] = {{0, 0}, {1, 2048}, {3, 6144}, {-1, -2048}, {20, 40960}};
    for (const auto& c : toWorld) {
        EXPECT_EQ(engine.CellToWorld(c.cell), c.world) << c.cell;
        EXPECT_EQ(engine.CellToWorld64(c.cell), c.world) << c.cell;
    }
    // The grid is 40960 raw wide and 32768 high; 2049 keeps half a unit and one raw step inside.
    const struct {
        // The upper bounds are the size less 2049: 40960 - 2049 = 38911 and 32768 - 2049 = 30719.
        // Values on a bound stay, and one step past it (38912, 30720) comes back to it.
        int64 x, y, clampedX, clampedY;
    } clamps[] = {{0, 0, 2049, 2049},         {-5, -99999, 2049, 2049},         {2049, 2049, 2049, 2049},
                  {20000, 9000, 20000, 9000}, {40960, 32768, 38911, 30719},     {38911, 30719, 38911, 30719},
                  {38912, 30720, 38911, 30719}, {int64 {1} << 40, -(int64 {1} << 40), 38911, 2049}};
    for (const auto& c : clamps) {
        int64 x = c.x;
        int64 y = c.y;
        engine.ClampToGrid(x, y);
        EXPECT_EQ(x, c.clampedX) << c.x;
        EXPECT_EQ(y, c.clampedY) << c.y;
    }
    // A grid narrower than 4098 raw clamps everything to 2049.
    CPathplannerEngine narrow;
    // With width 0 and height 4096 the upper bounds would be -2049 and 2047, below the lower bound
    // of 2049. The lower bound has to win, whatever the order of the two comparisons.
    ASSERT_TRUE(narrow.Init(0, 1, 2));
    int64 x = 7777;
    int64 y = 3000;
    narrow.ClampToGrid(x, y);
    EXPECT_EQ(x, 2049);
    EXPECT_EQ(y, 2049);
}

TEST(PathplannerEngine, InitRefusesGridsBeyondTheSearchKeys)
{
    CPathplannerEngine engine;
    // The first two sizes come to 32769 * 2 = 65538 and 65537 cells along one axis, just past
    // 65536. The third has no cells per unit. After each refusal the engine must still count as
    // uninitialised and hold no layers.
    EXPECT_FALSE(engine.Init(32769, 4, 2));
    EXPECT_FALSE(engine.Init(4, 65537, 1));
    EXPECT_FALSE(engine.Init(4, 4, 0));
    EXPECT_FALSE(engine.IsInitialised());
    EXPECT_EQ(engine.GetLayer(0), nullptr);
}

TEST(PathplannerEngine, OutOfRangeCellsAndLayersGetEachQuerysAnswer)
{
    CPathplannerEngine engine;
    // The mask draws layers 0 to 3, so 4 and -1 are the nearest layer numbers out of range.
    InitDrawn(engine, OpenRows(8, 8), 0b1111);
    const CFixedVector2 inside = CellCentre(2, 2);
    const CFixedVector2 outside(-5 * kUnit, 2 * kUnit);
    EXPECT_EQ(engine.GetCost(4, 0, 0), kBlockedCost);
    EXPECT_EQ(engine.GetCost(-1, 0, 0), kBlockedCost);
    EXPECT_EQ(engine.GetCost(0, -1, 0), kBlockedCost);
    EXPECT_EQ(engine.GetCost(0, 0, 8), kBlockedCost);
    // The same cells that GetCost reports as blocked count as passable here, so neither query can
    // stand in for the other at the edge of the grid. IsPassableAt differs again: it refuses a
    // point outside the grid but accepts a missing layer.
    EXPECT_TRUE(engine.IsPassableCell(0, -1, 0));
    EXPECT_TRUE(engine.IsPassableCell(0, 8, 8));
    EXPECT_TRUE(engine.IsPassableCell(4, 0, 0));
    EXPECT_TRUE(engine.IsPassableAt(inside, 4));
    EXPECT_FALSE(engine.IsPassableAt(outside, 0)) << "the topology's outside answer";
    EXPECT_TRUE(engine.IsDiscFree(inside, kUnit, 7));
    EXPECT_FALSE(engine.IsDiscFree(CellCentre(0, 0), kUnit, 0)) << "outside cells are blocked";
    // The operations that went to a missing layer answer false.
    CFixedVector2 out(11, 12);
    EXPECT_FALSE(engine.IsLineClear(inside, CellCentre(3, 3), 4));
    EXPECT_FALSE(engine.FindFreePointOnLine(-1, inside, CellCentre(3, 3), out));
    EXPECT_EQ(out, CFixedVector2(11, 12));
    EXPECT_FALSE(engine.AreCellsConnected(1, 1, 2, 2, 4, ~0u));
    EXPECT_FALSE(engine.AreConnected(inside, inside, -1, ~0u));
    // Two cells of one area are connected even with an empty player mask, since no gate has to be
    // passed.
    EXPECT_TRUE(engine.AreConnected(inside, CellCentre(5, 6), 0, 0));
    int64 x = 3 * kUnit;
    int64 y = 3 * kUnit;
    EXPECT_FALSE(engine.FindNearestFree(4, x, y));
    EXPECT_FALSE(engine.FindNearestConnected(4, x, y, 1, ~0u));
    EXPECT_EQ(x, 3 * kUnit);
    EXPECT_EQ(y, 3 * kUnit);
    CPathRequest request;
    request.m_PPLayer = 4;
    EXPECT_FALSE(engine.FindPath(request, 0));
    EXPECT_EQ(request.m_Start, CFixedVector2(-666, -666)) << "a bad layer is refused before the clamp";
    std::vector<CFixedVector2> smoothed;
    engine.SmoothPathPreferred(4, 0, {POINT {1, 1}, POINT {2, 2}}, smoothed);
    engine.SmoothPathPreferred(2, 9, {POINT {1, 1}, POINT {2, 2}}, smoothed);
    EXPECT_TRUE(smoothed.empty());
    // Before Init there are no layers at all.
    CPathplannerEngine bare;
    EXPECT_EQ(bare.GetCost(0, 0, 0), kBlockedCost);
    EXPECT_TRUE(bare.IsDiscFree(inside, kUnit, 0));
    bare.FinishPreGame(nullptr);
    EXPECT_TRUE(bare.IsSetupMode()) << "nothing before Init";
}

TEST(PathplannerEngine, DiscFreeTestsTheCellsWithinTheRadius)
{
    // The centre lies in cell (10, 10), well off its middle. The expected results depend on whole
    // cells only: the radius is cut down to cells (2047 gives 0, 4096 gives 2) and a cell is
    // covered when dx² + dy² is at most that number squared. So (11, 11) is covered at radius 2
    // with 1 + 1 = 2, and (12, 11) is not with 4 + 1 = 5.
    const CFixedVector2 centre = CFixedVector2(10 * 2048 + 100, 10 * 2048 + 2000);
    const struct {
        int32 blockedX, blockedY;
        int64 radius;
        bool free;
    } cases[] = {
        {10, 10, 0, false},         {11, 10, 0, true},           {11, 10, 2047, true}, // below one cell: the centre only
        {11, 10, 2048, false},      {11, 11, 2048, true},        {12, 10, kUnit, false},
        {11, 11, kUnit, false},     {12, 11, kUnit, true},       {8, 10, kUnit, false},
        {10, 7, kUnit, true},       {10, 7, kUnit + 2048, false}, {13, 12, kUnit + 2048, true},
    };
    for (const auto& c : cases) {
        CPathplannerEngine engine;
        std::vector<std::string> rows = OpenRows(24, 24);
        rows[static_cast<size_t>(c.blockedY)][static_cast<size_t>(c.blockedX)] = '#';
        InitDrawn(engine, rows, 1);
        EXPECT_EQ(engine.IsDiscFree(centre, c.radius, 0), c.free)
            << c.blockedX << "," << c.blockedY << " r " << c.radius;
    }
    // Radius 1.0 covers the 13 cells with dx² + dy² <= 4.
    int32 covered = 0;
    // Blocks one cell at a time in a 7 x 7 window and counts those that stop the disc. The window
    // reaches one cell past the radius of two, so a disc that is too large raises the count as
    // well.
    for (int32 dy = -3; dy <= 3; ++dy)
        for (int32 dx = -3; dx <= 3; ++dx) {
            CPathplannerEngine engine;
            std::vector<std::string> rows = OpenRows(24, 24);
            rows[static_cast<size_t>(10 + dy)][static_cast<size_t>(10 + dx)] = '#';
            InitDrawn(engine, rows, 1);
            covered += engine.IsDiscFree(centre, kUnit, 0) ? 0 : 1;
        }
    EXPECT_EQ(covered, 13);
}

TEST(PathplannerEngine, LineThroughTheCornerOfTwoBlockedCellsIsNotClear)
{
    CPathplannerEngine engine;
    InitDrawn(engine, {"........", "........", "....#...", "...#....", "........", "........"}, 1);
    // From the centre of (3, 2) to the centre of (4, 3): the corner cells (4, 2) and (3, 3) are blocked.
    EXPECT_FALSE(engine.IsLineClear(CellCentre(3, 2), CellCentre(4, 3), 0));
    EXPECT_FALSE(engine.IsLineClear(CellCentre(2, 1), CellCentre(5, 4), 0));
    EXPECT_TRUE(engine.IsLineClear(CellCentre(0, 0), CellCentre(7, 1), 0));
    EXPECT_TRUE(engine.IsLineClear(CellCentre(5, 0), CellCentre(7, 5), 0));
    EXPECT_FALSE(engine.IsLineClear(CellCentre(4, 2), CellCentre(0, 0), 0)) << "a blocked start";
    // Start and end are the same cell, so the answer is true although that cell is blocked.
    EXPECT_TRUE(CPathplannerEngine::IsLineOfCost(*engine.GetLayerTopology(0), 4, 2, 4, 2, 77)) << "one cell";
    // The first passable cell on the way from a blocked point.
    CFixedVector2 found;
    ASSERT_TRUE(engine.FindFreePointOnLine(0, CellCentre(4, 2), CellCentre(4, 0), found));
    EXPECT_EQ(found, CFixedVector2(4 * 2048, 1 * 2048)) << "the cell's lower corner";
    // Both ends are blocked and touch only at a corner. The free cells beside that corner, (3, 2)
    // and (4, 3), are not offered as an answer.
    EXPECT_FALSE(engine.FindFreePointOnLine(0, CellCentre(4, 2), CellCentre(3, 3), found));
    ASSERT_TRUE(engine.FindFreePointOnLine(0, CellCentre(0, 0), CellCentre(4, 2), found));
    EXPECT_EQ(found, CellCentre(0, 0)) << "a passable start is the answer itself";
}

TEST(PathplannerEngine, CellChangesGoStraightInDuringSetupAndQueueInPlay)
{
    CPathplannerEngine engine;
    InitDrawn(engine, OpenRows(8, 4), 1, false);
    EXPECT_TRUE(engine.IsSetupMode());
    // In set-up mode a change shows in the next query without a flush. Cost 0 marks a free cell
    // that has no area yet.
    engine.NotifyCellChange(1, 2, 1, kBlockedCost);
    EXPECT_EQ(engine.GetCost(0, 2, 1), kBlockedCost) << "at once";
    engine.NotifyCellChange(1, 2, 1, 0);
    EXPECT_EQ(engine.GetCost(0, 2, 1), 0u);
    EXPECT_EQ(engine.GetCost(0, 5, 1), 0u) << "set-up mode labels nothing";
    engine.NotifyCellChangeAt(0b101, CFixedVector2(6 * 2048 + 5, 3 * 2048), kBlockedCost);
    EXPECT_EQ(engine.GetCost(0, 6, 3), kBlockedCost);
    EXPECT_EQ(engine.GetCost(2, 6, 3), kBlockedCost);
    // Layer 1 is not in the mask 0b101 and was not drawn by the fixture, so it still reads the 1
    // it has after Init, where layer 0 reads the 0 drawn into it.
    EXPECT_EQ(engine.GetCost(1, 6, 3), 1u);
    EXPECT_TRUE(engine.TakeChanged() == false);

    engine.FinishPreGame(nullptr);
    EXPECT_FALSE(engine.IsSetupMode());
    // Reading the flag clears it, so one labelling is reported once and a second reader would miss
    // it.
    EXPECT_TRUE(engine.TakeChanged());
    EXPECT_FALSE(engine.TakeChanged());
    const uint32 area = engine.GetCost(0, 0, 0);
    EXPECT_TRUE(area >= 1 && area < kFirstBlockedCost);
    EXPECT_EQ(engine.GetCost(0, 7, 0), area) << "one area after the first labelling";

    // Play: a wall across the grid, queued until the flush, in queue order.
    for (int32 y = 0; y < 4; ++y)
        engine.NotifyCellChange(1, 4, y, kBlockedCost);
    // Cell (4, 3) is now queued three times: blocked, freed, blocked. All 4 + 2 = 6 entries are
    // kept, and they must be applied in order, because a free (4, 3) would leave a gap in the wall
    // and join the two halves.
    engine.NotifyCellChange(1, 4, 3, 0);
    engine.NotifyCellChange(1, 4, 3, kBlockedCost);
    EXPECT_EQ(engine.GetPendingChangeCount(), 6);
    EXPECT_EQ(engine.GetCost(0, 4, 0), area) << "queries see the last flush";
    EXPECT_TRUE(engine.AreCellsConnected(0, 0, 7, 0, 0, 0));
    engine.FlushCellChanges();
    EXPECT_EQ(engine.GetPendingChangeCount(), 0);
    EXPECT_EQ(engine.GetCost(0, 4, 3), kBlockedCost) << "the later change wins";
    // Even with every player bit set the halves stay apart, as there is no gate in the wall.
    EXPECT_FALSE(engine.AreCellsConnected(0, 0, 7, 0, 0, ~0u));
    EXPECT_NE(engine.GetCost(0, 0, 0), engine.GetCost(0, 7, 0));
    EXPECT_TRUE(engine.TakeChanged());
    // A flush without changes and without dirt does nothing.
    engine.FlushCellChanges();
    EXPECT_FALSE(engine.TakeChanged());
    // Marking the engine dirty makes the next flush do its work although the queue is empty.
    engine.MarkDirty();
    engine.FlushCellChanges();
    EXPECT_TRUE(engine.TakeChanged());
    EXPECT_FALSE(engine.IsDirty());
}

TEST(PathplannerEngine, RefreshLinksAreasThroughAConnectorForItsPlayers)
{
    CPathplannerEngine engine;
    InitDrawn(engine, {"........", "........"}, 1, false);
    // A gate at (4, y) for player 3 across both rows.
    engine.GetAreaGraph().AddConnector(4, 0, kOwner, {{4, 0}, {4, 1}}, {{3, 0}, {5, 0}}, 1);
    engine.FinishPreGame(nullptr);
    // The labelling has written the gate into its cells as a blocked cost that carries the owner's
    // number, which splits the open grid into a west and an east area.
    EXPECT_EQ(engine.GetCost(0, 4, 0), kFirstBlockedCost + kOwner);
    const uint32 west = engine.GetCost(0, 0, 0);
    const uint32 east = engine.GetCost(0, 7, 1);
    ASSERT_NE(west, east);
    EXPECT_TRUE(engine.AreCostsConnected(west, east, 0, 1u << kOwner));
    EXPECT_FALSE(engine.AreCostsConnected(west, east, 0, ~(1u << kOwner)));
    // A gate cell's own cost is not an area, so it connects to nothing, even with every player in
    // the mask.
    EXPECT_FALSE(engine.AreCostsConnected(west, kFirstBlockedCost + kOwner, 0, ~0u));
    EXPECT_TRUE(engine.AreConnected(CellCentre(0, 0), CellCentre(7, 1), 0, 1u << kOwner));
    EXPECT_FALSE(engine.AreConnected(CellCentre(0, 0), CellCentre(7, 1), 0, 0));

    // The nearest cell from the west whose area the owner reaches from the east area.
    int64 x = CellCentre(1, 0).m_x;
    int64 y = CellCentre(1, 0).m_z;
    // The position is both input and output. The centre of cell (1, 0) goes in and the lower
    // corner of the cell found comes out, here the same cell: (2048, 0).
    ASSERT_TRUE(engine.FindNearestConnected(0, x, y, east, 1u << kOwner));
    EXPECT_EQ(x, 2048) << "the start cell's own area is reached through the gate";
    EXPECT_EQ(y, 0);
    x = CellCentre(1, 0).m_x;
    y = CellCentre(1, 0).m_z;
    // Column 4 is the gate, so the nearest cell of the east area is (5, 0). The position has to be
    // set again before this call because the one above overwrote it.
    ASSERT_TRUE(engine.FindNearestConnected(0, x, y, east, 0));
    EXPECT_EQ(x, 5 * 2048) << "without the owner's bit only the east area counts";
    EXPECT_EQ(y, 0);

    // Removing the gate in play mode frees its cells at the next flush and joins the areas.
    engine.GetAreaGraph().RemoveConnector(4, 0);
    engine.FlushCellChanges();
    EXPECT_EQ(engine.GetCost(0, 0, 0), engine.GetCost(0, 7, 1));
}

TEST(PathplannerEngine, RegionMapSamplesTheMiddleOfEachBlock)
{
    CPathplannerEngine engine;
    ASSERT_TRUE(engine.Init(80, 40, 2)); // 160 x 80 cells: 5 x 3 blocks, the last ones partial
    CGridTopology islands;
    // This grid counts in tiles and is 48 high against the engine's 40. The third row of blocks
    // spans tiles 32 to 47, so its middle, 40, already lies past the engine's last row.
    islands.Create(80, 48);
    for (int32 y = 0; y < 48; ++y)
        for (int32 x = 0; x < 80; ++x)
            islands.SetCost(x, y, static_cast<uint32>(x / 16 + 10 * (y / 16)));
    ASSERT_TRUE(engine.BuildRegionMap(islands));
    ASSERT_NE(engine.GetRegionMap(), nullptr);
    EXPECT_EQ(engine.GetRegionMapStride(), 5);
    const uint32* map = engine.GetRegionMap();
    // The blocks are stored row by row, five to a row. The value at index 7 belongs to row 1,
    // column 2 and is 2 + 10 * 1 = 12.
    const std::vector<uint32> expected {0, 1, 2, 3, 4, 10, 11, 12, 13, 14, 20, 21, 22, 23, 24};
    EXPECT_EQ(std::vector<uint32>(map, map + 15), expected);
    EXPECT_FALSE(engine.GetLayer(1)->IsLabellingAreas()) << "layer 1 goes into region mode";
    EXPECT_TRUE(engine.GetLayer(0)->IsLabellingAreas());
    CPathplannerEngine bare;
    EXPECT_FALSE(bare.BuildRegionMap(islands)) << "no layer 1 before Init";
}

TEST(PathplannerEngine, UnitIdsCountUpAndAreNeverReused)
{
    CPathplannerEngine engine;
    const int32 before = engine.GetMemoryUsage();
    CPathplannerUnit* a = engine.CreateUnit();
    // The argument does not choose the id: this unit still gets 2, the next number.
    CPathplannerUnit* b = engine.CreateUnit(99);
    CPathplannerUnit* c = engine.CreateUnit();
    EXPECT_EQ(a->GetID(), 1);
    EXPECT_EQ(b->GetID(), 2);
    EXPECT_EQ(c->GetID(), 3);
    EXPECT_EQ(engine.GetMemoryUsage() - before, a->GetMemorySize() + b->GetMemorySize() + c->GetMemorySize());
    engine.ReleaseUnit(b);
    engine.ReleaseUnit(nullptr);
    EXPECT_EQ(engine.GetUnit(2), nullptr);
    EXPECT_EQ(engine.GetUnit(3), c);
    EXPECT_EQ(engine.GetUnit(0), nullptr);
    EXPECT_EQ(engine.GetUnit(-1), nullptr);
    // Id 2 is free again but is not handed out, so an id kept after its unit was released finds no
    // unit instead of a different one.
    EXPECT_EQ(engine.CreateUnit()->GetID(), 4);
    EXPECT_EQ(engine.GetUnitCount(), 3);
    // The engine made last is the current one until it goes.
    EXPECT_EQ(CPathplannerEngine::GetCurrent(), &engine);
    EXPECT_EQ(CWayStepFactory::GetCurrent(), &engine.GetWayStepFactory());
}

TEST(PathplannerEngine, TheCurrentEngineAndFactoryOutliveAnOlderEngine)
{
    auto first = std::make_unique<CPathplannerEngine>();
    auto second = std::make_unique<CPathplannerEngine>();
    EXPECT_EQ(CPathplannerEngine::GetCurrent(), second.get());
    // Destroying the older engine must leave both static pointers alone, since they already name
    // the second one. Only the end of the engine they name sets them to null.
    first.reset();
    EXPECT_EQ(CPathplannerEngine::GetCurrent(), second.get());
    EXPECT_EQ(CWayStepFactory::GetCurrent(), &second->GetWayStepFactory());
    second.reset();
    EXPECT_EQ(CPathplannerEngine::GetCurrent(), nullptr);
    EXPECT_EQ(CWayStepFactory::GetCurrent(), nullptr);
}

TEST(PathplannerEngine, StreetPathsAreSteppedInSlicesAndIslandsAreChecked)
{
    CPathplannerEngine engine;
    // The engine has not been initialised here: the street graphs need only their count, which
    // makes 0 to 2 the valid islands.
    ASSERT_TRUE(engine.ResizeStreetGraphs(3));
    // A chain of 700 nodes needs several slices of 200.
    constexpr int32 kNodes = 700;
    for (int32 key = 0; key < kNodes; ++key) {
        std::vector<int32> link;
        if (key > 0)
            link.push_back(key - 1);
        // Each node links back to the key added just before it, which gives one single chain. The
        // only route from key 0 to key 699 then passes all 700 nodes.
        engine.AddStreetNode(2, key, Units(key, 3), link);
    }
    engine.UpdateStreetGraphs();
    std::vector<CFixedVector2> route;
    // One call has to carry the search through all its slices, as 200 nodes a slice do not reach
    // the end of the chain. The route comes back from start to end.
    ASSERT_TRUE(engine.FindStreetPathBetween(2, 0, kNodes - 1, Units(kNodes - 1, 3), route));
    ASSERT_EQ(route.size(), static_cast<size_t>(kNodes));
    for (int32 i = 0; i < kNodes; ++i)
        ASSERT_EQ(route[static_cast<size_t>(i)], Units(i, 3)) << i;

    // Island numbers outside the array answer false, 0 or (0, 0) and change nothing.
    const std::vector<CFixedVector2> before = route;
    std::vector<int32> a {1};
    std::vector<int32> b {2};
    // One below the range, the first number past the end, and one far beyond it.
    for (const int32 island : {-1, 3, 1000}) {
        EXPECT_FALSE(engine.FindStreetPath(island, a, b, Units(1, 1), route));
        std::vector<int32> none;
        engine.AddStreetNode(island, 5, Units(1, 1), none);
        engine.RemoveStreetNode(island, 5);
        EXPECT_EQ(engine.GetStreetNodePosition(island, 0), CFixedVector2());
        EXPECT_EQ(engine.GetStreetPositionByKey(island, 0), CFixedVector2());
        EXPECT_EQ(engine.GetStreetComponentByKey(island, 0), 0u);
        EXPECT_FALSE(engine.AreStreetNodesConnected(island, 0, 1));
        engine.FilterStreetKeys(island, a, b);
    }
    EXPECT_EQ(route, before);
    EXPECT_EQ(a, (std::vector<int32> {1}));
    EXPECT_EQ(engine.GetStreetGraphCount(), 3);
}

TEST(PathplannerEngine, SaveLayerWritesPlainNamesIntoTheDumpFolderOnly)
{
    // The process id keeps test runs going on at the same time out of each other's folders.
    // Clearing the folder first removes what a run that stopped early may have left.
    const std::filesystem::path user =
        std::filesystem::temp_directory_path() / ("quor_dump_test_" + std::to_string(getpid()));
    std::filesystem::remove_all(user);
    std::filesystem::create_directories(user / "sub");
    CPathplannerEngine engine;
    InitDrawn(engine, OpenRows(4, 2), 1);
    EXPECT_FALSE(engine.SaveLayer("layer.bin", 0)) << "no dump folder given yet";
    const std::filesystem::path dumps = user / "sub" / "PathplannerDumps";
    engine.SetDumpFolder(dumps.string());
    // The names hold a separator of either kind, a drive prefix or a parent step, or are empty.
    // From the dump folder "../x" and "sub/../../x" would both land in user/sub/x, which is looked
    // for below.
    for (const char* name : {"../x", "a/b", "C:x", "a\\b", "..", "", "/etc/x", "sub/../../x"}) {
        EXPECT_FALSE(engine.SaveLayer(name, 0)) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(user / "x"));
    EXPECT_FALSE(std::filesystem::exists(user / "sub" / "x"));
    EXPECT_FALSE(std::filesystem::exists(dumps)) << "a refused name writes nothing";
    EXPECT_FALSE(engine.SaveLayer("layer.bin", 4));
    ASSERT_TRUE(engine.SaveLayer("layer.bin", 0));
    // Four bytes for each of the 4 x 2 cells and eight more make 40 bytes.
    EXPECT_EQ(std::filesystem::file_size(dumps / "layer.bin"), 8u + 4u * 4u * 2u);
    std::filesystem::remove_all(user);
}

TEST(PathplannerEngine, InitStartsTheSetupOfANewWorld)
{
    // A second world on one engine: its cells go straight in again and its
    // FinishPreGame builds its own ship graph.
    CPathplannerEngine engine;
    InitDrawn(engine, OpenRows(8, 8), 1);
    EXPECT_FALSE(engine.IsSetupMode());
    // This change stays in the queue on purpose. The second Init has to drop it together with the
    // region map, or a wall of the old world would turn up in the new one.
    engine.NotifyCellChange(1, 1, 1, kBlockedCost);
    EXPECT_EQ(engine.GetPendingChangeCount(), 1);
    CGridTopology islands;
    islands.Create(4, 4);
    ASSERT_TRUE(engine.BuildRegionMap(islands));
    ASSERT_TRUE(engine.Init(16, 16, 2));
    EXPECT_TRUE(engine.IsSetupMode());
    EXPECT_EQ(engine.GetPendingChangeCount(), 0);
    EXPECT_EQ(engine.GetRegionMap(), nullptr);
    engine.NotifyCellChange(1, 1, 1, 0);
    EXPECT_EQ(engine.GetCost(0, 1, 1), 0u) << "at once";
    CGridTopology water;
    water.SetDefaultCost(1);
    water.Create(16, 16);
    for (int32 y = 6; y < 10; ++y)
        for (int32 x = 6; x < 10; ++x)
            water.SetCost(x, y, kFirstBlockedCost);
    // The 4 x 4 tile island in the new water grid is the only land given to this engine, so any
    // outline found must come from this second set-up.
    engine.FinishPreGame(&water);
    EXPECT_FALSE(engine.GetRoutePlanner().GetLandOutlines().empty());
}
