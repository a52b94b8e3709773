// A marketplace's placement on the bundled map through the window, on both
// devices: while the ghost stands on free ground the placement queues the area
// the marketplace would claim (the preview layer's area objects on the render
// side), and a right click that ends the placement takes it away.

#include "AppTestSupport.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"
#include "PlacementClickSupport.h"
#include "WindowInputSupport.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Island/Island.h"
#include "al/ALImplementation.h"
#include "app/MainControl.h"
#include "app/MainFrame.h"
#include "menus/hud/QuorToolBar.h"
#include "menus/hud/SetWindowListener.h"
#include "render/core/RenderEngine.h"
#include "render/overlays/InfluenceManager.h"
#include "render/overlays/InfluenceRenderObject.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace
{

constexpr int32 kMarketplace = 107001;

CRenderEngine* Engine()
{
    return g_MainControl && g_MainControl->m_AL ? g_MainControl->m_AL->GetEngine() : nullptr;
}

CInfluenceManager* Influence()
{
    CRenderEngine* engine = Engine();
    return engine ? dynamic_cast<CInfluenceManager*>(engine->GetManager(MANAGER_INFLUENCE)) : nullptr;
}

// The shape sets linked into the second list of the render side's area
// objects (where a layer object holds the preview's area).
size_t LinkedPreviewSets()
{
    CInfluenceManager* influence = Influence();
    size_t count = 0;
    if (influence)
        for (const CInfluenceRenderObject* area : influence->GetAreas())
            count += area->lists[1].size();
    return count;
}

int32 ShowTheMarketplacesArea(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (!program.Start(commandLine))
        return 3;
    CProgramFrames& run = program.Frames();
    const std::function<bool(int32, const std::function<bool()>&)> framesUntil =
        [&](int32 count, const std::function<bool()>& done) { return run.Until(count, done); };
    const std::function<void(int32)> frames = [&](int32 count) { run.Run(count); };
    if (!framesUntil(600, [] { return CProgramFrames::GameTime() >= 1000; }))
        return 4;
    CGameEngine* engine = g_MainControl->m_GameEngine;
    CSetWindowListener* input = CSetWindowListener::GetCurrent();
    CWorldManager* world = engine ? engine->GetWorldManager() : nullptr;
    CIsland* island = world ? world->GetIsland(1) : nullptr;
    if (!input || !island || !g_MainFrame || !g_MainFrame->m_Window)
        return 5;
    const int32 player = engine->m_CurPlayerID;
    StartBuildPlacement(engine, kMarketplace);
    frames(2);
    if (input->GetMode() != CSetWindowListener::kModeBuilding)
        return 6;
    // The pixels over free ground, as the placement input picks them.
    std::vector<POINT> free;
    for (const QuorTest::SPixel& pixel : QuorTest::PixelsWhere(*input, [&](const CFixedVector3& at) {
             CFixedVector3 snapped = at;
             world->SnapToGrid(kMarketplace, input->GetVariation(), input->GetDirection(), snapped);
             return world->GetIslandIDAtPosition(snapped) == 1 &&
                    island->CanBuildAt(snapped, player, kMarketplace, 0, true);
         }))
        free.push_back(POINT {pixel.x, pixel.y});
    std::fprintf(stderr, "%zu pixels over free ground\n", free.size());
    if (free.empty())
        return 7;
    // Nothing for a ghost that is not on the map yet.
    if (engine->GetPreviewAreaID() != -1)
        return 8;
    // The ghost on free ground claims its area, which reaches the render side
    // as the preview layer's area objects.
    const size_t linkedBefore = LinkedPreviewSets();
    bool shown = false;
    for (size_t i = 0; i < free.size() && !shown; i += 1 + free.size() / 16) {
        QuorTest::InjectWindowInput(Platform::EInputEvent::MouseMove, 0, free[i].x, free[i].y);
        frames(2);
        shown = input->IsValid() && engine->GetPreviewAreaID() != -1 && LinkedPreviewSets() > linkedBefore;
    }
    if (!shown)
        return 11;
    // A right click ends the placement and its area goes.
    QuorTest::InjectWindowInput(Platform::EInputEvent::MouseButtonDown, Platform::kMouseRight, free[0].x, free[0].y);
    QuorTest::InjectWindowInput(Platform::EInputEvent::MouseButtonUp, Platform::kMouseRight, free[0].x, free[0].y);
    if (!framesUntil(4, [&] { return input->GetMode() == CSetWindowListener::kModeNone; }))
        return 9;
    frames(2);
    if (engine->GetPreviewAreaID() != -1)
        return 10;
    return 0;
}

using PlacementAreaPathTest = CProgramStartOnDevice<>;

} // namespace

TEST_P(PlacementAreaPathTest, AMarketplacesGhostOnFreeGroundShowsTheAreaItWouldClaimUntilThePlacementEnds)
{
    ExpectBundledMapRunEndsWell(ShowTheMarketplacesArea, 120);
}

INSTANTIATE_TEST_SUITE_P(Devices, PlacementAreaPathTest, kStartDevices, StartDeviceName);
