#pragma once
// The game engine's side of the strategy map window "STRATEGYMAP".
//
// The trade routes change only at the game tick (the world manager's route
// commands, the ships' route assignment); the map is told afterwards, for
// the local player's routes while the window is shown, and only redraws.
//
// TODO: least form for the game engine core: the game-engine pointer and the
// route notifications, which change nothing yet. The map, the trade-route
// editor and what the notices redraw come with the strategy map subsystem.

#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIWnd.h"
#include "platform/PlatformTypes.h"

class CGameEngine;

class CStrategyMapWrapper
{
public:
    virtual ~CStrategyMapWrapper() = default;

    void SetGameEngine(CGameEngine* gameEngine) { m_GameEngine = gameEngine; }
    CGameEngine* GetGameEngine() const { return m_GameEngine; }
    // The player of the selected entry; -1 when none is selected.
    // TODO: the map's entries come with the strategy map subsystem; until
    // then nothing is selected.
    int32 GetSelectedPlayer() const { return -1; }
    // TODO: the map's level start, its route binding after a savegame read
    // and its panel come with the strategy map subsystem; the calls are
    // counted only.
    void OnLevelStarted() { ++m_LevelStarts; }
    void BindTradeRoutes() { ++m_RouteBindings; }
    void RebuildPanel() { ++m_PanelRebuilds; }
    int32 GetLevelStartCount() const { return m_LevelStarts; }
    // The game pauses: the map's pop-ups close (the tool bar calls it).
    void ClosePopups()
    {
        for (const char* name : {"POPUP_WARES_VIEW", "OBJECTMENU_NEUTRAL_BASE", "OBJECTMENU_CSP_WAREHOUSE"})
            if (CGUIWnd* window = GetGUIElementMap().FindWnd(name))
                window->SetVisible(false, true, false);
    }
    int32 GetRouteBindingCount() const { return m_RouteBindings; }
    // A message's trade route on the map.
    // TODO: the route's view comes with the strategy map subsystem; until
    // then the map opens and the route is only remembered.
    void ShowTradeRoute(int32 routeId)
    {
        m_ShownRoute = routeId;
        if (CGUIWnd* window = GetGUIElementMap().FindWnd("STRATEGYMAP"))
            window->SetVisible(true, true, false);
    }
    int32 GetShownRoute() const { return m_ShownRoute; }

    // --- Route notifications (after the change, at the tick) ---------------------
    virtual void OnRouteCreated(int32 /*routeId*/) {}
    // The route that stood at that panel index was deleted.
    virtual void OnRouteDeleted(int32 /*firstPanelIndex*/, int32 /*routeId*/) {}
    virtual void UpdateRouteEntry(int32 /*panelIndex*/) {}
    // A waypoint was added or moved.
    virtual void OnStopChanged(int32 /*waypointId*/, int32 /*routeId*/) {}
    // A waypoint was removed; its former stop index (-1 for a free position).
    virtual void OnStopsRemoved(int32 /*routeId*/, int32 /*firstStopIndex*/) {}
    virtual void OnWareSlotChanged(int32 /*slot*/, int32 /*waypointId*/, int32 /*routeId*/) {}
    virtual void OnShipJoinedRoute(int32 /*routeId*/, int32 /*shipHID*/) {}
    // The ship stood at that index of the route's ships.
    virtual void OnShipLeftRoute(int32 /*routeId*/, int32 /*firstShipIndex*/, int32 /*shipHID*/) {}

private:
    CGameEngine* m_GameEngine = nullptr;
    int32 m_LevelStarts = 0;
    int32 m_RouteBindings = 0;
    int32 m_PanelRebuilds = 0;
    int32 m_ShownRoute = -1;
};
