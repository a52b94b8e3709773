// The cloth render object: its defaults, the furl animation on the engine's
// clock (two seconds to furl, a reversal mirrored part-way), the world matrix
// scaled towards the mesh's furl axis, the damage vector and the bounds.

#include "render/cloth/ClothMesh.h"
#include "render/cloth/ClothRenderObject.h"
#include "render/cloth/ClothSimulation.h"
#include "render/core/RenderEngine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// Gives the tests an engine whose clock stands still until At moves it, so furl times can be
// checked to the millisecond. The engine is declared before the object and so outlives it, which
// matters because the object keeps a plain pointer to it.
class ClothRenderObjectTest : public ::testing::Test
{
protected:
    ClothRenderObjectTest() { m_Object.engine = &m_Engine; }
    void At(int32 ms) { m_Engine.m_TotalTime = ms; }

    CRenderEngine m_Engine;
    CClothRenderObject m_Object;
};

// Catches NaN as well as infinity, which a length comparison alone would not tell apart from an
// ordinary mismatch.
bool Finite(const D3DXMATRIX& m)
{
    for (int32 r = 0; r < 4; ++r)
        for (int32 c = 0; c < 4; ++c)
            if (!std::isfinite(m.m[r][c]))
                return false;
    return true;
}

} // namespace

