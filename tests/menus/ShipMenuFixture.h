#pragma once
// The ship menu's test fixture: a game on the bundled map with one window
// of its class for every name of the menu's table, the menu over it, the
// player's trade ship and the Kontor of island 1.

#include "tests/Game/TradeRouteSupport.h"

#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyShipCombat.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/text/Editfield.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndCircularlyProgressBar.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "menus/hud/GUIListenerHelper.h"
#include "menus/objectmenus/ShipMenu.h"
#include "menus/objectmenus/TransferPopup.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>


namespace QuorTest
{


// One window to create: its name and the widget type that selects the class in AddWindow.
struct STableName
{
    std::string m_Name;
    int32 m_WidgetType;
};

// Expands the menu's element table twice over: a single element gives one entry, a family one for
// each number from first to last. The stem SHIP_CARGO_ICON with 1 to 3 would give
// SHIP_CARGO_ICON1, SHIP_CARGO_ICON2 and SHIP_CARGO_ICON3.
inline std::vector<STableName> ShipNames()
{
    std::vector<STableName> names;
#define QUOR_TEST_NAMED(member, type, name) names.push_back({name, type::kWidgetType});
#define QUOR_TEST_FAMILY(member, type, stem, first, last) \
    for (int32 n = first; n <= last; ++n)                  \
        names.push_back({std::string(stem) + std::to_string(n), type::kWidgetType});
    QUOR_SHIP_MENU_ELEMENTS(QUOR_TEST_NAMED, QUOR_TEST_FAMILY)
#undef QUOR_TEST_NAMED
#undef QUOR_TEST_FAMILY
    return names;
}

class ShipMenuTest : public CTradeRouteGameTest
{
protected:
    void SetUp() override
    {
        m_GUI.Init();
        CTradeRouteGameTest::SetUp();
        for (const STableName& name : m_Names)
            AddWindow(name);
        // AddWindow hangs every window on the desktop, but a card layout can only switch between
        // its own children, so the three panels are moved under it.
        for (const char* card : {"SHIP_CARGO_HOLD_PANEL", "SHIP_TRADE_PANEL", "SHIP_ACTIVETRADE_PANEL"})
            MoveInto(card, "SHIP_CARDLAYOUT");
        m_Menu = std::make_unique<CShipmenuListener>(m_Engine.get());
        Get<CGUIWndCardLayout>("SHIP_CARDLAYOUT")->SetCurrentCard("SHIP_CARGO_HOLD_PANEL");
        // There is no break, so with several ships of this kind the last one in the list is used.
        for (int32 hid : Player(0)->m_Ships)
            if (Object(hid) && Object(hid)->m_GUID == kShip)
                m_Ship = Object(hid);
        ASSERT_NE(m_Ship, nullptr);
        m_Transport = dynamic_cast<CPropertyTransport*>(m_Ship->GetProperty(PROPERTYTYPE_TRANSPORT));
        ASSERT_NE(m_Transport, nullptr);
        m_Kontor = Object(Warehouse(1, 0));
        ASSERT_NE(m_Kontor, nullptr);
        CGUIListenerHelper::GetInstance().SetLoadQuantity(10);
    }
    void TearDown() override
    {
        m_Menu.reset();
        // The helper is shared by the whole process, so a quantity set by one test would otherwise
        // carry over to the next.
        CGUIListenerHelper::GetInstance().SetLoadQuantity(10);
        CTradeRouteGameTest::TearDown();
    }
    // The desktop receives the window with AddChild; no pointer is kept here, and tests find it
    // again by name.
    void AddWindow(const STableName& name)
    {
        CGUIWnd* window = nullptr;
        switch (name.m_WidgetType) {
        case CGUIWndFrame::kWidgetType: window = new CGUIWndFrame(name.m_Name.c_str()); break;
        case CGUIWndButton::kWidgetType: window = new CGUIWndButton(name.m_Name.c_str()); break;
        case CGUIWndCardLayout::kWidgetType: window = new CGUIWndCardLayout(name.m_Name.c_str()); break;
        case CGUIWndBoxLayout::kWidgetType: window = new CGUIWndBoxLayout(name.m_Name.c_str()); break;
        case CGUIWndProgressBar::kWidgetType: window = new CGUIWndProgressBar(name.m_Name.c_str()); break;
        case CGUIWndEditfield::kWidgetType: window = new CGUIWndEditfield(name.m_Name.c_str()); break;
        case CGUIWndCircularlyProgressBar::kWidgetType:
            window = new CGUIWndCircularlyProgressBar(name.m_Name.c_str());
            break;
        // Labels and any type without a case of its own become a label.
        default: window = new CGUIWndLabel(name.m_Name.c_str()); break;
        }
        m_GUI.GetDesktop()->AddChild(window);
        window->SetVisible(true, false, true);
    }
    void MoveInto(const char* child, const char* parent)
    {
        CGUIWnd* window = GetGUIElementMap().FindWnd(child);
        CGUIWnd* layout = GetGUIElementMap().FindWnd(parent);
        ASSERT_NE(window, nullptr);
        ASSERT_NE(layout, nullptr);
        // The window is added to its new parent right after this, so the removal has to leave it
        // alive.
        window->GetParent()->RemoveChild(window, false);
        layout->AddChild(window);
    }
    template <class T>
    T* Get(const char* name)
    {
        return GetGUIElementMap().GetElementOrDummy<T>(CZQString(name));
    }
    // The name must belong to an existing window, since the result of the search is used at once.
    bool Shown(const std::string& name) { return GetGUIElementMap().FindWnd(name.c_str())->IsVisible(); }
    int32 Send(const char* event, const char* parameters, CGUIWnd* sender = nullptr)
    {
        CGUIListenerMessage message(event, parameters);
        // The message does not pass through the GUI core, so its id is filled in by hand.
        message.m_EventID = EventID(event);
        return static_cast<ObjectmenuShipBase*>(m_Menu.get())
            ->OnListenerMessage(message, CGUIEventContext(-1, -1, sender, nullptr));
    }
    // Compares the name with each row of the event table and adds the row's number to the menu's
    // id. A name that is not in the table gives -1.
    static int32 EventID(const char* event)
    {
        int32 id = -1;
#define QUOR_TEST_EVENT(number, name, kinds, handler) \
    if (std::string(name) == event)                   \
        id = ObjectmenuShipBase::kMenuID + number;
        QUOR_SHIP_MENU_EVENTS(QUOR_TEST_EVENT)
#undef QUOR_TEST_EVENT
        return id;
    }
    // Clears the old selection first, so at most this object is selected afterwards. Null just
    // clears it.
    void Select(CHandle* object)
    {
        World()->ClearSelection();
        if (object)
            World()->Select(object, false, false);
    }
    // The ship lies at the Kontor: its first reach list names it.
    void LieAtKontor() { ShipOf(m_Ship)->m_TradePartners = {m_Kontor->m_ID}; }
    std::vector<std::vector<int32>>& Commands() { return m_MainControl.m_Commands; }
    std::vector<int32> Command(int32 id, const std::vector<int32>& args)
    {
        // Has the layout of a recorded command: the id, the number of arguments, then the
        // arguments.
        std::vector<int32> record{id, static_cast<int32>(args.size())};
        record.insert(record.end(), args.begin(), args.end());
        return record;
    }

    // Filled when the fixture is constructed, so the names are ready before SetUp runs.
    std::vector<STableName> m_Names = ShipNames();
    std::unique_ptr<CShipmenuListener> m_Menu;
    CHandle* m_Ship = nullptr;
    CHandle* m_Kontor = nullptr;
    CPropertyTransport* m_Transport = nullptr;
};

} // namespace QuorTest
