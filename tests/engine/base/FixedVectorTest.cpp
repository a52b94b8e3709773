/*
 * Checks 2D ground vectors (x, z) and 3D vectors with a height y, all held as raw fixed-point
 * integers where 4096 is 1.0. Two overloaded helpers compare components exactly, and the tests
 * call both the in-place and the static form of many operations to show that they agree. Much of
 * the effort goes into rounding: whether products are shifted one by one or summed first, and
 * whether a result floors or truncates. Later tests build on earlier behaviour, as the segment
 * tests rely on normalising, the dot product and the distance. The last tests cover conversion
 * from float, clamping of lengths and the scaling of single values.
 */
#include "engine/base/FixedVector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Equal in value to the degree constant below, but kept apart so that a row shows whether a number
// is a length or an angle.
constexpr int64 U = 4096; // one world unit
constexpr int64 kDeg = 4096;

// A failure is reported at these lines and not at the caller's, so the values printed are the clue
// to the failing row.
void ExpectVec(const CFixedVector2& v, int64 x, int64 z)
{
    EXPECT_EQ(v.m_x, x);
    EXPECT_EQ(v.m_z, z);
}

// Takes the components as x, height, z, the order of the constructor, which differs from their
// order in memory.
void ExpectVec(const CFixedVector3& v, int64 x, int64 y, int64 z)
{
    EXPECT_EQ(v.m_x, x);
    EXPECT_EQ(v.m_y, y);
    EXPECT_EQ(v.m_z, z);
}

} // namespace

// The ordering compares x + z alone. (U, 0) and (0, U) have the same sum, so neither is less, yet
// they are not equal. Code that takes "neither less nor greater" for equality, as sorted
// containers do, would merge such vectors.
TEST(FixedVector2, ComparisonsOrderBySumOnly)
{
    const CFixedVector2 a(U, 0);
    const CFixedVector2 b(0, U);
    EXPECT_FALSE(a < b);
    EXPECT_FALSE(a > b);
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a != b);
    EXPECT_FALSE(CFixedVector2::LessBySum(a, b));
    EXPECT_FALSE(CFixedVector2::GreaterBySum(a, b));

    // The sum of 2U beats the sum of U although x is negative: single components have no say in
    // the order.
    const CFixedVector2 c(-U, 3 * U);   // sum 2
    EXPECT_TRUE(a < c);
    EXPECT_TRUE(c > a);
    EXPECT_TRUE(CFixedVector2::LessBySum(a, c));
    EXPECT_TRUE(CFixedVector2::GreaterBySum(c, a));
    EXPECT_FALSE(c < a);

    EXPECT_TRUE(CFixedVector2(5, 7) == CFixedVector2(5, 7));
    EXPECT_FALSE(CFixedVector2(5, 7) != CFixedVector2(5, 7));
    EXPECT_FALSE(CFixedVector2(5, 7) == CFixedVector2(5, 8));
}

TEST(FixedVector2, AddSubtractInPlaceAndCopying)
{
    CFixedVector2 v(U, 2 * U);
    v += CFixedVector2(3, -4);
    ExpectVec(v, U + 3, 2 * U - 4);
    // Subtracting the same vector must restore the start exactly, as addition involves no
    // rounding.
    v -= CFixedVector2(3, -4);
    ExpectVec(v, U, 2 * U);
    ExpectVec(CFixedVector2::Add(CFixedVector2(1, 2), CFixedVector2(10, 20)), 11, 22);
    ExpectVec(CFixedVector2::Subtract(CFixedVector2(1, 2), CFixedVector2(10, 20)), -9, -18);
    // Sums wrap.
    ExpectVec(CFixedVector2::Add(CFixedVector2(INT64_MAX, 0), CFixedVector2(1, 0)), INT64_MIN, 0);
}

TEST(FixedVector2, ScaleShiftsEachProductArithmetically)
{
    CFixedVector2 v(3 * U, -1);
    v *= 2048;
    ExpectVec(v, 6144, -1);   // -0.5 raw floors to -1
    // -2.0 * 1.5 is -8192 * 6144 >> 12 = -12288. These products divide evenly by 4096, so no
    // flooring takes place.
    ExpectVec(CFixedVector2::Scale(CFixedVector2(U, -2 * U), 6144), 6144, -12288);
    // The scalar comes first in this form. A factor of -1.0 negates small raw values exactly,
    // because the shift has no remainder to floor.
    ExpectVec(CFixedVector2::ScaleLeft(-4096, CFixedVector2(7, -9)), -7, 9);
}

