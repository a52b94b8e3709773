/*
 * Drives the warehouse menu: which cards, tabs and frames are shown, how large its boxes are, and
 * which tab blinks for a transferred ware. A display mode, set by message or by the start of
 * loading, decides the frame templates and visible parts, and the later button update reads the
 * same mode to choose the name and place the text frame. The main card the player picked is
 * remembered apart from the card on show, so that the default view can bring it back after
 * loading. Pier mode hides tabs independently of the display mode. The layout level only ever
 * grows, and each rise resizes the boxes.
 */
#include "menus/objectmenus/WarehouseMenu.h"

#include "Components2/GOP/BaseObject.h"
#include "Components2/GOP/GOPManager.h"
#include "Game/ActivationManager.h"
#include "Game/GUITargets.h"
#include "Game/GameObjectProperty.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Warehouse.h"
#include "Game/Player.h"
#include "data/FeatureDataContainer.h"
#include "data/FeatureDefinitions.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsEstate.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "data/PropertyGroupsUpgrade.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/managers/BlinkManager.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/hud/GUIListenerHelper.h"
#include "menus/hud/PageLayouts.h"
#include "menus/InGameListeners.h"

#include <algorithm>
#include <string>

namespace
{
constexpr int32 kObjectButtonToolTipNumber = 400;
constexpr int32 kTextFrameAbovePanel = 48;
constexpr int32 kButtonBoxGap = 35;
constexpr int32 kResidentTabs = 6;
constexpr int32 kTypeTabs = 5;
constexpr int32 kCityStatusForPatricianLayout = 6;
// Ends with a separator because the access ID of the button to highlight is appended as the last
// parameter.
constexpr const char* kHighlightSequence = "data/config/gui/sequences/waretransferhighlight.xml; complete; ";

template <class T>
T* Element(const char* name)
{
    return GetGUIElementMap().GetElementOrDummy<T>(CZQString(name));
}

// This helper and the two below accept a null window, so a mode change carries on with the
// remaining elements when one is absent.
void ShowCard(CGUIWndCardLayout* layout, const CZQString& card)
{
    if (layout)
        layout->SetCurrentCard(card.GetString());
}

void SetShown(CGUIWnd* window, bool shown)
{
    if (window)
        window->SetVisible(shown);
}

bool IsCurrentCard(CGUIWndCardLayout* layout, const CZQString& card)
{
    return layout && layout->GetCurrentCard() == card;
}

const CPropertyDataGUIBalancing* GUIBalancing() { return g_pGUIBalancing; }
} // namespace

CWarehousemenuListener::CWarehousemenuListener(CGameEngine* engine) : m_Engine(engine)
{
    // A layout that shows no card yet gives the wares card, so that the
    // first default view shows a panel.
    if (CGUIWndCardLayout* cards = m_WarehousemenuMainCards.Get())
        m_SelectedMainCard = cards->GetCurrentCard();
    if (m_SelectedMainCard.IsEmpty())
        m_SelectedMainCard = m_WarehousemenuWaresPanel.GetName();
    // The socket buttons carry their socket number in every state's tool-tip.
    for (size_t i = 0; i < m_WarehouseItemSocket.GetCount(); ++i)
        if (CGUIWndButton* socket = m_WarehouseItemSocket[i])
            socket->SetToolTipFormatValue(static_cast<int32>(i) + 1);
    if (CGUIWndButton* amountTab = m_PopupPassiveTradeAmountTab.Get())
        amountTab->SetToggled(true, false);
    // The manager is handed this object itself, so the destructor has to unregister it before the
    // listener goes away.
    CDragAndDropManager::GetInstance()->RegisterDropListener(this);
}

CWarehousemenuListener::~CWarehousemenuListener()
{
    CDragAndDropManager::GetInstance()->UnregisterDropListener(this);
    // The item page belongs to this level's menu.
    RemovePageLayout("WHSEMENU_LAYOUT");
}

CBaseObject* CWarehousemenuListener::SelectedObject() const
{
    CGUIListenerHelper::SelectionIterator it;
    return CGUIListenerHelper::GetInstance().GetSelectedObject(it);
}

// Without an engine the result is -1.
int32 CWarehousemenuListener::LocalPlayer() const { return m_Engine ? m_Engine->m_CurPlayerID : -1; }

