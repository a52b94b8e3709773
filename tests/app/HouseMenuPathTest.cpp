// The house menu in the running program on the bundled map: a peasant house
// of the player selected through the window's input opens the house menu
// with its demand categories; a click on the food button opens its wheel; a
// click on the wheel's segment blocks the ware through the lock-step
// command path, and a click on the building-material toggle blocks it for
// the island at a later tick, after which the upgrade button hides. A
// tournament arena built for the player starts a tournament from its menu,
// paid with the start money and the wood and tools its start ship lands,
// at a tick, after which the menu shows its progress.

#include "PathSupport.h"
#include "AppTestSupport.h"
#include "BackBufferSupport.h"
#include "MenuPathSupport.h"
#include "ObjectAimSupport.h"
#include "ProgramFrames.h"
#include "IslandCommandSupport.h"
#include "ProgramStartFixture.h"
#include "TradeShipSupport.h"
#include "WindowInputSupport.h"

#include "Game/ActivationManager.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyResidenceBuilding.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "app/GameApp.h"
#include "app/MainControl.h"
#include "data/BalancingRecords.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIWnd.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndCircularlyProgressBar.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "menus/InGameListeners.h"
#include "menus/objectmenus/ObjectMenu.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace
{

// The program's window, which the mouse aims into.
constexpr int32 kScreenWidth = 640;
constexpr int32 kScreenHeight = 512;

constexpr int32 kPeasantHouse = 102001;
constexpr int32 kSaltFish = 8;
constexpr int32 kArena = 109400;

using QuorTest::Named;

constexpr const char* kPath = "house menu path";

int32 Fail(int32 code, const char* what)
{
    return QuorTest::FailStep(kPath, code, what);
}

using QuorTest::ClickOn;

int32 RunHouseMenu(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, kPath))
        return failed;
    const QuorTest::FramesUntilFn framesUntil = program.FramesUntilFunction();
    const auto engine = QuorTest::RunningGame;
    if (!GetObjectMenuListener(engine()))
        return Fail(5, "the level start made no object-menu listener");

    // One of the player's peasant houses on island 1, and the warehouse's
    // food record for peasants met.
    CWorldManager* world = engine()->GetWorldManager();
    CIsland* island = world ? world->GetIsland(1) : nullptr;
    const int32 player = engine()->m_CurPlayerID;
    CWarehouse* warehouse = island ? island->GetWarehouse(player) : nullptr;
    if (!warehouse)
        return Fail(6, "no warehouse of the player on island 1");
    CHandle* house = QuorTest::FindResidence(*island, world, player, kPeasantHouse);
    if (!house)
        return Fail(7, "no peasant house of the player on island 1");
    warehouse->AddLevelDemand(POPULATION_PEASANT, 1, 0, 0, 0, 0, 60);
    for (const SLevelDemand& demand : warehouse->GetLevelDemands(POPULATION_PEASANT))
        if (demand.categoryID == 1)
            const_cast<SLevelDemand&>(demand).fulfillment = 3;
    engine()->GetActivationManager()->m_isDemandCategoryNew[1] = 1;

    // The mouse over the house makes it the hovered object; a click there
    // selects it as the tool bar selects.
    world->ClearSelection();
    int32 x = 0;
    int32 y = 0;
    if (!QuorTest::PointAtObject(*engine(), *house, kScreenWidth, kScreenHeight, framesUntil, x, y))
        return Fail(23, "the house is not the hovered object under the pointer");
    QuorTest::ClickWindowAt(x, y);
    CGUIWndFrame* frame = Named<CGUIWndFrame>("OBJECTMENU_HOUSE");
    CGUIWndProgressBar* food = Named<CGUIWndProgressBar>("HOUSE_FOOD_DEMAND_FULFILLMENT_BAR");
    if (!frame || !food)
        return Fail(8, "the bundled house dialog lacks its frame or the food bar");
    if (!framesUntil(60, [&] { return frame->IsVisible() && food->GetValue() == 60; })) {
        std::fprintf(stderr, "selected %d, frame %d, food %d\n", world->GetSelectionCount(), frame->IsVisible(),
                     food->GetValue());
        return Fail(9, "the house menu does not show the food demand");
    }
    if (std::string(food->GetBackgroundName()).find("HousemenuProgressGreen") == std::string::npos)
        return Fail(10, "the fulfilled food bar is not green");
    // On the screen: the filled part of the bar shows the green background's
    // flat colour (the second cell sheet's first cell).
    {
        const RECT bar = food->GetPixelRect();
        const int32 px = bar.left + 3;
        const int32 py = (bar.top + bar.bottom) / 2;
        bool green = false;
        std::vector<uint8> bytes;
        UINT width = 0;
        UINT height = 0;
        const auto near = [](int32 a, int32 b) { return a - b <= 8 && b - a <= 8; };
        for (int32 count = 0; count < 30 && !green; ++count) {
            program.FramesUntil(1, [] { return false; });
            if (!QuorTest::ReadBackBuffer(*g_MainControl->m_AL, bytes, width, height) || px < 0 || py < 0 ||
                px >= static_cast<int32>(width) || py >= static_cast<int32>(height))
                continue;
            const uint8* pixel = &bytes[(static_cast<size_t>(py) * width + static_cast<size_t>(px)) * 4];
            green = near(pixel[2], 40) && near(pixel[1], 160) && near(pixel[0], 60);
            if (!green && count == 29)
                std::fprintf(stderr, "food bar pixel %d,%d: %d %d %d\n", px, py, pixel[2], pixel[1], pixel[0]);
        }
        if (!green)
            return Fail(26, "the food bar does not show the green background on the screen");
    }

    // The food button opens its wheel and clears the category's first-time flag.
    CGUIWndButton* foodButton = Named<CGUIWndButton>("HOUSE_FOOD_DEMAND_BUTTON");
    CGUIWnd* wheel = GetGUIElementMap().FindWnd("HOUSE_SUB_DEMAND_PANEL");
    if (!foodButton || !wheel)
        return Fail(11, "the food button or the wheel is missing");
    ClickOn(foodButton);
    if (!framesUntil(30, [&] { return wheel->IsVisible(); }))
        return Fail(12, "the food button did not open the wheel");
    if (engine()->GetActivationManager()->m_isDemandCategoryNew[1] != 0)
        return Fail(13, "the first-time flag of food stays set");

    // The wheel's one segment (salt fish, all of a peasant's food) blocks its ware.
    CGUIWndButton* segment = Named<CGUIWndButton>("HOUSE_SUB_DEMAND_BUTTON1");
    if (!segment || !framesUntil(30, [&] { return segment->IsVisible(true); }))
        return Fail(14, "the wheel shows no segment");
    if (warehouse->IsGoodBlocked(POPULATION_PEASANT, kSaltFish))
        return Fail(15, "salt fish is blocked before the click");
    ClickOn(segment);
    if (!framesUntil(120, [&] { return warehouse->IsGoodBlocked(POPULATION_PEASANT, kSaltFish); }))
        return Fail(16, "the segment's click did not block salt fish on the island");
    if (!framesUntil(30, [&] {
            return segment->IsToggled() && segment->GetButtonSetting().m_NormalToolTip.m_TextGUID == 30162515;
        }))
        return Fail(17, "the blocked segment is not toggled with its tool-tip");

    // The building-material toggle goes to the island at a tick; the upgrade button hides.
    CGUIWndButton* material = Named<CGUIWndButton>("HOUSE_BUILDMATERIAL");
    CGUIWndButton* upgrade = Named<CGUIWndButton>("HOUSE_UPGRADE_BUTTON");
    if (!material || !upgrade)
        return Fail(18, "the building-material toggle or the upgrade button is missing");
    // The island starts with the flag set: the game clears it first, as the player could.
    island->SetAutomaticUpgrade(player, false);
    ClickOn(material);
    if (!framesUntil(120, [&] { return island->GetPlayerFlag(player) && !upgrade->IsVisible(); }))
        return Fail(20, "the toggle did not block building material on the island");

    // A burning house shows the fire alone on the effect bar beside the menu.
    CPropertyHitpoints* hitpoints = house->GetHitpointsProperty();
    CGUIWndLabel* firstLabel = Named<CGUIWndLabel>("EFFECT_BAR_LABEL0");
    CGUIWndLabel* secondLabel = Named<CGUIWndLabel>("EFFECT_BAR_LABEL1");
    if (!hitpoints || !firstLabel || !secondLabel)
        return Fail(23, "no hit points or no effect bar labels");
    hitpoints->m_Burning = true;
    if (!framesUntil(30, [&] {
            return firstLabel->IsVisible(true) && firstLabel->GetIconGUID() == 53008 && !secondLabel->IsVisible();
        }))
        return Fail(24, "the effect bar does not show the fire");
    hitpoints->m_Burning = false;

    // The demolition goes out as the object command and the house is gone
    // after the tick; an inhabited house is not demolished, so it is emptied.
    auto* residence = dynamic_cast<CPropertyResidenceBuilding*>(house->GetProperty(PROPERTYTYPE_RESIDENCEBUILDING));
    if (residence)
        residence->SetResidentCount(0, true);
    const int32 hid = house->m_ID;
    CGUIWnd* demolish = GetGUIElementMap().FindWnd("HOUSE_DEMOLISH_BUTTON");
    if (!demolish)
        return Fail(21, "the demolish button is missing");
    ClickOn(demolish);
    if (!framesUntil(300, [&] {
            CHandle* still = GetHandleByHID(hid, world);
            return !still || still->m_Status == CHandle::STATUS_REMOVAL_PENDING;
        }))
        return Fail(22, "the house was not demolished");
    return 0;
}


