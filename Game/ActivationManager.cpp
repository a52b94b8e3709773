/*
 * Keeps what the local player's interface has unlocked and tells the player about new buildings.
 * Reset gives the values of a new game, InitBuildingLists fills the lists of buildings not yet
 * announced, and ReportNewBuildings later removes those that have become buildable, with a message
 * and a blinking tab. The ware menus ask IsProductActive and ShowWareMenuTab, which rest on the
 * saved bit sets. Those bit sets throw on a position out of range, so indices are checked before
 * they are used.
 */
#include "Game/ActivationManager.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameMessageQueue.h"
#include "Game/Island/Island.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "Game/SharedRecords.h"
#include "Game/TradeRouteManager.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "engine/services/Logger.h"
#include "gui/core/GUIElementMap.h"
#include "gui/managers/BlinkManager.h"
#include "gui/widgets/GUIWndButton.h"

namespace
{

// The build-menu tab of each building list.
constexpr int32 kListTabs[CActivationManager::kBuildingListCount] = {7, 8, 9, 10, 5};
// Demand categories that start without the "new" mark.
constexpr int32 kOldDemandCategories[] = {1, 7};
// A product of that resident level is always shown.
constexpr int32 kAlwaysActiveProductLevel = 7;
constexpr int32 kIgnoredWareMenuTab = 11;
constexpr int32 kCmdWareSlot = 0x70000028;

CWorldManager* World()
{
    return g_GameEngine ? g_GameEngine->GetWorldManager() : nullptr;
}

} // namespace

void CActivationManager::Reset()
{
    m_isHonourEarned = false;
    for (BYTE& flag : m_wasWarehouseTabActivated)
        flag = 0;
    m_areBuildingCostsShown = false;
    m_areArmyCostsShown = false;
    m_areShipCostsShown = false;
    m_isEnabled = true;
    m_wareInIntermediateLevel.reset();
    m_wareMenuTabVisible.reset();
    // Unlike the other bit sets, this one starts with all its bits set.
    m_strategyMapActivations.set();
    // Reset also runs from the constructor, when the GUI balancing may not be there yet; the
    // amount is then 0.
    m_strategymapLoadAmount = g_pGUIBalancing ? g_pGUIBalancing->GetStrategymapSettings().m_DefaultLoadAmount : 0;
    m_tradebuttonBlinkState.reset();
    for (BYTE& flag : m_isDemandCategoryNew)
        flag = 1;
    // Runs after the loop that marks every category as new, since it takes the mark away again
    // from these.
    for (int32 category : kOldDemandCategories)
        m_isDemandCategoryNew[category] = 0;
    m_cultureButtonBlinkState = true;
    m_strategymapButtonActive = false;
    m_questlogButtonActive = false;
    m_alternativeBuildmenuSorting = false;
    m_alternativeWarehouseMenuSorting = false;
    m_Changed = false;
    for (bool& seen : m_MaintenanceTypeSeen)
        seen = false;
}

void CActivationManager::InitBuildingLists()
{
    if (const CPropertyDataBalancing* balancing = g_pBalancing) {
        // The first four lists each have their own build menu; the fifth joins the buildings of
        // all the factions' menus.
        for (int32 list = 0; list < 4; ++list)
            for (const SBalancingBuildButton& entry : *balancing->GetBuildingConstructionSettings(list))
                m_BuildingLists[list].push_back(entry.m_BuildingGUID);
        for (const SBalancingFactionBuildMenu& menu : *balancing->GetFactionBuildingConstructionSettings())
            for (const SBalancingBuildButton& entry : menu.m_Buildings)
                m_BuildingLists[4].push_back(entry.m_BuildingGUID);
    }
    // The silent check drops what can be built from the beginning, so that the first real report
    // names only later unlocks.
    for (int32 list = 0; list < kBuildingListCount; ++list)
        CheckList(list, kListTabs[list], false);
}

void CActivationManager::ReportNewBuildings(bool report)
{
    for (int32 list = 0; list < kBuildingListCount; ++list)
        CheckList(list, kListTabs[list], report);
}

