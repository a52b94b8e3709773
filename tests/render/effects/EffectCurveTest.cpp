// Effect curves: the value rules with their edge cases as one table, read
// through both names of the class; the buffer form and its bounds; the
// variance; the file elements.

#include "render/effects/EffectCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Checks how a curve turns knots, a range and a default into values. One table of cases is run by
// a template against both class names, so each rule is proved twice from the same rows. Each row
// gives a range, a default and knots to load into a new curve, then a position and the value
// expected there. The later tests build their curves by hand for what the table cannot express:
// variance, extremes, the float block and packed colours.
struct SCurveCase
{
    const char* m_Name;
    float m_Min;
    float m_Max;
    float m_Def;
    std::vector<EFFECT_CURVE_KNOT> m_Knots;
    float m_At;
    float m_Value;
};

const std::vector<SCurveCase>& Cases()
{
    // Knot values are fractions of the range: a single knot of 0.5 over 2 to 4 gives 2 + 0.5 x 2 =
    // 3 at any position. The first row's default of 7 lies outside its range on purpose, because a
    // mapped or clamped default would give another number. Where two knots share position 0.5, the
    // later one counts from 0.5 onwards and the earlier one below it.
    static const std::vector<SCurveCase> cases = {
        {"no knot gives the default, not mapped", 2.0f, 4.0f, 7.0f, {}, 0.5f, 7.0f},
        {"one knot anywhere", 2.0f, 4.0f, 0.0f, {{0.7f, 0.5f}}, 0.1f, 3.0f},
        {"one knot past it", 2.0f, 4.0f, 0.0f, {{0.7f, 0.5f}}, 0.9f, 3.0f},
        {"two knots, a quarter", 0.0f, 8.0f, 0.0f, {{0.0f, 0.0f}, {1.0f, 1.0f}}, 0.25f, 2.0f},
        {"two knots, past the end", 0.0f, 8.0f, 0.0f, {{0.0f, 0.0f}, {1.0f, 1.0f}}, 1.5f, 8.0f},
        {"before the first knot", 0.0f, 1.0f, 0.0f, {{0.5f, 0.25f}, {1.0f, 1.0f}}, 0.1f, 0.25f},
        {"one position twice, at it", 0.0f, 1.0f, 0.0f, {{0.5f, 0.2f}, {0.5f, 0.6f}}, 0.5f, 0.6f},
        {"one position twice, beyond", 0.0f, 1.0f, 0.0f, {{0.5f, 0.2f}, {0.5f, 0.6f}}, 0.9f, 0.6f},
        {"one position twice, below", 0.0f, 1.0f, 0.0f, {{0.5f, 0.2f}, {0.5f, 0.6f}}, 0.3f, 0.2f},
        {"three knots, between the last two", -1.0f, 1.0f, 0.0f, {{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.5f}}, 0.75f,
         0.5f},
    };
    return cases;
}

template <class TCurve> void Fill(TCurve& curve, const SCurveCase& c)
{
    curve.SetRange(c.m_Min, c.m_Max);
    curve.SetDefault(c.m_Def);
    for (const EFFECT_CURVE_KNOT& knot : c.m_Knots)
        curve.AddKnot(knot);
}

template <class TCurve> void CheckTable()
{
    for (const SCurveCase& c : Cases()) {
        SCOPED_TRACE(c.m_Name);
        // A new curve for each row, because Fill only adds knots and those of the previous row
        // would otherwise stay.
        TCurve curve;
        Fill(curve, c);
        EXPECT_FLOAT_EQ(curve.Evaluate(c.m_At), c.m_Value);
        // Without variance the variance form gives the same.
        EXPECT_FLOAT_EQ(curve.EvaluateWithVariance(c.m_At, 0.0f), c.m_Value);
    }
}

TEST(EffectCurve, TheValueRulesHoldForEveryCase)
{
    CheckTable<CEffectCurve>();
}

