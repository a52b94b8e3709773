// A tornado through the program's own start on the bundled map: a Twister
// object made through the object manager beside the player's warehouse is
// a render object on the tornado configuration, whose disaster node makes
// the tornado, places it every frame and submits it to the disaster
// renderer; with the technique colours the funnel is in the program's back
// buffer around the tornado's foot, and the camera near it sees the storm
// darkness rise, while 300 units away it stays at 0. The script's wreckage
// spot at the foot gives the tornado six pieces, which come down, rest and
// go back to its pools. A thunderstorm whose radius and density the script
// sets rains around the camera's target with drops, the cloud deck and the
// painted ripple map until its object is removed, when the map is cleared
// once. A sandstorm keeps its particle count and draws one
// batch a frame.

#include "AppTestSupport.h"
#include "BackBufferSupport.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Components2/GOP/PropertyMesh.h"
#include "al/ALObjectPoolManager.h"
#include "Game/Island/PropertyDisaster.h"
#include "Game/KIEngine/KIAPI.h"
#include "al/ALCameraHandle.h"
#include "al/ALImplementation.h"
#include "app/GameApp.h"
#include "app/GameJobs.h"
#include "app/MainControl.h"
#include "platform/Clock.h"
#include "render/core/RenderEngine.h"
#include "render/core/EngineSettings.h"
#include "render/core/RenderSettingsRecord.h"
#include "render/device/Direct3D.h"
#include "render/disaster/DisasterManager.h"
#include "render/disaster/DisasterRenderObjects.h"
#include "render/disaster/DisasterRenderer.h"
#include "render/config/Camera.h"
#include "render/disaster/CloudLayer.h"
#include "render/environment/CameraManager.h"
#include "render/disaster/RainDrops.h"
#include "render/disaster/RainRipples.h"
#include "render/disaster/Sandstorm.h"
#include "render/disaster/Tornado.h"
#include "render/resources/ShaderDefines.h"
#include "render/resources/ShaderManager.h"
#include "tests/Game/StoredFormSupport.h"
#include "tests/platform/ManualClock.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

class CDisasterStartApp : public CGameApp
{
public:
    using CGameApp::ShutDownSequence;
};

// The one tornado the disaster renderer was given this frame, else null.
CTornadoEffect* SubmittedTornado(CRenderEngine& engine)
{
    auto* renderer = dynamic_cast<CDisasterRenderer*>(engine.GetRenderer(RENDERER_DISASTER));
    if (!renderer)
        return nullptr;
    CTornadoEffect* found = nullptr;
    int32 count = 0;
    for (CRenderObject* object : renderer->GetObjects())
        if (auto* tornado = dynamic_cast<CDisasterTornadoRenderObject*>(object)) {
            found = tornado->m_pEffect;
            ++count;
        }
    return count == 1 ? found : nullptr;
}

