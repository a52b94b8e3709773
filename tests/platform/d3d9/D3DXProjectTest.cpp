/*
 * Checks D3DXVec3Project and D3DXVec3Unproject as a pair: points go from model space to viewport
 * pixels and back, and both ends are compared. The first test passes null matrices, which count as
 * identity, so the viewport mapping alone is at work. The second builds world, view and projection
 * matrices, works out one projected point by hand and sends three points through the round trip.
 * ExpectNear compares component by component with one tolerance.
 */
#include "platform/D3DXMath.h"

#include <gtest/gtest.h>

namespace
{

void ExpectNear(const D3DXVECTOR3& got, const D3DXVECTOR3& expected, float tolerance)
{
    EXPECT_NEAR(got.x, expected.x, tolerance);
    EXPECT_NEAR(got.y, expected.y, tolerance);
    EXPECT_NEAR(got.z, expected.z, tolerance);
}

} // namespace

TEST(D3DXProject, IdentityMatricesMapClipSpaceOntoTheViewport)
{
    // Half of 64 gives 32 pixels per clip unit, with y turned over: x = 1 lands on (1 + 1) * 32 =
    // 64, y = 1 on (1 - 1) * 32 = 0.
    const D3DVIEWPORT9 viewport{0, 0, 64, 64, 0, 1};
    const struct
    {
        D3DXVECTOR3 m_In;
        D3DXVECTOR3 m_Out;
    } cases[] = {
        {D3DXVECTOR3(0, 0, 0.5f), D3DXVECTOR3(32, 32, 0.5f)},
        {D3DXVECTOR3(1, 1, 0), D3DXVECTOR3(64, 0, 0)},
        {D3DXVECTOR3(-1, -1, 1), D3DXVECTOR3(0, 64, 1)},
    };
    for (const auto& c : cases) {
        D3DXVECTOR3 screen;
        ASSERT_EQ(D3DXVec3Project(&screen, &c.m_In, &viewport, nullptr, nullptr, nullptr), &screen);
        ExpectNear(screen, c.m_Out, 0);
        D3DXVECTOR3 back;
        ASSERT_EQ(D3DXVec3Unproject(&back, &screen, &viewport, nullptr, nullptr, nullptr), &back);
        ExpectNear(back, c.m_In, 1e-6f);
    }
}

// world x view x projection in that order, the viewport's offset and depth
// range, and the inverse that undoes it all.
TEST(D3DXProject, MatricesAndViewportRoundTrip)
{
    const D3DVIEWPORT9 viewport{16, 8, 128, 96, 0.25f, 0.75f};
    D3DXMATRIX world;
    D3DXMATRIX view;
    D3DXMATRIX projection;
    D3DXMatrixTranslation(&world, 1, 0, 0);
    D3DXVECTOR3 eye(0, 0, -10);
    D3DXVECTOR3 at(0, 0, 0);
    D3DXVECTOR3 up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 2, 128.0f / 96.0f, 1, 100);
    // The translated origin lies straight ahead, one unit right, ten away.
    const D3DXVECTOR3 origin(0, 0, 0);
    D3DXVECTOR3 screen;
    D3DXVec3Project(&screen, &origin, &viewport, &projection, &view, &world);
    // x scale 1 / tan(45 degrees) / aspect = 0.75, so x / w = 0.75 / 10.
    EXPECT_NEAR(screen.x, 16 + (1 + 0.075f) * 64, 1e-3f);
    EXPECT_NEAR(screen.y, 8 + 48, 1e-3f);
    // The eye at z = -10 sees the origin at depth 10, so z / w is 0.909, which the depth range
    // 0.25 to 0.75 takes to about 0.705.
    const float ndcZ = (100.0f / 99.0f) * (10.0f - 1.0f) / 10.0f;
    EXPECT_NEAR(screen.z, 0.25f + ndcZ * 0.5f, 1e-5f);
    for (const D3DXVECTOR3& point : {D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(2, -3, 5), D3DXVECTOR3(-4, 1, 20)}) {
        D3DXVec3Project(&screen, &point, &viewport, &projection, &view, &world);
        D3DXVECTOR3 back;
        ASSERT_NE(D3DXVec3Unproject(&back, &screen, &viewport, &projection, &view, &world), nullptr);
        ExpectNear(back, point, 1e-3f);
    }
    // Singular matrices cannot be undone.
    D3DXMATRIX zero{};
    D3DXVECTOR3 back;
    EXPECT_EQ(D3DXVec3Unproject(&back, &screen, &viewport, &zero, nullptr, nullptr), nullptr);
}
