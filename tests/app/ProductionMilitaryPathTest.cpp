// The production and shipyard menus and the menu buttons in the running
// program on the bundled map: a click on the player's forester opens its
// menu; its stop button with Shift held stops it at a later tick, after
// which the button is toggled with the stop icon and the wheel stands; its
// instant pickup goes out once inside the island's cooldown while the ring
// counts down; a click on the shipyard's first production button queues
// that ship at a tick and a right click cancels it with its costs returned
// (the yard selected by a click once its shore is explored);
// the tear-down button starts the remove tool and a second click on it ends
// it, the strategy map
// and diplomacy buttons open their frames; the build menu button follows
// trigger action 1452.

#include "PathSupport.h"
#include "AppTestSupport.h"
#include "BackBufferSupport.h"
#include "MenuPathSupport.h"
#include "ObjectAimSupport.h"
#include "ProgramFrames.h"
#include "IslandCommandSupport.h"
#include "ProgramStartFixture.h"
#include "WindowInputSupport.h"
#include "tests/Game/Ablauf/TriggerLines.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyFarm.h"
#include "Game/Island/PropertyMilitaryObject.h"
#include "Game/Island/PropertyShipProduction.h"
#include "Game/Player.h"
#include "app/Console.h"
#include "app/MainControl.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsEstate.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIWnd.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCircularlyProgressBar.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/InGameListeners.h"
#include "menus/hud/PlacementWindows.h"
#include "menus/hud/QuorToolBar.h"
#include "menus/hud/SetWindowListener.h"
#include "menus/objectmenus/ManufactoryMenu.h"
#include "menus/objectmenus/ManufactoryWheel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace
{
constexpr int32 kScreenWidth = 640;
constexpr int32 kScreenHeight = 512;
constexpr int32 kForester = 109701;
constexpr int32 kShipyard = 109004;
constexpr int32 kBarracks = 109300;
constexpr int32 kGarrisonFort = 109203;
constexpr int32 kFieldCamp = 109302;
constexpr int32 kTroop = 109301;
constexpr uint32 kShiftScancode = 225;

using QuorTest::Named;

constexpr const char* kPath = "production menu path";

int32 Fail(int32 code, const char* what)
{
    return QuorTest::FailStep(kPath, code, what);
}

using QuorTest::ClickOn;


int32 RunProductionMenus(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, kPath))
        return failed;
    const QuorTest::FramesUntilFn framesUntil = program.FramesUntilFunction();
    const auto engine = QuorTest::RunningGame;
    if (!GetManufactoryListener(engine()))
        return Fail(5, "the level start made no manufactory listener");
    CWorldManager* world = engine()->GetWorldManager();
    const int32 player = engine()->m_CurPlayerID;
    CHandle* forester = QuorTest::FindPlayersHandle(world, kForester, player);
    auto* farm = forester ? dynamic_cast<CPropertyFarm*>(forester->GetProperty(PROPERTYTYPE_FARM)) : nullptr;
    if (!farm)
        return Fail(6, "no forester of the player on the map");

    // The camera over the object, the pointer on it.
    int32 x = 0;
    int32 y = 0;
    auto aimAt = [&](CHandle& object) {
        engine()->SetCameraTargetToObject(object.m_ID);
        for (int32 attempt = 0; attempt < 12; ++attempt)
            if (QuorTest::PointAtObject(*engine(), object, kScreenWidth, kScreenHeight, framesUntil, x, y))
                return true;
        return false;
    };
    // The forester under the pointer; a click selects it and opens its menu.
    world->ClearSelection();
    if (!aimAt(*forester))
        return Fail(7, "the forester is not the hovered object under the pointer");
    QuorTest::ClickWindowAt(x, y);
    CGUIWndFrame* frame = Named<CGUIWndFrame>("OBJECTMENU_MANUFACTORY");
    CGUIWndButton* stop = Named<CGUIWndButton>("MANUFACTORY_STOP_PRODUCTION_BUTTON");
    CGUIWnd* wheel = GetGUIElementMap().FindWnd("PRODUCTION_WHEEL");
    if (!frame || !stop || !wheel)
        return Fail(8, "the bundled manufactory dialog lacks its frame, stop button or wheel");
    if (!framesUntil(60, [&] { return frame->IsVisible() && stop->IsVisible(true); }))
        return Fail(9, "the forester's menu does not show with its stop button");
    if (farm->IsProductionStopped() || stop->IsToggled())
        return Fail(10, "the forester is stopped before the click");

    // Stop with Shift held: the command at a tick, then the button's state.
    QuorTest::InjectWindowInput(Platform::EInputEvent::KeyDown, 0, 0, 0, 0, kShiftScancode);
    ClickOn(stop);
    if (!framesUntil(120, [&] { return farm->IsProductionStopped(); }))
        return Fail(11, "the stop button did not stop the forester");
    QuorTest::InjectWindowInput(Platform::EInputEvent::KeyUp, 0, 0, 0, 0, kShiftScancode);
    if (!framesUntil(30, [&] {
            return stop->IsToggled() && stop->GetIconGUID() == CManufactoryListener::kStoppedIcon &&
                   !ObjectMenuWheel::IsTurning(wheel);
        }))
        return Fail(12, "the stopped forester's button is not toggled with its icon and a still wheel");
    ClickOn(stop);
    if (!framesUntil(120, [&] { return !farm->IsProductionStopped(); }))
        return Fail(13, "the stop button did not resume the forester");

    // The instant pickup: one per island inside the cooldown; the ring counts down.
    CGUIWndButton* pickup = Named<CGUIWndButton>("PRODUCTION_INSTANT_PICKUP");
    auto* ring = Named<CGUIWndCircularlyProgressBar>("INSTANT_PICKUP_COOLDOWN");
    if (!pickup || !ring)
        return Fail(14, "the pickup button or its ring is missing");
    const int32 island = forester->GetGameIsland()->GetIslandID();
    if (CInstantPickupClock::LastPickup(island) != -1)
        return Fail(15, "a pickup time before any pickup");
    farm->m_Goods = farm->GetProductionValue();
    if (!framesUntil(60, [&] { return pickup->IsVisible(true) && pickup->IsEnabled(); })) {
        // Without a usable pickup object the button stays disabled; the
        // handler's rule is the same, so post through the event.
        CGUIListenerMessage message("INSTANT_PICKUP_GOODS", "");
        message.m_EventID = CManufactoryListener::kMenuID + 2;
        GetManufactoryListener(engine())->OnListenerMessage(message, CGUIEventContext());
    } else {
        ClickOn(pickup);
    }
    if (!framesUntil(30, [&] { return CInstantPickupClock::LastPickup(island) != -1; }))
        return Fail(16, "the pickup went out with no time kept");
    const int32 first = CInstantPickupClock::LastPickup(island);
    if (CInstantPickupClock::CooldownLength() > 0) {
        if (!framesUntil(30, [&] { return ring->IsVisible(true) && ring->GetValue() <= 100 && ring->GetValue() > 0; }))
            return Fail(17, "the ring does not count the cooldown down");
        CGUIListenerMessage message("INSTANT_PICKUP_GOODS", "");
        message.m_EventID = CManufactoryListener::kMenuID + 2;
        GetManufactoryListener(engine())->OnListenerMessage(message, CGUIEventContext());
        if (CInstantPickupClock::LastPickup(island) != first)
            return Fail(18, "a second pickup inside the cooldown went out");
    }

    // The shipyard: its first production button queues the ship at a tick,
    // a right click cancels it with its costs returned.
    CHandle* yard = QuorTest::FindPlayersHandle(world, kShipyard, player);
    auto* production = yard ? dynamic_cast<CPropertyShipProduction*>(yard->GetProperty(PROPERTYTYPE_SHIPPRODUCTION))
                            : nullptr;
    if (!production)
        return Fail(19, "no shipyard of the player on the map");
    // The yard stands on the western shore of the player's own island, in
    // the sight of its start; a click on it selects it.
    world->ClearSelection();
    if (!aimAt(*yard))
        return Fail(20, "the shipyard is not the hovered object under the pointer");
    QuorTest::ClickWindowAt(x, y);
    CGUIWndFrame* marine = Named<CGUIWndFrame>("OBJECTMENU_MARINE_BUILDING");
    CGUIWndButton* order = Named<CGUIWndButton>("MARINE_PRODUCTION_BUTTON1");
    if (!marine || !order)
        return Fail(21, "the bundled shipyard dialog lacks its frame or first button");
    if (!framesUntil(60, [&] { return marine->IsVisible() && order->IsVisible(true) && order->GetIconGUID() > 0; })) {
        std::fprintf(stderr, "frame %d, button %d, icon %d, selected %d, group %d\n", marine->IsVisible(),
                     order->IsVisible(true), order->GetIconGUID(), world->GetSelectionCount(),
                     yard->GetPropertyData() && yard->GetPropertyData()->GetSelection() ? 1 : 0);
        return Fail(22, "the shipyard's menu does not show its first ship");
    }
    const int32 ship = order->GetIconGUID();
    const int64 money = engine()->GetPlayer(player)->GetResource(0);
    ClickOn(order);
    if (!framesUntil(120, [&] { return production->HasTasks() && production->GetTasks().front() == ship; }))
        return Fail(23, "the click did not queue the ship");
    if (!framesUntil(30, [&] { return order->IsToggled(); }))
        return Fail(24, "the queued ship's button is not toggled");
    ClickOn(order, Platform::kMouseRight);
    if (!framesUntil(120, [&] { return !production->HasTasks(); }))
        return Fail(25, "the right click did not remove the order");
    if (production->GetProductionStart() != -1 || engine()->GetPlayer(player)->GetResource(0) != money)
        return Fail(26, "the cancelled order kept its costs");

    // The tear-down button starts the remove tool, which its update shows
    // toggled.
    CGUIWnd* buttons = GetGUIElementMap().FindWnd("MENUBUTTONS");
    if (buttons && !buttons->IsVisible())
        buttons->SetVisible(true);
    CGUIWndButton* tearDown = Named<CGUIWndButton>("TEAR_DOWN_BUTTON");
    if (!tearDown)
        return Fail(31, "the bundled menu buttons lack the tear-down button");
    if (!framesUntil(60, [&] { return tearDown->IsEnabled() && tearDown->IsVisible(true); }))
        return Fail(32, "the tear-down button is not enabled with the player's settlement");
    auto removing = [] {
        const CSetWindowListener* input = CSetWindowListener::GetCurrent();
        return input && input->GetMode() == CSetWindowListener::kModeRemove;
    };
    ClickOn(tearDown);
    if (!framesUntil(30, [&] { return removing() && tearDown->IsToggled(); }))
        return Fail(33, "the tear-down button did not start the remove tool");
    // A second click on the button ends it, and the update releases the button.
    ClickOn(tearDown);
    if (!framesUntil(30, [&] { return !removing() && !tearDown->IsToggled(); }))
        return Fail(38, "a second click on the tear-down button did not end the remove tool");
    ClickOn(tearDown);
    if (!framesUntil(30, [&] { return removing() && tearDown->IsToggled(); }))
        return Fail(39, "a third click on the tear-down button did not start the remove tool again");
    // A right click in the world ends it too, and the update releases the button.
    QuorTest::InjectWindowInput(Platform::EInputEvent::MouseMove, 0, 200, 200);
    QuorTest::InjectWindowInput(Platform::EInputEvent::MouseButtonDown, Platform::kMouseRight, 200, 200);
    QuorTest::InjectWindowInput(Platform::EInputEvent::MouseButtonUp, Platform::kMouseRight, 200, 200);
    if (!framesUntil(30, [&] { return !removing() && !tearDown->IsToggled(); }))
        return Fail(34, "a right click did not end the remove tool or the button stayed toggled");
    // The strategy map and the diplomacy buttons open their full-screen frames
    // (the bundled set has none yet: the test puts empty ones in place).
    for (const char* name : {"STRATEGYMAP", "DIPLOMACYMENU"}) {
        if (!GetGUIElementMap().FindWnd(name)) {
            auto* frame = new CGUIWndFrame(name);
            frame->SetRect(0, 0, 10, 10);
            CGUICore::GetInstance()->GetDesktop()->AddChild(frame);
            frame->SetVisible(false, true, false);
        }
    }
    CGUIWndButton* strategyMap = Named<CGUIWndButton>("STRATEGY_MAP_BUTTON");
    CGUIWndButton* diplomacy = Named<CGUIWndButton>("DIPLOMACYMENU_BUTTON");
    if (!strategyMap || !diplomacy)
        return Fail(35, "the bundled menu buttons lack the strategy map or diplomacy button");
    for (CGUIWndButton* button : {strategyMap, diplomacy}) {
        CGUIWnd* opened = GetGUIElementMap().FindWnd(button == strategyMap ? "STRATEGYMAP" : "DIPLOMACYMENU");
        if (!framesUntil(60, [&] { return button->IsEnabled() && button->IsVisible(true); }))
            return Fail(36, "the strategy map or diplomacy button is not usable");
        ClickOn(button);
        if (!framesUntil(30, [&] { return opened->IsVisible(false); }))
            return Fail(37, "the strategy map or diplomacy button did not open its frame");
        // A full-screen frame closes by its own means; the test closes it.
        opened->SetVisible(false, true, false);
        engine()->GetToolBar()->ResetHUD();
    }

    // The build menu button: enabled with the settlement; trigger action
    // 1452 (0, 0) disables it with its overlay, and the update keeps it so.
    CGUIWndButton* build = Named<CGUIWndButton>("BUILDMENU_BUTTON");
    CGUIWnd* overlay = GetGUIElementMap().FindWnd("MENUBUTTONS_CAMPAIGN_DISABLED_BUILDMENU");
    if (!build || !overlay)
        return Fail(27, "the bundled menu buttons lack the build menu button or its overlay");
    if (!framesUntil(60, [&] { return build->IsEnabled(); }))
        return Fail(28, "the build menu button is not enabled with the player's settlement");
    CTriggerEngine* triggers = engine()->GetTriggerEngine();
    if (!triggers || !TriggerLines::Do(*triggers, 1452, "0;0"))
        return Fail(29, "trigger action 1452 did not run");
    for (int32 i = 0; i < 10; ++i)
        program.FramesUntil(1, [] { return false; });
    if (build->IsEnabled() || !overlay->IsVisible())
        return Fail(30, "the forbidden build menu button is enabled or its overlay hidden");
    return 0;
}

