/*
 * Runs the object menu of a neutral base: the level tabs, wares, items, prices and achievement
 * buttons it shows, and what a click on them asks of the game. OnListenerMessage routes GUI
 * messages to the handlers, which share the display mode, the chosen level tab and the popup's
 * handle id. GetShownBase derives owner and warehouse from the mode anew on each call.
 * OnUpdateWaresPanel fills the slots through FillWareSlot and FillItemSlot. Purchases and shuffles
 * are only posted as game commands. OnSetDisplayMode must have stored the popup's id before a
 * popup's base can be found.
 */
#include "menus/objectmenus/NeutralBaseMenu.h"

#include "Game/ActivationManager.h"
#include "Game/GUITargets.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/WarePrices.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "Game/ThirdParty/ThirdPartyData.h"
#include "Game/ThirdParty/ThirdPartyWares.h"
#include "data/ProfileDataRecords.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/managers/BlinkManager.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndCircularlyProgressBar.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "gui/widgets/GUIWndRenderTarget.h"
#include "menus/hud/GUIListenerHelper.h"
#include "menus/objectmenus/ShipMenuProperties.h"
#include "menus/hud/MenuWidgets.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

ObjectmenuNeutralBaseBase::ObjectmenuNeutralBaseBase() : CMenuBinding(kMenuID)
{
    QUOR_NEUTRAL_BASE_ELEMENTS(QUOR_OM_NO_NAMED, QUOR_OM_FILL)
}

// The case numbers must agree with the numbers DispatchHandlerNumber returns for this menu's
// events. Parameters are read by position, so event 3 needs mode, visibility and handle id in that
// order. The handlers here return 1 even when they leave early; -1 is left for a message without a
// case.
int32 ObjectmenuNeutralBaseBase::OnListenerMessage(const CGUIListenerMessage& message,
                                                   const CGUIEventContext& context)
{
    switch (DispatchHandlerNumber(message, kEventCount)) {
    case 1: return OnBuyLevelAchievement(context);
    case 2: return OnSelectCivLevelTab(IntParameter(message, 0), context);
    case 3:
        return OnSetDisplayMode(IntParameter(message, 0), IntParameter(message, 1), IntParameter(message, 2),
                                context);
    case 4: return OnShuffleItems(context);
    case 5: return OnUpdateNeutralBaseStatus(context);
    case 6: return OnUpdateWaresPanel(context);
    default: return -1;
    }
}

namespace
{
// Inclusive, so ids 0 to 29 are looked up; an id outside that range, such as -1, gives a null
// owner.
constexpr int32 kLastPlayer = 29;
// Inclusive as well: only players 0 to 7 can own an achievement in Owns.
constexpr int32 kLastHuman = 7;
// Compared with the owner's m_Type; an owner of another type has no level activation and no
// shuffle here.
constexpr int32 kPartyType = 3;
constexpr int32 kLastGoods = 67;
constexpr int32 kTabCount = 6;
constexpr int32 kSlotCount = 3;
constexpr int32 kToolTipNumber = 400;
// Entries of "NeutralBaseTextGUIDs".
constexpr int32 kTextWareSell = 4;
constexpr int32 kTextWareBuy = 5;
constexpr int32 kTextStockEmpty = 6;
constexpr int32 kTextWareLocked = 7;
constexpr int32 kTextItemSell = 8;
constexpr int32 kTextItemLocked = 9;

using MenuWidgets::Show;
using MenuWidgets::Enable;
using MenuWidgets::SetNumber;

// Ids 0 to 67 are translated through the balancing data. Anything else, 68 for example, comes back
// unchanged and is used as the icon GUID itself, as is every id while the balancing data is not
// loaded.
int32 ProductIcon(int32 product)
{
    return product >= 0 && product <= kLastGoods && g_pGUIBalancing != nullptr
               ? g_pGUIBalancing->GetProductIconGUID(product)
               : product;
}

// kg of the goods in the warehouse, reserved amounts left out (an item counts 1000).
int32 Stock(const CWarehouse* warehouse, int32 goods)
{
    // A missing warehouse counts as empty, which hides the item slots instead of failing.
    return warehouse != nullptr ? warehouse->GetStock(goods, 0, true) : 0;
}
} // namespace

