// The markers of the strategy map: windows made from the definitions'
// templates at the map points of warehouses, ships, troops, camps and
// neutral buildings, named from the map's prefix and the object's HID.
// Objects are looked up by HID on every use; a vanished one is skipped and
// pruned later, never dereferenced.

#include "menus/strategymap/StrategyMapWindows.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyMilitaryObject.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Player.h"
#include "Game/TradeRouteManager.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBuilding.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/managers/GUIEventHandler.h"
#include "gui/core/GUIWndCreateParams.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndComboBox.h"
#include "gui/widgets/GUIWndDotlineButton.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/frame/DynamicGUIElementManager.h"

#include <algorithm>

using namespace StrategyMapWindows;

namespace
{

// Valid player IDs run from 0 to 29. OwnerOf rejects everything outside this range, and
// RebuildMarkers walks exactly the same range.
constexpr int32 kMaxPlayers = 30;
// Only players 0 to 8 have their camp and troop lists read in RebuildMarkers. Warehouses and ships
// are collected for the full player range.
constexpr int32 kMilitarySlots = 9;

CHandle* Living(CGameEngine* engine, int32 hid) { return StrategyMapWindows::ObjectOf(engine, hid); }

// The window's own tool-tip setting with the object's GUID and HID, for the
// tags of the tool-tip text.
CGUIToolTipSetting ObjectToolTip(const CGUIWnd& window, int32 guid, int32 hid)
{
    // This is a copy, so the window's own setting stays as it is until the caller hands the result
    // back to the window.
    CGUIToolTipSetting setting = window.GetToolTipSetting();
    setting.m_TextFormat.SetFirstGUID(guid);
    setting.m_TextFormat.SetFirstHID(hid);
    return setting;
}

// The owner when it is a player 0..29, else null.
CPlayer* OwnerOf(CGameEngine* engine, const CHandle* object)
{
    // Testing for null here lets callers pass a failed lookup straight in. It also means that a
    // non-null owner proves the object was found, which CreateWarehouseMarker relies on.
    if (object == nullptr || object->m_PlayerID < 0 || object->m_PlayerID >= kMaxPlayers)
        return nullptr;
    return engine->GetPlayer(object->m_PlayerID);
}

uint32 ColourOf(const CPlayer* player)
{
    // An object without a valid owner is tinted with all bits set, which is opaque white.
    return player != nullptr ? player->m_Color : 0xFFFFFFFFu;
}

// Discovery is judged by the single tile under the object's position, not by the object's full
// footprint.
bool IsDiscovered(CGameEngine* engine, const CHandle& object)
{
    const POINT tile = PositionToTile(object.m_Position);
    return engine->GetWorldManager()->IsTileDiscovered(tile.x, tile.y);
}

// Each stop object of the route that has a warehouse marker, with its marker.
template <class F>
void ForEachMarkedStop(const CTradeRoute& route, StrategyMapWarehouseMarkers& markers, F&& visit)
{
    // The lookup uses find and not operator[], so a stop without a marker is passed over and no
    // empty entry is added to the map.
    std::vector<int32> targets;
    route.GetTargetObjects(targets);
    for (const int32 hid : targets)
        if (const auto found = markers.find(hid); found != markers.end())
            visit(hid, found->second);
}

} // namespace

// Tells whether any route still visits the HID. PruneMarkers asks this before dropping a vanished
// warehouse, because a stop must stay visible and clickable on its route after the building is
// gone. The HID -1 stands for no object and is rejected before the routes are searched.
bool CStrategyMapWrapper::IsRouteStop(int32 hid) const
{
    if (m_TradeRouteManager == nullptr || hid == -1)
        return false;
    for (const CTradeRoute& route : m_TradeRouteManager->m_TradeRoutes)
        if (route.CountVisits(hid, true) > 0)
            return true;
    return false;
}

// Removal goes through the parent window. A name that no longer resolves, or a window without a
// parent, makes this a no-op, so callers can pass every name of a marker without checking which
// windows were made.
void CStrategyMapWrapper::RemoveWindow(const CZQString& name)
{
    if (CGUIWnd* window = Find(name))
        if (CGUIWnd* parent = window->GetParent())
            parent->RemoveChild(window, true);
}

// --- The rebuild pass ------------------------------------------------------------------------

