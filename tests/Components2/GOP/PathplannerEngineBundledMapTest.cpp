/*
 * Plays one fixed scenario twice and compares everything it recorded, so that planning, movement
 * and saving are shown to be repeatable. Each run loads the map, plans a ship and a walker, and
 * advances the game clock before the units on every tick. Both units are saved partway, and the
 * first world then plays on to the end. A second world loads the two saved texts and must produce
 * the same remaining values. The recorded vectors carry no labels, so units and fields have to be
 * recorded in the same order everywhere.
 */
#include "Components2/GOP/GOPManager.h"
#include "engine/base/InOut.h"
#include "engine/services/MemoryLog.h"
#include "pathplanner/PathplannerEngine.h"
#include "pathplanner/PlanarGeometry.h"
#include "tests/pathplanner/UnitArchive.h"

#include "GameFolderTest.h"
#include "TestManagers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The bundled map through the object manager and the real path planner: the
// world loader drives Init, the cell changes and FinishPreGame; a ship sails
// from island 1 to island 2, a walker crosses island 1, both are moved tick
// by tick, saved and read into a fresh world, and the whole run is repeated.

namespace {

// World units in one tile. A path cell is half a tile, 2048 units, so tile 20 begins at cell 40,
// whose centre lies at 40 * 2048 + 1024 = 82944.
constexpr int64 kTile = 4096;
constexpr int32 kTick = 100;
constexpr int32 kLandLayer = 0;
const WCHAR* const kMap = u"data/maps/FirstIsles.www";

CFixedVector2 Tiles(int64 x, int64 z) { return CFixedVector2(x * kTile, z * kTile); }

CMotionParams ShipMotion()
{
    CMotionParams params;
    params.m_Velocity = 6 * kTile;
    params.m_Acceleration = kTile;
    params.m_Deceleration = kTile;
    params.m_TurnSpeed = 45 * 4096;
    params.m_TurnRadius = 2 * kTile;
    params.m_TurnRadiusMinimum = kTile;
    params.m_TurnDeceleration = 2048;
    return params;
}

CMotionParams WalkerMotion()
{
    CMotionParams params;
    params.m_Velocity = 4 * kTile;
    params.m_Acceleration = 2 * kTile;
    params.m_Deceleration = 2 * kTile;
    params.m_TurnSpeed = 180 * 4096;
    // Unlike the ship, the walker has no turn radius. The minimum radius and the turn deceleration
    // keep whatever CMotionParams starts with.
    params.m_TurnRadius = 0;
    return params;
}

// Tests each leg of the route against each edge of each outline and stops at the first hit. A
// route of fewer than two points has no leg and gives false.
bool CrossesOutline(const std::vector<CFixedVector2>& route, const std::vector<COutlinePolygon>& outlines)
{
    for (size_t i = 1; i < route.size(); ++i) {
        const CFixedSegment2 leg(route[i - 1], route[i]);
        for (const COutlinePolygon& outline : outlines)
            for (size_t k = 0; k < outline.m_Points.size(); ++k) {
                const POINT& a = outline.m_Points[k];
                // The modulo closes the polygon: with four points, the edge from point 3 leads
                // back to point 0.
                const POINT& b = outline.m_Points[(k + 1) % outline.m_Points.size()];
                if (SegmentsIntersect(leg, CFixedSegment2(CFixedVector2(a.x, a.y), CFixedVector2(b.x, b.y))))
                    return true;
            }
    }
    return false;
}

// Two passable land cells of island 1 far apart, found in scan order.
bool FindLandEnds(const CPathplannerEngine& engine, CFixedVector2& from, CFixedVector2& to)
{
    bool found = false;
    // Searches the west part, cells 40 to 59 across and 40 to 87 down. The found flag stands in
    // both loop conditions, so the first passable cell ends the whole search.
    for (int32 y = 2 * 20; y < 2 * 44 && !found; ++y)
        for (int32 x = 2 * 20; x < 2 * 30 && !found; ++x)
            if (!CPathplannerEngine::IsImpassableCost(engine.GetCost(kLandLayer, x, y))) {
                from = CFixedVector2(x * 2048 + 1024, y * 2048 + 1024);
                found = true;
            }
    if (!found)
        return false;
    // Runs backwards from the far corner, columns 119 down to 100, so the first connected cell
    // lies well away from the start. AreConnected ensures that a route exists, which passable ends
    // alone would not. When nothing connects the result is false, although from has already been
    // set.
    for (int32 y = 2 * 44 - 1; y >= 2 * 20; --y)
        for (int32 x = 2 * 60 - 1; x >= 2 * 50; --x)
            if (engine.AreConnected(from, CFixedVector2(x * 2048 + 1024, y * 2048 + 1024), kLandLayer, 0)) {
                to = CFixedVector2(x * 2048 + 1024, y * 2048 + 1024);
                return true;
            }
    return false;
}


// Adds four values per unit: x, z, direction and velocity. Height is left out. With ship and
// walker together a tick adds eight values.
void Record(std::vector<int64>& out, const CPathplannerUnit& unit)
{
    out.push_back(unit.GetPosition().m_x);
    out.push_back(unit.GetPosition().m_z);
    out.push_back(unit.GetDirection());
    out.push_back(unit.GetVelocity());
}

// The game's world manager builds the obstacle tables before any world is loaded.
struct SWorld {
    SWorld() { m_Manager.BuildPathObstacleTables(); }
    // The destructor body runs before the member is destroyed, so the objects are released while
    // their manager still exists.
    ~SWorld() { m_Manager.ReleaseAllObjects(); }
    CGameLikeManager m_Manager;
};

class PathplannerEngineBundledMap : public CGameFolderTest {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time from sharing, and
        // deleting, one log folder.
        m_LogFolder = std::filesystem::temp_directory_path() / ("quor_pp_log_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_LogFolder);
        CMemoryLog::Instance().SetLogFolder(m_LogFolder.string());
        CGameFolderTest::SetUp();
    }
    void TearDown() override
    {
        CGameFolderTest::TearDown();
        // The folder goes last, after the base class has finished its own teardown.
        std::filesystem::remove_all(m_LogFolder);
    }