CNeutralBaseListener::CNeutralBaseListener(CGameEngine* engine) : m_Engine(engine)
{
    // Null once the GUI core has gone: the menu then shows nothing.
    if (CGUIWndButton* first = m_Civtab[0])
        first->SetToggled(true, true);
}

// True when the current player holds at least one of this GUID. The player range is tested before
// the world is asked, so an id of -1 or above 7 never reaches GetGuidCount.
bool CNeutralBaseListener::Owns(int32 guid) const
{
    // GUID 0 means that the level names no achievement, so there is nothing to unlock and the
    // answer is yes for any player. Code that buys must test for 0 itself, as
    // OnBuyLevelAchievement does.
    if (guid == 0)
        return true;
    const int32 local = m_Engine != nullptr ? m_Engine->m_CurPlayerID : -1;
    const CWorldManager* world = m_Engine != nullptr ? m_Engine->GetWorldManager() : nullptr;
    return local >= 0 && local <= kLastHuman && world != nullptr && world->GetGuidCount(local, guid) > 0;
}

// The command is a flat list: the id, the number of operands, then the operands. Buying goes out
// as {kCmdBuyAchievement, 2, player, guid}. Without a control link the command is dropped
// silently.
void CNeutralBaseListener::PostCommand(int32 id, int32 a, int32 b) const
{
    IMainControlLink* link = m_Engine != nullptr ? m_Engine->GetMainControlLink() : nullptr;
    if (link != nullptr)
        link->PostGameCommand({id, 2, a, b});
}

// The same layout with an operand count of 3, used for the shuffle. The count must match the
// values that follow it.
void CNeutralBaseListener::PostCommand(int32 id, int32 a, int32 b, int32 c) const
{
    IMainControlLink* link = m_Engine != nullptr ? m_Engine->GetMainControlLink() : nullptr;
    if (link != nullptr)
        link->PostGameCommand({id, 3, a, b, c});
}

// Both results start as null and stay so for an unknown mode. Plain and active trade start from
// the listener's target object, the popup from the stored handle id. Callers have to test each
// result on its own, since an owner can come without a warehouse and, in the popup, a warehouse
// without an owner.
void CNeutralBaseListener::GetShownBase(CPlayer*& owner, CWarehouse*& warehouse) const
{
    owner = nullptr;
    warehouse = nullptr;
    CWorldManager* world = m_Engine != nullptr ? m_Engine->GetWorldManager() : nullptr;
    if (world == nullptr)
        return;
    if (m_DisplayMode == kModePlain || m_DisplayMode == kModeActiveTrade) {
        CBaseObject* target = GetListenerTargetObject(CGUIListenerHelper::GetInstance(), world);
        if (target == nullptr)
            return;
        const int32 id = target->m_PlayerID;
        owner = id >= 0 && id <= kLastPlayer ? m_Engine->GetPlayer(id) : nullptr;
        // Looks for the owner's warehouse on the target's island, so without a valid owner there
        // is no warehouse either.
        warehouse = owner != nullptr ? GetIslandWarehouse(world, target->GetIslandID(), id) : nullptr;
    } else if (m_DisplayMode == kModePopup) {
        // Both -1 and 0 stand for no popup base and are sorted out before the look-up.
        CHandle* base = m_PopupHID != -1 && m_PopupHID != 0 ? GetHandleByHID(m_PopupHID, world) : nullptr;
        if (base == nullptr)
            return;
        warehouse = base->GetCity();
        const int32 id = base->m_PlayerID;
        owner = id >= 0 && id <= kLastPlayer ? m_Engine->GetPlayer(id) : nullptr;
    }
}

// Walks from the player to its third-party data, its wares and then the entry of the chosen level;
// a gap at any step gives null. Levels are keyed from kFirstLevel, so tab 0 asks for kFirstLevel
// and tab 2 for kFirstLevel + 2.
CThirdPartyProductActivation* CNeutralBaseListener::ShownActivation(const CPlayer* owner) const
{
    const CThirdPartyData* data = owner != nullptr && owner->m_Type == kPartyType ? owner->GetThirdPartyData() : nullptr;
    CThirdPartyWares* wares = data != nullptr ? data->GetWares() : nullptr;
    // A tab beyond the six finds no level: every look-up by it answers null.
    return wares != nullptr ? wares->Find(kFirstLevel + m_CivLevelTab) : nullptr;
}

