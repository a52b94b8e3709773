// The four redraws of the active trade panel: the partner's offers, the
// ship's holds, the lanes and the load quantity buttons, each for the
// element prefix its dialog passes.

#include "menus/objectmenus/ActiveTrade.h"

#include "Game/GameEngine/ActiveTransaction.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/Handle.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "data/FeatureDataGroups.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "data/ProfileDataRecords.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "Game/ThirdParty/ThirdPartyData.h"
#include "Game/ThirdParty/ThirdPartyWares.h"
#include "menus/hud/GUIListenerHelper.h"
#include "menus/objectmenus/ShipMenuProperties.h"

#include <cstdio>
#include <string>

namespace
{
constexpr int32 kPartnerThirdParty = 3;
constexpr const char* kHighlight = "data/config/gui/sequences/waretransferhighlight.xml; complete; ";

// Builds an element name from a format with one string and one number: "%sHOLD_BUTTON%d" with the
// prefix "A_" and k = 3 gives "A_HOLD_BUTTON3". A result longer than 127 characters is cut off by
// snprintf, so a long prefix would lead to a different name and not to an overrun.
std::string Name(const char* format, const CZQString& prefix, int32 k)
{
    char name[128];
    std::snprintf(name, sizeof(name), format, prefix.GetString(), k);
    return name;
}

// For element names that carry a number but ignore the dialog's prefix, such as the ship's item
// buttons.
std::string Fixed(const char* format, int32 k)
{
    char name[128];
    std::snprintf(name, sizeof(name), format, k);
    return name;
}

// Looks a window up by its finished name as the wanted widget type. The helpers below still test
// for null, so their callers pass the result on unchecked.
template <class T>
T* Element(const std::string& name)
{
    return GetGUIElementMap().GetElementOrDummy<T>(CZQString(name.c_str()));
}

template <class T>
T* Element(const char* format, const CZQString& prefix, int32 k)
{
    return Element<T>(Name(format, prefix, k));
}

void Show(CGUIWnd* window, bool shown)
{
    if (window)
        window->SetVisible(shown);
}

void Enable(CGUIWnd* window, bool enabled)
{
    if (window)
        window->SetEnabled(enabled);
}

// Sets the icon when it differs from the current one, so a redraw with unchanged goods leaves the
// button alone.
void Icon(CGUIWndButton* button, int32 guid)
{
    if (button && button->GetIconGUID() != guid)
        button->SetIconGUID(guid, false);
}

void Text(CGUIWndLabel* label, int32 value)
{
    if (label)
        label->SetTextA(CZQString(std::to_string(value).c_str()), false);
}

// Maps a ware index to its product icon. A value outside 0 to kWareCount - 1 comes back unchanged,
// and so does a valid index while the balancing data is not loaded.
int32 ProductIcon(int32 ware)
{
    return ware >= 0 && ware < kWareCount && g_pGUIBalancing ? g_pGUIBalancing->GetProductIconGUID(ware) : ware;
}

// The windows of one hold or lane.
struct SGoodsRow
{
    CGUIWndButton* m_HoldButton;
    CGUIWndButton* m_ItemButton;
    CGUIWndLabel* m_Amount;
    CGUIWndProgressBar* m_Bar;
    CGUIWndLabel* m_ItemType;
};

// An item shows its item button, a ware its hold button, amount and bar.
void DrawGoods(const SGoodsRow& row, const TradeEntry& entry, bool usable, int32 wareIcon, int32 bar)
{
    // The entry's ware number alone decides which half of the row is used. The visibility of both
    // halves is set each time, because the same row may have held the other kind at the last
    // redraw.
    const bool item = CWarehouse::IsItem(entry.m_Ware);
    Show(row.m_HoldButton, !item);
    Show(row.m_Amount, !item);
    Show(row.m_Bar, !item);
    Show(row.m_ItemButton, item);
    if (item) {
        // The hidden button gives up its icon, so the next ware in this row sets its icon anew.
        Icon(row.m_HoldButton, -1);
        Enable(row.m_ItemButton, usable);
        Icon(row.m_ItemButton, entry.m_Ware);
        SetShipMenuItemTypeIcon(row.m_ItemType, entry.m_Ware, row.m_ItemButton, false);
        return;
    }
    Icon(row.m_ItemButton, -1);
    Enable(row.m_HoldButton, usable);
    Icon(row.m_HoldButton, wareIcon);
    Text(row.m_Amount, entry.m_Amount);
    if (row.m_Bar)
        row.m_Bar->SetValue(bar);
}

// Entries of "NeutralBaseTextGUIDs".
constexpr int32 kTextWareSell = 4;
constexpr int32 kTextStockEmpty = 6;
constexpr int32 kTextWareLocked = 7;
constexpr int32 kTextItemSell = 8;
constexpr int32 kTextItemLocked = 9;
constexpr int32 kTextWareShipFull = 10;
constexpr int32 kTextItemShipFull = 11;
constexpr int32 kToolTipNumber = 400;
constexpr int32 kPartnerComputer = 2;
constexpr int32 kPartnerNeutral = 4;

// Writes one text to one button state. Texts for different states stand side by side, while a
// second call for the same state replaces the first; SetOfferToolTip relies on both.
void StateToolTip(CGUIWndButton* button, int32 text, int32 state)
{
    if (button && g_pGUIBalancing)
        button->SetStateToolTip(g_pGUIBalancing->GetNeutralBaseTextGUID(text), state, kToolTipNumber);
}

// What the partner says about one offer: by its player type, then "ship
// full" when nothing of a positive amount would move now. level is the
// chosen level of a third party, null for other partners or without one.
void SetOfferToolTip(CGUIWndButton* button, const TradeEntry& entry, bool item, int32 movable, int32 partnerType,
                     const CThirdPartyProductActivation* level, int32 local, int32 partnerGUID)
{
    if (!button)
        return;
    if (partnerType == kPartnerComputer) {
        if (item)
            StateToolTip(button, kTextItemSell, 1);
        else if (entry.m_Amount == 0)
            StateToolTip(button, kTextStockEmpty, 1);
        else
            StateToolTip(button, kTextWareSell, 3);
    } else if (partnerType == kPartnerThirdParty && level) {
        // A third party's offer can get two texts: state 1 explains why it cannot be bought, and
        // state 3 gets the sell text whether or not the offer is locked.
        if (item) {
            if (!level->CanBuyItems(local))
                StateToolTip(button, kTextItemLocked, 1);
            StateToolTip(button, kTextItemSell, 3);
        } else {
            // The lock is tested before the stock, so a locked ware with no stock is reported as
            // locked and not as empty.
            if (!level->CanBuyProducts(local))
                StateToolTip(button, kTextWareLocked, 1);
            else if (entry.m_Amount == 0)
                StateToolTip(button, kTextStockEmpty, 1);
            StateToolTip(button, kTextWareSell, 3);
        }
    } else if (partnerType == kPartnerNeutral && g_pGUIBalancing) {
        // The building's own record; the last one of its GUID counts.
        int32 empty = 0;
        for (const NeutralTradeValues& record : g_pGUIBalancing->GetNeutralBuildingRecords())
            if (record.m_SelectedAsset == partnerGUID)
                empty = record.m_StorageEmpty;
        // A building without a record, or with 0 as its text, keeps the tool-tip it has.
        if (empty != 0 && entry.m_Amount == 0)
            button->SetStateToolTip(empty, 1, kToolTipNumber);
    }
    // Comes last on purpose: it writes state 1 again and so replaces a lock text set above. It
    // cannot replace the "stock empty" text, since that one needs an amount of 0 and this one a
    // positive amount.
    if (movable == 0 && entry.m_Amount > 0)
        StateToolTip(button, item ? kTextItemShipFull : kTextWareShipFull, 1);
}

// True for quest items and for items of the given type. A number for which no item is found, such
// as a plain ware, counts as tradable here.
bool IsUntradableItem(int32 ware, int32 untradableType)
{
    const CFeatureDataItem* item = CPropertyItemContainer::FindItem(ware);
    return item && (item->IsQuestItem() || item->GetItemType() == untradableType);
}
} // namespace

