// The shadow map's fit to the view without a device: the trapezoid's map
// onto the square, the layouts' records and atlas rectangles, the depth
// vector, the wedge layout's empty faces and the degenerate views.

#include "render/effects/ShadowFitting.h"

#include "engine/base/Geometry3D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

// The vector must not be zero, since its length is the divisor.
D3DXVECTOR3 Normalised(const D3DXVECTOR3& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return D3DXVECTOR3(v.x / length, v.y / length, v.z / length);
}

// A camera at the position looking at the target (perspective 0.9 rad,
// square, near 1, far 500) and the sun along the direction.
SShadowFitInput Input(const D3DXVECTOR3& eye, const D3DXVECTOR3& target, const D3DXVECTOR3& sun, uint32 mode,
                      uint32 clip = SC_NONE)
{
    SShadowFitInput input;
    input.cameraPosition = eye;
    input.cameraDirection = Normalised(target - eye);
    // The field of view and far plane repeat the values given to BuildPerspectiveMatrix below.
    // Change them together, or the input will describe a different view from its own matrix.
    input.fieldOfView = 0.9f;
    input.farPlane = 500.0f;
    D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
    // Looking almost straight up or down, the view direction is nearly parallel to the Y axis and
    // a look-at matrix cannot be built from the two. Z serves as up instead, for example for the
    // camera at height 20 looking at the ground below it.
    if (std::fabs(input.cameraDirection.y) > 0.99f)
        up = D3DXVECTOR3(0.0f, 0.0f, 1.0f);
    D3DXMATRIX view;
    BuildLookAtMatrix(&view, &eye, &target, &up, 0.0f);
    D3DXMATRIX projection;
    BuildPerspectiveMatrix(&projection, 1.0f, 500.0f, 0.9f, 1.0f);
    // D3DX multiplies row vectors from the left, so view comes before projection. The inverse
    // takes the corners of clip space back to the world, which is where the fit gets its frustum
    // from.
    const D3DXMATRIX viewProjection = view * projection;
    MatrixInverseOrIdentity(&input.inverseViewProjection, &viewProjection);
    input.hasSun = true;
    input.sunPosition = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    input.sunDirection = Normalised(sun);
    input.mode = mode;
    input.clip = clip;
    input.mapWidth = 1024;
    input.mapHeight = 512;
    // Device type 3 gets no half-texel shift in TextureAdjust, so the texture matrices here map
    // exactly onto 0 to 1.
    input.deviceType = 3;
    return input;
}

bool FiniteMatrix(const D3DXMATRIX& m)
{
    // One NaN or infinity in any of the 16 cells fails the matrix.
    for (int32 r = 0; r < 4; ++r)
        for (int32 c = 0; c < 4; ++c)
            if (!std::isfinite(m.m[r][c]))
                return false;
    return true;
}

D3DXVECTOR2 Project(const D3DXVECTOR3& p, const D3DXMATRIX& m)
{
    D3DXVECTOR4 out;
    const D3DXVECTOR4 in(p.x, p.y, p.z, 1.0f);
    D3DXVec4Transform(&out, &in, &m);
    // The division by w is needed because the trapezoid map is a perspective one; without it the
    // corners would not land on the square. Depth is dropped.
    return D3DXVECTOR2(out.x / out.w, out.y / out.w);
}

} // namespace

