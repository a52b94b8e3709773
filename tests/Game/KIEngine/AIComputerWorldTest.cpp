// Native rows of the computer player in a small world: out-arguments go
// through the executor's checked variable references (a bad one writes
// nothing), and the clamp into the playable world.

#include "tests/Game/Island/WalkingTestSupport.h"
#include "tests/Game/KIEngine/ScriptVariablesTestSupport.h"

#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"
#include "pathplanner/PlanarGeometry.h"

#include <gtest/gtest.h>

using namespace WalkingTest;

namespace
{

constexpr int32 kClampToWorld = 0x169FA86;

class AIComputerWorldTest : public CWalkingWorld {
protected:
    // The row with the variables x and z in script order (p2 x, p1 z).
    void Clamp(CScriptVariables& script, int32 xReference, int32 zReference)
    {
        CScriptStack stack{xReference, zReference};
        int32 cell = -1;
        ASSERT_TRUE(m_Computer.CallFunction(&script.Module(), kClampToWorld, stack, 2, &cell));
        EXPECT_TRUE(stack.empty());
        EXPECT_EQ(cell, -1);
    }
    CAIComputer m_Computer{1};
};

TEST_F(AIComputerWorldTest, TheClampRowMovesAPositionIntoTheWorldThroughTheReferences)
{
    const int32 width = m_World->GetWidth();
    const int32 height = m_World->GetHeight();
    const int32 centreX = width / 2 * 4096;
    const int32 centreZ = height / 2 * 4096;
    struct SCase {
        int32 m_X;
        int32 m_Z;
    };
    const SCase cases[] = {{centreX, centreZ}, {-10 * 4096, centreZ}, {centreX, (height + 20) * 4096}, {0, 0}};
    for (const SCase& c : cases) {
        CScriptVariables script(m_AI, 1, {{"x", c.m_X}, {"z", c.m_Z}});
        Clamp(script, script.Reference("x"), script.Reference("z"));
        CFixedVector3 expected;
        ClampToWorldCorners(width, height, expected, CFixedVector3(c.m_X, 0, c.m_Z));
        EXPECT_EQ(script.Value("x"), static_cast<int32>(expected.m_x)) << c.m_X << " " << c.m_Z;
        EXPECT_EQ(script.Value("z"), static_cast<int32>(expected.m_z)) << c.m_X << " " << c.m_Z;
    }
    // Inside stays where it is; outside lands elsewhere.
    CScriptVariables inside(m_AI, 1, {{"x", centreX}, {"z", centreZ}});
    Clamp(inside, inside.Reference("x"), inside.Reference("z"));
    EXPECT_EQ(inside.Value("x"), centreX);
    EXPECT_EQ(inside.Value("z"), centreZ);
    CScriptVariables outside(m_AI, 1, {{"x", -10 * 4096}, {"z", centreZ}});
    Clamp(outside, outside.Reference("x"), outside.Reference("z"));
    EXPECT_NE(outside.Value("x"), -10 * 4096);
}

TEST_F(AIComputerWorldTest, ABadReferenceWritesNothing)
{
    CScriptVariables script(m_AI, 1, {{"x", -10 * 4096}, {"z", 5}});
    CScriptVariables other(m_AI, 1, {{"x", -7 * 4096}});
    // Another module's handle, and a plain number: neither names a variable
    // of the calling module.
    for (const int32 bad : {other.Reference("x"), 12345, 0, -1}) {
        Clamp(script, bad, script.Reference("z"));
        EXPECT_EQ(script.Value("x"), -10 * 4096);
        EXPECT_EQ(script.Value("z"), 5);
        EXPECT_EQ(other.Value("x"), -7 * 4096);
    }
    // Without an executor nothing is read or written either.
    CScriptStack stack{script.Reference("x"), script.Reference("z")};
    int32 cell = -1;
    EXPECT_TRUE(m_Computer.CallFunction(nullptr, kClampToWorld, stack, 2, &cell));
    EXPECT_EQ(script.Value("x"), -10 * 4096);
}

} // namespace