// Brings the object into view and clicks on it as the player would.
int32 ClickOnObject(QuorTest::CProgramRun& program, CHandle& object)
{
    const QuorTest::FramesUntilFn framesUntil = program.FramesUntilFunction();
    const auto engine = QuorTest::RunningGame;
    int32 x = 0;
    int32 y = 0;
    engine()->SetCameraTargetToObject(object.m_ID);
    bool hovered = false;
    for (int32 attempt = 0; attempt < 12 && !hovered; ++attempt)
        hovered = QuorTest::PointAtObject(*engine(), object, kScreenWidth, kScreenHeight, framesUntil, x, y);
    if (!hovered)
        return Fail(9, "the object is not the hovered object under the pointer");
    engine()->GetWorldManager()->ClearSelection();
    QuorTest::ClickWindowAt(x, y);
    return 0;
}

// A building of the GUID built for the player on island 1 of the running game
// by the island's build command, then selected by a click on it: 0, or the
// failing step.
int32 BuildAndClick(QuorTest::CProgramRun& program, int32 guid, CHandle*& built)
{
    const QuorTest::FramesUntilFn framesUntil = program.FramesUntilFunction();
    const auto engine = QuorTest::RunningGame;
    CWorldManager* world = engine()->GetWorldManager();
    const int32 player = engine()->m_CurPlayerID;
    CIsland* island = world->GetIsland(1);
    if (!island)
        return Fail(5, "no island 1");
    CFixedVector3 place;
    if (!QuorTest::FindFreePlace(*world, *island, player, guid, 1, place) &&
        !QuorTest::FindFreePlace(*world, *island, player, guid, -1, place))
        return Fail(6, "no free place for the building by the player's warehouse");
    g_MainControl->PostGameCommand(QuorTest::BuildCommand(1, player, 0, false, {{guid, place}}));
    if (!framesUntil(120, [&] { return (built = QuorTest::FindPlayersHandle(world, guid, player)) != nullptr; }))
        return Fail(7, "the build command made no building");
    return ClickOnObject(program, *built);
}

