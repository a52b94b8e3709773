/*
 * Checks single way steps as the factory creates them: the length in milliseconds worked out from
 * way and speed, and the position, direction and velocity at chosen times within it. Values are
 * raw fixed-point numbers in which 4096 is one unit, one degree or one second, and the expected
 * figures include the truncation of that arithmetic. Most tests walk a table of cases, and such a
 * loop gives its step back to the factory before the next row. The last tests cover the conversion
 * to milliseconds and the lengths that come from zero, negative or extreme input.
 */
#include "WayStepTestSupport.h"

#include <vector>

namespace {

constexpr int64 kDeg = 4096;  // one degree

// The expected state of a step at one moment, with time counted in milliseconds from the step's
// own start and the other values raw.
struct TimeCase {
    int32 time;
    CFixedVector3 position;
    int64 direction;
    int64 velocity;
};

// Every row through GetState as well as the single operations.
void ExpectTimes(const CWayStep& step, const std::vector<TimeCase>& cases)
{
    for (const TimeCase& c : cases) {
        SCOPED_TRACE("t = " + std::to_string(c.time));
        CFixedVector3 p;
        EXPECT_TRUE(SamePosition(step.GetPosition(p, c.time), c.position));
        EXPECT_EQ(step.GetDirection(c.time), c.direction);
        EXPECT_EQ(step.GetVelocity(c.time), c.velocity);
        CFixedVector3 state;
        // No row expects -1, so an output that GetState failed to write cannot pass by accident.
        int64 velocity = -1;
        int64 direction = -1;
        // GetState also returns the pointer it was given for the position.
        EXPECT_EQ(step.GetState(&state, c.time, &velocity, &direction), &state);
        EXPECT_TRUE(SamePosition(state, c.position));
        EXPECT_EQ(direction, c.direction);
        EXPECT_EQ(velocity, c.velocity);
    }
}

using WayStepTest = WayStepFactoryFixture;

} // namespace

TEST_F(WayStepTest, ConstantWorkedExample)
{
    // 10 units at 2 units per second: q = 20480, T = 5000 ms.
    CWayStepConstant* step = m_Factory.CreateConstant(At(kUnit, 2 * kUnit, 7), At(11 * kUnit, 2 * kUnit, 7), 8192);
    EXPECT_EQ(step->m_iTimelength, 5000);
    EXPECT_TRUE(step->IsValid());
    EXPECT_EQ(step->GetType(), WAYSTEP_CONSTANT);
    // The step stores its way as end minus start, not the end point, so the height of 7 on both
    // sides cancels out.
    EXPECT_TRUE(SamePosition(step->m_ptWay, At(10 * kUnit, 0)));
    ExpectTimes(*step, {
                           {0, At(kUnit, 2 * kUnit, 7), 0, 8192},
                           {1, At(kUnit + 8, 2 * kUnit, 7), 0, 8192},  // 40960 / 5000, truncated
                           {2500, At(6 * kUnit, 2 * kUnit, 7), 0, 8192},
                           {5000, At(11 * kUnit, 2 * kUnit, 7), 0, 8192},
                       });
    EXPECT_EQ(step->GetMemoryUsage(), 8);
}

TEST_F(WayStepTest, ConstantFacesAlongItsWay)
{
    const struct {
        CFixedVector3 end;
        int64 direction;
    } cases[] = {
        {At(0, 4 * kUnit), 90 * kDeg},
        {At(-4 * kUnit, 0), 180 * kDeg},
        {At(0, -4 * kUnit), -90 * kDeg},
        {At(0, 0, 4 * kUnit), 0},  // straight up: no ground direction
        {At(0, 0), 0},
    };
    // The last row has no length and so a time of 0. Its direction can still be asked for and is
    // 0, the same as for a way that goes straight up.
    for (const auto& c : cases) {
        CWayStepConstant* step = m_Factory.CreateConstant(At(0, 0), c.end, kUnit);
        EXPECT_EQ(step->GetDirection(0), c.direction) << Text(c.end);
        m_Factory.FreeWayStep(step);
    }
}

