/*
 * Runs the path search on small grids drawn as text and checks its result, its path and the goal
 * cell it reports. A search object first gets its topology, alone or with a preferred layer or a
 * goal map, and can then be started any number of times. Finish drives a started search by calling
 * Step with a fresh budget until it no longer reports kSearching, then collects path and goal.
 * Several tests run the same search with a budget of 1000 and of 1, since pausing must not change
 * the route.
 */
#include "pathplanner/AStar.h"
#include "pathplanner/GridTopology.h"
#include "tests/pathplanner/TopologyFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Needed to compare vectors of POINT. It stands outside the unnamed namespace because the
// comparison inside std::vector finds it through its argument type, not through the scope of the
// test.
inline bool operator==(const POINT& a, const POINT& b)
{
    return a.x == b.x && a.y == b.y;
}

namespace {

struct SOutcome
{
    int32 result = 0;
    std::vector<POINT> path;
    int32 goalX = 0;
    int32 goalY = 0;
};

// Steps a started search to its end with the given budget per call.
SOutcome Finish(CAStarExt& search, int32 budget)
{
    SOutcome outcome;
    // The limit turns a search that never ends into a failed result check instead of a hang.
    for (int32 calls = 0; calls < 100000; ++calls) {
        // Step counts the budget down through the reference, so it has to be refilled before each
        // call.
        int32 left = budget;
        outcome.result = search.Step(left);
        if (outcome.result != IAStarInterface::kSearching)
            break;
        EXPECT_EQ(left, -1) << "a used-up budget ends at -1";
    }
    // Read after a failed search too: the tests expect an empty path then, not the remains of an
    // earlier one.
    search.GetPath(outcome.path);
    outcome.goalX = search.GetGoalX();
    outcome.goalY = search.GetGoalY();
    return outcome;
}

// Gives a brace list a type, and its parentheses keep the commas from splitting the arguments of
// EXPECT_EQ.
std::vector<POINT> Points(std::initializer_list<POINT> points)
{
    return std::vector<POINT>(points);
}

// A topology of any reported size that answers free everywhere.
class CWideTopology : public CTopologyContainer
{
public:
    // Answers without looking at the cell, so only the size given to Create matters.
    uint32 GetCost(int32, int32) const override { return 0; }
    void SetCost(int32, int32, uint32) override {}
};

} // namespace

TEST(AStar, EdgeCasesGiveTheSameResultWithBudgetOne)
{
    struct SCase
    {
        const char* name;
        std::vector<std::string> rows;
        POINT start, goal;
        int32 radius;
        uint32 mask;
        int32 result;
        std::vector<POINT> path; // empty: only the result is checked
    };
    // Points are {x, y}, with x along a string and y the row number. A 'b' cell opens to mask 2u,
    // which is bit 1, and stays shut to ~2u, which has every other bit. Radius 1 accepts the goal
    // cell alone, because the squared distance has to be below the squared radius.
    const SCase cases[] = {
        {"start is goal", {"..."}, {1, 0}, {1, 0}, 1, 0, IAStarInterface::kFound, Points({{1, 0}})},
        {"straight run", {"....."}, {0, 0}, {4, 0}, 1, 0, IAStarInterface::kFound,
         Points({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}})},
        {"diagonal run", {"...", "...", "..."}, {0, 0}, {2, 2}, 1, 0, IAStarInterface::kFound,
         Points({{0, 0}, {1, 1}, {2, 2}})},
        {"no corner cutting", {".#", ".."}, {0, 0}, {1, 1}, 1, 0, IAStarInterface::kFound,
         Points({{0, 0}, {0, 1}, {1, 1}})},
        {"gap on the diagonal only", {"..#.", ".#.."}, {0, 0}, {3, 1}, 1, ~0u, IAStarInterface::kNoRoute, {}},
        {"connector with its bit", {"..b.."}, {0, 0}, {4, 0}, 1, 2u, IAStarInterface::kFound,
         Points({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}})},
        {"connector without its bit", {"..b.."}, {0, 0}, {4, 0}, 1, ~2u, IAStarInterface::kNoRoute, {}},
        {"blocked is never crossed", {"..#.."}, {0, 0}, {4, 0}, 1, ~0u, IAStarInterface::kNoRoute, {}},
        // Outside cells of a grid read its default cost; the search never leaves the grid.
        {"outside the grid is closed", {".#."}, {0, 0}, {2, 0}, 1, 0, IAStarInterface::kNoRoute, {}},
        {"start outside the grid", {"..."}, {-1, 0}, {2, 0}, 1, 0, IAStarInterface::kNoRoute, {}},
        {"detour around a wall", {".....", ".###.", "....."}, {0, 1}, {4, 1}, 1, 0, IAStarInterface::kFound,
         Points({{0, 1}, {0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {4, 1}})}, // the southern side was opened first
    };
    for (const SCase& c : cases) {
        CGridTopology grid;
        Fill(grid, c.rows);
        CAStarExt search;
        ASSERT_TRUE(search.SetTopology(&grid));
        search.StartSearchNear(c.start.x, c.start.y, c.goal.x, c.goal.y, c.radius, c.mask);
        const SOutcome large = Finish(search, 1000);
        // The same object runs the search again, so this also shows that nothing of the first run
        // is left over.
        search.StartSearchNear(c.start.x, c.start.y, c.goal.x, c.goal.y, c.radius, c.mask);
        const SOutcome single = Finish(search, 1);
        EXPECT_EQ(large.result, c.result) << c.name;
        if (!c.path.empty()) {
            EXPECT_EQ(large.path, c.path) << c.name;
        }
        if (c.result == IAStarInterface::kNoRoute) {
            EXPECT_TRUE(large.path.empty()) << c.name;
        }
        // Compared with the large run and not with the table, so the cases without a listed path
        // are covered too.
        EXPECT_EQ(single.result, large.result) << c.name;
        EXPECT_EQ(single.path, large.path) << c.name;
        EXPECT_EQ(single.goalX, large.goalX) << c.name;
        EXPECT_EQ(single.goalY, large.goalY) << c.name;
    }
}

