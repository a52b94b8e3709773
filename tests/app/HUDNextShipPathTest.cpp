// The minimap's next-ship button in the running program on the bundled map:
// a click with the mouse selects the local player's ships one after the
// other and moves the camera to each; the island the view then shows is the
// current island.

#include "AppTestSupport.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"
#include "WindowInputSupport.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Player.h"
#include "app/MainControl.h"
#include "app/MainFrame.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIWnd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

// Runs a game from start-up to a series of button clicks and reports the outcome as one integer.
// The test hands RunNextShip to the fixture, which supplies the command line. RunNextShip starts
// play, waits for the button, then clicks through a copy of the player's ship list, checking
// selection, camera and current island after each click. The first check that does not hold ends
// the run with its own non-zero code, so the code names the step; 0 means all held.
constexpr const char* kPath = "next ship path";

int32 Fail(int32 code, const char* what)
{
    return QuorTest::FailStep(kPath, code, what);
}

constexpr auto Engine = QuorTest::RunningGame;

// Positions are fixed point with 4096 steps to a unit, while the camera target is in float units:
// an m_x of 10240 must match 2.5. The tolerance of 0.001 covers about four fixed-point steps.
// Height is not compared.
bool CameraOn(const CGameEngine& engine, const CHandle& ship)
{
    return std::fabs(engine.m_CameraTarget.m_X - static_cast<float>(ship.m_Position.m_x) / 4096.0f) < 1e-3f &&
           std::fabs(engine.m_CameraTarget.m_Z - static_cast<float>(ship.m_Position.m_z) / 4096.0f) < 1e-3f;
}

int32 RunNextShip(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, kPath, 5))
        return failed;
    if (!g_MainFrame || !g_MainFrame->m_Window)
        return Fail(4, "no window");
    CGameEngine& engine = *Engine();
    CWorldManager* world = engine.GetWorldManager();
    const CPlayer* local = engine.GetCurrentPlayer();
    if (!world || !local || local->m_Ships.empty())
        return Fail(6, "the local player has no ship");
    // A copy, so the expected order stays the same while frames run and the game may change its
    // own list.
    const std::vector<int32> ships = local->m_Ships;
    const char* name = "MINIMAP_SELECT_NEXT_SHIP_BUTTON";
    if (!program.FramesUntil(60, [&] {
            CGUIWnd* button = GetGUIElementMap().FindWnd(name);
            return button != nullptr && button->IsVisible(true) && button->IsEnabled();
        }))
        return Fail(7, "the minimap shows no next-ship button");
    program.Frame();

    // One click more than there are ships checks the wrap-around: with three ships the expected
    // indices are 0, 1, 2, 0.
    for (size_t i = 0; i < ships.size() + 1; ++i) {
        const int32 expected = ships[i % ships.size()];
        // Looked up anew each round, as the frames run since the last click may have changed the
        // window or its place.
        CGUIWnd* button = GetGUIElementMap().FindWnd(name);
        const RECT r = button->GetPixelRect();
        // A move between the clicks: each is a click of its own, no double click.
        QuorTest::InjectWindowInput(Platform::EInputEvent::MouseMove, 0, r.left + 1, r.top + 1);
        program.Frame();
        QuorTest::ClickWindowAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        const CHandle* ship = GetHandleByHID(expected, world);
        if (!ship)
            return Fail(8, "a ship of the list does not exist");
        // Both must hold in the same frame, and the selection must be exactly this one ship, so a
        // click that adds to the selection does not pass.
        if (!program.FramesUntil(10, [&] {
                return world->GetSelection() == std::vector<int32>{expected} && CameraOn(engine, *ship);
            })) {
            std::fprintf(stderr, "click %zu: %zu selected (%d), ship %d wanted, camera (%f, %f)\n", i,
                         world->GetSelection().size(), world->GetSelection().empty() ? 0 : world->GetSelection()[0],
                         expected, engine.m_CameraTarget.m_X, engine.m_CameraTarget.m_Z);
            return Fail(9, "the click does not select the next ship and move the camera to it");
        }
        // The current island is one the view shows, or none.
        const int32 under = world->GetIslandIDAtPosition(ship->m_Position);
        // A ship over no island gives no id above 0, and then there is nothing to compare.
        if (under > 0 && engine.m_CurrentIslandID != under) {
            std::fprintf(stderr, "ship %d at (%lld, %lld) over island %d, current %d, target (%f, %f)\n", expected,
                         static_cast<long long>(ship->m_Position.m_x), static_cast<long long>(ship->m_Position.m_z),
                         under, engine.m_CurrentIslandID, engine.m_CameraTarget.m_X, engine.m_CameraTarget.m_Z);
            return Fail(10, "the camera on a ship over an island does not make it the current island");
        }
        // Zero is accepted here as no current island.
        if (engine.m_CurrentIslandID < 0)
            return Fail(11, "the current island is negative");
    }
    return 0;
}

class HUDNextShipPathTest : public CProgramStartFixture
{
};

} // namespace

TEST_F(HUDNextShipPathTest, TheMinimapsButtonSelectsTheShipsInTurnAndMovesTheCamera)
{
    ExpectBundledMapRunEndsWell(RunNextShip, 120);
}