int32 CActiveTradeListener::BarValue(int32 amount, int32 capacity)
{
    // A transport or record without capacity shows an empty bar.
    if (capacity <= 0)
        return 0;
    // The product is formed as a double, so a large amount cannot overflow an int32, and the cast
    // drops the fraction: 37 of 40 gives 92.5 and returns 92. The result is not capped at 100; 50
    // of 40 returns 125.
    return static_cast<int32>(static_cast<double>(amount) * 100.0 / capacity);
}

// Starts the highlight sequence on the button's parent window, not on the button. The parent's
// access ID is appended to the sequence text as its last part, so a button without a parent has
// nothing to name and is skipped.
void CActiveTradeListener::Highlight(const CGUIWnd* button) const
{
    const CGUIWnd* parent = button ? button->GetParent() : nullptr;
    if (!parent)
        return;
    const std::string text = std::string(kHighlight) + parent->GetAccessID();
    PostMessage("START_SEQUENCE", text.c_str(), CGUIEventContext::ForGameCode());
}

// Makes the three quantity buttons show the load quantity kept in the listener helper. The toggles
// are cleared first, so at most one stays pressed whatever was pressed before.
int32 CActiveTradeListener::OnUpdateQuantityButtons(const CZQString& prefix, const CGUIEventContext&)
{
    const std::string base = prefix.GetString();
    CGUIWndButton* one = Element<CGUIWndButton>(base + "_QUANTITY_ONE");
    CGUIWndButton* ten = Element<CGUIWndButton>(base + "_QUANTITY_TEN");
    CGUIWndButton* all = Element<CGUIWndButton>(base + "_QUANTITY_INF");
    for (CGUIWndButton* button : {one, ten, all})
        if (button)
            button->SetToggled(false, false);
    CGUIListenerHelper& helper = CGUIListenerHelper::GetInstance();
    int32 quantity = helper.GetLoadQuantity();
    // The valid quantities are 1, 10 and -1 for the "INF" button. Another value, say 5, becomes 10
    // and is stored back, because the other redraws and the drop handler read the same helper and
    // must work with the quantity the buttons show.
    if (quantity != -1 && quantity != 1 && quantity != 10) {
        quantity = 10;
        helper.SetLoadQuantity(quantity);
    }
    CGUIWndButton* chosen = quantity == -1 ? all : (quantity == 1 ? one : ten);
    if (chosen)
        chosen->SetToggled(true, false);
    return 1;
}

