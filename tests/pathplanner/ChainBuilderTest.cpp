/*
 * Builds chains of way steps from routes of points and checks that they join up in place, facing
 * and speed. The factory of the fixture fills a step list, or for a single straight hands back up
 * to three steps that the test frees itself or appends to a list. The helpers then read each step
 * at its own time 0 and at its full length and compare neighbours. Comparisons are exact in raw
 * fixed-point values, with tolerances next to arcs and for the follower's distance. Many routes go
 * through both the plain and the curved builder, so the same checks serve both.
 */
#include "WayStepTestSupport.h"

#include "BundledAssets.h"
#include "data/AssetDefinitions.h"
#include "engine/services/Assert.h"

#include <filesystem>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

// One degree in the raw form of the angles: 90 degrees are 368640.
constexpr int64 kDeg = 4096;
// Where an arc meets a straight the ends agree only up to the rounding of
// the arc's centre (the arc cosine, sine and square root tables): about 1.6%
// of the radius. Tests allow 2%.
int64 ArcTolerance(const CMotionParams& params)
{
    // One fiftieth is the 2%: a radius of 2 units gives 0.04 units.
    return params.m_TurnRadius / 50;
}

using Route = std::vector<CFixedVector3>;

// Whole units, where At takes raw values: Units(3, 4) is At(3 * kUnit, 4 * kUnit).
CFixedVector3 Units(int64 x, int64 z)
{
    return At(x * kUnit, z * kUnit);
}

bool IsArc(const CWayStep* step)
{
    return step->GetType() == WAYSTEP_CONSTANTCIRCLE;
}

int64 DirectionAt(const CWayStep* step, int32 time)
{
    // Normalised, because a step may carry an angle outside one turn, and only the facing matters
    // here.
    return FixedNormalizeAngle(step->GetDirection(time));
}

// Angles may differ by whole turns.
int64 AngleGap(int64 a, int64 b)
{
    // The difference is normalised before its sign is dropped; that is what puts 359 degrees and 1
    // degree 2 degrees apart and not 358.
    const int64 gap = FixedNormalizeAngle(a - b);
    return gap < 0 ? -gap : gap;
}

// Holds the list that the tests build into. The helpers look at whatever the last build left in
// it, so they have to be called before the next one.
class ChainBuilderTest : public WayStepFactoryFixture {
protected:
    CFixedVector3 StartOf(int32 index) const { return PositionOf(*m_List.GetStep(index), 0); }
    CFixedVector3 EndOf(int32 index) const
    {
        // A step counts its time from 0 on its own, so its end is at its own length and not at a
        // time of the whole chain.
        const CWayStep* step = m_List.GetStep(index);
        return PositionOf(*step, step->m_iTimelength);
    }

    // Every step valid, starting where the previous one ended and facing
    // the way it faced; exact except next to an arc.
    void ExpectConnected(int64 arcTolerance = 0) const
    {
        for (int32 i = 0; i < m_List.GetCount(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i));
            const CWayStep* step = m_List.GetStep(i);
            EXPECT_TRUE(step->IsValid());
            if (i == 0)
                continue;
            const CWayStep* previous = m_List.GetStep(i - 1);
            // The arc may be on either side of the joint, so both neighbours are asked. Two
            // straights must meet exactly even in a chain that has arcs elsewhere.
            const bool arc = IsArc(step) || IsArc(previous);
            EXPECT_TRUE(NearPosition(StartOf(i), EndOf(i - 1), arc ? arcTolerance : 0));
            // Next to an arc the facing may be off by 2 degrees, for the same rounding that moves
            // the position.
            EXPECT_LE(AngleGap(DirectionAt(step, 0), DirectionAt(previous, previous->m_iTimelength)),
                      arc ? 2 * kDeg : 0);
        }
    }

    // Starts at the first point kept by the filter facing the start direction,
    // ends at the last point facing the final one.
    void ExpectEnds(Route route, int64 startDir, int64 finalDir) const
    {
        // Applies the factory's own filter until it drops nothing more, so the expected ends are
        // the points the builder really used. The output has to be cleared each round because the
        // filter appends to it.
        for (Route shorter; CWayStepFactory::RemoveShortSegments(route, shorter, 16); shorter.clear())
            route = shorter;
        ASSERT_FALSE(m_List.IsEmpty());
        CFixedVector3 position;
        int64 direction = 0;
        int64 velocity = 0;
        m_List.Evaluate(0, position, direction, velocity);
        EXPECT_TRUE(SamePosition(position, route.front()));
        EXPECT_EQ(FixedNormalizeAngle(direction), FixedNormalizeAngle(startDir));
        // The full length is still a valid time and gives the end of the last step.
        m_List.Evaluate(m_List.GetTimeLength(), position, direction, velocity);
        EXPECT_TRUE(SamePosition(position, route.back()));
        EXPECT_EQ(FixedNormalizeAngle(direction), FixedNormalizeAngle(finalDir));
    }

    int32 CountOf(int32 type) const
    {
        int32 count = 0;
        for (int32 i = 0; i < m_List.GetCount(); ++i)
            count += m_List.GetStep(i)->GetType() == type ? 1 : 0;
        return count;
    }

    // Values that make round numbers: from rest to 2 units per second at 1 unit/s^2 takes 2 units
    // of way, braking at 2 units/s^2 takes 1. A quarter turn on the spot is due 90 degrees at 90
    // degrees per second. The turn deceleration is a share, here one half.
    CMotionParams Params() const
    {
        CMotionParams params;
        params.m_Velocity = 2 * kUnit;
        params.m_Acceleration = kUnit;
        params.m_Deceleration = 2 * kUnit;
        params.m_TurnSpeed = 90 * kDeg;
        params.m_TurnRadius = 2 * kUnit;
        params.m_TurnRadiusMinimum = kUnit / 2;
        params.m_TurnDeceleration = kUnit / 2;
        return params;
    }

    CWayStepList m_List;
};

