/*
 * Runs the trade panel between a ship and a partner's warehouse, or between a neutral building and
 * the player's own warehouse on the same island. An opening handler picks the two sides, fills
 * m_Transaction and sets the engine's m_TradeFlag; the move handlers then shift goods between
 * slots, lanes and offers inside that local transaction. Executing turns the result into one game
 * command, built before CloseTrade resets the transaction. Ship and partner are kept as ids and
 * looked up through Object when needed, and orders to the game leave as commands through Post.
 */
#include "menus/objectmenus/ActiveTrade.h"

#include "Game/GUITargets.h"
#include "Game/GameEngine/ActiveTransaction.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "Game/ThirdMessageList.h"
#include "Game/ThirdParty/ThirdPartyData.h"
#include "Game/ThirdParty/ThirdPartyWares.h"
#include "data/FeatureDataGroups.h"
#include "data/ProfileDataRecords.h"
#include "gui/core/DelayedActions.h"
#include "gui/core/GUICore.h"
#include "gui/widgets/GUIWndButton.h"
#include "menus/InGameListeners.h"
#include "menus/hud/GUIListenerHelper.h"
#include "menus/hud/QuorToolBar.h"
#include "menus/objectmenus/ShipMenu.h"
#include "menus/objectmenus/ShipMenuProperties.h"
#include "menus/objectmenus/WarehouseMenu.h"

#include <algorithm>
#include <iterator>

namespace
{
constexpr int32 kCmdTrade = 0x50000015;
constexpr int32 kCmdThirdPartyPurchase = 0x50000017;
constexpr int32 kCmdDropCargo = 0x5000000B;
// The two partner kinds are compared with CPlayer::m_Type as PlayerType returns it; they decide
// which display mode opens and how a direct trade is limited.
constexpr int32 kPartnerComputer = 2;
constexpr int32 kPartnerThirdParty = 3;
// Owner ids are checked against 0 to 29 before they index players or an island's warehouses, since
// an object's owner can lie outside that range.
constexpr int32 kLastPlayer = 29;

// The type tag is compared before the static_cast, so a message from another widget, or one
// without a sender, gives null instead of a wrongly typed pointer.
CGUIWndButton* SenderButton(const CGUIEventContext& context)
{
    return context.m_Sender && context.m_Sender->GetWidgetType() == CGUIWndButton::kWidgetType
               ? static_cast<CGUIWndButton*>(context.m_Sender)
               : nullptr;
}
} // namespace

// The event table expands to one case per handler. Handlers return 1 even when they decline to
// act, so -1 is left for numbers outside the table.
int32 ActiveTradeBase::OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& context)
{
    switch (DispatchHandlerNumber(message, kEventCount)) {
        QUOR_ACTIVE_TRADE_EVENTS(QUOR_OM_CASE)
    default: return -1;
    }
}

// The drop manager is given this pointer here and told to forget it in the destructor, so the
// listener must stay at one address for its whole life.
CActiveTradeListener::CActiveTradeListener(CGameEngine* engine, CActiveTransaction& transaction)
    : m_Transaction(transaction), m_Engine(engine)
{
    CDragAndDropManager::GetInstance()->RegisterDropListener(this);
}

CActiveTradeListener::~CActiveTradeListener() { CDragAndDropManager::GetInstance()->UnregisterDropListener(this); }

CActiveTradeListener* GetActiveTradePanel(const CGameEngine* engine)
{
    CGUIListener* entry = GetActiveTradeListener(engine);
    // The casts step down through ActiveTradeBase without a runtime check, so whatever is
    // registered as the active trade listener has to be a CActiveTradeListener.
    return entry ? static_cast<CActiveTradeListener*>(static_cast<ActiveTradeBase*>(entry)) : nullptr;
}

// --- Shared look-ups ----------------------------------------------------------------------

CWorldManager* CActiveTradeListener::World() const { return m_Engine ? m_Engine->GetWorldManager() : nullptr; }

CThirdMessageList* CActiveTradeListener::Messages() const
{
    return m_Engine ? m_Engine->GetThirdMessageList() : nullptr;
}

int32 CActiveTradeListener::LocalPlayer() const { return m_Engine ? m_Engine->m_CurPlayerID : -1; }

// Ids can outlive their objects. A handle already waiting for removal counts as gone, so callers
// need just the null test.
CHandle* CActiveTradeListener::Object(int32 hid) const
{
    CHandle* object = World() ? GetHandleByHID(hid, World()) : nullptr;
    return object && object->GetStatus() != CHandle::STATUS_REMOVAL_PENDING ? object : nullptr;
}

CHandle* CActiveTradeListener::FirstSelected() const
{
    CWorldManager* world = World();
    return world && !world->GetSelection().empty() ? Object(world->GetSelection().front()) : nullptr;
}