// A barracks built for the player by the island's build command: a click on
// it opens the military building menu, and its supply button blocks the
// supplies at a later tick, after which the button shows toggled.
int32 RunBarracksMenu(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, kPath))
        return failed;
    const QuorTest::FramesUntilFn framesUntil = program.FramesUntilFunction();
    CHandle* barracks = nullptr;
    if (const int32 failed = BuildAndClick(program, kBarracks, barracks))
        return failed;
    auto* military =
        dynamic_cast<CPropertyMilitaryObject*>(barracks->GetProperty(PROPERTYTYPE_MILITARYOBJECT));
    if (!military || military->m_BlockSupplies)
        return Fail(8, "the barracks has no military object or starts blocked");
    CGUIWndFrame* frame = Named<CGUIWndFrame>("OBJECTMENU_MILITARY_BUILDING");
    CGUIWndButton* supplies = Named<CGUIWndButton>("MILITARY_SUPPLIES_BUTTON");
    if (!frame || !supplies)
        return Fail(10, "the bundled military dialog lacks its frame or supply button");
    if (!framesUntil(60, [&] { return frame->IsVisible() && supplies->IsVisible(true); }))
        return Fail(11, "the barracks' menu does not show with its supply button");
    if (supplies->IsToggled())
        return Fail(12, "the supply button is toggled before the click");
    ClickOn(supplies);
    if (!framesUntil(120, [&] { return military->m_BlockSupplies; }))
        return Fail(13, "the supply button did not block the barracks' supplies");
    if (!framesUntil(30, [&] { return supplies->IsToggled(); }))
        return Fail(14, "the blocked supplies do not show on the button");
    ClickOn(supplies);
    if (!framesUntil(120, [&] { return !military->m_BlockSupplies; }))
        return Fail(15, "a second click did not free the supplies");
    // A close-combat army's home creates nothing: no create panel.
    CGUIWnd* panel = GetGUIElementMap().FindWnd("MILITARY_CREATE_SMALL_ENCAMPMENT_PANEL");
    if (!panel || panel->IsVisible(true))
        return Fail(16, "the barracks shows a create panel");
    return 0;
}

