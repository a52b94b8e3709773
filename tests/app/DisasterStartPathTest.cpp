// The three disasters as a played game meets them, each on a small bundled
// sea whose level script brings its disaster up two seconds in (the map
// script's visual cataclysm), the disaster's own script steering it from
// there; the test only starts the program, looks through the camera and
// reads. A twister over the sea is a render object on the tornado
// configuration, whose disaster node makes the tornado, places it at its
// object every frame and submits it to the disaster renderer; with the
// technique colours the funnel is in the program's back buffer around the
// tornado's foot, and the camera near it sees the storm darkness rise, while
// 90 units away, over the open sea, it stays at 0. Where its walk ends the
// script leaves a wreckage spot: six pieces, which come down, rest and go
// back to the tornado's pools while it lingers. A thunderstorm whose radius
// and density its script takes from the map rains around the camera's
// target with drops, the cloud deck and the painted ripple map, fades out
// and goes, when the map is cleared once. A sandstorm of the map's radius
// keeps its particle count, draws one batch a frame, fades out and goes.

#include "AppTestSupport.h"
#include "BackBufferSupport.h"
#include "ObjectClickSupport.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyDisaster.h"
#include "al/ALCameraHandle.h"
#include "al/ALImplementation.h"
#include "app/GameApp.h"
#include "app/InitFile.h"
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

// The map script's visual cataclysms belong to player 15.
constexpr int32 kScriptPlayer = 15;
// The program's first frames of each run, up to its game's first second.
constexpr int32 kStartFrames = 600;
// The disasters come up two seconds in: within 40 frames of that second.
constexpr int32 kComingUpFrames = 40;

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