// Resolves the base again on each call, so the answer follows the current mode, selection and tab.
// The warehouse is fetched only because GetShownBase delivers both.
const CThirdPartyProductActivation* CNeutralBaseListener::GetShownActivation() const
{
    CPlayer* owner = nullptr;
    CWarehouse* warehouse = nullptr;
    GetShownBase(owner, warehouse);
    return ShownActivation(owner);
}

// --- Handlers -----------------------------------------------------------------------------

int32 CNeutralBaseListener::OnBuyLevelAchievement(const CGUIEventContext& context)
{
    CPlayer* owner = nullptr;
    CWarehouse* warehouse = nullptr;
    GetShownBase(owner, warehouse);
    const CThirdPartyProductActivation* activation = ShownActivation(owner);
    const CWorldManager* world = m_Engine != nullptr ? m_Engine->GetWorldManager() : nullptr;
    // A world that is not null proves that the engine is there too, which is why m_Engine is read
    // below without another test.
    if (activation == nullptr || world == nullptr || context.m_Sender == nullptr)
        return 1;
    const ProfileLevelTradeData* level = activation->GetLevelTradeData();
    const int32 local = m_Engine->m_CurPlayerID;
    const char* sender = context.m_Sender->GetAccessID();
    int32 guid = 0;
    // Two buttons share this handler, and the sender's access id tells them apart: one buys the
    // level's product achievement, the other its item achievement. Any other sender buys nothing.
    if (std::strcmp(sender, m_NeutralbaseWaresetBtn.GetName().GetString()) == 0) {
        if (level == nullptr)
            return 1;
        guid = level->m_ProductAchievement;
    } else if (std::strcmp(sender, m_NeutralbaseItemsetButton.GetName().GetString()) == 0) {
        // A level without trade data yields GUID 0, which the test before the command turns into
        // no purchase.
        guid = level != nullptr ? level->m_ItemAchievement : 0;
    } else {
        return 1;
    }
    // A player above 7 owns nothing; GUID 0 is nothing to buy.
    const bool owned = guid != 0 && Owns(guid);
    // The cheap tests come first, and the world has the last word on whether the purchase is
    // possible. The achievement is not granted here, only requested.
    if (guid != 0 && !owned && world->CanBuyAchievement(local, guid))
        PostCommand(CWorldManager::kCmdBuyAchievement, local, guid);
    return 1;
}

// The tab is stored before its range is tested. Tab 6 is therefore remembered, but no button is
// toggled and no message goes out; the next OnUpdateWaresPanel finds no level for it and hides the
// slots.
int32 CNeutralBaseListener::OnSelectCivLevelTab(int32 tab, const CGUIEventContext& context)
{
    m_CivLevelTab = tab;
    if (tab < 0 || tab >= kTabCount)
        return 1;
    if (CGUIWndButton* button = m_Civtab[static_cast<size_t>(tab)])
        button->SetToggled(true, true);
    // Only active trade has to hear of the new level. The message carries the tab index, not the
    // level key: the third tab is sent as "2".
    if (m_DisplayMode == kModeActiveTrade)
        if (CGUICore* core = CGUICore::GetInstance()) {
            // Sixteen characters hold any int32: the longest, -2147483648, takes 11 and the
            // terminator one more.
            char text[16];
            std::snprintf(text, sizeof(text), "%d", tab);
            core->PostListenerMessage(CGUIListenerMessage("SET_TRADE_LEVEL", text), context);
        }
    return 1;
}

