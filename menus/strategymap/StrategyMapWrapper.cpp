/*
 * Runs the life cycle, the per-frame update and the inbound queue of the strategy map, which is
 * both a menu binding and a child window of the dialog's placeholder. The game side only appends
 * small integer messages under a lock; Update takes them out on the GUI side and turns them into
 * panel changes, or into one rebuild request while the map is hidden. Construction comes first,
 * then SetGameEngine, and BindTradeRoutes must run before any route can be looked up. Windows,
 * routes and stops are found again by name or id at each use instead of being kept as pointers;
 * the engine and the player's route manager are the borrowed exceptions.
 */
#include "menus/strategymap/StrategyMapWrapper.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Island/Island.h"
#include "Game/Player.h"
#include "Game/TradeRouteManager.h"
#include "Components2/GOP/GOPManager.h"
#include "Components2/GOP/IslandRecord.h"
#include "al/ALGUI.h"
#include "al/ALImplementation.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIWndCreateParams.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndComboBox.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndSlider.h"
#include "gui/text/Editfield.h"

#include <utility>

QUOR_OM_BASE_BODY(StrategymapBase, QUOR_STRATEGYMAP_ELEMENTS, QUOR_STRATEGYMAP_EVENTS)
PopupTraderouteWareModifierBase::PopupTraderouteWareModifierBase() : CMenuBinding(0)
{
    // The header declares this class's members from the same element list, so an element added to
    // the list reaches both the declaration and this constructor.
    QUOR_WARE_MODIFIER_ELEMENTS(QUOR_OM_NO_NAMED, QUOR_OM_FILL)
}

CStrategyMapWrapper::Creator CStrategyMapWrapper::s_Creator = nullptr;

namespace
{

// The parent-owned flag of the default parameters: the wrapper owns its window.
constexpr uint32 kParentOwnedFlag = 0x200000;
constexpr const char* kDropDownTemplate = "TRADEROUTE_DROPDOWN_BUTTON_COLOR";

} // namespace

CStrategyMapWrapper::CStrategyMapWrapper() : CGUIWnd(CGUIWndCreateParams(), 0, true, nullptr)
{
    // Without balancing data the slot count stays 0.
    if (g_pGUIBalancing != nullptr)
        m_MaxWareSlots = g_pGUIBalancing->GetMaxTransportSlots();
    // Without a loaded dialog there is no placeholder: the window then gets no parent, and
    // m_PlaceholderRect stays all zero. The stored rectangle is the one in screen coordinates,
    // while the window is sized from the placeholder's other rectangle.
    if (CGUIWnd* placeholder = Placeholder()) {
        m_PlaceholderRect = placeholder->GetScreenRect(false);
        placeholder->AddChild(this);
        const RECT rect = placeholder->GetRect(false);
        SetRect(rect.left, rect.top, rect.right, rect.bottom);
    }
    SetMouseTransparent(true);
    SetFlag(kParentOwnedFlag, false);
    // The line textures need the render side's layer: they are loaded when
    // the engine is set, right after construction.
    if (CGUICore::GetInstance() != nullptr) {
        m_StrategymapNewwaypointButton->TakeListColorsFromTemplate(kDropDownTemplate);
        m_StrategymapNewshipButton->TakeListColorsFromTemplate(kDropDownTemplate);
    }
    // The manager is handed this object's address, so the destructor has to take it out again.
    CSingletonTemplate<CDragAndDropManager>::GetInstance()->RegisterDropListener(this);
}

CStrategyMapWrapper::~CStrategyMapWrapper()
{
    // Undoes the construction in three steps: the drop registration, the textures, the place under
    // the parent. The textures are released through the engine, so the engine and its interface
    // must still be alive when the map is destroyed.
    CSingletonTemplate<CDragAndDropManager>::GetInstance()->UnregisterDropListener(this);
    if (m_GameEngine != nullptr)
        if (CALImplementation* layer = m_GameEngine->GetGameInterface())
            if (CALGUI* gui = layer->GetGUI()) {
                if (m_RouteLineTexture != -1)
                    gui->ReleaseTexture(m_RouteLineTexture);
                if (m_ShipLineTexture != -1)
                    gui->ReleaseTexture(m_ShipLineTexture);
            }
    // The parent must not keep a child pointer to an object that is about to vanish.
    if (CGUIWnd* parent = GetParent())
        parent->RemoveChild(this, false);
}

