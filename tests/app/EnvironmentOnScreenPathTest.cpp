// The environment renderers through the program's start on the bundled
// map: after the level start the North island's river has its mesh in its
// three buffers and its coast lines have their records; with the camera
// over the coast, ten seconds of frames bring live surf waves, and the sky,
// lake, river and coast renderers each draw in their passes; the island's
// sand drift and fogbank are grouped by its id and drawn when seen.

#include "AppTestSupport.h"
#include "ProgramStartFixture.h"

#include "Game/GameEngine/GameEngine.h"
#include "al/ALCameraHandle.h"
#include "al/ALImplementation.h"
#include "app/GameApp.h"
#include "app/GameJobs.h"
#include "app/MainControl.h"
#include "render/core/RenderEngine.h"
#include "render/environment/CoastManager.h"
#include "render/environment/CoastRenderer.h"
#include "render/environment/GroundEffectManager.h"
#include "render/environment/GroundEffectRenderer.h"
#include "render/environment/LakeManager.h"
#include "render/environment/LakeRenderer.h"
#include "render/environment/RiverManager.h"
#include "render/environment/RiverRenderer.h"
#include "render/environment/SkyRenderer.h"
#include "tests/platform/ManualClock.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{

// Plays the level on a hand-driven clock and returns 0 when every check holds, or a number of its
// own for the check that failed. The numbers do not follow the order of the checks: 12, 15 and 16
// split one lake failure, and 13 and 14 come after them.
int32 RunEnvironment(const std::string& commandLine)
{
    CManualClock clock(5000000);
    // Put in place before the program object exists, so start-up already runs on the manual clock.
    // Locals are destroyed in reverse order, so the program goes first, then this scope, then the
    // clock it points to.
    Platform::CScopedClock scoped(&clock);
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    SetProgramCommandLine(CZQString(commandLine.c_str()));
    CGameApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    app.BeginFrameLoop();
    CALImplementation& layer = *app.m_AL;
    CRenderEngine* engine = layer.GetEngine();
    CALCameraHandle* camera = layer.GetCameraHandle();
    if (!engine || !camera)
        return 4;
    // Time moves only here, one tick before each frame, so a number of frames is also a fixed span
    // of game time.
    auto frames = [&](int32 count) {
        for (int32 frame = 0; frame < count; ++frame) {
            clock.Advance(CMainControl::kTickLength);
            app.RunFrame();
        }
    };
    CGameEngine* game = nullptr;
    layer.ResetPendingResourceCount(-1);
    // Starts as a non-zero value, so the loop below can't end before a frame has run and the count
    // has really been asked for.
    int32 pending = -1;
    // Waits for three things at once: a running game, 1000 on its clock and nothing left to load.
    // The null test comes first, which keeps the game time from being read before there is a game;
    // 600 frames bound the wait.
    for (int32 frame = 0; frame < 600 && (!game || game->GetGameTime() < 1000 || pending != 0); ++frame) {
        frames(1);
        game = QuorTest::RunningGame();
        pending = layer.RequestPendingResourceCount();
    }
    if (!game || pending != 0)
        return 5;
    // The casts give null both for an absent object and for one of another type, so the single
    // test below covers both cases.
    auto* rivers = dynamic_cast<CRiverManager*>(engine->GetManager(MANAGER_RIVER));
    auto* coasts = dynamic_cast<CCoastManager*>(engine->GetManager(MANAGER_COAST));
    auto* lakes = dynamic_cast<CLakeManager*>(engine->GetManager(MANAGER_LAKE));
    auto* sky = dynamic_cast<CSkyRenderer*>(engine->GetRenderer(RENDERER_SKY));
    auto* riverRenderer = dynamic_cast<CRiverRenderer*>(engine->GetRenderer(RENDERER_RIVER));
    auto* lakeRenderer = dynamic_cast<CLakeRenderer*>(engine->GetRenderer(RENDERER_LAKE));
    auto* coastRenderer = dynamic_cast<CCoastRenderer*>(engine->GetRenderer(RENDERER_COAST));
    if (!rivers || !coasts || !lakes || !sky || !riverRenderer || !lakeRenderer || !coastRenderer)
        return 6;
    std::fprintf(stderr, "%d rivers, %d coast lines, %d lakes\n", rivers->GetRiverCount(), coasts->GetCoastCount(),
                 lakes->GetLakeCount());
    if (rivers->GetRiverCount() < 1 || coasts->GetCoastCount() < 1 || lakes->GetLakeCount() < 1)
        return 7;
    const SRiver* river = rivers->GetRivers()[0];
    if (!river->m_pVertexBuffer || !river->m_pSecondVertexBuffer || !river->m_pIndexBuffer)
        return 8;
    const CCoastLine* line = nullptr;
    // Keeps the first line with two or more records; the loops run on, but the test on the pointer
    // stops later lines from replacing it.
    for (const COASTGROUP* group : coasts->GetGroups())
        for (const CCoastLine* candidate : group->Lines)
            if (!line && candidate->GetRecords().size() >= 2)
                line = candidate;
    if (!line)
        return 9;
    // Over the river, looking along it towards the horizon, then down at
    // the coast line.
    const float riverEye[3] = {river->m_Bounds[0] - 10.0f, river->m_Bounds[4] + 12.0f, river->m_Bounds[2] - 10.0f};
    // The bounds are used as the lowest x, y, z followed by the highest. With x from 100 to 140
    // the eye stands at 90 and looks at 120, at the height of the lower bound.
    const float riverTarget[3] = {0.5f * (river->m_Bounds[0] + river->m_Bounds[3]), river->m_Bounds[1],
                                  0.5f * (river->m_Bounds[2] + river->m_Bounds[5])};
    camera->SetEyeAndTarget(riverEye, riverTarget);
    // The sky's count is a running total, so this start value is needed to print the draws of
    // these three frames alone.
    const int32 skyDraws = sky->GetDrawCount();
    frames(3);
    std::fprintf(stderr, "sky %d draws, river %d drawn\n", sky->GetDrawCount() - skyDraws,
                 riverRenderer->GetDrawnCount());
    if (riverRenderer->GetDrawnCount() < 1)
        return 10;
    const COAST_RECORD& start = line->GetRecords()[0];
    // Stands 15 back on both axes and 25 up, which looks down at the line's first record at about
    // 50 degrees.
    const float coastEye[3] = {start.X - 15.0f, 25.0f, start.Z - 15.0f};
    const float coastTarget[3] = {start.X, 0.0f, start.Z};
    camera->SetEyeAndTarget(coastEye, coastTarget);
    const int32 coastBefore = coastRenderer->GetTotalDrawn();
    size_t waves = 0;
    // The division rounds down, so one frame is added to cover the full 10000. A tick of 30, for
    // example, would give 333 + 1 frames, or 10020.
    for (int32 frame = 0; frame < 10000 / CMainControl::kTickLength + 1; ++frame) {
        frames(1);
        // Looked at after each frame because a wave may be gone by the last one. The result is the
        // most waves on any single line, not a sum, and lines outside the view count too.
        for (const COASTGROUP* group : coasts->GetGroups())
            for (const CCoastLine* candidate : group->Lines)
                waves = std::max(waves, candidate->GetWaves().size());
    }
    // Taken before the camera leaves the coast, but tested only after the lake and sky checks.
    const int32 coastDraws = coastRenderer->GetTotalDrawn() - coastBefore;
    std::fprintf(stderr, "%zu live waves at most, %d surf strips\n", waves, coastDraws);
    if (waves == 0)
        return 11;
    // Over the lake.
    const SLake* lake = lakes->GetLakes()[0];
    const float middle[2] = {0.5f * (lake->m_BoundsMin.x + lake->m_BoundsMax.x),
                             0.5f * (lake->m_BoundsMin.z + lake->m_BoundsMax.z)};
    const float lakeEye[3] = {middle[0] - 8.0f, lake->m_Params.Level + 20.0f, middle[1] - 8.0f};
    const float lakeTarget[3] = {middle[0], lake->m_Params.Level, middle[1]};
    camera->SetEyeAndTarget(lakeEye, lakeTarget);
    int32 lakeDraws = 0;
    // Adds up the count after each of five frames, so a single frame that draws the lake is
    // enough.
    for (int32 frame = 0; frame < 5; ++frame) {
        frames(1);
        lakeDraws += lakeRenderer->GetDrawnCount();
    }
    std::fprintf(stderr, "lake drawn %d times, sky %d draws in all\n", lakeDraws, sky->GetDrawCount());
    // Tells the causes apart: 15 when no lake is visible, 16 when the first lake has no vertices,
    // 12 when it has them and still nothing was drawn.
    if (lakeDraws == 0)
        return lakes->GetVisibleLakes().empty() ? 15 : lake->m_pVertices ? 12 : 16;
    if (sky->GetDrawCount() == 0)
        return 13;
    if (coastDraws == 0)
        return 14;
    // The island's sand drift and fogbank, grouped by the island's id.
    auto* ground = dynamic_cast<CGroundEffectManager*>(engine->GetManager(MANAGER_GROUNDEFFECT));
    auto* groundRenderer = dynamic_cast<CGroundEffectRenderer*>(engine->GetRenderer(RENDERER_GROUNDEFFECT));
    if (!ground || !groundRenderer)
        return 17;
    // The group counts are tested first, so index 0 is valid by the time the members are read. The
    // exact counts tie this check to the bundled map: a second drift or fogbank there would fail
    // it.
    if (ground->GetSandGroups().size() != 1 || ground->GetFogGroups().size() != 1 ||
        ground->GetSandGroups()[0]->Members.size() != 1 || ground->GetFogGroups()[0]->Members.size() != 1)
        return 18;
    const SAND_DRIFT* drift = ground->GetSandGroups()[0]->Members[0];
    const FOGBANK* fog = ground->GetFogGroups()[0]->Members[0];
    // Equal keys show that both effects were grouped under the same island.
    if (drift->Key != fog->Key || drift->PointCount != 3 || fog->Sprites.empty())
        return 19;
    const float driftEye[3] = {drift->BoxMin[0] - 12.0f, drift->BoxMax[1] + 14.0f, drift->BoxMin[2] - 4.0f};
    const float driftTarget[3] = {drift->BoxMin[0], drift->BoxMin[1], 0.5f * (drift->BoxMin[2] + drift->BoxMax[2])};
    camera->SetEyeAndTarget(driftEye, driftTarget);
    frames(3);
    std::fprintf(stderr, "%zu strip vertices, %zu visible fogbanks, %zu sand batches\n", ground->GetFrameStrip().size(),
                 ground->GetVisibleFogbanks().size(), groundRenderer->GetLastBatches().size());
    // The strip must hold exactly three vertices, the same number as the drift's points required
    // above, and go out as one batch.
    if (ground->GetFrameStrip().size() != 3 || groundRenderer->GetLastBatches().size() != 1)
        return 20;
    const float fogEye[3] = {fog->BoxMin[0] - 10.0f, fog->BoxMax[1] + 20.0f, fog->BoxMin[2] - 10.0f};
    const float fogTarget[3] = {0.5f * (fog->BoxMin[0] + fog->BoxMax[0]), fog->BoxMin[1],
                                0.5f * (fog->BoxMin[2] + fog->BoxMax[2])};
    camera->SetEyeAndTarget(fogEye, fogTarget);
    frames(3);
    // Both numbers are read after the last of the three frames and must be exactly one.
    if (ground->GetVisibleFogbanks().size() != 1 || groundRenderer->GetFogDraws() != 1)
        return 21;
    return 0;
}

using EnvironmentOnScreenPathTest = CProgramStartFixture;

TEST_F(EnvironmentOnScreenPathTest, TheIslandsRiverCoastLakeSandDriftAndFogbankAreBuiltAndDrawnWithTheSky)
{
    // The run holds no test assertions of its own; its checks leave it only as the returned
    // number.
    ExpectBundledMapRunEndsWell(RunEnvironment, 120);
}

} // namespace
