// The warehouse menu in the running program on the bundled map: the
// bundled dialog holds every name of the menu's three tables as a window of
// its class; the mouse over the player's Kontor hovers it and a click there
// selects it, and the tool bar shows the real menu in its default view; a
// click through the window's input on the items tab switches the main card;
// the upgrade button shows with its tool-tip and, with the start ship at the
// Kontor, its icon and the trade button's land on the split card.

#include "AppTestSupport.h"
#include "MenuPathSupport.h"
#include "ObjectAimSupport.h"
#include "ProgramStartFixture.h"
#include "ProgramFrames.h"
#include "WindowInputSupport.h"

#include "Game/GUITargets.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "al/ALImplementation.h"
#include "app/GameApp.h"
#include "app/MainControl.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIWnd.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndCircularlyProgressBar.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "gui/widgets/GUIWndSlider.h"
#include "menus/InGameListeners.h"
#include "menus/objectmenus/WarehouseMenu.h"
#include "menus/texttags/TagCall.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/text/TextEngine.h"
#include "platform/Clock.h"
#include "tests/platform/ManualClock.h"
#include "tests/platform/TempGameFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace
{

constexpr int32 kScreenWidth = 640;
constexpr int32 kScreenHeight = 512;

std::vector<QuorTest::SNamedWindow> AllTableNames()
{
    std::vector<QuorTest::SNamedWindow> names;
    QUOR_WAREHOUSE_MENU_ELEMENTS(QUOR_TEST_COLLECT_NAMED, QUOR_TEST_COLLECT_FAMILY)
    QUOR_POPUP_WARES_VIEW_ELEMENTS(QUOR_TEST_COLLECT_NAMED, QUOR_TEST_COLLECT_FAMILY)
    QUOR_POPUP_PASSIVE_TRADE_MODIFIER_ELEMENTS(QUOR_TEST_COLLECT_NAMED, QUOR_TEST_COLLECT_FAMILY)
    return names;
}

using QuorTest::Named;

constexpr const char* kPath = "warehouse menu path";

int32 Fail(int32 code, const char* what)
{
    return QuorTest::FailStep(kPath, code, what);
}

// The child's run: 0 when every step held, else the code of the first that failed.
int32 RunWarehouseMenu(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, kPath))
        return failed;
    auto frame = [&] { program.Frame(); };
    const QuorTest::FramesUntilFn framesUntil = program.FramesUntilFunction();
    const auto engine = QuorTest::RunningGame;

    // The bundled dialog: every name of the three tables, of its class.
    if (!QuorTest::AllNamedWindowsExist(AllTableNames()))
        return 5;
    CWarehousemenuListener* menu = GetWarehouseMenuListener(engine());
    if (!menu)
        return Fail(6, "the level start made no warehouse menu");

    // The player's Kontor on island 1 selected as the tool bar selects it.
    CWorldManager* world = engine()->GetWorldManager();
    CIsland* island = world ? world->GetIsland(1) : nullptr;
    const int32 player = engine()->m_CurPlayerID;
    CHandle* kontor = island ? GetHandleByHID(island->GetWarehouseHID(player), world) : nullptr;
    if (!kontor)
        return Fail(7, "no Kontor of the player on island 1");
    // The mouse moved over the Kontor through the window's input makes it
    // the hovered object; a click there selects it as the tool bar selects.
    menu->m_DisplayMode = 5;
    world->ClearSelection();
    int32 x = 0;
    int32 y = 0;
    if (!QuorTest::PointAtObject(*engine(), *kontor, kScreenWidth, kScreenHeight, framesUntil, x, y)) {
        std::fprintf(stderr, "Kontor %d at %d %d, hovered %d\n", kontor->m_ID, x, y,
                     static_cast<int32>(engine()->m_HoverHID));
        return Fail(20, "the Kontor under the pointer is not the hovered object");
    }
    QuorTest::ClickWindowAt(x, y);
    CGUIWndFrame* frameWindow = Named<CGUIWndFrame>("OBJECTMENU_WAREHOUSE");
    if (!framesUntil(60, [&] { return frameWindow && frameWindow->IsVisible() && menu->m_DisplayMode == 0; })) {
        std::fprintf(stderr, "selected %d, frame %d, mode %d\n", world->GetSelectionCount(),
                     frameWindow ? frameWindow->IsVisible() : -1, menu->m_DisplayMode);
        return Fail(8, "the warehouse menu is not shown in its default view");
    }
    if (world->GetFirstSelected() != kontor)
        return Fail(18, "the click did not select the Kontor");
    if (frameWindow->GetTemplateIndex() != GetGUIElementMap().GetElementId("WAREHOUSEMENU_DEFAULT_FRAME"))
        return Fail(9, "the frame's template is not the default one");
    CGUIWnd* status = GetGUIElementMap().FindWnd("WAREHOUSE_STATUS_PANEL");
    if (!status || !status->IsVisible())
        return Fail(10, "the status panel is hidden");

    // A shown ware button's tool tip names its ware, for the Kontor's owner
    // on its island.
    CGUIWndButton* ware = nullptr;
    for (int32 s = 1; s <= 20 && ware == nullptr; ++s) {
        CGUIWndButton* button = Named<CGUIWndButton>(("WHSE_WARE_DEFAULT" + std::to_string(s)).c_str());
        if (button && button->IsVisible(true) && button->GetIconGUID() > 0)
            ware = button;
    }
    if (!ware)
        return Fail(22, "no ware button is shown");
    const CGUIToolTipSetting& tip = ware->GetToolTipSetting();
    if (TagContext::Player(tip.m_TextFormat) != kontor->m_PlayerID ||
        TagContext::Island(tip.m_TextFormat) != kontor->GetIslandID())
        return Fail(23, "the ware's tool tip does not carry the Kontor's owner and island");
    // Its text names the context's GUID, which is the shown ware's, and the
    // bundled texts hold that ware's name (the tags expand within the GUI
    // step only, as the tool tip is laid out).
    CTextEngine* texts = CTextEngine::GetInstance();
    CZQStringW name;
    if (!texts || tip.m_TextGUID < 0 || !(texts->GetText(static_cast<uint32>(tip.m_TextGUID)) == CZQStringW(u"[GUIDNAME]")) ||
        TagContext::GUID(tip.m_TextFormat) != ware->GetIconGUID() ||
        !texts->FindText(static_cast<uint32>(ware->GetIconGUID()), name) || name.IsEmpty())
        return Fail(24, "the ware's tool tip does not name the ware");
    // Every ware of the goods table (68 entries) has its name among the bundled texts.
    for (int32 index = 1; g_pGUIBalancing && index < 68; ++index) {
        const int32 guid = g_pGUIBalancing->GetProductIconGUID(index);
        if (guid > 0 && (!texts->FindText(static_cast<uint32>(guid), name) || name.IsEmpty())) {
            std::fprintf(stderr, "ware %d (GUID %d) has no name text\n", index, guid);
            return Fail(25, "a ware has no name");
        }
    }

    // The upgrade button with the tool-tip that tells of more room. The
    // level start now gives the human player a start ship at the Kontor, so
    // the trade button shows beside it: the two lie on the split card, the
    // upgrade's icon first and the trade's second.
    CGUIWndButton* upgrade = Named<CGUIWndButton>("WAREHOUSE_OBJECTMENU_UPGRADE_BUTTON");
    if (!upgrade || !upgrade->IsVisible())
        return Fail(11, "the upgrade button is hidden");
    if (upgrade->GetButtonSetting().m_NormalToolTip.m_TextFormat.m_Value1 != 400)
        return Fail(12, "the upgrade button has no state tool-tips");
    if (GetLocalShipsAtObject(world, engine()->GetPlayer(player), kontor->m_ID).empty())
        return Fail(19, "the player's start ship does not lie at the Kontor");
    CGUIWndButton* trade = Named<CGUIWndButton>("WAREHOUSE_OBJECTMENU_TRADE_BUTTON");
    if (!trade || !trade->IsVisible())
        return Fail(21, "the trade button is hidden though the start ship lies at the Kontor");
    CGUIWndCardLayout* buttonCards = Named<CGUIWndCardLayout>("WAREHOUSE_OBJECT_BUTTON_CARDS");
    CGUIWndButton* first = Named<CGUIWndButton>("WAREHOUSE_OBJECTMENU_SPLIT_FIRST_BUTTON");
    CGUIWndButton* second = Named<CGUIWndButton>("WAREHOUSE_OBJECTMENU_SPLIT_SECOND_BUTTON");
    if (!buttonCards || std::string(buttonCards->GetCurrentCard().GetString()) != "WAREHOUSE_SPLIT_BUTTON_CARD" ||
        !first || first->GetIconGUID() != upgrade->GetIconGUID() || !second ||
        second->GetIconGUID() != trade->GetIconGUID() || first->GetIconGUID() == second->GetIconGUID())
        return Fail(13, "the object buttons are not arranged on the split card");

    // A click on the items tab through the window's input.
    CGUIWndButton* items = Named<CGUIWndButton>("WAREHOUSEMENU_ITEMS");
    CGUIWndButton* wares = Named<CGUIWndButton>("WAREHOUSE_WARESVIEW");
    CGUIWndButton* passive = Named<CGUIWndButton>("WAREHOUSEMENU_PASSIVETRADE");
    CGUIWndCardLayout* cards = Named<CGUIWndCardLayout>("WAREHOUSEMENU_MAIN_CARDS");
    if (!items || !wares || !passive || !cards)
        return Fail(14, "the tabs or the card layout are missing");
    frame();
    const RECT r = items->GetPixelRect();
    QuorTest::ClickWindowAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    if (!framesUntil(30, [&] { return std::string(cards->GetCurrentCard().GetString()) == "WHSEMENU_ITEMS_PANEL"; })) {
        std::fprintf(stderr, "card %s, tab at %ld %ld %ld %ld\n", cards->GetCurrentCard().GetString(),
                     static_cast<long>(r.left), static_cast<long>(r.top), static_cast<long>(r.right),
                     static_cast<long>(r.bottom));
        return Fail(15, "the items tab did not show its card");
    }
    if (!items->IsToggled() || wares->IsToggled() || passive->IsToggled())
        return Fail(16, "the tab buttons do not follow the card");
    if (std::string(menu->m_SelectedMainCard.GetString()) != "WHSEMENU_ITEMS_PANEL")
        return Fail(17, "the chosen card is not remembered");
    return 0;
}

class WarehouseMenuPathTest : public CProgramStartOnScreen<kScreenWidth, kScreenHeight>
{
};

} // namespace

TEST_F(WarehouseMenuPathTest, SelectingTheKontorOpensTheWarehouseMenuAndItsTabsSwitchTheCard)
{
    ExpectBundledMapRunEndsWell(RunWarehouseMenu, 120);
}
