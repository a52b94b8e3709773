// The camera manager: the scene camera's defaults and its constants on the
// real back end, the field of view's constant, and the scene camera that
// survives every release while a released current camera hands the active
// role back to it.

#include "render/core/ConstantsCache.h"
#include "render/device/Direct3D.h"
#include "render/environment/CameraManager.h"
#include "render/resources/Constant.h"
#include "render/terrain/TerrainManager.h"
#include "tests/render/ShaderTestSupport.h"


#include <gtest/gtest.h>

namespace
{

class CameraManagerTest : public QuorTest::ShaderEngineFixture
{
protected:
    CCameraManager* Cameras() const { return dynamic_cast<CCameraManager*>(m_Engine->GetManager(MANAGER_CAMERA)); }
    const float* Constant(const char* name) const
    {
        // An unknown name gives null, so a test asserts the pointer before reading through it. The
        // values are those of the last upload, which means that Update has to run first.
        const CConstant* constant = m_Engine->m_pDevice->GetConstantsCache()->FindConstant(name);
        return constant ? constant->GetFloats() : nullptr;
    }
};

TEST_F(CameraManagerTest, TheSceneCameraHasItsDefaultsAndIsActiveBeforeAnyCommand)
{
    CCameraManager* cameras = Cameras();
    ASSERT_NE(cameras, nullptr);
    CCamera* scene = cameras->m_pSceneCamera;
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(cameras->GetActiveCamera(), scene);
    EXPECT_EQ(cameras->GetCurrentCamera(), scene);
    EXPECT_EQ(scene->m_FieldOfView, 0.75f);
    EXPECT_EQ(scene->m_Near, 0.1f);
    EXPECT_EQ(scene->m_Far, 1000.0f);
    EXPECT_EQ(scene->m_ProjectionOptions, CCamera::kOptionDeviceAspect);
    // The checks above read the camera object itself. This call uploads it, and the checks below
    // read what arrived in the device's constants.
    cameras->Update();
    const float* position = Constant("cCamPosition");
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(position[0], 100.0f);
    EXPECT_EQ(position[1], 100.0f);
    EXPECT_EQ(position[2], 0.0f);
    EXPECT_EQ(position[3], 1.0f);
    const float* lookAt = Constant("cCamLookAt");
    ASSERT_NE(lookAt, nullptr);
    EXPECT_EQ(lookAt[0], 0.0f);
    const float* direction = Constant("cCamDirection");
    ASSERT_NE(direction, nullptr);
    // From (100, 100, 0) to the origin the direction is (-100, -100, 0), whose length is 141.42;
    // normalised, both parts are -0.7071.
    EXPECT_NEAR(direction[0], -0.70710678f, 1e-6f);
    EXPECT_NEAR(direction[1], -0.70710678f, 1e-6f);
    const float* fov = Constant("cFOV");
    ASSERT_NE(fov, nullptr);
    // The second component is the reciprocal of the angle, 1 / 0.75 = 1.3333, and the third is the
    // tangent of half of it, tan(0.375) = 0.3936.
    EXPECT_NEAR(fov[1], 1.3333333f, 1e-5f);
    EXPECT_NEAR(fov[2], 0.39362f, 1e-4f);
    const float* projection = Constant("cProjDesc");
    ASSERT_NE(projection, nullptr);
    EXPECT_GT(projection[3], 0.0f) << "the aspect ratio comes from the viewport";
}

// With an angle of 1 the first two components are both 1, while the third is tan(0.5) = 0.5463.
// That shows it to be taken from half the angle in radians.
TEST_F(CameraManagerTest, AFieldOfViewOfOneGivesItsConstant)
{
    CCameraManager* cameras = Cameras();
    CCamera* camera = cameras->AllocateCamera();
    camera->SetPosition(D3DXVECTOR3(0, 10, -10));
    camera->m_Up = D3DXVECTOR3(0, 1, 0);
    camera->m_FieldOfView = 1.0f;
    camera->m_Near = 1.0f;
    camera->m_Far = 100.0f;
    camera->m_ProjectionOptions = CCamera::kOptionDeviceAspect;
    // The fields above are written directly and not through a setter, so the projection has to be
    // marked as outdated by hand for Update to compute it anew.
    camera->m_DirtyFlags |= CCamera::kProjectionDirty;
    cameras->m_pCurrentCamera = camera;
    cameras->Update();
    const float* fov = Constant("cFOV");
    ASSERT_NE(fov, nullptr);
    EXPECT_FLOAT_EQ(fov[0], 1.0f);
    EXPECT_FLOAT_EQ(fov[1], 1.0f);
    EXPECT_NEAR(fov[2], 0.5463f, 1e-4f);
    EXPECT_EQ(fov[3], 0.0f);
    // Without a camera the upload reports 0 and has nothing to read from.
    EXPECT_EQ(cameras->UploadCameraConstants(nullptr), 0);
}

TEST_F(CameraManagerTest, TheSceneCameraSurvivesEveryRelease)
{
    CCameraManager* cameras = Cameras();
    CCamera* scene = cameras->m_pSceneCamera;
    // The count is compared with this starting value, not with a fixed number, so cameras the
    // engine already holds do not matter.
    const size_t inUse = cameras->GetCamerasInUse();
    // A refused release returns 0 and leaves the count alone, for the scene camera just as for
    // null.
    EXPECT_EQ(cameras->ReleaseCamera(scene), 0);
    EXPECT_EQ(cameras->ReleaseCamera(nullptr), 0);
    EXPECT_EQ(cameras->m_pSceneCamera, scene);
    EXPECT_EQ(cameras->GetCamerasInUse(), inUse);
    CCamera* made = cameras->AllocateCamera();
    cameras->m_pCurrentCamera = made;
    EXPECT_EQ(cameras->GetActiveCamera(), made);
    // Releasing the current camera also clears m_pCurrentCamera. Otherwise the manager would go on
    // using a camera that has been given back, and GetActiveCamera could not fall back to the
    // scene camera.
    EXPECT_EQ(cameras->ReleaseCamera(made), 1);
    EXPECT_EQ(cameras->m_pCurrentCamera, nullptr);
    EXPECT_EQ(cameras->GetActiveCamera(), scene) << "the scene camera is active again";
    // The pointer serves only to identify the camera here. A second release must not lower the
    // count again.
    EXPECT_EQ(cameras->ReleaseCamera(made), 0) << "a camera goes back once";
    EXPECT_EQ(cameras->GetCamerasInUse(), inUse);
}

// The ray of the pick command: the scene camera's defaults uploaded, the
// screen centre unprojected at the near and far planes, the terrain's ray test.
TEST_F(CameraManagerTest, TheScreenCentreRayOfTheSceneCameraHitsTheGroundBelowItsLookAt)
{
    auto* terrains = dynamic_cast<CTerrainManager*>(m_Engine->GetManager(MANAGER_TERRAIN));
    ASSERT_NE(terrains, nullptr);
    TerrainCreateParams params;
    params.sizeXTiles = 64;
    params.sizeZTiles = 64;
    // The ray is expected at (0, 0), the corner of the 64 x 64 tiles. The border continues the
    // ground beyond it, so a small rounding error does not make the ray miss.
    params.borderTiles = 32;
    params.initialHeight = 0.0f;
    params.resolution = 2;
    ASSERT_EQ(terrains->CreateTerrain(params), 1);
    Cameras()->Update();
    Viewport viewport;
    ASSERT_EQ(m_Engine->m_pDevice->GetViewport(viewport), 1);
    // Screen depth 0 is the near plane and 1 the far plane, so the two points differ in depth
    // alone and span the view ray through the centre.
    const float nearScreen[3] = {float(viewport.Width / 2), float(viewport.Height / 2), 0.0f};
    const float farScreen[3] = {nearScreen[0], nearScreen[1], 1.0f};
    float nearPoint[3] = {};
    float farPoint[3] = {};
    m_Engine->m_pDevice->Unproject(nearScreen, nearPoint);
    m_Engine->m_pDevice->Unproject(farScreen, farPoint);
    // The direction is not normalised; its length is the distance between the two planes along the
    // ray.
    const float direction[3] = {farPoint[0] - nearPoint[0], farPoint[1] - nearPoint[1], farPoint[2] - nearPoint[2]};
    float hit[3] = {};
    ASSERT_TRUE(terrains->IntersectTerrainRay(nearPoint, direction, hit));
    // From (100, 100, 0) the ray falls as fast as it moves along -x, so it reaches height 0 at x =
    // 0 after about 141 units, well before the far plane at 1000. The height is checked more
    // tightly than the place because the ground is flat.
    EXPECT_NEAR(hit[0], 0.0f, 1.0f);
    EXPECT_NEAR(hit[1], 0.0f, 1e-3f);
    EXPECT_NEAR(hit[2], 0.0f, 1.0f);
}

} // namespace
