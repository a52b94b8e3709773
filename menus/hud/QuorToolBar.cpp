/*
 * Connects the world window with the HUD: numbered notifications enter through OnNotification and
 * become selections, orders, camera changes or target modes. A new selection leads to
 * RefreshObjectMenus, which ends the active trade, and on to ShowObjectMenus, which resets the HUD
 * and opens the windows that ChooseObjectMenus names. Named windows are looked up on each use, and
 * a missing one is skipped. m_LeftClickOrders is shared with the world window and decides whether
 * a left click selects or orders, while m_HUDEnabled and m_PauseHidden block the object menus.
 * Build costs and placement are started here too.
 */
#include "menus/hud/QuorToolBar.h"

#include "Components2/GOP/IslandRecord.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/ThirdMessageList.h"
#include "app/Dispatcher.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsUnits.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/core/GUIScreen.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/input/MousePointer.h"
#include "gui/managers/MenuManager.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/ToolTipManager.h"
#include "menus/InGameListeners.h"
#include "menus/IngameMenuWnd.h"
#include "menus/hud/GUIOrder.h"
#include "menus/strategymap/StrategyMapWrapper.h"
#include "menus/hud/PlacementWindows.h"
#include "menus/objectmenus/ShipMenu.h"

#include <algorithm>

namespace
{

// The GUI types of the selection group ("GUIType").
enum EGUIType : int32 {
    // These values are compared with GetGUIType from the property data, so they must keep their
    // numbers; 7 and 14 have no name here.
    GUITYPE_UNDEFINED = 0,
    GUITYPE_FACTORY = 1,
    GUITYPE_FARM = 2,
    GUITYPE_HOUSE = 3,
    GUITYPE_MILITARY_CASTLE = 4,
    GUITYPE_MILITARY_ORIENT_FORT = 5,
    GUITYPE_MILITARY_CAMP = 6,
    GUITYPE_MILITARY_TOWER = 8,
    GUITYPE_MARINE = 9,
    GUITYPE_MARKETPLACE = 10,
    GUITYPE_NEUTRAL_BASE = 11,
    GUITYPE_NEUTRAL_BUILDING = 12,
    GUITYPE_NORIA = 13,
    GUITYPE_RESOURCE = 15,
    GUITYPE_RUIN = 16,
    GUITYPE_SHIP = 17,
    GUITYPE_STOREHOUSE = 18,
    GUITYPE_TOURNAMENT_ARENA = 19,
    GUITYPE_WAREHOUSE = 20,
    GUITYPE_WAREHOUSE_LAND = 21,
};

// Foreign resource objects of this owner get the resource menu in ChooseObjectMenus; those of
// other foreign owners get the general one.
constexpr int32 kResourceOwner = 15;

const CPropertyDataSelection* SelectionGroupOf(CBaseObject* object)
{
    CPropertyDataContainer* data = object ? object->GetPropertyData() : nullptr;
    return data ? data->GetSelection() : nullptr;
}

} // namespace

// Builds the world window, hangs it into the desktop and fills the name lists that the show and
// hide methods walk. The world window receives the addresses of m_pIngameMenu and
// m_LeftClickOrders, so it must not outlive this object.
CQuorToolBar::CQuorToolBar(CGameEngine* engine, CDispatcher* dispatcher)
    : CGUIListener(0), m_Engine(engine), m_pDispatcher(dispatcher)
{
    m_pIngameMenu = new CGUIWndIngameMenu();
    m_pIngameMenu->SetOwnerSlot(&m_pIngameMenu);
    m_pIngameMenu->SetLeftClickOrderFlag(&m_LeftClickOrders);
    CGUICore* core = CGUICore::GetInstance();
    // The world window lies first in the desktop's order: every HUD window
    // and dialog lies above it and takes its clicks first.
    if (CGUIWndDesktop* desktop = core ? core->GetDesktop() : nullptr)
        desktop->AddChild(m_pIngameMenu, desktop);
    if (core)
        core->RegisterListener(this);
    m_pSetBuilding = new CGUIWndSetBuilding();
    m_pSetStreet = new CGUIWndSetStreet();
    m_pPipette = new CGUIWndPipette();
    m_pIngameMenu->AddChild(m_pSetBuilding);
    m_pIngameMenu->AddChild(m_pSetStreet);
    m_pIngameMenu->AddChild(m_pPipette);
    m_pGUIOrder = std::make_unique<CGUIOrder>(engine, this);

    // ResetHUD shows this list and hides the other two. SetPaused joins all three, so a window
    // that has to vanish during a pause must be in one of them or among the names added there.
    m_HUDWindows = {"INFOBAR", "INFOBAR_ISLAND_INFO", "MINIMAP", "ACTION_BAR", "RIGHT_CLICK_FRAME", "MENUBUTTONS",
                    "NEWSMENU"};
    m_PanelWindows = {"OBJECTMENU_BUTTONS",
                      "OBJECTMENU_HOUSE",
                      "OBJECTMENU_HOUSE_PORTRAIT",
                      "OBJECTMENU_MANUFACTORY",
                      "OBJECTMENU_SHIP",
                      "OBJECTMENU_WAREHOUSE",
                      "OBJECTMENU_MILITARY_BUILDING",
                      "OBJECTMENU_FOREIGN_GENERAL",
                      "OBJECTMENU_PUBLIC",
                      "OBJECTMENU_NEUTRAL_BASE",
                      "OBJECTMENU_NEUTRAL_BUILDING",
                      "OBJECTMENU_CSP_WAREHOUSE",
                      "OBJECTMENU_MARINE_BUILDING",
                      "OBJECTMENU_MULTISELECTION",
                      "OBJECTMENU_MARKETPLACE",
                      "OBJECTMENU_TOURNAMENT_ARENA",
                      "OBJECTMENU_RESOURCE",
                      "OBJECTMENU_STOREHOUSE",
                      "OBJECTMENU_RUIN",
                      "BUILDMENU",
                      "FULLSCREEN_DIALOGS_MENU",
                      "QUESTMENU",
                      "OBJECT_LIST_MENU",
                      "CULTURE_MENU",
                      "POPUP_WARES_VIEW",
                      "EFFECT_BAR"};
    m_FullscreenWindows = {"STRATEGYMAP", "DIPLOMACYMENU"};
}

