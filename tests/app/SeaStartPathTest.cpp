// The sea of the bundled map through the program's own start: after the
// level's first frames the projected-grid ocean has built its coast map over
// the map's terrain, a camera over open sea sees the displacement pass run
// and the grid drawn, the pixel over the open sea is neither the clear colour
// nor the pixel of the same view with the water switched off, and the water
// manager's height query answers the ocean's CPU waves.

#include "AppTestSupport.h"
#include "BackBufferSupport.h"
#include "ProgramStartFixture.h"

#include "al/ALCameraHandle.h"
#include "al/ALImplementation.h"
#include "app/GameApp.h"
#include "app/MainControl.h"
#include "platform/Clock.h"
#include "render/core/RenderEngine.h"
#include "render/environment/OceanGrid.h"
#include "render/environment/OceanGridDrawer.h"
#include "render/environment/WaterManager.h"
#include "render/environment/WaterRenderer.h"
#include "render/terrain/TerrainData.h"
#include "render/terrain/TerrainManager.h"
#include "tests/platform/ManualClock.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

class CSeaStartApp : public CGameApp
{
public:
    using CGameApp::ShutDownSequence;
};

// A point whose ground lies below -0.5 for 12 units around: open sea.
bool FindOpenSea(const CTerrainManager& terrain, int32 width, int32 height, float& x, float& z)
{
    for (int32 pz = 14; pz < height - 14; pz += 4) {
        for (int32 px = 14; px < width - 14; px += 4) {
            bool sea = true;
            for (int32 dz = -12; dz <= 12 && sea; dz += 3)
                for (int32 dx = -12; dx <= 12 && sea; dx += 3)
                    sea = terrain.GetTerrainHeightFixed((px + dx) * 128, (pz + dz) * 128) < -0.5f;
            if (sea) {
                x = float(px);
                z = float(pz);
                return true;
            }
        }
    }
    return false;
}

// The child's run; 0 when all holds, else the number of the first check that failed.
int32 StartTheBundledSea(const std::string& commandLine)
{
    CManualClock clock(5000000);
    Platform::CScopedClock scoped(&clock);
    CSeaStartApp app;
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    SetProgramCommandLine(CZQString(commandLine.c_str()));
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    app.BeginFrameLoop();
    for (int32 frame = 0; frame < 200 && (g_MainControl == nullptr || g_MainControl->m_GameEngine == nullptr);
         ++frame) {
        app.RunFrame();
        Platform::Sleep(1);
    }
    auto frames = [&](int32 count) {
        for (int32 frame = 0; frame < count; ++frame) {
            clock.Advance(100);
            app.RunFrame();
        }
    };
    frames(2);
    CALImplementation& layer = *app.m_AL;
    CRenderEngine* engine = layer.GetEngine();
    auto* water = engine ? dynamic_cast<CWaterManager*>(engine->GetManager(MANAGER_WATER)) : nullptr;
    auto* terrain = engine ? dynamic_cast<CTerrainManager*>(engine->GetManager(MANAGER_TERRAIN)) : nullptr;
    auto* renderer = engine ? dynamic_cast<CWaterRenderer*>(engine->m_Renderers[RENDERER_WATER]) : nullptr;
    COceanGrid* ocean = water ? water->GetProjectedGridOcean() : nullptr;
    int32 failed = 0;
    if (!ocean || !terrain || !terrain->GetTerrainData() || !renderer || !renderer->GetProjectedGridDrawer())
        failed = 4;
    // The coast map covers the map without its border.
    const int32 width = failed ? 0 : GetTerrainTileCountX(*terrain->GetTerrainData(), 1);
    const int32 height = failed ? 0 : GetTerrainTileCountZ(*terrain->GetTerrainData(), 1);
    if (!failed && (ocean->NeedsRebuild() || ocean->GetCoastMapWidth() != width || ocean->GetCoastMapHeight() != height))
        failed = 5;
    float seaX = 0.0f;
    float seaZ = 0.0f;
    if (!failed && !FindOpenSea(*terrain, width, height, seaX, seaZ))
        failed = 6;
    CALCameraHandle* camera = layer.GetCameraHandle();
    if (!failed && !camera)
        failed = 7;
    std::vector<uint8> sea;
    UINT w = 0;
    UINT h = 0;
    if (!failed) {
        const float eye[3] = {seaX, 14.0f, seaZ - 10.0f};
        const float target[3] = {seaX, 0.0f, seaZ};
        camera->SetEyeAndTarget(eye, target);
        const int32 passes = ocean->GetDisplacementPasses();
        frames(3);
        if (!ocean->IsVisible() || ocean->GetDisplacementPasses() <= passes ||
            renderer->GetProjectedGridDrawer()->GetDraws() <= 0)
            failed = 8;
        if (!failed && (!QuorTest::ReadBackBuffer(layer, sea, w, h) || w * h == 0))
            failed = 9;
    }
    // The middle of the screen looks at the open sea.
    auto pixel = [&](const std::vector<uint8>& bytes) {
        const size_t at = (size_t(h / 2) * w + size_t(w / 2)) * 4;
        return std::vector<uint8>(bytes.begin() + long(at), bytes.begin() + long(at) + 3);
    };
    if (!failed) {
        const std::vector<uint8> shown = pixel(sea);
        const float* clear = engine->m_pDevice->GetSettings().ClearColour;
        const std::vector<uint8> clearBytes = {uint8(clear[2] * 255.0f + 0.5f), uint8(clear[1] * 255.0f + 0.5f),
                                               uint8(clear[0] * 255.0f + 0.5f)};
        layer.SetRenderSkipBits(0x2);
        frames(2);
        std::vector<uint8> hidden;
        if (!QuorTest::ReadBackBuffer(layer, hidden, w, h) || w * h == 0)
            failed = 10;
        layer.ClearRenderSkipBits(0x2);
        frames(1);
        if (!failed && shown == clearBytes)
            failed = 11;
        if (!failed && shown == pixel(hidden))
            failed = 12;
    }
    // The water manager's height at the open sea is the ocean's CPU wave.
    if (!failed && water->GetWaveHeight(seaX, seaZ) != ocean->GetWaveHeight(seaX, seaZ))
        failed = 13;
    if (failed)
        std::fprintf(stderr, "sea start: check %d failed\n", failed);
    app.ShutDownSequence();
    return failed;
}

using SeaStartPathTest = CProgramStartOnDevice<>;

} // namespace

TEST_P(SeaStartPathTest, SeaOnScreenTheBundledMapsSeaIsDrawnAndAnswersTheWaveQueries)
{
    ExpectBundledMapRunEndsWell(StartTheBundledSea, 40);
}

INSTANTIATE_TEST_SUITE_P(Devices, SeaStartPathTest, kStartDevices, StartDeviceName);