TEST_F(ClothRenderObjectTest, DefaultsAndBoundsWithoutSimulation)
{
    EXPECT_EQ(m_Object.Flags, 3u);
    EXPECT_EQ(m_Object.Colour, 0xFFFFFFFFu);
    EXPECT_EQ(m_Object.FurlFactor, 1.0f);
    EXPECT_EQ(m_Object.GetMemoryUsage(), 164);
    // A null simulation is answered with 0, and the object goes on without one: its centre is then
    // its position and its extent and radius are zero.
    EXPECT_EQ(m_Object.SetSimulation(nullptr), 0);
    const float position[3] = {3.0f, 4.0f, 5.0f};
    m_Object.SetPosition(position);
    D3DXVECTOR3 centre, extent;
    m_Object.GetCenter(centre);
    m_Object.GetHalfExtent(extent);
    EXPECT_EQ(centre, D3DXVECTOR3(3.0f, 4.0f, 5.0f));
    EXPECT_EQ(extent, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(m_Object.GetRadius(), 0.0f);
    EXPECT_EQ(m_Object.GetCriterionCount(), 0);

    // With a simulation the box goes through the world matrix.
    CClothSimulation simulation;
    // Bounds not set here are zero, so the box has its middle at (0, 1, 0) and half sizes (1, 1,
    // 0). Scale 2 and position (3, 4, 5) take the middle to (3, 6, 5) and the half sizes to (2, 2,
    // 0).
    simulation.BoundsMin[0] = -1.0f;
    simulation.BoundsMax[0] = 1.0f;
    simulation.BoundsMax[1] = 2.0f;
    ASSERT_EQ(m_Object.SetSimulation(&simulation), 1);
    m_Object.SetScale(2.0f);
    m_Object.UpdateWorldMatrix();
    m_Object.GetCenter(centre);
    m_Object.GetHalfExtent(extent);
    EXPECT_EQ(centre, D3DXVECTOR3(3.0f, 6.0f, 5.0f));
    EXPECT_EQ(extent, D3DXVECTOR3(2.0f, 2.0f, 0.0f));
    // The simulation is a local variable, so Reset may only drop the pointer and not delete it.
    m_Object.Reset();
    EXPECT_EQ(m_Object.GetSimulation(), nullptr);
    EXPECT_EQ(m_Object.engine, nullptr);
}

TEST_F(ClothRenderObjectTest, FurlingTakesTwoSecondsAndAReversalStartsFromTheMirroredPoint)
{
    At(10000);
    m_Object.SetFurled(true);
    EXPECT_EQ(m_Object.GetFurlState(), CClothRenderObject::FURL_FURLING);
    EXPECT_EQ(m_Object.FurlStart, 10000u) << "from rest the whole fold lies ahead";
    // A repeated request must not restart the clock; a caller that asks in each frame would
    // otherwise never see the fold finish.
    m_Object.SetFurled(true);
    EXPECT_EQ(m_Object.FurlStart, 10000u) << "already furling";
    int32 furledAt = -1;
    // Steps of 33 ms do not hit 12000 exactly. The first one at or after it is 12013, hence the
    // window of one step for furledAt.
    for (int32 t = 10000; t <= 12500; t += 33) {
        At(t);
        m_Object.UpdateWorldMatrix();
        ASSERT_GE(m_Object.FurlFactor, 0.0f) << t;
        ASSERT_LE(m_Object.FurlFactor, 1.0f) << t;
        if (furledAt < 0 && m_Object.GetFurlState() == CClothRenderObject::FURL_FURLED)
            furledAt = t;
    }
    EXPECT_GE(furledAt, 12000);
    EXPECT_LT(furledAt, 12033);
    m_Object.UpdateWorldMatrix();
    EXPECT_EQ(m_Object.FurlFactor, 0.0f);

    // Setting from furling begun 0.3 s ago starts 680 ms into the setting.
    CClothRenderObject other;
    other.engine = &m_Engine;
    At(20000);
    other.SetFurled(true);
    At(20300);
    // Progress is mirrored as a share of the duration, and the two directions differ in length:
    // 300 of 2000 ms is 15 percent folded, so 85 percent of the 800 ms setting counts as done,
    // which is 680 ms. The start is moved back by that much.
    other.SetFurled(false);
    EXPECT_EQ(other.GetFurlState(), CClothRenderObject::FURL_SETTING);
    EXPECT_EQ(other.FurlStart, 20300u - 680u);
    // And back 0.1 s later, 780 ms into the setting: 20 ms of it left is
    // 50 ms of the fold done.
    At(20400);
    // The same rule the other way: 780 of 800 ms leaves 2.5 percent, and 2.5 percent of 2000 ms is
    // 50 ms.
    other.SetFurled(true);
    EXPECT_EQ(other.GetFurlState(), CClothRenderObject::FURL_FURLING);
    EXPECT_EQ(other.FurlStart, 20400u - 50u);
}

TEST_F(ClothRenderObjectTest, TheWorldMatrixShrinksAtRightAnglesToTheFurlAxisOnly)
{
    CClothMesh mesh;
    CClothSimulation simulation;
    simulation.Mesh = &mesh;
    ASSERT_EQ(m_Object.SetSimulation(&simulation), 1);
    At(1000);
    m_Object.SetFurled(true);
    // Halfway through the fold, so the factor has certainly left 1 when the matrix is built.
    At(2000);
    // A mesh without furl axis keeps its affine matrix while the factor moves.
    m_Object.UpdateWorldMatrix();
    EXPECT_LT(m_Object.FurlFactor, 1.0f);
    EXPECT_TRUE(D3DXMatrixIsIdentity(&m_Object.World));

    struct SCase {
        float m_Axis[3];
    };
    // The axis may point either way and need not have unit length; the last one is 2 long and must
    // still give a length of 1 along it.
    const SCase cases[] = {{{1.0f, 0.0f, 0.0f}}, {{-1.0f, 0.0f, 0.0f}}, {{0.0f, 0.0f, 2.0f}}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m_Axis[0] << " " << c.m_Axis[2]);
        std::copy(c.m_Axis, c.m_Axis + 3, mesh.FurlAxis);
        // A stale value on purpose. In the furled state the update has to replace it with 0.
        m_Object.FurlFactor = 0.25f;
        m_Object.FurlState = CClothRenderObject::FURL_FURLED;
        m_Object.UpdateWorldMatrix();
        ASSERT_TRUE(Finite(m_Object.World));
        // Read after the update, so s is 0 here: the cloth is squeezed flat onto its axis and the
        // matrix must stay finite even then.
        const float s = std::sqrt(m_Object.FurlFactor);
        ASSERT_EQ(m_Object.FurlFactor, 0.0f);
        // Lengths along the axis stay; across it they go with the factor.
        D3DXVECTOR3 along(c.m_Axis), across(0.0f, 1.0f, 0.0f), a, b;
        D3DXVec3Normalize(&along, &along);
        D3DXVec3TransformNormal(&a, &along, &m_Object.World);
        D3DXVec3TransformNormal(&b, &across, &m_Object.World);
        EXPECT_NEAR(D3DXVec3Length(&a), 1.0f, 1e-5f);
        EXPECT_NEAR(D3DXVec3Length(&b), s, 1e-5f);
        // The static function takes the scale itself, without a square root: 0.5 gives a length of
        // 0.5 across the axis.
        const D3DXMATRIX half = CClothRenderObject::FurlMatrix(c.m_Axis, 0.5f);
        ASSERT_TRUE(Finite(half));
        D3DXVec3TransformNormal(&a, &along, &half);
        D3DXVec3TransformNormal(&b, &across, &half);
        EXPECT_NEAR(D3DXVec3Length(&a), 1.0f, 1e-5f);
        EXPECT_NEAR(D3DXVec3Length(&b), 0.5f, 1e-5f);
        EXPECT_TRUE(m_Object.Flags & CClothRenderObject::kTransformChanged);
    }
}

TEST(ClothRenderObject, TheDamageVectorRunsFromUnharmedToWrecked)
{
    struct SCase {
        uint8 m_Damage;
        D3DXVECTOR4 m_Vector;
    };
    // Only the two ends of the range are checked: damage 0 and the largest value a byte can hold.
    const SCase cases[] = {{0, {0.0f, 1.0f, 0.0f, 0.0f}}, {255, {1.0f, 0.7f, 1.0f, 0.8f}}};
    for (const SCase& c : cases) {
        const D3DXVECTOR4 v = CClothRenderObject::DamageVector(c.m_Damage);
        // The cast makes a failure print a number; a uint8 would be streamed as a character.
        EXPECT_NEAR(v.x, c.m_Vector.x, 1e-5f) << int32(c.m_Damage);
        EXPECT_NEAR(v.y, c.m_Vector.y, 1e-5f) << int32(c.m_Damage);
        EXPECT_NEAR(v.z, c.m_Vector.z, 1e-5f) << int32(c.m_Damage);
        EXPECT_NEAR(v.w, c.m_Vector.w, 1e-5f) << int32(c.m_Damage);
    }
}