void CStrategyMapWrapper::SetGameEngine(CGameEngine* gameEngine)
{
    m_GameEngine = gameEngine;
    // The engine pointer is stored in any case, null included. A route line texture other than -1
    // means an earlier call has loaded already, so setting the engine again does not create the
    // textures twice. If the render layer was not there yet, the value is still -1 and a later
    // call tries again.
    if (m_GameEngine == nullptr || g_pGUIBalancing == nullptr || m_RouteLineTexture != -1)
        return;
    if (CALImplementation* layer = m_GameEngine->GetGameInterface())
        if (CALGUI* gui = layer->GetGUI()) {
            const StrategymapSettings& settings = g_pGUIBalancing->GetStrategymapSettings();
            // Entry 0 of the line settings gives the texture of the routes, entry 1 that of the
            // ships.
            m_RouteLineTexture = gui->CreateTextureFromFile(settings.m_RouteLines[0].m_TexturePath.GetString());
            m_ShipLineTexture = gui->CreateTextureFromFile(settings.m_RouteLines[1].m_TexturePath.GetString());
        }
}

CGUIWnd* CStrategyMapWrapper::Placeholder() const
{
    if (CGUICore::GetInstance() == nullptr)
        return nullptr;
    return GetGUIElementMap().FindWnd(m_StrategymapPlaceholder.GetName().GetString());
}

bool CStrategyMapWrapper::IsShown() const
{
    const CGUIWnd* placeholder = Placeholder();
    return placeholder != nullptr && placeholder->IsVisible(true);
}

int32 CStrategyMapWrapper::LocalPlayer() const
{
    return m_GameEngine != nullptr ? m_GameEngine->m_CurPlayerID : -1;
}

const CTradeRoute* CStrategyMapWrapper::SelectedRoute() const
{
    return m_TradeRouteManager != nullptr && m_SelectedRouteID != -1 ? m_TradeRouteManager->FindRoute(m_SelectedRouteID)
                                                                      : nullptr;
}

// --- The per-frame update ------------------------------------------------------------------

void CStrategyMapWrapper::Update()
{
    // Runs before the visibility test so that the queue is emptied on a hidden map too; otherwise
    // it would grow for as long as the map stays closed.
    ExecuteDeferredCommands();
    if (m_GameEngine == nullptr || !IsShown())
        return;
    // Pairs each filter bit with the member that holds its button. A button appears pressed when
    // its bit is set, which means that its kind is hidden.
    static constexpr std::pair<uint32, GUINamedElement<CGUIWndButton> StrategymapBase::*> kFilterButtons[] = {
        {kFilterNames, &StrategymapBase::m_StrategymapFilterNames},
        {kFilterShips, &StrategymapBase::m_StrategymapFilterShips},
        {kFilterTroops, &StrategymapBase::m_StrategymapFilterTroops},
        {kFilterWarehouses, &StrategymapBase::m_StrategymapFilterWarehouses},
        {kFilterOwnOnly, &StrategymapBase::m_StrategymapFilterIamowner},
        {kFilterNeutralBuildings, &StrategymapBase::m_StrategymapFilterNeutralbuilding},
    };
    // The flags are the one source of the button state: it is written again on each shown frame,
    // so a handler needs to change only m_FilterFlags.
    for (const auto& [bit, button] : kFilterButtons)
        (this->*button)->SetToggled((m_FilterFlags & bit) != 0, false);
    RebuildMarkers();
    PlaceSelectedRouteShips();
    UpdateUserGuidance();
}

void CStrategyMapWrapper::RebuildPanelIfRequested()
{
    if (!m_PanelsNeedRebuild)
        return;
    // Cleared before the rebuild, so a request raised while RebuildPanel runs survives until the
    // next call.
    m_PanelsNeedRebuild = false;
    ++m_PanelRebuilds;
    RebuildPanel();
}

// --- Route notices -------------------------------------------------------------------------

void CStrategyMapWrapper::QueueNotice(int32 kind, std::vector<int32> arguments)
{
    // Only the vector is touched here, no window, because the callers run on the game's side. The
    // lock is held just for the append.
    std::lock_guard<std::mutex> lock(m_DeferredLock);
    m_DeferredCommands.emplace_back(kind, std::move(arguments));
}

std::vector<ZQ::NetComEngine2::CEventMessage> CStrategyMapWrapper::GetPendingNotices() const
{
    // The copy is finished before the lock is released, so the caller gets a consistent snapshot
    // and the queue stays as it was.
    std::lock_guard<std::mutex> lock(m_DeferredLock);
    return m_DeferredCommands;
}