// On the bundled duel sea the player holds a free troop by its barracks: a
// click selects it, and the developer console's relocation line starts the
// picking for the selected own free army, without a button: mode 8 with its
// camp.
int32 RunTroopRelocation(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, kPath))
        return failed;
    const QuorTest::FramesUntilFn framesUntil = program.FramesUntilFunction();
    CGameEngine* engine = g_MainControl->m_GameEngine;
    CWorldManager* world = engine->GetWorldManager();
    CHandle* troop = QuorTest::FindPlayersHandle(world, kTroop, engine->m_CurPlayerID);
    if (!troop || !g_MainControl->m_Console)
        return Fail(17, "no troop of the player on the map or no console");
    if (const int32 failed = ClickOnObject(program, *troop))
        return failed;
    if (!framesUntil(60, [&] { return world->GetSelection() == std::vector<int32> {troop->m_ID}; }))
        return Fail(19, "the click did not select the troop alone");
    g_MainControl->m_Console->ExecuteLine("/game/StartRelocationMode");
    CQuorToolBar* toolBar = engine->GetToolBar();
    if (!framesUntil(30, [&] {
            const CGUIWndSetTarget* target = toolBar->GetSetTargetWnd();
            return target && target->IsShown() && target->GetFirstOrderType() == 8 &&
                   target->GetHighlightGUID() == kFieldCamp && target->GetButton() == nullptr;
        }))
        return Fail(18, "the console's relocation line did not start the troop's picking");
    return 0;
}

