// The layer's picking and projection through the game camera: the ray
// against an object's turned box, the world point on the screen, and the
// camera's visible cells that the grid clipper draws from.

#include "al/ALCameraHandle.h"
#include "al/ALImplementation.h"
#include "tests/al/HeadlessLayerTest.h"
#include "tests/al/TopDownCamera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace
{
const float kNoTurn[4] = {0.0f, 0.0f, 0.0f, 1.0f};
const float kOrigin[3] = {0.0f, 0.0f, 0.0f};

CFixedVector3 Corner(float x, float height, float z)
{
    return CFixedVector3(static_cast<int64>(x * 4096.0f), static_cast<int64>(height * 4096.0f),
                         static_cast<int64>(z * 4096.0f));
}

// The static form with the ray from origin along direction (unit length).
bool RayHits(const float origin[3], const float direction[3], float scale, const CFixedVector3& low,
             const CFixedVector3& high, const float at[3], float hit[3], const float turn[4] = kNoTurn)
{
    const float farPoint[3] = {origin[0] + direction[0] * 1000.0f, origin[1] + direction[1] * 1000.0f,
                               origin[2] + direction[2] * 1000.0f};
    float distance = -1.0f;
    return CALImplementation::IntersectRayWithBox(origin, farPoint, at, turn, scale, low, high, distance, hit);
}

// A turn about the up axis.
void TurnAboutUp(float degrees, float out[4])
{
    const float half = degrees * 0.5f * 3.14159265f / 180.0f;
    out[0] = 0.0f;
    out[1] = std::sin(half);
    out[2] = 0.0f;
    out[3] = std::cos(half);
}

const float kAlongX[3] = {1.0f, 0.0f, 0.0f};
} // namespace

TEST(ALPickingTest, HitsMissesAndHitPoints)
{
    const CFixedVector3 low = Corner(-1.0f, -1.0f, -1.0f);
    const CFixedVector3 high = Corner(1.0f, 1.0f, 1.0f);
    const float at[3] = {10.0f, 0.0f, 0.0f};
    float hit[3] = {};
    ASSERT_TRUE(RayHits(kOrigin, kAlongX, 1.0f, low, high, at, hit));
    EXPECT_FLOAT_EQ(hit[0], 9.0f);
    // The scale grows the box about the object's position.
    ASSERT_TRUE(RayHits(kOrigin, kAlongX, 3.0f, low, high, at, hit));
    EXPECT_FLOAT_EQ(hit[0], 7.0f);
    // Pointing away, or passing beside it.
    const float back[3] = {-1.0f, 0.0f, 0.0f};
    EXPECT_FALSE(RayHits(kOrigin, back, 1.0f, low, high, at, hit));
    const float beside[3] = {0.0f, 5.0f, 0.0f};
    EXPECT_FALSE(RayHits(beside, kAlongX, 1.0f, low, high, at, hit));
    // From inside the box the hit is where the ray leaves it.
    const float inside[3] = {10.5f, 0.0f, 0.0f};
    ASSERT_TRUE(RayHits(inside, kAlongX, 1.0f, low, high, at, hit));
    EXPECT_FLOAT_EQ(hit[0], 11.0f);
    // A negative scale mirrors the box; it is still a box.
    ASSERT_TRUE(RayHits(kOrigin, kAlongX, -2.0f, low, high, at, hit));
    EXPECT_FLOAT_EQ(hit[0], 8.0f);
    // A ray of no length points nowhere.
    float distance = 0.0f;
    EXPECT_FALSE(CALImplementation::IntersectRayWithBox(kOrigin, kOrigin, at, kNoTurn, 1.0f, low, high, distance, hit));
}

TEST(ALPickingTest, BoxCornersTakeTheHeightAsTheUpAxis)
{
    // Height 5 to 6 above the ground square around (0, 0).
    const CFixedVector3 low = Corner(-1.0f, 5.0f, -1.0f);
    const CFixedVector3 high = Corner(1.0f, 6.0f, 1.0f);
    const float down[3] = {0.0f, -1.0f, 0.0f};
    const float above[3] = {0.0f, 20.0f, 0.0f};
    float hit[3] = {};
    ASSERT_TRUE(RayHits(above, down, 1.0f, low, high, kOrigin, hit));
    EXPECT_FLOAT_EQ(hit[1], 6.0f);
    const float across[3] = {-10.0f, 0.5f, 0.0f};
    EXPECT_FALSE(RayHits(across, kAlongX, 1.0f, low, high, kOrigin, hit));
}

