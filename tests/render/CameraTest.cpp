/*
 * Checks the camera's matrices, frustum planes, visibility tests and dirty flags against values
 * worked out by hand or by formulas written here. Most tests take a camera from a manager whose
 * engine sits on a fake device, so that the viewport size and its failure can be chosen; one uses
 * a real headless Direct3D 9 device. The camera computes lazily: a change marks flags, and the
 * getters or UpdateFrustum then rebuild what is stale. Tests that write the camera's public fields
 * directly therefore have to set the projection flag themselves. The last test follows the zoom
 * factor into the choice of a detail level.
 */
#include "engine/base/Geometry3D.h"
#include "render/config/Camera.h"
#include "render/core/RenderCommands.h"
#include "render/device/Direct3D9.h"
#include "render/environment/CameraManager.h"
#include "render/core/EngineSettings.h"
#include "render/core/RenderObjects.h"
#include "tests/render/ConfigTestSupport.h"
#include "tests/render/HeadlessDevice.h"
#include "tests/render/TestGameInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// A device whose viewport the test chooses; 0 answers no viewport at all.
class CViewportDevice : public CTestDevice
{
public:
    // The size is written even when the answer is 0, so a caller has to go by the return value and
    // not by the fields.
    int32 GetViewport(Viewport& viewport) override
    {
        viewport.Width = m_Width;
        viewport.Height = m_Height;
        return m_Answer;
    }
    int32 m_Answer = 1;
    uint32 m_Width = 100;
    uint32 m_Height = 100;
};

// Cameras of a manager on an engine with the given device.
struct SCameraWorld
{
    explicit SCameraWorld(CDirect3D* device) : engine(device)
    {
        // The camera finds its device through the manager's engine, so this link is set before a
        // camera is taken.
        cameras.engine = &engine;
        camera = cameras.TakeCamera();
    }
    // Runs before the members are destroyed, so the manager is still alive to take the camera
    // back.
    ~SCameraWorld() { cameras.ReturnCamera(camera); }

    CTestRenderEngine engine;
    CCameraManager cameras;
    CCamera* camera = nullptr;
};

