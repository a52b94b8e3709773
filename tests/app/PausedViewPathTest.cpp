// The bundled map paused by the player's console line while the player's own
// ship sails: the clock stands, yet the camera still moves, and the ship in
// view stays drawn in every frame while the view turns and after it has
// stopped.

#include "AppTestSupport.h"
#include "ModelListedSupport.h"
#include "ObjectClickSupport.h"
#include "ProgramStartFixture.h"
#include "WaterOnScreenSupport.h"
#include "WindowInputSupport.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "al/ALCameraHandle.h"
#include "al/ALImplementation.h"
#include "app/Console.h"
#include "app/MainControl.h"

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
// The scancodes of the keys that turn the view and scroll it.
constexpr uint32 kDelete = 76;
constexpr uint32 kArrowDown = 81;
constexpr uint32 kArrowUp = 82;

int32 Fail(int32 code, const char* what)
{
    std::fprintf(stderr, "step %d failed: %s\n", code, what);
    return code;
}

int32 RunPausedTurn(const std::string& commandLine)
{
    using Platform::EInputEvent;
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine))
        return failed;
    CProgramFrames& run = program.Frames();
    const auto frames = [&](int32 count, const std::function<bool()>& done) { return run.Until(count, done); };
    CGameEngine& game = *g_MainControl->m_GameEngine;
    CALImplementation& layer = *game.GetGameInterface();
    CBaseObject* ship = QuorTest::FindOwnObject(game, kSmallTrader);
    if (!ship || !g_MainControl->m_Console)
        return Fail(5, "the player's small trader and the console");
    // The camera goes to the ship, which the click selects.
    if (!QuorTest::ClickObjectOnScreen(game, *ship, kWidth, kHeight, frames))
        return Fail(6, "the ship under the pointer");
    if (!frames(30, [&] { return QuorTest::ModelListedAt(layer, *ship); }))
        return Fail(7, "the ship's model is drawn");
    // Under way: a right click on open water some tiles off.
    const CFixedVector3 from = ship->m_Position;
    bool sent = false;
    for (int32 y = 40; y < kHeight - 40 && !sent; y += 10)
        for (int32 x = 40; x < kWidth - 40 && !sent; x += 10) {
            CFixedVector3 at;
            if (!QuorTest::WaterAt(game, x, y, at))
                continue;
            const double tiles = std::hypot(static_cast<double>(at.m_x - from.m_x),
                                            static_cast<double>(at.m_z - from.m_z)) / 4096.0;
            if (tiles < 6.0 || tiles > 20.0)
                continue;
            QuorTest::InjectWindowInput(EInputEvent::MouseMove, 0, x, y);
            frames(2, [] { return false; });
            QuorTest::InjectWindowInput(EInputEvent::MouseButtonDown, Platform::kMouseRight, x, y);
            QuorTest::InjectWindowInput(EInputEvent::MouseButtonUp, Platform::kMouseRight, x, y);
            sent = true;
        }
    const int32 shipID = ship->m_ID;
    const auto moved = [&] {
        CHandle* now = GetHandleByHID(shipID, game.GetWorldManager());
        return now && std::hypot(static_cast<double>(now->m_Position.m_x - from.m_x),
                                 static_cast<double>(now->m_Position.m_z - from.m_z)) > 4096.0;
    };
    if (!sent || !frames(100, moved))
        return Fail(14, "the ship sails off");
    g_MainControl->m_Console->ExecuteLine("/game/togglepause");
    if (!frames(10, [&] { return game.GetPauseState() != CGameEngine::PAUSE_RUNNING; }))
        return Fail(8, "the console line pauses the game");
    const int32 pausedAt = CProgramFrames::GameTime();
    // Every frame that follows draws it, while the view stands still, while
    // the key turns it and after the turn.
    const auto drawnEveryFrame = [&](int32 count) {
        for (int32 i = 0; i < count; ++i) {
            run.Run(1);
            if (!QuorTest::ModelListedAt(layer, *ship)) {
                std::fprintf(stderr, "not drawn in frame %d\n", i);
                return false;
            }
        }
        return true;
    };
    if (!drawnEveryFrame(5))
        return Fail(9, "the paused ship is drawn in a still view");
    const CALCameraHandle* camera = CALImplementation::GetCameraHandle(&layer);
    const float yaw = camera ? camera->GetCurrentYaw() : 0.0f;
    QuorTest::InjectWindowInput(EInputEvent::KeyDown, 0, 0, 0, 0, kDelete);
    const bool drawnWhileTurning = drawnEveryFrame(8);
    QuorTest::InjectWindowInput(EInputEvent::KeyUp, 0, 0, 0, 0, kDelete);
    if (!camera || std::fabs(camera->GetCurrentYaw() - yaw) < 0.01f)
        return Fail(10, "the key turns the paused view");
    if (!drawnWhileTurning)
        return Fail(11, "the paused ship is drawn while the view turns");
    if (!drawnEveryFrame(10))
        return Fail(12, "the paused ship is drawn after the turn");
    // Scrolled away until it is out of view, and back: drawn again in every
    // frame once it is back in view.
    const auto scroll = [&](uint32 key, const std::function<bool()>& until) {
        QuorTest::InjectWindowInput(EInputEvent::KeyDown, 0, 0, 0, 0, key);
        const bool reached = frames(100, until);
        QuorTest::InjectWindowInput(EInputEvent::KeyUp, 0, 0, 0, 0, key);
        run.Run(2);
        return reached;
    };
    const auto distanceFromShip = [&] {
        float target[3] = {};
        camera->GetTarget(target);
        return std::hypot(target[0] - static_cast<float>(ship->m_Position.m_x) / 4096.0f,
                          target[2] - static_cast<float>(ship->m_Position.m_z) / 4096.0f);
    };
    if (!scroll(kArrowUp, [&] { return distanceFromShip() > 60.0f; }) || QuorTest::ModelListedAt(layer, *ship))
        return Fail(15, "the view scrolls away from the ship");
    // Back until the ship is in view again: a frame's step is large, and the
    // world's border may have bent the way out, so the way back need not
    // pass the ship's own point.
    if (!scroll(kArrowDown, [&] { return distanceFromShip() < 30.0f && QuorTest::ModelListedAt(layer, *ship); }))
        return Fail(16, "the view scrolls back to the ship");
    if (!drawnEveryFrame(10))
        return Fail(17, "the paused ship is drawn when the view is back");
    if (CProgramFrames::GameTime() != pausedAt)
        return Fail(13, "the clock stands while paused");
    return 0;
}

class PausedViewPathTest : public CProgramStartOnScreen<kWidth, kHeight>
{
};

} // namespace

TEST_F(PausedViewPathTest, ThePausedPlayersShipStaysDrawnWhileTheViewTurns)
{
    ExpectBundledMapRunEndsWell(RunPausedTurn, 120);
}