TEST(FixedVector2, DivideByZeroGivesLargestValueWhateverTheSigns)
{
    // The rows mix signs, zero and the smallest int64, so that a result with the sign of the
    // dividend, or a trap, would be noticed.
    const CFixedVector2 cases[] = {{U, U}, {-U, U}, {-U, -U}, {0, 0}, {INT64_MIN, 5}};
    for (const auto& c : cases) {
        CFixedVector2 v = c;
        v /= 0;
        ExpectVec(v, kFixedMax, kFixedMax);
        ExpectVec(CFixedVector2::Divide(c, 0), kFixedMax, kFixedMax);
    }
}

TEST(FixedVector2, DivideTruncatesTowardZero)
{
    CFixedVector2 v(U, -U);
    // Dividing by 3.0 gives 1365.33 for x and -1365.33 for z. Both lose their fraction, so
    // opposite inputs keep opposite results, which the flooring shift of a multiplication would
    // not ensure.
    v /= 3 * U;
    ExpectVec(v, 1365, -1365);
    ExpectVec(CFixedVector2::Divide(CFixedVector2(6 * U, -3 * U), 2 * U), 3 * U, -6144);
}

TEST(FixedVector2, DotShiftsEachProductOnItsOwn)
{
    // Summed first, (2048 + 2048) >> 12 would be 1.
    EXPECT_EQ(CFixedVector2::Dot(CFixedVector2(1, 1), CFixedVector2(2048, 2048)), 0);
    // 2 * 4 + 3 * (-1) = 5, with each product a whole number, so shifting before the sum costs
    // nothing here.
    EXPECT_EQ(CFixedVector2::Dot(CFixedVector2(2 * U, 3 * U), CFixedVector2(4 * U, -U)), 5 * U);
    // A product of -1 raw floors to -1 instead of vanishing, so tiny negative products pull the
    // dot product down.
    EXPECT_EQ(CFixedVector2::Dot(CFixedVector2(-1, 0), CFixedVector2(1, 0)), -1);
}

// Squares are added in full precision and shifted once: 50 * 50 + 50 * 50 = 5000, and 5000 >> 12 =
// 1. The dot product of the same vector with itself would give 0, so the two are not
// interchangeable.
TEST(FixedVector2, LengthSumsProductsBeforeTheShift)
{
    // Each product alone would shift to 0.
    EXPECT_EQ(CFixedVector2(50, 50).LengthSquared(), 1);
    EXPECT_EQ(CFixedVector2(3 * U, 4 * U).LengthSquared(), 25 * U);
    EXPECT_EQ(CFixedVector2(3 * U, 4 * U).Length(), 5 * U);
    EXPECT_EQ(CFixedVector2(-3 * U, -4 * U).Length(), 5 * U);
    EXPECT_EQ(CFixedVector2(0, 0).Length(), 0);
}

TEST(FixedVector2, Normalize)
{
    CFixedVector2 v(3 * U, 4 * U);
    v.Normalize();
    // The length is 5U, and 12288 / 20480 * 4096 = 2457.6 is cut to 2457. A normalised vector can
    // therefore be slightly shorter than 1.0.
    ExpectVec(v, 2457, 3276);   // 0.6 and 0.8, truncated

    CFixedVector2 zero(0, 0);
    // Dividing by a zero length would fill both components with the largest value, so a vector of
    // length 0 has to be left alone.
    zero.Normalize();
    ExpectVec(zero, 0, 0);

    CFixedVector2 tiny(1, 0);   // length rounds to 0: stays as it is
    tiny.Normalize();
    ExpectVec(tiny, 1, 0);
}

