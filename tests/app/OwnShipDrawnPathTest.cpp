// The local player's own ship of the bundled map on screen: a click selects
// it, the model renderer lists its model where the ship lies, a right click
// over open water sends it there, and on its way the listed model follows it.

#include "AppTestSupport.h"
#include "ModelListedSupport.h"
#include "ObjectClickSupport.h"
#include "ProgramStartFixture.h"
#include "WaterOnScreenSupport.h"
#include "WindowInputSupport.h"

#include "Components2/GOP/PropertyMesh.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameObjectProperty.h"
#include "Game/Handle.h"
#include "al/ALImplementation.h"
#include "al/ALObjectPoolManager.h"
#include "render/config/ModelConfig.h"
#include "render/config/RootConfig.h"
#include "render/core/RenderEngine.h"
#include "render/core/RenderObjects.h"
#include "render/models/ModelRenderObject.h"
#include "render/renderers/Renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace
{

constexpr int32 kSmallTrader = 104001;
constexpr int32 kWidth = 320;
constexpr int32 kHeight = 240;

int32 Fail(int32 code, const char* what)
{
    std::fprintf(stderr, "step %d failed: %s\n", code, what);
    return code;
}

int32 RunOwnShipOnItsWay(const std::string& commandLine)
{
    using Platform::EInputEvent;
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine))
        return failed;
    CProgramFrames& run = program.Frames();
    const auto frames = [&](int32 count, const std::function<bool()>& done) { return run.Until(count, done); };
    CGameEngine& game = *g_MainControl->m_GameEngine;
    CWorldManager& world = *game.GetWorldManager();
    CALImplementation& layer = *game.GetGameInterface();

    // The map's own small trader of the local player.
    CBaseObject* ship = QuorTest::FindOwnObject(game, kSmallTrader);
    if (!ship)
        return Fail(5, "the player's small trader");
    const int32 shipID = ship->m_ID;
    if (!QuorTest::ClickObjectOnScreen(game, *ship, kWidth, kHeight, frames))
        return Fail(6, "the ship under the pointer");
    if (!frames(5, [&] { return world.GetSelectionCount() == 1 && world.GetSelection()[0] == shipID; }))
        return Fail(7, "the click selects the ship");
    if (!frames(30, [&] { return QuorTest::ModelListedAt(layer, *ship); }))
        return Fail(8, "the ship's model is drawn where it lies");

    // Open water 8 to 40 tiles away that the pointer reaches in the world
    // (the selection's menu covers part of the view), the nearest such
    // place first: a far one may lie beyond the North island, where the
    // ship's way first leads away from it (in the merged game the first
    // such place in reading order lay 39.5 tiles off across the island, and
    // the ship's straight distance to it first grew for some 50 frames).
    struct SCandidate
    {
        int32 m_X;
        int32 m_Y;
        CFixedVector3 m_At;
        double m_Tiles;
    };
    std::vector<SCandidate> candidates;
    for (int32 y = 30; y < kHeight - 30; y += 10)
        for (int32 x = 30; x < kWidth - 30; x += 10) {
            CFixedVector3 at;
            if (!QuorTest::WaterAt(game, x, y, at))
                continue;
            const double tiles = std::hypot(static_cast<double>(at.m_x - ship->m_Position.m_x),
                                            static_cast<double>(at.m_z - ship->m_Position.m_z)) /
                                 4096.0;
            if (tiles >= 8.0 && tiles <= 40.0)
                candidates.push_back(SCandidate {x, y, at, tiles});
        }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const SCandidate& a, const SCandidate& b) { return a.m_Tiles < b.m_Tiles; });
    CFixedVector3 goal;
    int32 goalX = -1;
    int32 goalY = -1;
    for (const SCandidate& candidate : candidates) {
        // The world takes the pointer's place a frame later.
        QuorTest::InjectWindowInput(EInputEvent::MouseMove, 0, candidate.m_X, candidate.m_Y);
        frames(2, [] { return false; });
        const CFixedVector3 mouse = world.GetMouseWorldPosition();
        if (std::llabs((mouse.m_x - candidate.m_At.m_x) >> 12) <= 2 &&
            std::llabs((mouse.m_z - candidate.m_At.m_z) >> 12) <= 2) {
            goal = candidate.m_At;
            goalX = candidate.m_X;
            goalY = candidate.m_Y;
            break;
        }
    }
    if (goalX < 0)
        return Fail(9, "open water in view");
    const auto distance = [&] {
        CHandle* now = GetHandleByHID(shipID, &world);
        return now ? std::hypot(static_cast<double>(goal.m_x - now->m_Position.m_x),
                                static_cast<double>(goal.m_z - now->m_Position.m_z)) / 4096.0
                   : -1.0;
    };
    const double from = distance();
    QuorTest::InjectWindowInput(EInputEvent::MouseButtonDown, Platform::kMouseRight, goalX, goalY);
    QuorTest::InjectWindowInput(EInputEvent::MouseButtonUp, Platform::kMouseRight, goalX, goalY);
    if (!frames(100, [&] { return distance() >= 0.0 && distance() < from - 2.0; })) {
        std::fprintf(stderr, "from %.1f tiles, now %.1f\n", from, distance());
        return Fail(10, "the ship sails towards the click");
    }
    // Under way its model is still drawn, where the ship now is.
    if (!frames(5, [&] { return QuorTest::ModelListedAt(layer, *ship); }))
        return Fail(11, "the ship's model is drawn on its way");
    return 0;
}

class OwnShipDrawnPathTest : public CProgramStartOnScreen<kWidth, kHeight>
{
};

} // namespace

TEST_F(OwnShipDrawnPathTest, ThePlayersOwnShipIsDrawnBeforeAndOnTheWayARightClickSendsItOn)
{
    ExpectBundledMapRunEndsWell(RunOwnShipOnItsWay, 120);
}
