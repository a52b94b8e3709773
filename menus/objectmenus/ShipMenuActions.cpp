// The command side of the ship menu: the twelve action buttons and the mode
// line, the fight mode of the selected ships, the object buttons (sell,
// trade, build a warehouse) and the ship's name field with its renaming.

#include "menus/objectmenus/ShipMenu.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/HUDServices.h"
#include "Game/Handle.h"
#include "Game/Player.h"
#include "data/ProfileDataContainer.h"
#include "data/ProfileDataEconomy.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsUnits.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/text/Editfield.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/InGameListeners.h"
#include "menus/hud/GUIListenerHelper.h"
#include "menus/hud/QuorToolBar.h"
#include "menus/objectmenus/ShipMenuProperties.h"
#include "menus/objectmenus/WarehouseMenu.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace
{
constexpr int32 kMoveTargetMode = 5;
constexpr int32 kFightOnIcon = 152513;
constexpr int32 kFightOffIcon = 152514;
// Action numbers above this offset come from the multi-selection menu; the remainder is the action
// itself, so 108 is action 8 applied to the selected ships.
constexpr int32 kMultiShip = 100;
// What the rename command's receiver holds.
constexpr int32 kMaxNameUnits = 127;

void SetToggled(CGUIWndButton* button, bool on)
{
    if (button)
        button->SetToggled(on, false);
}

// The lambda takes unsigned char because std::tolower is undefined for negative char values. A
// null buffer gives an empty text.
std::string Lower(const CZQString& text)
{
    std::string lower = text.GetString() ? text.GetString() : "";
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

// Follows the chain from the partner to its owner, the owner's profile and that profile's ship
// trade data. A gap anywhere in it counts as not buying, just like a price percentage of 0.
bool BuysShips(const CHandle* partner)
{
    const CPlayer* owner = partner ? partner->GetOwnerPlayer() : nullptr;
    const CProfileDataContainer* profile = owner ? owner->GetProfileData() : nullptr;
    const CProfileDataShipTrade* trade = profile ? profile->GetShipTrade() : nullptr;
    return trade && trade->GetShipBuyPricePercentage() != 0;
}
} // namespace

// --- Action buttons -------------------------------------------------------------------------

void CShipmenuListener::RunShipAction(int32 action, CHandle* ship)
{
    CPropertyShip* property = PropertyOfShip(ship);
    if (!property)
        return;
    switch (action) {
    case 8:
        Post({OBJECTCMD_PATROL_PAUSE, ship->m_ID});
        break;
    case 9:
        // The order is kept here and in the trade route cases: first the standing order is taken
        // away, then the ship is told to stop.
        Post({OBJECTCMD_CLEAR_PATROL, ship->m_ID});
        Post({OBJECTCMD_STOP_WALKING, ship->m_ID});
        break;
    case 10:
        // Opens the map only and posts no command. A ship without a route has the id -1 and is
        // passed over.
        if (property->m_tradeRouteID >= 0 && m_Engine)
            ShowTradeRouteOnStrategyMap(*m_Engine, property->m_tradeRouteID);
        break;
    case 11:
        // The button flips the route. An active one is switched off with 0 and the ship stopped;
        // an inactive one is switched on with 1 and needs no stop.
        if (property->HasActiveTradeRoute()) {
            Post({OBJECTCMD_TRADE_ROUTE_ACTIVE, ship->m_ID, 0});
            Post({OBJECTCMD_STOP_WALKING, ship->m_ID});
        } else {
            Post({OBJECTCMD_TRADE_ROUTE_ACTIVE, ship->m_ID, 1});
        }
        break;
    case 12:
        Post({OBJECTCMD_TRADE_ROUTE, ship->m_ID, -1});
        Post({OBJECTCMD_STOP_WALKING, ship->m_ID});
        break;
    default:
        return;
    }
}

// Takes one of three paths: the move buttons arm a target mode, numbers below 100 act on the head
// of the selection, and larger ones run through all selected ships. The per-ship commands of the
// last two paths are shared in RunShipAction.
int32 CShipmenuListener::OnActivateMoveMode(int32 action, const CGUIEventContext& context)
{
    if (!context.m_Sender || context.m_Sender->GetWidgetType() != CGUIWndButton::kWidgetType)
        return 1;
    CQuorToolBar* bar = m_Engine ? m_Engine->GetToolBar() : nullptr;
    const int32 single = action % kMultiShip;
    // Whichever single-ship move button was clicked, m_ShipAction[6] holds the target mode;
    // UpdateActionButtons copies its toggle state to entries 0 and 3, which belong to actions 1
    // and 4.
    if (single == 1 || single == 4 || single == 7) {
        // Several ships: the multi-selection menu's move button holds the mode.
        CGUIWnd* button = action > kMultiShip
                              ? GetGUIElementMap().GetElementOrDummy<CGUIWndButton>(CZQString("MULTISHIP_ACTION7"))
                              : static_cast<CGUIWnd*>(m_ShipAction[6]);
        if (bar) {
            // Left-click orders are switched off before the target mode is toggled, so that the
            // two ways of giving orders do not run side by side.
            if (bar->GetLeftClickOrders())
                bar->SetLeftClickOrders(false);
            bar->ToggleTargetMode(kMoveTargetMode, button);
        }
        return 1;
    }
    CHandle* first = FirstSelected();
    CGUIListenerHelper::SelectionIterator it;
    CHandle* selected = CGUIListenerHelper::GetInstance().GetSelectedObject(it);
    if (first)
        if (CPropertyTransport* transport = PropertyOfTransport(selected))
            transport->BlinkNewSlots();
    if (action < kMultiShip) {
        if (!ShowsHoldView() || !PropertyOfShip(first))
            return 1;
        // The counterpart of the move branch: here the target mode ends first, then left-click
        // orders flip.
        if (action == 2 || action == 5) {
            if (bar) {
                bar->EndTargetMode();
                bar->SetLeftClickOrders(!bar->GetLeftClickOrders());
            }
            return 1;
        }
        // Numbers 3 and 6, the places of the two fight mode buttons, stop here without a command.
        if (action < 8 || action > 12)
            return 1;
        RunShipAction(action, first);
        if (bar)
            bar->EndTargetMode();
        return 1;
    }
    if (bar)
        bar->EndTargetMode();
    CWorldManager* world = World();
    if (!world)
        return 1;
    // A copy, so that the loop does not depend on the live selection while commands are posted.
    const std::vector<int32> selection = world->GetSelection();
    for (int32 hid : selection) {
        CHandle* ship = Object(hid);
        if (!PropertyOfShip(ship))
            continue;
        // Left-click orders belong to the tool bar, not to a ship. They flip once, for the first
        // ship found, and the break keeps a second ship from flipping them back.
        if (single == 2 || single == 5) {
            if (bar)
                bar->SetLeftClickOrders(!bar->GetLeftClickOrders());
            break;
        }
        RunShipAction(single, ship);
    }
    return 1;
}

// Works in two passes: the first finds out which fight modes occur in the selection, the second
// posts one command per ship concerned. Toggling ships with the modes 1, 0, 1 posts a single
// command that sets the second to 1; modes 1, 1 post 0 for both, and 0, 0 post 1 for both.
int32 CShipmenuListener::OnSetShipFightMode(const CZQString& name, const CGUIEventContext&)
{
    // Compared in lower case, so the spelling in the event may vary; a word other than the three
    // known ones changes nothing.
    const std::string mode = Lower(name);
    const bool toggle = mode == "toggle";
    if (mode != "offensive" && mode != "hold_position" && !toggle)
        return 1;
    CWorldManager* world = World();
    if (!world)
        return 1;
    bool anyOffensive = false;
    bool anyHolding = false;
    // Both passes must see the same ships, hence one copy for the two loops.
    const std::vector<int32> selection = world->GetSelection();
    for (int32 hid : selection)
        if (CPropertyShipCombat* combat = PropertyOfCombat(Object(hid)))
            (combat->m_FightMode == 1 ? anyOffensive : anyHolding) = true;
    for (int32 hid : selection) {
        CPropertyShipCombat* combat = PropertyOfCombat(Object(hid));
        if (!combat)
            continue;
        int32 wanted = mode == "offensive" ? 1 : 0;
        if (toggle) {
            // Mixed ships all become offensive: only the holding ones change.
            if (anyOffensive && anyHolding && combat->m_FightMode == 1)
                continue;
            wanted = combat->m_FightMode == 1 ? 0 : 1;
        }
        Post({OBJECTCMD_FIGHT_MODE, hid, wanted});
    }
    return 1;
}

// The order of the steps matters: UpdateActionButtons sets the mode line, the loop then enables or
// disables the whole button family, and the fight buttons come last because the loop would
// overwrite their stricter condition.
int32 CShipmenuListener::OnUpdateShipFightModeButtons(const CGUIEventContext&)
{
    UpdateActionButtons();
    CGUIListenerHelper::SelectionIterator it;
    CHandle* selected = CGUIListenerHelper::GetInstance().GetSelectedObject(it);
    const bool enabled = !(selected && selected->IsHeld());
    for (size_t i = 0; i < m_ShipAction.GetCount(); ++i)
        if (CGUIWndButton* button = m_ShipAction[i])
            button->SetEnabled(enabled);
    CPropertyShipCombat* combat = PropertyOfCombat(selected);
    // Entries 2 and 5 are the fight mode buttons. They need a combat property with damage above 0
    // as well as a ship that is not held; without the property they are disabled and keep their
    // icon and toggle state.
    for (size_t index : {size_t(2), size_t(5)}) {
        CGUIWndButton* button = m_ShipAction[index];
        if (!button)
            continue;
        bool armed = false;
        if (combat) {
            button->SetToggled(combat->m_FightMode == 1, false);
            button->SetIconGUID(button->IsToggled() ? kFightOnIcon : kFightOffIcon, false);
            armed = combat->GetDamagePerSecond() > 0;
        }
        button->SetEnabled(enabled && armed);
    }
    return 1;
}

// Chooses the card of the mode line by letting later tests override earlier ones: patrol gives 2,
// a trade route 3, left-click orders 1, and 0 remains when none applies. A patrolling ship that
// also has a route shows 3, and 1 as soon as left-click orders are on.
void CShipmenuListener::UpdateActionButtons()
{
    if (!ShowsHoldView())
        return;
    int32 mode = 0;
    CGUIListenerHelper::SelectionIterator it;
    CHandle* selected = CGUIListenerHelper::GetInstance().GetSelectedObject(it);
    if (CPropertyShip* ship = PropertyOfShip(selected)) {
        const int32 escort = ship->m_EscortPatrol;
        // These four codes select the patrol buttons. Entry 7 is action 8, the patrol pause, and
        // is shown pressed for code 6 alone.
        if (escort == 2 || escort == 4 || escort == 5 || escort == 6) {
            mode = 2;
            SetToggled(m_ShipAction[7], escort == 6);
        }
        if (ship->m_tradeRouteID != -1) {
            mode = 3;
            // Entry 10 is action 11. Pressed means that the route is assigned but not active, the
            // reverse of the flag.
            SetToggled(m_ShipAction[10], !ship->HasActiveTradeRoute());
        }
        // The escort display and the military strength with its icon take turns. Without a
        // selected ship they keep their last state.
        const bool escorting = escort == 1 || escort == 3;
        SetShown(m_ShipEscort.Get(), escorting);
        SetShown(m_MilitaryStrength.Get(), !escorting);
        SetShown(m_MilitaryStrengthIcon.Get(), !escorting);
    }
    // Entry 6 is the button that OnActivateMoveMode hands to the tool bar, so its state is the
    // source for the other two move buttons.
    const bool moving = m_ShipAction[6] && m_ShipAction[6]->IsToggled();
    SetToggled(m_ShipAction[0], moving);
    SetToggled(m_ShipAction[3], moving);
    CQuorToolBar* bar = m_Engine ? m_Engine->GetToolBar() : nullptr;
    if (bar && bar->GetLeftClickOrders()) {
        SetToggled(m_ShipAction[4], true);
        mode = 1;
    }
    if (CGUIWndCardLayout* card = m_ShipmenuPearlRopeButtonCard.Get())
        card->SetCurrentCard(m_ShipmenuMode[static_cast<size_t>(mode)] ? m_ShipmenuMode[static_cast<size_t>(mode)]->GetAccessID()
                                                                       : "");
}

// --- Object buttons and name -----------------------------------------------------------------

int32 CShipmenuListener::OnUpdateShipMenuButtons(const CGUIEventContext&)
{
    // shown is the object the menu is about, view the ship whose holds are displayed. They are the
    // same for a ship; for a warehouse, view is the ship of its loading view.
    CHandle* shown = ShownObject();
    CHandle* view = shown;
    CPropertyShip* ship = PropertyOfShip(shown);
    bool isShip = false;
    bool own = false;
    bool usablePartner = false;
    bool foreignPartner = false;
    bool canBuild = false;
    bool atWarehouse = false;
    if (shown && shown->IsWarehouse()) {
        view = Object(m_ShownShipHID);
        CPropertyShip* viewShip = PropertyOfShip(view);
        if (viewShip) {
            const std::vector<int32>& reach = viewShip->GetTradePartners();
            atWarehouse = std::find(reach.begin(), reach.end(), shown->m_ID) != reach.end();
        }
    }
    CHandle* partner = nullptr;
    if (ship) {
        isShip = true;
        own = shown->m_PlayerID == LocalPlayer();
        // A held ship counts as having no partner, which hides the sell and trade buttons and
        // brings an own ship back to the hold view.
        partner = shown->IsHeld() ? nullptr : Object(ship->GetFirstTradePartner());
        if (own && partner) {
            const std::vector<int32>& second = ship->GetOwnShipsInRange();
            // A partner that is in the ship's own-ships list does not count as usable: the trade
            // button stays hidden for it.
            if (std::find(second.begin(), second.end(), partner->m_ID) == second.end()) {
                usablePartner = true;
                foreignPartner = view && partner->m_PlayerID != view->m_PlayerID;
            }
        }
        canBuild = own && !shown->IsHeld() && ship->CanFoundWarehouse();
        CWarehousemenuListener* warehouseMenu = GetWarehouseMenuListener(m_Engine);
        const bool loadingView = warehouseMenu && (warehouseMenu->m_DisplayMode == 1 || warehouseMenu->m_DisplayMode == 2);
        // While the warehouse menu is in display mode 1 or 2, the engine's trade link follows the
        // shown ship. The remembered HID keeps the link from being reset on each update; -1 stands
        // for no partner.
        if (loadingView && shown->m_ID != m_LinkedShipHID && m_Engine) {
            m_LinkedShipHID = shown->m_ID;
            STradeLink& link = m_Engine->GetTradeLink();
            link.m_FromHID = shown->m_ID;
            link.m_ToHID = partner ? partner->m_ID : -1;
            link.m_Flag1 = 1;
            link.m_Flag2 = 0;
            link.m_State = 0;
        }
    }
    // Selling asks for any partner whose owner buys ships, while the trade button asks for a
    // usable one.
    SetShown(m_ShipSellButton.Get(), isShip && own && partner && BuysShips(partner));
    SetShown(m_ShipWarehouseTrade.Get(), isShip && own && usablePartner);
    if (isShip && own) {
        // Leaves the trade view when the usable partner is gone, or when it belongs to another
        // player and no trade is open. An own partner keeps the view.
        if (!usablePartner || (foreignPartner && !TradeOpen()))
            ShowCargoHoldCards();
        SetShown(m_ShipBuildwarehouseButton.Get(), canBuild);
        const CPropertyDataContainer* data = shown->GetPropertyData();
        const CPropertyDataShip* shipData = data ? data->GetShip() : nullptr;
        if (CGUIWndButton* build = m_ShipBuildwarehouseButton.Get())
            build->SetIconGUID(shipData ? shipData->GetBuildGUID() : -1, false);
    } else {
        // A warehouse that still has the viewed ship in reach keeps its loading view; other shown
        // objects go back to the holds.
        if (shown && !atWarehouse)
            ShowCargoHoldCards();
        SetShown(m_ShipBuildwarehouseButton.Get(), false);
    }
    if (PropertyOfTransport(view)) {
        if (CGUIWndButton* button = m_ShipObjectButton.Get())
            button->SetIconGUID(view->m_GUID, false);
        // Four holds or two sockets are enough for the long line; a ship with three holds and one
        // socket gets the small one.
        const bool wide = PropertyOfTransport(view)->GetSlotCount() >= 4 ||
                          (PropertyOfItems(view) && PropertyOfItems(view)->GetSlotCount() > 1);
        if (CGUIWndCardLayout* line = m_ShipmenuLineCard.Get())
            line->SetCurrentCard(wide ? m_ShipmenuVerticalLine.GetName().GetString()
                                      : m_ShipmenuVerticalLineSmall.GetName().GetString());
    }
    if (shown && shown->m_PlayerID == LocalPlayer() && (atWarehouse || isShip)) {
        const int32 named = atWarehouse ? m_ShownShipHID : shown->m_ID;
        // The field is refilled only when the named object changes, as a refill on each update
        // would wipe out what the player is typing. The commit must come first because it reads
        // both the field's text and the old m_NameFieldHID.
        if (named != m_NameFieldHID) {
            CommitShipName();
            CHandle* object = Object(named);
            if (CGUIWndEditfield* field = m_ShipNameEditfield.Get())
                field->SetText(object ? object->GetHandleName() : CZQStringW());
            if (atWarehouse && object)
                if (CGUIWndButton* button = m_ShipObjectButton.Get())
                    button->SetIconGUID(object->m_GUID, false);
            m_NameFieldHID = named;
        }
    }
    if (CGUIWndLabel* box = m_ShipmenuHighlightBox.Get())
        if (CGUIWndLabel* panel = m_ShipCargoPanel.Get()) {
            const RECT r = panel->GetRect(true);
            box->SetRect(r.left, r.top, r.right, r.bottom);
        }
    CGUIListenerHelper::GetInstance().ArrangeObjectButtons("SHIP", m_ShipBuildwarehouseButton.GetName(),
                                                           m_ShipSellButton.GetName(), m_ShipWarehouseTrade.GetName());
    return 1;
}

// A rename counts as started only while m_NameEditHID is not 0; CommitShipName posts nothing
// without it. Objects of other players never get that mark.
int32 CShipmenuListener::OnEnableShipNameEditMode(const CGUIEventContext&)
{
    CHandle* named = Object(m_NameFieldHID);
    if (named && named->m_PlayerID == LocalPlayer())
        m_NameEditHID = m_NameFieldHID;
    return 1;
}

int32 CShipmenuListener::OnChangeShipName(const CGUIEventContext&)
{
    CommitShipName();
    return 1;
}

// Counts code units, not characters: a name of 130 units is cut to 127, or to 126 when unit 127 is
// the first half of a pair.
CZQStringW CShipmenuListener::CutShipName(const CZQStringW& name)
{
    if (name.GetLength() <= kMaxNameUnits)
        return name;
    int32 length = kMaxNameUnits;
    // A high surrogate at the cut would lose its partner: it goes too.
    const uint32 last = static_cast<uint32>(name.GetAt(length - 1));
    if (last >= 0xD800 && last <= 0xDBFF)
        --length;
    return CZQStringW(name.GetString(), length);
}

CZQStringW CShipmenuListener::FitShipName(const CZQStringW& variant)
{
    if (variant.GetLength() <= kMaxNameUnits)
        return variant;
    // The counted number after the last blank stays whole: the text before
    // it gives way, so that the next variant differs from this one.
    int32 blank = variant.GetLength() - 1;
    while (blank > 0 && variant.GetAt(blank) != ' ')
        --blank;
    // The suffix includes the blank. For 130 units ending in " 12" the blank is at index 127 and
    // the suffix has 3 units, so the text keeps min(127, 124) = 124 and the result has exactly
    // 127.
    const int32 suffixLength = variant.GetLength() - blank;
    // Without a blank after the first unit, or with a suffix that fills the whole limit, no number
    // can be kept and the plain cut has to do.
    if (blank == 0 || suffixLength >= kMaxNameUnits)
        return CutShipName(variant);
    int32 length = std::min(blank, kMaxNameUnits - suffixLength);
    // length is at least 1 here, since blank is above 0 and the suffix shorter than the limit, so
    // the index is valid.
    const uint32 last = static_cast<uint32>(variant.GetAt(length - 1));
    if (last >= 0xD800 && last <= 0xDBFF)
        --length;
    CZQStringW fitted(variant.GetString(), length);
    fitted += CZQStringW(variant.GetString() + blank, suffixLength);
    return fitted;
}

// Ends a rename, both on the name event and when the field moves on to another object. The name is
// not set here but posted as a command, and the edit mark is cleared on every path, so a repeated
// call does nothing.
void CShipmenuListener::CommitShipName()
{
    CHandle* named = m_NameFieldHID == -1 || m_NameFieldHID == 0 ? nullptr : Object(m_NameFieldHID);
    CGUIWndEditfield* field = m_ShipNameEditfield.Get();
    if (m_NameEditHID != 0 && named && field) {
        CZQStringW name;
        field->GetText(name);
        // An empty field goes through the default naming first, so the cut and the test for a free
        // name below apply to that result too.
        if (name.IsEmpty())
            CHandle::AssignDefaultName(named, name, CHandle::ENameCounter::kLocal);
        name = CutShipName(name);
        if (!(name == named->GetHandleName())) {
            // Each variant is fitted before it is tested. A plain cut could drop the number from a
            // name of 127 units and offer the same taken name again without end.
            while (!IsObjectNameFree(named->m_PlayerID, name, World()))
                name = FitShipName(NextFreeName(name));
            field->SetText(name);
            std::vector<int32> command{OBJECTCMD_SET_NAME, m_NameEditHID};
            // After the command and the HID follows one value per UTF-16 unit. The mask keeps the
            // low 16 bits, so a sign bit cannot spread into the upper half.
            for (int32 i = 0; i < name.GetLength(); ++i)
                command.push_back(static_cast<int32>(static_cast<uint32>(name.GetAt(i)) & 0xFFFF));
            Post(command);
        }
    }
    m_NameEditHID = 0;
}
