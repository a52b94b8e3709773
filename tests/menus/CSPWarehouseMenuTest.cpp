// The computer player's warehouse menu over a game on the bundled map: the
// display modes and their visibility requests, the wares template applied
// once, the sell rows of the Kontor's trade slots, the popup's warehouse and
// a drag that is not over a ship at the Kontor.

#include "tests/Game/TradeRouteSupport.h"
#include "tests/menus/MenuWindowSupport.h"

#include "Game/GameEngine/ActiveTransaction.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Warehouse.h"
#include "Game/Island/PropertyShip.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListener.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/core/MenuNumbers.h"
#include "gui/definitions/GUIWndTemplate.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndRenderTarget.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/objectmenus/CSPWarehouseMenu.h"

#include "tests/render/TestFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
// The list macro is handed two helper macros, one for single windows and one for numbered
// families. Nothing else in the function fills the vector, so their expansion depends on a local
// called names; renaming it would break the build or leave the list empty.
std::vector<QuorTest::SMenuName> AllNames()
{
    std::vector<QuorTest::SMenuName> names;
    QUOR_CSP_WAREHOUSE_ELEMENTS(QUOR_TEST_MENU_NAMED, QUOR_TEST_MENU_FAMILY)
    return names;
}

using QuorTest::MenuWindow;
using QuorTest::MenuWindowShown;

// Builds the window name of one row, so Row("WARE_PANEL", 2) gives "CSP_WHSEMENU_WARE_PANEL2".
// Rows count from 1 while trade slots count from 0: slot 1 is shown in row 2.
std::string Row(const char* family, int32 k) { return std::string("CSP_WHSEMENU_") + family + std::to_string(k); }

// Each test gets a fresh game, desktop and menu. Messages go straight to the menu through Send,
// and the result is read back from the visibility of the desktop's windows.
class CSPWarehouseMenuTest : public CTradeRouteGameTest
{
protected:
    // The order matters: the GUI comes up before the game, and the windows exist before the menu
    // is made and before Frame looks one up, since its result is used without a null check. The
    // ship menu starts hidden, so a test that needs it open must show it. The closing assertions
    // let the tests use m_Kontor and m_City unchecked.
    void SetUp() override
    {
        m_GUI.Init();
        CTradeRouteGameTest::SetUp();
        QuorTest::AddMenuWindows(m_GUI.GetDesktop(), AllNames());
        QuorTest::AddMenuWindow(m_GUI.GetDesktop(), {"OBJECTMENU_SHIP", CGUIWndFrame::kWidgetType});
        Frame("OBJECTMENU_SHIP")->SetVisible(false, false, true);
        m_Engine->m_CurPlayerID = 0;
        m_Menu = std::make_unique<CCSPWarehouseListener>(m_Engine.get());
        m_Kontor = Object(Warehouse(2, 1));
        ASSERT_NE(m_Kontor, nullptr);
        m_City = m_Kontor->GetCity();
        ASSERT_NE(m_City, nullptr);
    }
    void TearDown() override
    {
        // The menu was built on a raw pointer to the engine, so it goes before the base fixture
        // takes the game down.
        m_Menu.reset();
        CTradeRouteGameTest::TearDown();
    }
    // Calls the handler directly instead of queueing, so the effect is visible on return. The
    // wares update gets the menu ID plus 2, which is 0x2000002, and every other name gets plus 1;
    // a further event would need its own offset here.
    int32 Send(const char* event, const char* parameters)
    {
        CGUIListenerMessage message(event, parameters);
        message.m_EventID = ObjectmenuCspWarehouseBase::kMenuID + (std::string(event) == "UPDATE_CSP_WARES_PANEL" ? 2 : 1);
        return static_cast<ObjectmenuCspWarehouseBase*>(m_Menu.get())->OnListenerMessage(message, CGUIEventContext());
    }
    static CGUIWnd* Frame(const char* name) { return GetGUIElementMap().FindWnd(name); }
    // Clears the old selection first, so the given object ends up as the only one; null leaves
    // nothing selected.
    void Select(CHandle* object)
    {
        World()->ClearSelection();
        if (object)
            World()->Select(object, false, false);
    }

    std::unique_ptr<CCSPWarehouseListener> m_Menu;
    // The object that gets selected and whose ID goes into messages. Trade slots and stock are set
    // on m_City, the warehouse reached through it. The fixture deletes neither.
    CHandle* m_Kontor = nullptr;
    CWarehouse* m_City = nullptr;
};