void CWarehousemenuListener::SetShipDisplayMode(int32 mode, const CGUIEventContext& context)
{
    // The ship menu is reached through its listener's message interface, which is why the number
    // is sent as text. Without a ship menu listener the request is dropped.
    CGUIListener* ship = GetShipMenuListener(m_Engine);
    if (!ship)
        return;
    const std::string text = std::to_string(mode);
    ship->OnListenerMessage(CGUIListenerMessage("SET_SHIP_DISPLAY_MODE", text.c_str()), context);
}

// --- Display modes -------------------------------------------------------------------------

void CWarehousemenuListener::SyncTabButtons()
{
    CGUIWndCardLayout* cards = m_WarehousemenuMainCards.Get();
    if (!cards)
        return;
    // The buttons are derived from the card on show, so callers change the card first and sync
    // afterwards. A button whose card is not current is released.
    const CZQString current = cards->GetCurrentCard();
    if (CGUIWndButton* items = m_WarehousemenuItems.Get())
        items->SetToggled(current == m_WhsemenuItemsPanel.GetName(), false);
    if (CGUIWndButton* passive = m_WarehousemenuPassivetrade.Get())
        passive->SetToggled(current == m_WhsemenuPassivetradePanel.GetName(), false);
    if (CGUIWndButton* wares = m_WarehouseWaresview.Get())
        wares->SetToggled(current == m_WarehousemenuWaresPanel.GetName(), false);
}

void CWarehousemenuListener::ApplyItemSlotTemplates()
{
    // Slots take the drag and drop template in the two loading modes and the plain one otherwise.
    // This reads m_DisplayMode, so the mode has to be stored before the call.
    const bool loading = m_DisplayMode == kModeLoadFromShip || m_DisplayMode == kModeLoadFromWarehouse;
    const char* name = loading ? "ITEM_WAREHOUSE_DRAGDROP_BUTTON" : "ITEM_WAREHOUSE_BUTTON";
    const int32 wanted = GetGUIElementMap().GetElementId(name);
    for (size_t i = 0; i < m_WarehouseItemSlot.GetCount(); ++i) {
        CGUIWndButton* slot = m_WarehouseItemSlot[i];
        // The template is applied just where it differs, so that repeated mode changes leave slots
        // alone that already have the right one.
        if (slot && slot->GetTemplateIndex() != wanted)
            slot->ApplyTemplateByName(name);
    }
}