CHandle* CActiveTradeListener::ShownObject() const
{
    // A context object set by SetContextObject overrides the selection. If that object is gone the
    // result is null; it does not fall back to the selection.
    if (m_Engine && m_Engine->m_TradeMenuObject != -1)
        return Object(m_Engine->m_TradeMenuObject);
    CGUIListenerHelper::SelectionIterator it;
    return CGUIListenerHelper::GetInstance().GetSelectedObject(it);
}

CHandle* CActiveTradeListener::Target() const
{
    CBaseObject* target = GetListenerTargetObject(CGUIListenerHelper::GetInstance(), World());
    // Engine objects are no CHandle, so they are sorted out before the downcast.
    return target && !target->IsEngineObject() ? static_cast<CHandle*>(target) : nullptr;
}

bool CActiveTradeListener::TradeOpen() const { return m_Engine && m_Engine->m_TradeFlag != 0; }

int32 CActiveTradeListener::PlayerType(int32 player) const
{
    // Without an engine, or for an owner outside 0 to 29, the type is -1, which matches neither
    // partner kind. A result of 0 or more therefore proves that m_Engine and the player exist.
    const CPlayer* p = m_Engine && player >= 0 && player <= kLastPlayer ? m_Engine->GetPlayer(player) : nullptr;
    return p ? p->m_Type : -1;
}

// The question has a direction: it asks whether owner refuses to deal in the ware with partner.
// Swapping the two asks about the other side's block list.
bool CActiveTradeListener::IsBlocked(int32 owner, int32 partner, int32 ware) const
{
    const CPlayer* p = m_Engine && owner >= 0 && owner <= kLastPlayer ? m_Engine->GetPlayer(owner) : nullptr;
    return p && p->IsWareBlocked(partner, ware);
}

void CActiveTradeListener::Post(const std::vector<int32>& command) const
{
    IMainControlLink* link = m_Engine ? m_Engine->GetMainControlLink() : nullptr;
    if (!link || command.empty())
        return;
    // Id, count, arguments: one buffer.
    std::vector<int32> record;
    record.reserve(command.size() + 1);
    record.push_back(command.front());
    // The count covers the arguments without the id. A command {id, 5, 7} becomes the record {id,
    // 2, 5, 7}.
    record.push_back(static_cast<int32>(command.size()) - 1);
    record.insert(record.end(), command.begin() + 1, command.end());
    link->PostGameCommand(record);
}

void CActiveTradeListener::PostMessage(const char* event, const char* parameters,
                                       const CGUIEventContext& context) const
{
    CGUICore* core = CGUICore::GetInstance();
    if (!core)
        return;
    // A message without a sending window goes with a fresh record.
    if (context.m_Sender)
        core->PostListenerMessage(CGUIListenerMessage(event, parameters), context);
    else
        core->PostListenerMessage(CGUIListenerMessage(event, parameters));
}

void CActiveTradeListener::SetContextObject(int32 hid) const
{
    if (m_Engine)
        m_Engine->m_TradeMenuObject = hid;
}

// The link runs from the shown object to its counterpart. State 0 marks a fresh link; CloseTrade
// later writes 3 for a trade that was ended and 2 for one that was executed.
void CActiveTradeListener::StartTradeLink(int32 from, int32 to, BYTE flag1, BYTE flag2) const
{
    if (!m_Engine)
        return;
    STradeLink& link = m_Engine->GetTradeLink();
    link.m_FromHID = from;
    link.m_ToHID = to;
    link.m_Flag1 = flag1;
    link.m_Flag2 = flag2;
    link.m_StartTime = World() ? World()->GetGameTime() : 0;
    link.m_State = 0;
}

void CActiveTradeListener::PostPlayerAction(int32 action, int32 from, int32 to, int32 extra) const
{
    // The third parties answer at the tick, alike on every machine; a trade
    // request's message id comes back through the game engine.
    Post({CWorldManager::kCmdPlayerAction, action, from, to, extra});
}

bool CActiveTradeListener::IsShipSide() const
{
    CHandle* ship = Object(m_TradeShipHID);
    // The ship is tested first because without a ship and without a target both pointers are null
    // and would compare equal.
    return ship && ship == Target();
}

bool CActiveTradeListener::IsLevelOpen(bool items) const
{
    // Levels restrict third parties alone. Passing this test also means that PlayerType found the
    // player through m_Engine, so the engine can be used below without another check.
    if (PlayerType(m_PartnerOwner) != kPartnerThirdParty)
        return true;
    const CPlayer* owner = m_Engine->GetPlayer(m_PartnerOwner);
    const CThirdPartyData* data = owner ? owner->GetThirdPartyData() : nullptr;
    const CThirdPartyWares* wares = data ? data->GetWares() : nullptr;
    const CThirdPartyProductActivation* level = wares ? wares->Find(m_TradeLevel) : nullptr;
    // A level without an activation entry does not lock anything.
    if (!level)
        return true;
    return items ? level->CanBuyItems(LocalPlayer()) : level->CanBuyProducts(LocalPlayer());
}

