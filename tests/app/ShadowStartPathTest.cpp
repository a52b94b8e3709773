// The sun and its shadows through the program's own start: after the level's
// first frames the light manager's sun is the light file's directional light
// and "cLgtDirection" holds its normalised direction; with shadows on in the
// settings the frame's pass list holds one shadow pass per cascade of the
// fit, a sphere in front of the camera falls into a cascade, and the frame
// with shadows has pixels darker than the same view with the shadow passes
// left out, none brighter.

#include "AppTestSupport.h"
#include "BackBufferSupport.h"
#include "ProgramStartFixture.h"

#include "al/ALImplementation.h"
#include "al/ALLighting.h"
#include "app/GameApp.h"
#include "app/MainControl.h"
#include "platform/Clock.h"
#include "render/config/Camera.h"
#include "render/core/ConstantsCache.h"
#include "render/core/RenderEngine.h"
#include "render/effects/Light.h"
#include "render/effects/LightManager.h"
#include "render/effects/ShadowManager.h"
#include "render/environment/CameraManager.h"
#include "render/resources/Constant.h"
#include "tests/platform/ManualClock.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

class CShadowStartApp : public CGameApp
{
public:
    using CGameApp::ShutDownSequence;
};

// The shadow manager's first cascade pass bit; the others follow it.
constexpr int32 kFirstCascadePass = 0x2;

// The light manager's sun is one of the light file's lights, directional.
bool SunIsTheLightFilesDirectionalLight(CALImplementation& layer, const CLight* sun)
{
    const CALLighting* lighting = layer.GetLighting();
    if (!lighting || !sun || sun->m_Description.m_Type != CLight::LT_DIRECTIONAL)
        return false;
    for (int32 index = 0; index < lighting->GetLightCount(); ++index) {
        const int32 id = lighting->GetLightId(index);
        if (id > 0 && layer.GetObjectOfKind(id, 13) == sun)
            return lighting->GetLight(index).m_Type == CLight::LT_DIRECTIONAL;
    }
    return false;
}

