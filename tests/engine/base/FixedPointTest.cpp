/*
 * Pins the raw results of fixed-point arithmetic in which 4096 stands for 1.0, from multiply and
 * divide through roots, trigonometry and length to integer conversion and random scaling. The
 * tests walk small case lists, call the function under test on each row and compare raw integers
 * exactly, so a change of rounding by a single unit shows up. Sweeps over wide ranges add looser
 * checks against double-precision maths, to catch errors of scale that hand-picked rows could
 * miss. The tests are independent of each other, except that the random test reseeds the runtime
 * generator, which is shared state.
 */
#include "engine/base/FixedPoint.h"

#include "platform/CrtRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

// Angles carry the same 12 fraction bits as lengths, so 90 degrees is 90 * 4096 = 368640 =
// 0x5A000, the hex form used in the rows below.
constexpr int64 kDeg = 4096; // one degree

// Row for functions of one argument; both fields are raw values, not whole units or degrees.
struct UnaryCase
{
    int64 in;
    int64 out;
};

// Row for functions of two arguments, filled by position as a, b, out. The order matters for
// division, where a is the dividend.
struct BinaryCase
{
    int64 a;
    int64 b;
    int64 out;
};

} // namespace

// The product is formed in 64 bits and then shifted right by 12: 6144 * 6144 = 37748736, and
// 37748736 >> 12 = 9216. The shift keeps the sign and so rounds toward minus infinity, unlike the
// division tested next.
TEST(FixedArithmetic, MulShiftsArithmetically)
{
    const BinaryCase cases[] = {
        {6144, 6144, 9216},         // 1.5 * 1.5 = 2.25
        {-6144, 6144, -9216},
        {1, 1, 0},                  // 1/4096^2 floors to 0
        {-1, 1, -1},                // ... and a negative one to -1
        {4096, -4096, -4096},
        {int64(1) << 30, int64(1) << 20, int64(1) << 38},
        {int64(1) << 40, int64(1) << 30, 0},          // 2^70 wraps to 0
        {INT64_MIN, 2, 0},          // wraps: the low 64 bits are 0
    };
    for (const auto& c : cases)
        EXPECT_EQ(FixedMul64(c.a, c.b), c.out) << c.a << " * " << c.b;
}