// Gives a pointer into the level's own data, or null when the level has no trade data or does not
// list the ware; the caller does not own it.
const ProfileTradeProduct* CActiveTradeListener::FindLevelWare(const CThirdPartyProductActivation& level, int32 ware)
{
    const ProfileLevelTradeData* data = level.GetLevelTradeData();
    if (!data)
        return nullptr;
    for (const ProfileTradeProduct& product : data->m_Products)
        if ((product.m_Product < kWareCount ? product.m_Product : GetWareIndex(product.m_Product)) == ware)
            return &product;
    return nullptr;
}

// --- Opening an active trade ---------------------------------------------------------------

void CActiveTradeListener::InitialiseFrom(CHandle* given)
{
    // Without a given object the listener's target decides; OnReinitTradeMenu uses this to fill an
    // open trade again.
    CHandle* object = given ? given : Target();
    if (!object)
        return;
    CHandle* ship = nullptr;
    CHandle* partner = nullptr;
    if (CPropertyShip* property = PropertyOfShip(object)) {
        ship = object;
        // Seen from a ship, the first trade partner is taken. Seen from a warehouse, the ship is
        // the one in m_TradeShipHID, so that id has to be set before this is called, as
        // OnTradeButtonClicked does.
        const std::vector<int32>& partners = property->GetTradePartners();
        partner = partners.empty() ? nullptr : Object(partners.front());
        m_SelectedIsShip = true;
    } else if (object->IsWarehouse()) {
        partner = object;
        ship = Object(m_TradeShipHID);
        m_SelectedIsShip = false;
    } else {
        return;
    }
    // Nothing has been reset up to here except m_SelectedIsShip, so a missing side leaves the
    // running transaction as it was.
    if (!ship || !partner)
        return;
    m_TradeShipHID = ship->m_ID;
    CIsland* island = World() ? World()->GetIsland(partner->GetIslandID()) : nullptr;
    m_PartnerWarehouse =
        island && partner->m_PlayerID >= 0 && partner->m_PlayerID <= kLastPlayer ? island->GetWarehouse(partner->m_PlayerID)
                                                                                  : nullptr;
    // The owner is valid only together with a warehouse. With -1, PlayerType gives -1 as well and
    // the button below keeps its icon.
    m_PartnerOwner = m_PartnerWarehouse ? partner->m_PlayerID : -1;
    m_TraderOwner = ship->m_PlayerID;
    m_Transaction.Reset();
    m_Transaction.SetPartnerHID(partner->m_ID);
    m_Transaction.SetShipHID(ship->m_ID);
    FillShipSide();
    FillPartnerSide();
    m_Engine->m_TradeShipHID = ship->m_ID;
    m_Engine->m_TradePartnerHID = partner->m_ID;
    // From here on TradeOpen is true, and the handlers for moving, ending and executing start to
    // act.
    m_Engine->m_TradeFlag = 1;
    CGUIElementMap& map = GetGUIElementMap();
    if (CGUIWndButton* kontor = map.GetElementOrDummy<CGUIWndButton>("THIRDPARTY_TRADE_PLAYER_KONTOR")) {
        if (const CPlayer* owner = PlayerType(m_PartnerOwner) >= 0 ? m_Engine->GetPlayer(m_PartnerOwner) : nullptr)
            kontor->SetIconGUID(owner->m_ProfileGUID, false);
        // The toggles show the side opposite the selected object: the warehouse button is down for
        // a selected ship, the ship button for a selected warehouse.
        kontor->SetToggled(m_SelectedIsShip, false);
    }
    if (CGUIWndButton* shipButton = map.GetElementOrDummy<CGUIWndButton>("THIRDPARTY_TRADE_PLAYER_SHIP")) {
        shipButton->SetIconGUID(ship->m_GUID, false);
        shipButton->SetToggled(!m_SelectedIsShip, false);
    }
    if (object->IsWarehouse() && !PropertyOfShip(object))
        StartTradeLink(partner->m_ID, ship->m_ID, 0, 0);
    else
        StartTradeLink(ship->m_ID, partner->m_ID, 0, 0);
}

