#pragma once
// Helpers of the way-step tests: positions in whole units, a factory that is
// published for the test's chains, and a position comparison that prints.

#include "pathplanner/WayStepFactory.h"
#include "pathplanner/WayStepList.h"

#include <gtest/gtest.h>

#include <string>

constexpr int64 kUnit = 4096;

// Raw 20.12 components in the order x, z, height.
inline CFixedVector3 At(int64 x, int64 z, int64 height = 0)
{
    CFixedVector3 v;
    v.m_x = x;
    v.m_z = z;
    v.m_y = height;
    return v;
}

inline std::string Text(const CFixedVector3& v)
{
    return "(" + std::to_string(v.m_x) + ", " + std::to_string(v.m_z) + ", " + std::to_string(v.m_y) + ")";
}

inline testing::AssertionResult SamePosition(const CFixedVector3& actual, const CFixedVector3& expected)
{
    if (actual.m_x == expected.m_x && actual.m_z == expected.m_z && actual.m_y == expected.m_y)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << Text(actual) << " is not " << Text(expected);
}

// Within tolerance raw units on every component.
inline testing::AssertionResult NearPosition(const CFixedVector3& actual, const CFixedVector3& expected,
                                             int64 tolerance)
{
    auto off = [&](int64 a, int64 b) { return a > b + tolerance || b > a + tolerance; };
    if (!off(actual.m_x, expected.m_x) && !off(actual.m_z, expected.m_z) && !off(actual.m_y, expected.m_y))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << Text(actual) << " is not within " << tolerance << " of " << Text(expected);
}

// The factory that the chains of a test return their steps to. Lists of the
// test are members declared after it, so they are cleared while it is current.
class WayStepFactoryFixture : public testing::Test {
protected:
    WayStepFactoryFixture() { CWayStepFactory::Publish(&m_Factory); }
    ~WayStepFactoryFixture() override { CWayStepFactory::Withdraw(&m_Factory); }

    CFixedVector3 PositionOf(const CWayStep& step, int32 time) const
    {
        CFixedVector3 p;
        step.GetPosition(p, time);
        return p;
    }

    CWayStepFactory m_Factory;
};