void CStrategyMapWrapper::OnRouteCreated(int32 routeId) { QueueNotice(kNoticeRouteCreated, {routeId}); }
void CStrategyMapWrapper::OnRouteDeleted(int32 firstPanelIndex, int32 routeId)
{
    // The order of the arguments is a contract with the switch in ExecuteDeferredCommands, which
    // reads them by position: panel index 2 and route 7 travel as {2, 7} and arrive as
    // ApplyRouteDeleted(2, 7).
    QueueNotice(kNoticeRouteDeleted, {firstPanelIndex, routeId});
}
void CStrategyMapWrapper::UpdateRouteEntry(int32 panelIndex) { QueueNotice(kNoticeRouteEntry, {panelIndex}); }
void CStrategyMapWrapper::OnStopChanged(int32 waypointId, int32 routeId)
{
    QueueNotice(kNoticeStopChanged, {waypointId, routeId});
}
void CStrategyMapWrapper::OnStopsRemoved(int32 routeId, int32 firstStopIndex)
{
    QueueNotice(kNoticeStopsRemoved, {routeId, firstStopIndex});
}
void CStrategyMapWrapper::OnWareSlotChanged(int32 slot, int32 waypointId, int32 routeId)
{
    QueueNotice(kNoticeWareSlotChanged, {slot, waypointId, routeId});
}
void CStrategyMapWrapper::OnShipJoinedRoute(int32 routeId, int32 shipHID)
{
    QueueNotice(kNoticeShipJoined, {routeId, shipHID});
}
void CStrategyMapWrapper::OnShipLeftRoute(int32 routeId, int32 firstShipIndex, int32 shipHID)
{
    QueueNotice(kNoticeShipLeft, {routeId, firstShipIndex, shipHID});
}

void CStrategyMapWrapper::ExecuteDeferredCommands()
{
    std::vector<ZQ::NetComEngine2::CEventMessage> notices;
    {
        std::lock_guard<std::mutex> lock(m_DeferredLock);
        // Swapping keeps the lock short and lets the notices be applied without it. A notice
        // queued during the application therefore cannot deadlock on the non-recursive mutex; it
        // waits in the emptied queue for the next update.
        notices.swap(m_DeferredCommands);
    }
    // Leaving here also keeps a hidden map without news from asking for a rebuild.
    if (notices.empty())
        return;
    // A hidden map redraws nothing: its panel is rebuilt once when next shown.
    const CGUIWnd* frame = CGUICore::GetInstance() != nullptr ? GetGUIElementMap().FindWnd(m_Strategymap.GetName().GetString())
                                                              : nullptr;
    if (frame == nullptr || !frame->IsVisible(true)) {
        // The notices taken out are dropped with the local vector; this flag stands in for all of
        // them, whether there was one or fifty.
        m_PanelsNeedRebuild = true;
        return;
    }
    for (const ZQ::NetComEngine2::CEventMessage& notice : notices) {
        const std::vector<int32>& a = notice.GetData();
        // An argument that the message does not carry reads as -1, the value used here for no id
        // or index.
        auto at = [&a](size_t index) { return index < a.size() ? a[index] : -1; };
        switch (notice.GetId()) {
        case kNoticeRouteCreated: ApplyRouteCreated(at(0)); break;
        case kNoticeRouteDeleted: ApplyRouteDeleted(at(0), at(1)); break;
        case kNoticeRouteEntry: RefreshRouteEntryAt(at(0)); break;
        case kNoticeStopChanged: ApplyStopChanged(at(0), at(1)); break;
        case kNoticeStopsRemoved: ApplyStopsRemoved(at(0), at(1)); break;
        case kNoticeWareSlotChanged: ApplyWareSlotChanged(at(0), at(1), at(2)); break;
        case kNoticeShipJoined: ApplyShipJoinedRoute(at(0), at(1)); break;
        case kNoticeShipLeft: ApplyShipLeftRoute(at(0), at(1), at(2)); break;
        // Continues the loop, not the switch, so an unknown kind is not counted as applied.
        default: continue;
        }
        ++m_AppliedNotices;
    }
}

// --- What the game calls ------------------------------------------------------------------

void CStrategyMapWrapper::OnLevelStarted()
{
    ++m_LevelStarts;
    CWorldManager* world = m_GameEngine != nullptr ? m_GameEngine->GetWorldManager() : nullptr;
    if (world == nullptr)
        return;
    for (const auto& [islandId, island] : world->GetIslands()) {
        // The qualified call picks the base class's lookup, which gives the island's record; the
        // world manager's own GetIsland gives the island object, as used in ResolveStopWarehouse.
        const CIslandRecord* record = world->CGOPManager::GetIsland(islandId, false);
        if (record == nullptr)
            continue;
        // The second value of a slot is the building's HID; 0 or a negative value gets no marker.
        for (const auto& slot : record->NativeSlotConfigs)
            if (slot.second > 0)
                CreateNeutralBuildingMarker(slot.second);
    }
}

