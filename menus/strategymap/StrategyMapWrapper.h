#pragma once
// The strategy map: the full-screen window "STRATEGYMAP" of the dialog
// "STRATEGYMAPDIALOG". It shows the sea world turned by 45 degrees with the
// warehouses, ships, troops, camps and neutral buildings as markers, and is
// the editor of the local player's trade routes.
//
// One object, made by the game engine's constructor through the creator the
// program installs (none: the game has no map) and kept for the engine's
// life. Its handlers run on the GUI side only. The game side touches one
// member: the route notices that the world manager and the ships append at
// their tick (the routes change there, on every machine alike); the
// per-frame update takes them out under the lock and applies them.
//
// What the game calls is virtual, so that a test can install its own map.

#include "engine/base/FixedVector.h"
#include "engine/base/ZQString.h"
#include "gui/core/GUIWnd.h"
#include "gui/managers/DragAndDropManager.h"
#include "menus/strategymap/StrategyMapNames.h"
#include "menus/strategymap/StrategyMapRecords.h"
#include "netcom/EventMessage.h"
#include "platform/PlatformTypes.h"

#include <mutex>
#include <string>
#include <vector>

class CGameEngine;
class CPlayer;
class CGUIWndBoxLayout;
class CGUIWndButton;
class CGUIWndComboBox;
class CGUIWndEditfield;
class CGUIWndFrame;
class CGUIWndLabel;
class CGUIWndSlider;
class CTradeRoute;
class CTradeRouteManager;
class CTradeRouteWaypoint;
struct STradeSlot;

QUOR_OM_BASE(StrategymapBase, MenuNumbers::kStrategymap, QUOR_STRATEGYMAP_ELEMENTS, QUOR_STRATEGYMAP_EVENTS)
// The pop-up's binding: id 0 and no events, so the GUI core keeps it among
// the listeners without a menu number and its dispatcher is the default.
class PopupTraderouteWareModifierBase : public CMenuBinding
{
public:
    static constexpr std::string_view kDialog = "PopupTraderouteWareModifier";
    PopupTraderouteWareModifierBase();
    QUOR_WARE_MODIFIER_ELEMENTS(QUOR_OM_NAMED, QUOR_OM_FAMILY)
};