int32 RunTwister(const std::string& commandLine)
{
    CManualClock clock(5000000);
    Platform::CScopedClock scoped(&clock);
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    SetProgramCommandLine(CZQString(commandLine.c_str()));
    CDisasterStartApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    app.BeginFrameLoop();
    CProgramFrames run(app, clock);
    if (!run.Until(600, [] { return CProgramFrames::GameTime() >= 1000; }))
        return 4;
    const auto holdGame = &CProgramFrames::HoldGame;
    holdGame();
    CGameEngine* game = g_MainControl->m_GameEngine;
    CALImplementation* layer = g_MainControl->m_AL;
    CWorldManager* world = game ? game->GetWorldManager() : nullptr;
    CRenderEngine* engine = layer ? layer->GetEngine() : nullptr;
    auto* disasters = engine ? dynamic_cast<CDisasterManager*>(engine->GetManager(MANAGER_DISASTER)) : nullptr;
    auto* shaders = engine ? dynamic_cast<CShaderManager*>(engine->GetManager(MANAGER_SHADER)) : nullptr;
    CALCameraHandle* camera = layer ? layer->GetCameraHandle() : nullptr;
    if (!world || !engine || !disasters || !shaders || !camera)
        return 5;
    // Beside the local player's warehouse.
    constexpr int32 kWarehouse = 101001;
    constexpr int32 kTwister = 109802;
    CHandle* warehouse = nullptr;
    for (CBaseObject* object : AllObjects(*world))
        if (object->m_GUID == kWarehouse && object->m_PlayerID == game->m_CurPlayerID)
            warehouse = dynamic_cast<CHandle*>(object);
    if (!warehouse)
        return 6;
    CFixedVector3 at = warehouse->m_Position;
    at.m_x += 12 << 12;
    const int32 hid = world->CreateObjectHID("", 0, "", game->m_CurPlayerID, &at, 0, kTwister, 0, 0);
    if (hid <= 0)
        return 7;
    float foot[3];
    at.ToFloat(foot);
    engine->m_pDevice->GetShaderDefines()->AddDefine("DISASTER_TECHNIQUE_COLOURS", "1");
    shaders->ReloadAllShaders();
    // 40 units from the foot, looking at it.
    const float eye[3] = {foot[0] - 28.0f, 28.0f, foot[2]};
    const float target[3] = {foot[0], 8.0f, foot[2]};
    camera->SetEyeAndTarget(eye, target);
    CTornadoEffect* tornado = nullptr;
    if (!run.Until(120, [&] {
            holdGame();
            tornado = SubmittedTornado(*engine);
            return tornado && tornado->GetDustBatches() > 2;
        }))
        return 8;
    // The node places the tornado at its object.
    std::fprintf(stderr, "tornado at %g %g (object %g %g)\n", tornado->m_Position[0], tornado->m_Position[2], foot[0],
                 foot[2]);
    if (std::fabs(tornado->m_Position[0] - foot[0]) > 2.0f || std::fabs(tornado->m_Position[2] - foot[2]) > 2.0f)
        return 9;
    if (!(disasters->GetEnvironment().m_StormDarkness > 0.0f))
        return 10;
    std::vector<uint8> bytes;
    UINT width = 0;
    UINT height = 0;
    if (!QuorTest::ReadBackBuffer(*layer, bytes, width, height))
        return 11;
    // Cyan (the far funnel) or blue (the ribbons) in B, G, R order, in the
    // screen's middle half where the funnel stands.
    int32 funnel = 0;
    for (UINT y = 0; y < height; ++y)
        for (UINT x = width / 4; x < width - width / 4; ++x) {
            const uint8* p = &bytes[(size_t(y) * width + x) * 4];
            funnel += (p[0] == 255 && p[1] == 255 && p[2] == 0) || (p[0] == 255 && p[1] == 0 && p[2] == 0);
        }
    std::fprintf(stderr, "funnel pixels %d of %u x %u\n", funnel, width, height);
    if (funnel < 20)
        return 12;
    // The script's wreckage spot of kind 0 at the twister: six pieces, which
    // come down on the island or the sea, rest and go back to the tornado's
    // pools. The layer forwards it with the twister's pooled update.
    holdGame();
    CScriptStack spot {hid, 0, 0, 0, 0};
    if (!CKIAPI::Dispatch(nullptr, CPropertyDisaster::FN_TWISTER_PARAMETER, 4, true, spot))
        return 14;
    int32 frames = 0;
    if (!run.Until(30, [&] {
            holdGame();
            ++frames;
            tornado = SubmittedTornado(*engine);
            return tornado && tornado->m_SpotsReceived > 0;
        })) {
        CHandle* twister = GetHandleByHID(hid, world);
        const auto* mesh = twister ? static_cast<const CPropertyMesh*>(twister->GetProperty(PROPERTYTYPE_MESH)) : nullptr;
        CALObjectPoolManager* pools = CALImplementation::GetObjectPoolManager(layer);
        std::fprintf(stderr, "no spot: twister %d, mesh %d, interpolated %d, render id %d, key %d\n", twister ? 1 : 0,
                     mesh ? 1 : 0, mesh && mesh->IsInterpolated() ? 1 : 0, mesh ? mesh->GetRenderObjectID() : -2,
                     mesh && pools ? pools->FindRenderIDByKey(mesh->GetRenderObjectID()) : -2);
        return 15;
    }
    std::fprintf(stderr, "spots %d after %d frames, pieces %zu\n", tornado->m_SpotsReceived, frames,
                 tornado->GetWreckage().size());
    if (tornado->m_SpotsReceived != 1 || tornado->GetWreckage().size() != CTornadoEffect::kPiecesPerSpot)
        return 19;
    bool landed = false;
    bool rested = false;
    if (!run.Until(1500, [&] {
            holdGame();
            tornado = SubmittedTornado(*engine);
            if (!tornado)
                return false;
            for (const CTornadoEffect::SWreckage* piece : tornado->GetWreckage()) {
                landed = landed || piece->state == CTornadoEffect::WRECKAGE_GROUND;
                rested = rested || piece->state == CTornadoEffect::WRECKAGE_GROUND ||
                         piece->state == CTornadoEffect::WRECKAGE_FLOATING;
            }
            return tornado->GetWreckage().empty();
        }))
        return 16;
    std::fprintf(stderr, "wreckage landed on the island %d, rested %d\n", landed ? 1 : 0, rested ? 1 : 0);
    if (!rested)
        return 17;
    if (tornado->GetFreeWreckageObjects() != tornado->GetWreckageObjectsMade() ||
        tornado->GetFreeWreckageStates() != tornado->GetWreckageStatesMade())
        return 18;
    // Far from the camera: no darkness.
    const float farEye[3] = {foot[0] - 328.0f, 28.0f, foot[2]};
    const float farTarget[3] = {foot[0] - 300.0f, 8.0f, foot[2]};
    camera->SetEyeAndTarget(farEye, farTarget);
    run.Run(3);
    holdGame();
    if (disasters->GetEnvironment().m_StormDarkness != 0.0f)
        return 13;
    app.ShutDownSequence();
    return 0;
}