int32 CActiveTradeListener::OnTradeButtonClicked(int32 toggle, int32 step, int32 preferredHID,
                                                 const CGUIEventContext& context)
{
    if (!m_Engine)
        return 1;
    CHandle* preferred = preferredHID >= 1 ? Object(preferredHID) : nullptr;
    // Looked up before the running trade is ended, because CloseTrade clears the context object
    // and ShownObject would then answer with the selection.
    CHandle* object = ShownObject();
    if (TradeOpen()) {
        CGUIWndButton* button = SenderButton(context);
        // A click on the button of the open trade has already released it. It is pressed again and
        // the trade stays open.
        if (button && toggle != 0 && !button->IsToggled()) {
            button->SetToggled(true, false);
            return 1;
        }
        // Toggle and step both zero mean a plain close. Otherwise the end is the first half of a
        // switch to another trade, and the 1 keeps the object menus from being refreshed in
        // between.
        OnEndTrade(toggle != 0 || step != 0 ? 1 : 0, context);
        if (toggle == 0 && step == 0)
            return 1;
    }
    if (!object)
        return 1;
    CHandle* ship = nullptr;
    CHandle* partner = nullptr;
    CPropertyShip* shipProperty = PropertyOfShip(object);
    if (!shipProperty && object->IsWarehouse()) {
        partner = object;
        const std::set<int32> ships = GetLocalShipsAtObject(World(), m_Engine->GetCurrentPlayer(), object->m_ID);
        if (!ships.empty()) {
            int32 chosen = *ships.begin();
            // A preferred ship wins if it lies at this warehouse, then the ship used last, moved
            // on by step, and failing both the one with the lowest id, since the set is sorted.
            if (preferred && ships.count(preferred->m_ID)) {
                chosen = preferred->m_ID;
            } else if (const auto last = ships.find(m_LastShipHID); last != ships.end()) {
                const int32 size = static_cast<int32>(ships.size());
                const int32 at = static_cast<int32>(std::distance(ships.begin(), last));
                // Wraps in both directions. With three ships, step -1 from position 0 gives -1 % 3
                // = -1, then +3 makes 2, the last ship; step 1 from position 2 gives 0. The second
                // modulo brings results such as 1 + 3 back into range.
                const int32 next = ((at + step) % size + size) % size;
                chosen = *std::next(ships.begin(), next);
            }
            ship = Object(chosen);
            m_TradeShipHID = m_LastShipHID = chosen;
        }
        m_OpenedFromShip = false;
    } else if (shipProperty) {
        ship = object;
        for (const int32 hid : shipProperty->GetTradePartners()) {
            // With a preferred object only that partner is accepted; without one, the first
            // partner that still exists.
            if ((!preferred || hid == preferred->m_ID) && Object(hid)) {
                partner = Object(hid);
                break;
            }
        }
        m_OpenedFromShip = true;
    }
    if (ship && partner) {
        const int32 local = LocalPlayer();
        // The side that is not the local player's. It is the owner asked about the trade and whose
        // messages are selected.
        const int32 other = ship->m_PlayerID == local ? partner->m_PlayerID : ship->m_PlayerID;
        CHandle* otherObject = object == ship ? partner : ship;
        // Between two objects of the local player goods are loaded, not traded: no transaction is
        // filled and m_TradeFlag stays untouched.
        if (ship->m_PlayerID == local && partner->m_PlayerID == local) {
            CWarehousemenuListener* warehouse = GetWarehouseMenuListener(m_Engine);
            CShipmenuListener* shipMenu = GetShipMenu(m_Engine);
            const int32 mode = warehouse ? warehouse->m_DisplayMode : 0;
            // Display modes 1 and 2 make a second click return to the ship's cargo hold. A step
            // opens the loading view in any mode, because the ship has changed.
            if ((mode != 1 && mode != 2) || step != 0) {
                if (warehouse)
                    warehouse->OnInitWarehouseLoadingMenu(ship->m_ID, partner->m_ID, CGUIEventContext::ForGameCode());
                if (shipMenu)
                    shipMenu->ShowTradeCards(otherObject->m_ID);
                StartTradeLink(object->m_ID, otherObject->m_ID, 1, 0);
            } else if (shipMenu) {
                shipMenu->ShowCargoHoldCards();
            }
        } else if (toggle == 1) {
            // Switches the menus to the counterpart of the selected object, or with -1 back to the
            // selection itself. The trade is not opened in this pass; the message posted below
            // asks for that with toggle and step 0, once the menus have been refreshed.
            SetContextObject(FirstSelected() == object ? otherObject->m_ID : -1);
            if (CQuorToolBar* toolBar = m_Engine->GetToolBar())
                toolBar->RefreshObjectMenus();
            if (object == ship) {
                // Lets OnEndTrade ignore one end request from the ship's trade panel, which would
                // otherwise close the trade that is being opened.
                m_KeepPanelOnEnd = true;
                m_LastShipHID = ship->m_ID;
            }
            PostMessage("TRADE_BUTTON_CLICKED", "0; 0", CGUIEventContext::ForGameCode());
            // The early return is needed: it skips the reset at the end of the function, so the
            // next pass still finds the flag and keeps the message window open.
            m_ReopenPending = true;
            return 1;
        } else {
            // Ending the previous trade set the context object to -1. When stepping from an object
            // that is not the selected one it has to be set again, or the menus would follow the
            // selection.
            if (step != 0 && FirstSelected() != object)
                SetContextObject(object->m_ID);
            InitialiseFrom(object);
            if (object == ship)
                if (CShipmenuListener* shipMenu = GetShipMenu(m_Engine))
                    shipMenu->ShowTradeCards(partner->m_ID);
            const int32 type = PlayerType(other);
            if (type == kPartnerThirdParty)
                PostMessage("SET_DISPLAY_MODE", "1; -1; -1", CGUIEventContext::ForGameCode());
            else if (type == kPartnerComputer)
                PostMessage("SET_CSP_WAREHOUSE_DISPLAY_MODE", "1; -1; -1", CGUIEventContext::ForGameCode());
            if (CThirdMessageList* messages = Messages()) {
                messages->SelectThirdParty(other);
                // The window stays open over the reopening; a request that
                // gives no message clears the flag when its command runs.
                if (m_ReopenPending)
                    messages->m_KeepOpen = 1;
            }
            // The request's message id is taken at the next redraw after the tick.
            m_TradeMessageID = -1;
            m_Engine->m_TradeMessageID = -1;
            // The order of the two players tells which side is shown: the other player comes first
            // from a warehouse, the local player first from a ship.
            if (object->IsWarehouse() && object == partner)
                PostPlayerAction(CWorldManager::kActionTradeRequest, other, local, 0);
            else
                PostPlayerAction(CWorldManager::kActionTradeRequest, local, other, 0);
        }
    }
    m_ReopenPending = false;
    return 1;
}