class CStrategyMapWrapper : public StrategymapBase,
                            public PopupTraderouteWareModifierBase,
                            public CDragAndDropManager::IDropListener,
                            public CGUIWnd
{
public:
    // The prefix of every window the map makes at run time.
    static constexpr const char* kPrefix = "STRATEGYMAP_TRADEROUTE_";

    // Filter bits: a set bit hides its kind.
    enum : uint32 {
        kFilterNames = 0x01,
        kFilterShips = 0x02,
        kFilterTroops = 0x04,
        kFilterWarehouses = 0x08,
        kFilterOwnOnly = 0x10,
        kFilterNeutralBuildings = 0x20,
    };

    // The kinds of the route notices (the id of each notice's message).
    enum : int32 {
        kNoticeRouteCreated = 1,
        kNoticeRouteDeleted,
        kNoticeRouteEntry,
        kNoticeStopChanged,
        kNoticeStopsRemoved,
        kNoticeWareSlotChanged,
        kNoticeShipJoined,
        kNoticeShipLeft,
    };

    // Lays the map window into the placeholder of the loaded dialog (none:
    // the window stands alone), loads the line textures, registers the drop
    // listener.
    CStrategyMapWrapper();
    ~CStrategyMapWrapper() override;

    using Creator = CStrategyMapWrapper* (*)(CGameEngine* engine);
    static void SetCreator(Creator creator) { s_Creator = creator; }
    static Creator GetCreator() { return s_Creator; }

    // Right after construction; the line textures are loaded then.
    void SetGameEngine(CGameEngine* gameEngine);
    CGameEngine* GetGameEngine() const { return m_GameEngine; }

    // --- What the game and the HUD call ------------------------------------------
    // The per-frame update (the GUI core's listener update).
    void Update() override;
    // Neutral-building markers for every native slot with a building.
    virtual void OnLevelStarted();
    // The local player's trade routes (null without a player 0..29); the
    // panel is rebuilt at the next frame step.
    virtual void BindTradeRoutes();
    // The main control's frame step: the panel once when asked for.
    virtual void RebuildPanelIfRequested();
    virtual void ClosePopups();
    // A message's trade route on the map: the frame opens with the route.
    virtual void ShowTradeRoute(int32 routeId);
    // The player of the selected entry; -1 when none is selected.
    // The player of the stop entry being edited; -1 when none is.
    virtual int32 GetSelectedPlayer() const;
    // The player of the stop the pop-up edits, -1 when none.
    virtual int32 GetEditWaypointPlayer() const;

    // --- Route notices (game job, at the tick): each is queued ------------------
    virtual void OnRouteCreated(int32 routeId);
    // The route that stood at that panel index was deleted.
    virtual void OnRouteDeleted(int32 firstPanelIndex, int32 routeId);
    virtual void UpdateRouteEntry(int32 panelIndex);
    // A waypoint was added or moved.
    virtual void OnStopChanged(int32 waypointId, int32 routeId);
    // A waypoint was removed; its former stop index (-1 for a free position).
    virtual void OnStopsRemoved(int32 routeId, int32 firstStopIndex);
    virtual void OnWareSlotChanged(int32 slot, int32 waypointId, int32 routeId);
    virtual void OnShipJoinedRoute(int32 routeId, int32 shipHID);
    // The ship stood at that index of the route's ships.
    virtual void OnShipLeftRoute(int32 routeId, int32 firstShipIndex, int32 shipHID);
    // The queued notices, for the tests of the queue.
    std::vector<ZQ::NetComEngine2::CEventMessage> GetPendingNotices() const;

    // --- Events ------------------------------------------------------------------
#define QUOR_STRATEGYMAP_OVERRIDE(number, name, kinds, handler) \
    int32 handler(QUOR_OM_DECL_##kinds const CGUIEventContext& context) override;
    QUOR_STRATEGYMAP_EVENTS(QUOR_STRATEGYMAP_OVERRIDE)
#undef QUOR_STRATEGYMAP_OVERRIDE
    // The dispatcher of the map's events (the pop-up's base has none).
    int32 OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& context) override
    {
        return StrategymapBase::OnListenerMessage(message, context);
    }

    // --- Guidance, highlights and drops (Guidance.cpp) --------------------------
    // A dragged line modifier dropped on warehouse markers adds them as stops
    // after its waypoint; on water it adds or moves a free waypoint. 1 for
    // anything that is not a line modifier.
    int32 OnDrop(CGUIWndButton* button, const POINT& point) override;
    // The warehouse marker under a dragged line modifier is highlighted.
    void OnDragOver(CGUIWndButton* button, const POINT& point) override;
    void HighlightWarehouseMarker(int32 hid, bool on);
    // The last marker (by HID) whose shown button or highlight holds the
    // point of the map area; -1 for none. All hits go into the list.
    int32 WarehouseMarkerAt(const POINT& point, std::vector<int32>* all) const;
    int32 GetDragHoverWarehouseHID() const { return m_DragHoverWarehouseHID; }
    int32 GetPressedModifierWaypointID() const { return m_PressedModifierWaypointID; }
    bool IsGuidanceDone() const { return m_GuidanceFlag; }

    // --- Projection and drawing (StrategyMapProjection.cpp) ---------------------
    // A world position (20.12) as a point of the map area.
    SStrategyMapPoint WorldToMap(int64 x, int64 z) const;
    // A map point as a world position (20.12, whole units; height 0).
    CFixedVector3 MapToWorld(int32 x, int32 y) const;
    // The object's map point; (0, 0) for no object.
    SStrategyMapPoint GetObjectMapPoint(int32 hid) const;
    // The registered window of that name placed at the object's point; the
    // point, (0, 0) without object or window.
    SStrategyMapPoint PlaceWindowAtObject(int32 hid, const char* name, int32 alignX, int32 alignY) const;
    // Alignment 0: left (top) edge on the point, 1 centre, 2 right (bottom).
    static void AlignWindowAt(CGUIWnd* window, int32 alignX, int32 alignY, int32 x, int32 y);
    void AlignWindowScrolled(const SStrategyMapPoint& point, const char* name, int32 alignX, int32 alignY) const;
    // The drawing hook: the scroll animation, the markers shifted by the
    // offset, the map view to the render side.
    void OnDrawFrame();
    // One step of the scroll animation at the timer's time (milliseconds).
    void StepScroll(int64 now);
    // Starts an eased scroll from the current offset to the target.
    void StartScroll(const SStrategyMapPoint& target, int32 now);

    // --- Markers (StrategyMapMarkers.cpp) ---------------------------------------
    void RebuildMarkers();
    void PruneMarkers();
    void UpdateMarkerVisibility();
    void CreateWarehouseMarker(int32 hid);
    void CreateShipMarker(int32 hid);
    void CreateTroopMarker(int32 hid, bool isTroop);
    void CreateNeutralBuildingMarker(int32 hid);
    CZQString CreateShipToolTip(int32 hid, const char* kind);
    CZQString CreateLineModifier(int32 routeId, int32 waypointId, int32 number, const POINT& point,
                                 bool withRightClick, CGUIWnd* parent);
    void UpdateWarehouseStopNumbers(int32 routeId, bool onlyStops);
    void ClampWarehouseVisits(int32 routeId);
    void UpdateWarehouseWareSlots();
    void RefreshRoutePanel(int32 routeId);
    void PlaceSelectedRouteShips();

    // --- Trade-route panel (TradeRoutePanel.cpp) --------------------------------
    void CreateRouteEntry();
    // The route entry at the panel index shows route i of the list (GUI side).
    void RefreshRouteEntryAt(int32 panelIndex);
    void SelectRoute(int32 routeId, bool keep, bool deselect);
    void RefreshRouteEntry(int32 routeId);
    // Each translator answers -1 for a negative index, one past the end or
    // no manager.
    int32 GetRoutePanelIndex(int32 routeId) const;
    int32 GetRouteIDAt(int32 panelIndex) const;
    int32 GetStopWaypointIDAt(int32 routeId, int32 stopIndex) const;
    int32 GetShipHIDAt(int32 routeId, int32 shipIndex) const;
    int32 GetShipPanelIndex(int32 routeId, int32 shipHID) const;
    bool IsFilterSet(uint32 bits) const { return (m_FilterFlags & bits) == bits; }
    void RebuildPanel();

    // --- Stop entries (StopEntries.cpp) -----------------------------------------
    void CreateStopEntry();
    // Route -1: the selected route.
    void UpdateStopEntry(int32 index, int32 routeId);
    void UpdateStopWareSlot(int32 index, int32 slot, const STradeSlot& ware, int32 routeId,
                            const CTradeRouteWaypoint* stop);
    // Opens or closes the trade menus beside the map for the stop.
    void ShowStopTradeMenus(const CTradeRouteWaypoint& stop, bool keep);
    // The ARGB colour of a ware amount: towards red below 0, green above.
    uint32 AmountColour(int32 amount) const;
    void SetWarePopupToolTips(bool keep);
    bool IsPositiveAmount() const { return m_IsPositiveAmount; }

    // --- Ware amount pop-up (WareAmountPopup.cpp) -----------------------------
    static int32 ParseTypedAmount(const CZQStringW& text);
    const CTradeRouteWaypoint* EditedStop() const;
    // The pop-up's portrait windows of slider prefix s for the stop's owner.
    void ShowStopPortrait(const std::string& s, const CTradeRouteWaypoint& stop, const CPlayer& party, bool foreign);
    int32 GetEditSlotIndex() const { return m_EditSlotIndex; }
    const CZQString& GetSliderName() const { return m_SliderName; }

    // --- Ship entries (ShipEntries.cpp) -----------------------------------------
    void CreateShipEntry();
    // Route -1: the selected route.
    void UpdateShipEntry(int32 routeId, int32 index, int32 guidance);

    // --- Route lines (RouteLines.cpp) -------------------------------------------
    void BuildRouteLine(int32 routeId);
    void ShowRouteLines(int32 routeId);
    void RemoveRouteLine(int32 routeId);
    void UpdateStopNumberTexts(int32 routeId);
    static void SetOrAppendPoint(std::vector<POINT>& points, size_t index, const POINT& point);
    static void SetOrAppendName(std::vector<CZQString>& names, size_t index, const CZQString& name);
    const StrategyMapDotLines& GetDotLines() const { return m_DotLines; }
    int32 GetRouteEntityCount() const { return m_RouteEntityCount; }
    int32 GetWaypointEntityCount() const { return m_WaypointEntityCount; }
    int32 GetShipEntityCount() const { return m_ShipEntityCount; }

    // --- Read access for the tests and the other parts of the map -------------
    uint32 GetFilterFlags() const { return m_FilterFlags; }
    bool IsPanelRebuildRequested() const { return m_PanelsNeedRebuild; }
    CTradeRouteManager* GetTradeRouteManager() const { return m_TradeRouteManager; }
    const RECT& GetPlaceholderRect() const { return m_PlaceholderRect; }
    const SStrategyMapPoint& GetScrollOffset() const { return m_ScrollOffset; }
    bool ArePositionsDirty() const { return m_PositionsDirty; }
    int32 GetRouteLineTexture() const { return m_RouteLineTexture; }
    int32 GetShipLineTexture() const { return m_ShipLineTexture; }
    int32 GetSelectedRouteID() const { return m_SelectedRouteID; }
    void SetSelectedRouteID(int32 routeId) { m_SelectedRouteID = routeId; }
    int32 GetMaxWareSlots() const { return m_MaxWareSlots; }
    int32 GetLevelStartCount() const { return m_LevelStarts; }
    int32 GetShownRoute() const { return m_ShownRoute; }
    const StrategyMapShipMarkers& GetShipMarkers() const { return m_ShipMarkers; }
    const StrategyMapTroopMarkers& GetTroopMarkers() const { return m_TroopMarkers; }
    const StrategyMapWarehouseMarkers& GetWarehouseMarkers() const { return m_WarehouseMarkers; }
    StrategyMapWarehouseMarkers& GetWarehouseMarkers() { return m_WarehouseMarkers; }
    const StrategyMapNeutralBuildingMarkers& GetNeutralBuildingMarkers() const { return m_NeutralBuildingMarkers; }
    // How many notices the update applied while the map was shown.
    int32 GetAppliedNoticeCount() const { return m_AppliedNotices; }
    // How often the panel was rebuilt at a frame step.
    int32 GetPanelRebuildCount() const { return m_PanelRebuilds; }

protected:
    void DrawContent(const RECT& /*pixelClip*/) override { OnDrawFrame(); }

    // --- The notices' effect on the panel (GUI side, in the update) --------------
    void ApplyRouteCreated(int32 routeId);
    void ApplyRouteDeleted(int32 firstPanelIndex, int32 routeId);
    void ApplyStopChanged(int32 waypointId, int32 routeId);
    void ApplyStopsRemoved(int32 routeId, int32 firstStopIndex);
    void ApplyWareSlotChanged(int32 slot, int32 waypointId, int32 routeId);
    void ApplyShipJoinedRoute(int32 routeId, int32 shipHID);
    void ApplyShipLeftRoute(int32 routeId, int32 firstShipIndex, int32 shipHID);

    // The hint at the next step of making a route, one at a time.
    virtual void UpdateUserGuidance();
    // Faded warehouse names away from the pointer are hidden.
    virtual void AutoHideWarehouseNames();

private:
    void QueueNotice(int32 kind, std::vector<int32> arguments);
    // Takes the whole queue out under the lock; applies it outside.
    void ExecuteDeferredCommands();
    CGUIWnd* Placeholder() const;
    bool IsShown() const;
    int32 LocalPlayer() const;
    const CTradeRoute* SelectedRoute() const;
    bool IsRouteStop(int32 hid) const;
    // The stop's warehouse: its object, or for a trading post (or no
    // object) the player's warehouse on the island; -1 when none.
    int32 ResolveStopWarehouse(const CTradeRouteWaypoint& stop) const;
    void RemoveWindow(const CZQString& name);
    bool IsLineModifier(const CGUIWndButton* window) const;
    // The warehouse's marker shows that visit of the route with the stop's number.
    void ShowStopOnWarehouseMarker(const CTradeRoute& route, int32 waypointId, int32 hid, int32 visit);
    POINT ToPlaceholder(const POINT& screen) const;

    static Creator s_Creator;

    int32 m_MaxWareSlots = 0;
    int32 m_EditRouteID = -1;
    int32 m_EditWaypointID = -1;
    int32 m_EditSlotIndex = -1;
    int32 m_EditWaypointPanelIndex = -1;
    bool m_IsNewWareSlot = false;
    bool m_IsPositiveAmount = false;
    int32 m_PressedModifierRouteID = -1;
    int32 m_PressedModifierWaypointID = -1;
    RECT m_PlaceholderRect{0, 0, 0, 0};
    int32 m_SelectedRouteID = -1;
    int32 m_HighlightedRouteID = -1;
    CGameEngine* m_GameEngine = nullptr;
    CTradeRouteManager* m_TradeRouteManager = nullptr;
    StrategyMapShipMarkers m_ShipMarkers;
    StrategyMapTroopMarkers m_TroopMarkers;
    StrategyMapWarehouseMarkers m_WarehouseMarkers;
    StrategyMapDotLines m_DotLines;
    StrategyMapNeutralBuildingMarkers m_NeutralBuildingMarkers;
    uint32 m_FilterFlags = 0;
    bool m_PanelsNeedRebuild = false;
    std::vector<ZQ::NetComEngine2::CEventMessage> m_DeferredCommands;
    SStrategyMapPoint m_ScrollTarget;
    SStrategyMapPoint m_ScrollOffset;
    SStrategyMapPoint m_ScrollStart;
    bool m_PositionsDirty = false;
    int32 m_ScrollStartTime = -1;
    int32 m_RouteLineTexture = -1;
    int32 m_ShipLineTexture = -1;
    int32 m_RouteEntityCount = 0;
    int32 m_WaypointEntityCount = 0;
    int32 m_ShipEntityCount = 0;
    CZQString m_SliderName;
    CZQString m_SliderThumbPanelName;
    CZQString m_SliderThumbTextName;
    bool m_GuidanceFlag = false;
    int32 m_DragHoverWarehouseHID = -1;
    // The one lock: the game job's appends and the update's taking-out.
    mutable std::mutex m_DeferredLock;

    int32 m_LevelStarts = 0;
    int32 m_ShownRoute = -1;
    int32 m_AppliedNotices = 0;
    int32 m_PanelRebuilds = 0;
};

// The program's creator: the map with its engine set.
CStrategyMapWrapper* CreateStrategyMapWrapper(CGameEngine* engine);