void CStrategyMapWrapper::BindTradeRoutes()
{
    CPlayer* player = nullptr;
    const int32 local = LocalPlayer();
    if (m_GameEngine != nullptr && local >= 0 && local < 30)
        player = m_GameEngine->GetPlayer(local);
    // Points into the player object, so it is valid only as long as that player is, and has to be
    // bound again when the local player changes. The rebuild is requested even when the result is
    // null.
    m_TradeRouteManager = player != nullptr ? &player->m_tradeRouteManager : nullptr;
    m_PanelsNeedRebuild = true;
}

void CStrategyMapWrapper::ClosePopups()
{
    if (CGUICore::GetInstance() == nullptr)
        return;
    const CGUIWnd* frame = GetGUIElementMap().FindWnd(m_Strategymap.GetName().GetString());
    if (frame == nullptr || !frame->IsVisible(false))
        return;
    for (const char* name : {"POPUP_WARES_VIEW", "OBJECTMENU_NEUTRAL_BASE", "OBJECTMENU_CSP_WAREHOUSE"})
        if (CGUIWnd* window = GetGUIElementMap().FindWnd(name))
            window->SetVisible(false, true, false);
    OnHighlightWaypointPanel(0, 1, CGUIEventContext());
}

void CStrategyMapWrapper::ShowTradeRoute(int32 routeId)
{
    // Recorded before the GUI is checked, so the route is remembered even when no window can be
    // opened.
    m_ShownRoute = routeId;
    if (CGUICore::GetInstance() != nullptr)
        if (CGUIWnd* window = GetGUIElementMap().FindWnd(m_Strategymap.GetName().GetString()))
            window->SetVisible(true, true, false);
    SelectRoute(routeId, true, false);
}

int32 CStrategyMapWrapper::GetSelectedPlayer() const
{
    // The panel index decides first: with no stop entry being edited the answer is -1, even if the
    // edit ids still name a stop.
    return m_EditWaypointPanelIndex >= 0 ? GetEditWaypointPlayer() : -1;
}

int32 CStrategyMapWrapper::ResolveStopWarehouse(const CTradeRouteWaypoint& stop) const
{
    const CKontorIdentifier& id = stop.m_kontorID;
    // A stop with HID 512 that is no trading post answers 512 without needing the world. With HID
    // -1, or with the trading post flag set, the island and player ids are looked up instead, and
    // a missing world or island gives -1.
    if (id.HID != -1 && !id.isKontor)
        return id.HID;
    CWorldManager* world = m_GameEngine != nullptr ? m_GameEngine->GetWorldManager() : nullptr;
    const CIsland* island = world != nullptr ? world->GetIsland(id.islandID) : nullptr;
    return island != nullptr ? island->GetWarehouseHID(id.playerID) : -1;
}

int32 CStrategyMapWrapper::GetEditWaypointPlayer() const
{
    if (m_TradeRouteManager == nullptr)
        return -1;
    const CTradeRouteWaypoint* stop = m_TradeRouteManager->FindWaypoint(m_EditRouteID, m_EditWaypointID);
    return stop != nullptr ? stop->m_kontorID.playerID : -1;
}

// --- Events of this window ----------------------------------------------------------------

int32 CStrategyMapWrapper::OnInitialiseStrategymap(const CGUIEventContext& /*context*/)
{
    BindTradeRoutes();
    return 1;
}

int32 CStrategyMapWrapper::OnToggleFilterButton(int32 bits, const CGUIEventContext& /*context*/)
{
    const uint32 mask = static_cast<uint32>(bits);
    // Several bits toggle as a group: they are cleared only if all of them are set, otherwise the
    // missing ones are added. With flags 0x03 and bits 0x06, the first press gives 0x07 and the
    // second 0x01.
    if ((m_FilterFlags & mask) == mask)
        m_FilterFlags &= ~mask;
    else
        m_FilterFlags |= mask;
    return 1;
}


CStrategyMapWrapper* CreateStrategyMapWrapper(CGameEngine* engine)
{
    auto* map = new CStrategyMapWrapper();
    // Has to follow the construction, since the constructor knows no engine and loads no textures.
    // The new object passes to the caller.
    map->SetGameEngine(engine);
    return map;
}