TEST(ALPickingTest, AFlatBoxIsHitOnlyInItsPlane)
{
    const CFixedVector3 low = Corner(-1.0f, 0.0f, -1.0f);
    const CFixedVector3 high = Corner(1.0f, 0.0f, 1.0f);
    float hit[3] = {};
    // Parallel to the plane but above it: a miss, not a hit at any height.
    const float above[3] = {-5.0f, 2.0f, 0.0f};
    EXPECT_FALSE(RayHits(above, kAlongX, 1.0f, low, high, kOrigin, hit));
    const float slanted[3] = {0.70710678f, -0.70710678f, 0.0f};
    const float start[3] = {-2.0f, 2.0f, 0.0f};
    ASSERT_TRUE(RayHits(start, slanted, 1.0f, low, high, kOrigin, hit));
    EXPECT_NEAR(hit[0], 0.0f, 1e-5);
    EXPECT_NEAR(hit[1], 0.0f, 1e-5);
}

namespace
{
class ALPickingLayerTest : public CHeadlessLayerTest
{
protected:
    void SetUp() override
    {
        CHeadlessLayerTest::SetUp();
        StartLayer();
    }
    CALCameraHandle& Camera() { return *m_Layer->GetCameraHandle(); }
};
} // namespace

TEST_F(ALPickingLayerTest, TheRayFromTheEyeMeetsBoxesTurnedAboutTheUpAxis)
{
    const float eye[3] = {0.0f, 0.0f, 0.0f};
    const float target[3] = {10.0f, 0.0f, 0.0f};
    Camera().SetEyeAndTarget(eye, target, 0);
    // A box 2 wide, 2 high and 4 long on z, at 10 along the ray.
    const CFixedVector3 low = Corner(-1.0f, -1.0f, -2.0f);
    const CFixedVector3 high = Corner(1.0f, 1.0f, 2.0f);
    const float at[3] = {10.0f, 0.0f, 0.0f};
    const float farPoint[3] = {100.0f, 0.0f, 0.0f};
    for (float degrees : {0.0f, 45.0f, 90.0f, 135.0f}) {
        for (float scale : {1.0f, 2.0f}) {
            float turn[4];
            TurnAboutUp(degrees, turn);
            // Through the centre the ray leaves the first slab it meets: the
            // box's x half (1) seen along cos, its z half (2) along sin.
            const float c = std::fabs(std::cos(degrees * 3.14159265f / 180.0f));
            const float s = std::fabs(std::sin(degrees * 3.14159265f / 180.0f));
            float enter = 1e9f;
            if (c > 1e-4f)
                enter = std::min(enter, scale * 1.0f / c);
            if (s > 1e-4f)
                enter = std::min(enter, scale * 2.0f / s);
            float distance = -1.0f;
            float hit[3] = {};
            ASSERT_TRUE(m_Layer->IntersectRayWithBox(at, turn, scale, low, high, farPoint, distance, hit))
                << degrees << " " << scale;
            EXPECT_NEAR(distance, 10.0f - enter, 1e-3) << degrees << " " << scale;
            EXPECT_NEAR(hit[0], 10.0f - enter, 1e-3) << degrees << " " << scale;
            EXPECT_NEAR(hit[1], 0.0f, 1e-4);
            EXPECT_NEAR(hit[2], 0.0f, 1e-4) << "the hit is turned back onto the ray";
        }
    }
    // The box moved by 1.5 across the ray: its long side still reaches the
    // ray, the quarter-turned box (1 to each side) does not.
    float unturned[4];
    float quarter[4];
    TurnAboutUp(0.0f, unturned);
    TurnAboutUp(90.0f, quarter);
    float distance = -1.0f;
    float hit[3] = {};
    const float moved[3] = {at[0], at[1], at[2] - 1.5f};
    EXPECT_TRUE(m_Layer->IntersectRayWithBox(moved, unturned, 1.0f, low, high, farPoint, distance, hit));
    EXPECT_NEAR(distance, 9.0f, 1e-3);
    EXPECT_FALSE(m_Layer->IntersectRayWithBox(moved, quarter, 1.0f, low, high, farPoint, distance, hit));
    // Seen from elsewhere, the same far point gives another ray.
    const float otherEye[3] = {10.0f, 50.0f, 0.0f};
    Camera().SetEyeAndTarget(otherEye, at, 0);
    const float below[3] = {10.0f, -50.0f, 0.0f};
    ASSERT_TRUE(m_Layer->IntersectRayWithBox(at, unturned, 1.0f, low, high, below, distance, hit));
    EXPECT_NEAR(distance, 49.0f, 1e-3);
    EXPECT_NEAR(hit[1], 1.0f, 1e-4);
}

