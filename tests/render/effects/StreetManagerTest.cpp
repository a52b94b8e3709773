// The street manager's tables and cells: growth, cell states, the dirty set,
// removals, street types and highlight lines, and the command data it must
// not trust (neighbour numbers, far and NaN positions, unknown numbers).

#include "engine/base/Noise.h"
#include "render/core/RenderCommands.h"
#include "tests/render/TestCommand.h"
#include "tests/render/effects/StreetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using StreetTest::Desc;
using StreetTest::SStreets;

// Setting number 10 grows the table to 11 entries. The ten below it get default values and a null
// slot, which marks them as lying in no cell.
TEST(StreetManagerTest, PieceTenIntoAnEmptyTableMakesDefaultEntriesInNoCell)
{
    SStreets world;
    world.streets.SetStreetPiece(10, Desc(5.0f, 5.0f, {}));
    const auto& pieces = world.streets.GetPieces();
    ASSERT_EQ(pieces.size(), 11u);
    for (int32 i = 0; i < 10; ++i) {
        EXPECT_EQ(pieces[size_t(i)].HalfWidth, 0.5f);
        EXPECT_EQ(pieces[size_t(i)].BorderWidth, 0.3f);
        EXPECT_EQ(pieces[size_t(i)].Neighbours[0], -1);
        EXPECT_EQ(pieces[size_t(i)].StreetType, 0);
        EXPECT_EQ(pieces[size_t(i)].CellSlot, nullptr);
    }
    // The set holds only numbers that were really set, so the rebuild below makes geometry for one
    // piece and not for the ten grown entries.
    EXPECT_EQ(world.streets.GetPieceSet(), (std::set<int32> {10}));
    world.streets.RebuildStreets();
    EXPECT_EQ(world.Vertices(), 8u) << "only piece 10's plaza";
}

TEST(StreetManagerTest, MovingWithinACellKeepsTheSlotAndBetweenCellsMarksBoth)
{
    SStreets world;
    CStreetManager& s = world.streets;
    // A cell is 16 units wide and its first number runs along x, so (1, 1) falls into cell (0, 0).
    s.SetStreetPiece(0, Desc(1.0f, 1.0f, {}));
    STREET_CELL* first = s.FindCell(0, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->State, uint32(STREET_CELL_NEW));
    EXPECT_EQ(s.GetDirtySet().count(first), 1u);
    s.RebuildStreets();
    // Emptied by hand so that the next count shows only what the following step marks.
    s.GetDirtySet().clear();
    EXPECT_EQ(first->State, uint32(STREET_CELL_BUILT));

    STREET_PIECE_SLOT* slot = s.GetPieces()[0].CellSlot;
    // 2 / 16 and 3 / 16 both truncate to 0, so the piece stays in its cell. The slot must be
    // reused, but the cell still has to be rebuilt because the geometry moved.
    s.SetStreetPiece(0, Desc(2.0f, 3.0f, {}));
    EXPECT_EQ(s.GetPieces()[0].CellSlot, slot) << "same cell, same slot";
    EXPECT_EQ(first->State, uint32(STREET_CELL_CHANGED));
    s.RebuildStreets();
    s.GetDirtySet().clear();

    // 20 / 16 = 1.25 puts the piece in row 1. The old cell is marked as well as the new one, or
    // its former mesh would stay behind.
    s.SetStreetPiece(0, Desc(20.0f, 3.0f, {}));
    STREET_CELL* second = s.FindCell(1, 0);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->State, uint32(STREET_CELL_EMPTIED)) << "the last piece left it";
    EXPECT_EQ(second->State, uint32(STREET_CELL_NEW));
    EXPECT_EQ(s.GetDirtySet().size(), 2u);
    EXPECT_TRUE(first->Pieces.empty());
    ASSERT_EQ(second->Pieces.size(), 1u);
    s.RebuildStreets();
    // The rebuild takes an emptied cell to free and a new one to built. The pointer to the first
    // cell is still used after the grid gained a row, so growing must not move existing cells.
    EXPECT_EQ(first->State, uint32(STREET_CELL_FREE));
    EXPECT_EQ(second->State, uint32(STREET_CELL_BUILT));
}

