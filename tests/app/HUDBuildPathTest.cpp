// Building from the build menu through the program's own path on the
// bundled map: the menu opened on its first residents' tab shows the
// player's buildings; a click on the first building's button (the world
// window under it) starts that building's placement, and a click in the
// world (the view stepped in and scrolled so that the village lies above the
// menu) places it through the island's build command at a later tick; the
// pointer resting on a building button shows its tool tip after the delay.

#include "PathSupport.h"
#include "TradeShipSupport.h"
#include "AppTestSupport.h"
#include "LabelInFrameSupport.h"
#include "ProgramStartFixture.h"
#include "PlacementClickSupport.h"
#include "ObjectAimSupport.h"
#include "WindowInputSupport.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "app/GameApp.h"
#include "app/MainControl.h"
#include "app/MainFrame.h"
#include "engine/base/EnumNames.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/text/IconManager.h"
#include "gui/text/TextEngine.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/hud/BuildMenuPage.h"
#include "menus/hud/Buildmenu.h"
#include "menus/hud/PlacementWindows.h"
#include "menus/hud/QuorToolBar.h"
#include "menus/hud/SetWindowListener.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace
{

constexpr int32 kFirstResidentsPage = 7;

using QuorTest::Shown;

int32 Fail(int32 code, const char* why)
{
    return QuorTest::FailStep(nullptr, code, why);
}

POINT CentreOf(CGUIWnd* window)
{
    const RECT r = window->GetPixelRect();
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

int32 RunBuildFromTheMenu(const std::string& commandLine)
{
    using Platform::EInputEvent;
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, nullptr, 5))
        return failed;
    if (!g_MainFrame || !g_MainFrame->m_Window)
        return 4;
    CProgramFrames& run = program.Frames();
    const QuorTest::FramesUntilFn framesUntil = program.FramesUntilFunction();
    const std::function<void(int32)> frames = [&](int32 count) { run.Run(count); };
    CGameEngine* engine = g_MainControl->m_GameEngine;
    CSetWindowListener* input = CSetWindowListener::GetCurrent();
    CWorldManager* world = engine ? engine->GetWorldManager() : nullptr;
    if (!engine || !input || !world || !engine->GetToolBar() || !GetBuildmenuListener(engine))
        return Fail(6, "no game, placement input or build menu at the level start");
    const int32 player = engine->m_CurPlayerID;
    CIsland* island = world->GetIsland(1);
    if (!island || island->GetWarehouseHID(player) < 0)
        return 7;
    // The camera starts over the player's island, so the build menu is
    // that island's.
    if (engine->m_CurrentIslandID != 1)
        return Fail(20, "the game does not start over the player's island");
    // The money is the start money the game paid the player.
    if (engine->GetPlayer(player)->GetResource(0) <= 0)
        return Fail(19, "the game paid the player no start money");
    // The wood for the houses comes ashore from the start ship, as the
    // landing brings it.
    if (QuorTest::LandFirstHold(*engine, framesUntil) <= 0)
        return Fail(21, "the start ship's wood does not go ashore");
    // Houses need a marketplace of the player on the island: the bundled
    // village has one.
    if (island->GetBuildingList(CIsland::CATEGORY_MARKETPLACE, player).empty())
        return Fail(22, "the bundled village has no marketplace");

    // The wheel turned back steps the view in, so that the village's free
    // ground spans more pixels.
    CHandle* warehouse = GetHandleByHID(island->GetWarehouseHID(player), world);
    if (!warehouse)
        return 7;
    int32 width = 0;
    int32 height = 0;
    g_MainFrame->m_Window->GetClientSize(width, height);
    QuorTest::InjectWindowInput(EInputEvent::MouseMove, 0, width / 2, height / 2);
    QuorTest::InjectWindowInput(EInputEvent::MouseWheel, 0, width / 2, height / 2, -1);
    frames(10);

    OpenBuildMenuPage(engine, kFirstResidentsPage);
    // Showing the frame fires its refresh of tabs and buttons.
    CBuildmenuListener* buildMenu = GetBuildmenuListener(engine);
    if (!framesUntil(10, [&] {
            return Shown("BUILDMENU") && Shown("BUILDMENU_BUTTON_0") && buildMenu->GetHighestTab() >= 0;
        })) {
        const CGUIWnd* first = GetGUIElementMap().FindWnd("BUILDMENU_BUTTON_0");
        std::fprintf(stderr, "menu %d, first button %s %d\n", Shown("BUILDMENU") ? 1 : 0, first ? "found" : "missing",
                     first && first->IsVisible(false) ? 1 : 0);
        return Fail(8, "the build menu or its first button does not show");
    }
    if (!Shown("BUILDMENU_TAB_LABEL_0") || Shown("BUILDMENU_TAB_LABEL_1")) {
        std::fprintf(stderr, "tabs %d %d %d %d %d %d, highest tab %d\n", Shown("BUILDMENU_TAB_LABEL_0"),
                     Shown("BUILDMENU_TAB_LABEL_1"), Shown("BUILDMENU_TAB_LABEL_2"), Shown("BUILDMENU_TAB_LABEL_3"),
                     Shown("BUILDMENU_TAB_LABEL_4"), Shown("BUILDMENU_TAB_LABEL_5"),
                     buildMenu->GetHighestTab());
        return Fail(9, "the tabs are not those of the player's levels");
    }
    // The shown tab carries its category's icon from the data set.
    CGUIWndButton* tab = nullptr;
    if (!GetGUIElementMap().GetElement(CZQString("BUILDMENU_TAB_0"), tab) || tab->GetIconGUID() <= 0 ||
        !GetIconManager()->HasIcon(CIconKey{tab->GetIconGUID(), 0}))
        return Fail(16, "the first tab shows no icon of the data set");
    CGUIWndButton* button = nullptr;
    if (!GetGUIElementMap().GetElement(CZQString("BUILDMENU_BUTTON_0"), button))
        return 10;
    const int32 guid = button->GetIconGUID();
    if (guid <= 0 || !button->IsEnabled())
        return Fail(11, "the first building button holds no buildable building");
    frames(1);
    const POINT centre = CentreOf(button);
    // The tool bar's world window lies under the button: the click must be
    // the button's all the same.
    CGUIWnd* worldWindow = engine->GetToolBar()->GetWorldWindow();
    if (worldWindow == nullptr || !worldWindow->IsVisible(true))
        return Fail(17, "no world window under the build menu");
    const RECT area = worldWindow->GetPixelRect();
    if (centre.x < area.left || centre.x >= area.right || centre.y < area.top || centre.y >= area.bottom)
        return Fail(18, "the world window does not reach under the building button");
    QuorTest::ClickWindowAt(centre.x, centre.y);
    if (!framesUntil(10, [&] { return input->GetMode() == CSetWindowListener::kModeBuilding; }))
        return Fail(12, "the click on the building button started no placement");
    if (input->GetGUID() != guid || !engine->GetToolBar()->GetSetBuildingWnd()->IsShown())
        return Fail(13, "the placement is not that of the button's building");

    // The world: a free tile for the building, outside the menu if it stays.
    CGUIWnd* menu = GetGUIElementMap().FindWnd("BUILDMENU");
    const RECT menuRect = menu->GetPixelRect();
    // The menu covers the village in the start view: the down arrow is held
    // until the warehouse lies halfway between the horizon and the menu's
    // top, with ground round it free of the menu.
    int32 wx = 0;
    int32 wy = 0;
    const bool above = QuorTest::ScrollDownUntilAboveMenu(*engine->GetGameInterface(), *warehouse, width, height,
                                                          menuRect.top, framesUntil, wx, wy);
    if (!above)
        return Fail(23, "the down arrow does not bring the village above the build menu");
    std::vector<POINT> free;
    for (int32 y = height / 4; y < height * 3 / 4; y += 2)
        for (int32 x = width / 4; x < width * 3 / 4; x += 2) {
            if (Shown("BUILDMENU") && x >= menuRect.left && x < menuRect.right && y >= menuRect.top &&
                y < menuRect.bottom)
                continue;
            CFixedVector3 at;
            if (!input->PickAt(x, y, at))
                continue;
            world->SnapToGrid(guid, input->GetVariation(), input->GetDirection(), at);
            if (world->GetIslandIDAtPosition(at) == 1 && island->CanBuildAt(at, player, guid, 0, true))
                free.push_back(POINT{x, y});
        }
    std::fprintf(stderr, "%zu pixels over free ground for building %d\n", free.size(), guid);
    const auto count = [&] {
        int32 n = 0;
        for (const int32 hid : island->GetBuildingList(CIsland::CATEGORY_RESIDENCE, player)) {
            const CHandle* object = GetHandleByHID(hid, world);
            n += object != nullptr && object->m_GUID == guid ? 1 : 0;
        }
        return n;
    };
    const int32 before = count();
    switch (QuorTest::PlaceWithClicks(*input, free, frames, framesUntil, [&] { return count() == before + 1; })) {
    case QuorTest::EPlacedBy::SameTick: return Fail(14, "built on the GUI side, not by a later tick");
    case QuorTest::EPlacedBy::Nothing: return Fail(15, "the click in the world placed no building");
    case QuorTest::EPlacedBy::LaterTick: break;
    }
    return 0;
}