// Redraws the ship's holds from the trade record. Without an open trade, a transport, a partner
// warehouse or a valid partner owner it returns at once and leaves the windows as they were.
int32 CActiveTradeListener::OnUpdateShipButtons(const CZQString& prefix, const CGUIEventContext&)
{
    CHandle* ship = Object(m_TradeShipHID);
    CPropertyTransport* transport = PropertyOfTransport(ship);
    if (!TradeOpen() || !transport || !m_PartnerWarehouse || PlayerType(m_PartnerOwner) < 0)
        return 1;
    const int32 quantity = CGUIListenerHelper::GetInstance().GetLoadQuantity();
    // Runs over the record's full slot range and not just the holds this transport has, so that
    // holds left visible by a larger ship are hidden. Slots count from 0 and element names from 1:
    // slot 2 is drawn by the elements numbered 3.
    for (int32 a = 0; a < CActiveTransaction::kShipSlotCount; ++a) {
        const int32 k = a + 1;
        // A copy of the slot. Clearing the change marks in the record below does not alter what
        // this pass draws.
        const TradeEntry entry = m_Transaction.GetShipSlot(a);
        const bool item = CWarehouse::IsItem(entry.m_Ware);
        CGUIWndButton* holdButton = Element<CGUIWndButton>("%sHOLD_BUTTON%d", prefix, k);
        CGUIWndButton* itemButton = Element<CGUIWndButton>(Fixed("SHIP_CARGO_ACTIVETRADE_ITEM_BUTTON%d", k));
        CGUIWndLabel* panel = Element<CGUIWndLabel>("%sHOLD_PANEL%d", prefix, k);
        CGUIWndLabel* itemPanel = Element<CGUIWndLabel>(Fixed("SHIP_CARGO_ITEM_ACTIVETRADE%d", k));
        CGUIWndLabel* background = Element<CGUIWndLabel>(Fixed("SHIP_BG%d", k));
        if (entry.m_Changed) {
            // The highlight goes to the button that matches the goods, and the mark is then
            // cleared in the record so that the next redraw does not start the sequence again.
            Highlight(item ? static_cast<CGUIWnd*>(itemButton) : holdButton);
            if (a < m_Transaction.m_ShipSlotCount)
                m_Transaction.m_ShipSlots[a].m_Changed = 0;
            if (a < m_Transaction.m_OfferCount)
                m_Transaction.m_Offers[a].m_Changed = 0;
        }
        // Holds beyond the transport's slot count: the background is disabled and the contents are
        // hidden.
        if (a >= transport->GetSlotCount()) {
            Enable(background, false);
            Show(panel, false);
            Show(itemPanel, false);
            Show(itemButton, false);
            continue;
        }
        Show(background, true);
        Enable(background, true);
        // An empty hold keeps its enabled background and hides just its contents, which sets it
        // apart from a hold the ship does not have.
        if (entry.m_Amount < 1) {
            Show(panel, false);
            Show(itemPanel, false);
            Show(itemButton, false);
            continue;
        }
        Show(panel, true);
        Show(itemPanel, true);
        // A trial call: the last argument false asks how much would move to the sell lanes at the
        // current load quantity. The answer decides whether the button is enabled.
        const int32 movable =
            m_Transaction.MoveShipSlotToSellLane(entry.m_Ware, quantity, entry.m_Tag, a, false);
        // Selling is checked against the partner's list of wares blocked for the trader. The
        // offers are checked the other way round, so the order of the two owners matters.
        const bool blocked = IsBlocked(m_PartnerOwner, m_TraderOwner, entry.m_Ware);
        const bool usable =
            movable >= 1 && !blocked && !(item && IsUntradableItem(entry.m_Ware, kUntradableItemType));
        DrawGoods(SGoodsRow{holdButton, itemButton, Element<CGUIWndLabel>("%sAMOUNT%d", prefix, k),
                            Element<CGUIWndProgressBar>("%sAMOUNT_BAR%d", prefix, k),
                            Element<CGUIWndLabel>(Fixed("SHIP_CARGO_ACTIVETRADE_ITEMTYPE_ICON%d", k))},
                  entry, usable, GetWareGUID(entry.m_Ware), BarValue(entry.m_Amount, transport->GetSlotCapacity()));
    }
    return 1;
}