// The routes of the builder tables, each with the facings it starts and ends with.
struct SRouteCase {
    // Shown by SCOPED_TRACE, so a failure inside a shared helper names its route.
    const char* name;
    Route route;
    int64 startDir;
    int64 finalDir;
};

std::vector<SRouteCase> RouteCases()
{
    // Facings are measured from the x axis towards z. The second route runs along z, at 90
    // degrees, so it has to turn at both ends. The sharp corner changes direction by about 159
    // degrees and the nearly straight one by about 6, which puts them in different corner classes
    // of the curved builder.
    return {
        {"long straight", {Units(0, 0), Units(100, 0)}, 0, 0},
        {"straight, turning at both ends", {Units(0, 0), Units(0, 30)}, 180 * kDeg, -45 * kDeg},
        {"collinear", {Units(0, 0), Units(10, 0), Units(20, 0), Units(30, 0)}, 0, 90 * kDeg},
        {"right angle", {Units(0, 0), Units(10, 0), Units(10, 10)}, 0, 90 * kDeg},
        {"sharp corner", {Units(0, 0), Units(10, 0), Units(2, 3)}, 30 * kDeg, 0},
        {"nearly straight", {Units(0, 0), Units(10, 0), Units(20, 1)}, 0, 0},
        {"zigzag", {Units(0, 0), Units(8, 0), Units(8, 8), Units(16, 8), Units(16, 0)}, -90 * kDeg, 170 * kDeg},
        // The first and the third point go.
        {"points closer than the filter", {Units(0, 0), At(5, 0), Units(10, 0), At(10 * kUnit + 9, 0)}, 0, 0},
    };
}

// Global, because the handler gets only the report and no object to count in. Two counters alive
// at once would share it.
int32 g_AssertCount = 0;
EAssertAction CountAssert(const SAssertReport&)
{
    ++g_AssertCount;
    // Lets the code under test carry on after the assert, so its fallback can be checked as well.
    return ASSERT_CONTINUE;
}

// Counts the asserts of its scope; their logs go to a temporary folder.
class CAssertCounter {
public:
    // The process id in the folder name keeps test programs that run side by side apart.
    CAssertCounter()
        : m_Folder(std::filesystem::temp_directory_path() / ("waystep_asserts_" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(m_Folder);
        // The old folder and the old handler are kept before they are replaced, since the
        // destructor has to put both back for the tests that follow.
        m_OldFolder = ZQAssert::GetLogFolder();
        ZQAssert::SetLogFolder(m_Folder.string());
        m_OldHandler = ZQAssert::SetHandler(CountAssert);
        g_AssertCount = 0;
    }
    ~CAssertCounter()
    {
        // Handler and log folder go back first; only then is the temporary folder deleted, so no
        // log can be directed to a folder that is gone.
        ZQAssert::SetHandler(m_OldHandler);
        ZQAssert::SetLogFolder(m_OldFolder);
        // With an error code a failed delete is ignored and does not throw out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
    }
    int32 Count() const { return g_AssertCount; }

private:
    std::filesystem::path m_Folder;
    std::string m_OldFolder;
    AssertHandler m_OldHandler = nullptr;
};

} // namespace