// A thunderstorm of radius 40 and density 100 around the camera's target:
// its records set by the script reach the storm, which brings full rain, the
// falling drops and the cloud deck; once the object is gone the rain stops.
int32 RunThunderstorm(const std::string& commandLine)
{
    CManualClock clock(5000000);
    Platform::CScopedClock scoped(&clock);
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    SetProgramCommandLine(CZQString(commandLine.c_str()));
    CDisasterStartApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    app.BeginFrameLoop();
    CProgramFrames run(app, clock);
    if (!run.Until(600, [] { return CProgramFrames::GameTime() >= 1000; }))
        return 4;
    const auto holdGame = &CProgramFrames::HoldGame;
    holdGame();
    CGameEngine* game = g_MainControl->m_GameEngine;
    CALImplementation* layer = g_MainControl->m_AL;
    CWorldManager* world = game ? game->GetWorldManager() : nullptr;
    CRenderEngine* engine = layer ? layer->GetEngine() : nullptr;
    auto* disasters = engine ? dynamic_cast<CDisasterManager*>(engine->GetManager(MANAGER_DISASTER)) : nullptr;
    auto* renderer = engine ? dynamic_cast<CDisasterRenderer*>(engine->GetRenderer(RENDERER_DISASTER)) : nullptr;
    CALCameraHandle* camera = layer ? layer->GetCameraHandle() : nullptr;
    if (!world || !engine || !disasters || !renderer || !camera)
        return 5;
    constexpr int32 kWarehouse = 101001;
    constexpr int32 kThunderstorm = 109803;
    CHandle* warehouse = nullptr;
    for (CBaseObject* object : AllObjects(*world))
        if (object->m_GUID == kWarehouse && object->m_PlayerID == game->m_CurPlayerID)
            warehouse = dynamic_cast<CHandle*>(object);
    if (!warehouse)
        return 6;
    CFixedVector3 at = warehouse->m_Position;
    const int32 hid = world->CreateObjectHID("", 0, "", game->m_CurPlayerID, &at, 0, kThunderstorm, 0, 0);
    if (hid <= 0)
        return 7;
    float centre[3];
    at.ToFloat(centre);
    // Above the clouds, looking down through the deck at the storm's centre.
    const float eye[3] = {centre[0] - 30.0f, 100.0f, centre[2]};
    const float target[3] = {centre[0], 2.0f, centre[2]};
    camera->SetEyeAndTarget(eye, target);
    run.Run(3);
    holdGame();
    // The water at level 3: the ripple map exists.
    if (!engine->m_pSettings)
        return 14;
    RenderSettingsRecord settings = engine->m_pSettings->GetRecord();
    settings.m_Settings[CDisasterRainRipples::kWaterSetting] = 3;
    engine->ApplySettings(settings, 1);
    CDisasterRainRipples* ripples = renderer->GetRainRipples();
    if (!ripples || !renderer->GetRippleMap())
        return 15;
    CScriptStack radius {hid, 40 << 12};
    CScriptStack density {hid, 100};
    if (!CKIAPI::Dispatch(nullptr, CPropertyDisaster::FN_SET_RADIUS, 1, true, radius) ||
        !CKIAPI::Dispatch(nullptr, CPropertyDisaster::FN_SET_DENSITY, 1, true, density))
        return 8;
    if (!run.Until(60, [&] {
            holdGame();
            return disasters->GetEnvironment().m_RainAmount == 1.0f;
        })) {
        const CCamera* view = nullptr;
        if (auto* cameras = dynamic_cast<CCameraManager*>(engine->GetManager(MANAGER_CAMERA)))
            view = cameras->GetActiveCamera();
        std::fprintf(stderr, "rain %g, target %g %g %g, centre %g %g\n", disasters->GetEnvironment().m_RainAmount,
                     view ? view->GetTarget()[0] : 0.0f, view ? view->GetTarget()[1] : 0.0f,
                     view ? view->GetTarget()[2] : 0.0f, centre[0], centre[2]);
        return 9;
    }
    const int32 drops = renderer->GetRainDrops()->GetBatchesDrawn();
    const int32 decks = renderer->GetCloudLayer()->GetDeckDraws();
    run.Run(10);
    holdGame();
    std::fprintf(stderr, "drop batches %d, deck draws %d, darkness %g, cloud height %g, deck ready %d, order %s\n",
                 renderer->GetRainDrops()->GetBatchesDrawn() - drops, renderer->GetCloudLayer()->GetDeckDraws() - decks,
                 disasters->GetEnvironment().m_StormDarkness, disasters->GetEnvironment().m_CloudHeight,
                 renderer->GetCloudLayer()->HasResources() ? 1 : 0, renderer->GetLastDrawOrder().c_str());
    if (renderer->GetRainDrops()->GetBatchesDrawn() <= drops)
        return 10;
    if (renderer->GetCloudLayer()->GetDeckDraws() <= decks)
        return 11;
    if (!(disasters->GetEnvironment().m_StormDarkness > 0.0f))
        return 12;
    // While it rains the ripple map is painted, not the dry grey.
    if (ripples->m_Cleared || ripples->GetPaintedFrames() <= 0)
        return 16;
    world->RemoveObjectByHID(hid);
    if (!run.Until(10, [&] {
            holdGame();
            // A pooled render object stays as a spare: it is no longer drawn.
            return disasters->GetEnvironment().m_RainAmount == 0.0f && renderer->GetObjects().empty();
        })) {
        std::fprintf(stderr, "after the removal: rain %g, submitted %zu\n", disasters->GetEnvironment().m_RainAmount,
                     renderer->GetObjects().size());
        return 13;
    }
    // Dry: the map is cleared to the neutral grey and then left alone.
    run.Run(1);
    holdGame();
    const int32 clears = ripples->GetClears();
    run.Run(3);
    holdGame();
    if (!ripples->m_Cleared || ripples->GetClears() != clears) {
        std::fprintf(stderr, "dry: cleared %d, clears %d (before %d)\n", ripples->m_Cleared ? 1 : 0,
                     ripples->GetClears(), clears);
        return 17;
    }
    app.ShutDownSequence();
    return 0;
}