TEST(FixedVector2, AnglesAndDirections)
{
    CFixedVector2 v;
    v.SetFromAngle(90 * kDeg);
    ExpectVec(v, 0, U);
    v.SetFromAngle(0);
    ExpectVec(v, U, 0);
    v.SetFromAngle(-30 * kDeg);
    // The cosine of -30 degrees equals the sine of 60, which the table reads from the same entry,
    // 480, as the sine of 120.
    ExpectVec(v, FixedSin(120 * kDeg), -2048);

    // Angles run from the x axis toward positive z, in the range of -180 to +180 degrees.
    EXPECT_EQ(CFixedVector2(0, U).Angle(), 0x5A000);
    EXPECT_EQ(CFixedVector2(-U, 0).Angle(), 0xB4000);
    EXPECT_EQ(CFixedVector2(U, U).Angle(), 184334);
    EXPECT_EQ(CFixedVector2(U, -U).Angle(), -184334);

    // The angle is that of the difference target minus start: from (U, U) to (U, 2U) the
    // difference is (0, U), hence 90 degrees. Identical points give 0 and no error.
    const CFixedVector2 from(U, U);
    EXPECT_EQ(from.AngleTo(CFixedVector2(U, 2 * U)), 0x5A000);
    EXPECT_EQ(from.AngleTo(CFixedVector2(0, U)), 0xB4000);
    EXPECT_EQ(from.AngleTo(CFixedVector2(U, 0)), -0x5A000);
    EXPECT_EQ(from.AngleTo(from), 0);
}

TEST(FixedVector2, DistanceUsesTheHypotNotTheSquareRoot)
{
    EXPECT_EQ(CFixedVector2::Distance(CFixedVector2(0, 0), CFixedVector2(3 * U, 4 * U)), 5 * U);
    // Subtracting equal points leaves (0, 0), which the hypot must turn into 0.
    EXPECT_EQ(CFixedVector2::Distance(CFixedVector2(U, U), CFixedVector2(U, U)), 0);
    // For tiny vectors the two differ: the squared length shifts to 0.
    EXPECT_EQ(CFixedVector2::Distance(CFixedVector2(1, 1), CFixedVector2(0, 0)), 1);
    EXPECT_EQ(CFixedVector2(1, 1).Length(), 0);
}

TEST(FixedVector2, AddRotated)
{
    // The origin is added after the turn and is not itself rotated. The offset (x, z) becomes (x
    // cos - z sin, x sin + z cos), so a quarter turn takes (U, 0) to (0, U).
    const CFixedVector2 origin(10 * U, 0);
    ExpectVec(CFixedVector2::AddRotated(origin, CFixedVector2(U, 0), 90 * kDeg), 10 * U, U);
    ExpectVec(CFixedVector2::AddRotated(origin, CFixedVector2(U, 0), 180 * kDeg), 9 * U, 0);
    ExpectVec(CFixedVector2::AddRotated(origin, CFixedVector2(0, U), 90 * kDeg), 9 * U, 0);
    // cos 30 = 3547, sin 30 = 2048 in the tables.
    ExpectVec(CFixedVector2::AddRotated(origin, CFixedVector2(U, U), 30 * kDeg),
              10 * U + 3547 - 2048, 2048 + 3547);
    // Each product is shifted on its own and floors: -1 raw times cos 30 and
    // times sin 30 both give -1, so x = -1 - 0 and z = -1 + 0.
    ExpectVec(CFixedVector2::AddRotated(CFixedVector2(0, 0), CFixedVector2(-1, 0), 30 * kDeg), -1, -1);
    // Here x is 0 - (-1) = 1, because the floored product -1 * 2048 >> 12 = -1 is subtracted,
    // while z is -1.
    ExpectVec(CFixedVector2::AddRotated(CFixedVector2(0, 0), CFixedVector2(0, -1), 30 * kDeg), 1, -1);
}