void CStrategyMapWrapper::RebuildMarkers()
{
    // Pruning comes first so that the tests below for an existing marker only meet entries that
    // still belong on the map.
    PruneMarkers();
    CWorldManager* world = m_GameEngine != nullptr ? m_GameEngine->GetWorldManager() : nullptr;
    if (world == nullptr)
        return;
    // The targets of all routes are gathered once, up front. They are needed even when no island
    // lists them any more, since a destroyed warehouse can still be a stop.
    std::vector<int32> stops;
    if (m_TradeRouteManager != nullptr)
        for (const CTradeRoute& route : m_TradeRouteManager->m_TradeRoutes) {
            std::vector<int32> targets;
            route.GetTargetObjects(targets);
            stops.insert(stops.end(), targets.begin(), targets.end());
        }
    const int32 local = LocalPlayer();
    for (int32 player = 0; player < kMaxPlayers; ++player) {
        for (const auto& [islandId, island] : world->GetIslands()) {
            if (island == nullptr)
                continue;
            // Taken by value because the harbour masters and route stops are appended to it below.
            // A reference would write them into the island's own list.
            std::vector<int32> list = island->GetBuildingList(CIsland::CATEGORY_KONTOR, player);
            const std::vector<int32>& masters = island->GetBuildingList(CIsland::CATEGORY_HARBOUR_MASTER, player);
            list.insert(list.end(), masters.begin(), masters.end());
            // The stops are added for every island and player, so the same HID comes round many
            // times. The marker test at the top of the loop skips it once its button exists.
            list.insert(list.end(), stops.begin(), stops.end());
            for (const int32 hid : list) {
                const auto found = m_WarehouseMarkers.find(hid);
                // Both the map entry and its window must exist to skip the HID. If the window was
                // removed while the entry stayed, the marker is made again and the entry
                // overwritten.
                if (found != m_WarehouseMarkers.end() && Find(found->second.m_ButtonName) != nullptr)
                    continue;
                const bool isStop = std::find(stops.begin(), stops.end(), hid) != stops.end();
                // A living object needs either to be a stop or to stand on a discovered tile. An
                // undiscovered one is left out for now, and a later rebuild picks it up once its
                // tile is known. A vanished object gets a marker only as a stop.
                if (const CHandle* object = Living(m_GameEngine, hid)) {
                    if (isStop || IsDiscovered(m_GameEngine, *object))
                        CreateWarehouseMarker(hid);
                } else if (isStop) {
                    CreateWarehouseMarker(hid);
                }
                // Reached only for HIDs that had no complete marker. The routes visiting it get
                // their number texts refreshed, because the new windows start without the stop
                // number.
                if (m_TradeRouteManager != nullptr)
                    for (const int32 routeId : m_TradeRouteManager->GetRoutesVisiting(hid))
                        UpdateStopNumberTexts(routeId);
            }
            if (player < kMilitarySlots) {
                // Camps are handled first, then troops. Both kinds share m_TroopMarkers, and the
                // flag later only decides which button template is used.
                for (const bool isTroop : {false, true}) {
                    const std::vector<int32>& units =
                        isTroop ? island->GetTroopList(player) : island->GetCampList(player);
                    for (const int32 hid : units) {
                        const CHandle* unit = Living(m_GameEngine, hid);
                        // The military property is checked before the cast below, so the
                        // camouflage flag can be read without a further null test.
                        if (unit == nullptr || !unit->HasProperty(PROPERTYTYPE_MILITARYOBJECT))
                            continue;
                        const auto* military =
                            static_cast<const CPropertyMilitaryObject*>(unit->GetProperty(PROPERTYTYPE_MILITARYOBJECT));
                        // A camouflaged unit of another player gets no marker, as that would give
                        // its position away. The local player's own camouflaged units are still
                        // shown. PruneMarkers applies the same rule to markers that already exist.
                        if (player != local && military->m_CamouflageActive)
                            continue;
                        const auto found = m_TroopMarkers.find(hid);
                        if (found != m_TroopMarkers.end() && Find(found->second.m_Name) != nullptr)
                            continue;
                        CreateTroopMarker(hid, isTroop);
                    }
                }
            }
        }
        // The ship list belongs to the player and not to an island, so ships are handled once per
        // player, after the island loop.
        const CPlayer* owner = m_GameEngine->GetPlayer(player);
        if (owner == nullptr)
            continue;
        for (const int32 hid : owner->m_Ships) {
            const CHandle* ship = Living(m_GameEngine, hid);
            // Ships that carry the military property get no ship marker; this map holds only the
            // others.
            if (ship == nullptr || ship->HasProperty(PROPERTYTYPE_MILITARYOBJECT))
                continue;
            const auto found = m_ShipMarkers.find(hid);
            if (found != m_ShipMarkers.end() && Find(found->second.m_HighlightName) != nullptr)
                continue;
            CreateShipMarker(hid);
        }
    }
    // New windows do not yet reflect the filters, discovery or the selected route. This pass has
    // to follow creation so that each warehouse shows just one of its three button variants.
    UpdateMarkerVisibility();
    AutoHideWarehouseNames();
}