// An arena built by the island's build command: a click on it opens its
// menu; the second kind's button and the OK button start that tournament at
// a tick, and the next update shows the producing card with the duration as
// the progress ring's maximum.
int32 RunArenaMenu(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, kPath))
        return failed;
    const QuorTest::FramesUntilFn framesUntil = program.FramesUntilFunction();
    const auto engine = QuorTest::RunningGame;
    CWorldManager* world = engine()->GetWorldManager();
    const int32 player = engine()->m_CurPlayerID;
    CIsland* island = world->GetIsland(1);
    const SBalancingTournament* tournament = g_pBalancing ? g_pBalancing->GetTournament() : nullptr;
    if (!island || !tournament || tournament->m_TournamentCostGUIDs.size() < 2)
        return Fail(5, "no island 1 or no tournament kinds in the balancing");
    CFixedVector3 place;
    if (!QuorTest::FindFreePlace(*world, *island, player, kArena, 1, place) &&
        !QuorTest::FindFreePlace(*world, *island, player, kArena, -1, place))
        return Fail(6, "no free place for an arena by the player's warehouse");
    g_MainControl->PostGameCommand(QuorTest::BuildCommand(1, player, 0, false, {{kArena, place}}));
    CHandle* arena = nullptr;
    if (!framesUntil(120, [&] { return (arena = QuorTest::FindPlayersHandle(world, kArena, player)) != nullptr; }))
        return Fail(7, "the build command made no arena");
    // A tournament costs what a farm does: the start ship's wood goes ashore,
    // then its tools, which close up into the first hold behind it.
    if (QuorTest::LandFirstHold(*engine(), framesUntil) <= 0 || QuorTest::LandFirstHold(*engine(), framesUntil) <= 0)
        return Fail(20, "the start ship's wood and tools do not go ashore at the player's Kontor");

    int32 x = 0;
    int32 y = 0;
    engine()->SetCameraTargetToObject(arena->m_ID);
    bool hovered = false;
    for (int32 attempt = 0; attempt < 12 && !hovered; ++attempt)
        hovered = QuorTest::PointAtObject(*engine(), *arena, kScreenWidth, kScreenHeight, framesUntil, x, y);
    if (!hovered)
        return Fail(8, "the arena is not the hovered object under the pointer");
    world->ClearSelection();
    QuorTest::ClickWindowAt(x, y);
    CGUIWndFrame* frame = Named<CGUIWndFrame>("OBJECTMENU_TOURNAMENT_ARENA");
    CGUIWndButton* second = Named<CGUIWndButton>("START_TOURNAMENT_BUTTON2");
    CGUIWndButton* ok = Named<CGUIWndButton>("TOURNAMENT_ARENA_OK");
    auto* cards = Named<CGUIWndCardLayout>("TOURNAMENT_ARENA_CARDS");
    auto* ring = Named<CGUIWndCircularlyProgressBar>("TOURNAMENT_ARENA_COOLDOWN");
    if (!frame || !second || !ok || !cards || !ring)
        return Fail(9, "the bundled arena dialog lacks its frame, buttons, cards or ring");
    if (!framesUntil(60, [&] { return frame->IsVisible() && second->IsVisible(true) && second->IsEnabled(); }))
        return Fail(10, "the arena's menu does not show its start buttons");
    ClickOn(second);
    if (!framesUntil(60, [&] { return second->IsToggled() && ok->IsVisible(true) && ok->IsEnabled(); }))
        return Fail(11, "the second kind is not chosen or cannot be paid");
    ClickOn(ok);
    if (!framesUntil(120, [&] { return island->GetCooldown(2) != -1; }))
        return Fail(12, "the OK button did not start the second kind's tournament");
    if (island->GetCooldown(1) != -1 || island->GetCooldown(3) != -1)
        return Fail(13, "another kind's tournament started");
    if (!framesUntil(30, [&] {
            return cards->GetCurrentCard().CompareNoCase("TOURNAMENT_ARENA_PRODUCING_CARD") == 0 &&
                   ring->GetMaximum() == tournament->m_TournamentDuration;
        }))
        return Fail(14, "the running tournament does not show its progress over its duration");
    return 0;
}

class HouseMenuPathTest : public CProgramStartOnScreen<kScreenWidth, kScreenHeight>
{
};

} // namespace

TEST_F(HouseMenuPathTest, ASelectedHouseShowsItsDemandsAndBlocksAWareAndBuildMaterialByCommand)
{
    ExpectBundledMapRunEndsWell(RunHouseMenu, 120);
}

TEST_F(HouseMenuPathTest, AnArenaBuiltByCommandStartsATournamentFromItsMenu)
{
    ExpectBundledMapRunEndsWell(RunArenaMenu, 120);
}