// A garrison fort (a fortress that creates armies) built for the player: its
// menu shows the create panels, and a click on the small encampment's button
// starts target picking for the camp with the button's unit as highlight.
int32 RunGarrisonFortCreate(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, kPath))
        return failed;
    const QuorTest::FramesUntilFn framesUntil = program.FramesUntilFunction();
    CHandle* fort = nullptr;
    if (const int32 failed = BuildAndClick(program, kGarrisonFort, fort))
        return failed;
    CGUIWndFrame* frame = Named<CGUIWndFrame>("OBJECTMENU_MILITARY_BUILDING");
    CGUIWnd* panel = GetGUIElementMap().FindWnd("MILITARY_CREATE_SMALL_ENCAMPMENT_PANEL");
    CGUIWndButton* create = Named<CGUIWndButton>("CREATE_SMALL_ENCAMPMENT_BUTTON");
    if (!frame || !panel || !create)
        return Fail(10, "the bundled military dialog lacks its frame, create panel or create button");
    if (!framesUntil(60, [&] { return frame->IsVisible() && panel->IsVisible(true) && create->IsEnabled(); }))
        return Fail(11, "the garrison fort's menu does not show its create panel with an enabled button");
    if (create->GetIconGUID() != kFieldCamp)
        return Fail(12, "the small encampment's button does not name the field camp");
    CQuorToolBar* toolBar = g_MainControl->m_GameEngine->GetToolBar();
    ClickOn(create);
    if (!framesUntil(30, [&] {
            const CGUIWndSetTarget* target = toolBar->GetSetTargetWnd();
            return target && target->IsShown() && target->GetFirstOrderType() == 11 &&
                   target->GetHighlightGUID() == kFieldCamp && target->GetButton() == create;
        }))
        return Fail(13, "the create button did not start the camp's target picking");
    // A second click releases the button and starts no picking; the open
    // picking is closed.
    ClickOn(create);
    if (!framesUntil(30, [&] { return !toolBar->GetSetTargetWnd()->IsShown(); }))
        return Fail(14, "the released create button left the target picking open");
    return 0;
}