TEST_F(WayStepTest, TurnCosWorkedExampleAndEase)
{
    // 90 degrees at 90 degrees per second: 1000 ms, 45 degrees half-way.
    CWayStepTurnCos* step = m_Factory.CreateTurnCos(At(3, 4, 5), 0, 90 * kDeg, 90 * kDeg);
    EXPECT_EQ(step->m_iTimelength, 1000);
    EXPECT_EQ(step->m_TurnWay, 90 * kDeg);
    // The ease: slower near both ends than in the middle.
    const int64 at100 = step->GetDirection(100);
    const int64 at500 = step->GetDirection(500);
    // An even turn would reach 9 degrees at 100 ms and 81 degrees at 900 ms. Being below the first
    // and above the second shows the slow start and the slow finish.
    EXPECT_LT(at100, 90 * kDeg * 100 / 1000);
    EXPECT_GT(step->GetDirection(900), 90 * kDeg * 900 / 1000);
    EXPECT_EQ(at500, 45 * kDeg);
    ExpectTimes(*step, {
                           {0, At(3, 4, 5), 0, 0},
                           {500, At(3, 4, 5), 45 * kDeg, 0},
                           {1000, At(3, 4, 5), 90 * kDeg, 0},
                       });
}

TEST_F(WayStepTest, TurnCosGoesTheShortWay)
{
    const struct {
        int64 from, to, speed;
        int64 start, turn;
        int32 time;
    } cases[] = {
        {170 * kDeg, -170 * kDeg, 10 * kDeg, 170 * kDeg, 20 * kDeg, 2000},
        {0, 180 * kDeg, 90 * kDeg, 0, 180 * kDeg, 2000},
        {0, -180 * kDeg, 90 * kDeg, 0, 180 * kDeg, 2000},  // exactly opposite turns +180
        {90 * kDeg, 0, 90 * kDeg, 90 * kDeg, -90 * kDeg, 1000},  // negative turn, positive length
        {450 * kDeg, 0, 90 * kDeg, 90 * kDeg, -90 * kDeg, 1000},  // the start is normalised
        {0, 90 * kDeg, -90 * kDeg, 0, 90 * kDeg, 1000},  // a negative speed too
        {30 * kDeg, 30 * kDeg, 90 * kDeg, 30 * kDeg, 0, 0},  // no turn: invalid
    };
    // The turn is the normalised difference, kept above -180 and up to +180. From 170 to -170 the
    // plain difference is -340, which becomes +20, and at 10 degrees per second that takes 2000
    // ms.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        CWayStepTurnCos* step = m_Factory.CreateTurnCos(At(0, 0), c.from, c.to, c.speed);
        EXPECT_EQ(step->m_StartDir, c.start);
        EXPECT_EQ(step->m_TurnWay, c.turn);
        // The signs of turn and speed do not reach the length: it is the size of the turn divided
        // by the size of the speed, so it is 0 only when there is nothing to turn.
        EXPECT_EQ(step->m_iTimelength, c.time);
        EXPECT_EQ(step->IsValid(), c.time > 0);
        // A step without a length has no time span to turn over, so it is not sampled.
        if (c.time > 0) {
            EXPECT_EQ(step->GetDirection(0), c.start);
            // The sum can leave the normal range and has to be folded: 170 + 20 = 190 is reported
            // as -170.
            EXPECT_EQ(step->GetDirection(c.time), FixedNormalizeAngle(c.start + c.turn));
        }
        m_Factory.FreeWayStep(step);
    }
}

TEST_F(WayStepTest, StillIsValidForOneMillisecondAndKeepsItsDirection)
{
    // Unlike the turning kinds, which reduce their start direction, this one stores and reports
    // 400 degrees unchanged.
    CWayStepStill* step = m_Factory.CreateStill(At(1, 2, 3), 400 * kDeg);
    EXPECT_EQ(step->m_iTimelength, 1);
    EXPECT_TRUE(step->IsValid());
    EXPECT_EQ(step->GetType(), WAYSTEP_STILL);
    ExpectTimes(*step, {{0, At(1, 2, 3), 400 * kDeg, 0}, {1, At(1, 2, 3), 400 * kDeg, 0}});
    // Valid whatever its length says.
    step->m_iTimelength = 0;
    EXPECT_TRUE(step->IsValid());
}