TEST(AStar, LastConnectorBitCrossesWithBit31)
{
    CGridTopology grid;
    Fill(grid, {"..."});
    // The highest connector cost: the first one is 0xFFFFFFDF, and 0xFFFFFFDF + 31 = 0xFFFFFFFE. A
    // grid of one row leaves no way around the cell.
    grid.SetCost(1, 0, 0xFFFFFFFEu);
    CAStarExt search;
    search.SetTopology(&grid);
    search.StartSearch(0, 0, 2, 0, 1u << 31);
    EXPECT_EQ(Finish(search, 1000).result, IAStarInterface::kFound);
    search.StartSearch(0, 0, 2, 0, ~(1u << 31));
    EXPECT_EQ(Finish(search, 1000).result, IAStarInterface::kNoRoute);
}

TEST(AStar, RadiusEndsNearAGoalInsideAnObstacle)
{
    CGridTopology grid;
    Fill(grid, {".......", "...###.", "...###.", "...###.", "......."});
    CAStarExt search;
    search.SetTopology(&grid);
    // The goal (4, 2) is the middle of a blocked 3 x 3 square. With radius 3 a cell such as (2, 2)
    // will do: its squared distance is 4, below 9.
    search.StartSearchNear(0, 2, 4, 2, 3, 0);
    const SOutcome outcome = Finish(search, 1000);
    ASSERT_EQ(outcome.result, IAStarInterface::kFound);
    const int32 dx = outcome.goalX - 4;
    const int32 dy = outcome.goalY - 2;
    EXPECT_LT(dx * dx + dy * dy, 9);
    EXPECT_TRUE(grid.IsPassable(outcome.goalX, outcome.goalY));
    // The goal reported is the cell reached, not the one asked for, and the path ends on it.
    EXPECT_TRUE(outcome.path.back() == (POINT {outcome.goalX, outcome.goalY}));
    EXPECT_TRUE(outcome.path.front() == (POINT {0, 2}));
    // The plain search for the same goal fails: its goal cell is never taken.
    search.StartSearch(0, 2, 4, 2, 0);
    EXPECT_EQ(Finish(search, 1000).result, IAStarInterface::kNoRoute);
}