TEST(StreetManagerTest, RowsAreLengthenedBeforeNewRowsAreAdded)
{
    SStreets world;
    CStreetManager& s = world.streets;
    // This makes a grid of two rows and one column. Asking for (0, 3) next lengthens the rows to
    // four columns, and the row count stays at two.
    ASSERT_NE(s.GetCell(1, 0), nullptr);
    ASSERT_NE(s.GetCell(0, 3), nullptr);
    EXPECT_EQ(s.GetRowCount(), 2);
    EXPECT_EQ(s.GetColumnCount(), 4);
    EXPECT_NE(s.FindCell(1, 0), nullptr) << "the first row's cell survives the lengthening";
    // FindCell does not create: the position exists in the lengthened second row, but nobody asked
    // for a cell there. GetCell refuses a negative row with null.
    EXPECT_EQ(s.FindCell(1, 3), nullptr);
    EXPECT_EQ(s.GetCell(-1, 0), nullptr);
    // Between -16 and 0 is row 0; at -16 the row is negative and the piece ignored.
    s.SetStreetPiece(0, Desc(-15.0f, -0.5f, {}));
    // -15 / 16 truncates towards zero to 0, while -16 / 16 is exactly -1.
    EXPECT_EQ(s.GetPieceSet().count(0), 1u);
    s.SetStreetPiece(1, Desc(-16.0f, 0.0f, {}));
    EXPECT_EQ(s.GetPieceSet().count(1), 0u);
}

TEST(StreetManagerTest, BorderWidthIsCutToTheHalfWidthAndRemovingTwiceOnlyUnlinks)
{
    SStreets world;
    CStreetManager& s = world.streets;
    // The inner half-width is the half-width less the border, so a border of 0.9 on a half-width
    // of 0.4 would turn it negative. Cut to 0.4, it leaves 0.
    s.SetStreetPiece(0, Desc(1.0f, 1.0f, {1}, 0, 0.4f, 0.9f));
    s.SetStreetPiece(1, Desc(5.0f, 1.0f, {0}));
    EXPECT_EQ(s.GetPieces()[0].BorderWidth, 0.4f);
    s.RebuildStreets();
    s.GetDirtySet().clear();
    STREET_CELL* cell = s.FindCell(0, 0);
    // Removal clears the piece's slot and neighbours but keeps its table entry, so the numbers of
    // the other pieces do not shift.
    s.RemoveStreetPiece(0);
    EXPECT_EQ(s.GetPieces()[0].CellSlot, nullptr);
    EXPECT_EQ(s.GetPieces()[0].Neighbours[0], -1);
    EXPECT_EQ(cell->State, uint32(STREET_CELL_CHANGED)) << "piece 1 is still there";
    EXPECT_EQ(cell->Pieces.size(), 1u);
    s.GetDirtySet().clear();
    s.RemoveStreetPiece(0);
    EXPECT_TRUE(s.GetDirtySet().empty()) << "the second removal marks nothing";
    EXPECT_EQ(cell->Pieces.size(), 1u);
    // Since removed numbers stay in the set, code that walks it has to expect pieces with a null
    // slot.
    EXPECT_EQ(s.GetPieceSet().count(0), 1u) << "the set is never pruned";
}