CQuorToolBar::~CQuorToolBar()
{
    if (CGUICore* core = CGUICore::GetInstance())
        core->UnregisterListener(this);
    // Gone already when the GUI core deleted its desktop first.
    if (m_pIngameMenu) {
        if (CGUIWnd* parent = m_pIngameMenu->GetParent())
            parent->RemoveChild(m_pIngameMenu, false);
        // The slot is cleared before the delete, so the window holds no pointer to this member
        // while it is being destroyed.
        m_pIngameMenu->SetOwnerSlot(nullptr);
        delete m_pIngameMenu;
    }
    if (m_pDispatcher)
        CDispatcher::RemoveChild(m_pDispatcher, "TOOLBAR");
}

CGUIWnd* CQuorToolBar::GetWorldWindow() const { return m_pIngameMenu; }

// --- Windows by name ----------------------------------------------------------------------

CGUIWnd* CQuorToolBar::FindWindow(const std::string& name)
{
    // Without a GUI core the result is null, and the show, hide and card helpers below then do
    // nothing.
    if (!CGUICore::GetInstance())
        return nullptr;
    return GetGUIElementMap().FindWnd(name.c_str());
}

bool CQuorToolBar::IsShown(const std::string& name)
{
    const CGUIWnd* window = FindWindow(name);
    return window != nullptr && window->IsVisible(false);
}

bool CQuorToolBar::IsWindowShown(const char* name) const { return name != nullptr && IsShown(name); }

void CQuorToolBar::ShowWindow(const char* name, bool shown)
{
    if (name == nullptr)
        return;
    if (shown)
        ShowMenu(name);
    else
        HideWindow(name, false);
}

void CQuorToolBar::ShowMenu(const char* name)
{
    if (CGUIWnd* window = FindWindow(name))
        window->SetVisible(true, true, false);
}

// A window whose hide is still pending counts as hidden and is called back. A plain visibility
// test would take it for shown and let the hide run on.
void CQuorToolBar::ShowIfHidden(const std::string& name)
{
    CGUIWnd* window = FindWindow(name);
    if (window && (!window->IsVisible(false) || window->IsHidePending()))
        window->SetVisible(true, true, false);
}

void CQuorToolBar::HideWindow(const std::string& name, bool immediately)
{
    CGUIWnd* window = FindWindow(name);
    if (window && window->IsVisible(false))
        window->SetVisible(false, true, immediately);
}

// The type test has to come before the static_cast, because the window is found by name alone and
// could be another widget.
void CQuorToolBar::ShowCard(const char* layout, const char* card)
{
    CGUIWnd* window = FindWindow(layout);
    if (window && window->GetWidgetType() == CGUIWndCardLayout::kWidgetType)
        static_cast<CGUIWndCardLayout*>(window)->SetCurrentCard(card);
}

// Without an engine this counts as not paused, so callers still have to test m_Engine before they
// use it.
bool CQuorToolBar::IsPaused() const
{
    return m_Engine != nullptr && m_Engine->GetPauseState() != CGameEngine::PAUSE_RUNNING;
}

// --- Notifications ------------------------------------------------------------------------