TEST(AStar, TwoTopologiesPreferThePreferredLayer)
{
    CGridTopology main;
    Fill(main, {".....", "....."});
    CGridTopology preferred;
    // Row 1 is blocked in the preferred layer only. Start and goal lie on it, so the main layer
    // must still allow what the preferred one does not.
    Fill(preferred, {".....", "#####"});
    CAStarExt search;
    ASSERT_TRUE(search.SetTopologies(&main, &preferred));
    search.StartSearch(0, 1, 4, 1, 0);
    const SOutcome both = Finish(search, 1000);
    // Three steps along row 0 cost 21 against 42 on row 1, and that saving has to pay for the way
    // up and back.
    ASSERT_EQ(both.result, IAStarInterface::kFound);
    // Row 0 at 7 per step beats row 1 at 14; the last step is a main-layer diagonal.
    EXPECT_EQ(both.path, Points({{0, 1}, {0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 1}}));
    search.StartSearch(0, 1, 4, 1, 0);
    EXPECT_EQ(Finish(search, 1).path, both.path);
    // The main layer alone runs straight.
    ASSERT_TRUE(search.SetTopology(&main));
    search.StartSearch(0, 1, 4, 1, 0);
    EXPECT_EQ(Finish(search, 1000).path, Points({{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}));
}

TEST(AStar, GoalMapStopsAtTheFirstGoalCell)
{
    CGridTopology grid;
    Fill(grid, {".......", "......."});
    CGridTopology goals;
    // The marked cell (2, 0) lies on the way to (6, 0). The search has to stop there and report it
    // as its goal.
    Fill(goals, {"..1....", "......."});
    CAStarExt search;
    ASSERT_TRUE(search.SetTopologyAndGoalMap(&grid, &goals));
    search.StartSearch(0, 0, 6, 0, 0);
    const SOutcome outcome = Finish(search, 1000);
    ASSERT_EQ(outcome.result, IAStarInterface::kFound);
    EXPECT_EQ(outcome.goalX, 2);
    EXPECT_EQ(outcome.goalY, 0);
    EXPECT_EQ(outcome.path, Points({{0, 0}, {1, 0}, {2, 0}}));
    search.StartSearch(0, 0, 6, 0, 0);
    EXPECT_EQ(Finish(search, 1).path, outcome.path);
}

TEST(AStar, MemoryIsReusedBetweenSearches)
{
    CGridTopology grid;
    // Set before Create, so the 1600 cells start out free without a Fill.
    grid.SetDefaultCost(0);
    grid.Create(40, 40);
    CAStarExt search;
    search.SetTopology(&grid);
    search.StartSearch(0, 0, 39, 39, 0);
    ASSERT_EQ(Finish(search, 1000).result, IAStarInterface::kFound);
    // The first search sets the measure: later ones of the same size must get by with these nodes
    // and bytes.
    const int32 nodes = search.GetAllocatedNodeCount();
    const int32 bytes = search.GetMemoryUsage();
    // Nodes are allocated in whole blocks, so the count is a multiple of the block size.
    EXPECT_EQ(nodes % CAStarExt::kPoolBlock, 0);
    for (int32 i = 0; i < 3; ++i) {
        search.StartSearch(0, 0, 39, 39, 0);
        ASSERT_EQ(Finish(search, 1000).result, IAStarInterface::kFound);
    }
    EXPECT_EQ(search.GetAllocatedNodeCount(), nodes);
    EXPECT_EQ(search.GetMemoryUsage(), bytes);
    // A smaller grid afterwards: the old slots are cleared, the result is fresh.
    CGridTopology small;
    Fill(small, {"..", ".."});
    search.SetTopology(&small);
    search.StartSearch(0, 0, 1, 1, 0);
    EXPECT_EQ(Finish(search, 1000).path, Points({{0, 0}, {1, 1}}));
}

TEST(AStar, RefusesGridsBeyondSixteenBitKeys)
{
    CWideTopology wide;
    // A valid partner, so only the wide topology can be the reason for a refusal.
    CGridTopology grid;
    grid.Create(2, 2);
    CAStarExt search;
    wide.Create(65537, 1);
    EXPECT_FALSE(search.SetTopology(&wide));
    EXPECT_FALSE(search.SetTopologies(&wide, &grid));
    EXPECT_FALSE(search.SetTopologyAndGoalMap(&wide, &grid));
    wide.Create(1, 65537);
    EXPECT_FALSE(search.SetTopology(&wide));
    // A 16-bit coordinate runs from 0 to 65535, so 65536 columns just fit and 65537 do not.
    wide.Create(65536, 1);
    EXPECT_TRUE(search.SetTopology(&wide));
}