TEST(FixedVector2, ClosestPointOnSegment)
{
    const CFixedVector2 a(0, 0);
    const CFixedVector2 b(10 * U, 0);
    // Each row gives the point and the expected closest point for the segment from a to b, with
    // one row per branch: inside, before the start, past the end and exactly on either end.
    const struct
    {
        CFixedVector2 p;
        CFixedVector2 expected;
    } cases[] = {
        {{3 * U, 5 * U}, {3 * U, 0}},
        {{-2 * U, 5 * U}, a},            // before a
        {{12 * U, -1}, b},               // beyond b: exactly b
        {{10 * U, 7 * U}, {10 * U, 0}},  // t equal to the length
        {{0, -3 * U}, a},                // t = 0
    };
    for (const auto& c : cases) {
        // Both forms take the segment as start, then end, and must give identical results.
        ExpectVec(c.p.ClosestPointOnSegment(a, b), c.expected.m_x, c.expected.m_z);
        ExpectVec(CFixedVector2::ClosestPointOnSegment(c.p, a, b), c.expected.m_x, c.expected.m_z);
    }

    // Degenerate segment.
    const CFixedVector2 q(4 * U, -2 * U);
    // With equal ends the direction has no length, and the shared point is the answer for whatever
    // query point.
    ExpectVec(CFixedVector2(9 * U, 9 * U).ClosestPointOnSegment(q, q), q.m_x, q.m_z);

    // A slanted segment: the normalised direction (2457, 3276) is truncated,
    // so the projection lands a little short of (2.4, 3.2).
    ExpectVec(CFixedVector2(0, 5 * U).ClosestPointOnSegment(a, CFixedVector2(3 * U, 4 * U)), 9825, 13100);
    // Beyond the slanted end: exactly the end.
    ExpectVec(CFixedVector2(6 * U, 8 * U).ClosestPointOnSegment(a, CFixedVector2(3 * U, 4 * U)), 3 * U, 4 * U);
}

// The distance is taken to the closest point found as above: (13U, 4U) is nearest to b = (10U, 0),
// and the difference (3U, 4U) has length 5U.
TEST(FixedVector2, DistanceToSegment)
{
    const CFixedVector2 a(0, 0);
    const CFixedVector2 b(10 * U, 0);
    EXPECT_EQ(CFixedVector2(3 * U, 5 * U).DistanceToSegment(a, b), 5 * U);
    EXPECT_EQ(CFixedVector2(13 * U, 4 * U).DistanceToSegment(a, b), 5 * U);   // to b
    EXPECT_EQ(CFixedVector2(-4 * U, -3 * U).DistanceToSegment(a, b), 5 * U);  // to a
    EXPECT_EQ(CFixedVector2(5 * U, 0).DistanceToSegment(a, b), 0);
    EXPECT_EQ(CFixedVector2::DistanceToSegment(CFixedVector2(3 * U, 5 * U), a, b), 5 * U);
    // A segment of equal ends reduces to the distance to that point.
    EXPECT_EQ(CFixedVector2(3 * U, 4 * U).DistanceToSegment(a, a), 5 * U);
}

// The arguments run x, height, z, but the height is stored last. Reordering the members would
// break code that reads the start of a 3D vector as a ground vector.
TEST(FixedVector3, StorageOrderIsXThenZThenHeight)
{
    CFixedVector3 v;
    v.Set(1, 2, 3);   // x, y (height), z
    int64 raw[3];
    std::memcpy(raw, &v, sizeof raw);
    EXPECT_EQ(raw[0], 1);
    EXPECT_EQ(raw[1], 3);
    EXPECT_EQ(raw[2], 2);

    // The first 16 bytes are the ground position.
    CFixedVector2 ground;
    // The cast to void* tells the compiler that writing raw bytes over a class object is intended.
    std::memcpy(static_cast<void*>(&ground), &v, sizeof ground);
    ExpectVec(ground, 1, 3);
}

TEST(FixedVector3, SetClearCopy)
{
    CFixedVector3 v(7, 8, 9);
    ExpectVec(v, 7, 8, 9);
    CFixedVector3 w;
    w.Assign(v);
    ExpectVec(w, 7, 8, 9);
    CFixedVector3 c;
    c.CopyFrom(v);
    ExpectVec(c, 7, 8, 9);
    v.Clear();
    ExpectVec(v, 0, 0, 0);
    // Clearing the source after the copy shows that the copy holds its own values.
    ExpectVec(w, 7, 8, 9);

    CFixedVector3 g(1, 2, 3);
    g.FromVector2(CFixedVector2(5, 6));
    // The second component of the ground vector becomes z, not y, and the old height of 2 is reset
    // to 0.
    ExpectVec(g, 5, 0, 6);
}