int32 CQuorToolBar::OnNotification(const int32* block)
{
    // A block is laid out as id, argument count, arguments. The result is 0 for an id with a case,
    // and -1 for a null block or an id without one.
    if (!block)
        return -1;
    const int32 id = block[0];
    const int32 count = block[1];
    const int32* args = block + 2;
    // A missing argument reads as 0. For the block {120, 2, 50, 60}, arg(0) is 50, arg(1) is 60
    // and arg(2) is 0, without reading past the end.
    const auto arg = [&](int32 i) { return i < count ? args[i] : 0; };
    switch (id) {
    case 25:
        if (m_pIngameMenu)
            m_pIngameMenu->SetEnabled(arg(0) == 0);
        return 0;
    case 100:
        // While left clicks give orders, they do not select. The count is tested here because
        // SelectAt gets the raw pointer and reads four values from it.
        if (!m_LeftClickOrders && count >= 4) {
            // release is false here, so a shift click does not toggle its object yet; that happens
            // in case 101.
            SelectAt(args, false, false);
            m_RectDragActive = true;
        }
        return 0;
    case 101:
        if (!m_LeftClickOrders && count >= 4) {
            FinishRectSelection(args, false);
            m_RectDragActive = false;
        }
        return 0;
    case 102:
        if (!m_LeftClickOrders)
            SelectByScript(arg(0));
        return 0;
    case 103:
    case 384:
        return 0;
    case 120:
        // In left-click order mode this click only leaves the mode. There the order itself comes
        // from case 140, which does nothing outside that mode.
        if (m_LeftClickOrders) {
            m_LeftClickOrders = false;
            return 0;
        }
        if (!IsPaused())
            GiveOrderAt(count >= 3 ? arg(2) : 0, arg(0), arg(1));
        return 0;
    case 121:
        // Unlike case 120, this gives the order whether or not left-click mode is on, and leaves
        // the mode as it is.
        if (!IsPaused())
            GiveOrderAt(count >= 3 ? arg(2) : 0, arg(0), arg(1));
        return 0;
    case 122:
        // The order fields are written before the mode test, so they change even when the click
        // only ends left-click mode.
        m_Order.m_OrderType = 7;
        m_Order.m_HitKind = 74;
        m_Order.m_TargetHID = 0;
        if (m_LeftClickOrders) {
            m_LeftClickOrders = false;
            return 0;
        }
        if (!IsPaused())
            GiveOrderAt(count >= 3 ? arg(2) : 0, arg(0), arg(1));
        return 0;
    case 123:
        if (m_Engine && m_Engine->GetWorldManager()) {
            SOrderHit hit;
            if (m_Engine->GetWorldManager()->ResolveContextAction(m_Engine->m_HoverHID, hit))
                CopyOrderHit(hit, m_Order);
            // The hit kind must have bit 1 set for an order to follow: 74 has it (64 + 8 + 2), 72
            // does not.
            if ((m_Order.m_HitKind & 2) != 0 && !IsPaused())
                GiveOrderAt(0, 0, 0);
        }
        return 0;
    case 130:
        UpdateMousePosition(arg(0), arg(1));
        if (m_pIngameMenu)
            UpdateWorldPointer();
        return 0;
    case 140:
        if (m_LeftClickOrders && !IsPaused())
            GiveOrderAt(count >= 3 ? arg(2) : 0, arg(0), arg(1));
        return 0;
    case 141: {
        // A rectangle without size sends SelectAt down its click path, here as a double click.
        const int32 rect[4] = {arg(0), arg(1), arg(0), arg(1)};
        FinishRectSelection(rect, true);
        return 0;
    }
    case 145:
        if (m_Engine) {
            // The arguments are fixed-point numbers with 4096 to the unit, so 6144 becomes 1.5.
            // The island is updated after the target has moved, not before.
            m_Engine->m_CameraTarget.m_X = static_cast<float>(arg(0)) / 4096.0f;
            m_Engine->m_CameraTarget.m_Z = static_cast<float>(arg(1)) / 4096.0f;
            m_Engine->UpdateCurrentIsland();
        }
        return 0;
    case 226:
        HideBuildCosts();
        return 0;
    case 250:
        if (m_pIngameMenu)
            m_pIngameMenu->BroadcastNotification(block);
        return 0;
    case 380:
        TargetChosen(block);
        return 0;
    case 381:
        if (m_pSetTarget)
            m_pSetTarget->EndTargetMode();
        ClearHighlights();
        // Only bits 3 and 4 are cleared, and only when a highlight GUID was set: flags of 0x1F
        // become 0x07.
        if (m_Order.m_HighlightGUID != 0 && m_Engine && m_Engine->GetWorldManager())
            m_Engine->GetWorldManager()->m_PlacementDisplayFlags &= ~0x18;
        return 0;
    case 385:
        UpdateTargetHover();
        return 0;
    case 390:
        if (m_Engine)
            m_Engine->m_CameraZoomRequest = 1;
        return 0;
    case 391:
        if (m_Engine)
            m_Engine->m_CameraZoomRequest = -1;
        return 0;
    default:
        return -1;
    }
}

// --- Selection ----------------------------------------------------------------------------