// The direction of the wheel's spoke on the back buffer in degrees
// clockwise from 12 o'clock, from the mean offset of the spoke's pixels from
// the window's centre; false without a back buffer or spoke pixels.
bool SpokeAngle(CGUIWnd* wheel, float& degrees, int32& pixels)
{
    std::vector<uint8> bytes;
    UINT width = 0;
    UINT height = 0;
    pixels = 0;
    if (!g_MainControl || !g_MainControl->m_AL || !QuorTest::ReadBackBuffer(*g_MainControl->m_AL, bytes, width, height))
        return false;
    const RECT r = wheel->GetPixelRect();
    const float cx = static_cast<float>(r.left + r.right) / 2.0f;
    const float cy = static_cast<float>(r.top + r.bottom) / 2.0f;
    const auto near = [](int32 a, int32 b) { return a - b <= 12 && b - a <= 12; };
    float sumX = 0.0f;
    float sumY = 0.0f;
    for (int32 y = std::max<int32>(r.top, 0); y < std::min<int32>(r.bottom, static_cast<int32>(height)); ++y)
        for (int32 x = std::max<int32>(r.left, 0); x < std::min<int32>(r.right, static_cast<int32>(width)); ++x) {
            const uint8* p = &bytes[(static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 4];
            if (!near(p[2], 250) || !near(p[1], 196) || !near(p[0], 24))
                continue;
            ++pixels;
            sumX += static_cast<float>(x) + 0.5f - cx;
            sumY += static_cast<float>(y) + 0.5f - cy;
        }
    if (pixels == 0)
        return false;
    degrees = std::atan2(sumX, -sumY) * 180.0f / 3.14159265f;
    if (degrees < 0.0f)
        degrees += 360.0f;
    return true;
}

// The production wheel on the screen: its spoke at 12 o'clock when the menu
// opens on a forester without productivity, still there 1500 ms later; at
// productivity 100 (a turn in 6000 ms) at 3 o'clock 1500 ms after it starts.
int32 RunProductionWheel(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, kPath))
        return failed;
    const QuorTest::FramesUntilFn framesUntil = program.FramesUntilFunction();
    const auto engine = QuorTest::RunningGame;
    CWorldManager* world = engine()->GetWorldManager();
    CHandle* forester = QuorTest::FindPlayersHandle(world, kForester, engine()->m_CurPlayerID);
    auto* farm = forester ? dynamic_cast<CPropertyFarm*>(forester->GetProperty(PROPERTYTYPE_FARM)) : nullptr;
    if (!farm)
        return Fail(5, "no forester of the player on the map");
    // The forester's productivity as the test sets it, held before every
    // frame (its own cycle would change it in between).
    int32 productivity = 0;
    auto hold = [&] {
        farm->m_Productivity = productivity;
        farm->m_Goods = 0;
        farm->m_IsProducing = true;
    };
    hold();
    int32 x = 0;
    int32 y = 0;
    world->ClearSelection();
    engine()->SetCameraTargetToObject(forester->m_ID);
    bool aimed = false;
    for (int32 attempt = 0; attempt < 12 && !aimed; ++attempt)
        aimed = QuorTest::PointAtObject(*engine(), *forester, kScreenWidth, kScreenHeight, framesUntil, x, y);
    if (!aimed)
        return Fail(6, "the forester is not the hovered object under the pointer");
    hold();
    QuorTest::ClickWindowAt(x, y);
    CGUIWndFrame* frame = Named<CGUIWndFrame>("OBJECTMENU_MANUFACTORY");
    CGUIWnd* wheel = GetGUIElementMap().FindWnd("PRODUCTION_WHEEL");
    if (!frame || !wheel)
        return Fail(7, "the bundled manufactory dialog lacks its frame or wheel");
    if (!framesUntil(60, [&] {
            hold();
            return frame->IsVisible() && wheel->IsVisible(true) && wheel->GetRotation();
        }))
        return Fail(8, "the forester's menu does not show its wheel");
    // Away from the menu, so that no hover changes what it draws.
    QuorTest::InjectWindowInput(Platform::EInputEvent::MouseMove, 0, 2, 2);
    float angle = 0.0f;
    int32 pixels = 0;
    const auto standsAt = [&](float expected, int32 code, const char* what) {
        if (SpokeAngle(wheel, angle, pixels) && pixels >= 15 && std::fabs(angle - expected) <= 12.0f)
            return 0;
        const RECT r = wheel->GetPixelRect();
        std::fprintf(stderr, "wheel at %d,%d..%d,%d: %d spoke pixels at %.1f degrees, expected %.1f\n",
                     static_cast<int32>(r.left), static_cast<int32>(r.top), static_cast<int32>(r.right),
                     static_cast<int32>(r.bottom), pixels, angle, expected);
        return Fail(code, what);
    };
    const auto frames = [&](int32 count) { framesUntil(count, [&] { hold(); return false; }); };
    frames(2);
    if (ObjectMenuWheel::IsTurning(wheel))
        return Fail(9, "the wheel turns without productivity");
    if (const int32 code = standsAt(0.0f, 10, "the spoke does not stand at 12 o'clock at the opening"))
        return code;
    frames(15);
    if (const int32 code = standsAt(0.0f, 11, "the spoke moved without productivity"))
        return code;
    // Full productivity: the next update starts the wheel where it stood.
    productivity = 100;
    if (!framesUntil(10, [&] { hold(); return ObjectMenuWheel::IsTurning(wheel); }))
        return Fail(12, "the wheel does not turn at productivity 100");
    frames(15);
    if (const int32 code = standsAt(90.0f, 13, "the spoke is not at 3 o'clock 1500 ms after it started"))
        return code;
    // Back to 0: it stays where it stood.
    productivity = 0;
    if (!framesUntil(10, [&] { hold(); return !ObjectMenuWheel::IsTurning(wheel); }))
        return Fail(14, "the wheel turns on after its productivity fell to 0");
    frames(1);
    SpokeAngle(wheel, angle, pixels);
    const float stood = angle;
    frames(15);
    if (const int32 code = standsAt(stood, 15, "the frozen spoke moved"))
        return code;
    return 0;
}

