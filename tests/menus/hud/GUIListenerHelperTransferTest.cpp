// The ware-transfer flash of the menus' shared helper: which ship and
// warehouse slots flash, when the menu counts as showing the transfer, and
// the ship's loading and unloading that call it.

#include "tests/Game/TradeRouteSupport.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/Island/Warehouse.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/core/GUIElementMap.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/hud/GUIListenerHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{

// Builds ship and warehouse menus by hand on the test desktop, triggers ware transfers and reads
// the flashes from the listener messages that the GUI records. A flash is a message that starts
// with this sequence text and ends with the name of the panel around the slot. The world's
// selection decides which menu counts as shown, so the tests change it between calls and clear the
// recorded messages before each new check. The first tests call the helper directly; the last one
// goes through a ship's real loading and unloading.
constexpr const char* kSequence = "START_SEQUENCE|data/config/gui/sequences/waretransferhighlight.xml; complete; ";
constexpr int32 kWare = 3;
constexpr int32 kOtherWare = 4;

class GUIListenerHelperTransferTest : public CTradeRouteGameTest
{
protected:
    void SetUp() override
    {
        m_GUI.Init();
        CTradeRouteGameTest::SetUp();
        ASSERT_NE(g_pGUIBalancing, nullptr);
        m_Ship = MakeNear(kShip, 0, Warehouse(1, 0), 8, 8);
        m_Kontor = Object(Warehouse(1, 0));
        ASSERT_TRUE(m_Ship && m_Kontor);
        // The ship and the Kontor both belong to player 0, so their transfers count as the local
        // player's own until a test changes this ID.
        m_Engine->m_CurPlayerID = 0;
    }
    // Slots are recognised by their icon, so the tests give them the icon that the GUI balancing
    // assigns to the product.
    static int32 Icon(int32 product) { return g_pGUIBalancing->GetProductIconGUID(product); }
    CGUIWnd* Frame(const char* name, CGUIWnd* parent = nullptr)
    {
        // Without a given parent the frame goes directly onto the desktop, as the menu frames do.
        auto* frame = new CGUIWndFrame(name);
        (parent ? parent : m_GUI.GetDesktop())->AddChild(frame);
        frame->SetVisible(true, false, true);
        return frame;
    }
    // A slot window with its icon inside its own panel.
    CGUIWnd* Slot(const std::string& name, int32 icon, CGUIWnd* menu, bool label = false)
    {
        // The panel takes the slot's name with a prefix, and that panel name is what the flash
        // message carries.
        CGUIWnd* panel = Frame(("PANEL_" + name).c_str(), menu);
        CGUIWnd* slot = nullptr;
        // Cargo icons are labels while the other slots are buttons. Both carry an icon, but they
        // are separate classes with separate setters.
        if (label) {
            auto* l = new CGUIWndLabel(name.c_str());
            l->SetIconGUID(icon);
            slot = l;
        } else {
            auto* b = new CGUIWndButton(name.c_str());
            b->SetIconGUID(icon, false);
            slot = b;
        }
        panel->AddChild(slot);
        slot->SetVisible(true, false, true);
        return slot;
    }
    std::vector<std::string> Flashed() const
    {
        std::vector<std::string> out;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The rest of the message after the prefix is the panel name.
        for (const std::string& message : m_GUI.m_ListenerMessages)
            if (message.rfind(kSequence, 0) == 0)
                out.push_back(message.substr(std::string(kSequence).size()));
        // Sorting makes the result independent of the order in which the slots are visited; the
        // expected lists therefore have to be in alphabetical order.
        std::sort(out.begin(), out.end());
        return out;
    }
    size_t Count(const std::string& message) const
    {
        return static_cast<size_t>(
            std::count(m_GUI.m_ListenerMessages.begin(), m_GUI.m_ListenerMessages.end(), message));
    }
    CHandle* m_Ship = nullptr;
    CHandle* m_Kontor = nullptr;
};