// Redraws the lanes. The same elements serve both directions: with the ship side shown they hold
// the sell lanes, otherwise the buy lanes.
int32 CActiveTradeListener::OnUpdateMarketplaceButtons(const CZQString& prefix, const CGUIEventContext&)
{
    if (!TradeOpen() || !m_PartnerWarehouse)
        return 1;
    const bool sell = IsShipSide();
    for (int32 i = 0; i < CActiveTransaction::kLaneCount; ++i) {
        const int32 k = i + 1;
        const TradeEntry entry = sell ? m_Transaction.GetSellLane(i) : m_Transaction.GetBuyLane(i);
        const bool item = CWarehouse::IsItem(entry.m_Ware);
        CGUIWndButton* holdButton = Element<CGUIWndButton>("%sHOLD_BUTTON%d", prefix, k);
        CGUIWndButton* itemButton = Element<CGUIWndButton>("%sITEM_BUTTON%d", prefix, k);
        CGUIWndLabel* panel = Element<CGUIWndLabel>("%sHOLD_PANEL%d", prefix, k);
        CGUIWndLabel* itemPanel = Element<CGUIWndLabel>("%sITEM_HOLD_PANEL%d", prefix, k);
        if (entry.m_Changed) {
            Highlight(item ? static_cast<CGUIWnd*>(itemButton) : holdButton);
            // Both directions lose their mark for this lane, although one of them is drawn. The
            // bound keeps the writes within the lanes in use.
            if (i < m_Transaction.m_LaneCount) {
                m_Transaction.m_SellLanes[i].m_Changed = 0;
                m_Transaction.m_BuyLanes[i].m_Changed = 0;
            }
        }
        // Lanes past the count in use are hidden together with empty ones, so a shorter set of
        // lanes leaves no old goods on screen.
        if (i >= m_Transaction.m_LaneCount || entry.m_Amount < 1) {
            Show(panel, false);
            Show(itemPanel, false);
            Show(itemButton, false);
            continue;
        }
        Show(panel, true);
        Show(itemPanel, true);
        // Goods in a lane are drawn as usable without a further check, since the limits were
        // applied when the holds and offers were drawn. The bar is measured against the record's
        // slot capacity, not the transport's.
        DrawGoods(SGoodsRow{holdButton, itemButton, Element<CGUIWndLabel>("%sAMOUNT%d", prefix, k),
                            Element<CGUIWndProgressBar>("%sAMOUNT_BAR%d", prefix, k),
                            Element<CGUIWndLabel>("%sITEMTYPE_ICON%d", prefix, k)},
                  entry, true, ProductIcon(entry.m_Ware), BarValue(entry.m_Amount, m_Transaction.GetSlotCapacity()));
    }
    // The costs follow from the lanes, so they are refreshed with each redraw of an open trade,
    // also when no lane holds goods.
    UpdateCosts();
    return 1;
}

