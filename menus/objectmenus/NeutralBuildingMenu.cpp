/*
 * Drives the menu of a selected third-party building: who has claimed it, the rows of its caravan
 * trade and the production button of a military one. The update handlers keep no copy of the
 * building. Each starts again from the first selected object, gives up early with 1 when something
 * is missing, and then leaves the remaining widgets as they were. Updating the ware rows also
 * opens or ends the active trade, and the engine's m_TradeFlag links the two: while it is set, the
 * rows are not refilled. Being connected to the building and having claimed it together decide
 * what can be used.
 */
#include "menus/objectmenus/NeutralBuildingMenu.h"

#include "Game/GUITargets.h"
#include "Game/GameEngine/ActiveTransaction.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyMilitaryObject.h"
#include "Game/Island/PropertyThirdPartyObject.h"
#include "Game/Island/WarePrices.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "Game/ThirdMessageList.h"
#include "Game/ThirdParty/ThirdPartyData.h"
#include "Game/ThirdParty/ThirdPartyWares.h"
#include "data/ProfileDataRecords.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "data/PropertyGroupsUnits.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndCircularlyProgressBar.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "menus/objectmenus/ActiveTrade.h"
#include "menus/objectmenus/ShipMenuProperties.h"
#include "menus/hud/MenuWidgets.h"

#include <algorithm>
#include <cstdio>
#include <vector>

QUOR_OM_BASE_BODY(ObjectmenuNeutralBuildingBase, QUOR_NEUTRAL_BUILDING_ELEMENTS, QUOR_NEUTRAL_BUILDING_EVENTS)

namespace
{
// Highest valid player ID, inclusive, so loops run with <= and IDs are checked against 0 to 29
// before each GetPlayer call.
constexpr int32 kLastPlayer = 29;
// Lowest resident level whose offer is looked up; a player who has reached less still gets this
// one.
constexpr int32 kFirstLevel = 7;
// Number of row widgets per family; entries of the offer beyond it are not shown.
constexpr int32 kRows = 4;
constexpr int32 kToolTipNumber = 400;
// Full white, which replaces the colour of an earlier claiming player on the reused icon.
constexpr uint32 kWhite = 0xFFFFFFFF;

using MenuWidgets::Show;
using MenuWidgets::Enable;
using MenuWidgets::SetNumber;

// A label's current tool tip of the state, with the tool-tip number.
void SelectTip(CGUIWnd* window, int32 text, int32 state)
{
    window->SelectStateToolTip(text, state);
    window->SetToolTipNumber(kToolTipNumber);
}

// The last record of the list for the asset; null when none matches.
template <class T>
const T* LastRecord(const std::vector<T>& list, int32 asset)
{
    // The scan does not stop at the first match, so a later duplicate overrides an earlier one:
    // for assets 5, 8, 5 and a search for 5 the third record wins. The result points into the list
    // and lasts only as long as the list is unchanged.
    const T* found = nullptr;
    for (const T& record : list)
        if (record.m_SelectedAsset == asset)
            found = &record;
    return found;
}

// An empty message sender: no mouse position, no sending window.
CGUIEventContext EmptySender() { return CGUIEventContext(-1, -1, nullptr, nullptr); }
} // namespace

CNeutralBuildingListener::CNeutralBuildingListener(CGameEngine* engine) : m_Engine(engine)
{
    // The manager is given this object's address, so the destructor has to take it back before the
    // object is gone.
    CDragAndDropManager::GetInstance()->RegisterDropListener(this);
}

CNeutralBuildingListener::~CNeutralBuildingListener()
{
    CDragAndDropManager::GetInstance()->UnregisterDropListener(this);
}

// -1 means that there is no local player; callers compare it with player IDs and have to keep it
// apart from an unset one.
int32 CNeutralBuildingListener::LocalPlayer() const { return m_Engine != nullptr ? m_Engine->m_CurPlayerID : -1; }

int32 CNeutralBuildingListener::Now() const { return m_Engine != nullptr ? m_Engine->GetGameTime() : 0; }