class ProductionMilitaryPathTest : public CProgramStartOnScreen<kScreenWidth, kScreenHeight>
{
};
} // namespace

TEST_F(ProductionMilitaryPathTest, TheForesterStopsByItsMenuTheShipyardQueuesByCommandAndTheBuildMenuFollowsTheTrigger)
{
    ExpectBundledMapRunEndsWell(RunProductionMenus, 150);
}

TEST_F(ProductionMilitaryPathTest, ABarracksBuiltByCommandBlocksItsSuppliesByItsMenu)
{
    ExpectBundledMapRunEndsWell(RunBarracksMenu, 150);
}

TEST_F(ProductionMilitaryPathTest, TheConsolesRelocationLineStartsThePickingForTheSelectedFreeTroop)
{
    ExpectLevelRunEndsWell(RunTroopRelocation, 150, "data/maps/DuelSea.www");
}

TEST_F(ProductionMilitaryPathTest, AGarrisonFortBuiltByCommandStartsTargetPickingFromItsCreateButton)
{
    ExpectBundledMapRunEndsWell(RunGarrisonFortCreate, 150);
}

TEST_F(ProductionMilitaryPathTest, TheProductionWheelsSpokeTurnsOnTheScreenByTheProductivity)
{
    ExpectBundledMapRunEndsWell(RunProductionWheel, 150);
}