TEST(ShadowFittingTest, TheTrapezoidMapsOntoTheSquareTopAtMinusOneBaseAtPlusOne)
{
    SShadowTrapezoid trapezoid;
    // The long edge (length 10) lies at x = 10 and the short one (length 2) at x = 0, so the
    // trapezoid's axis runs along x and has to be turned onto the square's y.
    trapezoid.t[0] = D3DXVECTOR3(10.0f, -5.0f, 0.0f);
    trapezoid.t[1] = D3DXVECTOR3(10.0f, 5.0f, 0.0f);
    trapezoid.t[2] = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    trapezoid.t[3] = D3DXVECTOR3(0.0f, -1.0f, 0.0f);
    D3DXMATRIX square;
    ASSERT_TRUE(ShadowFitting::TrapezoidToSquare(trapezoid, square));
    const float expectedY[4] = {1.0f, 1.0f, -1.0f, -1.0f};
    for (int32 i = 0; i < 4; ++i) {
        const D3DXVECTOR2 p = Project(trapezoid.t[i], square);
        // Only the distance from the middle is fixed here. Which corner goes left is left open,
        // and the product check after the loop makes sure that the two differ.
        EXPECT_NEAR(std::fabs(p.x), 1.0f, 1e-4f) << "corner " << i;
        EXPECT_NEAR(p.y, expectedY[i], 1e-4f) << "corner " << i;
    }
    // The two corners of one edge land on opposite sides.
    EXPECT_LT(Project(trapezoid.t[0], square).x * Project(trapezoid.t[1], square).x, 0.0f);
    // The square's centre corresponds to the crossing of the diagonals, here at x = 1.67, and not
    // to the midpoint x = 5. The point is therefore only asked to lie inside, not at 0.
    const D3DXVECTOR2 inside = Project(D3DXVECTOR3(5.0f, 0.0f, 0.0f), square);
    EXPECT_LT(std::fabs(inside.x), 1.0f);
    EXPECT_LT(std::fabs(inside.y), 1.0f);
    // (10 + 2) / 2 * 10 = 60.
    EXPECT_NEAR(ShadowFitting::TrapezoidArea(trapezoid), 60.0f, 1e-3f);

    // Four equal points have no edge: no matrix, the output untouched.
    D3DXMATRIX kept;
    D3DXMatrixIdentity(&kept);
    // The output is set to identity beforehand so that a write on the failing path would show.
    EXPECT_FALSE(ShadowFitting::TrapezoidToSquare(SShadowTrapezoid {}, kept));
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    EXPECT_EQ(kept, identity);
}

TEST(ShadowFittingTest, EachLayoutRecordsItsCascadesAndTheViewFitsInsideThem)
{
    const D3DXVECTOR3 eye(0.0f, 40.0f, -60.0f);
    const D3DXVECTOR3 target(0.0f, 0.0f, 40.0f);
    const D3DXVECTOR3 sun(0.6f, -1.0f, 0.3f);
    const struct
    {
        uint32 mode;
        int32 layout;
        // Layout 0 gives one record at most and layout 1 gives two; SM_USM fits nothing and leaves
        // the list empty.
        size_t records;
    } cases[] = {{SM_USM, 0, 0}, {SM_TSM, 0, 1}, {SM_CTSM, 1, 2}, {SM_CGTSM, 1, 2}};
    for (const auto& c : cases) {
        for (uint32 clip : {SC_NONE, SC_FPC, SC_USC, SC_FUSC}) {
            SCOPED_TRACE(testing::Message() << "mode " << c.mode << " clip " << clip);
            const SShadowFitInput input = Input(eye, target, sun, c.mode, clip);
            SShadowFitState state;
            // The caller chooses the layout before the fit, and Fit may lower it when the view
            // does not suit. The check afterwards shows that this view causes no such fallback.
            state.layout = c.layout;
            ShadowFitting::Fit(input, state);
            EXPECT_EQ(state.layout, c.layout);
            ASSERT_EQ(state.cascades.size(), c.records);
            // All four slots are checked, not only those with a record, so unused matrices must be
            // finite too.
            for (int32 i = 0; i < 4; ++i) {
                EXPECT_TRUE(FiniteMatrix(state.vp[i]));
                EXPECT_TRUE(FiniteMatrix(state.vpp[i]));
            }
            for (size_t r = 0; r < state.cascades.size(); ++r) {
                const SHADOW_CASCADE& record = state.cascades[r];
                EXPECT_EQ(record.index, static_cast<int32>(r));
                EXPECT_FLOAT_EQ(record.width, record.x1 - record.x0);
                EXPECT_FLOAT_EQ(record.height, 1.0f);
                // Two cascades stand side by side, each half the atlas wide and of full height: x0
                // is 0 for the first and 0.5 for the second. A single one starts at 0.
                EXPECT_FLOAT_EQ(record.x0, c.records == 2 ? 0.5f * static_cast<float>(r) : 0.0f);
                EXPECT_EQ(record.vp, state.vp[r]);
            }
            // Clipping cuts the view down and two cascades divide it between them, so only the
            // single unclipped cascade has to hold all eight corners.
            if (c.records == 1 && clip == SC_NONE) {
                // The whole view, seen from the sun, lies inside the cascade.
                const SShadowFrustum world = ShadowFitting::WorldFrustum(input);
                for (int32 k = 0; k < 4; ++k)
                    for (const D3DXVECTOR3& corner : {world.nearCorner[k], world.farCorner[k]}) {
                        const D3DXVECTOR2 p = Project(corner, state.vp[0]);
                        EXPECT_LE(std::fabs(p.x), 1.001f);
                        EXPECT_LE(std::fabs(p.y), 1.001f);
                        // The texture matrix puts it inside the map.
                        const D3DXVECTOR2 uv = Project(corner, state.vpp[0]);
                        EXPECT_GE(uv.x, -0.001f);
                        EXPECT_LE(uv.x, 1.001f);
                        EXPECT_GE(uv.y, -0.001f);
                        EXPECT_LE(uv.y, 1.001f);
                    }
            }
        }
    }
}

