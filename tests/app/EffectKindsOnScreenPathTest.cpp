// Particle effects through the program's start on the bundled map, with the
// render engine's job scheduler started as Engine.ini asks: a peasant
// house's build effect (the call a build command makes) places the build
// dust, a particle effect, through its effect node; within a few frames
// its particle handle holds live particles that were stepped on the
// renderer's jobs, and the frame draws two triangles per live grain more
// than the same frame with the dust hidden and differs from it round the
// house.

#include "AppTestSupport.h"
#include "BackBufferSupport.h"
#include "ProgramStartFixture.h"

#include "Components2/GOP/BaseObject.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyBuilding.h"
#include "al/ALCameraHandle.h"
#include "al/ALImplementation.h"
#include "app/GameApp.h"
#include "app/GameJobs.h"
#include "app/MainControl.h"
#include "engine/services/JobScheduler.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/effects/Effect.h"
#include "render/effects/EffectManager.h"
#include "render/effects/EffectRenderer.h"
#include "render/effects/ParticleEffectHandle.h"
#include "tests/platform/ManualClock.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

constexpr int32 kHouse = 102001;

// The particle handle of the build dust's one live effect render object.
CParticleEffectHandle* DustHandle(CEffectManager& effects)
{
    CParticleEffectHandle* found = nullptr;
    int32 count = 0;
    for (CEffectRenderObject* object : effects.GetLiveObjects()) {
        const CEffect* effect = object ? object->GetEffect() : nullptr;
        if (!effect || std::string(effect->GetFileName().GetString()).find("build_dust_01.efc") == std::string::npos)
            continue;
        ++count;
        if (object->GetHandles().size() == 1)
            found = dynamic_cast<CParticleEffectHandle*>(object->GetHandles()[0]);
    }
    return count == 1 ? found : nullptr;
}

