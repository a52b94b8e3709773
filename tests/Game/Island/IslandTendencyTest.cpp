// Ware tendencies: the decay per elapsed tick and the classes against the
// warehouse's border.

#include "tests/Game/PlayerTestSupport.h"

#include "Game/Island/Island.h"

#include <gtest/gtest.h>

namespace
{

// The tests set a tendency by adding the difference to its present value, since they use no direct
// setter.
class IslandTendencyTest : public CBundledGameTest
{
protected:
    void SetUp() override
    {
        CBundledGameTest::SetUp();
        m_Island = World()->RegisterIsland(1, RECT {0, 0, 16, 16});
    }
    CIsland* m_Island = nullptr;
    static constexpr int32 kWare = 3;
};

// AdvanceTime(100) is one tick. From 20000 the steps are 11808 and 3616; from 10000 the second
// step would pass zero, so it stops there, and likewise from below.
TEST_F(IslandTendencyTest, TendenciesDecayBy8192PerTickTowardsZero)
{
    struct Case {
        int64 start;
        int64 afterOne;
        int64 afterTwo;
    } const cases[] = {
        {10000, 1808, 0},
        {-10000, -1808, 0},
        {8192, 0, 0},
        {20000, 11808, 3616},
    };
    for (const Case& c : cases) {
        // Brings the ware's tick up to the present, so that only the time advanced below counts
        // against the start value.
        m_Island->DecayTendency(kWare);
        m_Island->AddTendency(kWare, c.start - m_Island->GetTendency(kWare));
        ASSERT_EQ(m_Island->GetTendency(kWare), c.start);
        AdvanceTime(100);
        m_Island->DecayTendency(kWare);
        EXPECT_EQ(m_Island->GetTendency(kWare), c.afterOne) << c.start;
        // Asking twice in one tick decays once.
        m_Island->DecayTendency(kWare);
        EXPECT_EQ(m_Island->GetTendency(kWare), c.afterOne) << c.start;
        AdvanceTime(100);
        m_Island->DecayTendency(kWare);
        EXPECT_EQ(m_Island->GetTendency(kWare), c.afterTwo) << c.start;
    }
}

TEST_F(IslandTendencyTest, ALongPauseDecaysToZeroAndNeverGrows)
{
    // 262144 x 8192 is 2147483648, one more than a signed 32-bit value holds. Wrapped to a
    // negative step it would raise the tendency; the large start keeps the right result above
    // zero.
    m_Island->AddTendency(kWare, int64(1) << 40);
    // 262144 ticks: the step no longer fits 32 bits.
    AdvanceTime(262144 * 100);
    m_Island->DecayTendency(kWare);
    EXPECT_EQ(m_Island->GetTendency(kWare), (int64(1) << 40) - int64(262144) * 8192);
}

TEST_F(IslandTendencyTest, TheClassComparesWholeUnitsWithTheBorder)
{
    // A unit is 4096. With border 2, 12287 is still 2 whole units and stays in class 1, while
    // 12288 is 3 units and gives class 0. The negative side mirrors this, ending in class 2.
    m_Island->SetTendencyBorder(2);
    struct Case {
        int64 tendency;
        int32 expected;
    } const cases[] = {
        {3 * 4096, 0}, {3 * 4096 - 1, 1}, {2 * 4096, 1}, {0, 1}, {-3 * 4096 + 1, 1}, {-3 * 4096, 2},
    };
    for (const Case& c : cases) {
        m_Island->AddTendency(kWare, c.tendency - m_Island->GetTendency(kWare));
        EXPECT_EQ(m_Island->GetTendencyClass(kWare), c.expected) << c.tendency;
    }
    // An index that is no ware gets the middle class, as a tendency of 0 does.
    EXPECT_EQ(m_Island->GetTendencyClass(-1), 1);
}

} // namespace
