// The constant tables against their rules, with the known deviations of the
// shipped tables. The rules are evaluated here in double precision; no entry
// lies close enough to a rounding boundary for that to matter.

#include "engine/base/FixedPoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Largest integer whose square does not exceed n, for n of 0 or more. The double root is a first
// guess, and the two loops correct it in integers, so rounding in the library cannot shift a table
// entry: for n = 5 the guess 2 stays, as 9 > 5.
int64 ISqrt(int64 n)
{
    int64 r = static_cast<int64>(std::sqrt(static_cast<double>(n)));
    while (r * r > n)
        --r;
    while ((r + 1) * (r + 1) <= n)
        ++r;
    return r;
}

double Degrees(double radians)
{
    return radians * 180.0 / kPi;
}

} // namespace

// 16 * sqrt(i) equals sqrt(256 * i), which keeps the rule in integers: entry 2 is the root of 512,
// 22.6, floored to 22.
TEST(FixedTables, SqrtSeedsAreFloorOf16TimesRoot)
{
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(g_FixedSqrtSeedTable[i], ISqrt(256 * i)) << "entry " << i;

    const int begin[] = {0, 16, 22, 27, 32, 35, 39, 42};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(g_FixedSqrtSeedTable[i], begin[i]);
    EXPECT_EQ(g_FixedSqrtSeedTable[64], 128);
    EXPECT_EQ(g_FixedSqrtSeedTable[252], 253);
    EXPECT_EQ(g_FixedSqrtSeedTable[253], 254);
    // 256 * 254 = 65024 is one short of 255 * 255, so the floor leaves 254 here. Rounding to
    // nearest would give 255.
    EXPECT_EQ(g_FixedSqrtSeedTable[254], 254);
    EXPECT_EQ(g_FixedSqrtSeedTable[255], 255);
}

// The index is the shorter side over the longer in 1/4096 steps, so 4097 entries are needed to
// include a ratio of 1. That last entry is 4096 * sqrt(2) = 5792.6, floored.
TEST(FixedTables, LengthFactorIsFloorOfScaledHypot)
{
    for (int64 i = 0; i <= 4096; ++i)
        EXPECT_EQ(g_FixedLengthTable[i], ISqrt(4096 * 4096 + i * i)) << "entry " << i;
    EXPECT_EQ(g_FixedLengthTable[0], 4096);
    EXPECT_EQ(g_FixedLengthTable[4096], 5792);
}

TEST(FixedTables, SineIsRoundedEighthDegrees)
{
    for (int i = 0; i <= 720; ++i) {
        // Entry i stands for i / 8 degrees, so 720 is 90 degrees. This table rounds to nearest
        // where the others floor: entry 1 is 8.94 and is stored as 9.
        const double rule = std::sin(i / 8.0 * kPi / 180.0) * 4096.0;
        EXPECT_EQ(g_FixedSinTable[i], static_cast<int64>(std::floor(rule + 0.5))) << "entry " << i;
    }
    EXPECT_EQ(g_FixedSinTable[0], 0);
    EXPECT_EQ(g_FixedSinTable[1], 9);
    EXPECT_EQ(g_FixedSinTable[2], 18);
    EXPECT_EQ(g_FixedSinTable[240], 2048);  // 30 degrees
    EXPECT_EQ(g_FixedSinTable[720], 4096);
}

TEST(FixedTables, ArcCosineFollowsRuleExceptListedEntries)
{
    // Entries whose stored value differs from the rule. Results elsewhere are pinned to the stored
    // values, so regenerating the table from the rule alone would change them.
    const std::map<int, int32> exceptions = {
        {46, 358008}, {128, 339141}, {142, 335904}, {393, 276106}, {1023, 7800}};
    for (int i = 0; i < 1024; ++i) {
        // Entry i serves the four cosines 4i to 4i + 3, and 4i + 1.5 is their middle.
        const double rule = Degrees(std::acos((4 * i + 1.5) / 4096.0)) * 4096.0;
        const int32 ruleValue = static_cast<int32>(std::floor(rule));
        const auto it = exceptions.find(i);
        if (it == exceptions.end()) {
            EXPECT_EQ(g_FixedAcosTable[i], ruleValue) << "entry " << i;
        } else {
            EXPECT_EQ(g_FixedAcosTable[i], it->second) << "entry " << i;
            // The other four exceptions are exactly one above the rule. The last entry differs by
            // more, so it is checked by its value alone.
            if (i != 1023) {
                EXPECT_EQ(g_FixedAcosTable[i], ruleValue + 1) << "entry " << i;
            }
        }
    }
    EXPECT_EQ(g_FixedAcosTable[0], 368554);
}

TEST(FixedTables, ArcTangentFollowsRuleExceptListedEntries)
{
    // Indices whose stored value is one below the rule.
    const std::set<int> minusOne = {1442, 1455, 1705, 2083, 2087, 2207, 2276, 2322, 2376, 2449, 2479,
                                    2502, 2546, 2689, 2967, 3067, 3142, 3233, 3260, 3342, 3400, 4055};
    // A set drops duplicates silently, so the size check catches an index typed twice in place of
    // another.
    ASSERT_EQ(minusOne.size(), 22u);
    for (int i = 0; i <= 4096; ++i) {
        // The ratio is sampled half a step above the index, so entry 0 is 0.5 * 57.296 = 28.6,
        // floored to 28.
        const double rule = Degrees(std::atan((i + 0.5) / 4096.0)) * 4096.0;
        const int32 ruleValue = static_cast<int32>(std::floor(rule));
        const int32 expected = minusOne.count(i) ? ruleValue - 1 : ruleValue;
        EXPECT_EQ(g_FixedAtanTable[i], expected) << "entry " << i;
    }
    const int32 begin[] = {28, 85, 143, 200};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(g_FixedAtanTable[i], begin[i]);
    EXPECT_EQ(g_FixedAtanTable[1442], 79465);
    EXPECT_EQ(g_FixedAtanTable[4096], 184334);
}