TEST(FixedVector3, Arithmetic)
{
    const CFixedVector3 a(U, 2 * U, 3 * U);
    const CFixedVector3 b(1, -1, 2);
    ExpectVec(CFixedVector3::Add(a, b), U + 1, 2 * U - 1, 3 * U + 2);
    ExpectVec(CFixedVector3::Subtract(a, b), U - 1, 2 * U + 1, 3 * U - 2);

    // The in-place forms start from a copy of a and return to it exactly, once through the named
    // methods and once through the operators.
    CFixedVector3 v = a;
    v.Add(b);
    ExpectVec(v, U + 1, 2 * U - 1, 3 * U + 2);
    v.Subtract(b);
    ExpectVec(v, U, 2 * U, 3 * U);
    v += b;
    v -= b;
    ExpectVec(v, U, 2 * U, 3 * U);

    // The middle component shows the flooring shift: half of -1 raw stays -1.
    ExpectVec(CFixedVector3::Scale(CFixedVector3(U, -1, 3 * U), 2048), 2048, -1, 6144);
    v.Scale(-4096);
    ExpectVec(v, -U, -2 * U, -3 * U);

    ExpectVec(CFixedVector3::Divide(CFixedVector3(U, -U, 3 * U), 2 * U), 2048, -2048, 6144);
    CFixedVector3 d(U, -U, 0);
    d.Divide(0);
    // Even 0 / 0 gives the largest value, so the result of dividing by zero does not depend on the
    // components.
    ExpectVec(d, kFixedMax, kFixedMax, kFixedMax);
    ExpectVec(CFixedVector3::Divide(CFixedVector3(-5, 5, -5), 0), kFixedMax, kFixedMax, kFixedMax);
}

TEST(FixedVector3, LengthSumsTheThreeProductsBeforeTheShift)
{
    // A single 40 * 40 = 1600 would shift to 0; only the joint sum passes 4096.
    EXPECT_EQ(CFixedVector3(40, 40, 40).LengthSquared(), 1);   // 4800 >> 12
    EXPECT_EQ(CFixedVector3(2 * U, 3 * U, 6 * U).LengthSquared(), 49 * U);
    EXPECT_EQ(CFixedVector3(2 * U, 3 * U, 6 * U).Length(), 7 * U);
    EXPECT_EQ(CFixedVector3(0, -5 * U, 0).Length(), 5 * U);
}

TEST(FixedVector3, GroundVectorKeepsItsLength)
{
    // The largest row squares to 2^60 + 2^58, which still fits in int64, so no wrapping blurs the
    // comparison.
    const CFixedVector2 cases[] = {{3 * U, 4 * U}, {-7 * U, 123}, {1, 1}, {0, 0}, {1 << 30, -(1 << 29)}};
    for (const auto& c : cases) {
        // The vector starts with a height of 99, so a conversion that failed to reset it would
        // give a longer result.
        CFixedVector3 v(99, 99, 99);
        v.FromVector2(c);
        EXPECT_EQ(v.Length(), c.Length());
    }
}

TEST(FixedVector3, FloatConversion)
{
    // The floats are in the order x, height, z. 0.0001 * 4096 = 0.41 is cut to 0.
    const float in[3] = {1.5f, -2.25f, 0.0001f};
    CFixedVector3 v;
    v.FromFloat(in);
    ExpectVec(v, 6144, -9216, 0);

    // Truncation toward zero.
    const float neg[3] = {-1.0001f, -0.0001f, 1000.9999f};
    v.FromFloat(neg);
    // The expected value repeats the float arithmetic, because 1000.9999f is itself rounded and a
    // literal could be off by a unit.
    ExpectVec(v, -4096, 0, static_cast<int64>(1000.9999f * 4096.0f));

    float out[3];
    CFixedVector3(6144, -9216, 2048).ToFloat(out);
    // Exact comparison is fine, since these multiples of 1/4096 have exact float forms.
    EXPECT_EQ(out[0], 1.5f);
    EXPECT_EQ(out[1], -2.25f);
    EXPECT_EQ(out[2], 0.5f);
}

// A plain cast of such floats to an integer is undefined in C++, so the conversion must check
// first: not-a-number gives 0, and values too large or too small give the nearest limit.
TEST(FixedVector3, FloatConversionOfOutOfRangeValuesSaturates)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float in[3] = {nan, inf, -1e30f};
    CFixedVector3 v;
    v.FromFloat(in);
    ExpectVec(v, 0, kFixedMax, INT64_MIN);
}