// Drops markers whose object is gone, together with their windows. In each loop the windows are
// removed before the entry, because the entry holds their names, and erase returns the next
// iterator, so the iterator is advanced by hand only when nothing was erased.
void CStrategyMapWrapper::PruneMarkers()
{
    for (auto it = m_WarehouseMarkers.begin(); it != m_WarehouseMarkers.end();) {
        // A vanished warehouse survives as long as some route stops there. UpdateMarkerVisibility
        // then shows its destroyed variant while such a route is selected.
        if (Living(m_GameEngine, it->first) == nullptr && !IsRouteStop(it->first)) {
            for (const CZQString* name : {&it->second.m_ButtonName, &it->second.m_HighlightName,
                                          &it->second.m_DestroyedName, &it->second.m_LabelName})
                RemoveWindow(*name);
            it = m_WarehouseMarkers.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = m_ShipMarkers.begin(); it != m_ShipMarkers.end();) {
        if (Living(m_GameEngine, it->first) == nullptr) {
            for (const CZQString* name : {&it->second.m_HighlightName, &it->second.m_LineName, &it->second.m_ContextName})
                RemoveWindow(*name);
            it = m_ShipMarkers.erase(it);
        } else {
            ++it;
        }
    }
    const int32 local = LocalPlayer();
    for (auto it = m_TroopMarkers.begin(); it != m_TroopMarkers.end();) {
        const CHandle* unit = Living(m_GameEngine, it->first);
        bool gone = unit == nullptr;
        // A living foreign unit also loses its marker when it becomes camouflaged after the marker
        // was made. Own units are not tested, and a unit without the military property keeps its
        // marker.
        if (!gone && unit->m_PlayerID != local)
            if (const auto* military =
                    static_cast<const CPropertyMilitaryObject*>(unit->GetProperty(PROPERTYTYPE_MILITARYOBJECT)))
                gone = military->m_CamouflageActive;
        if (gone) {
            RemoveWindow(it->second.m_Name);
            it = m_TroopMarkers.erase(it);
        } else {
            ++it;
        }
    }
}

// --- The visibility pass ---------------------------------------------------------------------

void CStrategyMapWrapper::UpdateMarkerVisibility()
{
    // A set bit hides its kind of marker, so zero filters nothing. kFilterOwnOnly works on top of
    // the others and hides whatever does not belong to the local player.
    const uint32 F = m_FilterFlags;
    const int32 local = LocalPlayer();
    const CTradeRoute* selected = SelectedRoute();
    CWorldManager* world = m_GameEngine != nullptr ? m_GameEngine->GetWorldManager() : nullptr;
    // Leaving here skips the reset of m_PositionsDirty at the end, so the pass still counts as
    // outstanding.
    if (world == nullptr)
        return;
    auto discovered = [world](const POINT& tile) { return world->IsTileDiscovered(tile.x, tile.y); };

    for (auto& [hid, marker] : m_WarehouseMarkers) {
        const CHandle* object = Living(m_GameEngine, hid);
        int32 owner = -1;
        POINT tile{0, 0};
        if (object != nullptr) {
            owner = object->m_PlayerID;
            tile = PositionToTile(object->m_Position);
        } else if (selected != nullptr) {
            // With the object gone, its tile and owner come from the selected route's waypoint.
            // The cast is only there to call the non-const lookup; the route is not changed
            // through it.
            if (const CTradeRouteWaypoint* stop =
                    const_cast<CTradeRoute*>(selected)->FindWaypointByTarget(hid, 0, true)) {
                tile = PositionToTile(stop->m_waypointLocation);
                owner = stop->m_kontorID.playerID;
            }
        }
        const bool visited = selected != nullptr && selected->CountVisits(hid, true) > 0;
        const bool ownOnly = (F & kFilterOwnOnly) != 0 && owner != local;
        // All variants and the name label are hidden together, and the marker's position is left
        // untouched until it is shown again.
        if ((F & kFilterWarehouses) != 0 || !discovered(tile) || ownOnly) {
            for (const CZQString* name :
                 {&marker.m_ButtonName, &marker.m_HighlightName, &marker.m_DestroyedName, &marker.m_LabelName})
                Show(*name, false);
            continue;
        }
        // Exactly one of the three variants is shown: the plain button when the selected route
        // does not stop here, the highlight when it does and the object lives, and the destroyed
        // button when it does and the object is gone.
        Show(marker.m_ButtonName, !visited);
        Show(marker.m_HighlightName, visited && object != nullptr);
        Show(marker.m_DestroyedName, visited && object == nullptr);
        Show(marker.m_LabelName, (F & kFilterNames) == 0);
        // Only a living object can supply a map point. A destroyed stop keeps the place that
        // CreateWarehouseMarker or an earlier pass gave it.
        if (object != nullptr) {
            marker.m_Position = GetObjectMapPoint(hid);
            AlignWindowAt(Find(marker.m_ButtonName), 1, 1, marker.m_Position.x, marker.m_Position.y);
            AlignWindowAt(Find(marker.m_HighlightName), 1, 1, marker.m_Position.x, marker.m_Position.y);
            AlignWindowAt(Find(marker.m_DestroyedName), 0, 2, marker.m_Position.x, marker.m_Position.y);
        }
    }

    for (auto& [hid, marker] : m_ShipMarkers) {
        const CHandle* ship = Living(m_GameEngine, hid);
        const auto* property =
            ship != nullptr ? static_cast<const CPropertyShip*>(ship->GetProperty(PROPERTYTYPE_SHIP)) : nullptr;
        if (property == nullptr)
            continue;
        const bool own = ship->m_PlayerID == local;
        // Own ships count as discovered wherever they are; foreign ships depend on the tile under
        // them, which can change as they move.
        const bool isDiscovered = own || IsDiscovered(m_GameEngine, *ship);
        // TODO: a ship that a script takes off the map (its object state 3)
        // hides once the game's objects carry that state.
        const bool shown = !((F & kFilterShips) != 0 || !isDiscovered || ((F & kFilterOwnOnly) != 0 && !own));
        const int32 route = property->m_tradeRouteID;
        // A highlighted route takes precedence over the selected one. With route 5 highlighted and
        // route 3 selected, ships on 5 are emphasised and ships on 3 are not. The test against -1
        // keeps ships without a route from matching when no route is selected.
        const bool emphasised =
            m_HighlightedRouteID != -1 ? route == m_HighlightedRouteID : (m_SelectedRouteID != -1 && route == m_SelectedRouteID);
        Show(marker.m_HighlightName, shown);
        if (auto* highlight = dynamic_cast<CGUIWndButton*>(Find(marker.m_HighlightName)))
            highlight->SetToggled(own && emphasised, false);
        // Ships move, so the highlight is placed afresh on each pass and the tool-tip panel
        // follows to the same centre. Hidden ships skip this work and keep their last centre.
        if (shown) {
            marker.m_Centre = PlaceWindowAtObject(hid, marker.m_HighlightName.GetString(), 1, 1);
            AlignWindowAt(Find(marker.m_ContextName), 0, 2, marker.m_Centre.x, marker.m_Centre.y);
        }
        const CTradeRoute* shipRoute = m_TradeRouteManager != nullptr ? m_TradeRouteManager->FindRoute(route) : nullptr;
        // A line needs the selected route, a ship actively sailing it and at least two waypoints,
        // since one waypoint gives no leg to draw towards.
        const bool lineShown = route == m_SelectedRouteID && shipRoute != nullptr && property->m_isTradeRouteActive &&
                               shipRoute->m_Waypoints.size() > 1;
        // This pass only ever hides the line. Showing it is left to PlaceSelectedRouteShips, which
        // first has to work out its end points.
        if (!lineShown)
            Show(marker.m_LineName, false);
        if (shipRoute != nullptr && route == m_SelectedRouteID)
            UpdateShipEntry(route, shipRoute->GetShipIndex(hid), 0);
    }

    for (auto& [hid, marker] : m_TroopMarkers) {
        const CHandle* unit = Living(m_GameEngine, hid);
        if (unit == nullptr)
            continue;
        const bool shown = !((F & kFilterTroops) != 0 || !IsDiscovered(m_GameEngine, *unit) ||
                             ((F & kFilterOwnOnly) != 0 && unit->m_PlayerID != local));
        Show(marker.m_Name, shown);
        // Only units that can walk are placed again. The others keep the position they were given
        // in CreateTroopMarker.
        if (shown && unit->HasProperty(PROPERTYTYPE_WALKING))
            marker.m_Position = PlaceWindowAtObject(hid, marker.m_Name.GetString(), 1, 1);
    }

    for (auto& [hid, marker] : m_NeutralBuildingMarkers) {
        const CHandle* building = Living(m_GameEngine, hid);
        if (building == nullptr)
            continue;
        // Neutral buildings never count as the player's own, so the own-only filter hides them all
        // without an owner test.
        const bool shown =
            !((F & kFilterNeutralBuildings) != 0 || !IsDiscovered(m_GameEngine, *building) || (F & kFilterOwnOnly) != 0);
        Show(marker.m_Name, shown);
    }
    m_PositionsDirty = false;
}

// --- Making the markers ----------------------------------------------------------------------

void CStrategyMapWrapper::CreateWarehouseMarker(int32 hid)
{
    // Builds all window variants of one warehouse at once and records their names. It has to work
    // without a living object too, for destroyed stops: the GUID is then -1, the colour white, and
    // the position comes from a route's waypoint.
    CGUIWnd* placeholder = Placeholder();
    const CHandle* object = Living(m_GameEngine, hid);
    CPlayer* owner = OwnerOf(m_GameEngine, object);
    const uint32 colour = ColourOf(owner);
    const int32 guid = object != nullptr ? object->m_GUID : -1;
    const CZQString hidText = Number(hid);

    CStrategyMapWarehouseMarker marker;
    // The window name is the link between a marker and its windows: the map prefix, a fixed text
    // and the HID, so HID 42 ends in DYNWAREHOUSE_42. Other methods build the names of the number
    // and switch windows from the same pattern, so a change here must be made there as well.
    marker.m_ButtonName = Name("%sDYNWAREHOUSE_%d", hid);
    marker.m_HighlightName = Name("%sDYNWAREHOUSE_HIGHLIGHT_%d", hid);
    marker.m_DestroyedName = Name("%sDYNWAREHOUSE_DESTROYED_%d", hid);

    if (CGUIWndButton* button =
            Elements().CreateButton("TRADEROUTE_DYNBUTTON_WAREHOUSE", marker.m_ButtonName.GetString(), placeholder)) {
        Bind(button, "OnLeftClick", "STRATEGYMAP_DYNWAREHOUSE_LCLICK", hidText);
        button->SetColor(colour);
        button->SetStateToolTipSetting(ObjectToolTip(*button, guid, hid), 4);
        if (owner != nullptr && owner->m_Type == 3)
            if (CGUIWndLabel* emblem = Elements().CreateLabel("TRADEROUTE_DYNBUTTON_WAREHOUSE_ICONLABEL",
                                                              Name("%sDYNWAREHOUSE_ICONLABEL_%d", hid).GetString(),
                                                              button))
                emblem->SetIconGUID(owner->m_ProfileGUID);
    }
    // Kept in a variable outside the test because the icon and the number background below are
    // created as its children.
    CGUIWndButton* highlight = Elements().CreateButton("TRADEROUTE_DYNBUTTON_WAREHOUSE_HIGHLIGHT",
                                                       marker.m_HighlightName.GetString(), placeholder);
    if (highlight != nullptr) {
        Bind(highlight, "OnLeftClick", "STRATEGYMAP_DYNWAREHOUSE_LCLICK", hidText);
        Bind(highlight, "OnRightClick", "STRATEGYMAP_DYNWAREHOUSE_RCLICK", hidText);
        // Starts hidden; UpdateMarkerVisibility shows it once the selected route stops here.
        highlight->SetVisible(false, true, false);
        highlight->SetStateToolTipSetting(ObjectToolTip(*highlight, guid, hid), 4);
    }
    if (CGUIWndButton* destroyed = Elements().CreateButton("TRADEROUTE_DYNBUTTON_WAREHOUSE_DESTROYED",
                                                           marker.m_DestroyedName.GetString(), placeholder)) {
        // The destroyed variant reacts to the right click only, unlike the highlight, which binds
        // both buttons.
        Bind(destroyed, "OnRightClick", "STRATEGYMAP_DYNWAREHOUSE_RCLICK", hidText);
        destroyed->SetVisible(false, true, false);
    }
    if (CGUIWndLabel* icon = Elements().CreateLabel("TRADEROUTE_WAYPOINTICON",
                                                    Name("%sDYNWAREHOUSE_HIGHLIGHT_ICON_%d", hid).GetString(), highlight);
        icon != nullptr && owner != nullptr) {
        // The object cannot be null at this point, because OwnerOf returns an owner only for an
        // object that was found.
        if (object->m_PlayerID == LocalPlayer()) {
            const CPropertyDataContainer* data = object->GetPropertyData();
            const CPropertyDataBuilding* building = data != nullptr ? data->GetBuilding() : nullptr;
            if (g_pGUIBalancing != nullptr) {
                const StrategymapSettings& settings = g_pGUIBalancing->GetStrategymapSettings();
                // Missing building data falls into the second case, so the harbour master's icon
                // is also the fallback.
                icon->SetIconGUID(building != nullptr && building->GetBuildingType() == CIsland::CATEGORY_KONTOR
                                      ? settings.m_WaypointLoadIcon
                                      : settings.m_HarborMastersOfficeIcon);
            }
        } else {
            icon->SetIconGUID(owner->m_ProfileGUID);
        }
    }
    if (CGUIWndLabel* background = Elements().CreateLabel(
            "TRADEROUTE_WAYPOINT_INDEX_BG", Name("%sDYNWAREHOUSE_HIGHLIGHT_BG_%d", hid).GetString(), highlight)) {
        if (CGUIWndLabel* frame = Elements().CreateLabel("TRADEROUTE_WAYPOINT_INDEX_FRAME",
                                                         Name("%sDYNWAREHOUSE_HIGHLIGHT_FRAME_%d", hid).GetString(),
                                                         background))
            frame->SetColor(colour);
        Elements().CreateLabel("TRADEROUTE_WAYPOINT_INDEX_NUMBER",
                               Name("%sDYNWAREHOUSE_HIGHLIGHT_NUMBER_%d", hid).GetString(), background);
    }

    if (object != nullptr) {
        marker.m_Position = GetObjectMapPoint(hid);
        AlignWindowAt(Find(marker.m_ButtonName), 1, 1, marker.m_Position.x, marker.m_Position.y);
        AlignWindowAt(highlight, 1, 1, marker.m_Position.x, marker.m_Position.y);
        AlignWindowAt(Find(marker.m_DestroyedName), 0, 2, marker.m_Position.x, marker.m_Position.y);
    } else if (m_TradeRouteManager != nullptr) {
        // Without an object, the first route that stops at this HID provides the position from its
        // first matching waypoint. One is enough, hence the break. Only the destroyed button is
        // placed, as it is the one shown for a visited stop whose object is gone.
        for (CTradeRoute& route : m_TradeRouteManager->m_TradeRoutes)
            if (const CTradeRouteWaypoint* stop = route.FindWaypointByTarget(hid, 0, true)) {
                CFixedVector3 position;
                stop->GetPosition(position);
                const SStrategyMapPoint point = WorldToMap(position.m_x, position.m_z);
                AlignWindowAt(Find(marker.m_DestroyedName), 0, 2, point.x, point.y);
                break;
            }
    }
    m_WarehouseMarkers[hid] = marker;
}

void CStrategyMapWrapper::CreateShipMarker(int32 hid)
{
    // Own and foreign ships get different templates and behaviour: only own ships can be clicked
    // and have a route line, while foreign ones take their owner's colour on the highlight as
    // well. Both get a tool-tip panel.
    CGUIWnd* placeholder = Placeholder();
    const CHandle* ship = Living(m_GameEngine, hid);
    const CPlayer* owner = OwnerOf(m_GameEngine, ship);
    const uint32 colour = ColourOf(owner);
    const bool own = ship != nullptr && ship->m_PlayerID == LocalPlayer();
    const int32 guid = ship != nullptr ? ship->m_GUID : -1;

    CStrategyMapShipMarker marker;
    marker.m_HighlightName = Name("%sDYNSHIP_HIGHLIGHT_%d", hid);
    CGUIWndButton* highlight =
        Elements().CreateButton(own ? "TRADEROUTE_DYNBUTTON_SHIP_HIGHLIGHT" : "TRADEROUTE_FOREIGN_DYNBUTTON_SHIP_HIGHLIGHT",
                                marker.m_HighlightName.GetString(), placeholder);
    if (highlight != nullptr) {
        if (own) {
            CZQString click;
            click.Format("195003; %d", hid);
            Bind(highlight, "OnLeftClick", "STRATEGYMAP_DYNSHIP_LCLICK", click);
            Bind(highlight, "OnRightClick", "STRATEGYMAP_DYNSHIP_RCLICK", Number(hid));
        } else {
            highlight->SetColor(colour);
        }
        highlight->SetStateToolTipSetting(ObjectToolTip(*highlight, guid, hid), 0);
    }
    if (CGUIWndLabel* label = Elements().CreateLabel(own ? "TRADEROUTE_DYNBUTTON_SHIP" : "TRADEROUTE_DYNBUTTON_FOREIGN_SHIP",
                                                     Name("%sDYNSHIP_%d", hid).GetString(), highlight)) {
        label->SetColor(colour);
        label->SetToolTipSetting(ObjectToolTip(*label, guid, hid));
    }
    // Foreign ships have no line window. PlaceSelectedRouteShips therefore tests the line for null
    // before using it.
    if (own) {
        marker.m_LineName = Name("%sDYNSHIP_LINE_%d", hid);
        if (CGUIWndDotlineButton* line = Elements().CreateDotlineButton("", marker.m_LineName.GetString(), placeholder);
            line != nullptr && g_pGUIBalancing != nullptr) {
            const RouteLineSetting& setting = g_pGUIBalancing->GetStrategymapSettings().m_RouteLines[1];
            line->SetTexture(m_ShipLineTexture);
            line->SetPattern(setting.m_Width);
            line->SetColor(static_cast<uint32>(setting.m_Color));
            line->SetOption(setting.m_AdditiveBlending ? 1 : 0);
            // The scale is a fixed-point value with 12 fraction bits, given in percent. A stored
            // 409600 is 100.0 after the division by 4096 and becomes a factor of 1.0.
            line->SetLengthFactor(static_cast<float>(setting.m_Scale) / 4096.0f * 0.01f);
            // The velocity uses the same 12 fraction bits, but only its whole part is passed on:
            // 10000 / 4096 gives 2.
            line->SetFurtherValue(static_cast<int32>(setting.m_Velocity / 4096));
        }
    }
    // The panel has to be made first, since its name becomes the parameter of the two mouse events
    // that show and hide it.
    marker.m_ContextName = CreateShipToolTip(hid, "DYNSHIP_");
    CZQString enter;
    enter.Format("%s; true", marker.m_ContextName.GetString());
    CZQString exit;
    exit.Format("%s; false", marker.m_ContextName.GetString());
    Bind(highlight, "OnMouseEnterIncludingChildren", "SETVISIBLE", enter);
    Bind(highlight, "OnMouseExitIncludingChildren", "SETVISIBLE", exit);
    // Placing the highlight yields the centre that the panel is then aligned to, so these two
    // calls cannot be swapped.
    marker.m_Centre = PlaceWindowAtObject(hid, marker.m_HighlightName.GetString(), 1, 1);
    AlignWindowAt(Find(marker.m_ContextName), 0, 2, marker.m_Centre.x, marker.m_Centre.y);
    m_ShipMarkers[hid] = marker;
}

// Builds the hidden tool-tip panel of a ship as a box with body, header and separator, and returns
// the panel's name. The name is returned even if the panel could not be created, so callers have
// to look the window up and cannot take its existence from the name.
CZQString CStrategyMapWrapper::CreateShipToolTip(int32 hid, const char* kind)
{
    // Names are joined as prefix, kind, part and HID with no separator before the number: kind
    // "DYNSHIP_", part "CONTEXT_BOX" and HID 7 end in DYNSHIP_CONTEXT_BOX7.
    auto part = [&](const char* what) {
        CZQString name;
        name.Format("%s%s%s%d", kPrefix, kind, what, hid);
        return name;
    };
    const CHandle* ship = Living(m_GameEngine, hid);
    const int32 guid = ship != nullptr ? ship->m_GUID : -1;
    const CZQString panelName = part("CONTEXT");
    CGUIWndLabel* panel = Elements().CreateLabel("TRADEROUTE_TOOLTIP_ENTITY", panelName.GetString(), Placeholder());
    if (panel == nullptr)
        return panelName;
    // The panel stays hidden until the mouse enters the ship's highlight.
    panel->SetVisible(false, true, false);
    const SStrategyMapPoint point = GetObjectMapPoint(hid);
    AlignWindowAt(panel, 0, 2, point.x, point.y);
    Bind(panel, "OnRender", "FITSIZETOCHILDREN", CZQString(""));
    CGUIWndBoxLayout* box =
        Elements().CreateBoxLayout("TOOLTIP_TITLED_BOX_TEMPLATE", part("CONTEXT_BOX").GetString(), panel);
    Bind(box, "OnRender", "FITSIZETOCHILDREN", CZQString(""));
    CGUIWndLabel* body = Elements().CreateLabel("TRADEROUTE_TOOLTIP_BODY", part("CONTEXT_BODY").GetString(), box);
    CGUIWndLabel* header = Elements().CreateLabel("TRADEROUTE_TOOLTIP_HEADER", part("CONTEXT_HEADER").GetString(), box);
    Elements().CreateLabel("TOOLTIP_TITLED_SEPARATOR_TEMPLATE", part("CONTEXT_SEPARATOR").GetString(), box);
    if (body != nullptr) {
        // The body's own format is copied and given the ship's GUID and HID, so the font and
        // layout settings of the template are kept. The body text names no ship itself and depends
        // on these two values. The header reuses the same format.
        CTextFormat format = body->GetTextElement().GetFormat();
        format.SetFirstGUID(guid);
        format.SetFirstHID(hid);
        body->SetTextFormat(format);
        body->SetTextA(CZQString("[SHIPINFO]"), false);
        if (header != nullptr) {
            header->SetTextFormat(format);
            CZQString title;
            // Unlike the body, the title carries the GUID and HID inside its tags.
            title.Format("[AUTOSIZE_ICONGUID %d] [HANDLE_NAME %d]", guid, hid);
            header->SetTextA(title, false);
        }
    }
    return panelName;
}

// Makes the single button of a camp or troop. Unlike a warehouse, a unit that has vanished gets no
// entry at all, since nothing else could tell where to put it.
void CStrategyMapWrapper::CreateTroopMarker(int32 hid, bool isTroop)
{
    const CHandle* unit = Living(m_GameEngine, hid);
    if (unit == nullptr)
        return;
    CStrategyMapTroopMarker marker;
    marker.m_Name = Name("%sDYNTROOP_%d", hid);
    if (CGUIWndButton* button = Elements().CreateButton(isTroop ? "TRADEROUTE_DYNBUTTON_TROOP" : "TRADEROUTE_DYNBUTTON_CAMP",
                                                        marker.m_Name.GetString(), Placeholder())) {
        button->SetStateToolTipSetting(ObjectToolTip(*button, unit->m_GUID, hid), 4);
        button->SetColor(ColourOf(OwnerOf(m_GameEngine, unit)));
    }
    // The window is found again by name, so the button must have been created before this call.
    // The position is kept for units that do not walk, which UpdateMarkerVisibility does not place
    // again.
    marker.m_Position = PlaceWindowAtObject(hid, marker.m_Name.GetString(), 1, 1);
    m_TroopMarkers[hid] = marker;
}

void CStrategyMapWrapper::CreateNeutralBuildingMarker(int32 hid)
{
    const CHandle* building = Living(m_GameEngine, hid);
    if (building == nullptr)
        return;
    CStrategyMapNeutralBuildingMarker marker;
    marker.m_Name = Name("%sDYNNEUTRALBUILDING_%d", hid);
    if (CGUIWndButton* button =
            Elements().CreateButton("TRADEROUTE_DYNBUTTON_NEUTRALBUILDING", marker.m_Name.GetString(), Placeholder())) {
        button->SetStateToolTipSetting(ObjectToolTip(*button, building->m_GUID, hid), 4);
        // The owner's profile icon is set only for a valid player; otherwise the template's own
        // icon remains.
        if (const CPlayer* owner = OwnerOf(m_GameEngine, building))
            button->SetIconGUID(owner->m_ProfileGUID, false);
    }
    marker.m_Position = PlaceWindowAtObject(hid, marker.m_Name.GetString(), 1, 1);
    m_NeutralBuildingMarkers[hid] = marker;
}

// Creates or reuses the handle that sits on a route line. The name is built from the route and the
// running number, while the waypoint ID appears only in the event parameter: route 3, waypoint 12,
// number 0 gives DOTLINE_MODIFIER_3_0 with the parameter "3;12".
CZQString CStrategyMapWrapper::CreateLineModifier(int32 routeId, int32 waypointId, int32 number, const POINT& point,
                                                  bool withRightClick, CGUIWnd* parent)
{
    CZQString name;
    name.Format("%sDOTLINE_MODIFIER_%d_%d", kPrefix, routeId, number);
    CGUIWnd* button = Find(name);
    if (button != nullptr) {
        // A reused button may still carry the parameter of another waypoint, so its handlers are
        // removed before the new ones are bound. This also takes away the right click when
        // withRightClick is false. The parent argument matters only for a new button.
        button->RemoveEventHandler("OnLeftButtonDown");
        button->RemoveEventHandler("OnRightClick");
    } else {
        button = Elements().CreateButton("TRADEROUTE_LINE_MODIFIER", name.GetString(), parent);
    }
    AlignWindowAt(button, 0, 2, point.x, point.y);
    CZQString parameter;
    parameter.Format("%d;%d", routeId, waypointId);
    Bind(button, "OnLeftButtonDown", "STRATEGYMAP_LINEMODIFIER_LDOWN", parameter);
    if (withRightClick)
        Bind(button, "OnRightClick", "STRATEGYMAP_LINEMODIFIER_RCLICK", parameter);
    return name;
}

// --- The selected route's state on the warehouse markers ------------------------------------

void CStrategyMapWrapper::UpdateWarehouseStopNumbers(int32 routeId, bool onlyStops)
{
    const CTradeRoute* route = m_TradeRouteManager != nullptr ? m_TradeRouteManager->FindRoute(routeId) : nullptr;
    // The method does its work only when onlyStops is set; otherwise it returns without touching
    // any marker.
    if (route == nullptr || !onlyStops)
        return;
    for (auto& [hid, marker] : m_WarehouseMarkers) {
        // Destroyed stops are passed over, because the number sits on the highlight and they show
        // the destroyed button instead.
        if (Living(m_GameEngine, hid) == nullptr || route->CountVisits(hid, true) == 0)
            continue;
        Show(Name("%sDYNWAREHOUSE_HIGHLIGHT_SWITCH_%d", hid), false);
        // The template is applied again only when the highlight currently has a different one. The
        // window is then aligned once more, as a template can change its size and so its place
        // around the map point.
        if (CGUIWnd* highlight = Find(marker.m_HighlightName);
            highlight != nullptr &&
            highlight->GetTemplateIndex() != GetGUIElementMap().GetElementId("TRADEROUTE_DYNBUTTON_WAREHOUSE_HIGHLIGHT")) {
            highlight->ApplyTemplateByName("TRADEROUTE_DYNBUTTON_WAREHOUSE_HIGHLIGHT");
            marker.m_Position = GetObjectMapPoint(hid);
            AlignWindowAt(highlight, 1, 1, marker.m_Position.x, marker.m_Position.y);
        }
        // A route may stop at the same warehouse several times, and m_ShownVisit chooses which of
        // these visits is meant. The index counts from 0 and the player sees it from 1, so index 2
        // is shown as "3".
        const int32 stop = route->GetWaypointIndexByTarget(hid, marker.m_ShownVisit);
        GetGUIElementMap()
            .GetElementOrDummy<CGUIWndLabel>(Name("%sDYNWAREHOUSE_HIGHLIGHT_NUMBER_%d", hid))
            ->SetTextA(Number(stop + 1), false);
    }
}

// Brings m_ShownVisit back into range after the route has lost stops, so that later lookups by
// visit find a waypoint.
void CStrategyMapWrapper::ClampWarehouseVisits(int32 routeId)
{
    const CTradeRoute* route = m_TradeRouteManager != nullptr ? m_TradeRouteManager->FindRoute(routeId) : nullptr;
    if (route == nullptr)
        return;
    ForEachMarkedStop(*route, m_WarehouseMarkers, [&](int32 hid, CStrategyMapWarehouseMarker& marker) {
        const int32 visits = route->CountVisits(hid, true);
        // With 3 visits a stored 4 becomes 2. With 0 visits the inner minimum is -1, and the outer
        // maximum lifts it to 0.
        marker.m_ShownVisit = std::max(0, std::min(marker.m_ShownVisit, visits - 1));
    });
}

// Fills the ware buttons of each marked stop from the waypoint of the visit currently shown. It
// reads m_ShownVisit, so that value has to be updated before the call.
void CStrategyMapWrapper::UpdateWarehouseWareSlots()
{
    CTradeRoute* route = m_TradeRouteManager != nullptr ? m_TradeRouteManager->FindRoute(m_SelectedRouteID) : nullptr;
    if (route == nullptr)
        return;
    ForEachMarkedStop(*route, m_WarehouseMarkers, [&](int32 hid, const CStrategyMapWarehouseMarker& marker) {
        const CTradeRouteWaypoint* stop = route->FindWaypointByTarget(hid, marker.m_ShownVisit, true);
        if (stop == nullptr)
            return;
        // The fixed limit keeps the index into m_ware at 5 or below, even if m_MaxWareSlots is
        // larger.
        for (int32 slot = 0; slot < m_MaxWareSlots && slot <= 5; ++slot) {
            CZQString name;
            name.Format("%sDYNWAREHOUSE_CONTEXT_WARE%d_%d", kPrefix, hid, slot);
            CGUIWndButton* button = GetGUIElementMap().GetElementOrDummy<CGUIWndButton>(name);
            const STradeSlot& ware = stop->m_ware[static_cast<size_t>(slot)];
            // Product type 0 marks an empty slot, whose button is hidden.
            button->SetVisible(ware.m_productType != 0, true, false);
            button->SetToggled(ware.m_tradeType != -1, false);
            // Types 0 to 67 are product numbers and are translated to an icon GUID; any other
            // value is used as the GUID directly. Type 12 goes through the lookup, while 68 is
            // passed on unchanged. The same happens to all types while the balancing data is not
            // loaded.
            const bool product = ware.m_productType >= 0 && ware.m_productType <= 67 && g_pGUIBalancing != nullptr;
            button->SetIconGUID(product ? g_pGUIBalancing->GetProductIconGUID(ware.m_productType) : ware.m_productType,
                                false);
        }
    });
}

void CStrategyMapWrapper::RefreshRoutePanel(int32 routeId)
{
    const CTradeRoute* route = m_TradeRouteManager != nullptr ? m_TradeRouteManager->FindRoute(routeId) : nullptr;
    if (route == nullptr)
        return;
    std::vector<int32> stops;
    route->GetStopWaypointIDs(stops);
    // The larger of the two counts is used so that entries left from a longer route are updated
    // too. With 3 stops and 5 existing entries, indices 0 to 4 are all visited. The ships below
    // follow the same rule.
    const int32 stopCount = std::max(static_cast<int32>(stops.size()), m_WaypointEntityCount);
    for (int32 index = 0; index < stopCount; ++index)
        UpdateStopEntry(index, routeId);
    const int32 shipCount = std::max(static_cast<int32>(route->m_Ships.size()), m_ShipEntityCount);
    for (int32 index = 0; index < shipCount; ++index)
        UpdateShipEntry(routeId, index, 0);
}

// Draws, for each ship of the selected route, the line from its marker to the nearest point of the
// leg it is sailing, then updates the button and text for adding ships. The markers must already
// be in place, because the line starts from the highlight's current rectangle.
void CStrategyMapWrapper::PlaceSelectedRouteShips()
{
    CTradeRoute* route = m_TradeRouteManager != nullptr ? m_TradeRouteManager->FindRoute(m_SelectedRouteID) : nullptr;
    if (route == nullptr)
        return;
    for (const int32 hid : route->m_Ships) {
        const CHandle* ship = Living(m_GameEngine, hid);
        const auto found = m_ShipMarkers.find(hid);
        if (ship == nullptr || !ship->HasProperty(PROPERTYTYPE_TRANSPORT) || found == m_ShipMarkers.end())
            continue;
        const auto* property = static_cast<const CPropertyShip*>(ship->GetProperty(PROPERTYTYPE_SHIP));
        if (property == nullptr)
            continue;
        // Stays false if the ship has no active route, a window is missing or a waypoint cannot be
        // found. The line is then hidden below and does not keep its old end points.
        bool placed = false;
        auto* line = dynamic_cast<CGUIWndDotlineButton*>(Find(found->second.m_LineName));
        const CGUIWnd* highlight = Find(found->second.m_HighlightName);
        if (property->HasActiveTradeRoute() && line != nullptr && highlight != nullptr) {
            // The leg runs from the ship's current waypoint to the one that follows it in the
            // route. Both are needed to draw anything.
            const CTradeRouteWaypoint* current = route->FindWaypoint(property->m_currentWaypointOnTradeRoute);
            const CTradeRouteWaypoint* next =
                route->FindWaypoint(route->GetNextWaypointID(property->m_currentWaypointOnTradeRoute));
            if (current != nullptr && next != nullptr) {
                CFixedVector3 from;
                CFixedVector3 to;
                current->GetPosition(from);
                next->GetPosition(to);
                const SStrategyMapPoint a = WorldToMap(from.m_x, from.m_z);
                const SStrategyMapPoint b = WorldToMap(to.m_x, to.m_z);
                const RECT rect = const_cast<CGUIWnd*>(highlight)->GetRect(true);
                const POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
                // The coordinates are turned into fixed point with 12 fraction bits for the vector
                // maths, and widened to 64 bits before the shift so that large values do not
                // overflow. For a leg from (0,0) to (100,0) and a ship at (40,30) the nearest
                // point is (40,0): 40 is stored as 163840, and shifting it back by 12 gives 40
                // again.
                const CFixedVector2 nearest = CFixedVector2(int64{centre.x} << 12, int64{centre.y} << 12)
                    .ClosestPointOnSegment(CFixedVector2(int64{a.x} << 12, int64{a.y} << 12),
                                           CFixedVector2(int64{b.x} << 12, int64{b.y} << 12));
                line->SetLine(centre, POINT{static_cast<LONG>(nearest.m_x >> 12), static_cast<LONG>(nearest.m_z >> 12)},
                              true);
                // Read after SetLine, because the rectangle depends on the new end points. Its
                // middle is stored as the line's point.
                const RECT lineRect = line->GetRect(true);
                found->second.m_LinePoint = {(lineRect.left + lineRect.right) / 2, (lineRect.top + lineRect.bottom) / 2};
                placed = true;
            }
        }
        // While a different route is highlighted, the selected route's lines are hidden even if
        // they were placed.
        if (line != nullptr)
            line->SetVisible(placed && (m_HighlightedRouteID == -1 || m_HighlightedRouteID == m_SelectedRouteID), true,
                             false);
    }
    const CPlayer* player = m_GameEngine != nullptr ? m_GameEngine->GetPlayer(LocalPlayer()) : nullptr;
    if (player == nullptr)
        return;
    // The player can add a ship only while owning more ships than the route holds. With 2 of 5 on
    // the route the button is enabled; with 5 of 5 it is disabled and the other text is shown.
    const bool moreShips = route->m_Ships.size() < player->m_Ships.size();
    m_StrategymapNewshipButton->SetEnabled(moreShips);
    if (g_pGUIBalancing != nullptr) {
        const StrategymapSettings& settings = g_pGUIBalancing->GetStrategymapSettings();
        m_StrategymapNoship->SetTextGUID(moreShips ? settings.m_AddShipsText : settings.m_NoShipsText, false);
    }
}

// Steps a warehouse on to its next visit on the selected route and refreshes the ware buttons and
// the stop number to match. An unknown HID or a missing route changes nothing; every path returns
// 1.
int32 CStrategyMapWrapper::OnStrategymapToggleWarehouse(int32 hid, const CGUIEventContext& /*context*/)
{
    CTradeRoute* route = m_TradeRouteManager != nullptr ? m_TradeRouteManager->FindRoute(m_SelectedRouteID) : nullptr;
    const auto found = m_WarehouseMarkers.find(hid);
    if (route == nullptr || found == m_WarehouseMarkers.end())
        return 1;
    const int32 visits = route->CountVisits(hid, true);
    // Besides having nothing to show, a count of zero would make the modulo below divide by zero.
    if (visits <= 0)
        return 1;
    // The visits are cycled through: with 3 of them the value goes 0, 1, 2 and back to 0.
    found->second.m_ShownVisit = (found->second.m_ShownVisit + 1) % visits;
    UpdateWarehouseWareSlots();
    const int32 stop = route->GetWaypointIndexByTarget(hid, found->second.m_ShownVisit);
    GetGUIElementMap()
        .GetElementOrDummy<CGUIWndLabel>(Name("%sDYNWAREHOUSE_HIGHLIGHT_NUMBER_%d", hid))
        ->SetTextA(Number(stop + 1), false);
    return 1;
}