TEST_F(CSPWarehouseMenuTest, TheRouterTakesItsTwoEventsAndAnswersOthersWithMinusOne)
{
    EXPECT_EQ(ObjectmenuCspWarehouseBase::kMenuID, 0x2000000);
    // The three parameters are the display mode, the visibility request and the popup's warehouse.
    EXPECT_EQ(Send("SET_CSP_WAREHOUSE_DISPLAY_MODE", "1; -1; -1"), 1);
    EXPECT_EQ(m_Menu->GetDisplayMode(), CCSPWarehouseListener::kModeActiveTrade);
    CGUIListenerMessage other("OTHER", "");
    // The first ID past the two the menu knows. Send can't produce it, so the message is built by
    // hand.
    other.m_EventID = ObjectmenuCspWarehouseBase::kMenuID + 3;
    EXPECT_EQ(static_cast<ObjectmenuCspWarehouseBase*>(m_Menu.get())->OnListenerMessage(other, CGUIEventContext()),
              -1);
}

TEST_F(CSPWarehouseMenuTest, TheVisibilityRequestsOfTheDisplayModes)
{
    struct SCase {
        const char* m_Parameters;
        bool m_ShownBefore;
        bool m_ShipMenuOpen;
        bool m_ShownAfter;
    };
    // The fourth and fifth rows differ only in the request: both start hidden in mode 1, where -1
    // leaves the frame hidden and 1 shows it.
    const SCase cases[] = {
        // The plain mode closes this menu beside an open ship menu.
        {"0; -1; -1", true, true, false},
        {"0; -1; -1", true, false, true},
        // -1 leaves the frame alone, whichever it was.
        {"1; -1; -1", true, false, true},
        {"1; -1; -1", false, false, false},
        {"1; 1; -1", false, false, true},
        // Any other request hides and never shows.
        {"1; 0; -1", true, false, false},
        {"2; 5; -1", true, false, false},
        // The plain mode's hiding wins over the request to show.
        {"0; 1; -1", true, true, false},
    };
    for (const SCase& c : cases) {
        // Both windows are set before every message, so no case depends on the visibility the
        // previous one left behind.
        Frame("OBJECTMENU_CSP_WAREHOUSE")->SetVisible(c.m_ShownBefore, false, true);
        Frame("OBJECTMENU_SHIP")->SetVisible(c.m_ShipMenuOpen, false, true);
        Send("SET_CSP_WAREHOUSE_DISPLAY_MODE", c.m_Parameters);
        EXPECT_EQ(MenuWindowShown("OBJECTMENU_CSP_WAREHOUSE"), c.m_ShownAfter) << c.m_Parameters;
    }
}

// One menu passes through modes 1, 2 and 0 in that order, and the later checks rely on the earlier
// steps: the quantity buttons seen in the popup are those mode 1 had shown.
TEST_F(CSPWarehouseMenuTest, TheModesChooseTheirPanelsAndThePopupKeepsItsWarehouse)
{
    Send("SET_CSP_WAREHOUSE_DISPLAY_MODE", "1; -1; -1");
    EXPECT_TRUE(MenuWindowShown("CSPWAREHOUSE_TRADE_QUANTITY_BUTTONS"));
    EXPECT_TRUE(MenuWindowShown("CSP_WHSEMENU_STATUS_PANEL"));
    EXPECT_FALSE(MenuWindowShown("CSP_WARE_SLIDER_PANEL"));
    const std::string popup = "2; 1; " + std::to_string(m_Kontor->m_ID);
    Send("SET_CSP_WAREHOUSE_DISPLAY_MODE", popup.c_str());
    EXPECT_EQ(m_Menu->GetPopupWarehouse(), m_Kontor->m_ID);
    EXPECT_FALSE(MenuWindowShown("CSP_WHSEMENU_STATUS_PANEL"));
    EXPECT_TRUE(MenuWindowShown("CSP_WARE_SLIDER_PANEL"));
    // The quantity buttons stay as they were in the popup.
    EXPECT_TRUE(MenuWindowShown("CSPWAREHOUSE_TRADE_QUANTITY_BUTTONS"));
    Send("SET_CSP_WAREHOUSE_DISPLAY_MODE", "0; -1; -1");
    EXPECT_FALSE(MenuWindowShown("CSPWAREHOUSE_TRADE_QUANTITY_BUTTONS"));
    // The last message carried -1 as its warehouse, which leaves the stored ID in place instead of
    // clearing it.
    EXPECT_EQ(m_Menu->GetPopupWarehouse(), m_Kontor->m_ID);
}