// Switches the layout between the plain menu, active trade and the popup. visibility 1 shows the
// frame, -1 leaves it as it is, and any other value hides it. Hiding comes first and showing last,
// so that the cards and templates are changed before the frame is shown.
int32 CNeutralBaseListener::OnSetDisplayMode(int32 mode, int32 visibility, int32 hid, const CGUIEventContext& context)
{
    m_DisplayMode = mode;
    CGUIWndFrame* frame = m_ObjectmenuNeutralBase.Get();
    if (visibility != -1 && visibility != 1)
        frame->SetVisible(false, true, true);
    const char* waresTemplate = nullptr;
    // Shared by plain and active trade. It sets back each of the things the popup branch changes:
    // status panel, card, slider, separator, item panel and both templates. A step added to one
    // side needs its counterpart on the other, or the old layout stays behind after a switch.
    const auto defaults = [&] {
        Show(m_NeutralbaseStatusPanel.Get(), true);
        m_NeutralbaseMainCards->SetCurrentCard(m_NeutralbaseDefaultCard.GetName().GetString());
        Show(m_NeutralbaseSliderPanel.Get(), false);
        Show(m_NeutralbaseSeparator.Get(), true);
        Show(m_NeutralbaseItemPanel.Get(), true);
        m_NeutralbaseMainPanel->ApplyTemplateByName("NEUTRALBASE_DEFAULT_MAIN_PANEL");
        frame->ApplyTemplateByName("NEUTRALBASE_DEFAULT_FRAME");
    };
    if (mode == kModePlain) {
        Show(m_NeutralbaseTradeQuantityButtons.Get(), false);
        defaults();
        const CGUIWnd* ship = GetGUIElementMap().FindWnd("OBJECTMENU_SHIP");
        // A visible ship menu that is not already being hidden takes precedence, and this frame
        // closes. With visibility 1 the frame is still shown again at the end.
        if (frame->IsVisible() && ship != nullptr && ship->IsVisible() && !ship->IsHidePending())
            frame->SetVisible(false);
        m_NeutralbaseLockBackgroundCards->SetCurrentCard(m_NeutralbaseLockBackgroundBig.GetName().GetString());
        waresTemplate = "NEUTRALBASE_DEFAULT_WARESANDITEMS_PANEL";
    } else if (mode == kModeActiveTrade) {
        Show(m_NeutralbaseTradeQuantityButtons.Get(), true);
        defaults();
        // The tab may have been picked in another mode, where OnSelectCivLevelTab posts nothing,
        // so the trade level is sent again on entering active trade.
        if (CGUICore* core = CGUICore::GetInstance()) {
            char text[16];
            std::snprintf(text, sizeof(text), "%d", m_CivLevelTab);
            core->PostListenerMessage(CGUIListenerMessage("SET_TRADE_LEVEL", text), context);
        }
        m_NeutralbaseLockBackgroundCards->SetCurrentCard(m_NeutralbaseLockBackgroundBig.GetName().GetString());
        waresTemplate = "NEUTRALBASE_DEFAULT_WARESANDITEMS_PANEL";
    } else if (mode == kModePopup) {
        Show(m_NeutralbaseStatusPanel.Get(), false);
        m_NeutralbaseMainCards->SetCurrentCard(m_NeutralbasePopupCard.GetName().GetString());
        Show(m_NeutralbaseSliderPanel.Get(), true);
        Show(m_NeutralbaseSeparator.Get(), false);
        Show(m_NeutralbaseItemPanel.Get(), false);
        m_NeutralbaseMainPanel->ApplyTemplateByName("NEUTRALBASE_POPUP_MAIN_PANEL");
        frame->ApplyTemplateByName("NEUTRALBASE_POPUP_FRAME");
        // Kept for GetShownBase, which reads it only in popup mode; the other modes ignore the hid
        // parameter and leave the old value in place.
        m_PopupHID = hid;
        // The level panel is the main panel's only card; a popup opened before
        // any neutral base was selected would otherwise find no card named.
        if (auto* mainPanel = GetGUIElementMap().GetElementOrDummy<CGUIWndCardLayout>(CZQString("NBASE_MAIN_PANEL")))
            mainPanel->SetCurrentCard("NEUTRALBASE_WARES_CARD");
        m_NeutralbaseLockBackgroundCards->SetCurrentCard(m_NeutralbaseLockBackgroundSmall.GetName().GetString());
        waresTemplate = "NEUTRALBASE_POPUP_WARESANDITEMS_PANEL";
    }
    const int32 id = waresTemplate != nullptr ? GetGUIElementMap().GetElementId(waresTemplate) : -1;
    CGUIWndLabel* panel = m_NeutralbaseWaresAndItemsPanel.Get();
    // The template is applied only when it differs from the current one. Plain and active trade
    // use the same name, so changing between them leaves the panel alone.
    if (id != panel->GetTemplateIndex())
        panel->ApplyTemplate(id);
    if (visibility == 1)
        frame->SetVisible(true);
    return 1;
}