bool CQuorToolBar::SelectAt(const int32 rect[4], bool doubleClick, bool release)
{
    // The result tells FinishRectSelection whether to refresh the object menus. Without a world,
    // or while paused, nothing is selected and the result is false.
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    if (!world || IsPaused())
        return false;
    IMainControlLink* link = m_Engine->GetMainControlLink();
    const bool shift = link && link->IsActionKeyActive("KD_SHIFT_BUTTON", 0);
    const int32 width = std::abs(rect[2] - rect[0]);
    const int32 height = std::abs(rect[3] - rect[1]);
    // Both sides must exceed 1 to make a rectangle. From (100, 100) to (101, 140) the width is 1,
    // so this is a click, and the object then comes from m_HoverHID and not from the coordinates.
    if (width > 1 && height > 1) {
        // The corners are put in order first, so a drag to the upper left gives the same rectangle
        // as one to the lower right. Then they are converted from GUI to screen coordinates.
        int32 left = std::min(rect[0], rect[2]), top = std::min(rect[1], rect[3]);
        int32 right = std::max(rect[0], rect[2]), bottom = std::max(rect[1], rect[3]);
        const CGUIScreen& screen = *CGUIScreen::GetInstance();
        screen.GUIToScreen(left, top);
        screen.GUIToScreen(right, bottom);
        return world->SelectInRect(RECT{left, top, right, bottom}, shift);
    }
    CHandle* hovered = GetHandleByHID(m_Engine->m_HoverHID, world);
    const bool listShown = IsShown("OBJECT_LIST_MENU");
    bool sameKind = false;
    // The object is already the only one selected. A double click deselects and selects it again;
    // either way false keeps FinishRectSelection from rebuilding the menus for the same object.
    // While the object list is open this shortcut is not taken, and the click goes on to the
    // selection code below.
    if (hovered && hovered->IsSelected() && world->GetSelectionCount() == 1) {
        if (!listShown) {
            if (doubleClick) {
                hovered->SetSelected(false, false);
                hovered->SetSelected(true, true);
            }
            return false;
        }
    } else if (!listShown && hovered) {
        sameKind = IsSameSelectionKind(hovered);
    }
    // Shift builds on the present selection, so that is reduced by KeepMovableSelection and not
    // cleared.
    if (shift) {
        world->KeepMovableSelection();
    } else {
        world->ClearSelection(sameKind);
        HideWindow("OBJECT_LIST_MENU", false);
    }
    // A click on no object still has an effect: the selection was cleared or reduced above, and
    // the last order is forgotten.
    if (!hovered) {
        ResetLastOrder();
        return false;
    }
    // An object of another player is not mixed with what was selected before, not even with shift
    // held.
    if (hovered->m_PlayerID != m_Engine->m_CurPlayerID)
        world->ClearSelection(false);
    if (!shift) {
        world->Select(hovered, doubleClick, sameKind);
        if (sameKind)
            world->UpdateSelectionTargets(false);
    } else if (release) {
        // The toggle waits for the release. Press and release both come through here, and toggling
        // in each would cancel out. Deselect needs at least two selected objects: of three, a
        // shift click leaves two, but a single one stays selected.
        if (hovered->IsSelected()) {
            if (world->GetSelectionCount() >= 2)
                world->Deselect(hovered);
            else
                world->Select(hovered, doubleClick, false);
        } else {
            world->Select(hovered, doubleClick, false);
        }
    }
    return true;
}

// Tells whether a click replaces the selected object by another of its kind; SelectAt passes the
// answer on to ClearSelection and Select. Owner and GUI type must agree, at most one object may be
// selected, and the trade flag must be 0.
bool CQuorToolBar::IsSameSelectionKind(CHandle* clicked) const
{
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    CBaseObject* first = world ? world->GetFirstSelected() : nullptr;
    const CPropertyDataSelection* clickedGroup = SelectionGroupOf(clicked);
    const CPropertyDataSelection* firstGroup = SelectionGroupOf(first);
    // Without a world firstGroup is null, so its test has to stand before the use of world in this
    // condition.
    if (!clickedGroup || !firstGroup || world->GetSelectionCount() > 1)
        return false;
    if (clicked->m_PlayerID != first->m_PlayerID || m_Engine->m_TradeFlag != 0)
        return false;
    const int32 type = clickedGroup->GetGUIType();
    if (type != firstGroup->GetGUIType())
        return false;
    // For the types listed, an equal type is not enough and the GUIDs must match too: two
    // factories with different GUIDs are not the same kind, two houses are.
    switch (type) {
    case GUITYPE_UNDEFINED:
    case GUITYPE_FACTORY:
    case GUITYPE_FARM:
    case GUITYPE_MILITARY_CAMP:
    case GUITYPE_MILITARY_TOWER:
    case GUITYPE_RESOURCE:
    case GUITYPE_SHIP:
        return clicked->m_GUID == first->m_GUID;
    default:
        return true;
    }
}

void CQuorToolBar::FinishRectSelection(const int32 rect[4], bool doubleClick)
{
    const bool selected = SelectAt(rect, doubleClick, true);
    if (m_pIngameMenu) {
        UpdateWorldPointer();
        if (m_pIngameMenu->GetWorldPointer() != 1)
            CMousePointer::Instance().SetPointer(1);
    }
    if (selected) {
        // The menus are refreshed right below, so waiting bits 2 and 4 are dropped to keep
        // ApplyPendingRefresh from doing it again. -1 is a marker and not a mask, hence the test:
        // masking it would give -7, with bits set that nobody requested.
        if (m_PendingRefresh != -1)
            m_PendingRefresh &= ~(2 | 4);
        RefreshObjectMenus();
    }
}

// Selects by id without the click rules for shift and owner. The selection changes even while
// paused, but the menus do not, since RefreshObjectMenus returns early then.
void CQuorToolBar::SelectByScript(int32 hid)
{
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    if (!world)
        return;
    world->ClearSelection(false);
    world->SelectByHID(hid);
    ResetLastOrder();
    RefreshObjectMenus();
}

void CQuorToolBar::ResetLastOrder()
{
    m_LastOrderX = -1;
    m_LastOrderY = -1;
    m_LastOrderTime = 0;
}

// With keepMenu only left-click mode ends. Otherwise the stored order is voided with -1, and the
// refresh is requested but not run, so several clears in a row lead to one refresh.
void CQuorToolBar::OnSelectionCleared(bool keepMenu)
{
    m_LeftClickOrders = false;
    if (keepMenu)
        return;
    RequestRefresh(4);
    m_Order.m_HitKind = -1;
    m_Order.m_TargetHID = -1;
    m_Order.m_Pointer = -1;
    m_Order.m_OrderType = -1;
}

