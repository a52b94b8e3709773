// The object list in the running program on the bundled map: after the
// level start it holds the player's ships and one city per island; the
// full-screen dialogs' bar opens it on the ship tab with a row per ship; a
// click on a row selects that ship and puts the camera target on it, the
// pointer over a row marks its ship on the minimap, and the city tab shows
// the island's city.

#include "AppTestSupport.h"
#include "MenuPathSupport.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"
#include "WindowInputSupport.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameObjectProperty.h"
#include "Game/Handle.h"
#include "Game/IngameListenerSet.h"
#include "app/MainControl.h"
#include "gui/core/GUIElementMap.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUITextElement.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/MiniMapWrapper.h"
#include "menus/info/ObjectList.h"
#include "menus/input/GUIWnd3DObject.h"
#include "platform/WideString.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace
{

// Drives the running program with injected window input and compares what its windows show with
// state read straight from the engine and the list's listener. RunObjectList is one long sequence:
// each step builds on the windows and the tab that the step before left open, so the order
// matters. It stops at the first failing step and returns that step's code, or 0 at the end. The
// fixture's single test hands the function to the helper that runs it on the bundled map.
constexpr int32 kScreenWidth = 1024;
constexpr int32 kScreenHeight = 768;
constexpr const char* kPath = "object list path";

// The codes passed here, 5 to 24, are each used at one place, so a code alone identifies the
// failing step. A new step needs an unused one.
int32 Fail(int32 code, const char* what) { return QuorTest::FailStep(kPath, code, what); }

using QuorTest::Named;

// A window that does not exist counts as not shown, so the negated checks below also pass when no
// element has that name.
bool Shown(const char* name)
{
    const CGUIWnd* window = GetGUIElementMap().FindWnd(name);
    return window != nullptr && window->IsVisible(true);
}

// Moves the pointer without clicking. A missing window is skipped silently and shows up only when
// the wait that follows fails.
void PointAt(const char* name)
{
    CGUIWnd* window = GetGUIElementMap().FindWnd(name);
    if (window == nullptr)
        return;
    // The target is the middle of the pixel rectangle: left 100 and right 300 give x 200.
    const RECT r = window->GetPixelRect();
    QuorTest::InjectWindowInput(Platform::EInputEvent::MouseMove, 0, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

int32 RunObjectList(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    // A failed start returns its own nonzero code unchanged.
    if (const int32 failed = program.StartPlaying(commandLine, kPath))
        return failed;
    const QuorTest::FramesUntilFn framesUntil = program.FramesUntilFunction();
    // Each pointer becomes null if the one before it is null, so testing only the world and the
    // list further down covers the whole chain.
    CGameEngine* engine = g_MainControl ? g_MainControl->m_GameEngine : nullptr;
    CWorldManager* world = engine ? engine->GetWorldManager() : nullptr;
    CInGameListenerSet* set = engine ? engine->GetListenerSet() : nullptr;
    // The cast also gives null if the listener in that slot is of another type.
    auto* list = set ? dynamic_cast<CObjectListMenuListener*>(set->Get(CInGameListenerSet::kObjectListListener))
                     : nullptr;
    if (!world || !list)
        return Fail(5, "the level has no object list");
    // The main menu's scene is hidden and released while the game runs.
    const CGUIWnd3DObject* scene = g_MainControl->GetMainMenuScene();
    // Either sign is enough to fail: the scene is still visible, or it still has a scene ID other
    // than -1. No scene at all passes.
    if (scene && (scene->IsVisible(false) || scene->GetSceneID() != -1)) {
        std::fprintf(stderr, "visible %d, scene %d\n", scene->IsVisible(false), scene->GetSceneID());
        return Fail(24, "the main menu's scene stays while a game runs");
    }
    // These are copies taken once. Later steps match them to rows by position, and rows count from
    // 1: ships[0] belongs to row 1, ships[1] to row 2.
    const std::vector<int32> ships = list->GetShips();
    const std::vector<int32> cities = list->GetCities();
    // Two ships are needed because row 2 is clicked and row 1 is hovered.
    if (ships.size() < 2 || cities.empty()) {
        std::fprintf(stderr, "ships %zu, cities %zu\n", ships.size(), cities.size());
        return Fail(6, "the level start did not list the player's two ships and a city");
    }
    for (int32 hid : ships) {
        const CHandle* ship = GetHandleByHID(hid, world);
        if (!ship || ship->m_PlayerID != engine->m_CurPlayerID || !ship->GetProperty(PROPERTYTYPE_SHIP))
            return Fail(7, "a listed ship is no ship of the player");
    }
    for (size_t i = 0; i < cities.size(); ++i)
        for (size_t j = i + 1; j < cities.size(); ++j)
            if (GetHandleByHID(cities[i], world)->GetIslandID() == GetHandleByHID(cities[j], world)->GetIslandID())
                return Fail(8, "two cities of one island are listed");

    // The full-screen dialogs' bar, then its object list button.
    if (!QuorTest::ClickShownWindow("FULLSCREEN_DIALOGS_BUTTON"))
        return Fail(9, "no full-screen dialogs button");
    // The click only injects input; the program has to run on before the button can appear, so
    // results are polled up to a limit.
    if (!framesUntil(10, [] { return Shown("OBJECT_LIST_BUTTON"); }))
        return Fail(10, "the bar does not show the object list button");
    if (!QuorTest::ClickShownWindow("OBJECT_LIST_BUTTON"))
        return Fail(11, "no object list button");
    CGUIWndButton* shipTab = Named<CGUIWndButton>("SHIP_LIST_TAB_BUTTON");
    // The null test comes first and also covers the later lambdas that dereference shipTab.
    if (!shipTab || !framesUntil(10, [&] { return Shown("OBJECT_LIST_MENU"); }))
        return Fail(12, "the object list does not open");
    const std::string firstName = Platform::Utf16ToUtf8(GetHandleByHID(ships[0], world)->GetHandleName().GetString());
    if (!framesUntil(5, [&] {
            return list->GetTab() == 0 && shipTab->IsToggled() && Shown("OBJECT_LIST_ENTRY_PANEL1") &&
                   Shown("OBJECT_LIST_ENTRY_PANEL2");
        }))
        return Fail(13, "the ship tab is not toggled with a row per ship");
    CGUIWndLabel* name = Named<CGUIWndLabel>("OBJECT_LIST_ENTRY_NAME1");
    // A missing label or state yields an empty row name, which then fails against the ship's real
    // name.
    const CGUITextElementState* shown = name ? name->GetTextElement().GetState() : nullptr;
    const std::string rowName = shown ? Platform::Utf16ToUtf8(shown->m_Literal.GetString()) : std::string();
    if (rowName != firstName) {
        std::fprintf(stderr, "row 1 shows \"%s\", the ship is \"%s\"\n", rowName.c_str(), firstName.c_str());
        return Fail(14, "row 1 does not name the first ship");
    }
    // Checked only for exactly two ships, since with three the third row is rightly shown.
    if (ships.size() == 2 && Shown("OBJECT_LIST_ENTRY_PANEL3"))
        return Fail(15, "a row beyond the list is shown");

    // A click on row 2 selects its ship and puts the camera target on it.
    world->ClearSelection();
    // The selection was emptied just before, so a count of 1 below comes from this click.
    if (!QuorTest::ClickShownWindow("OBJECT_LIST_ENTRY_BUTTON2"))
        return Fail(16, "no second row button");
    const CHandle* second = GetHandleByHID(ships[1], world);
    if (!framesUntil(5, [&] {
            // Object positions are fixed-point with 4096 steps to one camera unit: 8192 becomes
            // 2.0. The tolerance of 0.01 is about 41 steps.
            return world->GetSelectionCount() == 1 && world->GetSelection().front() == ships[1] &&
                   std::fabs(engine->m_CameraTarget.m_X - static_cast<float>(second->m_Position.m_x) / 4096.0f) < 0.01f &&
                   std::fabs(engine->m_CameraTarget.m_Z - static_cast<float>(second->m_Position.m_z) / 4096.0f) < 0.01f;
        })) {
        // The front element is read only when something is selected, because front() on an empty
        // vector is undefined.
        std::fprintf(stderr, "selected %d (%d), target %.2f %.2f, ship %.2f %.2f\n", world->GetSelectionCount(),
                     world->GetSelectionCount() ? world->GetSelection().front() : -1, engine->m_CameraTarget.m_X,
                     engine->m_CameraTarget.m_Z, static_cast<float>(second->m_Position.m_x) / 4096.0f,
                     static_cast<float>(second->m_Position.m_z) / 4096.0f);
        return Fail(17, "the row's click does not select its ship and move the camera target to it");
    }

    // The pointer over row 1 marks its ship on the minimap, leaving it unmarks it.
    CMiniMapWrapper* minimap = engine->GetMiniMap();
    if (!minimap)
        return Fail(18, "no minimap");
    PointAt("OBJECT_LIST_ENTRY_BUTTON1");
    if (!framesUntil(5, [&] { return minimap->GetMarked().count(ships[0]) == 1; }))
        return Fail(19, "hovering row 1 does not mark its ship on the minimap");
    // Pointing at the tab without clicking takes the pointer off the row while the ship tab stays
    // open.
    PointAt("SHIP_LIST_TAB_BUTTON");
    if (!framesUntil(5, [&] { return minimap->GetMarked().count(ships[0]) == 0; }))
        return Fail(20, "leaving row 1 does not unmark its ship");

    // The city tab lists the cities, one row each.
    if (!QuorTest::ClickShownWindow("CITY_LIST_TAB_BUTTON"))
        return Fail(21, "no city tab");
    CGUIWndButton* cityTab = Named<CGUIWndButton>("CITY_LIST_TAB_BUTTON");
    // The first row that must stay hidden: one city gives panel 2, which the ship tab had shown,
    // so the rows must really have changed.
    const std::string rowAfterCities = "OBJECT_LIST_ENTRY_PANEL" + std::to_string(cities.size() + 1);
    if (!framesUntil(5, [&] {
            return list->GetTab() == 1 && cityTab->IsToggled() && !shipTab->IsToggled() &&
                   Shown("OBJECT_LIST_ENTRY_PANEL1") && !Shown(rowAfterCities.c_str());
        }))
        return Fail(22, "the city tab does not show a row per city");
    CGUIWndLabel* status = Named<CGUIWndLabel>("OBJECT_LIST_ENTRY_STATUS1");
    // Accepts ten consecutive text GUIDs, from kCityStatusText up to and including kCityStatusText
    // + 9.
    if (!status || status->GetTextGUID() < CObjectListMenuListener::kCityStatusText ||
        status->GetTextGUID() > CObjectListMenuListener::kCityStatusText + 9)
        return Fail(23, "the city row shows no city status text");
    return 0;
}

// Adds nothing of its own; it fixes the screen size and gives the test its suite name.
class ObjectListPathTest : public CProgramStartOnScreen<kScreenWidth, kScreenHeight>
{
};

} // namespace

TEST_F(ObjectListPathTest, TheListHoldsThePlayersShipsAndCitiesAndARowClickSelectsAndMovesTheCamera)
{
    ExpectBundledMapRunEndsWell(RunObjectList, 120);
}