int32 CWarehousemenuListener::OnSetWarehouseDisplayMode(int32 mode, int32 hid, const CGUIEventContext& context)
{
    // Refused as a whole unless the game is running: nothing has been stored yet, so the mode and
    // the visible elements stay in step.
    if (m_Engine && m_Engine->GetPauseState() != CGameEngine::PAUSE_RUNNING)
        return 1;
    m_DisplayMode = mode;
    // Kept for the button update, which shows this object's name while loading from a ship.
    m_DisplayObjectHID = hid;
    CGUIWndCardLayout* mainCards = m_WarehousemenuMainCards.Get();
    CGUIWndCardLayout* wareCards = m_PopupWaresviewWareCards.Get();
    CGUIWndFrame* frame = m_ObjectmenuWarehouse.Get();
    CGUIWndFrame* popup = m_PopupWaresView.Get();
    CGUIWndFrame* textFrame = Element<CGUIWndFrame>("LOAD_TEXT_FRAME");
    CGUIWndBoxLayout* globalBox = m_WarehouseGlobalBox.Get();
    CGUIWndBoxLayout* quantity = m_WhsemenuTradeQuantityButtons.Get();
    switch (mode) {
    case kModeLoadFromShip:
    case kModeLoadFromWarehouse:
        ShowCard(wareCards, m_PopupWaresviewWaresBox.GetName());
        // The passive trade card has no place in the loading views.
        if (IsCurrentCard(mainCards, m_WhsemenuPassivetradePanel.GetName())) {
            // m_SelectedMainCard is left untouched here, so the default view returns to the
            // passive trade card once loading ends.
            ShowCard(mainCards, m_WarehousemenuWaresPanel.GetName());
            SyncTabButtons();
        }
        SetShown(frame, true);
        SetShown(m_WarehouseStatusPanel.Get(), true);
        SetShown(m_WarehousemenuPassivetrade.Get(), false);
        if (mode == kModeLoadFromShip) {
            if (frame)
                frame->ApplyTemplateByName("WAREHOUSEMENU_LOAD_FRAME_FROMSHIP");
            // The default branch turns the order back when loading is over.
            if (globalBox)
                globalBox->SetTopToBottom(true);
            SetShown(quantity, false);
        } else {
            if (frame)
                frame->ApplyTemplateByName("WAREHOUSEMENU_LOAD_FRAME_FROMWAREHOUSE");
            SetShown(quantity, true);
        }
        SetShown(textFrame, true);
        ApplyItemSlotTemplates();
        break;
    // Both strategy map modes work on the wares popup alone and leave the main menu frame as it
    // is. They differ in the card: the unload mode shows its own wares box.
    case kModeStrategyMapPopup:
    case kModeStrategyMapUnload:
        ShowCard(wareCards, mode == kModeStrategyMapUnload ? m_PopupWaresviewUnloadWaresBox.GetName()
                                                           : m_PopupWaresviewWaresBox.GetName());
        SetShown(m_PopupWaresviewHeader.Get(), true);
        SetShown(m_PopupWaresviewSliderPanel.Get(), true);
        if (popup)
            popup->ApplyTemplateByName("WARESPOPUP_STRATEGYMAP_FRAME");
        SetShown(popup, true);
        SetShown(quantity, false);
        break;
    case kModePassiveTradePopup:
        // The popup is shared with the strategy map modes, which show the header and the slider.
        // Each popup mode therefore sets both parts explicitly instead of relying on what the
        // previous mode left behind.
        SetShown(m_PopupWaresviewHeader.Get(), false);
        SetShown(m_PopupWaresviewSliderPanel.Get(), false);
        ShowCard(wareCards, m_PopupWaresviewWaresBox.GetName());
        if (popup)
            popup->ApplyTemplateByName("WARESPOPUP_PASSIVETRADE_FRAME");
        SetShown(popup, true);
        SetShown(quantity, false);
        break;
    // The normal view, which also takes any mode not listed above. It has to undo what the loading
    // modes changed: frame template, main card, text frame, passive trade button, slot templates,
    // box order and quantity buttons.
    default:
        if (m_Engine) {
            STradeLink& link = m_Engine->GetTradeLink();
            // A trade link in state 4 keeps that state; every other state becomes 3.
            if (link.m_State != 4)
                link.m_State = 3;
        }
        ShowCard(wareCards, m_PopupWaresviewWaresBox.GetName());
        ShowCard(mainCards, m_SelectedMainCard);
        SyncTabButtons();
        SetShown(m_WarehouseStatusPanel.Get(), true);
        if (frame)
            frame->ApplyTemplateByName("WAREHOUSEMENU_DEFAULT_FRAME");
        // The ship menu goes back to mode 0 together with this one, the counterpart of the mode 1
        // that is sent when loading from a warehouse begins.
        SetShipDisplayMode(0, context);
        SetShown(textFrame, false);
        SetShown(m_WarehousemenuPassivetrade.Get(), true);
        ApplyItemSlotTemplates();
        if (globalBox)
            globalBox->SetTopToBottom(false);
        SetShown(quantity, false);
        break;
    }
    return 1;
}

int32 CWarehousemenuListener::OnSelectWarehouseCard(const CZQString& card, const CGUIEventContext&)
{
    CGUIWndCardLayout* cards = m_WarehousemenuMainCards.Get();
    ShowCard(cards, card);
    SyncTabButtons();
    // The name is read back from the layout instead of being copied from the argument, so the
    // remembered card is the one really on show.
    if (cards)
        m_SelectedMainCard = cards->GetCurrentCard();
    return 1;
}

// The first selected object decides the side. If it has warehouse data, its own menu changes to
// loading and the ship menu is switched as well; otherwise this menu shows the partner, whose HID
// is passed on so that its name can be displayed.
int32 CWarehousemenuListener::OnInitWarehouseLoadingMenu(int32 /*shipHID*/, int32 partnerHID,
                                                         const CGUIEventContext& context)
{
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    CBaseObject* first = world ? world->GetFirstSelected() : nullptr;
    if (!first)
        return 1;
    const CPropertyDataContainer* data = first->GetPropertyData();
    if (data && data->GetWarehouse()) {
        // No partner HID is needed here, since the name label then follows the selected object.
        OnSetWarehouseDisplayMode(kModeLoadFromWarehouse, -1, context);
        SetShipDisplayMode(1, context);
    } else {
        OnSetWarehouseDisplayMode(kModeLoadFromShip, partnerHID, context);
    }
    return 1;
}