// Shrinks one list by the buildings the local player can build now. The list is the memory of what
// is still to be announced: a GUID taken out is not reported again.
void CActivationManager::CheckList(int32 list, int32 tab, bool report)
{
    CWorldManager* world = World();
    if (!world)
        return;
    const int32 player = g_GameEngine->m_CurPlayerID;
    bool ownsObject = false;
    for (int32 id = 0; id < world->GetIslandCount() && !ownsObject; ++id)
        if (const CIsland* island = world->GetIsland(id))
            ownsObject = island->CountObjects(player) > 0;
    // Until the player owns something on an island the list stays whole, so no building is dropped
    // or reported before that.
    if (!ownsObject)
        return;
    std::vector<int32>& guids = m_BuildingLists[list];
    bool removed = false;
    for (int32 id = 0; id < world->GetIslandCount(); ++id) {
        for (auto it = guids.begin(); it != guids.end();) {
            // Being buildable on one island is enough: the GUID is gone before the next island is
            // looked at. erase returns the following element, so the iterator moves on only in the
            // other branch.
            if (world->CanPlayerBuild(*it, player, id)) {
                it = guids.erase(it);
                removed = true;
            } else {
                ++it;
            }
        }
    }
    // One message covers the whole list: three buildings unlocked together still give a single
    // message and one blinking tab.
    if (!report || !removed)
        return;
    if (CGameMessageQueue* queue = g_GameEngine->GetMessageQueue()) {
        CGameMessage message;
        message.m_MsgId = kMessageNewBuilding;
        message.m_type = 1;
        message.m_menuID = "BUILDMENU";
        message.m_menuParam = tab;
        message.m_playerID = player;
        queue->AddMessage(message);
    }
    CBlinkManager::GetInstance()->BlinkBuildMenuTab(tab);
}

// The checks run from the product id through the player's progress and stock to the balancing, and
// the first that holds decides.
bool CActivationManager::IsProductActive(int32 product) const
{
    // Ids from 68 up have no entry to check and count as active, while negative ids do not. Both
    // are settled before the id reaches the balancing's lookup.
    if (product >= kProductCount)
        return true;
    if (product < 0)
        return false;
    CWorldManager* world = World();
    if (world && world->HasReachedRequiredLevel(g_GameEngine->m_CurPlayerID, product))
        return true;
    // A product in store is shown even if its level has not been reached.
    if (world && world->IsProductStored(product))
        return true;
    const CPropertyDataBalancing* balancing = g_pBalancing;
    if (!balancing)
        return false;
    const SBalancingProductLevel* level = balancing->GetProductLevel(product);
    if (level->m_Level == kAlwaysActiveProductLevel)
        return true;
    // A value of 0 here answers false, as bit 0 stands for no intermediate level.
    return IsWareInIntermediateLevel(level->m_VisibleFromIntermediatelevel);
}

void CActivationManager::ShowWareMenuTab(int32 tab, const char* elementName, bool remember)
{
    if (tab == kIgnoredWareMenuTab || tab < 0 || tab >= kWareMenuTabCount)
        return;
    // The bit is set before the window is looked up, so the unlock is kept even when the element
    // cannot be found now.
    if (remember)
        m_wareMenuTabVisible.set(static_cast<size_t>(tab));
    // An unknown name stands for the GUI's default window, which shows nothing.
    CGUIWnd* element = GetGUIElementMap().FindWnd(elementName);
    if (element == nullptr)
        return;
    // Flag bit 26 is the button's first-time blink.
    if (remember)
        if (auto* button = dynamic_cast<CGUIWndButton*>(element))
            button->AddButtonFlags(CGUIWndCreateParams::kFlagBlinkFirst);
    // Visibility follows the bit, not the call: with remember false, a tab that is not yet
    // unlocked gets hidden.
    element->SetVisible(m_wareMenuTabVisible.test(static_cast<size_t>(tab)));
}