// Collects bits until ApplyPendingRefresh runs. Only the exact value 1 refreshes at once: in a mix
// such as 5, bit 0 is dropped and 4 is left waiting. Bits 2 and 4 also forget the last order.
void CQuorToolBar::RequestRefresh(int32 bits)
{
    if (bits & (2 | 4))
        ResetLastOrder();
    // -1 has all bits set, so an OR would leave it at -1, and ApplyPendingRefresh would then
    // ignore the request.
    if (m_PendingRefresh == -1)
        m_PendingRefresh = 0;
    if (bits == 1) {
        RefreshObjectMenus();
        m_PendingRefresh |= 1;
        return;
    }
    m_PendingRefresh |= bits & ~1;
}

void CQuorToolBar::ApplyPendingRefresh()
{
    // A pending 1 alone needs no work, as RequestRefresh has refreshed already. The field is
    // zeroed after the refresh, so requests made while it runs are dropped with the rest.
    if (m_PendingRefresh != -1 && (m_PendingRefresh & (2 | 4)))
        RefreshObjectMenus();
    m_PendingRefresh = 0;
}

void CQuorToolBar::RefreshObjectMenus()
{
    // Left-click mode ends even while paused, because this stands before the early return.
    m_LeftClickOrders = false;
    if (!m_Engine || IsPaused())
        return;
    HideWarehouseItemPanels();
    if (CWorldManager* world = m_Engine->GetWorldManager())
        world->UpdateSelectionTargets(true);
    m_Engine->m_CameraCycleIndex = -1;
    // The active trade ends first.
    if (CGUIListener* trade = GetActiveTradeListener(m_Engine))
        trade->OnListenerMessage(CGUIListenerMessage("END_TRADE", ""), CGUIEventContext::ForGameCode());
    // The trade listener was called directly above, so it has handled END_TRADE before
    // ShowObjectMenus reads m_TradeMenuObject.
    ShowObjectMenus();
}

void CQuorToolBar::HideWarehouseItemPanels()
{
    if (CShipmenuListener* ship = GetShipMenu(m_Engine))
        ship->CancelItemConfirmation();
    HideWindow("WAREHOUSE_ITEM_SOCKET_RADIALMENU_PANEL", false);
    HideWindow("WAREHOUSE_ITEM_USECONFIRMATION_PANEL", false);
}

void CQuorToolBar::ShowObjectMenus()
{
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    // While a pause has windows hidden, no menu may open, or it would appear during the pause.
    // SetPaused brings the hidden ones back later.
    if (!world || !m_HUDEnabled || !m_PauseHidden.empty())
        return;
    CHandle* object = GetHandleByHID(world->GetFirstSelected() ? world->GetFirstSelected()->m_ID : -1, world);
    // The trade object replaces the selected one only when something is selected. With an empty
    // selection the object stays null and the menus close.
    if (object && m_Engine->m_TradeMenuObject != -1)
        object = GetHandleByHID(m_Engine->m_TradeMenuObject, world);
    if (object)
        object = ResolveGroupHandle(object, world);
    const int32 count = world->GetSelectionCount();
    // ResetHUD hides the panel windows, the object menus among them, so it has to run before the
    // new ones are shown; afterwards it would hide them again.
    ResetHUD();
    m_ContextObject = -1;
    CMenuManager* menus = CGUICore::GetInstance() ? CGUICore::GetInstance()->GetMenuManager() : nullptr;
    if (!object) {
        HideWindow("OBJECT_LIST_MENU", false);
        if (menus)
            menus->NotifyGameSelection();
        return;
    }
    const CPropertyDataSelection* group = SelectionGroupOf(object);
    if (!group)
        return;
    CPropertyDataContainer* data = object->GetPropertyData();
    const CPropertyDataThirdpartyObject* thirdParty = data ? data->GetThirdpartyObject() : nullptr;
    const SObjectMenuChoice choice =
        ChooseObjectMenus(group->GetGUIType(), object->m_PlayerID == m_Engine->m_CurPlayerID, object->m_PlayerID,
                          count, thirdParty ? thirdParty->GetNeutralBuildingType() : -1);
    for (const char* name : choice.m_Menus) {
        // The warehouse menu hears its display mode before it shows.
        if (choice.m_PostWarehouseMode && std::string(name) == "OBJECTMENU_WAREHOUSE")
            if (CGUICore* core = CGUICore::GetInstance())
                core->PostListenerMessage(CGUIListenerMessage("SET_WAREHOUSE_DISPLAY_MODE", "0; -1"));
        ShowMenu(name);
        // The card is named after its own window has been shown, not after the two accompanying
        // ones. For an own castle the list is EFFECT_BAR, OBJECTMENU_MILITARY_BUILDING,
        // OBJECTMENU_BUTTONS, so ShowCard runs once, after the middle one.
        if (choice.m_CardLayout && std::string(name) != "EFFECT_BAR" && std::string(name) != "OBJECTMENU_BUTTONS")
            ShowCard(choice.m_CardLayout, choice.m_Card);
    }
    // This needs a second pass: OBJECTMENU_BUTTONS stands last in the list, so only now have all
    // the windows been shown.
    for (const char* name : choice.m_Menus)
        if (std::string(name) == "OBJECTMENU_SHIP" || std::string(name) == "OBJECTMENU_MULTISELECTION")
            if (CShipmenuListener* ship = GetShipMenu(m_Engine))
                ship->UpdateActionButtons();
    if (menus)
        menus->NotifyGameSelection();
}