TEST(EffectCurve, TheKnotCurveNamesGiveTheSameValues)
{
    CheckTable<EffectCurveNames::CKnotCurve>();
    EffectCurveNames::KNOT_POINT knot {0.25f, 1.0f, 2.0f, 3.0f, 4.0f};
    EffectCurveNames::CKnotCurve curve;
    curve.AddKnot(knot);
    EXPECT_TRUE(curve.HasKnotAt(0.25f));
    // 0.3 is 0.05 away from the knot at 0.25 and so inside the tolerance of 0.1.
    ASSERT_NE(curve.FindKnot(0.3f, 0.1f), nullptr);
    EXPECT_EQ(curve.FindKnot(0.35f, 0.1f), nullptr) << "the tolerance band is open";
}

TEST(EffectCurve, TheVarianceFactorLiesBetweenOneLessTwiceTheVarianceAndOne)
{
    // The values fit a factor of 1 - 2 x variance x (1 - random). With variance 0.5 the random
    // numbers 0, 0.5 and 1 give factors 0, 0.5 and 1 on the full value 10; with variance 0.25 the
    // lowest factor is 0.5, hence 5.
    CEffectCurve curve;
    curve.AddKnot({0.0f, 1.0f});
    // Set after the knot and still in force, since the knot keeps its fraction and the range is
    // applied on reading.
    curve.SetRange(0.0f, 10.0f);
    curve.SetVariance(0.5f);
    EXPECT_FLOAT_EQ(curve.EvaluateWithVariance(0.3f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(curve.EvaluateWithVariance(0.3f, 0.5f), 5.0f);
    EXPECT_FLOAT_EQ(curve.EvaluateWithVariance(0.3f, 1.0f), 10.0f);
    curve.SetVariance(0.25f);
    EXPECT_FLOAT_EQ(curve.EvaluateWithVariance(0.3f, 0.0f), 5.0f);
}

TEST(EffectCurve, MinimumAndMaximumAreOverTheMappedKnots)
{
    CEffectCurve empty;
    empty.SetRange(5.0f, 6.0f);
    // The default lies outside the range of 5 to 6, which shows that an empty curve reports it
    // unmapped as both extremes.
    empty.SetDefault(-3.0f);
    EXPECT_EQ(empty.GetMinValue(), -3.0f);
    EXPECT_EQ(empty.GetMaxValue(), -3.0f);
    CEffectCurve curve;
    curve.SetRange(1.0f, 3.0f);
    curve.AddKnot({0.0f, 0.5f});
    // The smallest knot stands in the middle, so looking at the first and last knots alone would
    // miss it. Mapped, the extremes are 1 + 0 x 2 = 1 and 1 + 1 x 2 = 3.
    curve.AddKnot({0.5f, 0.0f});
    curve.AddKnot({1.0f, 1.0f});
    EXPECT_EQ(curve.GetMinValue(), 1.0f);
    EXPECT_EQ(curve.GetMaxValue(), 3.0f);
}

TEST(EffectCurve, TheBufferFormCarriesKnotsAndRangeButNotTheVariance)
{
    CEffectCurve source;
    source.SetRange(-2.0f, 6.0f);
    source.SetDefault(1.5f);
    source.SetVariance(0.3f);
    source.AddKnot({0.0f, 0.1f, 0.2f, 0.3f, 0.4f});
    source.AddKnot({0.5f, 0.5f, 0.6f, 0.7f, 0.8f});
    source.AddKnot({1.0f, 0.9f, 1.0f, 1.1f, 1.2f});
    const float* data = nullptr;
    uint32 bytes = 0;
    source.SaveToBuffer(data, bytes);
    ASSERT_NE(data, nullptr);
    // Four header floats (count, minimum, maximum, default) and three knots of five floats make 19
    // floats, or 76 bytes.
    EXPECT_EQ(bytes, 76u);
    EXPECT_EQ(data[0], 3.0f);
    EXPECT_EQ(data[1], -2.0f);
    EXPECT_EQ(data[2], 6.0f);
    EXPECT_EQ(data[3], 1.5f);
    // Skips the header and the first knot, then takes the third float of the second knot.
    EXPECT_EQ(data[4 + 5 + 2], 0.6f);

    CEffectCurve copy;
    copy.SetVariance(0.1f);
    ASSERT_TRUE(copy.LoadFromBuffer(data, bytes));
    ASSERT_EQ(copy.GetKnotCount(), 3u);
    EXPECT_EQ(copy.GetRange(), 8.0f);
    EXPECT_EQ(copy.GetValueDef(), 1.5f);
    EXPECT_EQ(copy.GetKnots()[2].W, 1.2f);
    EXPECT_EQ(copy.GetVariance(), 0.1f) << "the variance is not part of the buffer";

    CEffectCurve viaCopy;
    viaCopy.CopyFrom(source);
    EXPECT_EQ(viaCopy.GetKnotCount(), 3u);
    // The copy has the zero variance of a new curve, although the source holds 0.3.
    EXPECT_EQ(viaCopy.GetVariance(), 0.0f);
}

TEST(EffectCurve, ABlockThatDoesNotHoldItsCountIsRefused)
{
    CEffectCurve curve;
    // This knot is the witness: it must survive each refused block below.
    curve.AddKnot({0.0f, 0.5f});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct
    {
        const char* m_Name;
        std::vector<float> m_Block;
        uint32 m_Bytes;
    } const cases[] = {
        {"two knots in a block of one", {2.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.1f, 0.0f, 0.0f, 0.0f}, 36},
        {"a count that is not a number", {nan, 0.0f, 1.0f, 0.0f}, 16},
        {"a negative count", {-1.0f, 0.0f, 1.0f, 0.0f}, 16},
        {"a count that is not whole", {0.5f, 0.0f, 1.0f, 0.0f, 0.0f, 0.1f, 0.0f, 0.0f, 0.0f}, 36},
        {"shorter than the header", {0.0f, 0.0f}, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_Name);
        EXPECT_FALSE(curve.LoadFromBuffer(c.m_Block.data(), c.m_Bytes));
        EXPECT_EQ(curve.GetKnotCount(), 1u) << "a refused block changes nothing";
    }
    // Null empties the knots and keeps the range.
    curve.SetRange(3.0f, 4.0f);
    EXPECT_TRUE(curve.LoadFromBuffer(nullptr, 0));
    EXPECT_EQ(curve.GetKnotCount(), 0u);
    EXPECT_EQ(curve.GetValueMin(), 3.0f);
}

TEST(EffectCurve, TheColourFormTruncatesAndKeepsTheLowestEightBits)
{
    CEffectCurve gradient;
    gradient.AddKnot({0.0f, 1.0f, 0.5f, 0.0f, 0.0f});
    gradient.AddKnot({1.0f, 1.0f, 0.5f, 0.0f, 0.0f});
    // 0.5 x 255 = 127.5 is cut to 127, which is 0x7F; rounding would give 0x80.
    EXPECT_EQ(CEffectCurve::EvaluateARGB(&gradient, 0.5f, 1.0f), 0xFFFF7F00u);
    // 1.5 x 255 = 382, whose lowest byte is 0x7E: no clamping.
    EXPECT_EQ(CEffectCurve::EvaluateARGB(&gradient, 0.5f, 1.5f) >> 24, 0x7Eu);
    // The four values over knots in any order.
    CEffectCurve unordered;
    // The later position is added first; halfway between 0.2 and 0.8 the result must still be 0.5.
    unordered.AddKnot({0.8f, 0.8f, 0.0f, 0.0f, 0.0f});
    unordered.AddKnot({0.2f, 0.2f, 0.0f, 0.0f, 0.0f});
    float out[4] = {};
    unordered.EvaluateVector(0.5f, out);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    // One knot is taken as stored.
    CEffectCurve single;
    single.SetRange(10.0f, 20.0f);
    single.AddKnot({0.0f, 0.5f, 0.25f, 0.0f, 1.0f});
    single.EvaluateVector(0.3f, out);
    // The vector form leaves the range out and returns 0.5, while Evaluate maps the same knot to
    // 10 + 0.5 x 10 = 15.
    EXPECT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(single.Evaluate(0.3f), 15.0f);
}
} // namespace