// The map script's disaster of the GUID, with its disaster property; null
// while there is none.
CPropertyDisaster* ScriptDisaster(CWorldManager& world, int32 guid, CHandle** object = nullptr)
{
    auto* handle = dynamic_cast<CHandle*>(QuorTest::FindPlayersObject(world, guid, kScriptPlayer));
    if (object)
        *object = handle;
    return handle ? dynamic_cast<CPropertyDisaster*>(handle->GetProperty(PROPERTYTYPE_DISASTER)) : nullptr;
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
    if (!run.Until(kStartFrames, [] { return CProgramFrames::GameTime() >= 1000; }))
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
    // The level script's twister over the sea south-west of the island.
    constexpr int32 kTwister = 109802;
    CHandle* twister = nullptr;
    if (!run.Until(kComingUpFrames, [&] { return ScriptDisaster(*world, kTwister, &twister) != nullptr; }))
        return 6;
    const int32 hid = twister->m_ID;
    float foot[3];
    twister->m_Position.ToFloat(foot);
    std::fprintf(stderr, "twister %d came up at %d ms at %g %g\n", hid, CProgramFrames::GameTime(), foot[0], foot[2]);
    // The script's area "TwisterSea" has its middle at (10, 50).
    if (std::fabs(foot[0] - 10.0f) > 1.0f || std::fabs(foot[2] - 50.0f) > 1.0f)
        return 7;
    engine->m_pDevice->GetShaderDefines()->AddDefine("DISASTER_TECHNIQUE_COLOURS", "1");
    shaders->ReloadAllShaders();
    // 40 units from the walking foot, looking at it.
    const auto lookAtTheFoot = [&] {
        CBaseObject* walking = world->FindObject(hid);
        if (!walking)
            return false;
        walking->m_Position.ToFloat(foot);
        const float eye[3] = {foot[0] - 28.0f, 28.0f, foot[2]};
        const float target[3] = {foot[0], 8.0f, foot[2]};
        camera->SetEyeAndTarget(eye, target);
        return true;
    };
    CTornadoEffect* tornado = nullptr;
    if (!run.Until(120, [&] {
            tornado = lookAtTheFoot() ? SubmittedTornado(*engine) : nullptr;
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
    // Where its thirty-second walk ends the script leaves a wreckage spot of
    // kind 0: six pieces, which come down on the island or the sea, rest and
    // go back to the tornado's pools while the twister lingers (the map's
    // script lets it linger two minutes). The layer forwards the spot with
    // the twister's pooled update.
    int32 frames = 0;
    if (!run.Until(360, [&] {
            ++frames;
            tornado = lookAtTheFoot() ? SubmittedTornado(*engine) : nullptr;
            return tornado && tornado->m_SpotsReceived > 0;
        }))
        return 15;
    std::fprintf(stderr, "spots %d after %d frames at %g %g, pieces %zu\n", tornado->m_SpotsReceived, frames, foot[0],
                 foot[2], tornado->GetWreckage().size());
    if (tornado->m_SpotsReceived != 1 || tornado->GetWreckage().size() != CTornadoEffect::kPiecesPerSpot)
        return 19;
    // The walk took the twister north-east: 12 tiles east, 18 north.
    if (std::fabs(foot[0] - 22.0f) > 1.5f || std::fabs(foot[2] - 32.0f) > 1.5f)
        return 20;
    bool landed = false;
    bool rested = false;
    if (!run.Until(1100, [&] {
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
    if (!world->FindObject(hid))
        return 21;
    const float farEye[3] = {foot[0] + 62.0f, 28.0f, foot[2]};
    const float farTarget[3] = {foot[0] + 90.0f, 8.0f, foot[2]};
    camera->SetEyeAndTarget(farEye, farTarget);
    run.Run(3);
    holdGame();
    if (disasters->GetEnvironment().m_StormDarkness != 0.0f) {
        const CCamera* view = nullptr;
        if (auto* cameras = dynamic_cast<CCameraManager*>(engine->GetManager(MANAGER_CAMERA)))
            view = cameras->GetActiveCamera();
        std::fprintf(stderr, "far darkness %g, target %g %g, foot %g %g\n", disasters->GetEnvironment().m_StormDarkness,
                     view ? view->GetTarget()[0] : 0.0f, view ? view->GetTarget()[2] : 0.0f, foot[0], foot[2]);
        return 13;
    }
    app.ShutDownSequence();
    return 0;
}

// The map's thunderstorm: its script gives it the radius of its map area
// (39 units, not the balancing's 24) and fades it in to full density; with
// the camera's target at its centre the storm brings full rain, the falling
// drops and the cloud deck; it fades out, and once the object is gone the
// rain stops.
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
    if (!run.Until(kStartFrames, [] { return CProgramFrames::GameTime() >= 1000; }))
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
    // The water at level 3 from the settings file: the ripple map exists.
    if (!engine->m_pSettings ||
        engine->m_pSettings->GetRecord().m_Settings[CDisasterRainRipples::kWaterSetting] != 3)
        return 14;
    CDisasterRainRipples* ripples = renderer->GetRainRipples();
    if (!ripples || !renderer->GetRippleMap())
        return 15;
    constexpr int32 kThunderstorm = 109803;
    CHandle* storm = nullptr;
    CPropertyDisaster* property = nullptr;
    if (!run.Until(kComingUpFrames, [&] { return (property = ScriptDisaster(*world, kThunderstorm, &storm)); }))
        return 6;
    const int32 hid = storm->m_ID;
    float centre[3];
    storm->m_Position.ToFloat(centre);
    std::fprintf(stderr, "thunderstorm %d came up at %d ms at %g %g\n", hid, CProgramFrames::GameTime(), centre[0],
                 centre[2]);
    // Above the clouds, looking down through the deck at the storm's centre.
    const float eye[3] = {centre[0] - 30.0f, 100.0f, centre[2]};
    const float target[3] = {centre[0], 2.0f, centre[2]};
    camera->SetEyeAndTarget(eye, target);
    if (!run.Until(100, [&] {
            property = ScriptDisaster(*world, kThunderstorm);
            return property && disasters->GetEnvironment().m_RainAmount == 1.0f;
        })) {
        const CCamera* view = nullptr;
        if (auto* cameras = dynamic_cast<CCameraManager*>(engine->GetManager(MANAGER_CAMERA)))
            view = cameras->GetActiveCamera();
        std::fprintf(stderr, "rain %g, target %g %g %g, centre %g %g\n", disasters->GetEnvironment().m_RainAmount,
                     view ? view->GetTarget()[0] : 0.0f, view ? view->GetTarget()[1] : 0.0f,
                     view ? view->GetTarget()[2] : 0.0f, centre[0], centre[2]);
        return 9;
    }
    std::fprintf(stderr, "full rain at %d ms: radius %lld, density %d\n", CProgramFrames::GameTime(),
                 static_cast<long long>(property->m_Radius), property->Density);
    if (property->m_Radius != (int64(39) << 12) || property->Density != 100)
        return 8;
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
    // Fifteen seconds at full strength, then two of fading: the rain thins
    // out, and once the script has removed the object it stops.
    bool thinned = false;
    if (!run.Until(260, [&] {
            const float rain = disasters->GetEnvironment().m_RainAmount;
            thinned = thinned || (rain > 0.0f && rain < 1.0f);
            // A pooled render object stays as a spare: it is no longer drawn.
            return !world->FindObject(hid) && rain == 0.0f && renderer->GetObjects().empty();
        })) {
        std::fprintf(stderr, "at the end: object %d, rain %g, submitted %zu\n", world->FindObject(hid) ? 1 : 0,
                     disasters->GetEnvironment().m_RainAmount, renderer->GetObjects().size());
        return 13;
    }
    std::fprintf(stderr, "gone at %d ms, thinned %d\n", CProgramFrames::GameTime(), thinned ? 1 : 0);
    if (!thinned)
        return 18;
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

// The map's sandstorm over the Kontor: its script gives it the radius of its
// map area (18 units, not the balancing's 20) and full density; the storm
// keeps its particle count for that radius at the settings' detail level,
// draws one sprite batch a drawn frame, fades out and goes.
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
    if (!run.Until(kStartFrames, [] { return CProgramFrames::GameTime() >= 1000; }))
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
    constexpr int32 kSandstorm = 109804;
    constexpr float kRadius = 18.0f;
    CHandle* storm = nullptr;
    CPropertyDisaster* property = nullptr;
    if (!run.Until(kComingUpFrames, [&] { return (property = ScriptDisaster(*world, kSandstorm, &storm)); }))
        return 6;
    const int32 hid = storm->m_ID;
    float centre[3];
    storm->m_Position.ToFloat(centre);
    std::fprintf(stderr, "sandstorm %d came up at %d ms at %g %g\n", hid, CProgramFrames::GameTime(), centre[0],
                 centre[2]);
    // The middle of the area is the Kontor's place.
    if (std::fabs(centre[0] - 32.5f) > 0.5f || std::fabs(centre[2] - 39.5f) > 0.5f)
        return 7;
    const float eye[3] = {centre[0] - 30.0f, 25.0f, centre[2]};
    camera->SetEyeAndTarget(eye, centre);
    const auto drawnSandstorm = [&]() -> CSandstormEffect* {
        CSandstormEffect* sand = nullptr;
        for (CRenderObject* object : renderer->GetObjects())
            if (auto* drawn = dynamic_cast<CDisasterSandstormRenderObject*>(object))
                sand = drawn->m_pEffect;
        return sand;
    };
    CSandstormEffect* sand = nullptr;
    if (!run.Until(100, [&] {
            sand = drawnSandstorm();
            property = ScriptDisaster(*world, kSandstorm);
            return sand && property && property->Density == 100 && sand->m_Radius == kRadius &&
                   sand->m_BatchesDrawn > 0;
        }))
        return 9;
    // A frame for the full density to reach the storm.
    run.Run(2);
    holdGame();
    sand = drawnSandstorm();
    if (!sand || property->m_Radius != (int64(18) << 12))
        return 12;
    const int32 level = std::clamp(engine->m_pSettings->GetRecord().m_Settings[18], 0, 2);
    const size_t expected = size_t(CSandstormEffect::ParticleCount(kRadius, sand->m_Settings.density, level));
    std::fprintf(stderr, "sand particles %zu (expected %zu at level %d), intensity %g\n", sand->m_Particles.size(),
                 expected, level, sand->m_Intensity);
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
    // Its fifteen seconds at full strength and two of fading: then the
    // script removes it, and no sandstorm is drawn.
    if (!run.Until(260, [&] { return !world->FindObject(hid) && !drawnSandstorm(); }))
        return 13;
    std::fprintf(stderr, "gone at %d ms\n", CProgramFrames::GameTime());
    app.ShutDownSequence();
    return 0;
}

// The start with the water at level 3, as a player's settings file sets it.
class CWaterAtThreeStart : public CProgramStartFixture
{
protected:
    void SetUp() override
    {
        CProgramStartFixture::SetUp();
        SaveSettings([](CInitFile& settings) { settings.SetQualityValue(kWaterQualityIndex, 3); });
    }
    // The quality index of the render side's water setting.
    static constexpr int32 kWaterQualityIndex = 19;
};

using DisasterStartPathTest = CProgramStartOnDevice<CWaterAtThreeStart>;

} // namespace

TEST_P(DisasterStartPathTest, ATwisterOfTheMapsScriptDrawsItsFunnelDarkensTheSceneNearTheCameraAndFlingsWreckage)
{
    ExpectLevelRunEndsWell(RunTwister, 300, "data/maps/TwisterIsle.www");
}

TEST_P(DisasterStartPathTest, AThunderstormOfTheMapsScriptRainsWithDropsAndCloudsAroundTheCameraUntilItGoes)
{
    ExpectLevelRunEndsWell(RunThunderstorm, 150, "data/maps/ThunderIsle.www");
}

TEST_P(DisasterStartPathTest, ASandstormOfTheMapsScriptKeepsThePartsParticleCountDrawsOneBatchAFrameAndGoes)
{
    ExpectLevelRunEndsWell(RunSandstorm, 150, "data/maps/SandIsle.www");
}

INSTANTIATE_TEST_SUITE_P(Devices, DisasterStartPathTest, kStartDevices, StartDeviceName);