// Redraws the partner's offers. For a third party it first works out which stretch of the record's
// offers belongs to the chosen level, then draws that stretch, wares before items.
int32 CActiveTradeListener::OnUpdateWarehouseButtons(const CZQString& prefix, const CGUIEventContext& context)
{
    // Without a trade the offer buttons are disabled but stay visible with their last icons.
    if (!TradeOpen()) {
        for (int32 k = 1; k <= CActiveTransaction::kOfferCount; ++k) {
            Enable(Element<CGUIWndButton>("%sWARE_ICONBUTTON%d", prefix, k), false);
            Enable(Element<CGUIWndButton>("%sITEM_ICONBUTTON%d", prefix, k), false);
        }
        return 1;
    }
    // The ship has sailed away from the partner.
    if (CHandle* ship = Object(m_TradeShipHID))
        if (CPropertyShip* property = PropertyOfShip(ship))
            if (property->GetFirstTradePartner() != m_Transaction.m_PartnerHID) {
                // The ship's first trade partner is no longer the one in the record, so the trade
                // ends here and nothing more is drawn from it.
                OnEndTrade(0, context);
                return 1;
            }
    // v is the first offer to draw, u the number of offers and w the number of wares ahead of the
    // items. Partners other than third parties keep v = 0 and w = 0 and draw the whole record.
    int32 v = 0;
    int32 w = 0;
    int32 u = m_Transaction.GetOfferCount();
    const CHandle* target = Target();
    const CPlayer* owner = m_Engine->GetPlayer(m_PartnerOwner);
    const CThirdPartyData* data = owner ? owner->GetThirdPartyData() : nullptr;
    const CThirdPartyWares* wares = data ? data->GetWares() : nullptr;
    if (target && target->IsWarehouse() && PlayerType(target->m_PlayerID) == kPartnerThirdParty) {
        u = 0;
        const CPlayer* partyOwner = m_Engine->GetPlayer(target->m_PlayerID);
        const CThirdPartyData* partyData = partyOwner ? partyOwner->GetThirdPartyData() : nullptr;
        const CThirdPartyWares* party = partyData ? partyData->GetWares() : nullptr;
        // The offers of all levels lie one after another, so the sizes of the lower levels add up
        // to the start of the chosen one. With 3 wares and 2 item places on level 7, and 4 wares
        // and 2 places on level 8, choosing level 8 gives v = 5, w = 4 and u = 6: offers 5 to 10
        // are drawn.
        for (int32 level = kFirstTradeLevel; party && level <= m_TradeLevel; ++level) {
            const CThirdPartyProductActivation* activation = party->Find(level);
            // A missing level ends the walk, and the values of the last level found stay in force.
            if (!activation)
                break;
            // Adds the size of the level before, so it must come ahead of the new u. On the first
            // pass u is 0 and v stays 0.
            v += u;
            const ProfileLevelTradeData* trade = activation->GetLevelTradeData();
            w = trade ? static_cast<int32>(trade->m_Products.size()) : 0;
            // Without a table the count stays.
            if (const int32 places = ItemPlaces(partyOwner); places >= 0)
                u = w + places;
        }
    }
    const int32 quantity = CGUIListenerHelper::GetInstance().GetLoadQuantity();
    // The tool-tips need the live partner and its owner.
    const bool tipPartner = Object(m_Transaction.m_PartnerHID) && owner && PlayerType(m_PartnerOwner) >= 0;
    const int32 partnerType = PlayerType(m_PartnerOwner);
    const CThirdPartyProductActivation* tipLevel = wares ? wares->Find(m_TradeLevel) : nullptr;
    const CHandle* partnerObject = Object(m_Transaction.m_PartnerHID);
    const int32 partnerGUID = partnerObject ? partnerObject->m_GUID : 0;
    int32 shown = 0;
    for (int32 i = 0; i < u; ++i) {
        const TradeEntry entry = m_Transaction.GetOffer(v + i);
        const bool item = CWarehouse::IsItem(entry.m_Ware);
        // Items are numbered from 1 again after the wares. With w = 4, the offer i = 4 uses item
        // place 1 and ware place 5. For a ware the item number can be 0 or negative, which names
        // no regular place and relies on the dummy look-up. With w = 0 both numbers are equal.
        const int32 itemNumber = i - w + 1;
        const int32 place = i + 1;
        CGUIWndLabel* itemPanel = Element<CGUIWndLabel>("%sITEM_PANEL%d", prefix, itemNumber);
        CGUIWndLabel* warePanel = Element<CGUIWndLabel>("%sWARE_PANEL%d", prefix, place);
        // Ware 0 marks an unused place. An item with nothing left disappears, while a ware with an
        // amount of 0 stays listed, so that its price and its "stock empty" tool-tip can still be
        // seen.
        if (entry.m_Ware == 0 || (item && entry.m_Amount == 0)) {
            Show(itemPanel, false);
            Show(warePanel, false);
            continue;
        }
        Show(itemPanel, true);
        Show(warePanel, true);
        ++shown;
        const bool locked = !IsLevelOpen(item);
        // A trial call again: false as the last argument asks how much the ship could take. The
        // result serves the buttons and, when it is 0, the "ship full" tool-tip.
        const int32 movable = m_Transaction.MoveOfferToBuyLanes(entry.m_Ware, quantity, entry.m_Tag, false);
        CGUIWndButton* wareButton = Element<CGUIWndButton>("%sWARE_ICONBUTTON%d", prefix, place);
        CGUIWndButton* itemButton = Element<CGUIWndButton>("%sITEM_ICONBUTTON%d", prefix, itemNumber);
        // Buying is checked against the trader's list of wares blocked for the partner, the
        // reverse of the check on the ship's holds.
        const bool blocked = IsBlocked(m_TraderOwner, m_PartnerOwner, entry.m_Ware);
        Enable(wareButton, movable >= 1 && !locked && !blocked);
        Enable(itemButton, movable >= 1 && !locked && !blocked);
        CGUIWndLabel* wareAmount = Element<CGUIWndLabel>("%sWARE_AMOUNT%d", prefix, place);
        CGUIWndLabel* warePrice = Element<CGUIWndLabel>("%sWARE_PRICE%d", prefix, place);
        CGUIWndLabel* wareLock = Element<CGUIWndLabel>("%sWARE_LOCK%d", prefix, place);
        CGUIWndLabel* itemAmount = Element<CGUIWndLabel>("%sITEM_AMOUNT%d", prefix, itemNumber);
        CGUIWndLabel* itemPrice = Element<CGUIWndLabel>("%sITEM_PRICE%d", prefix, itemNumber);
        CGUIWndLabel* itemType = Element<CGUIWndLabel>("%sITEMTYPE_ICON%d", prefix, itemNumber);
        CGUIWndLabel* itemLock = Element<CGUIWndLabel>("%sITEM_LOCK%d", prefix, itemNumber);
        // The widgets of the other kind are hidden explicitly, because after a change of level the
        // same place may hold an item where it held a ware.
        for (CGUIWnd* window : {static_cast<CGUIWnd*>(itemButton), static_cast<CGUIWnd*>(itemAmount),
                                static_cast<CGUIWnd*>(itemPrice), static_cast<CGUIWnd*>(itemType)})
            Show(window, item);
        for (CGUIWnd* window : {static_cast<CGUIWnd*>(wareButton), static_cast<CGUIWnd*>(wareAmount),
                                static_cast<CGUIWnd*>(warePrice)})
            Show(window, !item);
        // The lock sign appears just for the kind on offer. Amounts, prices and type icons stay
        // visible under a lock and are merely disabled below.
        Show(itemLock, item && locked);
        Show(wareLock, !item && locked);
        for (CGUIWnd* window : {static_cast<CGUIWnd*>(itemAmount), static_cast<CGUIWnd*>(itemPrice),
                                static_cast<CGUIWnd*>(itemType), static_cast<CGUIWnd*>(wareAmount),
                                static_cast<CGUIWnd*>(warePrice)})
            Enable(window, !locked);
        Icon(wareButton, ProductIcon(entry.m_Ware));
        Icon(itemButton, entry.m_Ware);
        if (tipPartner) {
            SetOfferToolTip(wareButton, entry, item, movable, partnerType, tipLevel, LocalPlayer(), partnerGUID);
            SetOfferToolTip(itemButton, entry, item, movable, partnerType, tipLevel, LocalPlayer(), partnerGUID);
        }
        if (item)
            SetShipMenuItemTypeIcon(itemType, entry.m_Ware, itemButton, true);
        if (entry.m_Changed) {
            Highlight(item ? static_cast<CGUIWnd*>(itemButton) : wareButton);
            const int32 at = v + i;
            if (at < m_Transaction.m_ShipSlotCount && at < CActiveTransaction::kShipSlotCount)
                m_Transaction.m_ShipSlots[at].m_Changed = 0;
            if (at < m_Transaction.m_OfferCount)
                m_Transaction.m_Offers[at].m_Changed = 0;
        }
        int32 amount = entry.m_Amount;
        // A demand entry shows what the partner still wants instead of what it has. With a target
        // of 50, a stock value of 20000 and 10 in the sell lane, the result is 50 - 20 - 10 = 20.
        // Without a level, or with a ware the level does not list, it stays 0.
        if (entry.m_Demand) {
            // The partner's wish left: its target stock minus stock and the first sell lane of the ware.
            amount = 0;
            const CThirdPartyProductActivation* activation = wares ? wares->Find(m_TradeLevel) : nullptr;
            if (const ProfileTradeProduct* wish = activation ? FindLevelWare(*activation, entry.m_Ware) : nullptr) {
                int32 inLane = 0;
                for (int32 l = 0; l < CActiveTransaction::kLaneCount && inLane == 0; ++l)
                    if (m_Transaction.GetSellLane(l).m_Ware == entry.m_Ware)
                        inLane = m_Transaction.GetSellLane(l).m_Amount;
                amount = wish->m_ProductCount - m_PartnerWarehouse->GetStock(entry.m_Ware) / 1000 - inLane;
            }
        }
        Text(wareAmount, amount);
        Text(itemAmount, amount);
        const std::pair<int32, int32> price = m_Transaction.GetPrice(entry.m_Ware);
        // The second price is shown when it is at least 1, otherwise the first.
        const int32 shownPrice = price.second >= 1 ? price.second : price.first;
        Text(warePrice, shownPrice);
        Text(itemPrice, shownPrice);
    }
    // A second pass, because it needs the final count of shown offers. With 6 places and 4 shown,
    // the backgrounds for i = 4 and 5 are visible and the first four are hidden.
    for (int32 i = 0; i < u; ++i) {
        const bool item = CWarehouse::IsItem(m_Transaction.GetOffer(v + i).m_Ware);
        Show(Element<CGUIWndLabel>("%sBG%d", prefix, item ? i - w + 1 : i + 1), i >= shown);
    }
    return 1;
}