void CActivationManager::UpdateStrategymapLoadAmount(int32 amount)
{
    // The amount can only grow; an equal or smaller value changes nothing.
    if (m_strategymapLoadAmount >= amount)
        return;
    CPlayer* player = g_GameEngine ? g_GameEngine->GetCurrentPlayer() : nullptr;
    IMainControlLink* link = g_GameEngine ? g_GameEngine->GetMainControlLink() : nullptr;
    if (player && link) {
        // Slots set to the full load stay full; the change goes through the
        // command path like the player's own.
        for (const CTradeRoute& route : player->m_tradeRouteManager.m_TradeRoutes)
            for (const CTradeRouteWaypoint& waypoint : route.m_Waypoints)
                for (int32 index = 0; index < CTradeRouteWaypoint::kSlotCount; ++index) {
                    const STradeSlot& slot = waypoint.m_ware[static_cast<size_t>(index)];
                    // Compared with the old amount. When it rises from 40 to 60, a slot of 40 is
                    // posted as 60 and a slot of 25 stays as it is.
                    if (slot.m_quantity == m_strategymapLoadAmount)
                        link->PostGameCommand({kCmdWareSlot, 7, player->m_PlayerID, route.m_id, waypoint.m_id, index,
                                               slot.m_productType, amount, slot.m_tradeType});
                }
    }
    // Has to come after the loop, which still needs the old amount to recognise full slots. It is
    // also set when there is no player or link to post through.
    m_strategymapLoadAmount = amount;
}

bool CActivationManager::IsWareInIntermediateLevel(int32 bit) const
{
    // The bit comes from balancing data: a bit out of range would throw the
    // bit set's range error and end the game.
    if (bit < 0 || bit >= kWareBitCount) {
        CZQString line;
        line.Format("IsWareInIntermediateLevel: bit %d outside 0..%d refused", bit, kWareBitCount - 1);
        CLogger::GetInstance()->Log("Game", "ActivationManager", "Range", line.GetString());
        return false;
    }
    return bit != 0 && m_wareInIntermediateLevel.test(static_cast<size_t>(bit));
}

bool CActivationManager::Serialize(CInOut& ar)
{
    // On reading, each member is optional, so a save that lacks one can still be loaded. Writing
    // passes no flag.
    const int32 optional = ar.IsReading() ? CInOut::OPTIONAL : 0;
    ar.SerializeBool("m_isEnabled", m_isEnabled, optional);
    ar.SerializeBool("m_isHonourEarned", m_isHonourEarned, optional);
    ar.SerializeFixedArrayMember("m_wasWarehouseTabActivated", m_wasWarehouseTabActivated, kWarehouseTabCount,
                                 optional);
    ar.SerializeBool("m_areBuildingCostsShown", m_areBuildingCostsShown, optional);
    ar.SerializeBool("m_areArmyCostsShown", m_areArmyCostsShown, optional);
    ar.SerializeBool("m_areShipCostsShown", m_areShipCostsShown, optional);
    ar.SerializeNamedMember("m_wareInIntermediateLevel", m_wareInIntermediateLevel, optional);
    ar.SerializeNamedMember("m_wareMenuTabVisible", m_wareMenuTabVisible, optional);
    ar.SerializeNamedMember("m_strategyMapActivations", m_strategyMapActivations, optional);
    ar.SerializeInt("m_strategymapLoadAmount", m_strategymapLoadAmount, optional);
    ar.SerializeNamedMember("m_tradebuttonBlinkState", m_tradebuttonBlinkState, optional);
    ar.SerializeFixedArrayMember("m_isDemandCategoryNew", m_isDemandCategoryNew, kDemandCategoryCount, optional);
    ar.SerializeBool("m_cultureButtonBlinkState", m_cultureButtonBlinkState, optional);
    ar.SerializeBool("m_strategymapButtonActive", m_strategymapButtonActive, optional);
    ar.SerializeBool("m_questlogButtonActive", m_questlogButtonActive, optional);
    ar.SerializeBool("m_alternativeBuildmenuSorting", m_alternativeBuildmenuSorting, optional);
    ar.SerializeBool("m_alternativeWarehouseMenuSorting", m_alternativeWarehouseMenuSorting, optional);
    return true;
}