int32 CActiveTradeListener::OnReinitTradeMenu(const CGUIEventContext&)
{
    if (TradeOpen())
        InitialiseFrom(nullptr);
    return 1;
}

int32 CActiveTradeListener::OnInitialiseNeutralBuildingTrade(const CGUIEventContext&)
{
    CBaseObject* first = World() ? World()->GetFirstSelected() : nullptr;
    CHandle* building = first && !first->IsEngineObject() ? static_cast<CHandle*>(first) : nullptr;
    if (!building || TradeOpen())
        return 1;
    CIsland* island = World()->GetIsland(building->GetIslandID());
    // Without a ship the goods go to the local player's warehouse on the building's island, so no
    // trade opens on an island where there is none.
    m_OwnWarehouse = island ? island->GetWarehouse(LocalPlayer()) : nullptr;
    if (!m_OwnWarehouse)
        return 1;
    // An id of -1 marks this kind of trade. OnExecuteTrade reads it to choose the purchase command
    // and OnEndTrade to leave the trade link alone.
    m_TradeShipHID = -1;
    m_PartnerWarehouse = island->GetWarehouse(building->m_PlayerID);
    m_PartnerOwner = building->m_PlayerID;
    m_TraderOwner = LocalPlayer();
    m_Transaction.Reset();
    m_Transaction.SetPartnerHID(building->m_ID);
    m_Transaction.SetShipHID(-1);
    FillPartnerSide();
    FillOwnSide();
    m_Engine->m_TradeFlag = 1;
    m_Engine->m_TradePartnerHID = -1;
    m_Engine->m_TradeShipHID = -1;
    if (CThirdMessageList* messages = Messages())
        messages->SelectThirdParty(building->m_PlayerID);
    m_TradeMessageID = -1;
    m_Engine->m_TradeMessageID = -1;
    PostPlayerAction(CWorldManager::kActionTradeRequest, building->m_PlayerID, LocalPlayer(), 0);
    return 1;
}

// --- Ending ---------------------------------------------------------------------------------

void CActiveTradeListener::CloseTrade(bool refreshMenus, int32 linkState)
{
    m_Engine->m_TradeFlag = 0;
    m_Engine->m_TradePartnerHID = -1;
    m_Engine->m_TradeShipHID = -1;
    m_Transaction.Reset();
    // Read before the context object is cleared, as the menus need a refresh only if they were
    // showing something other than the selection.
    const bool hadContext = m_Engine->m_TradeMenuObject != -1;
    SetContextObject(-1);
    if (refreshMenus && hadContext)
        if (CQuorToolBar* toolBar = m_Engine->GetToolBar())
            toolBar->RefreshObjectMenus();
    // A negative linkState leaves the link as it is, for trades that never started one.
    if (linkState >= 0)
        m_Engine->GetTradeLink().m_State = linkState;
    // Uses m_TradeMessageID, so callers set it to -1 only after this call.
    if (CThirdMessageList* messages = Messages())
        messages->ShowMessageByID(m_TradeMessageID);
}

int32 CActiveTradeListener::OnEndTrade(int32 keepContext, const CGUIEventContext& context)
{
    // An end request is dropped unless the game is running, so the trade stays open through a
    // pause.
    if (!TradeOpen() || !m_Engine || m_Engine->GetPauseState() != CGameEngine::PAUSE_RUNNING)
        return 1;
    // The one request that is ignored after a switch from a ship; the flag is used up here, and
    // the next request ends the trade.
    if (m_KeepPanelOnEnd && context.m_Sender && context.m_Sender->GetAccessID() == std::string("SHIP_ACTIVETRADE_PANEL")) {
        m_KeepPanelOnEnd = false;
        return 1;
    }
    m_KeepPanelOnEnd = false;
    PostMessage("SET_DISPLAY_MODE", "0; -1; -1", context);
    PostMessage("SET_CSP_WAREHOUSE_DISPLAY_MODE", "0; -1; -1", context);
    const bool hadShip = m_TradeShipHID >= 0;
    CloseTrade(keepContext != 1, hadShip ? 3 : -1);
    m_TradeMessageID = -1;
    return 1;
}