// The child's run; 0 when all holds, else the number of the first check that failed.
int32 StartTheBundledShadows(const std::string& commandLine)
{
    CManualClock clock(5000000);
    Platform::CScopedClock scoped(&clock);
    CShadowStartApp app;
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    SetProgramCommandLine(CZQString(commandLine.c_str()));
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    app.BeginFrameLoop();
    if (!QuorTest::FramesUntilTheLevelHasLoaded(app))
        return 4;
    auto frames = [&](int32 count) {
        for (int32 frame = 0; frame < count; ++frame) {
            clock.Advance(100);
            app.RunFrame();
        }
    };
    frames(3);
    CALImplementation& layer = *app.m_AL;
    CRenderEngine* engine = layer.GetEngine();
    auto* lights = engine ? dynamic_cast<CLightManager*>(engine->GetManager(MANAGER_LIGHT)) : nullptr;
    auto* shadows = engine ? dynamic_cast<CShadowManager*>(engine->GetManager(MANAGER_SHADOW)) : nullptr;
    auto* cameras = engine ? dynamic_cast<CCameraManager*>(engine->GetManager(MANAGER_CAMERA)) : nullptr;
    CConstantsCache* constants = engine && engine->m_pDevice ? engine->m_pDevice->GetConstantsCache() : nullptr;
    int32 failed = 0;
    if (!lights || !shadows || !cameras || !cameras->GetActiveCamera() || !constants)
        failed = 4;
    const CLight* sun = failed ? nullptr : lights->GetSun();
    if (!failed && !SunIsTheLightFilesDirectionalLight(layer, sun))
        failed = 5;
    // "cLgtDirection" is the sun's direction, of length 1, with w 0.
    if (!failed) {
        const CConstant* direction = constants->FindConstant("cLgtDirection");
        const float* value = direction ? direction->GetFloats() : nullptr;
        const float* own = sun->m_Description.m_Direction;
        if (!value || value[0] != own[0] || value[1] != own[1] || value[2] != own[2] || value[3] != 0.0f)
            failed = 6;
        else if (std::fabs(std::sqrt(value[0] * value[0] + value[1] * value[1] + value[2] * value[2]) - 1.0f) > 1e-5f)
            failed = 7;
    }
    // The settings switched shadows on: one pass per cascade of the fit.
    if (!failed && (!shadows->IsEnabled() || shadows->GetCascades().empty()))
        failed = 8;
    if (!failed) {
        std::vector<int32> passes;
        for (const PRERENDERTARGET* entry : engine->m_PrePasses)
            if (entry->m_Manager == shadows)
                passes.push_back(entry->m_Flags);
        std::vector<int32> expected;
        for (size_t i = 0; i < shadows->GetCascades().size(); ++i)
            expected.push_back(kFirstCascadePass << i);
        if (passes != expected)
            failed = 9;
    }
    // A sphere 20 units ahead of the camera lies in a cascade.
    if (!failed) {
        const CCamera& camera = *cameras->GetActiveCamera();
        const float* eye = camera.GetPosition();
        const float* ahead = camera.GetDirection();
        const float centre[3] = {eye[0] + 20.0f * ahead[0], eye[1] + 20.0f * ahead[1], eye[2] + 20.0f * ahead[2]};
        if (shadows->GetCascadeMask(centre, 1.0f) == 0)
            failed = 10;
    }
    // The shadows darken the view: against the frame without the shadow passes.
    std::vector<uint8> shaded;
    std::vector<uint8> plain;
    UINT w = 0;
    UINT h = 0;
    // Both frames at the same time without the moving sea: only the shadows differ.
    if (!failed) {
        layer.SetRenderSkipBits(0x2);
        // Textures first drawn in the game's frames (the terrain's, the
        // river's) finish streaming before the two frames are compared.
        app.RunFrame();
        for (int32 frame = 0; frame < 30 && !QuorTest::TexturesStreamedIn(layer); ++frame)
            app.RunFrame();
        app.RunFrame();
        if (!QuorTest::ReadBackBuffer(layer, shaded, w, h) || w * h == 0)
            failed = 11;
    }
    if (!failed) {
        layer.SetRenderSkipBits(0x8);
        app.RunFrame();
        if (!QuorTest::ReadBackBuffer(layer, plain, w, h) || plain.size() != shaded.size())
            failed = 12;
        layer.ClearRenderSkipBits(0x8 | 0x2);
    }
    if (!failed) {
        int32 darker = 0;
        int32 brighter = 0;
        for (size_t i = 0; i + 3 < shaded.size(); i += 4) {
            const int32 a = shaded[i] + shaded[i + 1] + shaded[i + 2];
            const int32 b = plain[i] + plain[i + 1] + plain[i + 2];
            darker += a + 30 < b ? 1 : 0;
            brighter += a > b + 30 ? 1 : 0;
        }
        std::fprintf(stderr, "shadow start: %d of %u pixels darker, %d brighter\n", darker, w * h, brighter);
        if (darker == 0)
            failed = 13;
        else if (brighter > 0)
            failed = 14;
    }
    if (failed)
        std::fprintf(stderr, "shadow start: check %d failed\n", failed);
    app.ShutDownSequence();
    return failed;
}

class ShadowStartPathTest : public CProgramStartOnDevice<>
{
protected:
    void SetUp() override
    {
        CProgramStartOnDevice<>::SetUp();
        SaveSettings([](CInitFile& settings) {
            // "RE_Shadows": on.
            settings.SetQualityValue(kShadowQualityIndex, 1);
            settings.m_ScreenXSize = 128;
            settings.m_ScreenYSize = 128;
        });
    }
};

} // namespace

TEST_P(ShadowStartPathTest, TheLightFilesSunCastsTheShadowsOfTheBundledMapsFirstFrames)
{
    ExpectBundledMapRunEndsWell(StartTheBundledShadows, 60);
}

INSTANTIATE_TEST_SUITE_P(Devices, ShadowStartPathTest, kStartDevices, StartDeviceName);