int32 CNeutralBaseListener::OnShuffleItems(const CGUIEventContext& /*context*/)
{
    CPlayer* owner = nullptr;
    CWarehouse* warehouse = nullptr;
    GetShownBase(owner, warehouse);
    // An owner can only be found through the engine, so m_Engine needs no test of its own below.
    if (owner == nullptr || owner->m_Type != kPartyType || owner->GetThirdPartyData() == nullptr)
        return 1;
    // The receiver tests the cost and the cooldown again.
    PostCommand(CWorldManager::kCmdShuffleItems, m_Engine->m_CurPlayerID, owner->m_PlayerID,
                kFirstLevel + m_CivLevelTab);
    return 1;
}

// Shows the ship trade button when the local player has ships at the first selected object, and
// lets it blink. Without a selection, or when that object has no warehouse property, the button
// keeps its last visibility.
int32 CNeutralBaseListener::OnUpdateNeutralBaseStatus(const CGUIEventContext& /*context*/)
{
    CWorldManager* world = m_Engine != nullptr ? m_Engine->GetWorldManager() : nullptr;
    CGUIWndButton* trade = m_NeutralbaseShipTrade.Get();
    if (world != nullptr && !world->GetSelection().empty()) {
        CHandle* first = GetHandleByHID(world->GetSelection().front(), world);
        const CPropertyDataContainer* data = first != nullptr ? first->GetPropertyData() : nullptr;
        if (data != nullptr && data->GetWarehouse() != nullptr) {
            const std::set<int32> ships = GetLocalShipsAtObject(world, m_Engine->GetCurrentPlayer(), first->m_ID);
            trade->SetVisible(!ships.empty());
            if (!ships.empty())
                CGUIListenerHelper::GetInstance().BlinkOnce(trade, kTradeButtonBlinkBit);
        }
    }
    // Comes after the visibility change and runs even when nothing is selected, so that the button
    // row is arranged for the state just set.
    CGUIListenerHelper::GetInstance().ArrangeObjectButtons("NEUTRALBASE", m_NeutralbaseShipTrade.GetName(),
                                                           CZQString(""), CZQString(""));
    return 1;
}