TEST(ShadowFittingTest, TheTwoCascadeSplitPlaneSeparatesNearFromFar)
{
    const SShadowFitInput input = Input(D3DXVECTOR3(0, 40, -60), D3DXVECTOR3(0, 0, 40), D3DXVECTOR3(0.6f, -1, 0.3f),
                                        SM_CTSM);
    SShadowFitState state;
    state.layout = 1;
    ShadowFitting::Fit(input, state);
    const D3DXPLANE& p = state.split;
    // The plane is not normalised, so the value is no true distance; only its sign is used.
    const auto side = [&p](const D3DXVECTOR3& v) { return p.a * v.x + p.b * v.y + p.c * v.z + p.d; };
    const SShadowFrustum world = ShadowFitting::WorldFrustum(input);
    const D3DXVECTOR3 nearPoint = world.nearCentre;
    const D3DXVECTOR3 farPoint = world.farCentre;
    // A negative product means opposite sides, whichever way the plane's normal points.
    EXPECT_LT(side(nearPoint) * side(farPoint), 0.0f) << "the view's near and far ends lie on both sides";
}

TEST(ShadowFittingTest, TheDepthVectorStartsAHundredAndFiftyBeforeTheNearestCorner)
{
    const SShadowFitInput input = Input(D3DXVECTOR3(0, 40, -60), D3DXVECTOR3(0, 0, 40), D3DXVECTOR3(0.6f, -1, 0.3f),
                                        SM_TSM);
    SShadowFitState state;
    const SShadowFrustum light = ShadowFitting::ComputeFrustumCorners(input, state);
    // The nearest corner is the smallest z among the eight corners in light space; the depth range
    // is anchored to it.
    float zMin = 1e30f;
    for (int32 k = 0; k < 4; ++k)
        zMin = std::min({zMin, light.nearCorner[k].z, light.farCorner[k].z});
    const D3DXVECTOR4 depth = ShadowFitting::DepthVector(input, light);
    // The world point whose light-space z is zMin - 150: its depth is 0.
    D3DXMATRIX inverse;
    const D3DXMATRIX view = ShadowFitting::GetLightViewMatrix(input);
    MatrixInverseOrIdentity(&inverse, &view);
    D3DXVECTOR3 world;
    // The x and y are arbitrary, because depth may depend only on the distance along the light.
    const D3DXVECTOR3 lightPoint(3.0f, -2.0f, zMin - 150.0f);
    D3DXVec3TransformCoord(&world, &lightPoint, &inverse);
    EXPECT_NEAR(world.x * depth.x + world.y * depth.y + world.z * depth.z + depth.w, 0.0f, 1e-4f);
    // A point 2.5 far planes deeper reads 1.
    const D3DXVECTOR3 deeper(3.0f, -2.0f, zMin - 150.0f + 2.5f * input.farPlane);
    D3DXVec3TransformCoord(&world, &deeper, &inverse);
    EXPECT_NEAR(world.x * depth.x + world.y * depth.y + world.z * depth.z + depth.w, 1.0f, 1e-3f);
}