TEST_F(GUIListenerHelperTransferTest, AShipMenuFlashesTheSlotsOfTheWareAndEveryEmptySlot)
{
    CGUIListenerHelper& helper = CGUIListenerHelper::GetInstance();
    CGUIWnd* menu = Frame("OBJECTMENU_SHIP");
    Slot("SHIP_TRADE_HOLD_BUTTON1", Icon(kWare), menu);
    Slot("SHIP_TRADE_HOLD_BUTTON2", Icon(kOtherWare), menu);
    // The icon -1 marks an empty slot, which flashes in a ship menu whatever the ware is.
    Slot("SHIP_CARGO_ICON3", -1, menu, true);
    Slot("SHIP_CARGO_HOLD_ITEM_BUTTON6", Icon(kWare), menu);
    Slot("SHIP_ACTIVETRADE_HOLD_BUTTON7", Icon(kWare), menu);
    // Only the slot itself is hidden here; its panel stays visible, so the slot's own visibility
    // is what counts.
    Slot("SHIP_TRADE_HOLD_BUTTON4", Icon(kWare), menu)->SetVisible(false, false, true);
    World()->SelectByHID(m_Ship->m_ID);

    helper.HighlightWareTransfer(kWare, true, m_Ship->m_ID, m_Kontor->GetCity());
    EXPECT_EQ(Flashed(), (std::vector<std::string>{"PANEL_SHIP_CARGO_HOLD_ITEM_BUTTON6", "PANEL_SHIP_CARGO_ICON3",
                                                   "PANEL_SHIP_TRADE_HOLD_BUTTON1"}))
        << "the slot of another ware, a hidden one and one beyond the six stay";
    EXPECT_EQ(Count("WARE_TRANSFER_HIGHLIGHT|3"), 0u) << "the warehouse menu only";

    // The menu counts as showing the transfer only for the shown ship, alone
    // in the selection, with the menu frame shown.
    struct SCase {
        const char* what;
        std::function<void()> change;
    };
    CHandle* other = MakeNear(kShip, 0, Warehouse(1, 0), 12, 8);
    ASSERT_NE(other, nullptr);
    // The cases build on each other and must keep their order: the first leaves only the other
    // ship selected, the second adds the own ship to make two, and the third selects the own ship
    // alone before it hides the menu.
    for (const SCase& c : std::vector<SCase>{
             {"another ship's transfer", [&] { World()->ClearSelection(); World()->SelectByHID(other->m_ID); }},
             {"two selected ships", [&] { World()->SelectByHID(m_Ship->m_ID); }},
             {"a hidden menu", [&] { World()->ClearSelection(); World()->SelectByHID(m_Ship->m_ID);
                                     menu->SetVisible(false, false, true); }}}) {
        c.change();
        // Cleared after the change and right before the call, so that only the messages of this
        // call are judged.
        m_GUI.m_ListenerMessages.clear();
        helper.HighlightWareTransfer(kWare, true, m_Ship->m_ID, m_Kontor->GetCity());
        EXPECT_TRUE(m_GUI.m_ListenerMessages.empty()) << c.what;
    }

    // Without a selected ship the menu shows the trade's ship.
    menu->SetVisible(true, false, true);
    World()->ClearSelection();
    World()->SelectByHID(m_Kontor->m_ID);
    // The selected Kontor is no ship, so the trade menu's object names the ship to compare with.
    // The ware is now the other one: slot 2 flashes along with the empty slot 3, and slot 1 stays
    // dark. The missing warehouse does not matter for the ship's side.
    m_Engine->m_TradeMenuObject = m_Ship->m_ID;
    m_GUI.m_ListenerMessages.clear();
    helper.HighlightWareTransfer(kOtherWare, true, m_Ship->m_ID, nullptr);
    EXPECT_EQ(Flashed(), (std::vector<std::string>{"PANEL_SHIP_CARGO_ICON3", "PANEL_SHIP_TRADE_HOLD_BUTTON2"}));
    m_Engine->m_TradeMenuObject = -1;
}