// --- Pier mode -------------------------------------------------------------------------------

void CWarehousemenuListener::SetPierModeFor(int32 guid, int32 hid)
{
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    // The GUID is tested first, so a kontor is recognised without an object. After that the object
    // decides: warehouse data makes it a warehouse, and a HID of -1 or 0, an unknown object or
    // missing data all end as a plain pier.
    if (world && world->IsKontor(guid)) {
        m_PierMode = kPierKontor;
    } else {
        CHandle* object = hid != -1 && hid != 0 ? GetHandleByHID(hid, world) : nullptr;
        const CPropertyDataContainer* data = object ? object->GetPropertyData() : nullptr;
        m_PierMode = data && data->GetWarehouse() ? kPierWarehouse : kPierPier;
    }
    ApplyPierView();
}

void CWarehousemenuListener::ApplyPierView()
{
    const bool tabs = m_PierMode != kPierPier;
    SetShown(m_WarehousemenuItems.Get(), tabs);
    SetShown(m_WarehousemenuPassivetrade.Get(), tabs);
    CGUIWndCardLayout* cards = m_WarehousemenuMainCards.Get();
    // The button of the passive trade card has just been hidden, so a menu still showing that card
    // is moved to the wares card; otherwise its tab row would show no way to where the player is.
    if (!tabs && IsCurrentCard(cards, m_WhsemenuPassivetradePanel.GetName())) {
        ShowCard(cards, m_WarehousemenuWaresPanel.GetName());
        SyncTabButtons();
    }
}

int32 CWarehousemenuListener::OnSetPierMode(int32 pier, const CGUIEventContext&)
{
    // Just the value 1 changes the mode. Any other value keeps the mode set before and applies its
    // view again.
    if (pier == 1)
        m_PierMode = kPierPier;
    ApplyPierView();
    return 1;
}

// --- Action buttons and layout ---------------------------------------------------------------

int32 CWarehousemenuListener::ComputeLayoutLevel(int32 passiveSlots) const
{
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    const int32 local = LocalPlayer();
    int32 reached = 0;
    // Taking the larger of the present and the reached level keeps the layout from depending on
    // residents who have since moved down or left.
    if (world)
        reached = std::max(world->GetHighestResidentLevel(local), world->GetHighestResidentLevelReached(local));
    // Levels count from kPeasantRow, so a reached level equal to it gives 0, the next one gives 1,
    // and anything lower is raised to 0.
    int32 level = std::max(reached - kPeasantRow, 0);
    const CPlayer* player = m_Engine ? m_Engine->GetPlayer(local) : nullptr;
    // A high enough city status lifts the layout to level 2 even when the residents have not got
    // that far.
    if (level < 2 && player && player->m_highestCityStatusEver >= kCityStatusForPatricianLayout)
        level = 2;
    const CPropertyDataGUIBalancing* balancing = GUIBalancing();
    // Climbs until the row has room for the passive trade slots. If the rows allowed 2, 3 and 5
    // wares, 4 slots would lift level 0 to level 2. The climb ends at kMaxLayoutLevel even when
    // that row is too small.
    while (balancing && level < kMaxLayoutLevel &&
           passiveSlots > balancing->GetWarehouseSettings(kPeasantRow + level).m_MaxPassiveWares)
        ++level;
    // The loop stops its own climb at the limit, but a reached resident level may already lie
    // above it.
    return std::min(level, kMaxLayoutLevel);
}

void CWarehousemenuListener::RaiseLayoutLevel(int32 level)
{
    // A lower or equal level is ignored, so the menu does not shrink when an object with fewer
    // slots is selected, and the boxes are not resized on every update.
    if (level <= m_LayoutLevel)
        return;
    m_LayoutLevel = level;
    ResizeWarehouseBoxes();
}