    // The whole scenario; every route point and every position it saw, in order.
    std::vector<int64> Run();

    std::filesystem::path m_LogFolder;
};

// Uses EXPECT checks throughout, because the fatal ASSERT forms need a function returning void.
// The scenario therefore carries on after a failed check, and the caller has to look for failures
// itself.
std::vector<int64> PathplannerEngineBundledMap::Run()
{
    std::vector<int64> trace;
    constexpr int32 kSaveTick = 30;
    constexpr int32 kLastTick = 400;
    std::string shipText;
    std::string walkerText;
    // The first world's values after the save tick. They are kept apart from the trace so that the
    // resumed run can be compared with them alone, and they are declared outside the block to
    // outlive that world.
    std::vector<int64> continued;
    {
        // The block destroys the first world before the second one is made, so the resumed units
        // can only draw on the saved texts. References such as ship and walker must not leave it.
        SWorld world;
        CGOPManager& manager = world.m_Manager;
        EXPECT_TRUE(manager.LoadWorldFile(kMap));
        CPathplannerEngine& engine = manager.GetPathplanner();
        EXPECT_TRUE(engine.IsInitialised());
        EXPECT_FALSE(engine.IsSetupMode()) << "the loader ended the set-up";
        EXPECT_EQ(engine.GetCellCountX(), 256);
        EXPECT_EQ(engine.GetStreetGraphCount(), 9)
            << "one for each island, the market, the western island and the keep among them";
        EXPECT_NE(engine.GetRegionMap(), nullptr);
        EXPECT_FALSE(engine.GetRoutePlanner().GetLandOutlines().empty());
        EXPECT_FALSE(engine.GetRoutePlanner().IsGraphRefused());

        // A ship from the sea north of island 1 round it to the sea west of island 2, on layer 1.
        CPathplannerUnit& ship = *engine.CreateUnit();
        ship.SetLayer(0x2001);
        ship.SetMotionParams(ShipMotion());
        const CFixedVector2 harbour = Tiles(56, 12);
        const CFixedVector2 destination = Tiles(58, 100);
        ship.SetPosition(CFixedVector3(harbour.m_x, 0, harbour.m_z));
        EXPECT_TRUE(ship.PlanAndMove(harbour, 90 * 4096, destination, kNoDirection, 0, false, 0, 0));
        // A copy is needed here: the engine has one shared route, and planning the walker further
        // down replaces it.
        const std::vector<CFixedVector2> sailed = engine.GetSharedRoute();
        EXPECT_GE(sailed.size(), 2u);
        EXPECT_EQ(sailed.front(), harbour);
        EXPECT_EQ(sailed.back(), destination);
        EXPECT_FALSE(CrossesOutline(sailed, engine.GetRoutePlanner().GetLandOutlines()));
        // Route points are in world units, while IsOpenWater takes tiles. The harbour's x of
        // 229376, for example, divides to tile 56.
        for (const POINT& p : engine.GetDirectRoute())
            EXPECT_TRUE(manager.IsOpenWater(p.x / 4096, p.y / 4096)) << p.x << "," << p.y;
        for (const CFixedVector2& p : sailed) {
            trace.push_back(p.m_x);
            trace.push_back(p.m_z);
        }

        // A walker across island 1's land layer: a grid route, smoothed.
        CFixedVector2 from;
        CFixedVector2 to;
        EXPECT_TRUE(FindLandEnds(engine, from, to));
        CPathRequest request;
        request.m_PPLayer = kLandLayer;
        request.m_Start = from;
        request.m_Target = to;
        EXPECT_TRUE(engine.FindPath(request, 0));
        // Copied as well, because the walker's PlanAndMove below searches again on the same
        // engine.
        const std::vector<POINT> grid = engine.GetGridPath();
        EXPECT_GT(grid.size(), 10u);
        std::vector<CFixedVector2> smoothed;
        engine.SmoothPath(kLandLayer, grid, smoothed, false);
        EXPECT_GE(smoothed.size(), 2u);
        EXPECT_LT(smoothed.size(), grid.size()) << "smoothing drops the cells in between";
        for (size_t i = 1; i < smoothed.size(); ++i)
            EXPECT_TRUE(engine.IsLineClearOn(*engine.GetLayerTopology(kLandLayer), smoothed[i - 1], smoothed[i]));
        CPathplannerUnit& walker = *engine.CreateUnit();
        walker.SetLayer(0x8001);
        walker.SetMotionParams(WalkerMotion());
        EXPECT_TRUE(walker.PlanAndMove(from, 0, to, kNoDirection, 0, true, 0, 0));
        EXPECT_EQ(engine.GetSharedRoute(), smoothed) << "the unit plans with the same search and smoothing";
        for (const CFixedVector2& p : smoothed) {
            trace.push_back(p.m_x);
            trace.push_back(p.m_z);
        }

        // A cell blocked in play is seen only after that tick's flush.
        const POINT middle {static_cast<LONG>(engine.WorldToCell64(smoothed[smoothed.size() / 2].m_x)),
                            static_cast<LONG>(engine.WorldToCell64(smoothed[smoothed.size() / 2].m_z))};
        // The cell is taken from the middle of the walker's route: index 1 of three points, or the
        // last point when there are only two. It has to be passable now, or the later change to
        // kBlockedCost would prove nothing.
        const uint32 before = engine.GetCost(kLandLayer, middle.x, middle.y);
        EXPECT_FALSE(CPathplannerEngine::IsImpassableCost(before));
        manager.UpdatePathCells(middle.x, middle.y, 1);
        EXPECT_EQ(engine.GetCost(kLandLayer, middle.x, middle.y), before) << "queued until the flush";

        for (int32 tick = 1; tick <= kLastTick; ++tick) {
            // Must come before the units move: it advances the clock and flushes the queued cell
            // change, which the check on tick 1 relies on.
            manager.AdvanceGameTime(kTick);
            if (tick == 1) {
                EXPECT_EQ(engine.GetCost(kLandLayer, middle.x, middle.y), kBlockedCost);
            }
            const int32 now = tick * kTick;
            // AdvanceTo takes the time since the unit's current way began, not the absolute time,
            // so the way's start is subtracted anew on each tick.
            ship.AdvanceTo(now - ship.GetWayStart());
            walker.AdvanceTo(now - walker.GetWayStart());
            // Ticks 1 to 30 put 30 * 8 = 240 values into the trace. Ticks 31 to 400 put 370 * 8 =
            // 2960 into continued.
            if (tick <= kSaveTick) {
                Record(trace, ship);
                Record(trace, walker);
            } else {
                Record(continued, ship);
                Record(continued, walker);
            }
            // Saving follows both the move and the record of tick 30, so the loaded units stand at
            // the end of that tick and the resumed loop begins with tick 31.
            if (tick == kSaveTick) {
                shipText = SaveUnit(ship);
                walkerText = SaveUnit(walker);
            }
        }
        EXPECT_EQ(ship.GetWayStart(), kNotMoving) << "the ship has arrived";
        const CFixedVector3 end = ship.GetPosition();
        EXPECT_EQ(CFixedVector2(end.m_x, end.m_z), destination);
        // The walker reaches its target although a cell on its route was blocked on the first
        // tick: the way it had already planned is kept.
        EXPECT_EQ(CFixedVector2(walker.GetPosition().m_x, walker.GetPosition().m_z), to);
    }

    // The saved units in a fresh world continue exactly as the first ones did.
    SWorld fresh;
    // The cell change is not repeated in this world, so the equality below also relies on that
    // blocked cell not affecting the walker's movement.
    EXPECT_TRUE(fresh.m_Manager.LoadWorldFile(kMap));
    CPathplannerEngine& engine = fresh.m_Manager.GetPathplanner();
    CPathplannerUnit& ship = *engine.CreateUnit();
    CPathplannerUnit& walker = *engine.CreateUnit();
    EXPECT_TRUE(LoadUnit(shipText, ship));
    EXPECT_TRUE(LoadUnit(walkerText, walker));
    std::vector<int64> resumed;
    for (int32 tick = kSaveTick + 1; tick <= kLastTick; ++tick) {
        fresh.m_Manager.AdvanceGameTime(kTick);
        // Time is counted from the original run's start, not from the load, because the loaded way
        // starts refer to that clock.
        const int32 now = tick * kTick;
        ship.AdvanceTo(now - ship.GetWayStart());
        walker.AdvanceTo(now - walker.GetWayStart());
        Record(resumed, ship);
        Record(resumed, walker);
    }
    EXPECT_EQ(resumed, continued);
    // Only now is the trace complete, in tick order: both routes, the ticks up to the save, then
    // the rest.
    trace.insert(trace.end(), continued.begin(), continued.end());
    return trace;
}

} // namespace

TEST_F(PathplannerEngineBundledMap, ShipsAndWalkersPlanMoveSaveAndRunAlikeTwice)
{
    const std::vector<int64> first = Run();
    // Stops here if the first run failed, since comparing it with a second run would only add
    // noise.
    ASSERT_FALSE(HasFailure());
    std::ifstream log(CMemoryLog::Instance().GetLogFilePath());
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_NE(text.str().find("Pathplanner: FinishPreGame"), std::string::npos);
    const std::vector<int64> second = Run();
    EXPECT_EQ(first, second) << "routes and positions bit for bit";
}
