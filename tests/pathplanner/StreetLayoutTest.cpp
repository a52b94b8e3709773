/*
 * Plans street routes cell by cell with CStreetLayoutGrid on small cost grids and compares them
 * with exact cell lists. The tests vary the preferred axis, the length of the route, the margin
 * round the course and the cells that may be jumped. Grid and Corridor supply the maps: an open
 * one leaves the planner its choice, while a corridor allows a single course, so a crossing cannot
 * be walked round.
 */
#include "pathplanner/GridTopology.h"
#include "pathplanner/StreetLayoutGrid.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Declared beside POINT in the global namespace, because std::vector's comparison finds it by
// argument-dependent lookup and would not see one in the unnamed namespace below.
inline bool operator==(const POINT& a, const POINT& b)
{
    return a.x == b.x && a.y == b.y;
}

namespace {

// A grid around the origin with every cell at `fill`.
std::unique_ptr<CGridTopology> Grid(uint32 fill)
{
    auto grid = std::make_unique<CGridTopology>();
    grid->SetDefaultCost(fill);
    // The origin at -30 makes room for negative cells, which routes around a wall at the axis
    // need.
    grid->SetOrigin(-30, -30);
    grid->Create(100, 100);
    return grid;
}

// A one-cell corridor from (0, 0) to (length - 1, 0), or down the y axis.
std::unique_ptr<CGridTopology> Corridor(int32 length, bool alongY)
{
    auto grid = Grid(kBlockedCost);
    for (int32 i = 0; i < length; ++i)
        grid->SetCost(alongY ? 0 : i, alongY ? i : 0, 0);
    return grid;
}

std::vector<POINT> Line(std::initializer_list<POINT> points)
{
    return std::vector<POINT>(points);
}

} // namespace

TEST(StreetLayout, PrefersTheCourseOfTheChosenAxis)
{
    const auto grid = Grid(0);
    CStreetLayoutGrid layout;
    std::vector<POINT> route;
    // With bit 0 set the y leg comes first and the corner is (0, 3); with it clear the x leg comes
    // first and the corner is (5, 0).
    ASSERT_TRUE(layout.PlanLayout(0, 0, 5, 3, *grid, 9, route, 5, 1));
    EXPECT_EQ(route, Line({{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}}));
    ASSERT_TRUE(layout.PlanLayout(0, 0, 5, 3, *grid, 9, route, 5, 0));
    EXPECT_EQ(route, Line({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {5, 1}, {5, 2}, {5, 3}}));
    // Only bit 0 chooses.
    ASSERT_TRUE(layout.PlanLayout(0, 0, 5, 3, *grid, 9, route, 5, 2));
    EXPECT_EQ(route[1], (POINT {1, 0}));
    // Backwards runs the same course in reverse directions.
    ASSERT_TRUE(layout.PlanLayout(5, 3, 0, 0, *grid, 9, route, 5, 0));
    EXPECT_EQ(route, Line({{5, 3}, {4, 3}, {3, 3}, {2, 3}, {1, 3}, {0, 3}, {0, 2}, {0, 1}, {0, 0}}));
}

TEST(StreetLayout, TheWindowIsCappedAt48)
{
    const auto grid = Grid(0);
    CStreetLayoutGrid layout;
    std::vector<POINT> route = Line({{7, 7}});
    // Counted from the margin of 9 before the start, 48 cells run from -9 to 38. That takes in an
    // end at 38 but not one at 40.
    EXPECT_FALSE(layout.PlanLayout(0, 0, 40, 0, *grid, 9, route, 5, 0));
    EXPECT_EQ(route, Line({{7, 7}})) << "unchanged on failure";
    EXPECT_TRUE(layout.PlanLayout(0, 0, 38, 0, *grid, 9, route, 5, 0));
    EXPECT_EQ(route.size(), 39u);
}

TEST(StreetLayout, CrossingsAreJumpedToTheFreeCellBehind)
{
    struct SCase
    {
        const char* name;
        bool alongY;
        uint32 crossing;
        uint32 behind;
        int32 maxCrossing;
        bool found;
    };
    const SCase cases[] = {
        {"either axis, free behind", false, CStreetLayoutGrid::kCrossing, 0, 5, true},
        {"blocked behind", false, CStreetLayoutGrid::kCrossing, kBlockedCost, 5, false},
        {"closed to x, moving along x", false, CStreetLayoutGrid::kCrossingClosedToX, 0, 5, false},
        {"closed to x, moving along y", true, CStreetLayoutGrid::kCrossingClosedToX, 0, 5, true},
        {"closed to y, moving along y", true, CStreetLayoutGrid::kCrossingClosedToY, 0, 5, false},
        {"no crossing allowed", false, CStreetLayoutGrid::kCrossing, 0, 0, false},
        {"a second crossing cell is passed over", false, CStreetLayoutGrid::kCrossing, CStreetLayoutGrid::kCrossing, 5,
         true},
        {"the free cell lies beyond the reach", false, CStreetLayoutGrid::kCrossing, CStreetLayoutGrid::kCrossing, 1,
         false},
    };
    for (const SCase& c : cases) {
        const auto grid = Corridor(6, c.alongY);
        // Maps a position along the corridor to a cell, so one table serves both axes.
        auto cell = [&](int32 i) { return c.alongY ? POINT {0, i} : POINT {i, 0}; };
        // The crossing lies at position 2 and the cell under test right behind it at 3; positions
        // 4 and 5 stay free.
        grid->SetCost(cell(2).x, cell(2).y, c.crossing);
        grid->SetCost(cell(3).x, cell(3).y, c.behind);
        CStreetLayoutGrid layout;
        std::vector<POINT> route;
        const POINT end = cell(5);
        EXPECT_EQ(layout.PlanLayout(0, 0, end.x, end.y, *grid, 9, route, c.maxCrossing, 0), c.found) << c.name;
        if (!c.found)
            continue;
        // The crossed cells are not in the route.
        std::vector<POINT> expect {cell(0), cell(1)};
        // A free cell 3 is where the jump lands. If it is a crossing too, the jump goes on to cell
        // 4 and the route is 0, 1, 4, 5, which a reach of 1 does not allow.
        if (c.behind == 0)
            expect.push_back(cell(3));
        expect.push_back(cell(4));
        expect.push_back(cell(5));
        EXPECT_EQ(route, expect) << c.name;
    }
}

TEST(StreetLayout, StartEqualToEndAndBlockedEnds)
{
    const auto grid = Grid(0);
    CStreetLayoutGrid layout;
    std::vector<POINT> route;
    ASSERT_TRUE(layout.PlanLayout(4, 4, 4, 4, *grid, 9, route, 5, 0));
    EXPECT_EQ(route, Line({{4, 4}}));
    // A blocked end cell is never entered.
    grid->SetCost(6, 4, kBlockedCost);
    EXPECT_FALSE(layout.PlanLayout(4, 4, 6, 4, *grid, 9, route, 5, 0));
    // The corridor keeps the route near the course: with a margin of 1 a wall
    // across it cannot be passed wide.
    const auto walled = Grid(0);
    // The wall covers y = -1 to 1 at x = 3. A margin of 9 lets the route pass at y = 2 or -2; a
    // margin of 1 ends where the wall does.
    for (int32 y = -1; y <= 1; ++y)
        walled->SetCost(3, y, kBlockedCost);
    EXPECT_TRUE(layout.PlanLayout(0, 0, 6, 0, *walled, 9, route, 5, 0));
    EXPECT_FALSE(layout.PlanLayout(0, 0, 6, 0, *walled, 1, route, 5, 0));
}