// Only the front of the selection counts. An object whose removal is pending is treated like an
// empty selection, so the handlers do not fill the menu from something about to vanish.
CHandle* CNeutralBuildingListener::Selected() const
{
    CWorldManager* world = m_Engine != nullptr ? m_Engine->GetWorldManager() : nullptr;
    if (world == nullptr || world->GetSelection().empty())
        return nullptr;
    CHandle* object = GetHandleByHID(world->GetSelection().front(), world);
    return object != nullptr && object->GetStatus() != CHandle::STATUS_REMOVAL_PENDING ? object : nullptr;
}

// Writes the selected object even when it lacks the third-party property and the result is null. A
// caller can therefore get a building without a function, and must test the one it uses.
CPropertyThirdPartyObject* CNeutralBuildingListener::SelectedFunction(CHandle** object) const
{
    CHandle* selected = Selected();
    if (object != nullptr)
        *object = selected;
    return selected != nullptr
               ? dynamic_cast<CPropertyThirdPartyObject*>(selected->GetProperty(PROPERTYTYPE_THIRDPARTYOBJECT))
               : nullptr;
}

bool CNeutralBuildingListener::IsConnected(const CHandle* building) const
{
    CWorldManager* world = m_Engine != nullptr ? m_Engine->GetWorldManager() : nullptr;
    return building != nullptr && world != nullptr && world->FindNearestKindObject(LocalPlayer(), building->m_ID, true) != 0;
}

// The building belongs to a third-party player, and that player's m_UsingPlayer names who has
// claimed it. With owner 17 and m_UsingPlayer 2, it is claimed for local player 2 and for nobody
// else. A building with a valid owner needs an engine here, which holds for buildings from
// Selected.
bool CNeutralBuildingListener::IsClaimed(const CHandle* building) const
{
    const int32 owner = building != nullptr ? building->m_PlayerID : -1;
    const CPlayer* player = owner >= 0 && owner <= kLastPlayer ? m_Engine->GetPlayer(owner) : nullptr;
    return player != nullptr && player->m_UsingPlayer == LocalPlayer();
}

// -1 while no message is current, so the comparisons with kTradeTrigger fail and the trade
// controls stay off.
int32 CNeutralBuildingListener::GetCurrentThirdPartyTrigger() const
{
    const CThirdMessageList* messages = m_Engine != nullptr ? m_Engine->GetThirdMessageList() : nullptr;
    const CThirdMessage* current = messages != nullptr ? messages->GetCurrentMessage() : nullptr;
    return current != nullptr ? current->m_ThirdPartyTrigger : -1;
}

int32 CNeutralBuildingListener::GetSelectedBuildingOwnerID() const
{
    CHandle* object = nullptr;
    return SelectedFunction(&object) != nullptr ? object->m_PlayerID : -1;
}

// Whole percent, rounded down: 45000 of 60000 gives 75, while 599 of 60000 already gives 0. The
// 64-bit parameter keeps the multiplication by 100 from overflowing. The result is not clamped, so
// a remaining time above the length gives more than 100.
int32 CNeutralBuildingListener::RemainingPercent(int64 remaining, int64 length)
{
    // The length comes from the game state (a savegame may carry 0).
    return length > 0 ? static_cast<int32>(remaining * 100 / length) : 0;
}

// Does nothing without a running trade, so it can be called on every update. It calls the trade
// panel directly instead of posting a message.
void CNeutralBuildingListener::EndActiveTrade()
{
    if (m_Engine == nullptr || m_Engine->m_TradeFlag == 0)
        return;
    if (CActiveTradeListener* trade = GetActiveTradePanel(m_Engine))
        trade->OnEndTrade(0, EmptySender());
}

// --- Menu ---------------------------------------------------------------------------------