void CWarehousemenuListener::ResizeWarehouseBoxes()
{
    const CPropertyDataGUIBalancing* balancing = GUIBalancing();
    // A level below 0 has no row in the settings, so the boxes keep their size.
    if (!balancing || m_LayoutLevel < 0)
        return;
    const WarehouseLevelSettings& row = balancing->GetWarehouseSettings(kPeasantRow + m_LayoutLevel);
    // Moves the bottom edge alone: a window whose top is at 40 gets its bottom at 340 for a height
    // of 300.
    const auto resized = [](CGUIWnd* window, int32 height) {
        RECT rect = window ? window->GetRect(false) : RECT{};
        rect.bottom = rect.top + height;
        return rect;
    };
    const auto apply = [](CGUIWnd* window, const RECT& rect) {
        if (window)
            window->SetRect(rect.left, rect.top, rect.right, rect.bottom);
    };
    const RECT wares = resized(m_WarehousemenuWaresBox.Get(), row.m_WaresboxHeight);
    const RECT items = resized(m_WarehousemenuItemPanel.Get(), row.m_ItempanelHeight);
    const RECT history = resized(m_WarehousemenuTradeHistoryPanel.Get(), row.m_TradeHistoryPanelHeight);
    const RECT highlight = resized(m_WarehousemenuHighlightBox.Get(), row.m_WaresboxHeight);
    const RECT itemsBg = resized(m_WarehousemenuItemPanelBg.Get(), row.m_ItempanelBgHeight);
    // One rectangle serves the wares box, its background and both popup counterparts, position
    // included, so that they cover each other exactly.
    apply(m_WarehousemenuWaresBox.Get(), wares);
    apply(m_WarehousemenuWaresBackgroundbox.Get(), wares);
    apply(m_PopupWaresviewWaresBox.Get(), wares);
    apply(m_PopupWaresviewWaresBackgroundbox.Get(), wares);
    apply(m_WarehousemenuItemPanel.Get(), items);
    apply(m_WarehousemenuTradeHistoryPanel.Get(), history);
    apply(m_WarehousemenuHighlightBox.Get(), highlight);
    apply(m_WarehousemenuItemPanelBg.Get(), itemsBg);
}

