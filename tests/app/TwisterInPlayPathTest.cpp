// The bundled map's twister as a played game meets it: nothing but the
// program's own start and its frames. A minute in, the map script's visual
// cataclysm makes a twister for player 15 at the middle of its sea area,
// which the minimap lists and the disaster renderer draws as a tornado at
// the object; the twister's script walks it north-east onto the North
// island, leaves one wreckage spot and removes it about 35 seconds later,
// when the minimap and the renderer let it go.

#include "AppTestSupport.h"
#include "ObjectClickSupport.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "al/ALImplementation.h"
#include "app/MainControl.h"
#include "menus/MiniMapWrapper.h"
#include "render/core/RenderEngine.h"
#include "render/disaster/DisasterRenderObjects.h"
#include "render/disaster/DisasterRenderer.h"
#include "render/disaster/Tornado.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

constexpr int32 kTwister = 109802;
constexpr int32 kScriptPlayer = 15;
// The middle of the map's "TwisterSea" area, in tiles.
constexpr float kAreaX = 28.0f;
constexpr float kAreaZ = 64.0f;

// The tornadoes the disaster renderer was given this frame.
std::vector<CTornadoEffect*> SubmittedTornadoes(CRenderEngine& engine)
{
    std::vector<CTornadoEffect*> found;
    if (auto* renderer = dynamic_cast<CDisasterRenderer*>(engine.GetRenderer(RENDERER_DISASTER)))
        for (CRenderObject* object : renderer->GetObjects())
            if (auto* tornado = dynamic_cast<CDisasterTornadoRenderObject*>(object))
                found.push_back(tornado->m_pEffect);
    return found;
}

bool Listed(const std::vector<int32>& list, int32 hid)
{
    return std::find(list.begin(), list.end(), hid) != list.end();
}

int32 PlayUntilTheTwisterHasGone(const std::string& commandLine)
{
    const auto fail = [](int32 code, const char* what) { return QuorTest::FailStep("twister", code, what); };
    QuorTest::CProgramRun run;
    if (const int32 failed = run.StartPlaying(commandLine, "twister"))
        return failed;
    CGameEngine* game = g_MainControl->m_GameEngine;
    CWorldManager* world = game->GetWorldManager();
    CRenderEngine* engine = g_MainControl->m_AL ? g_MainControl->m_AL->GetEngine() : nullptr;
    CMiniMapWrapper* minimap = game->GetMiniMap();
    if (!world || !engine || !minimap)
        return fail(5, "no world, render engine or minimap");
    CBaseObject* twister = nullptr;
    // Not before the minute, then within a second.
    if (!run.FramesUntil(620, [&] {
            twister = QuorTest::FindPlayersObject(*world, kTwister, kScriptPlayer);
            return twister != nullptr;
        }))
        return fail(6, "no twister a minute in");
    const int32 appeared = CProgramFrames::GameTime();
    std::fprintf(stderr, "twister %d at %d ms\n", twister->m_ID, appeared);
    if (appeared < 60000 || appeared > 61000)
        return fail(7, "the twister came up at the wrong time");
    const int32 hid = twister->m_ID;
    float start[3];
    twister->m_Position.ToFloat(start);
    if (std::fabs(start[0] - kAreaX) > 1.0f || std::fabs(start[2] - kAreaZ) > 1.0f)
        return fail(8, "the twister did not come up in the middle of its area");
    if (!Listed(minimap->GetTwisters(), hid))
        return fail(9, "the minimap does not list the twister");
    // The renderer draws one tornado, at the object.
    CTornadoEffect* tornado = nullptr;
    if (!run.FramesUntil(20, [&] {
            const std::vector<CTornadoEffect*> tornadoes = SubmittedTornadoes(*engine);
            tornado = tornadoes.size() == 1 ? tornadoes[0] : nullptr;
            return tornado != nullptr;
        }))
        return fail(10, "no tornado drawn");
    CBaseObject* moving = world->FindObject(hid);
    if (!moving)
        return fail(11, "the twister went at once");
    float at[3];
    moving->m_Position.ToFloat(at);
    if (std::fabs(tornado->m_Position[0] - at[0]) > 2.0f || std::fabs(tornado->m_Position[2] - at[2]) > 2.0f)
        return fail(12, "the tornado is not at its object");
    // Ten seconds on it has gone north-east: about 4 tiles east, 6 north.
    run.FramesUntil(100, [] { return false; });
    moving = world->FindObject(hid);
    if (!moving)
        return fail(13, "the twister went too early");
    moving->m_Position.ToFloat(at);
    std::fprintf(stderr, "after ten seconds at %g %g\n", at[0], at[2]);
    if (!(at[0] > start[0] + 2.0f && at[2] < start[2] - 3.0f))
        return fail(14, "the twister did not walk north-east");
    // It leaves one wreckage spot and goes.
    int32 spots = 0;
    if (!run.FramesUntil(300, [&] {
            for (CTornadoEffect* drawn : SubmittedTornadoes(*engine))
                spots = std::max(spots, drawn->m_SpotsReceived);
            return world->FindObject(hid) == nullptr;
        }))
        return fail(15, "the twister stays");
    const int32 gone = CProgramFrames::GameTime();
    std::fprintf(stderr, "gone at %d ms, spots %d\n", gone, spots);
    if (gone - appeared < 34000 || gone - appeared > 37000)
        return fail(16, "the twister's walk did not last its 35 seconds");
    if (spots != 1)
        return fail(17, "the twister left no wreckage spot");
    run.FramesUntil(3, [] { return false; });
    if (Listed(minimap->GetTwisters(), hid))
        return fail(18, "the minimap still lists the twister");
    if (!SubmittedTornadoes(*engine).empty())
        return fail(19, "a tornado is still drawn");
    return 0;
}

using TwisterInPlayPathTest = CProgramStartOnDevice<>;

} // namespace

TEST_P(TwisterInPlayPathTest, AMinuteInTheMapScriptsTwisterComesUpWalksAshoreLeavesWreckageAndGoes)
{
    ExpectBundledMapRunEndsWell(PlayUntilTheTwisterHasGone, 240);
}

INSTANTIATE_TEST_SUITE_P(Devices, TwisterInPlayPathTest, kStartDevices, StartDeviceName);