int32 CNeutralBuildingListener::OnUpdateNeutralBuildingMenu(const CGUIEventContext& /*context*/)
{
    CHandle* building = nullptr;
    if (SelectedFunction(&building) == nullptr)
        return 1;
    const bool connected = IsConnected(building);
    const bool claimed = IsClaimed(building);
    // 2. The full layout, or the minimal one over an unusable producer.
    const char* layoutTemplate = (connected && claimed) || !m_NeutralbuildingProducerPanel->IsVisible()
                                     ? "NEUTRAL_BUILDING_CARDLAYOUT_TEMPLATE"
                                     : "NEUTRAL_BUILDING_CARDLAYOUT_MINIMAL_TEMPLATE";
    // The minimal template is used only while the producer panel is visible and the building is
    // not both connected and claimed.
    const int32 id = GetGUIElementMap().GetElementId(layoutTemplate);
    CGUIWndCardLayout* layout = m_NeutralbuildingLayout.Get();
    // Skips the work when the wanted template is already in place, since this handler can run many
    // times for one building.
    if (layout->GetTemplateIndex() != id)
        layout->ApplyTemplate(id);
    // 3.
    const int32 ownerID = building->m_PlayerID;
    const CPlayer* owner = ownerID >= 0 && ownerID <= kLastPlayer ? m_Engine->GetPlayer(ownerID) : nullptr;
    if (owner == nullptr)
        return 1;
    // 4. The claiming player's colour, hidden for the local player.
    const int32 userID = owner->m_UsingPlayer;
    // An m_UsingPlayer outside the valid range yields no user, which the code below shows as not
    // claimed.
    const CPlayer* user = userID >= 0 && userID <= kLastPlayer ? m_Engine->GetPlayer(userID) : nullptr;
    CGUIWndLabel* icon = m_NeutralbuildingConnectedIcon.Get();
    if (user != nullptr) {
        icon->SetColor(user->m_Color);
        icon->SetVisible(userID != LocalPlayer());
        SelectTip(icon, kTextClaimedByOther, 3);
    } else {
        icon->SetColor(kWhite);
        // Has to be set again, because the branch above hides the icon when the local player is
        // the one who claimed.
        icon->SetVisible(true);
        SelectTip(icon, kTextNotClaimed, 3);
    }
    // 5.-6.
    Show(m_NeutralbuildingTradeQuantityButtons.Get(), GetCurrentThirdPartyTrigger() == kTradeTrigger);
    // The test of user keeps an unset m_UsingPlayer of -1 from matching a missing local player,
    // which is -1 too.
    Show(m_NeutralbuildingMilitaryClaim.Get(), connected && user != nullptr && userID == LocalPlayer());
    return 1;
}

// --- Caravan trade ------------------------------------------------------------------------

void CNeutralBuildingListener::StartOrEndNeutralBuildingTrade(bool ok, bool caravanActive, bool coolingDown)
{
    // Any one of these is enough to close a trade that is already open, for instance when the
    // connection is lost while trading.
    if (!ok || caravanActive || coolingDown) {
        EndActiveTrade();
        return;
    }
    // The game code's form of a message: no mouse position, no sending window.
    CGUICore* core = CGUICore::GetInstance();
    // A trade with another building is only ended here. The new one is started by a later call
    // that finds m_TradeFlag cleared, so two trades never overlap through this path.
    if (m_Engine->m_TradeFlag != 0) {
        const CHandle* first = Selected();
        const CActiveTransaction* transaction = m_Engine->GetActiveTransaction();
        // The trade with this building is open already.
        if (first == nullptr || (transaction != nullptr && first->m_ID == transaction->m_PartnerHID))
            return;
        if (core != nullptr)
            core->PostListenerMessage(CGUIListenerMessage("END_TRADE", ""));
        return;
    }
    if (core != nullptr)
        core->PostListenerMessage(CGUIListenerMessage("INITIALISE_NEUTRALBUILDING_TRADE", ""));
}

int32 CNeutralBuildingListener::OnEndNeutralBuildingTrade(const CGUIEventContext& /*context*/)
{
    EndActiveTrade();
    return 1;
}