TEST(ShadowFittingTest, TheWedgeLayoutLeavesFacesTurnedAwayEmptyAndGivesTheirColumnAway)
{
    // Looking down along the sun: every side face is seen from the light.
    const SShadowFitInput input =
        Input(D3DXVECTOR3(0, 80, 0), D3DXVECTOR3(0.0f, 0.0f, 1.0f), D3DXVECTOR3(0.1f, -1.0f, 0.05f), SM_GTSM);
    SShadowFitState state;
    state.layout = 2;
    ShadowFitting::Fit(input, state);
    EXPECT_EQ(state.layout, 2);
    EXPECT_GE(state.cascades.size(), 2u);
    for (const SHADOW_CASCADE& record : state.cascades) {
        EXPECT_TRUE(FiniteMatrix(record.vp));
        // Even indices share the left column and odd ones the right, so the column can be told
        // from the index although empty faces have no record.
        const bool left = record.index == 0 || record.index == 2;
        EXPECT_FLOAT_EQ(record.x0, left ? 0.0f : 0.5f);
    }
    // Every point of the view falls in exactly the wedges whose planes hold it.
    const D3DXMATRIX& s = state.selection;
    // A point 50 units along the view axis is surely in the view, so some wedge has to claim it.
    const D3DXVECTOR3 ahead = input.cameraPosition + input.cameraDirection * 50.0f;
    int32 inside = 0;
    float p[4];
    for (int32 j = 0; j < 4; ++j)
        p[j] = ahead.x * s.m[0][j] + ahead.y * s.m[1][j] + ahead.z * s.m[2][j] + s.m[3][j];
    for (int32 i = 0; i < 4; ++i)
        inside += (p[i] >= 0.0f && p[(i + 1) % 4] <= 0.0f) ? 1 : 0;
    // A point on a shared plane belongs to both neighbours, so the count may be above one but
    // never zero.
    EXPECT_GE(inside, 1);

    // The sun from the side: the face on the far side is seen from behind.
    const SShadowFitInput away =
        Input(D3DXVECTOR3(0, 10, 0), D3DXVECTOR3(0.0f, 10.0f, 30.0f), D3DXVECTOR3(1.0f, -0.05f, 0.2f), SM_GTSM);
    SShadowFitState wedges;
    wedges.layout = 2;
    ShadowFitting::Fit(away, wedges);
    // The sun is almost level and comes from the side, so at least one face is turned away and
    // gets no record.
    EXPECT_LT(wedges.cascades.size(), 4u);
    EXPECT_GE(wedges.cascades.size(), 1u);
    for (const SHADOW_CASCADE& record : wedges.cascades) {
        // An empty neighbour in the column gives the whole column.
        const bool alone = std::none_of(wedges.cascades.begin(), wedges.cascades.end(), [&](const SHADOW_CASCADE& o) {
            // Indices with the same remainder share a column, 0 with 2 and 1 with 3. With records
            // 0, 1 and 3, for example, only 0 is alone and takes the full height.
            return o.index != record.index && (o.index % 2) == (record.index % 2);
        });
        if (alone) {
            EXPECT_FLOAT_EQ(record.height, 1.0f) << "cascade " << record.index;
        }
    }
}

TEST(ShadowFittingTest, AGroundViewFallsBackToOneCascadeAndAHighCameraMovesItsNearCorners)
{
    // Straight down from 20: all four far rays reach the ground at -3.
    const SShadowFitInput down =
        Input(D3DXVECTOR3(0, 20, 0), D3DXVECTOR3(0.0f, 0.0f, 0.01f), D3DXVECTOR3(0.3f, -1.0f, 0.2f), SM_CGTSM, SC_FPC);
    SShadowFitState state;
    state.layout = 1;
    ShadowFitting::Fit(down, state);
    EXPECT_TRUE(state.allGround);
    // Two cascades were asked for; the fit itself rewrites the layout to 0, so the layout has to
    // be read from the state afterwards and not from what was requested.
    EXPECT_EQ(state.layout, 0);
    EXPECT_EQ(state.cascades.size(), 1u);

    // Above 30 looking at the horizon: the two lower near corners move to 30
    // along their rays, the upper two are placed on the planes through them.
    const SShadowFitInput high =
        Input(D3DXVECTOR3(0, 60, 0), D3DXVECTOR3(0.0f, 60.0f, 100.0f), D3DXVECTOR3(0.3f, -1.0f, 0.2f), SM_TSM, SC_FPC);
    SShadowFitState clipped;
    SShadowFrustum world = ShadowFitting::WorldFrustum(high);
    // The clip changes the frustum in place, so the corners are copied first for the comparison at
    // the end.
    const SShadowFrustum before = world;
    ShadowFitting::ClipFrustumToGround(high, clipped, world);
    // The upper far rays rise from a level camera and never reach the ground, so this is not a
    // ground-only view.
    EXPECT_FALSE(clipped.allGround);
    // The lower near corners start at about 60 - tan(0.45) = 59.5 and slide down their rays to 30,
    // some 62 units ahead of the camera.
    EXPECT_NEAR(world.nearCorner[2].y, 30.0f, 1e-2f);
    EXPECT_NEAR(world.nearCorner[3].y, 30.0f, 1e-2f);
    EXPECT_NE(world.nearCorner[0].z, before.nearCorner[0].z);
}