int32 CActiveTradeListener::OnExecuteTrade(const CGUIEventContext&)
{
    if (!TradeOpen() || !m_Engine)
        return 1;
    const int32 local = LocalPlayer();
    if (m_TradeShipHID < 0) {
        CBaseObject* first = World() ? World()->GetFirstSelected() : nullptr;
        if (!m_PartnerWarehouse || !m_OwnWarehouse || !first)
            return 1;
        // After the building and the buyer follow pairs of ware and amount. Two filled lanes give
        // 2 + 4 = 6 arguments, and the receiver can tell the number of pairs from the count that
        // Post adds.
        std::vector<int32> command{kCmdThirdPartyPurchase, first->m_ID, local};
        for (int32 i = 0; i < CActiveTransaction::kLaneCount; ++i) {
            const TradeEntry lane = m_Transaction.GetBuyLane(i);
            if (lane.m_Amount > 0) {
                command.push_back(lane.m_Ware);
                // An item is bought as a single piece, whatever amount its lane shows.
                command.push_back(CWarehouse::IsItem(lane.m_Ware) ? 1 : lane.m_Amount);
            }
        }
        Post(command);
        CThirdMessageList* messages = Messages();
        if (messages)
            messages->ShowMessageByID(m_TradeMessageID);
        const CHandle* building = static_cast<const CHandle*>(first);
        PostPlayerAction(CWorldManager::kActionTradeFinished, local, first->m_PlayerID, building->GetIslandID());
        if (messages)
            messages->ClearForcedMessage();
        m_TradeMessageID = -1;
        return 1;
    }
    CHandle* ship = Object(m_TradeShipHID);
    CHandle* partnerObject = Object(m_Transaction.m_PartnerHID);
    CIsland* island = partnerObject && World() ? World()->GetIsland(partnerObject->GetIslandID()) : nullptr;
    if (!ship || !m_PartnerWarehouse || !island)
        return 1;
    // The command names the owner's warehouse on the island, looked up again here, and not the
    // partner id held by the transaction.
    const int32 partnerHID = island->GetWarehouseHID(m_PartnerOwner);
    std::vector<int32> entries;
    int32 count = 0;
    for (int32 i = 0; i < CActiveTransaction::kShipSlotCount; ++i) {
        const TradeEntry hold = m_Transaction.GetShipSlot(i);
        // Sales are read from the hold, not from the sell lanes: a slot that has less than it
        // started with has given the difference away.
        if (hold.m_Amount >= hold.m_InitialAmount)
            continue;
        bool quest = false;
        const bool item = CWarehouse::IsItem(hold.m_Ware, &quest);
        // A plain item leaves one piece at a time; an item without definition counts as one too.
        const bool oneByOne = hold.m_Ware >= kWareCount && !(item && quest);
        // A ware that went from 20 to 12 gives d = 8 and is entered as -8. A plain item is entered
        // as -1, while a quest item uses the difference like a ware.
        const int32 d = oneByOne ? 1 : hold.m_InitialAmount - hold.m_Amount;
        // Five numbers per entry: ware, amount, slot, 0, -1. A negative amount leaves the ship.
        // The slot is counted among stocked slots only, so with slots 0 and 2 stocked, slot 2 is
        // sent as 1.
        entries.insert(entries.end(), {hold.m_Ware, -d, m_Transaction.CountStockedSlotsBefore(i), 0, -1});
        ++count;
    }
    for (int32 i = 0; i < CActiveTransaction::kLaneCount; ++i) {
        const TradeEntry lane = m_Transaction.GetBuyLane(i);
        if (lane.m_Amount <= 0)
            continue;
        // Purchases use the same five numbers with a positive amount and slot -1, as they come out
        // of no slot of the ship.
        entries.insert(entries.end(),
                       {lane.m_Ware, CWarehouse::IsItem(lane.m_Ware) ? 1 : lane.m_Amount, -1, 0, -1});
        ++count;
    }
    // The count must match the number of five-number groups behind it. An empty deal posts no
    // trade command, yet the trade is still closed and reported as finished.
    if (count > 0) {
        std::vector<int32> command{kCmdTrade, ship->m_ID, partnerHID, 0, count};
        command.insert(command.end(), entries.begin(), entries.end());
        Post(command);
    }
    const int32 other = m_PartnerOwner == local ? ship->m_PlayerID : m_PartnerOwner;
    // The entries are already copied into the command, so the transaction may be reset now.
    CloseTrade(true, 2);
    PostPlayerAction(CWorldManager::kActionTradeFinished, local, other, island->GetIslandID());
    m_TradeMessageID = -1;
    return 1;
}

// --- Direct trade ---------------------------------------------------------------------------