// The dividend is scaled by 4096 before dividing, so 1 / 3 gives 4096 / 3 = 1365. Replacing the
// division by a shift for power-of-two divisors would change negative results, since a shift
// floors.
TEST(FixedArithmetic, DivTruncatesTowardZero)
{
    const BinaryCase cases[] = {
        {4096, 8192, 2048},
        {-4096, 3 * 4096, -1365},   // -1365.33 truncates up
        {4096, -3 * 4096, -1365},
        {1, 3, 1365},
        {3 * 4096, 4096, 3 * 4096},
        {0, 4096, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FixedDiv(c.a, c.b), c.out) << c.a << " / " << c.b;
}

TEST(FixedArithmetic, DivByZeroGivesLargestValueWhateverTheSign)
{
    // A zero divisor yields the largest value even for a negative or zero dividend, so a caller
    // cannot recover the sign from the result.
    EXPECT_EQ(FixedDiv(4096, 0), 0x7FFFFFFFFFFFFFFF);
    EXPECT_EQ(FixedDiv(-4096, 0), 0x7FFFFFFFFFFFFFFF);
    EXPECT_EQ(FixedDiv(0, 0), 0x7FFFFFFFFFFFFFFF);
}

TEST(FixedArithmetic, DivOfTheOneOverflowingQuotientWrapsInsteadOfTrapping)
{
    // (-2^51 << 12) is INT64_MIN; dividing it by -1 does not fit.
    EXPECT_EQ(FixedDiv(-(int64(1) << 51), -1), INT64_MIN);
    // The true quotient is 2^63, one more than int64 can hold, and plain C++ leaves that division
    // undefined. Both functions must therefore handle a divisor of -1 without dividing directly.
    EXPECT_EQ(MulDiv64(INT64_MIN, 1, -1), INT64_MIN);
}

// Multiplies first and divides afterwards, with no fixed-point shift: 10 * 20 / 3 = 66.67 becomes
// 66, and the negative case becomes -66 because the quotient truncates toward zero.
TEST(FixedArithmetic, MulDiv64)
{
    EXPECT_EQ(MulDiv64(10, 20, 3), 66);
    EXPECT_EQ(MulDiv64(-10, 20, 3), -66);
    EXPECT_EQ(MulDiv64(int64(1) << 40, int64(1) << 20, int64(1) << 30), int64(1) << 30);
    EXPECT_EQ(MulDiv64(5, 7, 0), kFixedMax);
}

// Computes a plus the shifted product of (b - a) and t. For 12288 to 4096 at t = 1024 the product
// is -8192 * 1024 >> 12 = -2048, giving 10240. Since t is not clamped, 100 to 200 at t = 2.0 gives
// 300.
TEST(FixedArithmetic, Lerp)
{
    const struct
    {
        int64 a, b, t, out;
    } cases[] = {
        {4096, 12288, 0, 4096},
        {4096, 12288, 4096, 12288},
        {4096, 12288, 2048, 8192},
        {12288, 4096, 1024, 10240},
        {-4096, 4096, 2048, 0},
        {0, 1, 2048, 0},            // 0.5 raw floors to 0
        {0, -1, 2048, -1},          // -0.5 raw floors to -1
        {100, 200, 8192, 300},      // t beyond 1 extrapolates
    };
    for (const auto& c : cases)
        EXPECT_EQ(FixedLerp(c.a, c.b, c.t), c.out) << c.a << " " << c.b << " " << c.t;
}

// The root of a raw value x is sqrt(x / 4096) * 4096, which is sqrt(x) * 64: 16384 has the integer
// root 128 and gives 8192. Zero and negative inputs give 0 instead of an error.
TEST(FixedSqrt, Anchors)
{
    const UnaryCase cases[] = {
        {4096, 4096},
        {16384, 8192},
        {2, 88},          // seed[2] * 4
        {0, 0},
        {-1, 0},
        {INT64_MIN, 0},
        {int64(1) << 31, 2965824},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FixedSqrt64(c.in), c.out) << c.in;
}

// Up to 255 the result is the seed entry times 4, so 255 gives 255 * 4 = 1020. From 256 on, the
// rows are the integer root rounded to nearest, times 64: 1000 has the root 31.6, hence 32 * 64 =
// 2048.
TEST(FixedSqrt, EveryRangeOfThe32BitRoot)
{
    // Expected values worked through the seed table, the per-range shifts,
    // the Newton steps and the final correction.
    const UnaryCase cases[] = {
        {1, 64},
        {255, 1020},
        {256, 1024},
        {1000, 2048},
        {1023, 2048},
        {1024, 2048},
        {4095, 4096},
        {16383, 8192},
        {65535, 16384},
        {65536, 16384},
        {102400, 20480},
        {262143, 32768},
        {262144, 32768},
        {(1 << 24) - 1, 262144},
        {1 << 24, 262144},
        {1 << 26, 524288},
        {INT32_MAX, 2965824},
    };
    for (const auto& c : cases) {
        // The rows are stored as int64 but none exceeds INT32_MAX, so the cast loses nothing. The
        // same row then goes through the 64-bit root, because the two must agree wherever both
        // accept the input.
        EXPECT_EQ(FixedSqrt32(static_cast<int32>(c.in)), c.out) << c.in;
        EXPECT_EQ(FixedSqrt64(c.in), c.out) << c.in;
    }
    EXPECT_EQ(FixedSqrt32(-5), 0);
    // INT32_MIN has no positive counterpart in 32 bits, so the sign has to be tested before any
    // negation.
    EXPECT_EQ(FixedSqrt32(INT32_MIN), 0);
}

// Above 32 bits the result may miss the exact root slightly; for INT64_MAX it is about 16 parts in
// a million too large. Refining it further would break these exact values.
TEST(FixedSqrt, LargeValuesKeepTheOneStepApproximation)
{
    const UnaryCase cases[] = {
        {int64(1) << 62, int64(137438953472)},
        {3 * (int64(1) << 40) + 12345, 116236544},
        // The exact root would be 194368031936: the result is approximate
        // by design and must stay so.
        {INT64_MAX, int64(194371131072)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FixedSqrt64(c.in), c.out) << c.in;
}

TEST(FixedSqrt, StaysCloseToTheTrueRootAcrossTheRange)
{
    // Loose bound: catches a wrong range boundary or shift, which is off by
    // a factor, not by a few units.
    for (int64 x = 1; x > 0 && x < (int64(1) << 62); x = x * 3 + 7) {
        const double exact = std::sqrt(static_cast<double>(x)) * 64.0;
        const double got = static_cast<double>(FixedSqrt64(x));
        // One percent covers the approximation of large inputs. The constant 256 is four steps of
        // 64 and keeps small inputs from failing on coarse rounding: at x = 1 the exact value is
        // only 64.
        EXPECT_NEAR(got, exact, exact * 0.01 + 256.0) << x;
    }
}

TEST(FixedTrig, SineAndCosineAnchors)
{
    // The table has one entry per eighth of a degree, that is per 512 raw units, and the index is
    // floored: 511 reads entry 0, 512 reads entry 1. For negative angles the floor moves away from
    // zero, so -513 gives index -2 and the result -18.
    const UnaryCase sines[] = {
        {0x5A000, 4096},
        {0xB4000, 0},
        {-0x5A000, -4096},
        {0x168000, 0},
        {30 * kDeg, 2048},
        {150 * kDeg, 2048},
        {-30 * kDeg, -2048},
        {-150 * kDeg, -2048},
        {210 * kDeg, -2048},      // wraps to -150
        {270 * kDeg, -4096},
        {-1, -9},                 // the floor takes the next larger index
        {1, 0},
        {511, 0},
        {512, 9},
        {-512, -9},
        {-513, -18},
        {0xB4000 - 1, 9},         // just below 180 mirrors index 1
        {-0xB4000, 0},            // -180 normalises to +180
        {0x168000 * 1000 + 30 * kDeg, 2048},
    };
    for (const auto& c : sines)
        EXPECT_EQ(FixedSin(c.in), c.out) << c.in;

    // Each row equals the sine 90 degrees further on: the cosine of -60 is the sine of 30, and the
    // cosine of 180 is the sine of 270, which is -4096.
    const UnaryCase cosines[] = {
        {0, 4096},
        {0x5A000, 0},
        {0xB4000, -4096},
        {60 * kDeg, 2048},
        {-60 * kDeg, 2048},
        {-0x5A000, 0},
    };
    for (const auto& c : cosines)
        EXPECT_EQ(FixedCos(c.in), c.out) << c.in;
}

TEST(FixedTrig, CosineAddsQuarterTurnBeforeNormalising)
{
    // Covers four full turns. The odd step of 997 shares no factor with the 512 units of a table
    // step, so the samples fall at changing offsets within the steps.
    for (int64 a = -2 * kFixedDegrees360; a <= 2 * kFixedDegrees360; a += 997)
        EXPECT_EQ(FixedCos(a), FixedSin(a + 0x5A000)) << a;
}

TEST(FixedTrig, NormalizeAngle)
{
    // Results lie above -180 and up to +180 degrees inclusive, which is why -0xB4000 becomes
    // 0xB4000. 480 degrees (0x1E0000) loses one turn and becomes 120. The extremes work out
    // because 2^63 is 32768 more than a whole number of turns.
    const UnaryCase cases[] = {
        {-0xB4000, 0xB4000},
        {0xB4000, 0xB4000},
        {0x1E0000, 0x78000},
        {-0x1E0000, -0x78000},
        {0, 0},
        {0x168000, 0},
        {-0x168000, 0},
        {0xB4001, 0xB4001 - 0x168000},
        {-0xB3FFF, -0xB3FFF},
        {3 * 0x168000 + 5, 5},
        {-3 * 0x168000 - 5, -5},
        {INT64_MAX, 32767},
        {INT64_MIN, -32768},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FixedNormalizeAngle(c.in), c.out) << c.in;
}

TEST(FixedTrig, ArcCosine)
{
    // Inputs beyond 1.0 in either direction are clamped. The index is |c| / 4, and a negative
    // input gives 180 degrees minus the entry: -5 reads entry 1, just as 4 does.
    const UnaryCase cases[] = {
        {4096, 0},
        {5000, 0},
        {-4096, 0xB4000},
        {-9000, 0xB4000},
        {0, 368554},
        {3, 368554},                              // 3 / 4 = entry 0
        {4, g_FixedAcosTable[1]},
        {4095, 7800},                             // entry 1023
        {-1, 0xB4000 - 368554},
        {-5, 0xB4000 - g_FixedAcosTable[1]},      // |c| / 4 truncates
        {-4095, 0xB4000 - 7800},
        {2048, g_FixedAcosTable[512]},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FixedAcos(c.in), c.out) << c.in;
    // 0.5 is about 60 degrees; the table samples 1.5 raw above its index.
    EXPECT_NEAR(static_cast<double>(FixedAcos(2048)), 60.0 * 4096, 120.0);
}

TEST(FixedTrig, ArcTangentOfEveryQuadrant)
{
    // Slightly above 45 * 4096 = 184320, because the table is sampled half a step above its index.
    const int64 atan45 = 184334;
    // The smaller magnitude over the larger gives an index from 0 to 4096: for (1, 3) it is 4096 /
    // 3 = 1365. A negative x then mirrors the angle at 90 degrees and a negative y negates it.
    // Points on an axis must give exact angles, although entry 0 of the table is 28 and not 0.
    const struct
    {
        int64 y, x, out;
    } cases[] = {
        {0, 0, 0},
        {4096, 4096, atan45},
        {0, -4096, 0xB4000},
        {-4096, 0, -0x5A000},
        {4096, 0, 0x5A000},
        {0, 4096, 0},
        {4096, -4096, 0xB4000 - atan45},
        {-4096, -4096, -(0xB4000 - atan45)},
        {-4096, 4096, -atan45},
        // |y| > |x|: the ratio is taken the other way round and mirrored.
        {8192, 4096, 0x5A000 - g_FixedAtanTable[2048]},
        {8192, -4096, 0xB4000 - (0x5A000 - g_FixedAtanTable[2048])},
        {-8192, -4096, -(0xB4000 - (0x5A000 - g_FixedAtanTable[2048]))},
        {4096, 8192, g_FixedAtanTable[2048]},
        {1, 3, g_FixedAtanTable[1365]},
        {-3, 1, -(0x5A000 - g_FixedAtanTable[1365])},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FixedAtan2(c.y, c.x), c.out) << c.y << ", " << c.x;
}

TEST(FixedTrig, ArcTangentOfHugeValuesStaysInRange)
{
    // Shifting 2^62 left by 12 to form the ratio would overflow, and INT64_MIN cannot be negated,
    // so these inputs need scaling down first.
    const int64 big = int64(1) << 62;
    EXPECT_EQ(FixedAtan2(big, big), 184334);
    EXPECT_EQ(FixedAtan2(-big, big), -184334);
    EXPECT_EQ(FixedAtan2(INT64_MIN, INT64_MIN), -(0xB4000 - 184334));
    const int64 a = FixedAtan2(INT64_MAX, 1);
    EXPECT_GT(a, 89 * kDeg);
    // Exactly 90 degrees is allowed, since the ratio 1 / INT64_MAX is too small for the table to
    // resolve.
    EXPECT_LE(a, 90 * kDeg);
}

TEST(FixedHypot, Anchors)
{
    // The longer side is multiplied by a factor looked up from the ratio of the sides. For 3.0 and
    // 4.0 the ratio is 3072, the factor is 5120, and 16384 * 5120 >> 12 = 20480. Signs and
    // argument order make no difference.
    const BinaryCase cases[] = {
        {3 * 4096, 4 * 4096, 20480},
        {-3 * 4096, 4 * 4096, 20480},
        {4 * 4096, -3 * 4096, 20480},
        {0, -4096, 4096},
        {0, 0, 0},
        {4096, 4096, 5792},
        {3, 4, 5},                 // below 1.0: the reciprocal path
        {1, 0, 1},
        {1, 1, 1},
        {0, 4095, 4095},
        {1000, 0, 1000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FixedHypot(c.a, c.b), c.out) << c.a << ", " << c.b;
}

TEST(FixedHypot, NeverShorterThanTheLongerSide)
{
    for (int64 x = 4096; x < (int64(1) << 40); x = x * 5 + 3) {
        // The step is just over a seventh of x, so each x gets seven values of y, from 0 to about
        // six sevenths of x.
        for (int64 y = 0; y <= x; y += x / 7 + 1) {
            const int64 h = FixedHypot(x, y);
            // Holds because the smallest length factor is 4096, exactly 1.0.
            EXPECT_GE(h, x);
            const double exact = std::hypot(static_cast<double>(x), static_cast<double>(y));
            EXPECT_NEAR(static_cast<double>(h), exact, exact / 2048.0 + 2.0) << x << ", " << y;
        }
    }
}

TEST(FixedHypot, HugeInputsDoNotTrap)
{
    // The magnitude 2^63 does not fit in int64, so the bound asks merely for a huge positive
    // result, not an exact one.
    EXPECT_GE(FixedHypot(INT64_MIN, 0), 0x7FFFFFFFFFFFFFFF / 2);
    EXPECT_GE(FixedHypot(0, INT64_MIN), 0x7FFFFFFFFFFFFFFF / 2);
    (void)FixedHypot(INT64_MIN, INT64_MIN);
    (void)FixedHypot(INT64_MAX, INT64_MAX - 1);
}

TEST(FixedConversion, ToIntEndsNegativeFractionsBelowTheirFloor)
{
    // In each row toInt * 4096 + fraction gives back the input: -1.5 is -3 * 4096 + 6144 = -6144.
    // Code that splits a value must take both parts from this pair of functions, as a floored
    // whole part does not match a fraction above 4095.
    const struct
    {
        int64 in;
        int32 toInt;
        int32 awayFromZero;
        int64 fraction;
    } cases[] = {
        {-4096, -1, -1, 0},
        {-6144, -3, -2, 6144},     // -1.5
        {-1024, -2, -1, 7168},     // -0.25
        {-1, -2, -1, 8191},
        {6144, 1, 2, 2048},        // 1.5
        {5120, 1, 2, 1024},        // 1.25
        {4096, 1, 1, 0},
        {0, 0, 0, 0},
        {1, 0, 1, 1},
        {4095, 0, 1, 4095},
        {int64(INT32_MAX) << 12, INT32_MAX, INT32_MAX, 0},
        {int64(INT32_MIN) << 12, INT32_MIN, INT32_MIN, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FixedToInt(c.in), c.toInt) << c.in;
        EXPECT_EQ(FixedToIntAwayFromZero(c.in), c.awayFromZero) << c.in;
        EXPECT_EQ(FixedFraction(c.in), c.fraction) << c.in;
    }
}

TEST(FixedConversion, RoundingToNearestByFraction)
{
    // Callers round by adding one when the fraction exceeds 2047; for
    // negative values the result follows the whole-part rule above.
    const struct
    {
        int64 in;
        int32 nearest;
    } cases[] = {
        {-5120, -2},   // -1.25
        {-7168, -2},   // -1.75
        {-6144, -2},   // -1.5
        {5120, 1},
        {6144, 2},
        {7168, 2},
    };
    for (const auto& c : cases) {
        // Negative values with a fraction part have a fraction above 4096, so they all gain one
        // and end at their floor: -1.25 gives -3 and 7168, hence -2. The nearest integer would be
        // -1.
        const int32 r = FixedToInt(c.in) + (FixedFraction(c.in) > 2047 ? 1 : 0);
        EXPECT_EQ(r, c.nearest) << c.in;
    }
}

TEST(FixedRandom, ScalesTheRuntimeGenerator)
{
    // The expected values come from the generator itself; seeding again with the same number
    // replays the sequence for FixedRandom, which must draw exactly once per call to stay in step.
    Platform::CrtSrand(12345);
    int64 expected[16];
    for (auto& e : expected)
        e = int64(Platform::CrtRand()) * 1000 / 32767;

    Platform::CrtSrand(12345);
    for (int64 e : expected) {
        const int64 v = FixedRandom(1000);
        EXPECT_EQ(v, e);
        EXPECT_GE(v, 0);
        // The upper bound is inclusive, because a draw of 32767 scales to the full 1000.
        EXPECT_LE(v, 1000);
    }
    EXPECT_EQ(FixedRandom(0), 0);
}