TEST_F(WayStepTest, ConstantTurnTurnsEvenlyWithoutChangingTheLength)
{
    // The way alone sets the length: 10 units at 2 units per second take 5000 ms. The turn is
    // spread over that time, from 370 folded to 10 degrees down to -80, so half-way it stands at
    // 10 - 45 = -35.
    CWayStepConstantTurn* step =
        m_Factory.CreateConstantTurn(At(0, 0), At(10 * kUnit, 0), 8192, 370 * kDeg, -80 * kDeg);
    EXPECT_EQ(step->m_iTimelength, 5000);
    EXPECT_EQ(step->m_StartDir, 10 * kDeg);
    EXPECT_EQ(step->m_TurnWay, -90 * kDeg);
    ExpectTimes(*step, {
                           {0, At(0, 0), 10 * kDeg, 8192},
                           {2500, At(5 * kUnit, 0), -35 * kDeg, 8192},
                           {5000, At(10 * kUnit, 0), -80 * kDeg, 8192},
                       });
}

TEST_F(WayStepTest, CircleQuarterTurns)
{
    // Offset 4 units along x around the origin; 4 units per second, 90 degrees per second.
    const struct {
        int64 rotation;
        int64 startDir;
        CFixedVector3 end;
        int64 endDir;
    } cases[] = {
        {90 * kDeg, 90 * kDeg, At(0, 4 * kUnit, 9), 180 * kDeg},
        {-90 * kDeg, -90 * kDeg, At(0, -4 * kUnit, 9), 180 * kDeg},
    };
    // Both rows end facing 180 degrees: 90 + 90 directly, and -90 - 90 = -180, which normalises to
    // +180. The height of 9 comes with the offset and stays the same along the arc.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rotation);
        CWayStepConstantCircle* step =
            m_Factory.CreateConstantCircle(At(0, 0), At(4 * kUnit, 0, 9), 4 * kUnit, 90 * kDeg, c.rotation);
        // Arc 25734 raw (MD((pi r) >> 12, 90, 180)); travelling 6433 / 4096 s beats turning 1 s.
        EXPECT_EQ(step->m_iTimelength, 1570);
        // Normalised before comparing, because the factory stores the start direction as the
        // tangent plus a possible 180 degrees without folding it.
        EXPECT_EQ(FixedNormalizeAngle(step->m_StartDir), c.startDir);
        ExpectTimes(*step, {
                               {0, At(4 * kUnit, 0, 9), c.startDir, 4 * kUnit},
                               {1570, c.end, c.endDir, 4 * kUnit},
                           });
        m_Factory.FreeWayStep(step);
    }
}

TEST_F(WayStepTest, CircleStartDirectionIsStoredUnnormalised)
{
    // The offset points along -z: the tangent is 180 degrees, plus 180 for a positive rotation.
    CWayStepConstantCircle* step =
        m_Factory.CreateConstantCircle(At(0, 0), At(0, -4 * kUnit), 4 * kUnit, 90 * kDeg, 90 * kDeg);
    EXPECT_EQ(step->m_StartDir, 360 * kDeg);
    // The folding happens when the direction is read: 360 degrees are stored and 0 is reported.
    EXPECT_EQ(step->GetDirection(0), 0);
}

TEST_F(WayStepTest, CircleTakesTheSlowerOfTravellingAndTurning)
{
    const struct {
        int64 velocity, turnSpeed;
        int32 time;
    } cases[] = {
        {4 * kUnit, 90 * kDeg, 1570},   // travelling limits
        {4 * kUnit, 45 * kDeg, 2000},   // turning limits
        {400 * kUnit, 90 * kDeg, 1000}, // fast: the turn alone
        {0, 90 * kDeg, 0},              // speeds of 0 give no length
        {4 * kUnit, 0, 0},
    };
    // The longer of the two times wins. The quarter arc takes 1570 ms at 4 units per second.
    // Turning it at 45 degrees per second takes 2000 ms, so the second row is limited by the turn.
    // At 400 units per second the travel needs only about 15 ms, which leaves the 1000 ms of the
    // turn.
    for (const auto& c : cases) {
        CWayStepConstantCircle* step =
            m_Factory.CreateConstantCircle(At(0, 0), At(4 * kUnit, 0), c.velocity, c.turnSpeed, 90 * kDeg);
        EXPECT_EQ(step->m_iTimelength, c.time) << c.velocity << " " << c.turnSpeed;
        m_Factory.FreeWayStep(step);
    }
}

