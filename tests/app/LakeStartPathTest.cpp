// The bundled map's lake and river through the program's own start: the
// eastern island's lake reaches the render side with a water mesh over the
// island's terrain, a camera above it makes it the one visible lake whose
// refraction and reflection passes clear their textures, and the river
// manager holds the data set's river shader and textures; the water
// manager's chunk water holds its own shader and wave texture.

#include "AppTestSupport.h"
#include "BackBufferSupport.h"
#include "ProgramStartFixture.h"

#include "al/ALCameraHandle.h"
#include "al/ALImplementation.h"
#include "app/GameApp.h"
#include "app/MainControl.h"
#include "platform/Clock.h"
#include "platform/Window.h"
#include "render/core/RenderEngine.h"
#include "render/core/RenderTarget.h"
#include "render/environment/ChunkWaterDrawer.h"
#include "render/environment/LakeManager.h"
#include "render/environment/RiverManager.h"
#include "render/environment/WaterManager.h"
#include "render/environment/WaterRenderer.h"
#include "render/resources/ShaderManager.h"
#include "render/resources/Texture.h"
#include "render/resources/d3d9/RenderTarget9.h"
#include "render/resources/d3d9/Shader9.h"
#include "tests/platform/ManualClock.h"
#include "tests/platform/TempGameFolder.h"
#include "tests/render/HeadlessDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace
{

class CLakeStartApp : public CGameApp
{
public:
    using CGameApp::ShutDownSequence;
};

// The eastern island's lake: its outline 6..11 x 13..17 on the island at
// (96, 16), its water 1.0 high over ground of 0.75, so all 5 x 4 cells.
constexpr float kLakeX = 96.0f + 8.5f;
constexpr float kLakeZ = 16.0f + 15.0f;
constexpr size_t kLakeCells = 20;

// The program started on the command line in a copy of the game folder,
// run until its game exists; false when the start fails.
bool StartTheBundledGame(CLakeStartApp& app, const std::string& commandLine)
{
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    SetProgramCommandLine(CZQString(commandLine.c_str()));
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return false;
    app.BeginFrameLoop();
    return QuorTest::FramesUntilTheLevelHasLoaded(app);
}

// The child's run; 0 when all holds, else the number of the first check that failed.
int32 StartTheBundledLake(const std::string& commandLine)
{
    CManualClock clock(5000000);
    Platform::CScopedClock scoped(&clock);
    CLakeStartApp app;
    if (!StartTheBundledGame(app, commandLine))
        return 3;
    auto frames = [&](int32 count) {
        for (int32 frame = 0; frame < count; ++frame) {
            clock.Advance(100);
            app.RunFrame();
        }
    };
    frames(2);
    CALImplementation& layer = *app.m_AL;
    CRenderEngine* engine = layer.GetEngine();
    auto* lakes = engine ? dynamic_cast<CLakeManager*>(engine->GetManager(MANAGER_LAKE)) : nullptr;
    auto* rivers = engine ? dynamic_cast<CRiverManager*>(engine->GetManager(MANAGER_RIVER)) : nullptr;
    int32 failed = 0;
    if (!lakes || !rivers || lakes->GetLakeCount() != 1)
        failed = 4;
    // The mesh: four corners and two triangles a cell, over the island's
    // ground at 0.75 (a depth of 0.25 at the depth scale of the settings).
    const SLake* lake = failed ? nullptr : lakes->GetLakes()[0];
    if (!failed && (lake->m_MeshVertices.size() != 4 * kLakeCells || lake->m_MeshIndices.size() != 6 * kLakeCells ||
                    !lake->m_pVertices || !lake->m_pIndices))
        failed = 5;
    if (!failed && (lake->m_BoundsMin.x != 102.0f || lake->m_BoundsMax.x != 107.0f || lake->m_BoundsMin.z != 29.0f ||
                    lake->m_BoundsMax.z != 33.0f || lake->m_BoundsMin.y != 0.75f))
        failed = 6;
    // The water quality of the settings asks for both lake textures.
    if (!failed && (!lakes->GetReflectionTexture() || !lakes->GetRefractionTexture() || !lakes->GetDepthBuffer()))
        failed = 7;
    // A camera right above the lake: it is the one visible lake, its passes
    // run in every frame and the first one clears its texture grey.
    CALCameraHandle* camera = layer.GetCameraHandle();
    if (!failed && !camera)
        failed = 8;
    if (!failed) {
        const float eye[3] = {kLakeX, 30.0f, kLakeZ - 10.0f};
        const float target[3] = {kLakeX, 0.75f, kLakeZ};
        camera->SetEyeAndTarget(eye, target);
        frames(3);
        if (lakes->GetVisibleLakes().size() != 1 || lakes->GetVisibleLakes()[0] != lake)
            failed = 9;
    }
    // The lake renderer draws nothing into them yet: the reflection stays
    // grey (no ground above the lake's water in its mirrored view), while
    // the terrain renderer draws the lake's bed into the refraction.
    for (const bool refraction : {false, true}) {
        CRenderTarget* texture =
            lakes ? (refraction ? lakes->GetRefractionTexture() : lakes->GetReflectionTexture()) : nullptr;
        auto* target = dynamic_cast<CRenderTarget9*>(texture);
        if (failed)
            break;
        UINT w = 0;
        UINT h = 0;
        const std::vector<uint8> pixels = target ? QuorTest::ReadPixels(target->GetColourSurface(0), &w, &h) : std::vector<uint8>();
        if (pixels.empty() || (QuorTest::CountOtherPixels(pixels, 127, 127, 127) != 0) != refraction)
            failed = 10;
    }
    // Something of the lake lies above its water in its reflection view.
    const float above[3] = {kLakeX, 1.5f, kLakeZ};
    if (!failed && !lakes->IsSphereInReflectionView(0, 0.5f, above))
        failed = 11;
    // The river's shader compiled from the data set, and its five textures
    // are the generated files, once the frames' textures have streamed in.
    for (int32 frame = 0; frame < 30 && !failed && !QuorTest::TexturesStreamedIn(layer); ++frame)
        frames(1);
    auto* riverShader = rivers ? dynamic_cast<CShader9*>(rivers->m_pShader) : nullptr;
    if (!failed && (!riverShader || !riverShader->GetEffect()))
        failed = 12;
    // The textures' quality setting drops the same number of levels of each
    // (at most the two of a reduction); the default texture instead would
    // answer its own size.
    const int32 sizes[5] = {16, 16, 32, 16, 16};
    int32 dropped = -1;
    for (int32 i = 0; i < 5 && !failed; ++i) {
        CTexture* texture = rivers->m_pTextures[i];
        if (!texture || !texture->HasDeviceTexture()) {
            failed = 13;
            break;
        }
        if (dropped < 0) {
            dropped = 0;
            while (dropped <= 2 && (sizes[i] >> dropped) != texture->Current.Width)
                ++dropped;
        }
        if (dropped > 2 || texture->Current.Width != sizes[i] >> dropped || texture->Current.Height != sizes[i] >> dropped)
            failed = 13;
    }
    CTexture* ripples = lakes ? lakes->GetRippleTexture() : nullptr;
    if (!failed && (!ripples || !ripples->HasDeviceTexture() || ripples->Current.Width != 64 >> dropped))
        failed = 14;
    // The default water quality makes the projected-grid ocean, whose first
    // frames built its coast map over the map's terrain, and no chunk water.
    auto* water = engine ? dynamic_cast<CWaterManager*>(engine->GetManager(MANAGER_WATER)) : nullptr;
    if (!failed && (!water || water->GetWaterKind() != 0 || !water->GetProjectedGridOcean() ||
                    water->GetProjectedGridOcean()->NeedsRebuild() ||
                    water->GetProjectedGridOcean()->GetCoastMapWidth() <= 0 || water->GetChunkWater()))
        failed = 15;
    if (failed)
        std::fprintf(stderr, "lake start: check %d failed\n", failed);
    app.ShutDownSequence();
    return failed;
}

// The child's run at a water quality of the chunk water; 0 when its shader
// is the shader manager's one for the file, compiled from the data set, and
// its wave texture the generated one; else the number of the failed check.
int32 StartTheBundledChunkWater(const std::string& commandLine)
{
    CManualClock clock(5000000);
    Platform::CScopedClock scoped(&clock);
    CLakeStartApp app;
    if (!StartTheBundledGame(app, commandLine))
        return 3;
    for (int32 frame = 0; frame < 3; ++frame) {
        clock.Advance(100);
        app.RunFrame();
    }
    CRenderEngine* engine = app.m_AL->GetEngine();
    auto* water = engine ? dynamic_cast<CWaterManager*>(engine->GetManager(MANAGER_WATER)) : nullptr;
    auto* shaders = engine ? dynamic_cast<CShaderManager*>(engine->GetManager(MANAGER_SHADER)) : nullptr;
    CChunkWater* chunk = water ? water->GetChunkWater() : nullptr;
    int32 failed = 0;
    if (!water || !shaders || water->GetWaterKind() != 1 || !chunk || water->GetProjectedGridOcean())
        failed = 4;
    auto* shader = chunk ? dynamic_cast<CShader9*>(chunk->GetShader()) : nullptr;
    if (!failed && (!shader || !shader->GetEffect()))
        failed = 5;
    const size_t shaderCount = failed ? 0 : shaders->GetShaderCount();
    if (!failed && (shaders->LoadShader("data\\system\\shaders\\fx\\waterchunk.fx", nullptr, false) != chunk->GetShader() ||
                    shaders->GetShaderCount() != shaderCount))
        failed = 6;
    CTexture* waves = chunk ? chunk->GetWaveTexture() : nullptr;
    if (!failed && (!waves || !waves->HasDeviceTexture() || waves->Current.Width > 64 || waves->Current.Width < 16))
        failed = 7;
    // The frames draw the sea round the islands as chunks of that water.
    auto* renderer = engine ? dynamic_cast<CWaterRenderer*>(engine->GetRenderer(RENDERER_WATER)) : nullptr;
    const CChunkWaterDrawer* drawer = renderer ? renderer->GetChunkWaterDrawer() : nullptr;
    if (!failed && (!drawer || drawer->GetChunkDraws() <= 0 || drawer->GetTechniques().empty()))
        failed = 8;
    if (failed)
        std::fprintf(stderr, "chunk water start: check %d failed\n", failed);
    app.ShutDownSequence();
    return failed;
}

using LakeStartPathTest = CProgramStartFixture;

} // namespace

TEST_F(LakeStartPathTest, TheBundledLakeHasItsMeshAndItsPassesAndTheRiverItsShaderAndTextures)
{
    ExpectBundledMapRunEndsWell(StartTheBundledLake, 40);
}

TEST_F(LakeStartPathTest, AtTheChunkWatersQualityTheStartLoadsItsShaderOnceAndItsWaveTexture)
{
    // Quality index 19 is the water quality; 1 draws the chunk water.
    SaveSettings([](CInitFile& settings) { settings.SetQualityValue(19, 1); });
    ExpectBundledMapRunEndsWell(StartTheBundledChunkWater, 40);
}