// Redraws in a fixed order: tabs, shown base, level, achievements, items, wares. The tabs are
// brought up to date even when no base is found; the steps after them need an owner with
// third-party data.
int32 CNeutralBaseListener::OnUpdateWaresPanel(const CGUIEventContext& /*context*/)
{
    CWorldManager* world = m_Engine != nullptr ? m_Engine->GetWorldManager() : nullptr;
    if (world == nullptr)
        return 1;
    const int32 local = m_Engine->m_CurPlayerID;
    // 1. The tabs up to the highest level ever reached.
    int32 highest = 0;
    // For player id -1 the highest level among all players 0 to 29 counts. Any other id outside
    // the range leaves 0.
    if (local == -1) {
        for (int32 p = 0; p <= kLastPlayer; ++p)
            highest = std::max(highest, world->GetHighestResidentLevelReached(p));
    } else if (local >= 0 && local <= kLastPlayer) {
        highest = world->GetHighestResidentLevelReached(local);
    }
    // Turns the level into a tab index. With a highest level of kFirstLevel + 2, reached is 2:
    // tabs 0 to 2 show and 3 to 5 are hidden. A negative difference becomes 0, so the first tab is
    // always shown.
    const int32 reached = std::max(highest - kFirstLevel, 0);
    for (int32 t = 0; t < kTabCount; ++t)
        Show(m_Civtab[static_cast<size_t>(t)], t <= reached);
    // The chosen tab can lie beyond the reached level; its achievements then cannot be bought.
    const bool unlocked = reached >= m_CivLevelTab;
    // 2.
    CPlayer* owner = nullptr;
    CWarehouse* warehouse = nullptr;
    GetShownBase(owner, warehouse);
    if (owner == nullptr || owner->m_Type != kPartyType || owner->GetThirdPartyData() == nullptr)
        return 1;
    // 3.
    CThirdPartyProductActivation* activation = ShownActivation(owner);
    // No entry for this tab, so all slots are cleared away rather than left with another level's
    // goods.
    if (activation == nullptr) {
        for (size_t i = 0; i < kSlotCount; ++i) {
            Show(m_WarePanel[i], false);
            Show(m_ItemPanel[i], false);
        }
        return 1;
    }
    const ProfileLevelTradeData* level = activation->GetLevelTradeData();
    const bool popup = m_DisplayMode == kModePopup;
    // Read from the engine and separate from the display mode. While it is set, the slot loops
    // below hide only the icon label and the popup button and leave the rest of each slot
    // untouched.
    const bool trading = m_Engine->m_TradeFlag != 0;
    // 4. The item achievement.
    const int32 itemAchievement = level != nullptr ? level->m_ItemAchievement : 0;
    // The popup treats items as not owned whatever the player holds. A level without an item
    // achievement has GUID 0, which Owns accepts, so the buy button disappears.
    const bool itemsOwned = Owns(itemAchievement) && !popup;
    CGUIWndButton* itemSet = m_NeutralbaseItemsetButton.Get();
    itemSet->SetVisible(!itemsOwned);
    // Buying needs three things: not yet owned, the tab's level reached, and the world's consent.
    itemSet->SetEnabled(!itemsOwned && unlocked && world->CanBuyAchievement(local, itemAchievement));
    itemSet->SetIconGUID(itemAchievement, false);
    // 5. The shuffle and its cooldown ring.
    const bool canShow = itemsOwned && level != nullptr && level->m_ShuffleItems.m_Cooldown != 0;
    // Button and label are given opposite states: the label shows whenever the shuffle is not
    // offered, also for an owned level whose cooldown is 0.
    Show(m_NeutralbaseItemshuffleButton.Get(), canShow);
    Show(m_NeutralbaseItemsetUnlockedLabel.Get(), !canShow);
    Enable(m_NeutralbaseItemshuffleButton.Get(), activation->CanShuffle(local));
    // A cooldown of 0 divides nothing: the activation answers 100 for it.
    const int32 percent = activation->GetShuffleCooldownPercent();
    CGUIWndCircularlyProgressBar* ring = m_NeutralbaseItemshuffleCooldown.Get();
    // The ring shows what is left: 30 percent done draws 70. At 100 the cooldown is over and the
    // ring is hidden.
    ring->SetVisible(percent != 100);
    ring->SetValue(100 - percent);
    // 6. Items. The item prices of the popup name the popup base's owner, as
    // its ware prices do.
    int32 priceOwner = -1;
    // The popup takes the player of its warehouse, active trade that of the ship's trade partner,
    // and the plain menu that of the first selected object. When none is found, -1 goes into the
    // price calculation.
    if (popup) {
        priceOwner = warehouse != nullptr ? warehouse->GetPlayerID() : -1;
    } else if (!world->GetSelection().empty()) {
        if (m_DisplayMode == kModeActiveTrade) {
            const CWarehouse* partner = CGUIListenerHelper::GetInstance().GetShipTradePartnerWarehouse();
            priceOwner = partner != nullptr ? partner->GetPlayerID() : -1;
        } else if (const CHandle* first = GetHandleByHID(world->GetSelection().front(), world)) {
            priceOwner = first->m_PlayerID;
        }
    }
    std::vector<int32> items;
    activation->GetCurrentItems(items);
    for (size_t i = 0; i < kSlotCount; ++i) {
        if (trading) {
            Show(m_ItemIconlabel[i], false);
            Show(m_ItemPopupbutton[i], false);
            continue;
        }
        // The index is tested before the list is read. Slots do not move up: with two items of
        // which the first is out of stock, slot 0 is hidden, slot 1 filled and slot 2 hidden.
        if (i < items.size() && Stock(warehouse, items[i]) >= 1) {
            Show(m_ItemPanel[i], true);
            FillItemSlot(i, itemsOwned, items[i], priceOwner);
        } else {
            Show(m_ItemPanel[i], false);
        }
    }
    // 7. The product achievement.
    const int32 productAchievement = level != nullptr ? level->m_ProductAchievement : 0;
    // The player range is tested here again because Owns accepts GUID 0 for anyone; without it,
    // player -1 would count as owner on a level that has no product achievement. Unlike the items,
    // wares can be owned in the popup too.
    const bool waresOwned = local >= 0 && local <= kLastHuman && Owns(productAchievement);
    CGUIWndButton* wareSet = m_NeutralbaseWaresetBtn.Get();
    wareSet->SetVisible(!waresOwned);
    wareSet->SetEnabled(!waresOwned && unlocked && world->CanBuyAchievement(local, productAchievement));
    wareSet->SetIconGUID(productAchievement, false);
    // 8. Wares.
    for (size_t i = 0; i < kSlotCount; ++i) {
        if (trading) {
            Show(m_WareIconlabel[i], false);
            Show(m_WarePopupbutton[i], false);
            continue;
        }
        // Wares come from the level's trade data and not from the stock, so an empty ware keeps
        // its panel and is greyed by FillWareSlot instead of vanishing.
        if (level != nullptr && i < level->m_Products.size()) {
            Show(m_WarePanel[i], true);
            FillWareSlot(i, level->m_Products[i], waresOwned, warehouse);
        } else {
            Show(m_WarePanel[i], false);
        }
    }
    return 1;
}