TEST_F(WayStepTest, AcceleratedWorkedExample)
{
    // From rest to 4 units per second over 16 units: 8000 ms, 4 units along half-way.
    CWayStepAccelerated* step = m_Factory.CreateAccelerated(At(0, 0, 2), At(16 * kUnit, 0, 2), 0, 4 * kUnit);
    // The length follows from the mean speed: (0 + 4) / 2 = 2 units per second over 16 units gives
    // 8000 ms.
    EXPECT_EQ(step->m_iTimelength, 8000);
    // The way is held in two shares. The one covered at the start speed is zero from rest, and the
    // accelerated one grows with the square of the time, so half the time gives a quarter of 16
    // units, which is 4.
    EXPECT_TRUE(SamePosition(step->m_ptWay, At(0, 0)));
    EXPECT_TRUE(SamePosition(step->m_ptAcceleratedWay, At(16 * kUnit, 0)));
    ExpectTimes(*step, {
                           {0, At(0, 0, 2), 0, 0},
                           {4000, At(4 * kUnit, 0, 2), 0, 2 * kUnit},
                           {8000, At(16 * kUnit, 0, 2), 0, 4 * kUnit},
                       });
}

TEST_F(WayStepTest, AcceleratedEndsExactlyAtItsEnd)
{
    const struct {
        CFixedVector3 start, end;
        int64 u, w;
    } cases[] = {
        {At(5, 7), At(12345, -6789, 11), 3 * kUnit, kUnit},       // braking
        {At(-100, 3), At(40000, 40000), 1000, 7000},              // speeding up
        {At(0, 0), At(-9 * kUnit, 3 * kUnit), 2 * kUnit, 0},      // to a stop
    };
    for (const auto& c : cases) {
        CWayStepAccelerated* step = m_Factory.CreateAccelerated(c.start, c.end, c.u, c.w);
        ASSERT_TRUE(step->IsValid());
        // The two shares must add up to the whole way to the last raw unit. Any rounding in one
        // has to be taken up by the other, or the step would end beside its end point and the next
        // step would start with a jump.
        EXPECT_TRUE(SamePosition(CFixedVector3::Add(step->m_ptWay, step->m_ptAcceleratedWay),
                                 CFixedVector3::Subtract(c.end, c.start)));
        EXPECT_TRUE(SamePosition(PositionOf(*step, step->m_iTimelength), c.end));
        EXPECT_EQ(step->GetVelocity(step->m_iTimelength), c.w);
        m_Factory.FreeWayStep(step);
    }
}

TEST_F(WayStepTest, AcceleratedAtEqualSpeedsIsConstantAndOppositeSpeedsAreInvalid)
{
    CWayStepAccelerated* even = m_Factory.CreateAccelerated(At(0, 0), At(10 * kUnit, 0), 8192, 8192);
    CWayStepConstant* constant = m_Factory.CreateConstant(At(0, 0), At(10 * kUnit, 0), 8192);
    // Without a change of speed nothing is left for the accelerated share, and the step must match
    // a constant one at each of the times below, truncation included.
    EXPECT_TRUE(SamePosition(even->m_ptAcceleratedWay, At(0, 0)));
    EXPECT_EQ(even->m_iTimelength, constant->m_iTimelength);
    for (int32 t : {0, 1, 777, 2500, 4999, 5000})
        EXPECT_TRUE(SamePosition(PositionOf(*even, t), PositionOf(*constant, t))) << t;

    const struct {
        int64 u, w;
    } invalid[] = {{8192, -8192}, {0, 0}, {-4096, 0}, {1, 0}};  // mean speed 0 or below (1 / 2 truncates)
    // A mean speed below 0 gives a length of 0 here, whereas a constant step at a negative speed
    // gets a negative length. Both count as invalid.
    for (const auto& c : invalid) {
        CWayStepAccelerated* step = m_Factory.CreateAccelerated(At(0, 0), At(10 * kUnit, 0), c.u, c.w);
        EXPECT_EQ(step->m_iTimelength, 0) << c.u << " " << c.w;
        EXPECT_FALSE(step->IsValid());
        m_Factory.FreeWayStep(step);
    }
}