// The state tool tips lie 10000000 (normal), 20000000 (disabled) and
// 30000000 (pressed) above the button's base text.
constexpr int32 kStateOffset = 10000000;


int32 RunToolTip(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, nullptr, 5))
        return failed;
    if (!g_MainFrame || !g_MainFrame->m_Window)
        return 4;
    CProgramFrames& run = program.Frames();
    OpenBuildMenuPage(g_MainControl->m_GameEngine, kFirstResidentsPage);
    if (!run.Until(10, [] { return Shown("BUILDMENU") && Shown("BUILDMENU_BUTTON_0"); }))
        return 6;
    CGUIWndButton* button = nullptr;
    if (!GetGUIElementMap().GetElement(CZQString("BUILDMENU_BUTTON_0"), button))
        return 7;
    const int32 tip = button->GetToolTipSetting().m_TextGUID;
    CZQStringW text;
    if (tip < kStateOffset || !CGUICore::GetInstance()->GetTextEngine()->FindText(static_cast<uint32>(tip), text)) {
        std::fprintf(stderr, "the button's tool tip %d is not among the bundled texts\n", tip);
        return 8;
    }
    const RECT r = button->GetPixelRect();
    Platform::SInputEvent move;
    move.m_Kind = Platform::EInputEvent::MouseMove;
    move.m_X = (r.left + r.right) / 2;
    move.m_Y = (r.top + r.bottom) / 2;
    g_MainFrame->m_Window->InjectInputEvent(move);
    if (!run.Until(40, [] { return Shown("TOOLTIP_FRAME"); }))
        return 9;
    auto* body = dynamic_cast<CGUIWndLabel*>(GetGUIElementMap().FindWnd("TOOLTIP_STANDARD_BODY"));
    const std::string expected = QuorTest::FirstLineWords(text);
    if (body == nullptr || expected.empty() || QuorTest::ShownWords(*body).rfind(expected, 0) != 0) {
        std::fprintf(stderr, "the tool tip shows '%s', not '%s'\n",
                     body != nullptr ? QuorTest::ShownWords(*body).c_str() : "", expected.c_str());
        return 10;
    }
    return 0;
}

class HUDBuildPathTest : public CProgramStartFixture
{
};

} // namespace

TEST_F(HUDBuildPathTest, ABuildMenuButtonStartsThePlacementAndAClickInTheWorldBuildsIt)
{
    SaveSettings([](CInitFile& settings) {
        settings.m_ScreenXSize = 512;
        settings.m_ScreenYSize = 384;
    });
    ExpectBundledMapRunEndsWell(RunBuildFromTheMenu, 120);
}

// The pointer rests on the build menu's first building button: after the
// tool-tip delay the bundled tool-tip frame shows the button's state tool
// tip, whose text the bundled localisation holds (the building's name line,
// then its costs).
TEST_F(HUDBuildPathTest, ABuildingButtonShowsItsToolTipAfterTheDelay)
{
    ExpectBundledMapRunEndsWell(RunToolTip, 120);
}