int32 CWarehousemenuListener::OnUpdateWarehouseActionButtons(const CGUIEventContext&)
{
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    CBaseObject* object = SelectedObject();
    const int32 local = LocalPlayer();
    const CPropertyDataContainer* data = object ? object->GetPropertyData() : nullptr;
    const CPropertyDataWarehouse* warehouse = data ? data->GetWarehouse() : nullptr;
    // Engine objects are no handles, so the cast is made for other objects alone; without a handle
    // the upgrade list below is empty.
    const CHandle* handle = object && !object->IsEngineObject() ? static_cast<const CHandle*>(object) : nullptr;

    // The upgrade button, with the tool-tip that says whether the upgrade stores more.
    if (CGUIWndButton* upgrade = m_WarehouseObjectmenuUpgradeButton.Get()) {
        const CPropertyDataUpgradable* upgradable = data ? data->GetUpgradable() : nullptr;
        const int32 upgradeGUID = upgradable ? upgradable->GetUpgradeGUID() : 0;
        // Shown when the object is the local player's, has an upgrade and that upgrade can be
        // built on the object's island. An upgrade GUID of 0 means there is none.
        const bool shown = object && world && object->m_PlayerID == local && upgradeGUID != 0 &&
                           world->CanPlayerBuild(upgradeGUID, local, object->GetIslandID());
        upgrade->SetVisible(shown);
        const CPropertyDataContainer* upgraded = upgradeGUID != 0 ? GetAssetByGUID(upgradeGUID) : nullptr;
        const CPropertyDataWarehouse* upgradedWarehouse = upgraded ? upgraded->GetWarehouse() : nullptr;
        const SFeatureList features = handle ? handle->GetUpgradeList() : SFeatureList{};
        // Both capacities are calculated with the object's present upgrades, so the comparison
        // shows what the building itself adds. If either building has no warehouse data, the
        // upgrade counts as adding no room.
        const bool moreRoom = warehouse && upgradedWarehouse &&
                              warehouse->GetCapacity(features) < upgradedWarehouse->GetCapacity(features);
        if (const CPropertyDataGUIBalancing* balancing = GUIBalancing()) {
            const WarehouseValues& values = balancing->GetWarehouseValues();
            const int32 text = moreRoom ? values.m_UpgradeTooltipWithCapacity : values.m_UpgradeTooltipNoCapacity;
            // A text of 0 means none is configured, and the button keeps the tool-tip it has.
            if (text != 0)
                upgrade->SetStateToolTip(text, 0, kObjectButtonToolTipNumber);
        }
    }

    // Passive trade slots and the player's ships at this warehouse.
    int32 passiveSlots = 0;
    // Stays empty unless the selected object is a warehouse that can trade with ships; the trade
    // button below is shown exactly when it holds a ship.
    std::set<int32> ships;
    if (warehouse) {
        passiveSlots = warehouse->GetPassiveTradeSlots();
        if (warehouse->GetCanTradeWithShip() && object)
            ships = GetLocalShipsAtObject(world, m_Engine->GetPlayer(local), object->m_ID);
    }

    // The object button shows the object, or for a ship the object it lies at.
    if (object) {
        int32 icon = object->m_GUID;
        if (object->GetProperty(PROPERTYTYPE_SHIP))
            if (CBaseObject* at = GetListenerTargetFirstShip(CGUIListenerHelper::GetInstance(), world))
                icon = at->m_GUID;
        if (CGUIWndButton* button = m_WarehouseObjectButton.Get())
            button->SetIconGUID(icon, false);
    }

    // The trade button; its first showing resets its blink, once per player.
    if (CGUIWndButton* trade = m_WarehouseObjectmenuTradeButton.Get()) {
        const bool shown = !ships.empty();
        trade->SetVisible(shown);
        if (shown)
            CGUIListenerHelper::GetInstance().BlinkOnce(trade, kTradeButtonBlinkBit);
    }

    CGUIListenerHelper::GetInstance().ArrangeObjectButtons("WAREHOUSE", m_WarehouseObjectmenuUpgradeButton.GetName(),
                                                           m_WarehouseObjectmenuTradeButton.GetName(), CZQString(""));
    // Objects without warehouse data pass 0 slots, so that the level then comes from residents and
    // city status alone.
    RaiseLayoutLevel(ComputeLayoutLevel(passiveSlots));

    // The name: the partner warehouse's while loading from a ship, else the selected object's.
    if (CGUIWndLabel* name = m_WarehousemenuNameLabel.Get()) {
        if (m_DisplayMode == kModeLoadFromShip) {
            if (CHandle* partner = GetHandleByHID(m_DisplayObjectHID, world))
                name->SetTextGUID(partner->m_GUID, true);
        } else if (object) {
            name->SetTextGUID(object->m_GUID, true);
        }
    }

    // The button box ends above the status panel.
    if (CGUIWndBoxLayout* box = m_WhsemenuButtonBox.Get()) {
        const RECT rect = box->GetRect(false);
        const RECT cards = m_WarehousemenuMainCards.Get() ? m_WarehousemenuMainCards->GetRect(false) : RECT{};
        const RECT status = m_WarehouseStatusPanel.Get() ? m_WarehouseStatusPanel->GetRect(false) : RECT{};
        box->SetRect(rect.left, rect.top, rect.right, cards.bottom - status.top - kButtonBoxGap);
    }

    // The loading views' text frame lies just above its panel; without the
    // panel it stays where it is.
    if (m_DisplayMode == kModeLoadFromShip || m_DisplayMode == kModeLoadFromWarehouse) {
        CGUIWndFrame* textFrame = Element<CGUIWndFrame>("LOAD_TEXT_FRAME");
        CGUIWnd* panel = m_DisplayMode == kModeLoadFromShip
                             ? static_cast<CGUIWnd*>(m_WarehousemenuMainPanel.Get())
                             : static_cast<CGUIWnd*>(Element<CGUIWndLabel>("SHIP_BG_PANEL"));
        const RECT below = panel ? panel->GetScreenRect(false) : RECT{};
        if (textFrame && below.bottom > below.top) {
            const RECT screen = textFrame->GetScreenRect(false);
            const RECT own = textFrame->GetRect(false);
            // MoveTo takes a position relative to the parent, while the target is known in screen
            // coordinates, so the screen distance is added to the frame's own top. With the
            // panel's bottom at 700 the target is 652; a frame at screen top 600 and own top 20
            // moves to 72.
            textFrame->MoveTo(own.left, own.top + (below.bottom - kTextFrameAbovePanel) - screen.top);
        }
    }
    return 1;
}