// Maps an object to the windows to open, from the arguments alone and in the order in which
// ShowObjectMenus opens them. EFFECT_BAR leads for own objects only, and OBJECTMENU_BUTTONS is
// always last. count matters only for own camps and ships: a ship with count 3 gives EFFECT_BAR,
// OBJECTMENU_MULTISELECTION, OBJECTMENU_BUTTONS.
SObjectMenuChoice CQuorToolBar::ChooseObjectMenus(int32 guiType, bool own, int32 owner, int32 count,
                                                  int32 neutralBuildingType)
{
    SObjectMenuChoice choice;
    auto& menus = choice.m_Menus;
    const auto card = [&](const char* layout, const char* name) {
        choice.m_CardLayout = layout;
        choice.m_Card = name;
    };
    if (own) {
        menus.push_back("EFFECT_BAR");
        switch (guiType) {
        case GUITYPE_FACTORY:
        case GUITYPE_FARM:
        case GUITYPE_NORIA:
            menus.push_back("OBJECTMENU_MANUFACTORY");
            break;
        case GUITYPE_HOUSE:
            menus.push_back("OBJECTMENU_HOUSE");
            menus.push_back("OBJECTMENU_HOUSE_PORTRAIT");
            break;
        // A tower has no card of its own and uses the castle's.
        case GUITYPE_MILITARY_CASTLE:
        case GUITYPE_MILITARY_TOWER:
            menus.push_back("OBJECTMENU_MILITARY_BUILDING");
            card("MILITARY_BUILDING_CARDLAYOUT", "MILITARY_CASTLE_MAIN_PANEL");
            break;
        case GUITYPE_MILITARY_ORIENT_FORT:
            menus.push_back("OBJECTMENU_MILITARY_BUILDING");
            card("MILITARY_BUILDING_CARDLAYOUT", "MILITARY_ORIENT_FORT_MAIN_PANEL");
            break;
        case GUITYPE_MILITARY_CAMP:
            if (count == 1) {
                menus.push_back("OBJECTMENU_MILITARY_BUILDING");
                card("MILITARY_BUILDING_CARDLAYOUT", "MILITARY_CAMP_MAIN_PANEL");
            } else {
                menus.push_back("OBJECTMENU_MULTISELECTION");
            }
            break;
        case GUITYPE_MARINE:
            menus.push_back("OBJECTMENU_MARINE_BUILDING");
            break;
        case GUITYPE_MARKETPLACE:
            menus.push_back("OBJECTMENU_MARKETPLACE");
            break;
        case GUITYPE_RESOURCE:
            menus.push_back("OBJECTMENU_RESOURCE");
            break;
        case GUITYPE_RUIN:
            menus.push_back("OBJECTMENU_RUIN");
            break;
        case GUITYPE_SHIP:
            menus.push_back(count == 1 ? "OBJECTMENU_SHIP" : "OBJECTMENU_MULTISELECTION");
            break;
        case GUITYPE_STOREHOUSE:
            menus.push_back("OBJECTMENU_STOREHOUSE");
            break;
        case GUITYPE_TOURNAMENT_ARENA:
            menus.push_back("OBJECTMENU_TOURNAMENT_ARENA");
            break;
        // Both kinds of own warehouse share one menu. A foreign land warehouse has no case further
        // down and falls to OBJECTMENU_FOREIGN_GENERAL.
        case GUITYPE_WAREHOUSE:
        case GUITYPE_WAREHOUSE_LAND:
            choice.m_PostWarehouseMode = true;
            menus.push_back("OBJECTMENU_WAREHOUSE");
            break;
        default:
            menus.push_back("OBJECTMENU_PUBLIC");
            break;
        }
    } else {
        switch (guiType) {
        case GUITYPE_NEUTRAL_BASE:
            menus.push_back("OBJECTMENU_NEUTRAL_BASE");
            // Its level panel is the only card of its main card layout, which
            // shows no card until one is named: shown at once, as the object
            // buttons' restore shows it.
            card("NBASE_MAIN_PANEL", "NEUTRALBASE_WARES_CARD");
            break;
        case GUITYPE_NEUTRAL_BUILDING:
            menus.push_back("OBJECTMENU_NEUTRAL_BUILDING");
            // -1: the asset has no third party object group.
            if (neutralBuildingType != -1) {
                const char* name = "";
                switch (neutralBuildingType) {
                case 2:
                    name = "NEUTRALBUILDING_TRADE_PANEL";
                    break;
                case 3:
                case 5:
                    name = "NEUTRALBUILDING_PRODUCTION_PANEL";
                    break;
                case 4:
                    name = "NEUTRALBUILDING_PRODUCER_PANEL";
                    break;
                case 6:
                    name = "NEUTRALBUILDING_MILITARY_PANEL";
                    break;
                default:
                    break;
                }
                card("NEUTRALBUILDING_LAYOUT", name);
            }
            break;
        case GUITYPE_RESOURCE:
            menus.push_back(owner == kResourceOwner ? "OBJECTMENU_RESOURCE" : "OBJECTMENU_FOREIGN_GENERAL");
            break;
        case GUITYPE_WAREHOUSE:
            menus.push_back("OBJECTMENU_CSP_WAREHOUSE");
            break;
        default:
            menus.push_back("OBJECTMENU_FOREIGN_GENERAL");
            break;
        }
    }
    menus.push_back("OBJECTMENU_BUTTONS");
    return choice;
}

