/*
 * Tests CDynGrid, which lists objects in the cells their squares touch and answers which objects
 * overlap a rectangle. Insert enters an object into its cells and flags it, Query walks the cells
 * of an area and filters by the real squares, and Remove takes the object out again. A query mark
 * on the object keeps it from being returned twice when it lies in several cells. The grid holds
 * plain pointers, so objects must outlive it or be removed first. The last test compares the grid
 * with a simple reference walk on generated data.
 */
#include "engine/services/DynGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

namespace {

// Returns by value, which is fine only because the object is in no grid yet; once inserted, the
// grid refers to it by address.
CDynGridObject MakeObject(int32 x, int32 y, int32 radius)
{
    CDynGridObject object;
    object.SetTile(x, y);
    object.SetGridRadius(radius);
    return object;
}

// The grid's destructor takes its objects out, so they must outlive it: the
// fixture owns them, declared before the grid.
class DynGridTest : public ::testing::Test {
protected:
    // 64 tiles at 8 per cell give 8 columns and 8 rows, numbered 0 to 7; the cell numbers in the
    // tests below rest on this.
    void SetUp() override { ASSERT_TRUE(m_Grid.Init(RECT {0, 0, 64, 64}, 8, 8)); }
    CDynGridObject& Object(int32 x, int32 y, int32 radius)
    {
        // A deque keeps its elements in place when it grows at the end, so returned references and
        // the pointers held by the grid stay valid. A vector would move them.
        m_Objects.push_back(MakeObject(x, y, radius));
        return m_Objects.back();
    }
    std::deque<CDynGridObject> m_Objects;
    CDynGrid m_Grid;
};

TEST(DynGridObject, NewAndResetValues)
{
    CDynGridObject object;
    EXPECT_EQ(object.GetTileX(), 0);
    EXPECT_EQ(object.GetTileY(), 0);
    EXPECT_EQ(object.GetGridRadius(), 0);
    EXPECT_FALSE(object.IsInGrid());
    EXPECT_FALSE(object.IsQueryMarked());
    EXPECT_EQ(object.GetSquaredTileDistance(POINT {3, 4}), 25);
    object.SetTile(10, -2);
    object.SetGridRadius(3);
    // From (10, -2) to (7, 2) the differences are 3 and -4. The radius of 3 plays no part in the
    // distance.
    EXPECT_EQ(object.GetSquaredTileDistance(POINT {7, 2}), 9 + 16);
    object.ResetGridPosition();
    EXPECT_EQ(object.GetTileX(), 0);
    EXPECT_EQ(object.GetGridRadius(), 0);
    EXPECT_EQ(object.GetMemorySize(), static_cast<int32>(sizeof(CDynGridObject)));
}

TEST(DynGridSetup, RefusesEmptyRectanglesAndCells)
{
    // Columns and rows are the extent divided by the cell size, rounded up: 65 / 8 gives 9 and 1 /
    // 8 gives 1. An empty or inverted rectangle, or a cell size below 1, is refused and leaves a
    // grid of 0 by 0.
    struct SCase {
        RECT m_Rect;
        int32 m_Width, m_Height;
        bool m_Ok;
        int32 m_Columns, m_Rows;
    } cases[] = {
        {{0, 0, 64, 64}, 8, 8, true, 8, 8},
        {{0, 0, 65, 64}, 8, 8, true, 9, 8}, // a partial cell at the end
        {{-16, -8, 16, 8}, 8, 8, true, 4, 2},
        {{0, 0, 1, 1}, 8, 8, true, 1, 1},
        {{0, 0, 0, 64}, 8, 8, false, 0, 0},
        {{10, 0, 5, 64}, 8, 8, false, 0, 0},
        {{0, 0, 64, 64}, 0, 8, false, 0, 0},
        {{0, 0, 64, 64}, 8, -1, false, 0, 0},
    };
    for (const SCase& c : cases) {
        CDynGrid grid;
        EXPECT_EQ(grid.Init(c.m_Rect, c.m_Width, c.m_Height), c.m_Ok);
        EXPECT_EQ(grid.GetCellColumns(), c.m_Columns);
        EXPECT_EQ(grid.GetCellRows(), c.m_Rows);
    }
    // A grid that was never set up has no cells: it must refuse the object without flagging it, or
    // the object could not enter another grid later.
    CDynGrid unset;
    CDynGridObject object;
    EXPECT_FALSE(unset.Insert(&object));
    EXPECT_FALSE(object.IsInGrid());
    EXPECT_TRUE(unset.Query(RECT {0, 0, 10, 10}).empty());
}

TEST_F(DynGridTest, InsertListsObjectInEveryCellItsSquareMeets)
{
    CDynGridObject& object = Object(8, 15, 1); // x 7..9 -> columns 0, 1; y 14..16 -> rows 1, 2
    ASSERT_TRUE(m_Grid.Insert(&object));
    EXPECT_TRUE(object.IsInGrid());
    // A second entry would list the object twice per cell, so the flag on the object blocks it.
    EXPECT_FALSE(m_Grid.Insert(&object)) << "already in the grid";
    for (int32 row = 0; row < 8; ++row)
        for (int32 column = 0; column < 8; ++column) {
            bool expected = (column == 0 || column == 1) && (row == 1 || row == 2);
            EXPECT_EQ(m_Grid.GetCell(column, row)->size(), expected ? 1u : 0u) << column << "," << row;
        }
    m_Grid.Remove(&object);
    EXPECT_FALSE(object.IsInGrid());
    for (int32 row = 0; row < 8; ++row)
        for (int32 column = 0; column < 8; ++column)
            EXPECT_TRUE(m_Grid.GetCell(column, row)->empty());
    // Column 8 is one past the last; cell access by index answers null here, whereas tiles outside
    // the rectangle are clamped to a border cell.
    EXPECT_EQ(m_Grid.GetCell(8, 0), nullptr);
}

TEST_F(DynGridTest, QueryFilterIsStrictOnEverySide)
{
    // The square of this object is x 8..12, y 28..32.
    CDynGridObject& object = Object(10, 30, 2);
    // All four sides are compared with strict less-than, so an area that merely touches the
    // square's edge does not find it. The cases come in pairs, one at equality and one a single
    // tile further in.
    m_Grid.Insert(&object);
    struct SCase {
        RECT m_Area;
        bool m_Found;
    } cases[] = {
        {{0, 0, 64, 64}, true},
        {{0, 0, 8, 64}, false},   // x - radius < right fails at equality
        {{0, 0, 9, 64}, true},
        {{12, 0, 64, 64}, false}, // left < x + radius fails at equality
        {{11, 0, 64, 64}, true},
        {{0, 0, 64, 28}, false},  // y - radius < bottom
        {{0, 0, 64, 29}, true},
        {{0, 32, 64, 64}, false}, // top < y + radius
        {{0, 31, 64, 64}, true},
        {{9, 29, 11, 31}, true},  // inside the square
        {{40, 40, 50, 50}, false},
    };
    for (const SCase& c : cases) {
        const std::vector<CDynGridObject*>& result = m_Grid.Query(c.m_Area);
        EXPECT_EQ(result.size(), c.m_Found ? 1u : 0u)
            << c.m_Area.left << "," << c.m_Area.top << "," << c.m_Area.right << "," << c.m_Area.bottom;
    }
}

TEST_F(DynGridTest, PointObjectNeedsStrictInterior)
{
    // With radius 0 the square shrinks to a point, and the filter becomes left < 5 < right on x
    // and the same on y.
    CDynGridObject& point = Object(5, 5, 0);
    m_Grid.Insert(&point);
    EXPECT_TRUE(m_Grid.Query(RECT {4, 4, 6, 6}).size() == 1u);
    EXPECT_TRUE(m_Grid.Query(RECT {5, 4, 6, 6}).empty()) << "left < x is strict";
    EXPECT_TRUE(m_Grid.Query(RECT {4, 4, 5, 6}).empty()) << "x < right is strict";
}

TEST_F(DynGridTest, ObjectInManyCellsReturnedOnceAndMarksCleared)
{
    // The square runs from 12 to 52, which is columns and rows 1 to 6, so the object is listed in
    // 36 cells and must still be returned once.
    CDynGridObject& big = Object(32, 32, 20); // spans most cells
    CDynGridObject& small = Object(3, 3, 1);
    m_Grid.Insert(&big);
    m_Grid.Insert(&small);
    const std::vector<CDynGridObject*>& result = m_Grid.Query(RECT {0, 0, 64, 64});
    ASSERT_EQ(result.size(), 2u);
    EXPECT_EQ(std::count(result.begin(), result.end(), &big), 1);
    EXPECT_EQ(std::count(result.begin(), result.end(), &small), 1);
    // A mark left behind would make the next query skip the object as already collected.
    EXPECT_FALSE(big.IsQueryMarked()) << "marks only live while the query collects";
    // A second query finds them again.
    EXPECT_EQ(m_Grid.Query(RECT {0, 0, 64, 64}).size(), 2u);
}

TEST_F(DynGridTest, MultiRectangleQueryCollectsEachObjectOnce)
{
    CDynGridObject& left = Object(4, 4, 1);
    // Its square, 14 to 26, overlaps both areas used below, while left and right each meet just
    // one of them.
    CDynGridObject& shared = Object(20, 20, 6);
    CDynGridObject& right = Object(40, 40, 1);
    CDynGridObject& outside = Object(60, 4, 1);
    for (CDynGridObject* object : {&left, &shared, &right, &outside})
        m_Grid.Insert(object);
    RECT areas[] = {{0, 0, 24, 24}, {16, 16, 48, 48}};
    const std::vector<CDynGridObject*>& result = m_Grid.QueryRects(areas, 2);
    ASSERT_EQ(result.size(), 3u);
    // Results follow the order of the areas, and within an area the order of the cells; left comes
    // from the very first cell.
    EXPECT_EQ(result[0], &left);
    EXPECT_EQ(result[1], &shared);
    EXPECT_EQ(result[2], &right);
    EXPECT_EQ(m_Grid.GetResult().size(), 3u);

    // A null list counts as no areas, whatever count is passed with it.
    EXPECT_TRUE(m_Grid.QueryRects(nullptr, 3).empty());
    EXPECT_TRUE(m_Grid.QueryRects(areas, 0).empty()) << "a new query replaces the old result";
}

TEST_F(DynGridTest, ObjectsOutsideTheRectangleGoToBorderCells)
{
    // Tile -100 is clamped to column 0 and tile 10 lies in row 1. The other object's row is
    // clamped to 7, while its x range of 28 to 32 still covers columns 3 and 4.
    CDynGridObject& farLeft = Object(-100, 10, 0);
    CDynGridObject& farDown = Object(30, 1000, 2);
    m_Grid.Insert(&farLeft);
    m_Grid.Insert(&farDown);
    EXPECT_EQ(m_Grid.GetCell(0, 1)->size(), 1u);
    EXPECT_EQ(m_Grid.GetCell(3, 7)->size(), 1u);
    // The area is clamped in the same way as the object, so both end up at the same border cells
    // and meet there. Clamping only one of them would lose the object.
    EXPECT_EQ(m_Grid.Query(RECT {-200, 0, -50, 20}).size(), 1u);
    EXPECT_EQ(m_Grid.Query(RECT {0, 990, 64, 1010}).size(), 1u);
    EXPECT_TRUE(m_Grid.Query(RECT {0, 0, 64, 64}).empty()) << "the filter still uses the real squares";
}

TEST_F(DynGridTest, RemovedObjectIsNotFoundEvenAfterItsTileChanged)
{
    // Held by pointer instead of in the fixture, so that it can be freed while the grid lives on.
    auto object = std::make_unique<CDynGridObject>(MakeObject(4, 4, 1));
    m_Grid.Insert(object.get());
    m_Grid.Query(RECT {0, 0, 64, 64});
    // Tile 4 belongs to cell 0 and tile 50 to cell 6. Remove therefore has to clear the cells the
    // object was entered in; working them out from the current tile would leave a dangling pointer
    // in cell 0.
    object->SetTile(50, 50); // moved without leaving the grid first
    m_Grid.Remove(object.get());
    for (int32 row = 0; row < 8; ++row)
        for (int32 column = 0; column < 8; ++column)
            EXPECT_TRUE(m_Grid.GetCell(column, row)->empty()) << column << "," << row;
    // The earlier query returned this object, so the next one must not reach back into that
    // result, for instance to clear marks.
    object.reset(); // freed after the query that returned it
    EXPECT_TRUE(m_Grid.Query(RECT {0, 0, 64, 64}).empty());
}

TEST_F(DynGridTest, NegativeOriginGrid)
{
    CDynGrid grid;
    ASSERT_TRUE(grid.Init(RECT {-32, -32, 32, 32}, 8, 8));
    // Offsets count from the origin: -9 + 32 = 23 gives column 2, and -1 + 32 = 31 gives row 3.
    CDynGridObject& object = Object(-9, -1, 0); // column 2 (-16..-9), row 3 (-8..-1)
    grid.Insert(&object);
    EXPECT_EQ(grid.GetCell(2, 3)->size(), 1u);
    EXPECT_EQ(grid.Query(RECT {-10, -2, -8, 0}).size(), 1u);
}

// Cells of a power-of-two size are found by a shift, others by a division:
// both floor, also left of a negative origin and past the edges (clamped).
TEST_F(DynGridTest, CellOfEveryTileFloorsForAnyCellSize)
{
    for (const int32 size : {1, 3, 4, 5, 8, 16}) {
        CDynGrid grid;
        const RECT tiles {-19, -13, 21, 27};
        ASSERT_TRUE(grid.Init(tiles, size, size));
        // Runs three tiles past both sides so that clamping is covered along with the inner cells.
        for (int32 x = tiles.left - 3; x < tiles.right + 3; ++x) {
            // One walk covers both axes: the offset is x + 19 across and x + 17 down, so column
            // and row are not always the same number and a mix-up would show.
            const int32 y = x + 4;
            CDynGridObject& object = Object(x, y, 0);
            ASSERT_TRUE(grid.Insert(&object));
            const auto floorCell = [size](int32 offset, int32 count) {
                // Integer division truncates towards zero, so negative offsets need their own
                // formula: for offset -4 and size 3, -((4 + 2) / 3) is -2, where plain division
                // gives -1.
                const int32 cell = offset >= 0 ? offset / size : -((-offset + size - 1) / size);
                return std::clamp(cell, 0, count - 1);
            };
            const int32 column = floorCell(x - tiles.left, grid.GetCellColumns());
            const int32 row = floorCell(y - tiles.top, grid.GetCellRows());
            for (int32 r = 0; r < grid.GetCellRows(); ++r)
                for (int32 c = 0; c < grid.GetCellColumns(); ++c)
                    EXPECT_EQ(grid.GetCell(c, r)->size(), c == column && r == row ? 1u : 0u)
                        << "size " << size << ", tile " << x << "," << y << ", cell " << c << "," << r;
            // Taken out before the next tile, because the check above expects every other cell to
            // be empty.
            grid.Remove(&object);
        }
    }
}

TEST_F(DynGridTest, RemoveAllAndDestructorClearFlags)
{
    CDynGridObject& a = Object(1, 1, 0);
    CDynGridObject& b = Object(30, 30, 3);
    m_Grid.Insert(&a);
    m_Grid.Insert(&b);
    m_Grid.RemoveAll();
    EXPECT_FALSE(a.IsInGrid());
    EXPECT_FALSE(b.IsInGrid());
    EXPECT_TRUE(m_Grid.Query(RECT {0, 0, 64, 64}).empty());
    {
        CDynGrid grid;
        grid.Init(RECT {0, 0, 16, 16}, 8, 8);
        // Accepted only because RemoveAll cleared the flag of a; the inner grid's destructor then
        // has to clear it again.
        grid.Insert(&a);
    }
    EXPECT_FALSE(a.IsInGrid());
    m_Grid.Insert(&a);
    EXPECT_TRUE(m_Grid.Init(RECT {0, 0, 32, 32}, 8, 8));
    EXPECT_FALSE(a.IsInGrid()) << "a new set-up takes the old objects out";
}

TEST_F(DynGridTest, MemorySizeGrowsWithEntries)
{
    int32 empty = m_Grid.GetMemorySize();
    // Only lower bounds are tested, since vector capacity is up to the library. The 64 is one list
    // for each of the 8 by 8 cells.
    EXPECT_GE(empty, static_cast<int32>(sizeof(CDynGrid) + 64 * sizeof(std::vector<CDynGridObject*>)));
    // The square from -8 to 72 covers the whole grid, so it adds at least one pointer to each of
    // the 64 cells.
    CDynGridObject& big = Object(32, 32, 40);
    m_Grid.Insert(&big);
    EXPECT_GE(m_Grid.GetMemorySize(), empty + static_cast<int32>(64 * sizeof(CDynGridObject*)));
}

// The grid's answers against a plain walk that needs no cells' contents:
// cells row by row over the area's cell range, in each the objects listed
// there in the order they entered the grid, each taken the first time it
// overlaps an area. Objects inside and outside the rectangle, radii 0 to 12,
// some moved (out and in again) and some removed; grids with cells of a
// power of two and of other sizes, one with a negative origin; one area, and
// two areas at once.
TEST(DynGridOrder, QueriesReturnTheObjectsOfAPlainCellWalkInItsOrder)
{
    // Cell counts are 12 by 12, then 17 by 9 and 3 by 6; the last two have a partial column at the
    // right, as 81 / 5 and 40 / 16 leave a remainder.
    struct SGrid {
        RECT m_Tiles;
        int32 m_Width, m_Height;
    } grids[] = {{{0, 0, 96, 96}, 8, 8}, {{-20, -13, 61, 50}, 5, 7}, {{0, 0, 40, 24}, 16, 4}};
    // The fixed seed makes a failing query come back on the next run of the same build.
    uint32 seed = 12345;
    const auto next = [&seed](int32 low, int32 high) {
        // Unsigned arithmetic wraps by definition, so the overflow is harmless. The shift skips
        // the lowest bits, which repeat quickly in this kind of generator; both ends of the range
        // can be returned.
        seed = seed * 1103515245u + 12345u;
        return low + static_cast<int32>((seed >> 8) % static_cast<uint32>(high - low + 1));
    };
    for (const SGrid& g : grids) {
        // The objects outlive the grid, whose end clears their grid marks.
        std::deque<CDynGridObject> objects;
        CDynGrid grid;
        ASSERT_TRUE(grid.Init(g.m_Tiles, g.m_Width, g.m_Height));
        // Works in 64 bits and always divides, so it shares neither a shift nor a 32-bit overflow
        // with the grid it checks.
        const auto floorCell = [](int64 value, int64 size) { return value >= 0 ? value / size : -((-value + size - 1) / size); };
        const auto columnOf = [&](int64 x) {
            return std::clamp<int64>(floorCell(x - g.m_Tiles.left, g.m_Width), 0, grid.GetCellColumns() - 1);
        };
        const auto rowOf = [&](int64 y) {
            return std::clamp<int64>(floorCell(y - g.m_Tiles.top, g.m_Height), 0, grid.GetCellRows() - 1);
        };
        // The listed objects in the order they entered the grid.
        std::vector<CDynGridObject*> listed;
        const int32 spanX = g.m_Tiles.right - g.m_Tiles.left;
        const int32 spanY = g.m_Tiles.bottom - g.m_Tiles.top;
        for (int32 i = 0; i < 300; ++i) {
            // Positions reach 10 tiles outside the rectangle. The largest radius cycles through
            // 12, 6 and 4, mixing wide and small objects. Compilers may evaluate the three calls
            // in different orders, which changes the data but not the agreement being tested.
            objects.push_back(MakeObject(next(g.m_Tiles.left - 10, g.m_Tiles.right + 10),
                                         next(g.m_Tiles.top - 10, g.m_Tiles.bottom + 10), next(0, 12) / (i % 3 + 1)));
            ASSERT_TRUE(grid.Insert(&objects.back()));
            listed.push_back(&objects.back());
        }
        for (int32 i = 0; i < 60; ++i) {
            CDynGridObject* object = listed[static_cast<size_t>(next(0, static_cast<int32>(listed.size()) - 1))];
            grid.Remove(object);
            // Erasing keeps the order of the rest, and a returning object goes to the end, just as
            // it does in a cell's list. Swapping with the last element would break the expected
            // order.
            listed.erase(std::find(listed.begin(), listed.end(), object));
            if (i % 2 == 0) {
                // Moved only while outside the grid, so its cells are worked out afresh from the
                // new tile. Half of the 60 removed objects return, which leaves 270.
                object->SetTile(next(g.m_Tiles.left, g.m_Tiles.right), next(g.m_Tiles.top, g.m_Tiles.bottom));
                ASSERT_TRUE(grid.Insert(object));
                listed.push_back(object);
            }
        }
        const auto walk = [&](const RECT* areas, int32 count) {
            std::vector<CDynGridObject*> result;
            for (int32 a = 0; a < count; ++a) {
                const RECT& area = areas[a];
                // The cell range includes the one holding the bottom and right edge, although the
                // strict overlap test then drops objects that start exactly there.
                for (int64 row = rowOf(area.top); row <= rowOf(area.bottom); ++row)
                    for (int64 column = columnOf(area.left); column <= columnOf(area.right); ++column)
                        for (CDynGridObject* object : listed) {
                            const int64 x = object->GetTileX(), y = object->GetTileY(), r = object->GetGridRadius();
                            const bool inCell = columnOf(x - r) <= column && column <= columnOf(x + r) &&
                                                rowOf(y - r) <= row && row <= rowOf(y + r);
                            const bool overlaps = x - r < area.right && area.left < x + r && y - r < area.bottom &&
                                                  area.top < y + r;
                            // Searching the result so far does the job of the grid's query marks:
                            // an object counts where it is first met, across cells and across both
                            // areas.
                            if (inCell && overlaps && std::find(result.begin(), result.end(), object) == result.end())
                                result.push_back(object);
                        }
            }
            return result;
        };
        for (int32 q = 0; q < 400; ++q) {
            RECT areas[2];
            for (RECT& area : areas) {
                // Every fifth query is at least half the grid wide and high and may exceed it; the
                // others are 0 to 20 tiles, so areas without any extent occur too.
                const int32 width = q % 5 == 0 ? next(spanX / 2, spanX + 30) : next(0, 20);
                const int32 height = q % 5 == 0 ? next(spanY / 2, spanY + 30) : next(0, 20);
                area.left = next(g.m_Tiles.left - 25, g.m_Tiles.right + 5);
                area.top = next(g.m_Tiles.top - 25, g.m_Tiles.bottom + 5);
                area.right = area.left + width;
                area.bottom = area.top + height;
            }
            // Every fourth query uses both areas. The second one is generated regardless, so the
            // random sequence does not depend on this choice.
            const int32 count = q % 4 == 3 ? 2 : 1;
            const std::vector<CDynGridObject*> expected = walk(areas, count);
            const std::vector<CDynGridObject*> result =
                count == 1 ? grid.Query(areas[0]) : grid.QueryRects(areas, count);
            // Comparing vectors checks the order as well as the set of objects.
            ASSERT_EQ(result, expected) << "grid " << g.m_Width << "x" << g.m_Height << ", query " << q;
            for (const CDynGridObject* object : listed)
                ASSERT_FALSE(object->IsQueryMarked());
        }
    }
}

} // namespace