int32 RunDust(const std::string& commandLine)
{
    CManualClock clock(5000000);
    Platform::CScopedClock scoped(&clock);
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    SetProgramCommandLine(CZQString(commandLine.c_str()));
    CGameApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    app.BeginFrameLoop();
    CALImplementation& layer = *app.m_AL;
    CRenderEngine* engine = layer.GetEngine();
    auto* effects = engine ? dynamic_cast<CEffectManager*>(engine->GetManager(MANAGER_EFFECT)) : nullptr;
    auto* renderer = engine ? dynamic_cast<CEffectRenderer*>(engine->GetRenderer(RENDERER_EFFECT)) : nullptr;
    CALCameraHandle* camera = layer.GetCameraHandle();
    if (!effects || !renderer || !camera)
        return 4;
    if (!engine->m_pJobScheduler || engine->m_pJobScheduler->GetThreadCount() == 0)
        return 5;
    // Frames of one game tick on the engine's clock.
    auto frames = [&](int32 count) {
        for (int32 frame = 0; frame < count; ++frame) {
            clock.Advance(CMainControl::kTickLength);
            app.RunFrame();
        }
    };
    const auto holdGame = &CProgramFrames::HoldGame;
    CGameEngine* game = nullptr;
    layer.ResetPendingResourceCount(-1);
    int32 pending = -1;
    for (int32 frame = 0; frame < 600 && (!game || game->GetGameTime() < 1000 || pending != 0); ++frame) {
        frames(1);
        game = QuorTest::RunningGame();
        pending = layer.RequestPendingResourceCount();
    }
    if (!game || pending != 0)
        return 6;
    holdGame();
    CWorldManager* world = game->GetWorldManager();
    if (!world)
        return 7;
    CHandle* house = nullptr;
    std::vector<CBaseObject*> all;
    for (int32 index = 0; index < CGOPManager::REGISTRY_COUNT; ++index)
        world->GetObjectsInRect(index, RECT {0, 0, world->GetWidth(), world->GetHeight()}, all);
    for (CBaseObject* object : all)
        if (object->m_GUID == kHouse && !house)
            house = dynamic_cast<CHandle*>(object);
    auto* building = house ? static_cast<CPropertyBuilding*>(house->GetProperty(PROPERTYTYPE_BUILDING)) : nullptr;
    if (!building)
        return 8;
    float foot[3];
    house->m_Position.ToFloat(foot);
    // 20 units from the house, looking down at it from the side.
    const float eye[3] = {foot[0] - 14.0f, foot[1] + 14.0f, foot[2]};
    const float target[3] = {foot[0], foot[1] + 1.0f, foot[2]};
    camera->SetEyeAndTarget(eye, target);
    frames(3);
    holdGame();
    building->PlayBuildEffect();
    CParticleEffectHandle* dust = nullptr;
    int32 live = 0;
    size_t stepped = 0;
    // The dust lives the build sequence's 1200 ms; its grains are born in
    // its first 300 ms.
    // The view is taken once the oldest grains have risen above the ground
    // round the house (about two units at 60 % of their life).
    float oldest = 0.0f;
    for (int32 frame = 0; frame < 20 && (live < 6 || oldest < 0.6f); ++frame) {
        frames(1);
        dust = DustHandle(*effects);
        live = dust && dust->GetActiveBuffer() ? dust->GetActiveBuffer()->GetLiveCount() : 0;
        oldest = live > 0 ? dust->GetActiveBuffer()->FirstLiveVertex()->Age : 0.0f;
        stepped = std::max(stepped, renderer->GetSimulationList().size());
    }
    std::fprintf(stderr, "dust handle %p, %d live particles, %zu handles stepped in a frame, shader %p, texture %p\n",
                 static_cast<void*>(dust), live, stepped, dust ? static_cast<void*>(dust->GetDrawShader()) : nullptr,
                 dust ? static_cast<void*>(dust->m_pDefinition->m_pTextures[0]) : nullptr);
    if (!dust || live == 0)
        return 9;
    if (stepped == 0)
        return 10;
    // The same frame again (the clock stands still) with the dust drawn
    // and then with its handle hidden: the dust's sprite batch is two
    // triangles per live grain, and pixels change. (The effect renderer has
    // no bit in the frame mask, so the handle's visible bit stands for it
    // masked off.)
    std::vector<uint8> shown;
    std::vector<uint8> masked;
    UINT width = 0;
    UINT height = 0;
    UINT maskedWidth = 0;
    UINT maskedHeight = 0;
    // The figures walking into the new view load their models first: the
    // frames are compared once nothing waits to load (the clock stands
    // still, so the dust does not age).
    layer.ResetPendingResourceCount(-1);
    pending = -1;
    for (int32 frame = 0; frame < 60 && pending != 0; ++frame) {
        app.RunFrame();
        pending = layer.RequestPendingResourceCount();
    }
    if (pending != 0)
        return 14;
    const uint32 before = engine->m_pDevice->m_PrimitiveCounters[PT_TRIANGLELIST];
    app.RunFrame();
    const uint32 drawn = engine->m_pDevice->m_PrimitiveCounters[PT_TRIANGLELIST] - before;
    const bool readShown = QuorTest::ReadBackBuffer(layer, shown, width, height);
    dust->m_State &= ~EFFECT_HANDLE_VISIBLE;
    const uint32 hiddenBefore = engine->m_pDevice->m_PrimitiveCounters[PT_TRIANGLELIST];
    app.RunFrame();
    const uint32 hidden = engine->m_pDevice->m_PrimitiveCounters[PT_TRIANGLELIST] - hiddenBefore;
    const bool readMasked = QuorTest::ReadBackBuffer(layer, masked, maskedWidth, maskedHeight);
    dust->m_State |= EFFECT_HANDLE_VISIBLE;
    std::fprintf(stderr, "%u triangles with the dust, %u without\n", drawn, hidden);
    if (drawn != hidden + 2u * static_cast<uint32>(live))
        return 11;
    if (!readShown || !readMasked || width != maskedWidth || height != maskedHeight)
        return 12;
    // The house stands in the middle of the view: the grains change pixels there.
    int32 differ = 0;
    for (UINT y = height / 8; y < height - height / 8; ++y)
        for (UINT x = width / 8; x < width - width / 8; ++x) {
            const uint8* a = &shown[(size_t(y) * width + x) * 4];
            const uint8* b = &masked[(size_t(y) * width + x) * 4];
            differ += a[0] != b[0] || a[1] != b[1] || a[2] != b[2] ? 1 : 0;
        }
    std::fprintf(stderr, "%d pixels differ round the house of %u x %u\n", differ, width, height);
    if (differ < 20)
        return 13;
    return 0;
}

using EffectKindsOnScreenPathTest = CProgramStartOnDevice<>;

TEST_P(EffectKindsOnScreenPathTest, ABuiltHousesDustIsAParticleEffectSteppedOnTheJobsAndDrawnRoundTheHouse)
{
    ExpectBundledMapRunEndsWell(RunDust, 90);
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Devices, EffectKindsOnScreenPathTest, kStartDevices, StartDeviceName);