// --- HUD ----------------------------------------------------------------------------------

void CQuorToolBar::ResetHUD()
{
    // Brings the HUD to mode 0: basic windows shown, panels and full-screen menus hidden. A
    // disabled HUD is left alone, so that a caller cannot bring it back this way.
    if (!m_HUDEnabled)
        return;
    HideWindow("OBJECTMENU_BUTTONS", false);
    HideWindow("MAIN_MENU", false);
    HideWindow("CONTEXT_MENU_PANEL", true);
    HideWindow("QUICK_ACCESS_LABEL", true);
    for (const std::string& name : m_HUDWindows)
        ShowIfHidden(name);
    ShowIfHidden("GLOBAL_INFO_DETAIL_VIEW");
    for (const std::string& name : m_PanelWindows)
        HideWindow(name, false);
    for (const std::string& name : m_FullscreenWindows)
        HideWindow(name, false);
    m_HUDMode = 0;
}

bool CQuorToolBar::IsFullscreenMenuOpen() const
{
    return std::any_of(m_FullscreenWindows.begin(), m_FullscreenWindows.end(),
                       [](const std::string& name) { return IsShown(name); });
}

// Ends target mode and then any placement. m_ClosedPanels counts the calls and not the panels, so
// it grows even when nothing was open.
void CQuorToolBar::CloseOpenPanels()
{
    ++m_ClosedPanels;
    if (m_pSetTarget && m_pSetTarget->IsShown()) {
        m_pSetTarget->EndTargetMode();
        ClearHighlights();
    }
    EndPlacement();
}

void CQuorToolBar::EndPlacement()
{
    // The casts give the three pointers one common type, which the braced list needs. A window
    // that is not shown is not told to stop.
    for (CGUIWndSet* window : {static_cast<CGUIWndSet*>(m_pSetBuilding), static_cast<CGUIWndSet*>(m_pSetStreet),
                               static_cast<CGUIWndSet*>(m_pPipette)})
        if (window && window->IsShown())
            window->Stop();
}

// The id is reset together with the window, so m_ContextObject does not go on naming an object
// whose menu is closed.
void CQuorToolBar::HideContextMenu()
{
    HideWindow("CONTEXT_MENU_PANEL", false);
    m_ContextObject = -1;
}

void CQuorToolBar::HideMainButtons()
{
    HideWindow("MAIN_BUTTON_STRATEGY", false);
    HideWindow("MAIN_BUTTON_DIPLOMACY", false);
}

// Modes 1 and 3 hide the HUD, the others show it. Mode 1 hides the basic windows at once and 3
// without the immediate flag; 2 shows them without that flag, the remaining modes at once. Setting
// the current mode again does nothing.
void CQuorToolBar::SetHUDMode(int32 mode)
{
    if (!m_HUDEnabled || mode == m_HUDMode)
        return;
    const bool hide = mode == 1 || mode == 3;
    if (hide) {
        for (const std::string& name : m_PanelWindows)
            HideWindow(name, false);
        m_RememberedObjectList = IsShown("OBJECT_LIST_MENU");
        m_RememberedActionBook = IsShown("ACTION_BUTTON_BOOK_FRAME");
        m_RememberedGlobalInfo = IsShown("GLOBAL_INFO_DETAIL_VIEW");
        HideWindow("OBJECT_LIST_MENU", false);
        HideWindow("ACTION_BUTTON_BOOK_FRAME", false);
        HideWindow("GLOBAL_INFO_DETAIL_VIEW", false);
        if (CToolTipManager* tips = CToolTipManager::GetInstance())
            tips->RestartTimer();
    } else {
        // Only windows with a remembered flag are opened here; the object menus hidden by mode 1
        // or 3 are not.
        if (m_RememberedObjectList)
            ShowMenu("OBJECT_LIST_MENU");
        if (m_RememberedActionBook)
            ShowMenu("ACTION_BUTTON_BOOK_FRAME");
        if (m_RememberedGlobalInfo)
            ShowMenu("GLOBAL_INFO_DETAIL_VIEW");
    }
    for (const std::string& name : m_HUDWindows) {
        CGUIWnd* window = FindWindow(name);
        if (!window)
            continue;
        const bool shown = window->IsVisible(false);
        if (mode == 1 && shown)
            window->SetVisible(false, true, true);
        else if (mode == 3 && shown)
            window->SetVisible(false, true, false);
        else if (mode == 2 && !shown)
            window->SetVisible(true, true, false);
        else if (!hide && mode != 2 && !shown)
            window->SetVisible(true, true, true);
    }
    m_HUDMode = mode;
    if (m_Engine && m_Engine->GetThirdMessageList())
        m_Engine->GetThirdMessageList()->SetChanged();
}

void CQuorToolBar::SetHUDEnabled(bool on)
{
    if (on == m_HUDEnabled)
        return;
    // The two directions need opposite orders. ResetHUD and SetHUDMode return at once while
    // m_HUDEnabled is false, so it is set before the one and cleared after the other.
    if (on) {
        m_HUDEnabled = true;
        ResetHUD();
    } else {
        SetHUDMode(1);
        m_HUDEnabled = false;
    }
}