// A sandstorm of radius 20 beside the warehouse: its records reach the
// storm, which keeps its particle count for the settings' detail level
// and draws one sprite batch a drawn frame.
int32 RunSandstorm(const std::string& commandLine)
{
    CManualClock clock(5000000);
    Platform::CScopedClock scoped(&clock);
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    SetProgramCommandLine(CZQString(commandLine.c_str()));
    CDisasterStartApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    app.BeginFrameLoop();
    CProgramFrames run(app, clock);
    if (!run.Until(600, [] { return CProgramFrames::GameTime() >= 1000; }))
        return 4;
    const auto holdGame = &CProgramFrames::HoldGame;
    holdGame();
    CGameEngine* game = g_MainControl->m_GameEngine;
    CALImplementation* layer = g_MainControl->m_AL;
    CWorldManager* world = game ? game->GetWorldManager() : nullptr;
    CRenderEngine* engine = layer ? layer->GetEngine() : nullptr;
    auto* renderer = engine ? dynamic_cast<CDisasterRenderer*>(engine->GetRenderer(RENDERER_DISASTER)) : nullptr;
    CALCameraHandle* camera = layer ? layer->GetCameraHandle() : nullptr;
    if (!world || !engine || !renderer || !camera || !engine->m_pSettings)
        return 5;
    constexpr int32 kWarehouse = 101001;
    constexpr int32 kSandstorm = 109804;
    CHandle* warehouse = nullptr;
    for (CBaseObject* object : AllObjects(*world))
        if (object->m_GUID == kWarehouse && object->m_PlayerID == game->m_CurPlayerID)
            warehouse = dynamic_cast<CHandle*>(object);
    if (!warehouse)
        return 6;
    CFixedVector3 at = warehouse->m_Position;
    const int32 hid = world->CreateObjectHID("", 0, "", game->m_CurPlayerID, &at, 0, kSandstorm, 0, 0);
    if (hid <= 0)
        return 7;
    float centre[3];
    at.ToFloat(centre);
    const float eye[3] = {centre[0] - 30.0f, 25.0f, centre[2]};
    camera->SetEyeAndTarget(eye, centre);
    run.Run(3);
    holdGame();
    CScriptStack radius {hid, 20 << 12};
    CScriptStack density {hid, 100};
    if (!CKIAPI::Dispatch(nullptr, CPropertyDisaster::FN_SET_RADIUS, 1, true, radius) ||
        !CKIAPI::Dispatch(nullptr, CPropertyDisaster::FN_SET_DENSITY, 1, true, density))
        return 8;
    CSandstormEffect* sand = nullptr;
    if (!run.Until(60, [&] {
            holdGame();
            sand = nullptr;
            for (CRenderObject* object : renderer->GetObjects())
                if (auto* storm = dynamic_cast<CDisasterSandstormRenderObject*>(object))
                    sand = storm->m_pEffect;
            return sand && sand->m_Radius == 20.0f && sand->m_BatchesDrawn > 0;
        }))
        return 9;
    const int32 level = std::clamp(engine->m_pSettings->GetRecord().m_Settings[18], 0, 2);
    const size_t expected = size_t(CSandstormEffect::ParticleCount(20.0f, sand->m_Settings.density, level));
    std::fprintf(stderr, "sand particles %zu (expected %zu at level %d)\n", sand->m_Particles.size(), expected, level);
    if (sand->m_Particles.size() != expected || expected == 0)
        return 10;
    const int32 before = sand->m_BatchesDrawn;
    run.Run(5);
    holdGame();
    const int32 drawn = sand->m_BatchesDrawn - before;
    std::fprintf(stderr, "sand batches %d in 5 frames\n", drawn);
    // The program draws a frame each step.
    if (drawn != 5)
        return 11;
    app.ShutDownSequence();
    return 0;
}

using DisasterStartPathTest = CProgramStartOnDevice<>;

} // namespace

TEST_P(DisasterStartPathTest, ATwisterBesideTheWarehouseDrawsItsFunnelDarkensTheSceneNearTheCameraAndFlingsWreckage)
{
    ExpectBundledMapRunEndsWell(RunTwister, 240);
}

TEST_P(DisasterStartPathTest, AThunderstormAroundTheCameraRainsWithDropsAndCloudsUntilItIsRemoved)
{
    ExpectBundledMapRunEndsWell(RunThunderstorm, 120);
}

TEST_P(DisasterStartPathTest, ASandstormBesideTheWarehouseKeepsThePartsParticleCountAndDrawsOneBatchAFrame)
{
    ExpectBundledMapRunEndsWell(RunSandstorm, 120);
}

INSTANTIATE_TEST_SUITE_P(Devices, DisasterStartPathTest, kStartDevices, StartDeviceName);