TEST(FixedVectorTest, BoidSpeedBandClampLength)
{
    // One call of ClampLength: the vector, the allowed band of lengths and the result. With U and
    // 3 * U / 2 the band is 4096 to 6144 raw.
    struct SCase {
        CFixedVector3 m_In;  // x, height, z
        int64 m_Min, m_Max;
        CFixedVector3 m_Out;
    };
    const SCase cases[] = {
        // A zero vector has no direction: it stays zero.
        {CFixedVector3(0, 0, 0), U, 3 * U / 2, CFixedVector3(0, 0, 0)},
        // Below 1.0: raised to 1.0 along itself.
        {CFixedVector3(U / 2, 0, 0), U, 3 * U / 2, CFixedVector3(U, 0, 0)},
        {CFixedVector3(0, -U / 4, 0), U, 3 * U / 2, CFixedVector3(0, -U, 0)},
        // Inside the band: unchanged.
        {CFixedVector3(U, U / 2, 0), U, 3 * U / 2, CFixedVector3(U, U / 2, 0)},
        {CFixedVector3(0, 0, 3 * U / 2), U, 3 * U / 2, CFixedVector3(0, 0, 3 * U / 2)},
        // Above 1.5: cut to 1.5.
        {CFixedVector3(2 * U, 0, 0), U, 3 * U / 2, CFixedVector3(3 * U / 2, 0, 0)},
        {CFixedVector3(0, 0, -7 * U), U, 3 * U / 2, CFixedVector3(0, 0, -3 * U / 2)},
        // The steering limit has no minimum: a small vector stays.
        {CFixedVector3(3, 0, 0), 0, 4 * U, CFixedVector3(3, 0, 0)},
        {CFixedVector3(0, 0, 9 * U), 0, 4 * U, CFixedVector3(0, 0, 4 * U)},
    };
    for (const SCase& c : cases) {
        CFixedVector3 v = c.m_In;
        v.ClampLength(c.m_Min, c.m_Max);
        ExpectVec(v, c.m_Out.m_x, c.m_Out.m_y, c.m_Out.m_z);
    }
    // Off the axes the length lands on the bound and the direction is kept.
    for (const CFixedVector3& in : {CFixedVector3(U / 4, U / 8, U / 3), CFixedVector3(5 * U, -2 * U, 3 * U)}) {
        CFixedVector3 v = in;
        v.ClampLength(U, 3 * U / 2);
        const int64 bound = in.Length() < U ? U : 3 * U / 2;
        // Scaling cuts fractions in each component, so the length may miss the bound by a few raw
        // units.
        EXPECT_NEAR(v.Length(), bound, 3);
        EXPECT_GT(v.m_x, 0);
        // The height of the second vector is negative and must stay so; comparing the signs serves
        // both inputs.
        EXPECT_EQ(v.m_y < 0, in.m_y < 0);
    }
}

// Scales a single value in place through a reference. It must match the vector's Scale bit for
// bit, so that a value scaled alone stays in step with one scaled inside a vector.
TEST(FixedVector3, ScaleFixed64ScalesOneValueAsTheVectorsComponents)
{
    struct SCase {
        int64 value, scale, expected;
    };
    const SCase cases[] = {
        {4096, 4096, 4096},         // 1 * 1
        {3 * 4096, 2048, 6144},     // 3 * 0.5
        {-1, 1, -1},                // the shift rounds toward minus infinity
        {-4096, 1228, -1228},
        {int64{1} << 40, 4096, int64{1} << 40},
    };
    for (const SCase& c : cases) {
        int64 value = c.value;
        ScaleFixed64(value, c.scale);
        EXPECT_EQ(value, c.expected) << c.value << " * " << c.scale;
        // All three components hold the same value, so checking x alone is enough to compare the
        // two paths.
        CFixedVector3 v(c.value, c.value, c.value);
        v.Scale(c.scale);
        EXPECT_EQ(v.m_x, value);
    }
    // The product wraps in 64 bits before the shift.
    int64 big = int64{1} << 62;
    // 2^62 * 8 = 2^65 has no bits left in the low 64, and a wider intermediate product would give
    // a different answer here.
    ScaleFixed64(big, 8);
    EXPECT_EQ(big, FixedMul64(int64{1} << 62, 8));
}
