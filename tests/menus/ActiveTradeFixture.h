/*
 * Puts a game, the trade panel and a recording GUI core together so that a test can drive the
 * panel by event name. A test fills the Kontor's first trade slot, selects an object and sends an
 * event; the panel then changes the engine's active transaction, posts GUI messages or issues
 * commands. Messages and commands are read back from their recorders, and a test that wants the
 * effect of a posted event sends that event itself.
 */
#pragma once
// A game on the bundled map with the active trade panel: the local player's
// ship with 30 t of a ware in its first hold lies at the computer player's
// Kontor on island 2; messages go to the panel as the GUI core sends them.

#include "tests/Game/TradeRouteSupport.h"

#include "Game/GameEngine/ActiveTransaction.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyTransport.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "Game/ThirdMessageList.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/hud/GUIListenerHelper.h"
#include "menus/objectmenus/ActiveTrade.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace QuorTest
{
constexpr int32 kActiveTradeWare = 1;

class CActiveTradeFixture : public CTradeRouteGameTest
{
protected:
    void SetUp() override
    {
        m_GUI.Init();
        CTradeRouteGameTest::SetUp();
        m_Panel = std::make_unique<CActiveTradeListener>(m_Engine.get(), *m_Engine->GetActiveTransaction());
        m_Kontor = Object(Warehouse(2, 1));
        ASSERT_NE(m_Kontor, nullptr);
        ASSERT_EQ(Player(1)->m_Type, PLAYERTYPE_COMPUTER);
        m_Ship = MakeNear(kShip, 0, m_Kontor->m_ID, 2, 0);
        ASSERT_NE(m_Ship, nullptr);
        ShipOf(m_Ship)->m_TradePartners = {m_Kontor->m_ID};
        m_Transport = dynamic_cast<CPropertyTransport*>(m_Ship->GetProperty(PROPERTYTYPE_TRANSPORT));
        ASSERT_NE(m_Transport, nullptr);
        m_Transport->SetSlot(0, kActiveTradeWare, 30, false, 0);
        m_City = m_Kontor->GetCity();
        ASSERT_NE(m_City, nullptr);
        ASSERT_GE(m_City->GetUsableTradeSlotCount(), 1);
        CGUIListenerHelper::GetInstance().SetLoadQuantity(10);
        m_Engine->m_CurPlayerID = 0;
    }
    void TearDown() override
    {
        // The panel was built on the engine's active transaction, so it goes before the base class
        // takes the game down. The load quantity lives in a singleton and would carry one test's
        // -1 into the next.
        m_Panel.reset();
        CGUIListenerHelper::GetInstance().SetLoadQuantity(10);
        CTradeRouteGameTest::TearDown();
    }
    // The Kontor sells (direction -1) or buys the ware above a kept stock of 10 t.
    void GiveSlot(int32 ware, int32 direction, int32 stockTons)
    {
        m_City->SetTradeSlot(0, STradeSlot{ware, direction, 10, 1});
        // ChangeStock adds a difference in thousandths of a ton, so the present stock is taken off
        // first: 13 t adds 13000 less what is there, and a second call sets the stock instead of
        // raising it.
        m_City->ChangeStock(ware, stockTons * 1000 - m_City->GetStock(ware));
    }
    int32 Send(const char* event, const char* parameters, CGUIWnd* sender = nullptr)
    {
        CGUIListenerMessage message(event, parameters);
        message.m_EventID = EventID(event);
        return static_cast<ActiveTradeBase*>(m_Panel.get())
            ->OnListenerMessage(message, CGUIEventContext(-1, -1, sender, nullptr));
    }
    // Makes one comparison for each entry of the panel's own event list, so names and numbers
    // cannot drift from it; an unknown name gives -1.
    static int32 EventID(const char* event)
    {
        int32 id = -1;
#define QUOR_TEST_EVENT(number, name, kinds, handler) \
    if (std::string(name) == event)                   \
        id = ActiveTradeBase::kMenuID + number;
        QUOR_ACTIVE_TRADE_EVENTS(QUOR_TEST_EVENT)
#undef QUOR_TEST_EVENT
        return id;
    }
    void Select(CHandle* object)
    {
        World()->ClearSelection();
        if (object)
            World()->Select(object, false, false);
    }
    std::vector<std::vector<int32>>& Commands() { return m_MainControl.m_Commands; }
    // Lays a command out as the recorder keeps it: id, number of arguments, arguments. Command(5,
    // {7, 8}) gives 5, 2, 7, 8.
    static std::vector<int32> Command(int32 id, const std::vector<int32>& args)
    {
        std::vector<int32> record{id, static_cast<int32>(args.size())};
        record.insert(record.end(), args.begin(), args.end());
        return record;
    }
    bool Posted(const std::string& message) const
    {
        // The whole text has to match, with the event name and its parameters joined by a bar.
        const auto& all = m_GUI.m_ListenerMessages;
        return std::find(all.begin(), all.end(), message) != all.end();
    }
    CActiveTransaction& Record() { return *m_Engine->GetActiveTransaction(); }
    void OpenFromShip()
    {
        Select(m_Ship);
        Send("TRADE_BUTTON_CLICKED", "0; 0");
    }

    std::unique_ptr<CActiveTradeListener> m_Panel;
    CHandle* m_Ship = nullptr;
    CHandle* m_Kontor = nullptr;
    CPropertyTransport* m_Transport = nullptr;
    CWarehouse* m_City = nullptr;
};
} // namespace QuorTest