// Works in a fixed order: open or end the trade, pick the cooldown or trade card, find the
// warehouse and its owner's offer for the player's level, then fill the rows. The trade step comes
// first because the steps after it can return early, and the trade has to follow the building's
// state in those cases too.
int32 CNeutralBuildingListener::OnUpdateWareButtons(const CGUIEventContext& /*context*/)
{
    CHandle* building = nullptr;
    CPropertyThirdPartyObject* function = SelectedFunction(&building);
    CWorldManager* world = m_Engine != nullptr ? m_Engine->GetWorldManager() : nullptr;
    if (function == nullptr || world == nullptr)
        return 1;
    // 1.
    const bool connected = IsConnected(building);
    const bool claimed = IsClaimed(building);
    const int32 now = Now();
    // m_cooldownTime is the game time at which the cooldown ends, not a duration. At exactly that
    // time it counts as over.
    const bool coolingDown = function->m_cooldownTime > now;
    StartOrEndNeutralBuildingTrade(connected && claimed, function->m_isCaravanActive, coolingDown);
    // Stands in when there is no balancing data or no record for this building, so the code below
    // can read record without a null test.
    static const NeutralTradeValues kNone;
    const NeutralTradeValues* found =
        g_pGUIBalancing != nullptr
            ? LastRecord(g_pGUIBalancing->GetNeutralBuildingValues().m_TradeValues, building->m_GUID)
            : nullptr;
    const NeutralTradeValues& record = found != nullptr ? *found : kNone;
    // 2. The cooldown card with its ring.
    CGUIWndCardLayout* cards = m_NeutralbuildingTradeCards.Get();
    if (coolingDown) {
        cards->CancelTimedCard();
        cards->SetCurrentCard(m_NeutralbuildingCooldownCard.GetName().GetString());
        CGUIWndLabel* wheelIcon = m_NeutralbuildingWheelIcon.Get();
        wheelIcon->SetIconGUID(record.m_IconGUID);
        SelectTip(wheelIcon, record.m_CooldownTooltip, 0);
        // The ring shows what is left: with an end at 150000, now 120000 and a length of 60000 it
        // stands at 50. Widening to 64 bits before the subtraction keeps the difference from
        // overflowing.
        m_NeutralbuildingTradeCooldown->SetValue(
            RemainingPercent(int64{function->m_cooldownTime} - now, function->m_cooldownLength));
        SetWheelSpeed(100, m_NeutralbuildingTradeWheel.Get());
        SetWheelSpeed(100, m_NeutralbuildingTradeWheelCover.Get());
        return 1;
    }
    // 3.
    cards->CancelTimedCard();
    cards->SetCurrentCard(m_NeutralbuildingTradeCard.GetName().GetString());
    const int32 ownerID = building->m_PlayerID;
    if (ownerID < 0 || ownerID > kLastPlayer)
        return 1;
    CWarehouse* storage = GetIslandWarehouse(world, building->GetIslandID(), ownerID);
    // Turns a missing warehouse into owner -1, so the range check below covers both cases and
    // storage can be used for the stock further down.
    const int32 storageOwner = storage != nullptr ? storage->GetPlayerID() : -1;
    if (storageOwner < 0 || storageOwner > kLastPlayer)
        return 1;
    const CPlayer* party = m_Engine->GetPlayer(storageOwner);
    const CThirdPartyData* data = party != nullptr ? party->GetThirdPartyData() : nullptr;
    // The rows stay as they were while an active trade is open.
    if (data == nullptr || party->m_Type != PLAYERTYPE_NEUTRAL || m_Engine->m_TradeFlag != 0)
        return 1;
    // 4. The local player's highest level, at least the peasants'.
    const int32 local = LocalPlayer();
    int32 level = kFirstLevel;
    // Without a local player the highest level that any of the players 0 to 29 has reached is
    // used. Otherwise only the local player's counts: 9 stays 9, and 5 is raised to 7.
    if (local == -1) {
        for (int32 p = 0; p <= kLastPlayer; ++p)
            level = std::max(level, world->GetHighestResidentLevelReached(p));
    } else if (local >= 0 && local <= kLastPlayer) {
        level = std::max(level, world->GetHighestResidentLevelReached(local));
    }
    CThirdPartyWares* wares = data->GetWares();
    CThirdPartyProductActivation* activation = wares != nullptr ? wares->Find(level) : nullptr;
    // With no offer found for this level all rows are hidden, so that those of a building shown
    // before do not remain.
    if (activation == nullptr) {
        for (size_t i = 0; i < kRows; ++i) {
            Show(m_WarePanel[i], false);
            Show(m_ItemPanel[i], false);
        }
        return 1;
    }
    // 5.
    const ProfileLevelTradeData* levelData = activation->GetLevelTradeData();
    std::vector<int32> items;
    activation->GetCurrentItems(items);
    // Without level data the count is 0, which keeps the product branch below, where levelData is
    // dereferenced, from being entered.
    const size_t products = levelData != nullptr ? levelData->m_Products.size() : 0;
    // With 2 products and 3 items there are 5 entries: rows 0 and 1 take the products, rows 2 and
    // 3 the first two items, and the third item is left out.
    const size_t entries = products + items.size();
    // Governs only whether the rows are enabled. They stay visible without it, so the offer can be
    // read while no trade message is current.
    const bool show = connected && claimed && GetCurrentThirdPartyTrigger() == kTradeTrigger;
    const int32 tip = connected && claimed ? record.m_DeliveryOnTheWay : record.m_DisconnectedTooltip;
    const CIntermediatePrices* prices = m_Engine->GetIntermediatePrices();
    // 6. Products first, then the current items; four rows at most.
    for (size_t i = 0; i < kRows; ++i) {
        // Both panels of a used row are shown whatever it holds. The icon buttons tell the kinds
        // apart, which is why each branch shows its own button and hides the other, left over from
        // an earlier fill.
        Show(m_WarePanel[i], i < entries);
        Show(m_ItemPanel[i], i < entries);
        if (i < products) {
            const ProfileTradeProduct& product = levelData->m_Products[i];
            CGUIWndButton* button = m_WareIconbutton[i];
            Show(button, true);
            button->SetEnabled(show);
            button->SetStateToolTip(tip, 1, kToolTipNumber);
            Show(m_ItemIconbutton[i], false);
            button->SetIconGUID(GetWareGUID(product.m_Product), false);
            // Stock is counted in thousandths of a displayed unit, and the division drops the
            // rest: 12700 becomes 12.
            const int32 stock = storage->GetStock(product.m_Product, 0, true) / 1000;
            // A product with m_SellProduct set shows what is in stock; any other shows how much is
            // still taken up to m_ProductCount, so a count of 40 with 12 in stock gives 28.
            SetNumber(m_WareAmount[i], product.m_SellProduct ? stock : product.m_ProductCount - stock);
            Enable(m_WareAmount[i], show);
            if (prices != nullptr)
                SetNumber(m_WarePrice[i],
                          ComputeWarePrice(product.m_Product, *prices, local, GetSelectedBuildingOwnerID(), true)
                              .m_goldPrice);
            Enable(m_WarePrice[i], show);
        } else if (i < entries) {
            // Item rows follow the products, so the index is shifted back: row 3 after 2 products
            // shows items[1].
            const int32 item = items[i - products];
            CGUIWndButton* button = m_ItemIconbutton[i];
            Show(button, true);
            button->SetEnabled(show);
            button->SetStateToolTip(tip, 1, kToolTipNumber);
            Show(m_WareIconbutton[i], false);
            // The list already holds GUIDs, whereas a product has to go through GetWareGUID first.
            button->SetIconGUID(item, false);
            // Items show the honour part of the computed price, wares the gold part. Without price
            // data the label keeps its former number.
            if (prices != nullptr)
                SetNumber(m_ItemPrice[i], ComputeWarePrice(item, *prices, local, ownerID, true).m_honourPrice);
            Enable(m_ItemPrice[i], show);
            SetShipMenuItemTypeIcon(m_ItemtypeIcon[i], item);
        }
    }
    return 1;
}