// The slot numbers 5 and 68 have nothing to do with ware 3, so the match can come only from the
// icons.
TEST_F(GUIListenerHelperTransferTest, AWarehouseMenuFlashesTheWaresSlotsOfItsOwnRecordAndIsToldTheWare)
{
    CGUIListenerHelper& helper = CGUIListenerHelper::GetInstance();
    CGUIWnd* menu = Frame("OBJECTMENU_WAREHOUSE");
    Slot("WHSE_WARE_DEFAULT5", Icon(kWare), menu);
    Slot("WHSE_WARE_LOADBTN68", Icon(kWare), menu);
    Slot("WHSE_WARE_DEFAULT6", -1, menu);
    Slot("WHSE_WARE_LOADBTN7", Icon(kOtherWare), menu);
    World()->SelectByHID(m_Kontor->m_ID);
    CWarehouse* own = m_Kontor->GetCity();
    ASSERT_NE(own, nullptr);

    helper.HighlightWareTransfer(kWare, false, m_Ship->m_ID, own);
    EXPECT_EQ(Flashed(), (std::vector<std::string>{"PANEL_WHSE_WARE_DEFAULT5", "PANEL_WHSE_WARE_LOADBTN68"}))
        << "an empty warehouse slot does not flash";
    // The menu is told once for the whole transfer and not once per slot: two slots flashed, but
    // there is one message, ending in the ware's number 3.
    EXPECT_EQ(Count("WARE_TRANSFER_HIGHLIGHT|3"), 1u);

    // Another owner's record, no record or a selected ship: nothing.
    CWarehouse* foreign = Object(Warehouse(2, 1))->GetCity();
    ASSERT_NE(foreign, nullptr);
    // The cast gives both entries of the list the same type; a bare nullptr would stop the type of
    // the list from being deduced.
    for (CWarehouse* record : {foreign, static_cast<CWarehouse*>(nullptr)}) {
        m_GUI.m_ListenerMessages.clear();
        helper.HighlightWareTransfer(kWare, false, m_Ship->m_ID, record);
        EXPECT_TRUE(m_GUI.m_ListenerMessages.empty());
    }
    World()->ClearSelection();
    World()->SelectByHID(m_Ship->m_ID);
    m_GUI.m_ListenerMessages.clear();
    // The record is the own one again, so the selected ship alone is what holds the flash back.
    helper.HighlightWareTransfer(kWare, false, m_Ship->m_ID, own);
    EXPECT_TRUE(m_GUI.m_ListenerMessages.empty());
}

// Both menus are visible throughout, so the selection alone decides which side may flash.
TEST_F(GUIListenerHelperTransferTest, TheLocalPlayersShipFlashesWhatItLoadsAndTheWarehouseWhatItUnloads)
{
    CGUIWnd* shipMenu = Frame("OBJECTMENU_SHIP");
    Slot("SHIP_CARGO_ICON1", -1, shipMenu, true);
    CGUIWnd* warehouseMenu = Frame("OBJECTMENU_WAREHOUSE");
    Slot("WHSE_WARE_DEFAULT5", Icon(kWare), warehouseMenu);
    CWarehouse* own = m_Kontor->GetCity();
    auto* transport = dynamic_cast<CPropertyTransport*>(m_Ship->GetProperty(PROPERTYTYPE_TRANSPORT));
    ASSERT_TRUE(own && transport);
    // The warehouse needs stock first, since the check on the load demands that goods really move.
    own->ChangeStock(kWare, 20000, false, 0);

    World()->SelectByHID(m_Ship->m_ID);
    ASSERT_GT(transport->LoadFromWarehouse(own, -1, kWare, 5, 0, false), 0);
    EXPECT_EQ(Flashed(), (std::vector<std::string>{"PANEL_SHIP_CARGO_ICON1"}));

    // The selection moves to the Kontor before the unloading, because a warehouse menu flashes
    // only for a selected warehouse.
    World()->ClearSelection();
    World()->SelectByHID(m_Kontor->m_ID);
    m_GUI.m_ListenerMessages.clear();
    ASSERT_GT(transport->UnloadToWarehouse(own, -1, 5, kWare), 0);
    EXPECT_EQ(Flashed(), (std::vector<std::string>{"PANEL_WHSE_WARE_DEFAULT5"}));
    EXPECT_EQ(Count("WARE_TRANSFER_HIGHLIGHT|3"), 1u);

    // Another player's transfers are not the local player's to see.
    m_Engine->m_CurPlayerID = 1;
    m_GUI.m_ListenerMessages.clear();
    // Both transfers still succeed; only the flashes and the ware message are missing.
    ASSERT_GT(transport->LoadFromWarehouse(own, -1, kWare, 5, 0, false), 0);
    ASSERT_GT(transport->UnloadToWarehouse(own, -1, 5, kWare), 0);
    EXPECT_TRUE(m_GUI.m_ListenerMessages.empty());
}

} // namespace
