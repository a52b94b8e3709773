/*
 * Gives each test a strategy map over a started game, with the windows the map works on already in
 * the GUI tree. SetUp builds the windows first, then starts the game through the base class, and
 * installs the wrapper last. Tests drive the map from two sides: Send hands it a GUI event
 * directly, while Post runs a record through the world as a game command. Window, Named and Bound
 * then read back the windows and handlers that result.
 */
#pragma once
// The strategy map over a game on the bundled map (player 0's Kontor on
// island 1, player 1's on island 2, the players' ships) with the map's
// windows built by the test: the frame, the placeholder, the filter buttons
// and the trade-route panel's boxes.

#include "tests/Game/TradeRouteSupport.h"

#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Player.h"
#include "Game/TradeRouteManager.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/managers/GUIEventHandler.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/strategymap/StrategyMapWrapper.h"

#include <string>
#include <vector>

class StrategyMapFixture : public CTradeRouteGameTest
{
protected:
    static constexpr int32 kMapSize = 768;

    void SetUp() override
    {
        m_GUI.Init();
        m_Frame = new CGUIWndFrame("STRATEGYMAP");
        m_GUI.GetDesktop()->AddChild(m_Frame);
        m_Frame->SetRect(0, 0, 1280, 1024);
        m_Placeholder = new CGUIWndLabel("STRATEGYMAP_PLACEHOLDER");
        m_Frame->AddChild(m_Placeholder);
        // Spans 256 to 1024 across and 128 to 896 down, so both sides are exactly kMapSize, the
        // size the window test expects of the map.
        m_Placeholder->SetRect(256, 128, 256 + kMapSize, 128 + kMapSize);
        for (const char* name : {"STRATEGYMAP_FILTER_NAMES", "STRATEGYMAP_FILTER_SHIPS", "STRATEGYMAP_FILTER_TROOPS",
                                 "STRATEGYMAP_FILTER_WAREHOUSES", "STRATEGYMAP_FILTER_IAMOWNER",
                                 "STRATEGYMAP_FILTER_NEUTRALBUILDING"}) {
            auto* button = new CGUIWndButton(name);
            // The filter tests read IsToggled from these buttons.
            button->AddButtonFlags(CGUIWndButton::kFlagToggleButton);
            m_Frame->AddChild(button);
        }
        // The panel's boxes and panels as the dialog has them.
        for (const char* name : {"STRATEGYMAP_TRADEROUTES_BOX", "STRATEGYMAP_WAYPOINTS_BOX", "STRATEGYMAP_SHIPS_BOX"})
            m_Frame->AddChild(new CGUIWndBoxLayout(name));
        for (const char* name : {"STRATEGYMAP_WAYPOINT_PANEL", "STRATEGYMAP_SHIP_PANEL", "STRATEGYMAP_OVERLAY"}) {
            auto* panel = new CGUIWndLabel(name);
            m_Frame->AddChild(panel);
            panel->SetVisible(false, false, false);
        }
        CTradeRouteGameTest::SetUp();
        m_Engine->m_CurPlayerID = 0;
        // With the world revealed, foreign warehouses get markers whatever player 0 has
        // discovered; a test about covered tiles must switch this off again.
        World()->SetRevealWorld(true);
        m_Map = nullptr;
        m_Engine->ReplaceStrategyMap(new CStrategyMapWrapper());
    }

    // Dereferences without a check, so it must not be called after ReplaceStrategyMap(nullptr).
    CStrategyMapWrapper& Map() { return *m_Engine->GetStrategyMap(); }
    // Calls the map's listener directly and returns its answer: 1 for an event it takes, -1 for
    // one it does not.
    int32 Send(int32 id, const char* parameters)
    {
        CGUIListenerMessage message("STRATEGYMAP_TEST", parameters);
        message.m_EventID = id;
        return Map().OnListenerMessage(message, CGUIEventContext());
    }
    void Post(int32 id, const std::vector<int32>& args)
    {
        // The record is the id, the argument count, then the arguments: Post(5, {8, 9}) sends {5,
        // 2, 8, 9}.
        std::vector<int32> record{id, static_cast<int32>(args.size())};
        record.insert(record.end(), args.begin(), args.end());
        World()->HandleMessage(record.data(), 0);
    }
    static CGUIWnd* Window(const std::string& name) { return GetGUIElementMap().FindWnd(name.c_str()); }
    static std::string Named(const char* kind, int32 hid)
    {
        // No separator is added, so a kind has to carry its own underscore: "DYNWAREHOUSE_" does,
        // "DYNSHIP_CONTEXT" does not.
        return std::string(CStrategyMapWrapper::kPrefix) + kind + std::to_string(hid);
    }
    // The parameters of the window's handler of the event, "" without.
    static std::string Bound(CGUIWnd* window, const char* event, const char* action)
    {
        const CGUIWnd::EventHandlerMap* handlers = window != nullptr ? window->GetEventHandlers() : nullptr;
        if (handlers == nullptr || handlers->count(event) == 0)
            return "<none>";
        for (const CGUIListenerMessage& message : handlers->at(event)->GetMessages())
            if (message.m_EventName == action)
                return message.m_Parameters;
        return "<none>";
    }
    // Player 0's merchant ships and warships.
    std::vector<int32> Ships(bool military)
    {
        std::vector<int32> found;
        // Ids that no longer resolve to an object are skipped.
        for (const int32 hid : Player(0)->m_Ships)
            if (CHandle* ship = Object(hid); ship != nullptr && ship->HasProperty(PROPERTYTYPE_MILITARYOBJECT) == military)
                found.push_back(hid);
        return found;
    }

    CGUIWnd* m_Frame = nullptr;
    CGUIWnd* m_Placeholder = nullptr;
};