TEST_F(ALPickingLayerTest, WorldToScreenProjectsThroughTheGameCamera)
{
    const float eye[3] = {30.0f, 60.0f, -40.0f};
    const float target[3] = {5.0f, 2.0f, 12.0f};
    Camera().SetEyeAndTarget(eye, target, 0);
    float screen[2] = {-1.0f, -1.0f};
    float depth = -1.0f;
    ASSERT_TRUE(m_Layer->WorldToScreen(target, screen, &depth));
    EXPECT_NEAR(screen[0], 32.0f, 1e-3);
    EXPECT_NEAR(screen[1], 32.0f, 1e-3);
    EXPECT_GT(depth, 0.0f);
    EXPECT_LT(depth, 1.0f);
    // The way back: the centre's ground point is the target again.
    CFixedVector3 ground(0, 2 * 4096, 0);
    const int32 centre[2] = {32, 32};
    ASSERT_TRUE(m_Layer->ScreenToWorldFixed(centre, ground));
    EXPECT_NEAR(static_cast<double>(ground.m_x) / 4096.0, 5.0, 0.02);
    // The viewport size of the layer scales the answer.
    m_Layer->SetViewportSize(640, 480);
    ASSERT_TRUE(m_Layer->WorldToScreen(target, screen));
    EXPECT_NEAR(screen[0], 320.0f, 1e-2);
    EXPECT_NEAR(screen[1], 240.0f, 1e-2);
    // Behind the eye nothing is on the screen.
    const float behind[3] = {55.0f, 118.0f, -92.0f};
    EXPECT_FALSE(m_Layer->WorldToScreen(behind, screen));
}

TEST_F(ALPickingLayerTest, TheScreenRayRunsFromTheEyeThroughWhatProjectsThere)
{
    const float eye[3] = {30.0f, 60.0f, -40.0f};
    const float target[3] = {5.0f, 2.0f, 12.0f};
    Camera().SetEyeAndTarget(eye, target, 0);
    m_Layer->SetViewportSize(640, 480);
    const float points[3][3] = {{5.0f, 2.0f, 12.0f}, {9.0f, 0.0f, 20.0f}, {-3.0f, 5.0f, 4.0f}};
    for (const auto& point : points) {
        float screen[2];
        ASSERT_TRUE(m_Layer->WorldToScreen(point, screen));
        const int32 pixel[2] = {static_cast<int32>(std::lround(screen[0])), static_cast<int32>(std::lround(screen[1]))};
        float origin[3];
        float direction[3];
        ASSERT_TRUE(m_Layer->ScreenToRay(pixel, origin, direction));
        for (int32 axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(origin[axis], eye[axis], 1e-3);
        EXPECT_NEAR(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2], 1.0f,
                    1e-4);
        // The point lies on the ray within the pixel's rounding.
        float toPoint[3];
        float along = 0.0f;
        for (int32 axis = 0; axis < 3; ++axis) {
            toPoint[axis] = point[axis] - origin[axis];
            along += toPoint[axis] * direction[axis];
        }
        float off = 0.0f;
        for (int32 axis = 0; axis < 3; ++axis) {
            const float d = toPoint[axis] - along * direction[axis];
            off += d * d;
        }
        EXPECT_GT(along, 0.0f);
        EXPECT_LT(std::sqrt(off), 0.002f * along) << point[0];
    }
    // An empty viewport has no ray.
    m_Layer->SetViewportSize(0, 0);
    float origin[3];
    float direction[3];
    const int32 centre[2] = {0, 0};
    EXPECT_FALSE(m_Layer->ScreenToRay(centre, origin, direction));
}

TEST(ALPickingTest, WithoutACameraNothingProjectsAndNothingIsPicked)
{
    CALImplementation layer;
    float screen[2] = {7.0f, 7.0f};
    EXPECT_FALSE(layer.WorldToScreen(kOrigin, screen));
    EXPECT_EQ(screen[0], 7.0f);
    float distance = 0.0f;
    float hit[3] = {};
    const float farPoint[3] = {1.0f, 0.0f, 0.0f};
    EXPECT_FALSE(layer.IntersectRayWithBox(kOrigin, kNoTurn, 1.0f, Corner(-1, -1, -1), Corner(1, 1, 1), farPoint,
                                           distance, hit));
    const int32 pixel[2] = {1, 1};
    float direction[3];
    EXPECT_FALSE(layer.ScreenToRay(pixel, hit, direction));
    layer.UpdateVisibleCells(RECT {0, 0, 15, 15});
    std::vector<RECT> visible {RECT {1, 1, 1, 1}};
    layer.GetVisibleRects(visible);
    EXPECT_TRUE(visible.empty());
    EXPECT_FALSE(layer.IsCellVisible(3, 3));
}