TEST_F(CSPWarehouseMenuTest, OnlySellSlotsMakeRowsAndTheBackgroundsFollowTheirCount)
{
    // The test uses slots 0 and 1 and rows 1 and 2, so it needs at least two of each.
    ASSERT_GE(m_Menu->GetSlotRows(), 2);
    ASSERT_GE(m_City->GetUsableTradeSlotCount(), 2);
    // The second field sets the direction: slot 0 has 1 and gets no row, slot 1 has -1 and is a
    // sell slot.
    m_City->SetTradeSlot(0, STradeSlot{1, 1, 50, 1});
    m_City->SetTradeSlot(1, STradeSlot{2, -1, 10, 1});
    // ChangeStock takes a difference, so the current stock is subtracted to end at 30,000 whatever
    // the map began with. From 12,000, for example, the change would be 18,000.
    m_City->ChangeStock(2, 30 * 1000 - m_City->GetStock(2));
    Select(m_Kontor);
    Send("UPDATE_CSP_WARES_PANEL", "");
    // Rows don't close up: slot 0 leaves row 1 hidden and slot 1 still appears in row 2.
    EXPECT_FALSE(MenuWindowShown(Row("WARE_PANEL", 1).c_str()));
    EXPECT_TRUE(MenuWindowShown(Row("WARE_PANEL", 2).c_str()));
    EXPECT_TRUE(MenuWindowShown(Row("WARE_AMOUNT", 2).c_str()));
    EXPECT_TRUE(MenuWindowShown(Row("WARE_ARROW", 2).c_str()));
    EXPECT_TRUE(MenuWindowShown(Row("WARE_ICONLABEL", 2).c_str()));
    EXPECT_FALSE(MenuWindowShown(Row("WARE_ICONPOPUP", 2).c_str()));
    EXPECT_FALSE(MenuWindowShown(Row("ITEM_PRICE", 2).c_str()));
    EXPECT_FALSE(MenuWindowShown(Row("WARE_ICONBUTTON", 2).c_str()));
    EXPECT_EQ(MenuWindow<CGUIWndButton>(Row("WARE_ICONLABEL", 2).c_str())->GetIconGUID(), GetWareGUID(2));
    // One sell row: the first background is hidden, the second shown.
    EXPECT_FALSE(MenuWindowShown(Row("WARE_BG", 1).c_str()));
    EXPECT_TRUE(MenuWindowShown(Row("WARE_BG", 2).c_str()));
}

TEST_F(CSPWarehouseMenuTest, AnItemRowShowsItsPriceButNoAmountAndNoArrow)
{
    constexpr int32 kLetter = 20003; // "Letter of the envoy", an item
    // Wares and items use different controls within a row, so the checks below mean something only
    // if this number counts as an item.
    ASSERT_TRUE(CWarehouse::IsItem(kLetter));
    m_City->SetTradeSlot(0, STradeSlot{kLetter, -1, 250, 1});
    // Ends at a stock of exactly 1. Items are counted singly here, without the factor of 1000 used
    // for the ware above.
    m_City->ChangeStock(kLetter, 1 - m_City->GetStock(kLetter));
    Select(m_Kontor);
    Send("UPDATE_CSP_WARES_PANEL", "");
    ASSERT_TRUE(MenuWindowShown(Row("WARE_PANEL", 1).c_str()));
    EXPECT_TRUE(MenuWindowShown(Row("ITEM_PRICE", 1).c_str()));
    EXPECT_TRUE(MenuWindowShown(Row("ITEM_ICONLABEL", 1).c_str()));
    // An item's icon GUID is the item number itself, while a ware's comes from GetWareGUID.
    EXPECT_EQ(MenuWindow<CGUIWndButton>(Row("ITEM_ICONLABEL", 1).c_str())->GetIconGUID(), kLetter);
    for (const char* ware : {"WARE_AMOUNT", "WARE_ARROW", "WARE_PRICE", "WARE_ICONLABEL"})
        EXPECT_FALSE(MenuWindowShown(Row(ware, 1).c_str())) << ware;
}

