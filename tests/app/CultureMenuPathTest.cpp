// The culture menu in the running program on the bundled map: the map's
// western merchants (a harbour party of nation 2) are met when their island
// is seen at the start, but the menu button waits for residents of level 8;
// once a house of the player holds citizens (the developer console's forced
// upgrade of the clicked house, twice), a click on the button shows the
// merchants' tab alone with their level-0 row and the second row locked;
// without honour the charter's cell cannot be bought.

#include "AppTestSupport.h"
#include "MenuPathSupport.h"
#include "ObjectAimSupport.h"
#include "ObjectClickSupport.h"
#include "PathSupport.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"
#include "WindowInputSupport.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Player.h"
#include "app/Console.h"
#include "app/MainControl.h"
#include "gui/core/GUIElementMap.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndLabel.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{

constexpr int32 kScreenWidth = 1024;
constexpr int32 kScreenHeight = 768;
constexpr int32 kPeasantHouse = 102001;
constexpr int32 kSecondPeasantHouse = 102002;
constexpr int32 kMerchantsProfile = 30108;
constexpr int32 kHarbourCharter = 106301; // the merchants' first level-0 feature
constexpr int32 kCitizens = 8;
constexpr const char* kPath = "culture menu path";

int32 Fail(int32 code, const char* what) { return QuorTest::FailStep(kPath, code, what); }

using QuorTest::Named;
using QuorTest::Shown;

int32 RunCultureMenu(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, kPath))
        return failed;
    const QuorTest::FramesUntilFn framesUntil = program.FramesUntilFunction();
    CGameEngine* engine = g_MainControl ? g_MainControl->m_GameEngine : nullptr;
    CWorldManager* world = engine ? engine->GetWorldManager() : nullptr;
    CIsland* north = world ? world->GetIsland(1) : nullptr;
    if (!north || !g_MainControl->m_Console)
        return Fail(5, "no island 1 or no console");
    const int32 player = engine->m_CurPlayerID;
    const int32 merchants = engine->FindPlayerByValue(2);
    const CPlayer* local = engine->GetPlayer(player);
    framesUntil(60, [&] { return merchants >= 0 && local && local->HasFoundPlayer(merchants); });
    if (merchants < 0 || engine->GetPlayer(merchants)->m_ProfileGUID != kMerchantsProfile || !local ||
        !local->HasFoundPlayer(merchants))
        return Fail(6, "the map's western merchants are not a known party of nation 2");
    CGUIWndButton* button = Named<CGUIWndButton>("CULTURE_MENU_BUTTON");
    if (!button || !framesUntil(30, [&] { return Shown("CULTURE_MENU_BUTTON"); }) || button->IsEnabled())
        return Fail(7, "the culture button is missing or enabled before any citizens");

    // The clicked peasant house, raised to a citizens' house by the console.
    CHandle* house = QuorTest::FindResidence(*north, world, player, kPeasantHouse);
    if (!house)
        return Fail(8, "no peasant house of the player on island 1");
    const int32 houseId = house->m_ID;
    if (!QuorTest::ClickObjectOnScreen(*engine, *house, kScreenWidth, kScreenHeight, framesUntil))
        return Fail(9, "the house can not be brought under the pointer");
    if (!framesUntil(30, [&] { return world->GetFirstSelected() == house; }))
        return Fail(10, "the click does not select the house");
    // The peasant house's second stage, then the citizens' house.
    g_MainControl->m_Console->ExecuteLine("/game/wm/UpgradeBuilding(1)");
    if (!framesUntil(60, [&] {
            CHandle* raised = GetHandleByHID(houseId, world);
            return raised && raised->m_GUID == kSecondPeasantHouse;
        }))
        return Fail(11, "the console's forced upgrade does not raise the house to its second stage");
    g_MainControl->m_Console->ExecuteLine("/game/wm/UpgradeBuilding(1)");
    if (!framesUntil(600, [&] {
            CHandle* raised = GetHandleByHID(houseId, world);
            return raised && raised->GetBuildingLevel() == kCitizens && world->GetMaximumResidentsLevelEver(player) >= kCitizens &&
                   button->IsEnabled();
        })) {
        CHandle* raised = GetHandleByHID(houseId, world);
        std::fprintf(stderr, "house level %d, level ever %d\n", raised ? raised->GetBuildingLevel() : -1,
                     world->GetMaximumResidentsLevelEver(player));
        return Fail(12, "the citizens' house does not enable the culture button");
    }

    // The button opens the menu on the merchants' tab and its level-0 row.
    if (!QuorTest::ClickShownWindow("CULTURE_MENU_BUTTON") || !framesUntil(30, [] { return Shown("CULTURE_MENU"); }))
        return Fail(13, "a click on the culture button does not open the menu");
    CGUIWndButton* cell = Named<CGUIWndButton>("FEATURE_BUTTON_1_1");
    if (!framesUntil(10, [&] {
            return Shown("CULTURE_TAB_1") && !Shown("CULTURE_TAB_2") && !Shown("CULTURE_TAB_3") &&
                   Shown("FEATURE_LEVEL_PANEL1") && cell->IsVisible(true) && cell->GetIconGUID() == kHarbourCharter;
        }))
        return Fail(14, "the menu does not show the merchants' tab alone with the charter in its level-0 row");
    // The second row waits for a level-0 feature. The bundled start gives
    // no honour, so the charter's cell shows but cannot be bought, and a
    // click on it buys nothing.
    if (Named<CGUIWndLabel>("FEATURE_LEVEL_PANEL2")->IsEnabled())
        return Fail(15, "the second row is unlocked before a level-0 feature is owned");
    if (local->GetResource(1) != 0 || cell->IsEnabled())
        return Fail(16, "the charter's cell is buyable without honour");
    QuorTest::ClickOn(cell);
    program.Frames().Run(30);
    if (world->GetGuidCount(player, kHarbourCharter) != 0 || !Shown("CULTURE_MENU"))
        return Fail(17, "a click on the disabled cell buys the charter or closes the menu");
    return 0;
}

class CultureMenuPathTest : public CProgramStartOnScreen<kScreenWidth, kScreenHeight>
{
};

} // namespace

TEST_F(CultureMenuPathTest, CitizensOpenTheMerchantsTabWithTheLockedSecondRowAndACharterThatWaitsForHonour)
{
    ExpectBundledMapRunEndsWell(RunCultureMenu, 120);
}
