// The start island's eastern tip on the bundled map, played: a click on the
// minimap there brings the tip into the view, and the model renderer draws
// the cannon battery's gun, the chickens of the chicken run and the scout,
// each with its own model.

#include "AppTestSupport.h"
#include "ExploreSupport.h"
#include "ModelListingSupport.h"
#include "ObjectClickSupport.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "al/ALImplementation.h"
#include "app/MainControl.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{

constexpr int32 kBattery = 110300;
constexpr int32 kChickenRun = 109706;
constexpr int32 kScout = 105005;
constexpr int32 kScreenWidth = 640;
constexpr int32 kScreenHeight = 512;

int32 Fail(int32 code, const char* what)
{
    std::fprintf(stderr, "step %d failed: %s\n", code, what);
    return code;
}

int32 RunEastTip(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine))
        return failed;
    CGameEngine* engine = g_MainControl ? g_MainControl->m_GameEngine : nullptr;
    CWorldManager* world = engine ? engine->GetWorldManager() : nullptr;
    CALImplementation* layer = engine ? engine->GetGameInterface() : nullptr;
    if (!world || !layer)
        return Fail(5, "no world");
    CBaseObject* battery = QuorTest::FindOwnObject(*engine, kBattery);
    CBaseObject* run = QuorTest::FindOwnObject(*engine, kChickenRun);
    CBaseObject* scout = QuorTest::FindOwnObject(*engine, kScout);
    if (!battery || !run || !scout)
        return Fail(6, "the map gives player 0 no battery, chicken run or scout");
    // Between the three, as a player aims the minimap at the tip.
    const int64 x = (battery->m_Position.m_x + run->m_Position.m_x + scout->m_Position.m_x) / 3;
    const int64 z = (battery->m_Position.m_z + run->m_Position.m_z + scout->m_Position.m_z) / 3;
    if (!QuorTest::ClickMinimapAt(*engine, x, z, Platform::kMouseLeft))
        return Fail(7, "no minimap to click");
    const char* models[] = {"cannon_01.model", "chicken_01.model", "scout_01.model"};
    bool drawn[3] = {false, false, false};
    const bool all = program.FramesUntil(60, [&] {
        for (int32 i = 0; i < 3; ++i)
            drawn[i] = drawn[i] || QuorTest::ModelDrawn(*layer, models[i]);
        return drawn[0] && drawn[1] && drawn[2];
    });
    if (!all) {
        for (int32 i = 0; i < 3; ++i)
            std::fprintf(stderr, "%s drawn: %d\n", models[i], drawn[i]);
        std::fprintf(stderr, "camera target %f %f\n", engine->m_CameraTarget.m_X, engine->m_CameraTarget.m_Z);
        return Fail(8, "the tip's gun, chickens or scout are not drawn with their models");
    }
    return 0;
}

class EastTipModelsPathTest : public CProgramStartOnScreen<kScreenWidth, kScreenHeight>
{
};

} // namespace

TEST_F(EastTipModelsPathTest, TheBatterysGunTheChickenRunsChickensAndTheScoutAreDrawnWithTheirModels)
{
    ExpectBundledMapRunEndsWell(RunEastTip, 120);
}