// --- Military -----------------------------------------------------------------------------

int32 CNeutralBuildingListener::OnUpdateMilitaryPanel(const CGUIEventContext& /*context*/)
{
    CHandle* building = nullptr;
    CPropertyThirdPartyObject* function = SelectedFunction(&building);
    CWorldManager* world = m_Engine != nullptr ? m_Engine->GetWorldManager() : nullptr;
    if (building == nullptr || world == nullptr)
        return 1;
    // 1.
    const int32 ownerID = building->m_PlayerID;
    const CPlayer* owner = ownerID >= 0 && ownerID <= kLastPlayer ? m_Engine->GetPlayer(ownerID) : nullptr;
    // Stays -1 unless the local player has claimed the building. The extra test stops an unset
    // m_UsingPlayer from passing as a missing local player.
    const int32 user = owner != nullptr && owner->m_UsingPlayer == LocalPlayer() && LocalPlayer() != -1
                           ? owner->m_UsingPlayer
                           : -1;
    const int32 island = building->GetIslandID();
    if (function == nullptr)
        return 1;
    // 2. The largest running cooldown.
    int32 percent = 0;
    // A building without the military property keeps 0 percent, so no cooldown holds back its
    // production.
    if (const auto* military =
            dynamic_cast<const CPropertyMilitaryObject*>(building->GetProperty(PROPERTYTYPE_MILITARYOBJECT))) {
        int32 remaining = 0;
        int32 length = 0;
        military->GetLongestCooldown(&remaining, &length);
        percent = RemainingPercent(remaining, length);
    }
    // 3.
    const CPropertyDataContainer* data = building->GetPropertyData();
    const CPropertyDataThirdpartyObject* asset = data != nullptr ? data->GetThirdpartyObject() : nullptr;
    // Without asset data the unit is 0 and its tool tip -1, and both are still passed on below.
    const int32 unit = asset != nullptr ? asset->GetProducedUnitGUID() : 0;
    const int32 unitTip = asset != nullptr ? asset->GetProducedUnitTooltipGUID() : -1;
    // 4.-5.
    const bool enabled = user != -1 && percent == 0 && world->CanPlayerBuild(unit, user, island);
    m_NeutralbuildingMilitaryCooldown->SetValue(percent);
    // 6.
    int32 tip = unitTip;
    // The balancing text replaces the unit's own tool tip only if a record exists; otherwise the
    // unit's text stays even when disconnected.
    if (!(IsConnected(building) && IsClaimed(building))) {
        const NeutralMilitaryValues* record =
            g_pGUIBalancing != nullptr
                ? LastRecord(g_pGUIBalancing->GetNeutralBuildingValues().m_MilitaryValues, building->m_GUID)
                : nullptr;
        if (record != nullptr)
            tip = record->m_DisconnectedTooltip;
    }
    // 7.
    CGUIWndButton* button = m_NeutralbuildingProductionButton.Get();
    button->SetIconGUID(unit, false);
    button->SetStateToolTip(tip, 0, kToolTipNumber);
    // Icon and tool tip are set in either case, so a disabled button still tells which unit it
    // stands for.
    button->SetEnabled(enabled);
    return 1;
}

// --- Drag and drop ------------------------------------------------------------------------

int32 CNeutralBuildingListener::OnDrop(CGUIWndButton* button, const POINT& point)
{
    // A drop is handled as one more drag move, which clears the highlights; the dropped button
    // itself is not used.
    OnDragMove(button, point);
    return 1;
}

void CNeutralBuildingListener::OnDragMove(CGUIWndButton* /*button*/, const POINT& /*point*/)
{
    // Both boxes are switched off on every move, wherever the pointer is, so this menu never marks
    // itself as a drop target here.
    Show(m_NeutralbuildingOfferedWaresHighlightBox.Get(), false);
    Show(m_NeutralbuildingTradeWaresHighlightBox.Get(), false);
}