TEST_F(WayStepTest, ConstantDirFacesTheMovingLookAtPoint)
{
    // Moving along x while the look-at point runs from ahead to the side.
    CWayStepConstantDir* step = m_Factory.CreateConstantDir(At(0, 0), At(10 * kUnit, 0), At(20 * kUnit, 0),
                                                            At(10 * kUnit, 10 * kUnit), 77, 1000);
    EXPECT_EQ(step->m_iTimelength, 1000);
    // Half-way the step is at x = 5 units and the look-at point at (15, 5), so the difference is
    // 10 along x and 5 along z. At the end the point is 10 units along z from the step, which
    // gives 90 degrees.
    ExpectTimes(*step, {
                           {0, At(0, 0), 0, 77},
                           {500, At(5 * kUnit, 0), FixedAtan2(5 * kUnit, 10 * kUnit), 77},
                           {1000, At(10 * kUnit, 0), 90 * kDeg, 77},
                       });
    // Looking at its own position faces 0.
    CWayStepConstantDir* self =
        m_Factory.CreateConstantDir(At(0, 0), At(4 * kUnit, 4 * kUnit), At(0, 0), At(4 * kUnit, 4 * kUnit), 1, 100);
    // Both points run along the same way, so the difference is zero at each of these times and
    // there is no direction to compute.
    EXPECT_EQ(self->GetDirection(0), 0);
    EXPECT_EQ(self->GetDirection(50), 0);
    EXPECT_EQ(self->GetDirection(100), 0);
}

TEST(WayStepTimeTest, MillisecondsOfAQuotient)
{
    const struct {
        int64 q;
        int32 ms;
    } cases[] = {
        {4096, 1000},
        {20480, 5000},
        {4, 0},                          // 4000 >> 12
        {5, 1},
        {-1, -1},                        // the shift floors
        {int64(0x7FFFFFFF) * 4096 / 1000, 0x7FFFFFFE},
        {int64(1) << 42, 0x7FFFFFFF},    // 2^30 * 1000: its low 32 bits would be 0
        {17592186065, 0x7FFFFFFF},       // 2^32 + 5 ms: its low 32 bits would be 5
        {kFixedMax / 1000 + 1, 0x7FFFFFFF},  // the product would not fit
        {kFixedMax, 0x7FFFFFFF},
        {-(int64(1) << 42), -0x7FFFFFFF},
    };
    // The input counts seconds in 1/4096, so the result is q * 1000 >> 12, held between
    // -0x7FFFFFFF and 0x7FFFFFFF. The sixth row sits just under the limit and must come out
    // unclamped. Cutting the larger results to 32 bits instead would turn a huge length into a
    // tiny one that still looks plausible.
    for (const auto& c : cases)
        EXPECT_EQ(WayStepMath::MillisecondsOf(c.q), c.ms) << c.q;
}

TEST_F(WayStepTest, DegenerateSpeedsAndLengthsGiveTheDecidedTimes)
{
    const CFixedVector3 origin = At(0, 0);
    // At a raw speed of 1 the quotient is 2^30 * 4096 = 2^42, the value that the conversion test
    // above expects to be clamped.
    const CFixedVector3 far = At(int64(1) << 30, 0);  // 262144 units, an exact length
    const struct {
        const char* what;
        CWayStep* step;
        int32 time;
    } cases[] = {
        {"constant at speed 0", m_Factory.CreateConstant(origin, At(kUnit, 0), 0), 0},
        {"constant turn at speed 0", m_Factory.CreateConstantTurn(origin, At(kUnit, 0), 0, 0, 90 * kDeg), 0},
        {"turn at turn speed 0", m_Factory.CreateTurnCos(origin, 0, 90 * kDeg, 0), 0},
        {"circle at speed 0", m_Factory.CreateConstantCircle(origin, At(kUnit, 0), 0, kDeg, 90 * kDeg), 0},
        {"circle at turn speed 0", m_Factory.CreateConstantCircle(origin, At(kUnit, 0), kUnit, 0, 90 * kDeg), 0},
        {"constant of no length", m_Factory.CreateConstant(origin, origin, kUnit), 0},
        {"negative speed", m_Factory.CreateConstant(origin, At(kUnit, 0), -kUnit), -1000},
        {"very long and slow", m_Factory.CreateConstant(origin, far, 1), 0x7FFFFFFF},
        {"very long arc", m_Factory.CreateConstantCircle(origin, far, 1, 1, 90 * kDeg), 0x7FFFFFFF},
        {"very long accelerated", m_Factory.CreateAccelerated(origin, far, 1, 1), 0x7FFFFFFF},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.step->m_iTimelength, c.time) << c.what;
        // Only a length above 0 makes these kinds valid, so the -1000 ms of the negative speed is
        // rejected just like 0. A still step would not fit this table, since it is valid whatever
        // its length.
        EXPECT_EQ(c.step->IsValid(), c.time > 0) << c.what;
        m_Factory.FreeWayStep(c.step);
    }
}
