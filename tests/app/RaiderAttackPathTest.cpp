// A played attack on the bundled map: the raiders of the shoals, a corsair
// party of the map's player list, start at war with the players (their
// profile's start treaty), so the player's warship, selected with a click,
// takes their trader as its target at a right click on it, sails into reach
// and fires until the trader's hit points fall; its balls are drawn with
// the cannonball's model. The warship's patrol button starts the patrol's
// picking; two clicks on open water lay its way, and the warship patrols
// between the two points.

#include "AppTestSupport.h"
#include "ObjectAimSupport.h"
#include "ModelListingSupport.h"
#include "ObjectClickSupport.h"
#include "PathSupport.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"
#include "WaterOnScreenSupport.h"
#include "WindowInputSupport.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/OrderDefinitions.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Island/PropertyShipCombat.h"
#include "Game/Player.h"
#include "al/ALImplementation.h"
#include "app/MainControl.h"
#include "gui/core/GUIElementMap.h"
#include "gui/widgets/GUIWndButton.h"
#include "menus/hud/PlacementWindows.h"
#include "menus/hud/QuorToolBar.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace
{

constexpr int32 kWarship = 110000;
constexpr int32 kTrader = 104001;
constexpr int32 kRaiders = 28;
constexpr int32 kScreenWidth = 320;
constexpr int32 kScreenHeight = 240;

int32 Fail(int32 code, const char* what)
{
    std::fprintf(stderr, "step %d failed: %s\n", code, what);
    return code;
}

CHandle* FindShip(CWorldManager& world, int32 guid, int32 player)
{
    return dynamic_cast<CHandle*>(QuorTest::FindPlayersObject(world, guid, player));
}

// The program on the bundled map with its game engine and world.
struct SPlayedMap {
    QuorTest::CProgramRun program;
    CGameEngine* engine = nullptr;
    CWorldManager* world = nullptr;
    QuorTest::FramesUntilFn framesUntil;
    // 0, or the failing step.
    int32 Start(const std::string& commandLine)
    {
        if (const int32 failed = program.StartPlaying(commandLine))
            return failed;
        framesUntil = program.FramesUntilFunction();
        engine = g_MainControl->m_GameEngine;
        world = engine ? engine->GetWorldManager() : nullptr;
        return world ? 0 : Fail(5, "the world");
    }
};

int32 RunRaiderAttack(const std::string& commandLine)
{
    SPlayedMap map;
    if (const int32 failed = map.Start(commandLine))
        return failed;
    CGameEngine* engine = map.engine;
    CWorldManager* world = map.world;
    const QuorTest::FramesUntilFn& framesUntil = map.framesUntil;
    const int32 player = engine->m_CurPlayerID;
    CHandle* warship = FindShip(*world, kWarship, player);
    CHandle* trader = FindShip(*world, kTrader, kRaiders);
    if (!warship || !trader)
        return Fail(6, "the warship and the raiders' trader");
    // Both sides of the pair start at war.
    if (engine->GetPlayer(player)->GetTreatyStatus(kRaiders) != TREATY_WAR ||
        engine->GetPlayer(kRaiders)->GetTreatyStatus(player) != TREATY_WAR)
        return Fail(7, "the raiders are not at war with the player");
    auto* combat = dynamic_cast<CPropertyShipCombat*>(warship->GetProperty(PROPERTYTYPE_SHIPCOMBAT));
    if (!combat || combat->m_TargetHID == trader->m_ID)
        return Fail(8, "the warship has a target before the order");
    const int32 hitpoints = trader->GetHitpoints();

    if (!QuorTest::ClickObjectOnScreen(*engine, *warship, kScreenWidth, kScreenHeight, framesUntil))
        return Fail(9, "the warship is not under the pointer");
    const int32 warshipID = warship->m_ID;
    if (!framesUntil(10, [&] { return world->GetSelectionCount() == 1 && world->GetSelection()[0] == warshipID; }))
        return Fail(10, "the click does not select the warship");

    // The trader lies below the warship on the screen, where the warship's
    // menu covers the view: the down arrow scrolls it up into the open.
    CALImplementation* layer = engine->GetGameInterface();
    int32 x = 0;
    int32 y = 0;
    if (!QuorTest::ScrollDownUntilInUpperThird(*layer, *trader, kScreenWidth, kScreenHeight, framesUntil, x, y))
        return Fail(14, "the down arrow does not bring the trader up the view");
    if (world->GetSelectionCount() != 1 || world->GetSelection()[0] != warshipID)
        return Fail(15, "scrolling loses the selection");
    bool aimed = false;
    for (int32 attempt = 0; attempt < 12 && !aimed; ++attempt)
        aimed = QuorTest::PointAtObject(*engine, *trader, kScreenWidth, kScreenHeight, framesUntil, x, y);
    if (!aimed)
        return Fail(11, "the trader is not hovered with the warship selected");
    QuorTest::InjectWindowInput(Platform::EInputEvent::MouseButtonDown, Platform::kMouseRight, x, y);
    QuorTest::InjectWindowInput(Platform::EInputEvent::MouseButtonUp, Platform::kMouseRight, x, y);
    const int32 traderID = trader->m_ID;
    if (!framesUntil(20, [&] { return combat->m_TargetHID == traderID; }))
        return Fail(12, "the right click gives the warship no target");

    // The warship closes in and its broadsides hit; their balls fly drawn
    // with the cannonball's model.
    const int32 ordered = CProgramFrames::GameTime();
    bool ballDrawn = false;
    if (!framesUntil(1200, [&] {
            ballDrawn = ballDrawn || QuorTest::ModelDrawn(*layer, "cannonball_01.model");
            CHandle* now = GetHandleByHID(traderID, world);
            return !now || now->GetHitpoints() < hitpoints;
        })) {
        std::fprintf(stderr, "hit points %d of %d after %d ms, battle state %d\n", trader->GetHitpoints(), hitpoints,
                     CProgramFrames::GameTime() - ordered, combat->m_BattleState);
        return Fail(13, "the trader's hit points do not fall");
    }
    if (!ballDrawn && !framesUntil(600, [&] { return QuorTest::ModelDrawn(*layer, "cannonball_01.model"); }))
        return Fail(16, "no cannonball is drawn with its model");
    return 0;
}

// The ship menu's patrol button with the warship selected, then a left
// click on two places of open water: the first clears the way and becomes
// its first point, the second its next; the warship then patrols.
int32 RunWarshipPatrol(const std::string& commandLine)
{
    SPlayedMap map;
    if (const int32 failed = map.Start(commandLine))
        return failed;
    CGameEngine* engine = map.engine;
    CWorldManager* world = map.world;
    const QuorTest::FramesUntilFn& framesUntil = map.framesUntil;
    CQuorToolBar* toolBar = engine->GetToolBar();
    if (!toolBar)
        return Fail(5, "the tool bar");
    CHandle* warship = FindShip(*world, kWarship, engine->m_CurPlayerID);
    auto* ship = warship ? dynamic_cast<CPropertyShip*>(warship->GetProperty(PROPERTYTYPE_SHIP)) : nullptr;
    if (!ship || ship->IsPatrolling())
        return Fail(6, "the warship, not patrolling");
    if (!QuorTest::ClickObjectOnScreen(*engine, *warship, kScreenWidth, kScreenHeight, framesUntil))
        return Fail(7, "the warship is not under the pointer");
    const int32 warshipID = warship->m_ID;
    if (!framesUntil(10, [&] { return world->GetSelectionCount() == 1 && world->GetSelection()[0] == warshipID; }))
        return Fail(8, "the click does not select the warship");
    auto* patrol = dynamic_cast<CGUIWndButton*>(GetGUIElementMap().FindWnd("SHIP_ACTION7"));
    if (!patrol || !framesUntil(30, [&] { return patrol->IsVisible(true); }))
        return Fail(9, "the ship menu shows no patrol button");
    QuorTest::ClickOn(patrol);
    const auto picking = [&](int32 type) {
        const CGUIWndSetTarget* target = toolBar->GetSetTargetWnd();
        return target && target->IsShown() && target->GetFirstOrderType() == type;
    };
    if (!framesUntil(20, [&] { return picking(5); }))
        return Fail(10, "the patrol button starts no patrol picking");
    // Two places of open water in the upper half of the view, above the menus.
    int32 points[2][2] = {};
    int32 found = 0;
    CFixedVector3 at;
    for (int32 y = 60; y < kScreenHeight / 2 && found < 2; y += 6)
        for (int32 x = 20; x < kScreenWidth - 20 && found < 2; x += 8) {
            if (found == 1 && std::abs(x - points[0][0]) + std::abs(y - points[0][1]) < 40)
                continue;
            if (QuorTest::WaterAt(*engine, x, y, at)) {
                points[found][0] = x;
                points[found][1] = y;
                ++found;
            }
        }
    if (found < 2)
        return Fail(11, "no two places of open water in view");
    // The pointer rests on each place for a few frames, so that the world's
    // mouse position is the place's when the click comes.
    const auto clickAt = [&](const int32* point) {
        QuorTest::InjectWindowInput(Platform::EInputEvent::MouseMove, 0, point[0], point[1]);
        framesUntil(3, [] { return false; });
        QuorTest::ClickWindowAt(point[0], point[1]);
    };
    // Over the water the picking shows the patrol order's position pointer.
    const COrderDefinition* patrolOrder = nullptr;
    if (!world->GetOrderDefinition(5, patrolOrder))
        return Fail(14, "the bundled orders have no patrol");
    QuorTest::InjectWindowInput(Platform::EInputEvent::MouseMove, 0, points[0][0], points[0][1]);
    if (!framesUntil(10, [&] { return toolBar->GetSetTargetWnd()->GetPointer() == patrolOrder->m_PositionPointer; }))
        return Fail(15, "the picking shows no patrol pointer over the water");
    clickAt(points[0]);
    if (!framesUntil(30, [&] { return picking(4); }))
        return Fail(12, "the first click does not go on with the patrol's next point");
    clickAt(points[1]);
    std::vector<CFixedVector2> way;
    if (!framesUntil(60, [&] {
            ship->GetPatrolOutline(way);
            return ship->IsPatrolling() && way.size() == 2;
        })) {
        std::fprintf(stderr, "patrolling %d, %zu points\n", ship->IsPatrolling() ? 1 : 0, way.size());
        return Fail(13, "the two clicks do not lay a patrol of two points");
    }
    return 0;
}

class RaiderAttackPathTest : public CProgramStartOnScreen<kScreenWidth, kScreenHeight>
{
};

} // namespace

TEST_F(RaiderAttackPathTest, TheSelectedWarshipAttacksTheRaidersTraderAtARightClick)
{
    ExpectBundledMapRunEndsWell(RunRaiderAttack, 180);
}

TEST_F(RaiderAttackPathTest, TheWarshipsPatrolButtonAndTwoClicksOnTheWaterSendItOnPatrol)
{
    ExpectBundledMapRunEndsWell(RunWarshipPatrol, 180);
}