TEST_F(CSPWarehouseMenuTest, ThePopupShowsItsWarehouseWhileAnotherObjectIsSelected)
{
    ASSERT_GE(m_City->GetUsableTradeSlotCount(), 1);
    m_City->SetTradeSlot(0, STradeSlot{2, -1, 10, 1});
    // Selects something other than the Kontor, so the rows must come from the warehouse named in
    // the mode message and not from the selection.
    Select(Object(Warehouse(1, 0)));
    const std::string popup = "2; 1; " + std::to_string(m_Kontor->m_ID);
    Send("SET_CSP_WAREHOUSE_DISPLAY_MODE", popup.c_str());
    Send("UPDATE_CSP_WARES_PANEL", "");
    EXPECT_TRUE(MenuWindowShown(Row("WARE_PANEL", 1).c_str()));
    // The popup's rows show the popup buttons instead of the labels.
    EXPECT_TRUE(MenuWindowShown(Row("WARE_ICONPOPUP", 1).c_str()));
    EXPECT_FALSE(MenuWindowShown(Row("WARE_ICONLABEL", 1).c_str()));
}

TEST_F(CSPWarehouseMenuTest, TheActiveTradeModeHidesTheDragSources)
{
    m_City->SetTradeSlot(0, STradeSlot{2, -1, 10, 1});
    Select(m_Kontor);
    Send("UPDATE_CSP_WARES_PANEL", "");
    // Makes sure the label was visible in the plain mode; otherwise the checks after the mode
    // change would also pass for a row that was never filled.
    ASSERT_TRUE(MenuWindowShown(Row("WARE_ICONLABEL", 1).c_str()));
    Send("SET_CSP_WAREHOUSE_DISPLAY_MODE", "1; -1; -1");
    Send("UPDATE_CSP_WARES_PANEL", "");
    EXPECT_FALSE(MenuWindowShown(Row("WARE_ICONLABEL", 1).c_str()));
    EXPECT_FALSE(MenuWindowShown(Row("ITEM_ICONLABEL", 1).c_str()));
}

TEST_F(CSPWarehouseMenuTest, ADropAwayFromAShipAtTheKontorIsNotTaken)
{
    Select(m_Kontor);
    CGUIWndButton* icon = MenuWindow<CGUIWndButton>(Row("WARE_ICONLABEL", 1).c_str());
    // With -1 no object is under the cursor. OnDrop then answers 1, not taken, and posts nothing;
    // an accepted drop answers 0.
    m_Engine->m_HoverHID = -1;
    EXPECT_EQ(m_Menu->OnDrop(icon, POINT{0, 0}), 1);
    EXPECT_TRUE(m_GUI.m_ListenerMessages.empty());
}
// Stands for the menus the drop posts to: records "event|parameters|sender".
class CRecordingMenu : public CGUIListener
{
public:
    // Registers under the ID of the menu it replaces, so messages for that menu arrive here. The
    // destructor unregisters it, which keeps the GUI core from holding a dead listener.
    CRecordingMenu(int32 menu, std::vector<std::string>& into) : CGUIListener(MenuNumbers::MenuID(menu)), m_Into(into)
    {
        CGUICore::GetInstance()->RegisterListener(this);
    }
    ~CRecordingMenu() override { CGUICore::GetInstance()->UnregisterListener(this); }
    int32 OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& context) override
    {
        // A message without a sender ends in a bare "|", so the expected strings can tell the two
        // cases apart.
        m_Into.push_back(message.m_EventName + "|" + message.m_Parameters + "|" +
                         (context.m_Sender ? context.m_Sender->GetAccessID() : ""));
        return 1;
    }

private:
    // Only a reference, so the vector must outlive the recorder; the test declares it outside the
    // recorders' block.
    std::vector<std::string>& m_Into;
};