namespace
{
class ALVisibleCellsTest : public ALPickingLayerTest
{
protected:
    // The frustum plane's value at the ground cell's centre.
    float PlaneAt(int32 plane, int32 x, int32 y) const
    {
        const float(&p)[4] = m_Layer->GetFrustum().m_Planes[plane];
        return p[0] * (static_cast<float>(x) + 0.5f) + p[2] * (static_cast<float>(y) + 0.5f) + p[3];
    }
    bool CentreInside(int32 x, int32 y) const
    {
        for (int32 plane = 0; plane < 6; ++plane)
            if (PlaneAt(plane, x, y) <= 0.0f)
                return false;
        return true;
    }
};
} // namespace

TEST_F(ALVisibleCellsTest, ACameraLookingStraightDownSeesTheCellsUnderItsFrustum)
{
    // 50 above (40, 40) of a 128 x 128 world, with a lens of 0.75: the view
    // covers about 20 cells to each side.
    const float up[3] = {0.0f, 0.0f, 1.0f};
    const float eye[3] = {40.0f, 50.0f, 40.0f};
    const float target[3] = {40.0f, 0.0f, 40.0f};
    Camera().SetFieldOfView(0.75f, 0);
    Camera().SetBackClip(1000.0f, 0);
    Camera().SetUpEyeAndTarget(up, 0.0f, eye, target, 0);
    const RECT world {0, 0, 127, 127};
    m_Layer->UpdateVisibleCells(world);
    std::vector<RECT> rects;
    m_Layer->GetVisibleRects(rects);
    ASSERT_FALSE(rects.empty());
    const float halfSpan = 50.0f * std::tan(0.375f);
    int32 largest = 0;
    for (const RECT& rect : rects) {
        EXPECT_LE(rect.left, rect.right);
        EXPECT_LE(rect.top, rect.bottom);
        largest = std::max<int32>(largest, std::max(rect.right - rect.left + 1, rect.bottom - rect.top + 1));
    }
    int32 inside = 0;
    for (int32 y = 0; y <= 127; ++y) {
        for (int32 x = 0; x <= 127; ++x) {
            const bool marked = m_Layer->IsCellVisible(x, y);
            if (CentreInside(x, y)) {
                ++inside;
                EXPECT_TRUE(marked) << x << "," << y;
            }
            if (!marked)
                continue;
            // Rectangles near a plane count, so a marked cell may lie
            // outside, but never farther than the rectangle's side and one.
            const float bound = halfSpan + static_cast<float>(2 * largest + 1);
            EXPECT_LE(std::fabs(static_cast<float>(x) + 0.5f - 40.0f), bound) << x << "," << y;
            EXPECT_LE(std::fabs(static_cast<float>(y) + 0.5f - 40.0f), bound) << x << "," << y;
        }
    }
    // The footprint reaches 50 tan(0.375) = 19.7 to each side of (40, 40):
    // the centres 20.5 to 59.5, 40 a side.
    EXPECT_EQ(inside, 40 * 40);
    EXPECT_FALSE(m_Layer->IsCellVisible(128, 40)) << "outside the world rectangle";
    EXPECT_FALSE(m_Layer->IsCellVisible(-1, 40));
}

TEST_F(ALVisibleCellsTest, SmallRectanglesAreAppendedWholeAndUnseenOnesNot)
{
    QuorTest::LookStraightDown(*m_Layer, 12.0f, 12.0f, 8.0f, 64, 64, 50.0f);
    // A 4 x 4 rectangle is never split, wholly inside or not.
    m_Layer->UpdateVisibleCells(RECT {10, 10, 13, 13});
    std::vector<RECT> rects;
    m_Layer->GetVisibleRects(rects);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].left, 10);
    EXPECT_EQ(rects[0].top, 10);
    EXPECT_EQ(rects[0].right, 13);
    EXPECT_EQ(rects[0].bottom, 13);
    for (int32 y = 10; y <= 13; ++y)
        for (int32 x = 10; x <= 13; ++x)
            EXPECT_TRUE(m_Layer->IsCellVisible(x, y));
    // Far away from the view: nothing, and the grid is empty.
    m_Layer->UpdateVisibleCells(RECT {200, 200, 203, 203});
    m_Layer->GetVisibleRects(rects);
    EXPECT_TRUE(rects.empty());
    EXPECT_FALSE(m_Layer->IsCellVisible(201, 201));
    // An inverted rectangle holds no cells.
    m_Layer->UpdateVisibleCells(RECT {5, 5, 4, 4});
    m_Layer->GetVisibleRects(rects);
    EXPECT_TRUE(rects.empty());
}