int32 CActiveTradeListener::OnDirectTrade(int32, int32 sourceHID, int32 targetHID, int32 ware, int32 amount,
                                          int32 hold, int32 itemSlot, const CGUIEventContext& context)
{
    CHandle* source = Object(sourceHID);
    CHandle* target = Object(targetHID);
    const int32 local = LocalPlayer();
    // One of the two sides must belong to the local player. The target is the trading partner from
    // here on, and its owner's offers set the limit.
    if (!source || !target || (source->m_PlayerID != local && target->m_PlayerID != local))
        return 1;
    const int32 owner = target->m_PlayerID;
    CIsland* island = World()->GetIsland(target->GetIslandID());
    CWarehouse* warehouse = island && owner >= 0 && owner <= kLastPlayer ? island->GetWarehouse(owner) : nullptr;
    if (PlayerType(owner) < 0 || !warehouse)
        return 1;
    // A ware from a peer's message: only wares and items have slots and offers.
    if (!CActiveTransaction::IsTradable(ware))
        return 1;
    int32 g = amount;
    const int32 type = PlayerType(owner);
    if (type == kPartnerThirdParty) {
        const CThirdPartyData* data = m_Engine->GetPlayer(owner)->GetThirdPartyData();
        const CThirdPartyWares* wares = data ? data->GetWares() : nullptr;
        if (amount > 0 && data) {
            // A purchase from a third party starts at zero and needs a level that is open to the
            // local player and offers the ware or item. Negative amounts skip this and stay as
            // given.
            g = 0;
            if (wares)
                for (const auto& [level, activation] : wares->m_ActivationLevels) {
                    if (CWarehouse::IsItem(ware)) {
                        std::vector<int32> items;
                        activation.GetCurrentItems(items);
                        if (activation.CanBuyItems(local) && std::find(items.begin(), items.end(), ware) != items.end())
                            g = 1;
                    } else if (activation.CanBuyProducts(local) && FindLevelWare(activation, ware) &&
                               FindLevelWare(activation, ware)->m_SellProduct) {
                        // Stock is held in thousandths. A request for 20 with a stock of 12500
                        // gives min(20, 12) = 12.
                        g = std::min(amount, warehouse->GetStock(ware) / 1000);
                    }
                }
        }
    } else if (type == kPartnerComputer) {
        if (amount >= 1) {
            const int32 slot = warehouse->FindActiveTradeSlot(ware);
            if (slot < 0)
                return 1;
            const STradeSlot& trade = warehouse->GetTradeSlot(slot);
            // Trade type -1 is a slot whose warehouse sells, and its trade amount is negative. At
            // -15 a request for 20 gives 15; a slot of another type gives 0 and the purchase ends
            // below.
            g = trade.m_tradeType == -1 ? std::min(amount, -warehouse->GetTradeAmount(slot)) : 0;
            if (CWarehouse::IsItem(ware))
                g = g > 0 ? 1 : (g < 0 ? -1 : 0);
        }
    } else {
        return 1;
    }
    // What passes both tests is a positive amount for a purchase or the caller's negative amount
    // for a sale.
    if (g <= 0 && amount > 0)
        return 1;
    if (g == 0)
        return 1;
    // While the panel is open the goods go into its lanes and wait for OnExecuteTrade; without it
    // the trade is posted at once.
    if (TradeOpen()) {
        MoveIntoMarketplace(hold, context);
        return 1;
    }
    CPropertyItemContainer* items = PropertyOfItems(source);
    if (!items)
        return 1;
    // Item slots arrive counted from 1, so slot 3 is looked up as 2. If the dialog is shown,
    // nothing is posted in this call.
    if (const CFeatureDataItem* item = CPropertyItemContainer::FindItem(items->GetSlotItem(itemSlot - 1));
        item && item->GetRequireUserConfirmationOnRemove() && ShowSafetyCheckDialog(&context, this, 0))
        return 1;
    // The same layout as in OnExecuteTrade with a single five-number entry, but with 1 where the
    // panel's trade sends 0, and with the item slot counted from 0 at the end.
    Post({kCmdTrade, source->m_ID, target->m_ID, 1, 1, ware, g, hold, 0, itemSlot - 1});
    return 1;
}

// --- Moves ------------------------------------------------------------------------------------