TEST_F(CSPWarehouseMenuTest, ADroppedItemIsTradedDirectlyAndADroppedWareOpensThePopupOnTheShipAtTheKontor)
{
    // The drag sources' two templates, each a file of its own.
    const std::filesystem::path folder = QuorTest::NewTestFolder("quor-csp-drop");
    // Owns the template records. The element map is given raw pointers to them, so they must live
    // until ClearTemplates at the end.
    std::vector<std::unique_ptr<CGUIWndTemplate>> templates;
    for (const char* name : {"TRADE_WARE_ICON", "TRADE_ITEM_ICON"}) {
        const std::filesystem::path file = folder / (std::string(name) + ".tpl");
        QuorTest::WriteTextFile(file, std::string("<TEMPLATE>\n<ACCESSID>") + name + "</ACCESSID>\n</TEMPLATE>\n");
        auto record = std::make_unique<CGUIWndTemplate>();
        std::strncpy(record->m_AccessID, name, CGUIWndTemplate::kNameSize - 1);
        std::strncpy(record->m_FilePath, file.string().c_str(), CGUIWndTemplate::kPathSize - 1);
        GetGUIElementMap().AddTemplate(name, record.get(), true);
        templates.push_back(std::move(record));
    }
    // The recorders can be reached only by events registered under their menus' IDs: offset 2 for
    // the popup, offset 1 for the direct trade.
    m_GUI.RegisterEvent("INITIALISE_TRANSFER_POPUP", MenuNumbers::MenuID(MenuNumbers::kPopupTransferAmount) + 2, false);
    m_GUI.RegisterEvent("DIRECT_TRADE", MenuNumbers::MenuID(MenuNumbers::kActiveTrade) + 1, false);
    std::vector<std::string> delivered;
    {
        CRecordingMenu popup(MenuNumbers::kPopupTransferAmount, delivered);
        CRecordingMenu trade(MenuNumbers::kActiveTrade, delivered);
        CHandle* ship = MakeNear(kShip, 0, m_Kontor->m_ID, 2, 0);
        ASSERT_NE(ship, nullptr);
        // The first trade partner decides whether a drop is accepted: here it is the Kontor, so
        // the ship counts as trading there.
        ShipOf(ship)->m_TradePartners = {m_Kontor->m_ID};
        Select(m_Kontor);
        // The hovered object is the drop's target; the point passed to OnDrop stays at 0, 0
        // throughout.
        m_Engine->m_HoverHID = ship->m_ID;
        // The queue is compared as a whole at the end, so anything posted during setup must go
        // first.
        m_GUI.m_ListenerMessages.clear();
        constexpr int32 kLetter = 20003; // "Letter of the envoy", an item
        CGUIWndButton* item = MenuWindow<CGUIWndButton>(Row("ITEM_ICONLABEL", 1).c_str());
        // No wares update is sent in this test, so the template and icon that make the button a
        // drag source are set by hand.
        item->ApplyTemplateByName("TRADE_ITEM_ICON");
        item->SetIconGUID(kLetter, false);
        EXPECT_EQ(m_Menu->OnDrop(item, POINT{0, 0}), 0);
        CGUIWndButton* ware = MenuWindow<CGUIWndButton>(Row("WARE_ICONLABEL", 1).c_str());
        ware->ApplyTemplateByName("TRADE_WARE_ICON");
        ware->SetIconGUID(GetWareGUID(2), false);
        EXPECT_EQ(m_Menu->OnDrop(ware, POINT{0, 0}), 0);
        // A ship whose first partner is another object takes nothing.
        ShipOf(ship)->m_TradePartners = {Warehouse(1, 0)};
        EXPECT_EQ(m_Menu->OnDrop(ware, POINT{0, 0}), 1);
        m_GUI.ProcessGUIListenerMessages();
        const std::string s = std::to_string(ship->m_ID);
        const std::string k = std::to_string(m_Kontor->m_ID);
        // The item goes with the dragged button as sender; the popup reads
        // the ware from the window of that name, without a sender.
        EXPECT_EQ(delivered, (std::vector<std::string> {"DIRECT_TRADE|152522; " + s + "; " + k + "; " +
                                                        std::to_string(kLetter) + "; 1; -1|" +
                                                        Row("ITEM_ICONLABEL", 1)}));
        // The popup request stays in the message list while the direct trade reached its recorder.
        // There is just one entry, because the refused third drop added none. With ship 700 and
        // Kontor 300, the trade's parameters would read "152522; 700; 300; 20003; 1; -1".
        EXPECT_EQ(m_GUI.m_ListenerMessages, (std::vector<std::string> {"INITIALISE_TRANSFER_POPUP|4; " +
                                                                      Row("WARE_ICONLABEL", 1) + "; -1; " + s}));
        m_Engine->m_HoverHID = -1;
    }
    // Runs while the records still exist, and after the recorders have unregistered at the end of
    // the block.
    GetGUIElementMap().ClearTemplates();
    std::filesystem::remove_all(folder);
}
} // namespace
