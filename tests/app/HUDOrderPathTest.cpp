// A right click gives the selection an order through the program's own
// path: the bundled map runs headless, a left click on an own ship selects it
// alone, the mouse over open water and a right click give the move order
// that the game's bundled order definitions find there, the click effect
// reaches the layer's object pool, the order goes out as a command on the
// lock-step path and the ship is on its way at the later ticks, drawn where
// it sails. The warship and the trade ship both sail so; each right click
// comes while the hover last found an own ship. The start group's three ships
// lie close together in depth under the low camera, so a rectangle round one
// selects all three (a group move, whose formation slots are not the goal):
// the click selects the one.

#include "AppTestSupport.h"
#include "ModelListedSupport.h"
#include "ObjectAimSupport.h"
#include "PathSupport.h"
#include "ProgramStartFixture.h"
#include "WaterOnScreenSupport.h"
#include "WindowInputSupport.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/OrderDefinitions.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyWalking.h"
#include "app/GameApp.h"
#include "app/MainControl.h"
#include "app/MainFrame.h"
#include "al/ALImplementation.h"
#include "al/ALObjectPoolManager.h"
#include "engine/base/FixedVector.h"
#include "platform/Clock.h"
#include "platform/Window.h"
#include "tests/platform/ManualClock.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace
{

constexpr int32 kWarship = 110000;
constexpr int32 kTradeShip = 104001;
constexpr int32 kMoveOrder = 7;
constexpr int32 kScreenWidth = 320;
constexpr int32 kScreenHeight = 240;

int32 GameTime()
{
    CGameEngine* game = QuorTest::RunningGame();
    return game ? game->GetGameTime() : -1;
}

int32 Fail(int32 code, const char* what)
{
    std::fprintf(stderr, "step %d failed: %s\n", code, what);
    return code;
}

using QuorTest::WaterAt;

int32 RunRightClickOrder(const std::string& commandLine, int32 shipGUID)
{
    using Platform::EInputEvent;
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, nullptr, 5))
        return failed;
    if (!g_MainFrame || !g_MainFrame->m_Window)
        return Fail(4, "window");
    CProgramFrames& run = program.Frames();
    const auto frames = [&](int32 count, const std::function<bool()>& done) { return run.Until(count, done); };
    CGameEngine& game = *g_MainControl->m_GameEngine;
    CWorldManager& world = *game.GetWorldManager();
    CALImplementation* layer = game.GetGameInterface();
    CALObjectPoolManager* pools = layer ? layer->GetObjectPoolManager() : nullptr;
    if (!pools)
        return Fail(6, "the layer");

    // The player's ship of the bundled map, the camera over it; a water
    // place in the view 8 to 60 tiles off, the nearest, is its goal.
    const int32 player = game.m_CurPlayerID;
    CHandle* ship = QuorTest::FindPlayersHandle(&world, shipGUID, player);
    if (!ship)
        return Fail(8, "an own ship");
    const int32 shipHID = ship->m_ID;
    // The wheel turned back steps the view in.
    QuorTest::InjectWindowInput(EInputEvent::MouseMove, 0, kScreenWidth / 2, kScreenHeight / 2);
    QuorTest::InjectWindowInput(EInputEvent::MouseWheel, 0, kScreenWidth / 2, kScreenHeight / 2, -1);
    frames(10, [] { return false; });
    game.SetCameraTargetToObject(shipHID);
    frames(10, [] { return false; });

    // A left click on the ship where the game hovers it; it alone is selected
    // once the click's release is handled, and stays so.
    int32 px = 0;
    int32 py = 0;
    if (!QuorTest::PointAtSettledObject(game, *ship, kScreenWidth, kScreenHeight, frames, px, py))
        return Fail(17, "the ship is hovered");
    QuorTest::ClickWindowAt(px, py);
    const auto selectedAlone = [&] { return world.GetSelectionCount() == 1 && world.GetSelection()[0] == shipHID; };
    bool alone = frames(3, selectedAlone);
    if (alone) {
        frames(2, [] { return false; });
        alone = selectedAlone();
    }
    if (!alone) {
        std::fprintf(stderr, "ship %d at %d %d, %d selected:", shipHID, px, py, world.GetSelectionCount());
        for (int32 i = 0; i < world.GetSelectionCount(); ++i)
            std::fprintf(stderr, " %d", world.GetSelection()[i]);
        std::fprintf(stderr, "\n");
        return Fail(10, "the click selects the ship alone");
    }

    const CFixedVector3 start = ship->m_Position;
    const float where[3] = {static_cast<float>(start.m_x) / 4096.0f, 0.0f, static_cast<float>(start.m_z) / 4096.0f};
    float screen[2] = {0.0f, 0.0f};
    if (!layer->WorldToScreen(where, screen) || screen[0] < 40 || screen[0] > kScreenWidth - 40 || screen[1] < 40 ||
        screen[1] > kScreenHeight - 40)
        return Fail(9, "the ship on screen");
    const int32 sx = static_cast<int32>(screen[0]);
    const int32 sy = static_cast<int32>(screen[1]);
    // The nearest such place: a route to the water far off by the map's edge
    // ends short of it.
    CFixedVector3 goal;
    int32 goalX = -1;
    int32 goalY = -1;
    bool found = false;
    double nearest = 0.0;
    for (int32 y2 = 40; y2 < kScreenHeight - 40; y2 += 10)
        for (int32 x2 = 40; x2 < kScreenWidth - 40; x2 += 10) {
            const double dx = static_cast<double>(0) + x2 - sx;
            const double dy = static_cast<double>(0) + y2 - sy;
            CFixedVector3 water;
            if (std::sqrt(dx * dx + dy * dy) < 60.0 || !WaterAt(game, x2, y2, water))
                continue;
            const double tiles =
                std::hypot(static_cast<double>(water.m_x - start.m_x), static_cast<double>(water.m_z - start.m_z)) /
                4096.0;
            if (tiles >= 8.0 && tiles <= 60.0 && (!found || tiles < nearest)) {
                goal = water;
                goalX = x2;
                goalY = y2;
                nearest = tiles;
                found = true;
            }
        }
    if (!found)
        return Fail(7, "a water place in view");

    // The game's own order definitions: a ship of the player moves where
    // the right click on open water says.
    const COrderDefinition* move = nullptr;
    if (!world.GetOrderDefinition(kMoveOrder, move))
        return Fail(15, "the bundled orders have no move");

    // The mouse over the goal, then a right click there.
    QuorTest::InjectWindowInput(EInputEvent::MouseMove, 0, goalX, goalY);
    frames(1, [] { return false; });
    const int32 effectsBefore = pools->GetStaticObjectCount();
    const CFixedVector3 before = ship->m_Position;
    QuorTest::InjectWindowInput(EInputEvent::MouseButtonDown, Platform::kMouseRight, goalX, goalY);
    QuorTest::InjectWindowInput(EInputEvent::MouseButtonUp, Platform::kMouseRight, goalX, goalY);
    if (!frames(4, [&] { return pools->GetStaticObjectCount() > effectsBefore; })) {
        SOrderHit hit;
        const bool resolved = world.ResolveHoverAction(game.m_HoverHID, hit);
        std::fprintf(stderr, "goal %d %d, hovered %d, effects %d, order %d (kind %d, target %d)\n", goalX, goalY,
                     game.m_HoverHID, effectsBefore, resolved ? hit.m_OrderType : -1, hit.m_HitKind, hit.m_TargetHID);
        return Fail(11, "the click effect reaches the object pool");
    }
    const CFixedVector3 target = world.GetMouseWorldPosition();
    if (std::llabs((target.m_x - goal.m_x) >> 12) > 2 || std::llabs((target.m_z - goal.m_z) >> 12) > 2)
        return Fail(12, "the mouse position is the goal's");

    // The ship's route ends at the goal, and within game time enough for a
    // detour round an island it is nearer the goal than at the click.
    const auto distance = [&](const CFixedVector3& p) {
        return std::hypot(static_cast<double>(target.m_x - p.m_x), static_cast<double>(target.m_z - p.m_z)) / 4096.0;
    };
    const double from = distance(before);
    const int32 clicked = GameTime();
    const auto routeEndsAtGoal = [&] {
        CHandle* now = GetHandleByHID(shipHID, &world);
        auto* walking = now ? static_cast<CPropertyWalking*>(now->GetProperty(PROPERTYTYPE_WALKING)) : nullptr;
        if (!walking)
            return false;
        const CFixedVector2 end = walking->GetFinalTarget();
        return std::hypot(static_cast<double>(end.m_x - target.m_x), static_cast<double>(end.m_z - target.m_z)) /
                   4096.0 <=
               3.0;
    };
    if (!frames(10, routeEndsAtGoal))
        return Fail(16, "the ship's route ends at the goal");
    if (!frames(600, [&] {
            CHandle* now = GetHandleByHID(shipHID, &world);
            return now && distance(now->m_Position) < from - 1.0;
        })) {
        std::fprintf(stderr, "from %.1f tiles, now %.1f after %d ms\n", from, distance(ship->m_Position),
                     GameTime() - clicked);
        return Fail(13, "the ship moves towards the goal");
    }
    // On its way the model renderer draws the ship where it now lies.
    if (!frames(10, [&] {
            CHandle* now = GetHandleByHID(shipHID, &world);
            return now && QuorTest::ModelListedAt(*layer, *now);
        }))
        return Fail(14, "the ship is drawn on its way");
    return 0;
}

int32 RunWarshipOrder(const std::string& commandLine) { return RunRightClickOrder(commandLine, kWarship); }
int32 RunTradeShipOrder(const std::string& commandLine) { return RunRightClickOrder(commandLine, kTradeShip); }

class HUDOrderPathTest : public CProgramStartOnScreen<kScreenWidth, kScreenHeight>
{
};

} // namespace

TEST_F(HUDOrderPathTest, ARightClickOverWaterSendsTheSelectedShipThere)
{
    ExpectBundledMapRunEndsWell(RunWarshipOrder, 120);
}

TEST_F(HUDOrderPathTest, ARightClickOverWaterSendsTheSelectedTradeShipThere)
{
    ExpectBundledMapRunEndsWell(RunTradeShipOrder, 120);
}