void CActiveTradeListener::MoveIntoMarketplace(int32 index, const CGUIEventContext& context)
{
    if (!TradeOpen() || !m_PartnerWarehouse)
        return;
    const int32 quantity = CGUIListenerHelper::GetInstance().GetLoadQuantity();
    // On the ship's side index is a slot of the hold. On the partner's side index is not used, and
    // the ware comes from the icon of the button that sent the message.
    if (IsShipSide()) {
        if (!PropertyOfTransport(Object(m_TradeShipHID)))
            return;
        const TradeEntry hold = m_Transaction.GetShipSlot(index);
        // Each direction asks the receiving side: here the partner may refuse the trader's ware,
        // further down the trader may refuse the partner's.
        if (IsBlocked(m_PartnerOwner, m_TraderOwner, hold.m_Ware))
            return;
        if (const CFeatureDataItem* item = CPropertyItemContainer::FindItem(hold.m_Ware);
            item && (item->IsQuestItem() || item->GetItemType() == kUntradableItemType))
            return;
        // A load quantity of -1 stands for a full slot. The amount is then cut to what the slot
        // holds, so a quantity of 40 on a slot with 12 moves 12.
        const int32 amount = quantity == -1 ? m_Transaction.GetSlotCapacity() : quantity;
        m_Transaction.MoveShipSlotToSellLane(hold.m_Ware, std::min(amount, hold.m_Amount), hold.m_Tag, index, true);
        return;
    }
    CGUIWndButton* button = SenderButton(context);
    if (!button)
        return;
    const int32 icon = button->GetIconGUID();
    // Items keep their own id as ware number, whereas goods are mapped from the icon to a ware
    // index.
    const int32 ware = CWarehouse::IsItem(icon) ? icon : GetWareIndex(icon);
    if (IsBlocked(m_TraderOwner, m_PartnerOwner, ware) || !IsLevelOpen(CWarehouse::IsItem(ware)))
        return;
    m_Transaction.MoveOfferToBuyLanes(ware, quantity, 0, true);
}

void CActiveTradeListener::MoveOutOfMarketplace(int32 lane)
{
    if (!TradeOpen() || !m_PartnerWarehouse)
        return;
    const int32 quantity = CGUIListenerHelper::GetInstance().GetLoadQuantity();
    const bool ship = IsShipSide();
    // Reads the lane afresh on every call, so that clearing all lanes in a loop works on the
    // current state after the previous moves.
    const auto back = [&](int32 i, int32 amount) {
        if (ship) {
            const TradeEntry entry = m_Transaction.GetSellLane(i);
            m_Transaction.MoveSellLaneToShipSlot(entry.m_Ware, amount, entry.m_Tag);
        } else {
            const TradeEntry entry = m_Transaction.GetBuyLane(i);
            m_Transaction.MoveBuyLaneToOffer(i, entry.m_Ware, amount, entry.m_Tag);
        }
    };
    // Lane -1 empties all lanes, each with its own amount; a single lane gives back the load
    // quantity set by the player.
    if (lane == -1) {
        for (int32 i = 0; i < CActiveTransaction::kLaneCount; ++i)
            back(i, ship ? m_Transaction.GetSellLane(i).m_Amount : m_Transaction.GetBuyLane(i).m_Amount);
        return;
    }
    back(lane, quantity);
}

int32 CActiveTradeListener::OnPutIntoMarketplace(int32 index, int32, const CGUIEventContext& context)
{
    MoveIntoMarketplace(index, context);
    return 1;
}

int32 CActiveTradeListener::OnRemoveFromMarketplace(int32 lane, int32, const CGUIEventContext&)
{
    MoveOutOfMarketplace(lane);
    return 1;
}

int32 CActiveTradeListener::OnEmptySlotFromActiveTrade(int32 index, const CGUIEventContext&)
{
    CHandle* object = ShownObject();
    if (!object)
        return 1;
    int32 a = 0;
    const TradeEntry hold = m_Transaction.GetShipSlot(index);
    if (PropertyOfTransport(object) && hold.m_Amount > 0 && hold.m_InitialAmount >= hold.m_Amount) {
        a = hold.m_Amount;
        TradeEntry emptied = hold;
        emptied.m_Amount = 0;
        // Only what is still in the slot is dropped; what was moved to a sell lane stays sold.
        // With 20 at the start and 12 left, the slot becomes 0 of 8, and OnExecuteTrade still
        // finds 8 - 0 = 8 to sell.
        emptied.m_InitialAmount = hold.m_InitialAmount - a;
        m_Transaction.SetShipSlot(index, emptied);
    }
    Post({kCmdDropCargo, object->m_ID, m_Transaction.CountStockedSlotsBefore(index), a});
    return 1;
}

int32 CActiveTradeListener::OnFromShipToWarehouse(int32, int32, const CGUIEventContext&) { return 1; }

int32 CActiveTradeListener::OnFromWarehouseToShip(int32, const CGUIEventContext&) { return 1; }

// The quantity is kept in the shared listener helper, where both marketplace moves read it.
int32 CActiveTradeListener::OnSetLoadQuantity(int32 quantity, const CGUIEventContext&)
{
    CGUIListenerHelper::GetInstance().SetLoadQuantity(quantity);
    return 1;
}

int32 CActiveTradeListener::OnSetTradeLevel(int32 tab, const CGUIEventContext&)
{
    // Tabs count from 0 and levels from kFirstTradeLevel. IsLevelOpen looks up this level when
    // goods are taken from a third party's offers.
    m_TradeLevel = tab + kFirstTradeLevel;
    return 1;
}