// Fills one ware slot that the caller has already shown. Without a warehouse there is neither
// owner nor stock, and the slot keeps its former content.
void CNeutralBaseListener::FillWareSlot(size_t i, const ProfileTradeProduct& product, bool waresOwned,
                                        const CWarehouse* warehouse)
{
    if (warehouse == nullptr)
        return;
    const int32 owner = warehouse->GetPlayerID();
    // 1.
    CGUIWndButton* popupButton = m_WarePopupbutton[i];
    popupButton->SetToolTipFormatValue(owner);
    // The island is tested first, and -1 goes to the tooltip when the warehouse has none.
    popupButton->SetToolTipFormatValueB(warehouse->GetIsland() != nullptr ? warehouse->GetIslandID() : -1);
    // 2.
    m_WareArrow[i]->SetToggled(product.m_SellProduct, false);
    // 3.
    const int32 stock = Stock(warehouse, product.m_Product) / 1000;
    // The stock was cut down to whole thousands: 1999 kg count as 1, while 999 kg count as 0 and
    // grey the slot. The popup keeps arrow, price and amount enabled regardless of ownership and
    // stock.
    const bool enabled = (waresOwned && stock != 0) || m_DisplayMode == kModePopup;
    Enable(m_WareArrow[i], enabled);
    Enable(m_WarePrice[i], enabled);
    Enable(m_WareAmount[i], enabled);
    Show(m_WareLock[i], !waresOwned);
    // 4.
    if (m_DisplayMode != kModeActiveTrade) {
        // Outside active trade the icon is the label in the plain menu and the popup button in the
        // popup. In active trade this method leaves icons, amount and price alone.
        Show(m_WareIconbutton[i], false);
        Show(m_WareIconlabel[i], m_DisplayMode == kModePlain);
        Show(popupButton, m_DisplayMode == kModePopup);
        const int32 icon = ProductIcon(product.m_Product);
        m_WareIconlabel[i]->SetIconGUID(icon, false);
        popupButton->SetIconGUID(icon, false);
        // The label needs ownership and stock, the popup button only ownership, so an empty ware
        // can still be clicked in the popup.
        Enable(m_WareIconlabel[i], waresOwned && stock != 0);
        Enable(popupButton, waresOwned);
        Show(m_WareAmount[i], true);
        // A ware the base sells shows its stock; a ware it buys shows how much is still wanted.
        // With a product count of 40 and a stock of 15, that is 25.
        SetNumber(m_WareAmount[i], product.m_SellProduct ? stock : product.m_ProductCount - stock);
        Show(m_WarePrice[i], true);
        const CIntermediatePrices* prices = m_Engine->GetIntermediatePrices();
        // Wares are priced in gold, in the direction the product is traded. Without price data the
        // field is emptied so that no earlier number stays on display.
        if (prices != nullptr)
            SetNumber(m_WarePrice[i], ComputeWarePrice(product.m_Product, *prices, m_Engine->m_CurPlayerID, owner,
                                                       product.m_SellProduct)
                                          .m_goldPrice);
        else
            m_WarePrice[i]->SetTextA(CZQString(""), true);
    }
    // 5.
    if (g_pGUIBalancing != nullptr) {
        for (CGUIWndButton* button : {m_WareIconbutton[i], m_WareIconlabel[i]}) {
            // The locked and the empty text use the same second argument, 1, so at most one of
            // them is set, and locked wins over empty.
            if (!waresOwned)
                button->SetStateToolTip(g_pGUIBalancing->GetNeutralBaseTextGUID(kTextWareLocked), 1, kToolTipNumber);
            else if (stock == 0)
                button->SetStateToolTip(g_pGUIBalancing->GetNeutralBaseTextGUID(kTextStockEmpty), 1,
                                        kToolTipNumber);
            // Set in every case, under a different second argument, so it does not replace the
            // locked or empty text.
            button->SetStateToolTip(
                g_pGUIBalancing->GetNeutralBaseTextGUID(product.m_SellProduct ? kTextWareSell : kTextWareBuy), 3,
                kToolTipNumber);
        }
    }
}