TEST(ChainBuilderFilterTest, RemoveShortSegments)
{
    const CFixedVector3 a = At(0, 0);
    // Where a segment is shorter than the minimum, its earlier point goes and the later one stays.
    // In the inner case the two points are 3 and 4 raw apart in x and z, so the one at 5 units
    // goes and its neighbour is kept. A row of short segments thus shrinks to its last point.
    const struct {
        const char* name;
        Route in;
        bool dropped;
        Route out;
    } cases[] = {
        {"empty", {}, false, {}},
        {"one point", {a}, false, {}},
        // Lengths come from the square root in steps of 64 raw: below 64 a length is 0.
        {"all long", {a, At(64, 0), At(64, 64)}, false, {}},
        {"short first segment drops the first point", {a, At(8, 0), Units(5, 0)}, true, {At(8, 0), Units(5, 0)}},
        {"short inner segment", {a, Units(5, 0), At(5 * kUnit + 3, 4), Units(9, 0)}, true,
         {a, At(5 * kUnit + 3, 4), Units(9, 0)}},
        {"short last segment", {a, Units(5, 0), At(5 * kUnit, 15)}, true, {a, At(5 * kUnit, 15)}},
        {"all short collapse to the last point", {a, At(5, 0), At(10, 0), At(15, 0)}, true, {At(15, 0)}},
        {"height counts", {a, At(0, 0, 64)}, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Route out = {At(-1, -1)};  // a caller's marker: untouched unless points were dropped
        EXPECT_EQ(CWayStepFactory::RemoveShortSegments(c.in, out, 16), c.dropped);
        // The marker stays in front of the kept points: the filter appends to the output and does
        // not clear it.
        Route expected = {At(-1, -1)};
        expected.insert(expected.end(), c.out.begin(), c.out.end());
        ASSERT_EQ(out.size(), expected.size());
        for (size_t i = 0; i < out.size(); ++i)
            EXPECT_TRUE(SamePosition(out[i], expected[i])) << i;
    }
}

TEST_F(ChainBuilderTest, StraightMoveProfiles)
{
    // 0 to 4 units per second at 1 unit/s^2 takes 8 units; braking at 2 units/s^2 takes 4.
    const int64 v = 4 * kUnit;
    // Type 5 is a stretch that changes speed and type 2 one at constant speed. The full profile
    // needs 8 + 4 units. With only 10, braking keeps its 4 and the acceleration gets the other 6
    // and still ends at v. With 4 units towards cruise, half of the 8 gives half of v, so 2 units
    // per second.
    const struct {
        const char* name;
        int64 length;  // units along x
        int64 vIn, vOut;
        std::vector<int32> types;
        std::vector<int64> endSpeeds;
        std::vector<int64> endX;  // raw
    } cases[] = {
        // The split points are Lerps by Div (way, L): 8 and 16 units come out 8 and 4 raw off.
        {"trapezoid", 20, 0, 0, {5, 2, 5}, {v, v, 0}, {8 * kUnit - 8, 16 * kUnit + 4, 20 * kUnit}},
        {"no cruise", 10, 0, 0, {5, 5}, {v, 0}, {6 * kUnit + 4, 10 * kUnit}},
        {"braking only", 3, 0, 0, {5}, {0}, {3 * kUnit}},
        {"to cruise", 20, 0, v, {5, 2}, {v, v}, {8 * kUnit - 8, 20 * kUnit}},
        {"cruise not reached", 4, 0, v, {5}, {2 * kUnit}, {4 * kUnit}},
        {"already cruising", 20, v, v, {2}, {v}, {20 * kUnit}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Null at the start, so a stretch the factory does not make can be told from one it does.
        CWayStep* steps[3] = {nullptr, nullptr, nullptr};
        m_Factory.BuildStraightMove(steps[0], steps[1], steps[2], Units(0, 0), Units(c.length, 0), c.vIn, v, c.vOut,
                                    kUnit, 2 * kUnit);
        // Only valid steps count: a stretch of no length gives an invalid one.
        CFixedVector3 at = Units(0, 0);
        std::vector<int32> types;
        for (CWayStep* step : steps) {
            if (step == nullptr)
                continue;
            if (step->IsValid()) {
                const size_t i = types.size();
                types.push_back(step->GetType());
                // Each valid step has to start exactly where the one before it ended; skipping
                // invalid ones must leave no gap.
                EXPECT_TRUE(SamePosition(PositionOf(*step, 0), at)) << i;
                at = PositionOf(*step, step->m_iTimelength);
                // Checked before the index is used below, as a builder that makes too many steps
                // would read past the expected values.
                ASSERT_LT(i, c.endX.size());
                EXPECT_EQ(at.m_x, c.endX[i]) << i;
                EXPECT_EQ(step->GetVelocity(step->m_iTimelength), c.endSpeeds[i]) << i;
            }
            // Runs for invalid steps too: they are left out of the count but still belong to the
            // caller.
            m_Factory.FreeWayStep(step);
        }
        EXPECT_EQ(types, c.types);
    }
}

TEST_F(ChainBuilderTest, StraightMoveOfNoLengthMakesNothing)
{
    // Lives on the stack and is only there to be recognised: if the pointer still holds its
    // address afterwards, the builder wrote nothing.
    CWayStepStill marker;
    CWayStep* first = &marker;
    CWayStep* second = nullptr;
    CWayStep* third = nullptr;
    m_Factory.BuildStraightMove(first, second, third, At(0, 0), At(9, 0), 0, kUnit, 0, kUnit, kUnit);
    EXPECT_EQ(first, &marker);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(third, nullptr);
    // Lengths come from the square root in steps of 64 raw: 64 is the shortest stretch that moves.
    m_Factory.BuildStraightMove(first, second, third, At(0, 0), At(63, 0), 0, kUnit, 0, kUnit, kUnit);
    EXPECT_EQ(first, &marker);
    m_Factory.BuildStraightMove(first, second, third, At(0, 0), At(64, 0), 0, kUnit, 0, kUnit, kUnit);
    // From here on the pointer refers to a step of the factory, so it may be freed. The marker
    // itself must never reach FreeWayStep.
    EXPECT_NE(first, &marker);
    m_Factory.FreeWayStep(first);
    m_Factory.FreeWayStep(second);
    m_Factory.FreeWayStep(third);
}

TEST_F(ChainBuilderTest, NonPositiveRatesChangeTheSpeedAtOnce)
{
    // Takes over the assert handler for this test, because each bad rate below is reported by an
    // assert and the run has to go on after it.
    CAssertCounter asserts;
    const struct {
        int64 acceleration, deceleration;
    } cases[] = {{0, kUnit}, {-kUnit, kUnit}, {kUnit, 0}, {0, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.acceleration) + " " + std::to_string(c.deceleration));
        CWayStepList list;
        CWayStep* steps[3] = {nullptr, nullptr, nullptr};
        // Starts and ends at speed 0 with a cruise of 4 units per second, so both an acceleration
        // and a braking stretch would normally be due.
        m_Factory.BuildStraightMove(steps[0], steps[1], steps[2], Units(0, 0), Units(20, 0), 0, 4 * kUnit, 0,
                                    c.acceleration, c.deceleration);
        for (CWayStep* step : steps)
            list.Append(step);
        // No stretch for the rate that is not positive, and the motion still reaches the end.
        CFixedVector3 end;
        list.GetPositionAt(list.GetTimeLength(), end);
        EXPECT_TRUE(SamePosition(end, Units(20, 0)));
        // A rate that is not positive removes its stretch, and the chain then starts or ends
        // directly with the constant step. In the last case both are gone.
        EXPECT_EQ(list.GetStep(0)->GetType(), c.acceleration > 0 ? WAYSTEP_ACCELERATED : WAYSTEP_CONSTANT);
        EXPECT_EQ(list.GetStep(list.GetCount() - 1)->GetType(),
                  c.deceleration > 0 ? WAYSTEP_ACCELERATED : WAYSTEP_CONSTANT);
        // Sampled every 50 time steps: cruise speed must be reached without the missing stretch,
        // and must not be exceeded.
        int64 fastest = 0;
        for (int32 t = 0; t <= list.GetTimeLength(); t += 50) {
            CFixedVector3 p;
            int64 direction = 0;
            int64 velocity = 0;
            list.Evaluate(t, p, direction, velocity);
            fastest = velocity > fastest ? velocity : fastest;
        }
        EXPECT_EQ(fastest, 4 * kUnit);
    }
    // The total over the four cases, although the last of them has two rates that are not
    // positive.
    EXPECT_EQ(asserts.Count(), 4);
}

TEST_F(ChainBuilderTest, BuildChainOverRoutes)
{
    const CMotionParams params = Params();
    for (const SRouteCase& c : RouteCases()) {
        SCOPED_TRACE(c.name);
        // The same list serves every route, so each build also has to replace what the previous
        // one left in it.
        m_Factory.BuildChain(params, m_List, c.route, 0, 0, c.startDir, c.finalDir);
        // No tolerance: the plain chain makes no arcs, so each joint has to fit to the raw unit.
        ExpectConnected();
        ExpectEnds(c.route, c.startDir, c.finalDir);
        // Never a change of speed, and no still step at the end.
        for (int32 i = 0; i < m_List.GetCount(); ++i) {
            const CWayStep* step = m_List.GetStep(i);
            const int32 type = step->GetType();
            EXPECT_TRUE(type == WAYSTEP_TURNCOS || type == WAYSTEP_CONSTANT || type == WAYSTEP_CONSTANTTURN) << i;
            if (type != WAYSTEP_TURNCOS) {
                // Moving steps run at cruise speed from their first moment. Turns on the spot are
                // left out, as they do not travel.
                EXPECT_EQ(step->GetVelocity(0), params.m_Velocity) << i;
            }
        }
        EXPECT_EQ(CountOf(WAYSTEP_STILL), 0);
    }
}

TEST_F(ChainBuilderTest, BuildChainTurnsWhileMovingAndRunsStraightBetween)
{
    // A long right angle: the facing turns out at the end of the first leg and in on the second.
    const Route route = {Units(0, 0), Units(20, 0), Units(20, 20)};
    m_Factory.BuildChain(Params(), m_List, route, 0, 0, 0, 90 * kDeg);
    // Straight, turn out, turn in, straight. The start and final facings already match the legs,
    // so no turn on the spot is added at either end.
    ASSERT_EQ(m_List.GetCount(), 4);
    EXPECT_EQ(m_List.GetStep(0)->GetType(), WAYSTEP_CONSTANT);
    EXPECT_EQ(m_List.GetStep(1)->GetType(), WAYSTEP_CONSTANTTURN);
    EXPECT_EQ(m_List.GetStep(2)->GetType(), WAYSTEP_CONSTANTTURN);
    EXPECT_EQ(m_List.GetStep(3)->GetType(), WAYSTEP_CONSTANT);
    // The chord to the point after next: 45 degrees at the corner.
    EXPECT_EQ(DirectionAt(m_List.GetStep(1), m_List.GetStep(1)->m_iTimelength), FixedAtan2(kUnit, kUnit));
    // The position still passes exactly through the corner: only the facing is smoothed, not the
    // way.
    EXPECT_TRUE(SamePosition(EndOf(1), Units(20, 0)));
}

TEST_F(ChainBuilderTest, OnePointRoutesStandOrTurn)
{
    const struct {
        Route route;
        int64 startDir, finalDir;
        int32 type;
    } cases[] = {
        {{Units(3, 4)}, 10 * kDeg, 10 * kDeg, WAYSTEP_STILL},
        {{Units(3, 4)}, 10 * kDeg, 100 * kDeg, WAYSTEP_TURNCOS},
        // Closer than the filter's minimum: only the last point is left.
        {{Units(3, 4), At(3 * kUnit + 5, 4 * kUnit), At(3 * kUnit + 10, 4 * kUnit)}, 0, 0, WAYSTEP_STILL},
    };
    // Both builders must treat a route that comes down to one point alike: stand if the facing
    // stays, turn on the spot if it changes.
    for (const auto& c : cases) {
        m_Factory.BuildChain(Params(), m_List, c.route, 0, 0, c.startDir, c.finalDir);
        ASSERT_EQ(m_List.GetCount(), 1);
        EXPECT_EQ(m_List.GetStep(0)->GetType(), c.type);
        // The last point is the one that survives the filter, so the third case stands 10 raw
        // units beyond its first point.
        EXPECT_TRUE(SamePosition(StartOf(0), c.route.back()));
        m_Factory.BuildCurvedChain(Params(), m_List, c.route, 0, 0, 0, c.startDir, c.finalDir);
        ASSERT_EQ(m_List.GetCount(), 1);
        EXPECT_EQ(m_List.GetStep(0)->GetType(), c.type);
    }
    // The list still holds a step from the loop, so an empty result shows that an empty route
    // clears it.
    m_Factory.BuildChain(Params(), m_List, {}, 0, 0, 0, 0);
    EXPECT_TRUE(m_List.IsEmpty());
    m_Factory.BuildCurvedChain(Params(), m_List, {}, 0, 0, 0, 0, 0);
    EXPECT_TRUE(m_List.IsEmpty());
}

TEST_F(ChainBuilderTest, BuildCurvedChainOverRoutes)
{
    const CMotionParams params = Params();
    for (const SRouteCase& c : RouteCases()) {
        SCOPED_TRACE(c.name);
        m_Factory.BuildCurvedChain(params, m_List, c.route, 0, 0, 0, c.startDir, c.finalDir);
        // Arcs are possible here, so joints next to one get the tolerance; the others stay exact.
        ExpectConnected(ArcTolerance(params));
        ExpectEnds(c.route, c.startDir, c.finalDir);
        // Ends standing: a still step at the last point facing the final direction.
        const CWayStep* last = m_List.GetStep(m_List.GetCount() - 1);
        // An ASSERT, because the checks below read the facing and speed of a still step.
        ASSERT_EQ(last->GetType(), WAYSTEP_STILL);
        // Compared without normalising: the last step has to carry the final direction just as it
        // was given.
        EXPECT_EQ(last->GetDirection(0), c.finalDir);
        EXPECT_EQ(last->GetVelocity(0), 0);
        for (int32 i = 0; i < m_List.GetCount(); ++i) {
            const CWayStep* step = m_List.GetStep(i);
            // Start, middle and end of each step: no stretch may overshoot cruise speed or run
            // backwards, braking ones included.
            for (int32 t : {0, step->m_iTimelength / 2, step->m_iTimelength}) {
                EXPECT_LE(step->GetVelocity(t), params.m_Velocity) << i;
                EXPECT_GE(step->GetVelocity(t), 0) << i;
            }
        }
    }
}

TEST_F(ChainBuilderTest, CornerClassesOfTheCurvedChain)
{
    const CMotionParams params = Params();
    const int64 v = params.m_Velocity;
    {
        SCOPED_TRACE("right angle: an arc at the corner speed");
        m_Factory.BuildCurvedChain(params, m_List, {Units(0, 0), Units(10, 0), Units(10, 10)}, 0, 0, 0, 0,
                                   90 * kDeg);
        // Also guards the search below, which has no end of its own and would run past the list
        // without an arc.
        ASSERT_EQ(CountOf(WAYSTEP_CONSTANTCIRCLE), 1);
        int32 arc = 0;
        while (!IsArc(m_List.GetStep(arc)))
            ++arc;
        // (1 - (1 - d / R) x TD) x ((1 - (c + 1) x TD) x V) with d = R and c = 0: V / 2.
        EXPECT_EQ(m_List.GetStep(arc)->GetVelocity(0), v / 2);
        // The straight before the corner still ends at V; the one after starts at the corner speed.
        const CWayStep* before = m_List.GetStep(arc - 1);
        EXPECT_EQ(before->GetVelocity(before->m_iTimelength), v);
        EXPECT_EQ(m_List.GetStep(arc + 1)->GetVelocity(0), v / 2);
        // The arc runs from the tangent points at R before and after the corner.
        EXPECT_TRUE(SamePosition(StartOf(arc), Units(8, 0)));
        EXPECT_TRUE(NearPosition(EndOf(arc), Units(10, 2), ArcTolerance(params)));
        // The cast holds because IsArc has checked the type of this step.
        const auto* circle = static_cast<const CWayStepConstantCircle*>(m_List.GetStep(arc));
        EXPECT_TRUE(NearPosition(circle->m_ptMid, Units(8, 2), ArcTolerance(params)));
        // Positive for a turn from the x axis towards z, so the sign tells on which side the
        // centre lies.
        EXPECT_EQ(circle->m_Rotation, 90 * kDeg);
    }
    {
        SCOPED_TRACE("nearly straight: a facing turn along the cut, then V to the end");
        m_Factory.BuildCurvedChain(params, m_List, {Units(0, 0), Units(10, 0), Units(20, 1)}, 0, 0, 0, 0, 0);
        EXPECT_EQ(CountOf(WAYSTEP_CONSTANTCIRCLE), 0);
        EXPECT_EQ(CountOf(WAYSTEP_TURNCOS), 1);  // the final facing only
        int32 turn = 0;
        while (m_List.GetStep(turn)->GetType() != WAYSTEP_CONSTANTTURN)
            ++turn;
        EXPECT_EQ(m_List.GetStep(turn)->GetVelocity(0), v);
        // The turn starts 2 units before the corner, at the same distance as the arc would, but
        // without losing speed.
        EXPECT_TRUE(SamePosition(StartOf(turn), Units(8, 0)));
        ASSERT_EQ(m_List.GetStep(turn + 1)->GetType(), WAYSTEP_CONSTANT);
        EXPECT_EQ(m_List.GetStep(turn + 1)->GetVelocity(0), v);
        // The constant step runs to the very end at V, without a braking stretch.
        EXPECT_TRUE(SamePosition(EndOf(turn + 1), Units(20, 1)));
    }
    {
        SCOPED_TRACE("sharp corner: a turn on the spot, then a straight that starts at V");
        m_Factory.BuildCurvedChain(params, m_List, {Units(0, 0), Units(10, 0), Units(2, 3)}, 0, 0, 0, 0, 0);
        EXPECT_EQ(CountOf(WAYSTEP_CONSTANTCIRCLE), 0);
        // Starts at 1 because step 0 is the acceleration out of rest. The final facing needs a
        // turn on the spot too, so the position check makes sure that the one found is the corner.
        int32 corner = 1;
        while (m_List.GetStep(corner)->GetType() != WAYSTEP_TURNCOS)
            ++corner;
        EXPECT_TRUE(SamePosition(StartOf(corner), Units(10, 0)));
        EXPECT_EQ(m_List.GetStep(corner + 1)->GetVelocity(0), v);
    }
    {
        SCOPED_TRACE("entering at cruise speed: no acceleration, braking to the end");
        // Braking from 2 units per second takes 1 unit, so nearly the whole 20 units are one
        // constant step. The third step is the still one at the end.
        m_Factory.BuildCurvedChain(params, m_List, {Units(0, 0), Units(20, 0)}, v, 0, 0, 0, 0);
        ASSERT_EQ(m_List.GetCount(), 3);
        EXPECT_EQ(m_List.GetStep(0)->GetType(), WAYSTEP_CONSTANT);
        EXPECT_EQ(m_List.GetStep(0)->GetVelocity(0), v);
        EXPECT_EQ(m_List.GetStep(1)->GetType(), WAYSTEP_ACCELERATED);
        EXPECT_EQ(m_List.GetStep(1)->GetVelocity(m_List.GetStep(1)->m_iTimelength), 0);
    }
    {
        SCOPED_TRACE("too little room for the minimum radius: a turn on the spot");
        CMotionParams roomy = params;
        // Only the minimum differs from the right angle above, half a unit there and 8 units here;
        // the same route then gets no arc.
        roomy.m_TurnRadiusMinimum = 8 * kUnit;
        m_Factory.BuildCurvedChain(roomy, m_List, {Units(0, 0), Units(10, 0), Units(10, 10)}, 0, 0, 0, 0, 90 * kDeg);
        EXPECT_EQ(CountOf(WAYSTEP_CONSTANTCIRCLE), 0);
        // The one at the corner: the start and final facings already match the legs.
        EXPECT_EQ(CountOf(WAYSTEP_TURNCOS), 1);
    }
}

TEST_F(ChainBuilderTest, TheBundledShipWalksARightAngle)
{
    CAssetDefinitions assets;
    // Real tuning values, so a change in the bundled definitions can fail this test without any
    // change in the code.
    ASSERT_TRUE(LoadBundledAssets(assets));
    const CPropertyDataContainer* ship = assets.FindByGUID(104001);
    ASSERT_NE(ship, nullptr);
    const auto* walking = ship->GetWalking();
    ASSERT_NE(walking, nullptr);

    CMotionParams params;
    // An empty feature list gives the basic speed, with no bonus applied.
    params.m_Velocity = walking->GetWalkingSpeed(SFeatureList());
    params.m_TurnSpeed = walking->GetTurnSpeed();
    params.m_Acceleration = walking->GetAcceleration();
    params.m_Deceleration = walking->GetDeceleration();
    params.m_TurnRadius = walking->GetTurnRadius();
    params.m_TurnRadiusMinimum = walking->GetTurnRadiusMinimum();
    params.m_TurnDeceleration = walking->GetTurnDeceleration();
    EXPECT_EQ(params.m_Velocity, 6144);
    // 81920 / 4096 is 20 degrees per second.
    EXPECT_EQ(params.m_TurnSpeed, 81920);
    EXPECT_EQ(params.m_Acceleration, 1024);
    EXPECT_EQ(params.m_Deceleration, 2048);
    // Has to hold before the division below.
    ASSERT_GT(params.m_TurnRadius, 0);
    // Sailing its turn radius at cruise speed takes speed / radius radians a
    // second; the ship must turn at least that fast or it never comes round.
    const double needed = static_cast<double>(params.m_Velocity) / static_cast<double>(params.m_TurnRadius) *
                          180.0 / 3.14159265358979 * static_cast<double>(kDeg);
    // At 6144 per second and 20 degrees per second the radius must be at least 17602 raw. Raising
    // the speed or lowering the turn speed in the data calls for a larger radius.
    EXPECT_GE(static_cast<double>(params.m_TurnSpeed), needed);

    const Route route = {Units(10, 10), Units(40, 10), Units(40, 40)};
    m_Factory.BuildCurvedChain(params, m_List, route, 0, 0, 0, 0, 90 * kDeg);
    ExpectConnected(ArcTolerance(params));
    ExpectEnds(route, 0, 90 * kDeg);
    EXPECT_EQ(m_List.GetStep(m_List.GetCount() - 1)->GetType(), WAYSTEP_STILL);
    CFixedVector3 position;
    int64 direction = 0;
    // Starts at a value the check does not accept, so the 0 has to come from Evaluate.
    int64 velocity = -1;
    m_List.Evaluate(m_List.GetTimeLength(), position, direction, velocity);
    EXPECT_EQ(velocity, 0);
    int64 fastest = 0;
    for (int32 t = 0; t <= m_List.GetTimeLength(); t += 100) {
        m_List.Evaluate(t, position, direction, velocity);
        EXPECT_LE(velocity, params.m_Velocity) << t;
        EXPECT_GE(velocity, 0) << t;
        fastest = velocity > fastest ? velocity : fastest;
    }
    // The legs are long enough to reach cruise speed; without this a ship that crawled all the way
    // would pass the limits above.
    EXPECT_EQ(fastest, params.m_Velocity);
}

TEST_F(ChainBuilderTest, ZeroSpeedsMakeNoMovingSteps)
{
    CMotionParams params = Params();
    // At no speed a leg would take endless time, so the builder has to leave the legs out and keep
    // only valid steps.
    params.m_Velocity = 0;
    const Route route = {Units(0, 0), Units(10, 0), Units(10, 10)};
    m_Factory.BuildChain(params, m_List, route, 0, 0, 45 * kDeg, 180 * kDeg);
    // Only turns on the spot are left; every step kept is valid.
    for (int32 i = 0; i < m_List.GetCount(); ++i) {
        EXPECT_TRUE(m_List.GetStep(i)->IsValid());
        EXPECT_EQ(m_List.GetStep(i)->GetType(), WAYSTEP_TURNCOS);
    }
    // Restores the other values, so in the second half only the turn speed is zero.
    params = Params();
    params.m_TurnSpeed = 0;
    m_Factory.BuildChain(params, m_List, route, 0, 0, 45 * kDeg, 180 * kDeg);
    // No time to turn: the facing turns along the legs, which keep their places and speed.
    ExpectConnected();
    // A turn on the spot would never end at this turn speed, so none may be made.
    EXPECT_EQ(CountOf(WAYSTEP_TURNCOS), 0);
    CFixedVector3 end;
    m_List.GetPositionAt(m_List.GetTimeLength(), end);
    // The way must not suffer from the missing turns: the chain still ends at the last point of
    // the route.
    EXPECT_TRUE(SamePosition(end, route.back()));
}

TEST_F(ChainBuilderTest, FollowChainKeepsItsDistanceAndFacesTheLeader)
{
    CWayStepList leader;
    const Route route = {Units(0, 0), Units(10, 0), Units(10, 6)};
    m_Factory.BuildChain(Params(), leader, route, 0, 0, 0, 90 * kDeg);
    // Long enough for more than a hundred slices, so the checks cover the leader's corner and not
    // just its start.
    ASSERT_GT(leader.GetTimeLength(), 1000);
    const int64 distance = 3 * kUnit;
    m_Factory.BuildFollowChain(leader, m_List, Units(-5, 0), distance);

    const int32 total = leader.GetTimeLength();
    // Follower and leader share one clock, so both chains must be equally long.
    EXPECT_EQ(m_List.GetTimeLength(), total);
    // One step for every 10 of time, rounded up: a leader of 1234 would give 124 steps, the last
    // one 4 long.
    EXPECT_EQ(m_List.GetCount(), (total + 9) / 10);
    // The follower is asked to start 5 units behind but is placed on the line to the leader at the
    // wanted distance of 3.
    EXPECT_TRUE(SamePosition(StartOf(0), Units(-3, 0)));
    ExpectConnected();
    for (int32 i = 0; i < m_List.GetCount(); ++i) {
        const CWayStep* step = m_List.GetStep(i);
        EXPECT_EQ(step->m_iTimelength, i + 1 < m_List.GetCount() ? 10 : total - 10 * i);
        // At each step's end: the distance kept and facing the leader exactly.
        const int32 t = 10 * i + step->m_iTimelength;
        CFixedVector3 leaderAt;
        leader.GetPositionAt(t, leaderAt);
        const CFixedVector3 follower = EndOf(i);
        const CFixedVector3 gap = CFixedVector3::Subtract(leaderAt, follower);
        // Length works in steps of 64 raw, so the distance cannot be checked any closer than that.
        EXPECT_NEAR(static_cast<double>(gap.Length()), static_cast<double>(distance), 64.0) << i;
        EXPECT_EQ(step->GetDirection(step->m_iTimelength), FixedAtan2(gap.m_z, gap.m_x)) << i;
    }

    CWayStepList empty;
    // The list still holds the chain from above, so a leader without steps has to clear it.
    m_Factory.BuildFollowChain(empty, m_List, Units(1, 1), distance);
    EXPECT_TRUE(m_List.IsEmpty());
}