// Pausing hides the visible windows and notes their names; resuming shows the noted ones. A window
// that was closed before the pause therefore stays closed.
void CQuorToolBar::SetPaused(bool paused)
{
    if (paused) {
        // The strategy map's pop-ups close first.
        if (CStrategyMapWrapper* map = m_Engine ? m_Engine->GetStrategyMap() : nullptr)
            map->ClosePopups();
        std::vector<std::string> names = m_HUDWindows;
        names.insert(names.end(), m_PanelWindows.begin(), m_PanelWindows.end());
        names.insert(names.end(), m_FullscreenWindows.begin(), m_FullscreenWindows.end());
        names.push_back("ACTION_BUTTON_BOOK_FRAME");
        names.push_back("GLOBAL_INFO_DETAIL_VIEW");
        for (const std::string& name : names) {
            CGUIWnd* window = FindWindow(name);
            // A window whose hide is pending is already on its way out and is not noted, so
            // resuming does not reopen it. Windows hidden by an earlier pause call fail this test
            // too, which keeps a second call from noting them twice.
            if (window && window->IsVisible(false) && !window->IsHidePending()) {
                m_PauseHidden.push_back(name);
                window->SetVisible(false, true, false);
            }
        }
        // Mirrors in an atomic whether the list holds names. The store comes after the list is
        // complete, and the release order keeps it there for a reader that acquires.
        m_HasPauseHidden.store(!m_PauseHidden.empty(), std::memory_order_release);
        if (CToolTipManager* tips = CToolTipManager::GetInstance())
            tips->RestartTimer();
        return;
    }
    // The list is emptied before the windows are shown, because ShowObjectMenus opens nothing
    // while it holds names.
    const std::vector<std::string> hidden = std::move(m_PauseHidden);
    m_PauseHidden.clear();
    m_HasPauseHidden.store(false, std::memory_order_release);
    for (const std::string& name : hidden)
        if (CGUIWnd* window = FindWindow(name))
            window->SetVisible(true, true, false);
}

// --- Build costs --------------------------------------------------------------------------

bool CQuorToolBar::ShowBuildCosts(int32 islandId, const SBuildCostInput& costs)
{
    // Takes back the costs shown before. This also leaves m_BuildCostIsland at -1 when the island
    // is not found below, so no later hide command is sent for it.
    HideBuildCosts();
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    CIsland* island = world ? world->GetIsland(islandId) : nullptr;
    if (!island)
        return false;
    m_BuildCostIsland = islandId;
    SBuildCostRequest request;
    request.player = costs.m_Player;
    // Repeated GUIDs add up: (7, 2) and (7, 1) request 3 of GUID 7.
    for (const auto& [guid, count] : costs.m_Counts)
        request.guids[guid] += count;
    if (costs.m_Credited)
        island->GetAssetCosts(request.replaced, costs.m_Player, 100, costs.m_Credited->m_GUID);
    SBuildCosts total;
    island->SumRequestCosts(total, request, true);
    // The second value counts what follows it: island, player, money and honor, then two values
    // per good. With 3 goods it is 2 * 3 + 4 = 10, and the record has 12 values. Another field
    // before the goods needs a larger constant here.
    std::vector<int32> record{0x60000004, static_cast<int32>(2 * total.goods.size() + 4), islandId, costs.m_Player,
                              total.money, total.honor};
    for (const auto& [good, amount] : total.goods) {
        record.push_back(good);
        record.push_back(amount);
    }
    if (IMainControlLink* link = m_Engine->GetMainControlLink())
        link->PostGameCommand(record);
    return true;
}

// The command is sent only while costs are shown, so calling this twice does no more than calling
// it once. The island id is cleared even when there is no link to send through.
void CQuorToolBar::HideBuildCosts()
{
    if (m_BuildCostIsland == -1)
        return;
    if (IMainControlLink* link = m_Engine ? m_Engine->GetMainControlLink() : nullptr)
        link->PostGameCommand({0x60000005, 2, m_BuildCostIsland, m_Engine->m_CurPlayerID});
    m_BuildCostIsland = -1;
}

// Starts the placement of a building or a street by GUID. Open panels are closed first, since
// CloseOpenPanels also stops the placement windows and would otherwise end the one started here.
void StartBuildPlacement(CGameEngine* engine, int32 guid)
{
    CQuorToolBar* toolBar = engine ? engine->GetToolBar() : nullptr;
    if (!toolBar)
        return;
    toolBar->CloseOpenPanels();
    // Both bounds belong to the streets: 39 goes to the street window, while 40 does so only if it
    // lies in the reserved range.
    const bool street = (guid >= 10 && guid <= 39) || CGOPManager::IsReservedGUIDRange(guid);
    if (!street) {
        toolBar->GetSetBuildingWnd()->Start(guid, 0, -1, -1);
        return;
    }
    CWorldManager* world = engine->GetWorldManager();
    // On an island of type 1, GUID 10 is replaced by 12. Other street GUIDs pass unchanged, and so
    // does 10 when no current island is found.
    if (guid == 10 && world)
        if (CIslandRecord* island = world->GetIsland(engine->m_CurrentIslandID, false); island && island->GetType() == 1)
            guid = 12;
    toolBar->GetSetStreetWnd()->Start(guid, nullptr);
}
