// The HUD's tool bar over a game on the bundled map with the GUI core's
// windows of the test: its notifications, the object-menu choice, the
// selection by click, the refresh bits, the HUD modes, the pause and the
// build-cost commands.

#include "tests/Game/TradeRouteSupport.h"

#include "Game/GameEngine/WorldManager.h"
#include "Game/Island/Island.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndFrame.h"
#include "menus/IngameMenuWnd.h"
#include "menus/InGameListeners.h"
#include "menus/hud/PlacementWindows.h"
#include "menus/hud/QuorToolBar.h"
#include "menus/MiniMapWrapper.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <functional>
#include <vector>

namespace
{

// Runs the tool bar that the engine itself creates during the base class's set-up. Tests add
// frames under the names the bar looks for, send it notifications through Notify(), and read the
// results from window visibility, the world's selection and the commands recorded by the main
// control.
class QuorToolBarTest : public CTradeRouteGameTest
{
protected:
    void SetUp() override
    {
        // The creators must be installed before the base class sets up the game, since the engine
        // has its tool bar right after that. Without them the assertion below would fail.
        InstallInGameCreators();
        m_GUI.Init();
        CTradeRouteGameTest::SetUp();
        ASSERT_NE(m_Engine->GetToolBar(), nullptr);
    }
    void TearDown() override
    {
        CTradeRouteGameTest::TearDown();
        // The creators are static and would outlive this fixture, so they are cleared for later
        // tests, but only after the game that used them is gone.
        CGameEngine::SetToolBarCreator(nullptr);
        CMiniMapWrapper::SetCreator(nullptr);
    }
    // The engine holds the bar; SetUp() has made sure that it is there.
    CQuorToolBar& Bar() { return *m_Engine->GetToolBar(); }
    // A frame of the desktop under the name, shown or hidden at once.
    CGUIWnd* Frame(const char* name, bool shown)
    {
        // A new frame goes to the end of the desktop's children and so lies above the earlier
        // ones. Names the bar looks for have no effect until a frame of that name exists.
        auto* frame = new CGUIWndFrame(name);
        m_GUI.GetDesktop()->AddChild(frame);
        frame->SetVisible(shown, false, true);
        return frame;
    }
    // Turns a list of words into the block a listener receives: the id, the number of parameters,
    // then the parameters. {130, 10, 10} becomes {130, 2, 10, 10}. The list must hold at least the
    // id, and the block lives only as long as the call.
    int32 Notify(std::vector<int32> words)
    {
        const int32 id = words.front();
        words.erase(words.begin());
        std::vector<int32> block{id, static_cast<int32>(words.size())};
        block.insert(block.end(), words.begin(), words.end());
        return Bar().OnNotification(block.data());
    }
    // Picks the recorded commands whose first word is the id, in the order they were posted. Empty
    // records are skipped before their first word is read.
    std::vector<std::vector<int32>> CommandsWithId(int32 id) const
    {
        std::vector<std::vector<int32>> out;
        for (const auto& record : m_MainControl.m_Commands)
            if (!record.empty() && record[0] == id)
                out.push_back(record);
        return out;
    }
};

TEST_F(QuorToolBarTest, TheWorldWindowLiesFirstOnTheDesktopWithThePlacementWindowsInIt)
{
    CGUIWnd* world = Bar().GetWorldWindow();
    ASSERT_NE(world, nullptr);
    ASSERT_FALSE(m_GUI.GetDesktop()->GetChildren().empty());
    // The front of the child list is the bottom of the stack. The world fills the background, so
    // dialogs have to come behind it in this list.
    EXPECT_EQ(m_GUI.GetDesktop()->GetChildren().front(), world);
    EXPECT_EQ(Bar().GetSetBuildingWnd()->GetParent(), world);
    EXPECT_EQ(Bar().GetSetStreetWnd()->GetParent(), world);
    EXPECT_EQ(Bar().GetPipetteWnd()->GetParent(), world);
    // A dialog added later lies above it.
    CGUIWnd* dialog = Frame("MENUBUTTONS", true);
    EXPECT_EQ(m_GUI.GetDesktop()->GetChildren().back(), dialog);
    EXPECT_EQ(Bar().GetID(), 0);
    const auto& listeners = m_GUI.GetListenerList();
    // Without its place in the listener list the bar would get no notifications from the GUI core.
    EXPECT_NE(std::find(listeners.begin(), listeners.end(), &Bar()), listeners.end());
}

TEST_F(QuorToolBarTest, TheNameListsAreExactAndInOrder)
{
    EXPECT_EQ(Bar().GetHUDWindows(),
              (std::vector<std::string>{"INFOBAR", "INFOBAR_ISLAND_INFO", "MINIMAP", "ACTION_BAR",
                                        "RIGHT_CLICK_FRAME", "MENUBUTTONS", "NEWSMENU"}));
    // The size and three positions stand for the whole list: an entry added, dropped or moved
    // across one of these positions shows up here.
    ASSERT_EQ(Bar().GetPanelWindows().size(), 26u);
    EXPECT_EQ(Bar().GetPanelWindows().front(), "OBJECTMENU_BUTTONS");
    EXPECT_EQ(Bar().GetPanelWindows()[19], "BUILDMENU");
    EXPECT_EQ(Bar().GetPanelWindows().back(), "EFFECT_BAR");
    EXPECT_EQ(Bar().GetFullscreenWindows(), (std::vector<std::string>{"STRATEGYMAP", "DIPLOMACYMENU"}));
}

TEST_F(QuorToolBarTest, CameraInputWaitsForTheHUDTheWorldViewAndNoInputBlock)
{
    CGameEngine& engine = *m_Engine;
    // Starts from a state in which camera input is allowed, so each refusal below has a single
    // cause.
    engine.m_CameraControllerEnabled = true;
    ASSERT_TRUE(engine.IsCameraInputAllowed());
    // Both full-screen windows exist but are hidden; the cases only switch their visibility.
    CGUIWnd* map = Frame("STRATEGYMAP", false);
    CGUIWnd* diplomacy = Frame("DIPLOMACYMENU", false);
    const struct
    {
        const char* what;
        // Called with true it brings the condition about, with false it takes it back. Where the
        // engine or the bar stores the opposite, as with the enabled flags, the case negates the
        // value.
        std::function<void(bool)> set;
        bool allowedWhileSet;
    } cases[] = {
        {"camera step off", [&](bool on) { engine.m_CameraControllerEnabled = !on; }, false},
        {"every key consumed", [&](bool on) { engine.m_ConsumeAllKeys = on; }, false},
        {"cutscene blocking input", [&](bool on) { engine.SetCutscene(on, true); }, false},
        {"cutscene letting input pass", [&](bool on) { engine.SetCutscene(on, false); }, true},
        {"HUD disabled", [&](bool on) { Bar().SetHUDEnabled(!on); }, false},
        {"strategy map shown", [&](bool on) { map->SetVisible(on, false, true); }, false},
        {"diplomacy menu shown", [&](bool on) { diplomacy->SetVisible(on, false, true); }, false},
        {"postcard view", [&](bool) { engine.TogglePostcardView(0); }, false},
    };
    // Input must be allowed again after each case, so no blocker carries over into the next one.
    // The postcard case ignores its argument because it is a toggle: the second call undoes the
    // first.
    for (const auto& c : cases) {
        c.set(true);
        EXPECT_EQ(engine.IsCameraInputAllowed(), c.allowedWhileSet) << c.what;
        c.set(false);
        EXPECT_TRUE(engine.IsCameraInputAllowed()) << "after " << c.what;
    }
}

TEST_F(QuorToolBarTest, NotificationsAreTakenOrLeftForTheNextListener)
{
    struct SCase {
        std::vector<int32> block;
        int32 result;
    };
    // 0 means the bar has taken the notification, -1 leaves it to the next listener. The list
    // mixes ids with and without parameters.
    for (const SCase& c : std::vector<SCase>{{{103}, 0},
                                             {{384}, 0},
                                             {{130, 10, 10}, 0},
                                             {{385}, 0},
                                             {{381}, 0},
                                             {{123}, 0},
                                             {{226}, 0},
                                             {{99}, -1},
                                             {{131, 1, 2}, -1},
                                             {{400}, -1}})
        EXPECT_EQ(Notify(c.block), c.result) << c.block.front();

    // 25: the world-input lock disables the world window, 0 enables it.
    Notify({25, 1});
    EXPECT_FALSE(Bar().GetWorldWindow()->IsEnabled());
    Notify({25, 0});
    EXPECT_TRUE(Bar().GetWorldWindow()->IsEnabled());
    // 390 and 391: zoom steps.
    Notify({390});
    // The request is a direction, 1 for one way and -1 for the other; the second step replaces the
    // first and does not add up to 0.
    EXPECT_EQ(m_Engine->m_CameraZoomRequest, 1);
    Notify({391});
    EXPECT_EQ(m_Engine->m_CameraZoomRequest, -1);
    // 120 with the left-click order flag only clears it.
    Bar().SetLeftClickOrders(true);
    EXPECT_EQ(Notify({120, 5, 5}), 0);
    EXPECT_FALSE(Bar().GetLeftClickOrders());
    // 122: the minimap's move order.
    Notify({122, 4096, 4096, 1});
    EXPECT_EQ(Bar().GetOrder().m_OrderType, 7);
    EXPECT_EQ(Bar().GetOrder().m_HitKind, 74);
    // 145: the camera jumps to the 20.12 position.
    Notify({145, 40960, 81920});
    // In 20.12 numbers 4096 is one unit: 40960 / 4096 = 10 and 81920 / 4096 = 20. The second word
    // goes to Z, as the ground lies in X and Z.
    EXPECT_FLOAT_EQ(m_Engine->m_CameraTarget.m_X, 10.0f);
    EXPECT_FLOAT_EQ(m_Engine->m_CameraTarget.m_Z, 20.0f);
    // 130: the world pointer is 2 over an object, 1 otherwise.
    auto* world = static_cast<CGUIWndIngameMenu*>(Bar().GetWorldWindow());
    // The hovered object is set by hand. The pointer changes only with the next notification 130,
    // so one is sent after each change.
    m_Engine->m_HoverHID = Warehouse(1, 0);
    Notify({130, 1, 1});
    EXPECT_EQ(world->GetWorldPointer(), 2);
    m_Engine->m_HoverHID = -1;
    Notify({130, 1, 1});
    EXPECT_EQ(world->GetWorldPointer(), 1);
}

TEST_F(QuorToolBarTest, TheObjectMenuFollowsTheGUITypeOwnerAndCount)
{
    using V = std::vector<std::string>;
    // A card of nullptr means that no card is chosen, an empty text that a card is chosen but has
    // no name. A neutral value of -1 stands for none given.
    struct SCase {
        int32 type;
        bool own;
        int32 owner;
        int32 count;
        int32 neutral;
        V menus;
        const char* card;
        bool warehouseMode;
    };
    // Own objects have the effect bar in front and the object buttons at the end, with the type's
    // own menus between them. Foreign objects get one menu and the buttons, without the effect
    // bar.
    const auto own = [](std::vector<std::string> middle) {
        V out{"EFFECT_BAR"};
        out.insert(out.end(), middle.begin(), middle.end());
        out.push_back("OBJECTMENU_BUTTONS");
        return out;
    };
    const auto foreign = [](const char* menu) { return V{menu, "OBJECTMENU_BUTTONS"}; };
    // More than one own object leads to the multi-selection menu for types 6 and 17; for a foreign
    // type 17 the count changes nothing. A foreign type 15 depends on the owner: 15 gives the
    // resource menu, 2 the general one. Warehouse mode goes with own objects of types 20 and 21.
    // For foreign type 12 the neutral value picks the card, and 3 and 5 share one.
    const std::vector<SCase> cases{
        {0, true, 0, 1, -1, own({"OBJECTMENU_PUBLIC"}), nullptr, false},
        {1, true, 0, 1, -1, own({"OBJECTMENU_MANUFACTORY"}), nullptr, false},
        {2, true, 0, 1, -1, own({"OBJECTMENU_MANUFACTORY"}), nullptr, false},
        {3, true, 0, 1, -1, own({"OBJECTMENU_HOUSE", "OBJECTMENU_HOUSE_PORTRAIT"}), nullptr, false},
        {4, true, 0, 1, -1, own({"OBJECTMENU_MILITARY_BUILDING"}), "MILITARY_CASTLE_MAIN_PANEL", false},
        {5, true, 0, 1, -1, own({"OBJECTMENU_MILITARY_BUILDING"}), "MILITARY_ORIENT_FORT_MAIN_PANEL", false},
        {6, true, 0, 1, -1, own({"OBJECTMENU_MILITARY_BUILDING"}), "MILITARY_CAMP_MAIN_PANEL", false},
        {6, true, 0, 3, -1, own({"OBJECTMENU_MULTISELECTION"}), nullptr, false},
        {7, true, 0, 1, -1, own({"OBJECTMENU_PUBLIC"}), nullptr, false},
        {8, true, 0, 1, -1, own({"OBJECTMENU_MILITARY_BUILDING"}), "MILITARY_CASTLE_MAIN_PANEL", false},
        {9, true, 0, 1, -1, own({"OBJECTMENU_MARINE_BUILDING"}), nullptr, false},
        {10, true, 0, 1, -1, own({"OBJECTMENU_MARKETPLACE"}), nullptr, false},
        {11, true, 0, 1, -1, own({"OBJECTMENU_PUBLIC"}), nullptr, false},
        {12, true, 0, 1, -1, own({"OBJECTMENU_PUBLIC"}), nullptr, false},
        {13, true, 0, 1, -1, own({"OBJECTMENU_MANUFACTORY"}), nullptr, false},
        {14, true, 0, 1, -1, own({"OBJECTMENU_PUBLIC"}), nullptr, false},
        {15, true, 0, 1, -1, own({"OBJECTMENU_RESOURCE"}), nullptr, false},
        {16, true, 0, 1, -1, own({"OBJECTMENU_RUIN"}), nullptr, false},
        {17, true, 0, 1, -1, own({"OBJECTMENU_SHIP"}), nullptr, false},
        {17, true, 0, 2, -1, own({"OBJECTMENU_MULTISELECTION"}), nullptr, false},
        {18, true, 0, 1, -1, own({"OBJECTMENU_STOREHOUSE"}), nullptr, false},
        {19, true, 0, 1, -1, own({"OBJECTMENU_TOURNAMENT_ARENA"}), nullptr, false},
        {20, true, 0, 1, -1, own({"OBJECTMENU_WAREHOUSE"}), nullptr, true},
        {21, true, 0, 1, -1, own({"OBJECTMENU_WAREHOUSE"}), nullptr, true},
        {22, true, 0, 1, -1, own({"OBJECTMENU_PUBLIC"}), nullptr, false},
        {11, false, 3, 1, -1, foreign("OBJECTMENU_NEUTRAL_BASE"), "NEUTRALBASE_WARES_CARD", false},
        {12, false, 3, 1, -1, foreign("OBJECTMENU_NEUTRAL_BUILDING"), nullptr, false},
        {12, false, 3, 1, 0, foreign("OBJECTMENU_NEUTRAL_BUILDING"), "", false},
        {12, false, 3, 1, 1, foreign("OBJECTMENU_NEUTRAL_BUILDING"), "", false},
        {12, false, 3, 1, 2, foreign("OBJECTMENU_NEUTRAL_BUILDING"), "NEUTRALBUILDING_TRADE_PANEL", false},
        {12, false, 3, 1, 3, foreign("OBJECTMENU_NEUTRAL_BUILDING"), "NEUTRALBUILDING_PRODUCTION_PANEL", false},
        {12, false, 3, 1, 4, foreign("OBJECTMENU_NEUTRAL_BUILDING"), "NEUTRALBUILDING_PRODUCER_PANEL", false},
        {12, false, 3, 1, 5, foreign("OBJECTMENU_NEUTRAL_BUILDING"), "NEUTRALBUILDING_PRODUCTION_PANEL", false},
        {12, false, 3, 1, 6, foreign("OBJECTMENU_NEUTRAL_BUILDING"), "NEUTRALBUILDING_MILITARY_PANEL", false},
        {12, false, 3, 1, 9, foreign("OBJECTMENU_NEUTRAL_BUILDING"), "", false},
        {15, false, 15, 1, -1, foreign("OBJECTMENU_RESOURCE"), nullptr, false},
        {15, false, 2, 1, -1, foreign("OBJECTMENU_FOREIGN_GENERAL"), nullptr, false},
        {20, false, 1, 1, -1, foreign("OBJECTMENU_CSP_WAREHOUSE"), nullptr, false},
        {21, false, 1, 1, -1, foreign("OBJECTMENU_FOREIGN_GENERAL"), nullptr, false},
        {3, false, 1, 1, -1, foreign("OBJECTMENU_FOREIGN_GENERAL"), nullptr, false},
        {17, false, 1, 2, -1, foreign("OBJECTMENU_FOREIGN_GENERAL"), nullptr, false},
    };
    for (const SCase& c : cases) {
        // The choice is a static function of these five values, so no object has to be built or
        // selected.
        const SObjectMenuChoice choice = CQuorToolBar::ChooseObjectMenus(c.type, c.own, c.owner, c.count, c.neutral);
        const V menus(choice.m_Menus.begin(), choice.m_Menus.end());
        const std::string what = std::to_string(c.type) + (c.own ? " own " : " foreign ") + std::to_string(c.count) +
                                 " " + std::to_string(c.neutral);
        EXPECT_EQ(menus, c.menus) << what;
        // A missing card is compared as "-", which keeps nullptr apart from an empty name.
        EXPECT_EQ(choice.m_Card ? std::string(choice.m_Card) : std::string("-"), c.card ? c.card : "-") << what;
        EXPECT_EQ(choice.m_PostWarehouseMode, c.warehouseMode) << what;
    }
}

TEST_F(QuorToolBarTest, AClickSelectsTheHoveredObjectAndShowsItsMenusAClickOnNothingClears)
{
    // The starting picture is the reverse of the expected one: the HUD is hidden, and of the
    // panels just the build menu is open. The click has to change both.
    for (const std::string& name : Bar().GetHUDWindows())
        Frame(name.c_str(), false);
    for (const std::string& name : Bar().GetPanelWindows())
        Frame(name.c_str(), name == "BUILDMENU");
    CHandle* ship = MakeNear(kShip, 0, Warehouse(1, 0), 8, 8);
    ASSERT_NE(ship, nullptr);
    m_Engine->m_HoverHID = ship->m_ID;
    // The coordinates are the same for each click in this test. What differs is the hovered
    // object, and it alone decides what gets selected.
    EXPECT_EQ(Notify({101, 300, 300, 300, 300}), 0);
    EXPECT_EQ(World()->GetSelection(), (std::vector<int32>{ship->m_ID}));
    EXPECT_TRUE(CQuorToolBar::IsShown("OBJECTMENU_SHIP"));
    EXPECT_TRUE(CQuorToolBar::IsShown("OBJECTMENU_BUTTONS"));
    EXPECT_TRUE(CQuorToolBar::IsShown("EFFECT_BAR"));
    EXPECT_FALSE(CQuorToolBar::IsShown("BUILDMENU")) << "the other panels close";
    for (const std::string& name : Bar().GetHUDWindows())
        EXPECT_TRUE(CQuorToolBar::IsShown(name)) << name;
    // A foreign object: the own selection goes, the foreign menu shows.
    CHandle* foreign = MakeNear(kShip, 1, Warehouse(2, 1), 8, 8);
    ASSERT_NE(foreign, nullptr);
    m_Engine->m_HoverHID = foreign->m_ID;
    Notify({101, 300, 300, 300, 300});
    // The foreign ship replaces the own one; it is not added to the selection.
    EXPECT_EQ(World()->GetSelection(), (std::vector<int32>{foreign->m_ID}));
    EXPECT_TRUE(CQuorToolBar::IsShown("OBJECTMENU_FOREIGN_GENERAL"));
    EXPECT_FALSE(CQuorToolBar::IsShown("OBJECTMENU_SHIP"));
    // Nothing under the mouse: the selection clears, the last order resets.
    m_Engine->m_HoverHID = -1;
    Notify({101, 300, 300, 300, 300});
    EXPECT_TRUE(World()->GetSelection().empty());
    // -1 and 0 are the values for "no last order".
    EXPECT_EQ(Bar().GetLastOrderX(), -1);
    EXPECT_EQ(Bar().GetLastOrderTime(), 0);
    // While paused nothing is selected.
    m_Engine->m_HoverHID = ship->m_ID;
    ASSERT_TRUE(m_Engine->TogglePause());
    // The selection was already empty and the ship is hovered again, so an empty list now shows
    // that the paused click was ignored.
    Notify({101, 300, 300, 300, 300});
    EXPECT_TRUE(World()->GetSelection().empty());
}

TEST_F(QuorToolBarTest, TheSameSelectionKindNeedsOneOwnerOneTypeAndForShipsOneGUID)
{
    CHandle* first = MakeNear(kShip, 0, Warehouse(1, 0), 8, 8);
    CHandle* second = MakeNear(kShip, 0, Warehouse(1, 0), 10, 8);
    CHandle* foreign = MakeNear(kShip, 1, Warehouse(2, 1), 8, 8);
    // A ship of another GUID with the same owner, so that only the GUID can make the difference.
    CHandle* other = MakeNear(110000, 0, Warehouse(1, 0), 12, 8);
    ASSERT_TRUE(first && second && foreign && other);
    World()->SelectByHID(first->m_ID);
    EXPECT_TRUE(Bar().IsSameSelectionKind(second)) << "a ship of the same GUID";
    EXPECT_FALSE(Bar().IsSameSelectionKind(foreign)) << "another owner";
    EXPECT_FALSE(Bar().IsSameSelectionKind(other)) << "a ship of another GUID";
    // The trade flag alone turns the answer for the matching ship, which was true a moment ago.
    m_Engine->m_TradeFlag = 1;
    EXPECT_FALSE(Bar().IsSameSelectionKind(second)) << "a trade runs";
    m_Engine->m_TradeFlag = 0;
    // Selecting by id adds to the selection, so two ships are selected from here on. The trade
    // flag is back at 0 and cannot be the reason for the answer.
    World()->SelectByHID(second->m_ID);
    EXPECT_FALSE(Bar().IsSameSelectionKind(second)) << "more than one selected";
    World()->ClearSelection();
    EXPECT_FALSE(Bar().IsSameSelectionKind(second)) << "nothing selected";
}

TEST_F(QuorToolBarTest, RefreshBitsAreKeptUntilApplied)
{
    // -1 is the value before the first request. The first request replaces it: adding bits to -1
    // would leave it at -1, not give 2.
    EXPECT_EQ(Bar().GetPendingRefresh(), -1);
    Bar().RequestRefresh(2);
    EXPECT_EQ(Bar().GetPendingRefresh(), 2);
    Bar().RequestRefresh(4 | 1);
    // The request is 4 | 1 = 5, but bit 1 is dropped because it came with another bit: 2 | 4 = 6,
    // not 7. Asked for by itself it is added, and 6 | 1 = 7.
    EXPECT_EQ(Bar().GetPendingRefresh(), 6) << "bit 1 counts only alone";
    Bar().RequestRefresh(1);
    EXPECT_EQ(Bar().GetPendingRefresh(), 7);
    Bar().ApplyPendingRefresh();
    // After applying, the value is 0 for nothing pending and does not return to -1.
    EXPECT_EQ(Bar().GetPendingRefresh(), 0);
}

TEST_F(QuorToolBarTest, HUDModesHideAndShowTheHUDWindowsAndADisabledHUDIgnoresThem)
{
    for (const std::string& name : Bar().GetHUDWindows())
        Frame(name.c_str(), true);
    // The object list is a panel too: hiding the panels first leaves it
    // hidden when the flags are taken, unlike the action book.
    Frame("OBJECT_LIST_MENU", true);
    Frame("ACTION_BUTTON_BOOK_FRAME", true);
    Frame("OBJECTMENU_HOUSE", true);
    // True if the HUD windows agree on the given state; one window that differs is enough for
    // false.
    const auto allHUD = [&](bool shown) {
        for (const std::string& name : Bar().GetHUDWindows())
            if (CQuorToolBar::IsShown(name) != shown)
                return false;
        return true;
    };
    // Modes 1 and 3 hide the HUD, 2 and 0 show it. The second round checks that what was
    // remembered in the first does not disturb the next passage through the modes.
    for (int32 round = 0; round < 2; ++round) {
        Bar().SetHUDMode(1);
        EXPECT_EQ(Bar().GetHUDMode(), 1);
        EXPECT_TRUE(allHUD(false));
        EXPECT_FALSE(CQuorToolBar::IsShown("OBJECT_LIST_MENU"));
        EXPECT_FALSE(CQuorToolBar::IsShown("ACTION_BUTTON_BOOK_FRAME"));
        EXPECT_FALSE(CQuorToolBar::IsShown("OBJECTMENU_HOUSE"));
        Bar().SetHUDMode(2);
        EXPECT_TRUE(allHUD(true));
        EXPECT_TRUE(CQuorToolBar::IsShown("ACTION_BUTTON_BOOK_FRAME")) << "remembered";
        EXPECT_FALSE(CQuorToolBar::IsShown("OBJECT_LIST_MENU"));
        Bar().SetHUDMode(3);
        EXPECT_EQ(Bar().GetHUDMode(), 3);
        EXPECT_TRUE(allHUD(false));
        Bar().SetHUDMode(0);
        EXPECT_TRUE(allHUD(true));
        EXPECT_EQ(Bar().GetHUDMode(), 0);
    }
    Bar().SetHUDEnabled(false);
    EXPECT_TRUE(allHUD(false)) << "disabling hides first";
    // A disabled HUD ignores the request to show, and the mode stays at 1, where disabling has put
    // it.
    Bar().SetHUDMode(0);
    EXPECT_TRUE(allHUD(false));
    EXPECT_EQ(Bar().GetHUDMode(), 1);
    Bar().SetHUDEnabled(true);
    // Enabling shows the windows by itself and ends in mode 0, without another SetHUDMode() call.
    EXPECT_TRUE(allHUD(true));
    EXPECT_EQ(Bar().GetHUDMode(), 0);
}

TEST_F(QuorToolBarTest, ThePauseHidesOnlyShownWindowsAndBringsExactlyThoseBack)
{
    Frame("INFOBAR", true);
    // Hidden before the pause, so it must be missing from the list and stay hidden afterwards.
    Frame("MINIMAP", false);
    Frame("OBJECTMENU_HOUSE", true);
    Frame("GLOBAL_INFO_DETAIL_VIEW", true);
    ASSERT_TRUE(m_Engine->TogglePause());
    // The list holds what the pause itself has hidden. It is compared in order as well, so the
    // sequence in which the windows are visited matters here.
    EXPECT_EQ(Bar().GetPauseHidden(),
              (std::vector<std::string>{"INFOBAR", "OBJECTMENU_HOUSE", "GLOBAL_INFO_DETAIL_VIEW"}));
    EXPECT_FALSE(CQuorToolBar::IsShown("INFOBAR"));
    // While paused the object menus stay as they are.
    Bar().ShowObjectMenus();
    EXPECT_FALSE(CQuorToolBar::IsShown("INFOBAR"));
    ASSERT_TRUE(m_Engine->TogglePause());
    // The list is emptied when the game resumes, or the next pause would bring back windows of
    // this one.
    EXPECT_TRUE(Bar().GetPauseHidden().empty());
    EXPECT_TRUE(CQuorToolBar::IsShown("INFOBAR"));
    EXPECT_TRUE(CQuorToolBar::IsShown("OBJECTMENU_HOUSE"));
    EXPECT_FALSE(CQuorToolBar::IsShown("MINIMAP"));
    // A camera sequence keeps the HUD out of the pause.
    m_Engine->m_CameraSequenceFlag = true;
    // This is a new pause, as the one before has ended. The HUD was shown and has to stay shown,
    // with nothing noted for later.
    ASSERT_TRUE(m_Engine->TogglePause());
    EXPECT_TRUE(Bar().GetPauseHidden().empty());
    EXPECT_TRUE(CQuorToolBar::IsShown("INFOBAR"));
}

TEST_F(QuorToolBarTest, ThePauseClosesTheStrategyMapsPopupsForGood)
{
    // The pop-ups are the open map's.
    Frame("STRATEGYMAP", true);
    for (const char* name : {"POPUP_WARES_VIEW", "OBJECTMENU_NEUTRAL_BASE", "OBJECTMENU_CSP_WAREHOUSE"})
        Frame(name, true);
    Frame("OBJECTMENU_HOUSE", true);
    ASSERT_TRUE(m_Engine->TogglePause());
    for (const char* name : {"POPUP_WARES_VIEW", "OBJECTMENU_NEUTRAL_BASE", "OBJECTMENU_CSP_WAREHOUSE"})
        EXPECT_FALSE(CQuorToolBar::IsShown(name)) << name;
    // The pop-ups are closed without being noted in the list, although two of them carry
    // object-menu names. That is why resuming brings back the house menu and the map but not them.
    EXPECT_EQ(Bar().GetPauseHidden(), (std::vector<std::string>{"OBJECTMENU_HOUSE", "STRATEGYMAP"}));
    ASSERT_TRUE(m_Engine->TogglePause());
    EXPECT_TRUE(CQuorToolBar::IsShown("OBJECTMENU_HOUSE"));
    for (const char* name : {"POPUP_WARES_VIEW", "OBJECTMENU_NEUTRAL_BASE", "OBJECTMENU_CSP_WAREHOUSE"})
        EXPECT_FALSE(CQuorToolBar::IsShown(name)) << name << " stays closed";
}

TEST_F(QuorToolBarTest, BuildCostsGoOutAsTheIslandsCommandsAndASecondHidePostsNothing)
{
    SBuildCostInput costs;
    costs.m_Player = 0;
    costs.m_Counts = {{kHouse, 2}, {kWarehouse, 1}};
    // There is no island 9999: the call returns false and must not post half a display.
    EXPECT_FALSE(Bar().ShowBuildCosts(9999, costs));
    EXPECT_TRUE(m_MainControl.m_Commands.empty());
    ASSERT_TRUE(Bar().ShowBuildCosts(1, costs));
    EXPECT_EQ(Bar().GetBuildCostIsland(), 1);
    const auto shown = CommandsWithId(0x60000004);
    ASSERT_EQ(shown.size(), 1u);
    // The words as the island's own sum gives them, rounded to whole tons.
    SBuildCostRequest request;
    request.player = 0;
    request.guids = {{kHouse, 2}, {kWarehouse, 1}};
    SBuildCosts total;
    Island(1)->SumRequestCosts(total, request, true);
    // The block is the id, the number of words that follow, island, player, money and honor, then
    // a pair of good and amount for each good. The four fixed words and two per good give the
    // count, so three goods make 2 * 3 + 4 = 10.
    std::vector<int32> expected{0x60000004, static_cast<int32>(2 * total.goods.size() + 4), 1, 0, total.money,
                                total.honor};
    int32 lastGood = 0;
    for (const auto& [good, amount] : total.goods) {
        expected.push_back(good);
        expected.push_back(amount);
        // Goods come in strictly rising order, so none appears twice. Starting from 0 also
        // requires the first id to be positive.
        EXPECT_GT(good, lastGood);
        lastGood = good;
        // A ton is 1000 units, so whole tons leave no remainder.
        EXPECT_EQ(amount % 1000, 0);
    }
    EXPECT_EQ(shown[0], expected);
    // Showing again first hides the old display.
    ASSERT_TRUE(Bar().ShowBuildCosts(1, costs));
    // The hide command names the island and the player, two words, so that it takes back the
    // display of that island.
    EXPECT_EQ(CommandsWithId(0x60000005), (std::vector<std::vector<int32>>{{0x60000005, 2, 1, 0}}));
    Bar().HideBuildCosts();
    Bar().HideBuildCosts();
    // One of the two comes from showing again, the other from the first explicit hide. The second
    // hide finds no island noted and posts nothing.
    EXPECT_EQ(CommandsWithId(0x60000005).size(), 2u);
    EXPECT_EQ(Bar().GetBuildCostIsland(), -1);
    // The street window's stop (226) hides the display too.
    ASSERT_TRUE(Bar().ShowBuildCosts(1, costs));
    Notify({226});
    EXPECT_EQ(CommandsWithId(0x60000005).size(), 3u);
}

TEST_F(QuorToolBarTest, TheWorldWindowDrawsTheDraggedRectangleUnlessALeftClickGivesOrders)
{
    auto* world = dynamic_cast<CGUIWndIngameMenu*>(Bar().GetWorldWindow());
    // The cast gives null for a window of another class, which is checked before the mouse calls
    // use it.
    ASSERT_NE(world, nullptr);
    RECT rect {};
    world->OnLeftButtonDown(POINT {40, 30});
    EXPECT_FALSE(world->GetSelectionRect(rect)) << "a press alone is no rectangle";
    world->OnMouseMove(POINT {10, 70});
    ASSERT_TRUE(world->GetSelectionRect(rect));
    // The drag goes left and down, so the corners have to be sorted: left is min(40, 10) = 10,
    // right 40, top 30 and bottom 70. The values are copied into vectors because RECT has no
    // comparison of its own.
    EXPECT_EQ(std::vector<LONG>({rect.left, rect.top, rect.right, rect.bottom}), std::vector<LONG>({10, 30, 40, 70}));
    Bar().SetLeftClickOrders(true);
    // The flag only suppresses the rectangle. The drag itself goes on, so clearing the flag brings
    // the rectangle back without another mouse move.
    EXPECT_FALSE(world->GetSelectionRect(rect)) << "the left click gives orders";
    Bar().SetLeftClickOrders(false);
    EXPECT_TRUE(world->GetSelectionRect(rect));
    world->OnLeftButtonUp(POINT {10, 70});
    EXPECT_FALSE(world->GetSelectionRect(rect)) << "the release ends it";
}

} // namespace