// Fills one item slot. The caller shows it only for an item in stock, so unlike FillWareSlot there
// is no stock test here. The caller also passes owned as false in the popup, where price and type
// icon stay enabled all the same.
void CNeutralBaseListener::FillItemSlot(size_t i, bool owned, int32 item, int32 priceOwner)
{
    // 1.
    const bool enabled = owned || m_DisplayMode == kModePopup;
    Enable(m_ItemPrice[i], enabled);
    Enable(m_ItemtypeIcon[i], enabled);
    Show(m_ItemLock[i], !owned);
    // 2. The item's type icon.
    SetShipMenuItemTypeIcon(m_ItemtypeIcon[i], item);
    // 3.
    if (m_DisplayMode != kModeActiveTrade) {
        // The same choice of icon by mode as in FillWareSlot, with active trade again left alone.
        Show(m_ItemIconbutton[i], false);
        Show(m_ItemIconlabel[i], m_DisplayMode == kModePlain);
        Show(m_ItemPopupbutton[i], m_DisplayMode == kModePopup);
        for (CGUIWndButton* button : {m_ItemIconlabel[i], m_ItemPopupbutton[i]}) {
            button->SetIconGUID(item, false);
            button->SetEnabled(owned);
        }
        Show(m_ItemPrice[i], true);
        const CIntermediatePrices* prices = m_Engine->GetIntermediatePrices();
        // Items are priced in honour and always as goods the base sells, hence the fixed true
        // where wares pass their own direction.
        if (prices != nullptr)
            SetNumber(m_ItemPrice[i],
                      ComputeWarePrice(item, *prices, m_Engine->m_CurPlayerID, priceOwner, true).m_honourPrice);
        else
            m_ItemPrice[i]->SetTextA(CZQString(""), true);
    }
    // 4.
    if (g_pGUIBalancing != nullptr)
        for (CGUIWndButton* button : {m_ItemIconbutton[i], m_ItemIconlabel[i]}) {
            // Only the locked text is conditional; the selling text is set each time under its own
            // second argument, so both can stand side by side.
            if (!owned)
                button->SetStateToolTip(g_pGUIBalancing->GetNeutralBaseTextGUID(kTextItemLocked), 1, kToolTipNumber);
            button->SetStateToolTip(g_pGUIBalancing->GetNeutralBaseTextGUID(kTextItemSell), 3, kToolTipNumber);
        }
}