TEST(ShadowFittingTest, ADegenerateViewKeepsFiniteMatricesAndThePreviousOnes)
{
    SShadowFitInput input = Input(D3DXVECTOR3(0, 40, -60), D3DXVECTOR3(0, 0, 40), D3DXVECTOR3(0.6f, -1, 0.3f), SM_TSM);
    SShadowFitState state;
    ShadowFitting::Fit(input, state);
    ASSERT_EQ(state.cascades.size(), 1u);
    // The first fit supplies a good matrix, copied here because the second fit works on the same
    // state.
    const D3DXMATRIX previous = state.vp[0];
    // A frustum collapsed to one point: no extent in light space.
    D3DXMATRIX collapse(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    // With everything but the last row zero, each clip-space corner is sent to (5, 1, 2) with w =
    // 1, so all eight frustum corners coincide.
    collapse._41 = 5.0f;
    collapse._42 = 1.0f;
    collapse._43 = 2.0f;
    collapse._44 = 1.0f;
    input.inverseViewProjection = collapse;
    ShadowFitting::Fit(input, state);
    // The records are emptied while the matrix keeps its last good value, so an empty list is the
    // sign that nothing was fitted this time.
    EXPECT_TRUE(state.cascades.empty());
    EXPECT_EQ(state.vp[0], previous);
    EXPECT_TRUE(FiniteMatrix(state.vpp[0]));
    EXPECT_TRUE(std::isfinite(state.depth.x) && std::isfinite(state.depth.w));

    // A sun straight down still gives a light view.
    input = Input(D3DXVECTOR3(0, 40, -60), D3DXVECTOR3(0, 0, 40), D3DXVECTOR3(0.0f, -1.0f, 0.0f), SM_TSM);
    // This direction is parallel to the Y axis, so the light view needs another up vector, just as
    // a camera looking straight down does.
    EXPECT_TRUE(FiniteMatrix(ShadowFitting::GetLightViewMatrix(input)));
    SShadowFitState straight;
    ShadowFitting::Fit(input, straight);
    EXPECT_EQ(straight.cascades.size(), 1u);
    EXPECT_TRUE(FiniteMatrix(straight.vp[0]));
}

TEST(ShadowFittingTest, TheTextureAdjustOffsetsHalfATexelOnTheNinthFrontOnly)
{
    SShadowFitInput input;
    input.mapWidth = 1024;
    input.mapHeight = 512;
    input.deviceType = 2;
    D3DXMATRIX m = ShadowFitting::TextureAdjust(input);
    EXPECT_FLOAT_EQ(m._11, 0.5f);
    // The negative scale turns the picture over, because clip space points up and texture v points
    // down: y = 1 becomes v = 0.
    EXPECT_FLOAT_EQ(m._22, -0.5f);
    // Half a texel is 0.5 divided by the map's size on that axis. The width and height differ, so
    // swapping them would fail one of the two checks.
    EXPECT_FLOAT_EQ(m._41, 0.5f + 0.5f / 1024.0f);
    EXPECT_FLOAT_EQ(m._42, 0.5f + 0.5f / 512.0f);
    input.deviceType = 3;
    m = ShadowFitting::TextureAdjust(input);
    EXPECT_FLOAT_EQ(m._41, 0.5f);
    // Without a map there is nothing to address, so the adjustment is identity for any device
    // type.
    input.hasMap = false;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    EXPECT_EQ(ShadowFitting::TextureAdjust(input), identity);
    // The arguments are x0, x1, y0 and y1. The unit square is scaled and moved into that
    // rectangle: 0 goes to (0.5, 0.25), 1 to (1, 1) and the middle to (0.75, 0.625).
    const D3DXMATRIX atlas = ShadowFitting::AtlasRect(0.5f, 1.0f, 0.25f, 1.0f);
    const D3DXVECTOR2 corner = Project(D3DXVECTOR3(1.0f, 1.0f, 0.0f), atlas);
    EXPECT_FLOAT_EQ(corner.x, 1.0f);
    EXPECT_FLOAT_EQ(corner.y, 1.0f);
    const D3DXVECTOR2 origin = Project(D3DXVECTOR3(0.0f, 0.0f, 0.0f), atlas);
    EXPECT_FLOAT_EQ(origin.x, 0.5f);
    EXPECT_FLOAT_EQ(origin.y, 0.25f);
}