TEST(StreetManagerTest, NoiseAmountIsClampedAndUnknownTypesTakeTheDefaults)
{
    SStreets world;
    CStreetManager& s = world.streets;
    // NaN fails every ordered comparison, so a clamp written only as two comparisons could let it
    // through. Here it must be stored as 0.
    const struct
    {
        float given;
        float stored;
    } cases[] = {{1.7f, 1.0f}, {-0.2f, 0.0f}, {0.25f, 0.25f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const auto& c : cases) {
        s.SetStreetType(2, nullptr, nullptr, nullptr, nullptr, 0x80102030u, c.given, 0);
        EXPECT_EQ(s.GetStreetTypes()[2].NoiseAmount, c.stored) << c.given;
    }
    ASSERT_EQ(s.GetStreetTypes().size(), 3u);
    EXPECT_EQ(s.GetStreetTypes()[0].Rounded, 1) << "a grown entry has the defaults";
    EXPECT_EQ(s.m_Materials.size(), 3u) << "the renderer's material table follows";

    // A piece of type 9 (beyond the table): colour 0xFFFFFFFF, no noise.
    world.Build({Desc(1.0f, 1.0f, {}, 9)});
    for (const STREET_VERTEX& vertex : s.GetScratchVertices())
        EXPECT_EQ(vertex.Colour, 0xFFFFFFFFu);
    STREET_VERTEX probe {};
    probe.Position[0] = 3.3f;
    probe.Position[2] = 7.7f;
    EXPECT_EQ(s.GetNoisyBorderWidth(9, probe, 0.3f), 0.3f);
    // The type's own colour reaches its geometry with alpha 0xFF.
    s.ClearStreetTypes();
    EXPECT_TRUE(s.GetStreetTypes().empty());
    EXPECT_TRUE(s.m_Materials.empty());
}

TEST(StreetManagerTest, NoisyBorderKeepsTheFullWidthWithoutNoiseAndStaysInsideItWithFullNoise)
{
    SStreets world;
    CStreetManager& s = world.streets;
    s.SetStreetType(0, nullptr, nullptr, nullptr, nullptr, 0xFFFFFFFFu, 0.0f, 1);
    s.SetStreetType(1, nullptr, nullptr, nullptr, nullptr, 0xFFFFFFFFu, 1.0f, 1);
    for (float x : {0.37f, 5.1f, 17.9f}) {
        STREET_VERTEX vertex {};
        vertex.Position[0] = x;
        vertex.Position[2] = x * 0.7f;
        EXPECT_EQ(s.GetNoisyBorderWidth(0, vertex, 0.3f), 0.3f);
        const float noisy = s.GetNoisyBorderWidth(1, vertex, 0.3f);
        // The expected width maps noise from -1..1 to 0..1 and scales the border by it: noise of 0
        // gives 0.15, 1 gives the full 0.3 and -1 gives 0. With an amount of 0 the width comes
        // back exactly, hence the strict comparison above.
        const float n = FractalNoise3(x, 0.0f, x * 0.7f, 1);
        EXPECT_FLOAT_EQ(noisy, 0.3f * (n + 1.0f) * 0.5f);
        EXPECT_GE(noisy, 0.0f);
        EXPECT_LE(noisy, 0.3f);
    }
}

TEST(StreetManagerTest, HighlightLinesTakeTerrainHeightsAndNeedTerrainData)
{
    SStreets world;
    CStreetManager& s = world.streets;
    // The values are start x and z, end x and z, the width, then four colour components. No height
    // is given, because it is taken from the terrain.
    const STREET_HIGHLIGHT_DESC line {1.0f, 2.0f, 10.0f, 12.0f, 0.5f, 1.0f, 0.0f, 0.0f, 0.75f};
    s.SetHighlightLines(&line, 1);
    EXPECT_TRUE(s.GetHighlightLines().empty()) << "no terrain data";
    world.WithTerrain();
    s.SetHighlightLines(&line, 1);
    ASSERT_EQ(s.GetHighlightLines().size(), 1u);
    const STREET_HIGHLIGHT& stored = s.GetHighlightLines()[0];
    EXPECT_EQ(stored.Start[0], 1.0f);
    EXPECT_FLOAT_EQ(stored.Start[1], 2.5f);
    EXPECT_EQ(stored.Start[2], 2.0f);
    EXPECT_EQ(stored.End[0], 10.0f);
    EXPECT_EQ(stored.End[2], 12.0f);
    EXPECT_EQ(stored.Width, 0.5f);
    EXPECT_EQ(stored.Colour[3], 0.75f);
    EXPECT_EQ(s.m_HighlightVertices.size(), 48u) << "one volume-line record for the renderer";
    // Without terrain data an empty list keeps the old one; with it, empties.
    world.engine.m_Managers[MANAGER_TERRAIN] = nullptr;
    s.SetHighlightLines(&line, 0);
    EXPECT_EQ(s.GetHighlightLines().size(), 1u);
    world.engine.m_Managers[MANAGER_TERRAIN] = world.terrain;
    s.SetHighlightLines(&line, 0);
    EXPECT_TRUE(s.GetHighlightLines().empty());
    EXPECT_TRUE(s.m_HighlightVertices.empty());
}

TEST(StreetManagerTest, NeighbourNumbersThatNameNothingAreIgnored)
{
    SStreets world;
    CStreetManager& s = world.streets;
    // 1000 is beyond the table; 3 exists only because 4 was set.
    s.SetStreetPiece(4, Desc(30.0f, 1.0f, {}));
    s.SetStreetPiece(0, Desc(1.0f, 1.0f, {1000, 3}));
    s.RebuildStreets();
    EXPECT_EQ(s.GetNeighbourCount(0), 0);
    const STREET_CELL* cell = s.FindCell(0, 0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->State, uint32(STREET_CELL_BUILT));
    // Rebuilt alone (its neighbours mark no other cell), the scratch holds its mesh.
    s.GetDirtySet().clear();
    s.SetStreetPiece(0, Desc(1.0f, 1.0f, {1000, 3}));
    EXPECT_EQ(s.GetDirtySet().size(), 1u);
    s.RebuildStreets();
    EXPECT_EQ(world.Vertices(), 8u) << "a plaza, as for a piece without neighbours";
    // Both start at 0, which is a valid piece number, so the -1 checked below must have been
    // written by the call.
    int32 next = 0;
    int32 previous = 0;
    EXPECT_EQ(s.FindAdjacentNeighbours(1000, 0, next, previous), 0);
    EXPECT_EQ(next, -1);
    // The removal walks the same list.
    s.RemoveStreetPiece(0);
    // Still numbers 0 to 4: walking a list that names 1000 neither grew the table nor shrank it.
    EXPECT_EQ(s.GetPieces().size(), 5u);
}

TEST(StreetManagerTest, FarAndNonFinitePositionsAreRefusedBeforeTheGridGrows)
{
    SStreets world;
    CStreetManager& s = world.streets;
    // At 16 units a cell, 1e9 would ask for 62.5 million rows. NaN and infinity have no defined
    // conversion to an integer, so they must be refused before the cell number is computed.
    const float refused[][2] = {{1e9f, 0.0f},
                                {0.0f, 1e9f},
                                {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                                {0.0f, std::numeric_limits<float>::infinity()},
                                {-1e9f, 0.0f}};
    for (const auto& position : refused) {
        s.SetStreetPiece(0, Desc(position[0], position[1], {}));
        EXPECT_EQ(s.GetPieceSet().count(0), 0u) << position[0] << " " << position[1];
    }
    // A grid of zero by zero shows that the refusal came before any growth, and not merely that
    // the piece was left out of the set.
    EXPECT_EQ(s.GetRowCount(), 0);
    EXPECT_EQ(s.GetColumnCount(), 0);
    // Without terrain 4,096 cells on an axis are the bound; with terrain its extent.
    s.SetStreetPiece(0, Desc(16.0f * 4095.0f, 0.0f, {}));
    EXPECT_EQ(s.GetPieceSet().count(0), 1u);
    s.SetStreetPiece(1, Desc(16.0f * 4096.0f, 0.0f, {}));
    EXPECT_EQ(s.GetPieceSet().count(1), 0u);
    world.WithTerrain();
    s.SetStreetPiece(2, Desc(63.0f, 47.0f, {}));
    EXPECT_EQ(s.GetPieceSet().count(2), 1u);
    // Row 6 already exists, because piece 0 stretched the grid to row 4095, so only the terrain's
    // extent of 64 along x can refuse this piece.
    s.SetStreetPiece(3, Desc(100.0f, 1.0f, {}));
    EXPECT_EQ(s.GetPieceSet().count(3), 0u);
}

TEST(StreetManagerTest, RemovingANumberBeyondTheTableDoesNothing)
{
    SStreets world;
    CStreetManager& s = world.streets;
    s.SetStreetPiece(0, Desc(1.0f, 1.0f, {}));
    s.GetDirtySet().clear();
    // 1 is the first number past the one-entry table; -1 and the largest int32 check both ends of
    // the signed range. Unlike setting a piece, removing one must not grow the table.
    for (int32 piece : {1, 1000, -1, std::numeric_limits<int32>::max()})
        s.RemoveStreetPiece(piece);
    EXPECT_EQ(s.GetPieces().size(), 1u);
    EXPECT_TRUE(s.GetDirtySet().empty());
}

TEST(StreetManagerTest, ACellStopsAddingGeometryAtTheSixteenBitLimit)
{
    SStreets world;
    CStreetManager& s = world.streets;
    // 8,200 plazas of 8 vertices would pass 65,535.
    for (int32 i = 0; i < 8200; ++i)
        s.SetStreetPiece(i, Desc(0.001f * float(i), 1.0f, {}));
    s.RebuildStreets();
    // 8,191 plazas take 65,528 vertices. One more would make 65,536, past the limit, so building
    // stops there.
    EXPECT_EQ(world.Vertices(), 8191u * 8u);
    // A wrapped 16-bit index would still be below the count, so this catches stray indices, while
    // the vertex count above is what rules out wrapping.
    for (uint16 index : s.GetScratchIndexLists()[0])
        EXPECT_LT(index, world.Vertices());
}

TEST(StreetManagerTest, TwoRebuildRequestsInOneFrameRunOnePassAtTheFrameCommand)
{
    CTestGameInterface gi;
    auto* streets = gi.Install(MANAGER_STREET, new CStreetManager);
    streets->SetStreetPiece(0, Desc(1.0f, 1.0f, {}));
    QuorTest::CCommand(gi, RC_BEGIN_FRAME).Int(-1).Int(0);
    // The requests are queued like the other commands, so the cell is still new after the frame's
    // end command and is built only when the frame runs. SetStreetPiece, called directly, takes
    // effect at once.
    QuorTest::CCommand(gi, RC_REQUEST_STREET_RESORT);
    QuorTest::CCommand(gi, RC_REQUEST_STREET_RESORT);
    QuorTest::CCommand(gi, RC_END_FRAME);
    EXPECT_EQ(streets->FindCell(0, 0)->State, uint32(STREET_CELL_NEW)) << "nothing before the frame";
    gi.Frame();
    EXPECT_EQ(streets->FindCell(0, 0)->State, uint32(STREET_CELL_BUILT));
    // The frame also empties the dirty set, which the tests that call RebuildStreets directly do
    // by hand.
    EXPECT_TRUE(streets->GetDirtySet().empty());
    // A frame without a request builds nothing.
    streets->SetStreetPiece(0, Desc(2.0f, 1.0f, {}));
    QuorTest::CCommand(gi, RC_BEGIN_FRAME).Int(-1).Int(0);
    QuorTest::CCommand(gi, RC_END_FRAME);
    gi.Frame();
    EXPECT_EQ(streets->FindCell(0, 0)->State, uint32(STREET_CELL_CHANGED));
    // Taken out of the engine's table before it is deleted, because the game interface is
    // destroyed later and would otherwise hold a dangling pointer.
    gi.m_TestEngine.m_Managers[MANAGER_STREET] = nullptr;
    delete streets;
}

TEST(StreetManagerTest, StreetTypeCommandCarriesColourNoiseAndRoundedFlag)
{
    CTestGameInterface gi;
    auto* streets = gi.Install(MANAGER_STREET, new CStreetManager);
    const uint8 rounded = 0;
    // The order is part of the command's format: number, four texts, colour, noise, then the flag
    // as a single byte. A reader that took a different size for one of them would shift every
    // value after it. The noise of 2.0 must come out as 1.0, so the command goes through the same
    // clamp.
    QuorTest::CCommand(gi, RC_SET_STREET_TYPE)
        .Int(1)
        .Text("")
        .Text("")
        .Text("")
        .Text("")
        .Int(int32(0xFF112233u))
        .Float(2.0f)
        .Bytes(&rounded, 1);
    gi.Frame();
    ASSERT_EQ(streets->GetStreetTypes().size(), 2u);
    EXPECT_EQ(streets->GetStreetTypes()[1].Colour, 0xFF112233u);
    EXPECT_EQ(streets->GetStreetTypes()[1].NoiseAmount, 1.0f);
    EXPECT_EQ(streets->GetStreetTypes()[1].Rounded, 0);
    gi.m_TestEngine.m_Managers[MANAGER_STREET] = nullptr;
    delete streets;
}

TEST(FractalNoise3Test, OneOctaveIsThePlainNoise)
{
    const float points[][3] = {{0.3f, 0.0f, 0.7f}, {12.25f, 0.0f, -3.5f}, {1.5f, 2.5f, 3.5f}};
    // Exact equality: with one octave nothing may be scaled or added to the plain noise.
    for (const auto& p : points)
        EXPECT_EQ(FractalNoise3(p[0], p[1], p[2], 1), PerlinNoise(p[0], p[1], p[2]));
    // The second octave doubles the coordinates, 0.3 to 0.6 and 0.7 to 1.4, and counts half. The
    // sum is not divided by 1.5, so more octaves can exceed the range of one.
    EXPECT_FLOAT_EQ(FractalNoise3(0.3f, 0.0f, 0.7f, 2),
                    PerlinNoise(0.3f, 0.0f, 0.7f) + 0.5f * PerlinNoise(0.6f, 0.0f, 1.4f));
}