// Looking along +z from the origin: a 90 degree square view from 1 to 100.
void LookAlongZ(CCamera& camera)
{
    // The up vector and the roll are plain fields that mark nothing; the position setter below
    // marks the pose as dirty and so covers them as well.
    camera.m_Up = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    camera.m_Roll = 0.0f;
    camera.SetPosition(D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    camera.SetTarget(D3DXVECTOR3(0.0f, 0.0f, 10.0f));
    camera.m_ProjectionOptions = 0;
    camera.m_FieldOfView = 1.5707964f;
    camera.m_Near = 1.0f;
    camera.m_Far = 100.0f;
    camera.m_AspectRatio = 1.0f;
    // The projection fields above were written directly, so their change has to be flagged by
    // hand, or the old matrix would stay in use.
    camera.m_DirtyFlags |= CCamera::kProjectionDirty;
}

// The vector must not be zero, as its length is the divisor.
D3DXVECTOR3 Unit(D3DXVECTOR3 v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return D3DXVECTOR3(v.x / length, v.y / length, v.z / length);
}

D3DXVECTOR3 Cross(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    return D3DXVECTOR3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

float Dot(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The left-handed look-at with roll, written out.
D3DXMATRIX ExpectedView(D3DXVECTOR3 eye, D3DXVECTOR3 target, D3DXVECTOR3 up, float roll)
{
    const D3DXVECTOR3 z = Unit(target - eye);
    // The order of the factors makes the system left-handed: up (0, 1, 0) and z (0, 0, 1) give x
    // (1, 0, 0). An up vector parallel to the view would give a zero vector here, which Unit
    // cannot scale.
    const D3DXVECTOR3 x = Unit(Cross(up, z));
    const D3DXVECTOR3 y = Cross(z, x);
    // Points are row vectors, so the axes stand in the columns and the translation in the last
    // row. With the eye at (0, 0, 5) looking along +z, the origin lands at a depth of -5.
    D3DXMATRIX view(x.x, y.x, z.x, 0.0f, x.y, y.y, z.y, 0.0f, x.z, y.z, z.z, 0.0f, -Dot(x, eye), -Dot(y, eye),
                    -Dot(z, eye), 1.0f);
    const float c = std::cos(roll);
    const float s = std::sin(roll);
    // The roll turns x and y about the view axis. It is multiplied on the right, so it acts after
    // the view transform.
    const D3DXMATRIX turn(c, s, 0.0f, 0.0f, -s, c, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    D3DXMATRIX out;
    for (int32 r = 0; r < 4; ++r)
        for (int32 k = 0; k < 4; ++k) {
            float sum = 0.0f;
            for (int32 j = 0; j < 4; ++j)
                sum += view.m[r][j] * turn.m[j][k];
            out.m[r][k] = sum;
        }
    return out;
}

void ExpectMatrix(const D3DXMATRIX& actual, const D3DXMATRIX& expected)
{
    for (int32 r = 0; r < 4; ++r)
        for (int32 k = 0; k < 4; ++k)
            EXPECT_NEAR(actual.m[r][k], expected.m[r][k], 1e-5f) << "[" << r << "][" << k << "]";
}
} // namespace

TEST(Camera, PosesAndProjectionsGiveTheMatricesWrittenOut)
{
    struct SCase
    {
        D3DXVECTOR3 m_Eye;
        D3DXVECTOR3 m_Target;
        D3DXVECTOR3 m_Up;
        float m_Roll;
        uint32 m_Options;
        float m_Field;
        float m_Near;
        float m_Far;
        float m_Aspect;
        float m_Height;
    };
    // The aspect ratio is height over width, as in 0.5625 for 16 to 9. The third case takes z as
    // up, since its view is steep, and is the one that uses the orthographic height.
    const SCase cases[] = {
        {{0, 0, 0}, {0, 0, 5}, {0, 1, 0}, 0.0f, 0, 0.75f, 1.0f, 1000.0f, 0.75f, 0.0f},
        {{10, 20, -30}, {12, 18, 5}, {0, 1, 0}, 0.3f, 0, 1.2f, 0.5f, 250.0f, 0.5625f, 0.0f},
        {{-5, 40, 3}, {0, 0, 0}, {0, 0, 1}, -1.1f, CCamera::kOptionOrthographic, 1.0f, 2.0f, 500.0f, 0.5f, 64.7f},
    };
    CViewportDevice device;
    SCameraWorld world(&device);
    CCamera& camera = *world.camera;
    for (const SCase& c : cases) {
        camera.m_Up = c.m_Up;
        camera.m_Roll = c.m_Roll;
        camera.SetPosition(c.m_Eye);
        camera.SetTarget(c.m_Target);
        camera.m_ProjectionOptions = c.m_Options;
        camera.m_FieldOfView = c.m_Field;
        camera.m_Near = c.m_Near;
        camera.m_Far = c.m_Far;
        camera.m_AspectRatio = c.m_Aspect;
        camera.m_OrthographicHeight = c.m_Height;
        camera.m_DirtyFlags |= CCamera::kProjectionDirty;
        ExpectMatrix(camera.GetView(), ExpectedView(c.m_Eye, c.m_Target, c.m_Up, c.m_Roll));
        D3DXMATRIX projection = *GetZeroMatrix();
        if (c.m_Options & CCamera::kOptionOrthographic) {
            // Sizes are cut to whole units, the width after the division: a height of 64.7 at an
            // aspect of 0.5 gives 129.4, so 129 wide, and 64 high.
            projection.m[0][0] = 2.0f / std::trunc(c.m_Height / c.m_Aspect);
            projection.m[1][1] = 2.0f / std::trunc(c.m_Height);
            // Depth runs from 0 at the near plane to 1 at the far one: with 2 and 500, a z of 2
            // gives 2 / 498 - 2 / 498 = 0.
            projection.m[2][2] = 1.0f / (c.m_Far - c.m_Near);
            projection.m[3][2] = c.m_Near / (c.m_Near - c.m_Far);
            projection.m[3][3] = 1.0f;
        } else {
            // The field of view is the vertical angle, so the aspect ratio scales the x term
            // alone.
            const float y = 1.0f / std::tan(c.m_Field * 0.5f);
            projection.m[0][0] = y * c.m_Aspect;
            projection.m[1][1] = y;
            projection.m[2][2] = c.m_Far / (c.m_Far - c.m_Near);
            // Together with w = z this also maps near to 0 and far to 1: at z = far the clip depth
            // is far itself, divided by a w of far.
            projection.m[3][2] = -c.m_Near * c.m_Far / (c.m_Far - c.m_Near);
            projection.m[2][3] = 1.0f;
        }
        ExpectMatrix(camera.GetProjection(), projection);
        const D3DXVECTOR3 direction = Unit(c.m_Target - c.m_Eye);
        EXPECT_NEAR(camera.GetDirection()[0], direction.x, 1e-6f);
        EXPECT_NEAR(camera.GetDirection()[2], direction.z, 1e-6f);
    }
}

TEST(Camera, TheZoomFactorIsRelativeToThreeQuartersOfARadian)
{
    const float fields[] = {0.75f, 1.0f, 0.5f, 1.5f};
    // No manager and no device are needed, because the zoom depends on the field of view alone.
    CCamera camera;
    for (float field : fields) {
        camera.m_FieldOfView = field;
        camera.m_DirtyFlags |= CCamera::kProjectionDirty;
        const float expected = std::tan(field * 0.5f) / std::tan(0.375f);
        EXPECT_NEAR(camera.GetZoomFactor(), expected, 1e-6f) << field;
        EXPECT_NEAR(camera.GetZoomFactorSquared(), expected * expected, 1e-6f) << field;
    }
    camera.m_FieldOfView = 1.0f;
    camera.m_DirtyFlags |= CCamera::kProjectionDirty;
    // Worked out apart from the formula above: tan(0.5) / tan(0.375) = 0.5463 / 0.3936 = 1.388.
    EXPECT_NEAR(camera.GetZoomFactor(), 1.388f, 1e-3f);
}

TEST(Camera, TheAspectRatioComesFromTheDirect3D9Viewport)
{
    std::unique_ptr<Platform::CPlatformWindow> window = QuorTest::MakeHeadlessWindow(320, 180);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(CDirect3D9::IsAvailable());
    DeviceSettings settings = QuorTest::TestDeviceSettings(*window);
    settings.BackBufferWidth = 320;
    settings.BackBufferHeight = 180;
    CDirect3D9 device;
    ASSERT_EQ(device.Create(settings, nullptr), 1);
    {
        // The inner scope returns the camera and ends the engine before the device under them is
        // destroyed.
        SCameraWorld world(&device);
        CCamera& camera = *world.camera;
        LookAlongZ(camera);
        camera.m_ProjectionOptions = CCamera::kOptionDeviceAspect;
        camera.m_DirtyFlags |= CCamera::kProjectionDirty;
        ASSERT_TRUE(camera.UpdateFrustum());
        // LookAlongZ left a ratio of 1; the option replaces it with 180 / 320 from the viewport.
        EXPECT_FLOAT_EQ(camera.m_AspectRatio, 0.5625f);
        EXPECT_NEAR(camera.GetProjection().m[0][0], 0.5625f * camera.GetProjection().m[1][1], 1e-6f);
        // The cone reaches the viewport's corners.
        const float expected = std::atan(std::sqrt(160.0f * 160.0f + 90.0f * 90.0f) / (90.0f / std::tan(0.7853982f)));
        // At a half field of 45 degrees the screen plane lies 90 units away and its corner 183.6
        // from the centre, so the angle is atan(2.04), about 1.115, wider than the half field
        // itself.
        EXPECT_NEAR(camera.m_ConeHalfAngle, expected, 1e-5f);
    }
    device.Destroy();
}

TEST(Camera, PlanesOfAKnownFrustumAndTheSevenTests)
{
    CViewportDevice device;
    SCameraWorld world(&device);
    CCamera& camera = *world.camera;
    LookAlongZ(camera);
    ASSERT_TRUE(camera.UpdateFrustum());
    // The sides of a 90 degree view lean 45 degrees, so their unit normals, which point inwards,
    // have 0.7071 in z and in x or y.
    const float h = std::sqrt(0.5f);
    // The near side is z >= -w: with near 1 and far 100 at z = 100 / 199.
    const float expected[6][4] = {{0, 0, 1, -100.0f / 199.0f}, {0, 0, -1, 100}, {h, 0, h, 0},
                                  {-h, 0, h, 0},                {0, -h, h, 0},  {0, h, h, 0}};
    // The planes come in the order near, far, left, right, top, bottom. The near distance follows
    // from (100z - 100) / 99 + z >= 0, that is z >= 100 / 199. The tolerance grows with the
    // expected term: 0.01 for the far distance of 100, since float errors grow with it.
    for (int32 p = 0; p < 6; ++p)
        for (int32 i = 0; i < 4; ++i)
            EXPECT_NEAR(camera.GetFrustum()[p][i], expected[p][i], 1e-5f * std::max(1.0f, std::fabs(expected[p][i]) * 10.0f))
                << "plane " << p << " term " << i;
    EXPECT_NEAR(camera.m_ViewAxis.z, 1.0f, 1e-6f);
    EXPECT_NEAR(camera.m_Eye.z, 0.0f, 1e-6f);
    // The covering sphere: centred halfway between the clip planes, through a far corner.
    EXPECT_NEAR(camera.m_ViewSphere[3], 50.5f, 1e-3f);
    // Element 0 is the radius, and the centre follows it. The far corner (100, 100, 100) is 49.5
    // along the axis and 100 in both x and y from the centre, which gives about 149.8; the near
    // corners lie closer.
    EXPECT_NEAR(camera.m_ViewSphere[0], std::sqrt(49.5f * 49.5f + 2.0f * 100.0f * 100.0f), 1e-2f);

    // The tests at exact boundaries run on planes given outright: the view is
    // z in [1, 100], x and y within +-10.
    const float planes[6][4] = {{0, 0, 1, -1}, {0, 0, -1, 100}, {1, 0, 0, 10}, {-1, 0, 0, 10}, {0, -1, 0, 10}, {0, 1, 0, 10}};
    // Done after UpdateFrustum, because an update of a dirty frustum would replace these planes.
    std::memcpy(camera.m_Planes, planes, sizeof(planes));

    // Spheres against the near plane (distance = z - 1).
    EXPECT_EQ(camera.ClassifySphere(D3DXVECTOR3(0, 0, 0.5f), 0.5f), CCamera::kOutside) << "distance -r";
    // The distance is -0.4, which is above -r, so part of the sphere reaches in. At exactly -r it
    // counts as outside, while at exactly r it still counts as intersecting.
    EXPECT_EQ(camera.ClassifySphere(D3DXVECTOR3(0, 0, 0.6f), 0.5f), CCamera::kIntersecting);
    EXPECT_EQ(camera.ClassifySphere(D3DXVECTOR3(0, 0, 1.5f), 0.5f), CCamera::kIntersecting) << "distance r";
    EXPECT_EQ(camera.ClassifySphere(D3DXVECTOR3(0, 0, 50.0f), 1.0f), CCamera::kInside);
    EXPECT_EQ(camera.ClassifySphere(D3DXVECTOR3(0, 0, 150.0f), 10.0f), CCamera::kOutside);

    EXPECT_TRUE(camera.IsPointOutside(D3DXVECTOR3(0, 0, 1.0f))) << "on the plane";
    EXPECT_FALSE(camera.IsPointOutside(D3DXVECTOR3(0, 0, 1.001f)));
    EXPECT_TRUE(camera.IsPointOutside(D3DXVECTOR3(20, 0, 10)));
    EXPECT_TRUE(camera.IsPointOutside(D3DXVECTOR3(10, 0, 10))) << "on a side";

    // The end points are at distances -0.5 and 0 from the near plane; 0 counts as behind, so the
    // segment is outside although it touches the plane.
    EXPECT_EQ(camera.ClassifySegment(D3DXVECTOR3(0, 0, 0.5f), D3DXVECTOR3(0, 0, 1.0f)), CCamera::kOutside);
    EXPECT_EQ(camera.ClassifySegment(D3DXVECTOR3(0, 0, 0.5f), D3DXVECTOR3(0, 0, 5.0f)), CCamera::kIntersecting);
    EXPECT_EQ(camera.ClassifySegment(D3DXVECTOR3(0, 0, 2.0f), D3DXVECTOR3(1, 1, 5.0f)), CCamera::kInside);

    const D3DXVECTOR3 quad[4] = {{-1, -1, 10}, {1, -1, 10}, {1, 1, 10}, {-1, 1, 10}};
    EXPECT_EQ(camera.ClassifyQuad(quad), CCamera::kInside);
    // All four corners are outside, two beyond each side: against the left plane the distances are
    // -40 and 60. No single plane has them all behind it, so the quad is not rejected.
    const D3DXVECTOR3 wide[4] = {{-50, -1, 10}, {50, -1, 10}, {50, 1, 10}, {-50, 1, 10}};
    EXPECT_EQ(camera.ClassifyQuad(wide), CCamera::kIntersecting);

    D3DXVECTOR3 box[8];
    // Bits 0, 1 and 2 of the index choose x, y and z, so corner 5 is (1, -1, -4). The whole box
    // lies behind the near plane.
    for (int32 i = 0; i < 8; ++i)
        box[i] = D3DXVECTOR3(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? -4.0f : -5.0f);
    EXPECT_EQ(camera.ClassifyBox(box), CCamera::kOutside);

    EXPECT_EQ(camera.ClassifyAabb(D3DXVECTOR3(-1, -1, -5), D3DXVECTOR3(1, 1, -4)), kBoxOutside);
    EXPECT_EQ(camera.ClassifyAabb(D3DXVECTOR3(-1, -1, 10), D3DXVECTOR3(1, 1, 11)), kBoxInside);
    // The box spans z from 0 to 2 and the near plane lies at 1.
    EXPECT_EQ(camera.ClassifyAabb(D3DXVECTOR3(-1, -1, 0), D3DXVECTOR3(1, 1, 2)), kBoxCrossing);

    const D3DXVECTOR3 behind[2] = {{0, 0, -1}, {3, 2, 0.5f}};
    EXPECT_TRUE(camera.IsPointSetOutside(behind, 2));
    const D3DXVECTOR3 onPlane[2] = {{0, 0, 1}, {10, 0, 1}};
    EXPECT_TRUE(camera.IsPointSetOutside(onPlane, 2)) << "distance 0 counts as behind";
    // A set is outside only when one plane has every point behind it; here the left plane rejects
    // the first point and the right plane the second.
    const D3DXVECTOR3 apart[2] = {{-50, 0, 10}, {50, 0, 10}};
    EXPECT_FALSE(camera.IsPointSetOutside(apart, 2)) << "each outside, but on different sides";
}

TEST(Camera, InvalidateMarksOnlyTheProjection)
{
    CViewportDevice device;
    SCameraWorld world(&device);
    CCamera& camera = *world.camera;
    LookAlongZ(camera);
    ASSERT_TRUE(camera.UpdateFrustum());
    EXPECT_EQ(camera.m_DirtyFlags, 0u);
    camera.Invalidate();
    // Compared whole, so that a frustum flag set along with these two would fail the test.
    EXPECT_EQ(camera.m_DirtyFlags, 0x6u);
    // The planes wait for the next pose or projection change.
    camera.m_FieldOfView = 0.5f;
    camera.Invalidate();
    const float before = camera.GetFrustum()[2][0];
    // Succeeds although it leaves the planes alone: the frustum was not flagged, so the new field
    // of view does not reach them yet.
    ASSERT_TRUE(camera.UpdateFrustum());
    EXPECT_EQ(camera.GetFrustum()[2][0], before);
    // The same position as before still marks the pose, which is enough to bring the narrower
    // field into the planes: the left normal's x goes from cos(0.785) = 0.707 to cos(0.25) =
    // 0.969.
    camera.SetPosition(D3DXVECTOR3(0, 0, 0));
    EXPECT_EQ(camera.m_DirtyFlags & CCamera::kPoseDirty, CCamera::kPoseDirty);
    ASSERT_TRUE(camera.UpdateFrustum());
    EXPECT_NE(camera.GetFrustum()[2][0], before);
}

TEST(Camera, ADeviceWithoutAViewportKeepsTheFrustumStale)
{
    CViewportDevice device;
    SCameraWorld world(&device);
    CCamera& camera = *world.camera;
    LookAlongZ(camera);
    ASSERT_TRUE(camera.UpdateFrustum());
    const float nearTerm = camera.GetFrustum()[0][3];
    device.m_Answer = 0;
    camera.SetPosition(D3DXVECTOR3(0, 0, 5));
    EXPECT_FALSE(camera.UpdateFrustum());
    // The flag has to survive the failure, or the retry below would find nothing to do and keep
    // the old planes.
    EXPECT_TRUE(camera.m_DirtyFlags & CCamera::kDirtyFrustum);
    EXPECT_EQ(camera.GetFrustum()[0][3], nearTerm) << "the old planes";
    EXPECT_EQ(camera.m_DirtyFlags & CCamera::kDirtyViewProjection, 0u) << "the matrices are up to date";
    device.m_Answer = 1;
    EXPECT_TRUE(camera.UpdateFrustum());
    // The eye moved to z = 5, and the near plane moved with it, to about 5.5025.
    EXPECT_NEAR(camera.GetFrustum()[0][3], -(5.0f + 100.0f / 199.0f), 1e-4f);

    // Without a device at all the camera stays stale too.
    CCamera alone;
    LookAlongZ(alone);
    EXPECT_FALSE(alone.UpdateFrustum());
}

TEST(Camera, GuardsOfTheOrthographicSizesAndAZeroViewport)
{
    CViewportDevice device;
    SCameraWorld world(&device);
    CCamera& camera = *world.camera;
    LookAlongZ(camera);
    camera.m_ProjectionOptions = CCamera::kOptionOrthographic;
    struct SCase
    {
        float m_Height;
        float m_Aspect;
        float m_X;
        float m_Y;
    };
    // A size that is cut to 0 is raised to 1, so the division by it stays finite. For 3 at an
    // aspect of 4 the width is 0.75, cut to 0 and raised to 1, giving 2; the height stays 3 and
    // gives 2 / 3.
    const SCase cases[] = {{10.0f, 0.5f, 0.1f, 0.2f}, {0.5f, 0.5f, 2.0f, 2.0f}, {0.9f, 2.0f, 2.0f, 2.0f},
                           {3.0f, 4.0f, 2.0f, 2.0f / 3.0f}};
    for (const SCase& c : cases) {
        camera.m_OrthographicHeight = c.m_Height;
        camera.m_AspectRatio = c.m_Aspect;
        camera.m_DirtyFlags |= CCamera::kProjectionDirty;
        const D3DXMATRIX& projection = camera.GetProjection();
        EXPECT_FLOAT_EQ(projection.m[0][0], c.m_X) << c.m_Height << " / " << c.m_Aspect;
        EXPECT_FLOAT_EQ(projection.m[1][1], c.m_Y) << c.m_Height;
    }

    camera.m_ProjectionOptions = CCamera::kOptionDeviceAspect;
    camera.m_AspectRatio = 0.75f;
    // A width of 0 would divide by zero and a height of 0 would give a ratio of 0, so in both
    // cases the last ratio is kept.
    for (const auto& size : {std::pair<uint32, uint32> {0, 100}, {100, 0}}) {
        device.m_Width = size.first;
        device.m_Height = size.second;
        camera.m_DirtyFlags |= CCamera::kProjectionDirty;
        camera.UpdateProjection();
        EXPECT_FLOAT_EQ(camera.m_AspectRatio, 0.75f) << size.first << " x " << size.second;
    }
    device.m_Width = 200;
    device.m_Height = 100;
    camera.m_DirtyFlags |= CCamera::kProjectionDirty;
    camera.UpdateProjection();
    EXPECT_FLOAT_EQ(camera.m_AspectRatio, 0.5f);
}

TEST(Camera, TheCommandRecordsSetThePoseAndProjection)
{
    CViewportDevice device;
    SCameraWorld world(&device);
    CCamera& camera = *world.camera;
    // Cleared so that the exact comparison below sees just what SetPlacement marks.
    camera.m_DirtyFlags = 0;
    SCameraPlacement placement {};
    const float eye[3] = {1, 2, 3};
    const float target[3] = {1, 2, 13};
    std::memcpy(placement.m_Eye, eye, sizeof(eye));
    std::memcpy(placement.m_LookAt, target, sizeof(target));
    // The first three words are the up vector and the fourth is the roll.
    const float words[7] = {0, 1, 0, 0.2f, 0, 0, 1};
    std::memcpy(placement.m_Words, words, sizeof(words));
    camera.SetPlacement(placement);
    EXPECT_EQ(camera.m_DirtyFlags, CCamera::kPoseDirty);
    EXPECT_EQ(camera.GetTarget()[2], 13.0f);
    EXPECT_EQ(camera.GetUp()[1], 1.0f);
    EXPECT_FLOAT_EQ(camera.GetRoll(), 0.2f);
    EXPECT_EQ(camera.GetDirection()[2], 1.0f);
    SCameraProjection projection {};
    const uint32 options = CCamera::kOptionDeviceAspect;
    // The options are bits in a float slot, so they are copied bytewise; an assignment would
    // convert the number and change the bits.
    std::memcpy(&projection.m_Words[0], &options, 4);
    projection.m_Words[1] = 0.9f;
    projection.m_Words[2] = 0.5f;
    projection.m_Words[3] = 600.0f;
    projection.m_Words[4] = 0.6f;
    camera.m_DirtyFlags = 0;
    camera.SetProjection(projection);
    EXPECT_EQ(camera.m_DirtyFlags, CCamera::kProjectionDirty);
    EXPECT_EQ(camera.m_ProjectionOptions, options);
    EXPECT_FLOAT_EQ(camera.m_FieldOfView, 0.9f);
    EXPECT_FLOAT_EQ(camera.m_Far, 600.0f);

    // The remaining pose setters keep the distance to the target.
    camera.SetDirection(D3DXVECTOR3(1, 0, 0));
    // The eye stays at x = 1 and the target was 10 units away, so it is now at 1 + 10.
    EXPECT_NEAR(camera.GetTarget()[0], 11.0f, 1e-5f);
    // A quaternion holds half the angle, so 0.785 stands for a quarter turn about y. The eye moves
    // round the target from (1, 2, 3) to (11, 2, 13).
    camera.Orbit(D3DXQUATERNION(0.0f, std::sin(0.7853982f), 0.0f, std::cos(0.7853982f)));
    EXPECT_NEAR(camera.GetTarget()[0], 11.0f, 1e-5f) << "an orbit keeps the target";
    const D3DXVECTOR3 offset(camera.GetTarget()[0] - camera.GetPosition()[0], camera.GetTarget()[1] - camera.GetPosition()[1],
                             camera.GetTarget()[2] - camera.GetPosition()[2]);
    EXPECT_NEAR(std::sqrt(Dot(offset, offset)), 10.0f, 1e-4f);
    EXPECT_NEAR(camera.GetDirection()[2], -1.0f, 1e-5f) << "x turned a quarter about y";
}

TEST(Camera, ARootsDistanceLevelCountsTheCurrentCamerasZoom)
{
    QuorTest::SConfigWorld world;
    auto* cameras = new CCameraManager;
    cameras->engine = &world.engine;
    world.engine.m_Managers[MANAGER_CAMERA] = cameras;
    cameras->Init();
    auto* settings = new CEngineSettings;
    world.engine.m_pSettings = settings;
    RenderSettingsRecord record = settings->GetRecord();
    record.m_Word22 = 2;
    record.m_Word23 = -1;
    // The limits are squared distances, 30 and 40 units: level 2 lies below the first, level 1
    // between them and level 0 beyond the second.
    record.m_Floats[5] = 900.0f;
    record.m_Floats[4] = 1600.0f;
    settings->Apply(record);
    world.folder.Write("lod.cfg", QuorTest::RootFile(""));
    CRootConfig* root = world.manager->CreateConfig("lod.cfg");
    ASSERT_TRUE(root);
    CCamera* camera = cameras->GetCurrentCamera();
    ASSERT_TRUE(camera);
    camera->SetPosition(D3DXVECTOR3(0, 0, 0));
    camera->SetTarget(D3DXVECTOR3(0, 0, 1));
    struct SCase
    {
        float m_Field;
        float m_Distance;
        int8 m_Level;
    };
    // 35 units: 1225 squared, a middle level at a zoom of 1; a narrower view
    // counts as nearer, a wider one as farther.
    const SCase cases[] = {{0.75f, 35.0f, 1}, {0.5f, 35.0f, 2}, {1.0f, 35.0f, 0}, {0.75f, 29.0f, 2}, {0.75f, 41.0f, 0}};
    // The squared distance is weighed with the squared zoom. At 35 units, a field of 0.5 gives
    // 1225 * 0.421 = 516, below 900 and so level 2; a field of 1.0 gives 1225 * 1.926 = 2360,
    // above 1600 and so level 0.
    for (const SCase& c : cases) {
        camera->m_FieldOfView = c.m_Field;
        camera->m_DirtyFlags |= CCamera::kProjectionDirty;
        camera->UpdateProjection();
        RENDERENGINE::SStateRecord state;
        state.m_Position[2] = c.m_Distance;
        root->Update(state);
        // The stored distance is squared but carries no zoom; that enters just the choice of the
        // level.
        EXPECT_NEAR(root->m_CameraDistance, c.m_Distance * c.m_Distance, 1e-2f);
        EXPECT_EQ(root->m_Level, c.m_Level) << c.m_Field << " at " << c.m_Distance;
    }
    world.manager->ReleaseConfig(root);
}