// --- The ware transfer highlight -------------------------------------------------------------

int32 CWarehousemenuListener::GetWareListIndex(bool residentSorting, int32 tab)
{
    // The resident lists come first in the balancing data, so tab and list number are the same.
    if (residentSorting)
        return tab >= 0 && tab < kResidentTabs ? tab : kNoWareList;
    // The type lists are the last five: if there were 11 lists in all, type tab 0 would be list 6
    // and tab 4 list 10. A tab outside the row gives kNoWareList.
    return tab >= 0 && tab < kTypeTabs ? CPropertyDataBalancing::WAREHOUSE_GOODS_SETTING_COUNT - kTypeTabs + tab
                                       : kNoWareList;
}

// Tells whether a tab's list holds the given ware. With a ware of -1 it tells instead whether the
// list holds at least one ware that the player can already see.
bool CWarehousemenuListener::WareListHasWare(bool residentSorting, int32 tab, int32 ware) const
{
    const int32 list = GetWareListIndex(residentSorting, tab);
    if (list == kNoWareList || !g_pBalancing)
        return false;
    const std::vector<int32>* wares = g_pBalancing->GetWarehouseGoodsSettings(list);
    if (!wares)
        return false;
    if (ware != -1)
        return std::find(wares->begin(), wares->end(), ware) != wares->end();
    const CActivationManager* activation = m_Engine ? m_Engine->GetActivationManager() : nullptr;
    for (int32 entry : *wares) {
        // Entries outside the product range are passed over before they are used to look up a
        // product level.
        if (entry < 0 || entry >= kProductCount)
            continue;
        // A ware is visible when its product is active, when its intermediate level has been
        // reached, or when it belongs to the peasant level. Without an activation manager just the
        // last of these can apply.
        if (activation && activation->IsProductActive(entry))
            return true;
        const SBalancingProductLevel* level = g_pBalancing->GetProductLevel(entry);
        if (activation && level->m_VisibleFromIntermediatelevel > 0 &&
            activation->IsWareInIntermediateLevel(level->m_VisibleFromIntermediatelevel))
            return true;
        if (level->m_Level == kPeasantWareLevel)
            return true;
    }
    return false;
}

// Points the player to the button behind which the transferred goods are found: the items button
// for an item, otherwise the first tab whose list holds the ware.
int32 CWarehousemenuListener::OnWareTransferHighlight(int32 guid, const CGUIEventContext&)
{
    CGUIWndButton* target = nullptr;
    const CFeatureDefinitions* features = CFeatureDefinitions::GetInstance();
    const CFeatureDataContainer* feature = features ? features->GetFeature(guid) : nullptr;
    if (feature && feature->GetItem()) {
        target = m_WarehousemenuItems.Get();
    } else {
        const int32 index = GetWareIndex(guid);
        // The caller may pass a ware's GUID or its index; a value that GetWareIndex does not know
        // is taken as the index itself.
        const int32 ware = index >= 0 ? index : guid;
        const CActivationManager* activation = m_Engine ? m_Engine->GetActivationManager() : nullptr;
        // The tab row has to match the sorting in use, since the same tab number stands for a
        // different list in each. Residents are the fallback without an activation manager.
        const bool residentSorting = !(activation && activation->m_alternativeWarehouseMenuSorting);
        const GUIPointerArray<CGUIWndButton>& tabs = residentSorting ? m_WarehousemenuCivtab : m_WarehousemenuTypetab;
        for (size_t t = 0; t < tabs.GetCount(); ++t) {
            if (WareListHasWare(residentSorting, static_cast<int32>(t), ware)) {
                target = tabs[t];
                break;
            }
        }
    }
    // A toggled button already shows the goods, and a hidden one could not be seen blinking, so
    // neither starts the sequence.
    if (!target || !target->IsVisible() || target->IsToggled())
        return 1;
    if (CGUICore* core = CGUICore::GetInstance()) {
        const std::string parameters = std::string(kHighlightSequence) + target->GetAccessID();
        // The game code's sender record: two -1 and two 0 values.
        core->PostListenerMessage(CGUIListenerMessage("START_SEQUENCE", parameters.c_str()));
    }
    return 1;
}
