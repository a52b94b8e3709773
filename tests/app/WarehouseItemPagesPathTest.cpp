// The warehouse menu's item pages in the running program on the bundled map:
// the level's start script stocks player 0's Kontor on the North island with
// more items than one page of its menu holds. A click on
// the Kontor opens the menu, a click on the items tab shows its first page,
// a click on the page-down button the second page, and one on the page-up
// button the first page again.

#include "ObjectAimSupport.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"
#include "WindowInputSupport.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/Warehouse.h"
#include "app/MainControl.h"
#include "gui/core/GUIElementMap.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndFrame.h"
#include "menus/hud/PageLayouts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

constexpr int32 kScreenWidth = 640;
constexpr int32 kScreenHeight = 512;
constexpr const char* kPath = "warehouse item pages path";

int32 Fail(int32 code, const char* what)
{
    return QuorTest::FailStep(kPath, code, what);
}

CGUIWndButton* Slot(int32 number)
{
    return dynamic_cast<CGUIWndButton*>(
        GetGUIElementMap().FindWnd(("WAREHOUSE_ITEM_SLOT" + std::to_string(number)).c_str()));
}

// The icons of the shown slots, in slot order, as the menu put them there.
std::vector<int32> ShownSlotIcons()
{
    std::vector<int32> icons;
    for (int32 number = 1; number <= 16; ++number) {
        CGUIWndButton* slot = Slot(number);
        if (slot && slot->IsVisible(true))
            icons.push_back(slot->GetIconGUID());
    }
    return icons;
}

std::vector<int32> ItemsFrom(const CWarehouse& warehouse, size_t first, size_t count)
{
    std::vector<int32> items;
    const std::vector<SItemRecord>& records = warehouse.GetItems();
    for (size_t i = first; i < records.size() && i < first + count; ++i)
        items.push_back(records[i].ItemGUID);
    return items;
}

void PrintIcons(const char* what, const std::vector<int32>& icons)
{
    std::fprintf(stderr, "%s:", what);
    for (const int32 icon : icons)
        std::fprintf(stderr, " %d", icon);
    std::fprintf(stderr, "\n");
}

bool ClickButton(const char* name)
{
    if (!QuorTest::ClickShownWindow(name)) {
        std::fprintf(stderr, "%s is not shown\n", name);
        return false;
    }
    return true;
}

int32 RunItemPages(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine, kPath))
        return failed;
    const QuorTest::FramesUntilFn framesUntil = program.FramesUntilFunction();
    CGameEngine* engine = g_MainControl ? g_MainControl->m_GameEngine : nullptr;
    CWorldManager* world = engine ? engine->GetWorldManager() : nullptr;
    CIsland* north = world ? world->GetIsland(1) : nullptr;
    const int32 player = engine ? engine->m_CurPlayerID : -1;
    CHandle* kontor = north ? GetHandleByHID(north->GetWarehouseHID(player), world) : nullptr;
    const CWarehouse* warehouse = north ? north->GetWarehouse(player) : nullptr;
    if (!kontor || !warehouse)
        return Fail(2, "no Kontor of the player on the North island");
    // The Kontor clicked through the window's input opens the menu.
    int32 x = 0;
    int32 y = 0;
    if (!QuorTest::PointAtObject(*engine, *kontor, kScreenWidth, kScreenHeight, framesUntil, x, y))
        return Fail(5, "the Kontor under the pointer is not the hovered object");
    QuorTest::ClickWindowAt(x, y);
    CGUIWndFrame* menu = dynamic_cast<CGUIWndFrame*>(GetGUIElementMap().FindWnd("OBJECTMENU_WAREHOUSE"));
    if (!framesUntil(60, [&] { return menu && menu->IsVisible(); }))
        return Fail(6, "the click on the Kontor did not open the warehouse menu");

    // The items tab shows the first page.
    CGUIWndCardLayout* cards = dynamic_cast<CGUIWndCardLayout*>(GetGUIElementMap().FindWnd("WAREHOUSEMENU_MAIN_CARDS"));
    if (!cards || !ClickButton("WAREHOUSEMENU_ITEMS"))
        return Fail(7, "the items tab is missing");
    if (!framesUntil(30, [&] { return std::string(cards->GetCurrentCard().GetString()) == "WHSEMENU_ITEMS_PANEL"; }))
        return Fail(15, "the items tab does not show its card");
    // The pager's page size follows the Kontor's level; the start script's
    // items must fill more than one page.
    const SPageLayout* pager = FindPageLayout("WHSEMENU_LAYOUT");
    const size_t perPage = pager ? static_cast<size_t>(std::max(pager->GetItemsPerPage(), 0)) : 0;
    if (perPage == 0 || warehouse->GetItems().size() <= perPage) {
        std::fprintf(stderr, "%zu items, %zu a page\n", warehouse->GetItems().size(), perPage);
        return Fail(3, "the Kontor holds no more items than one page shows");
    }
    const std::vector<int32> firstPage = ItemsFrom(*warehouse, 0, perPage);
    const std::vector<int32> secondPage = ItemsFrom(*warehouse, perPage, perPage);
    if (firstPage.front() == secondPage.front())
        return Fail(4, "the pages' first items cannot be told apart");
    if (!framesUntil(30, [&] { return ShownSlotIcons() == firstPage; })) {
        PrintIcons("shown", ShownSlotIcons());
        PrintIcons("first page", firstPage);
        return Fail(8, "the items tab does not show the first page of items");
    }

    // Page down: the second page's items, the first slot with the first item past the first page.
    if (!ClickButton("WHSEMENU_ITEMS_PAGE_DOWN"))
        return Fail(9, "the page-down button is not shown");
    if (!framesUntil(30, [&] { return ShownSlotIcons() == secondPage; })) {
        PrintIcons("shown", ShownSlotIcons());
        PrintIcons("second page", secondPage);
        return Fail(10, "page down does not show the second page of items");
    }
    // A second page down stays on the last page.
    if (!ClickButton("WHSEMENU_ITEMS_PAGE_DOWN"))
        return Fail(11, "the page-down button went away on the last page");
    if (framesUntil(10, [&] { return ShownSlotIcons() != secondPage; }))
        return Fail(12, "page down on the last page left it");

    // Page up: the first page again.
    if (!ClickButton("WHSEMENU_ITEMS_PAGE_UP"))
        return Fail(13, "the page-up button is not shown");
    if (!framesUntil(30, [&] { return ShownSlotIcons() == firstPage; })) {
        PrintIcons("shown", ShownSlotIcons());
        return Fail(14, "page up does not show the first page again");
    }
    return 0;
}

class WarehouseItemPagesPathTest : public CProgramStartOnScreen<kScreenWidth, kScreenHeight>
{
};

} // namespace

TEST_F(WarehouseItemPagesPathTest, PageDownShowsTheKontorsSecondPageOfItemsAndPageUpTheFirst)
{
    ExpectBundledMapRunEndsWell(RunItemPages, 120);
}
