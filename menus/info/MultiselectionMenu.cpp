// The multi-selection menu: the members' grid in the size class of the
// selection, their hit point bars, the fleet's name and its renaming, one
// member picked or dropped, the fight-mode buttons and the ship actions'
// toggle states with their mode card.

#include "menus/info/MultiselectionMenu.h"

#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameObjectProperty.h"
#include "Game/Handle.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Island/PropertyShipCombat.h"
#include "Game/Player.h"
#include "Game/SelectionGroupManager.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/text/Editfield.h"
#include "gui/widgets/GUIWndBoxLayout.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "menus/hud/QuorToolBar.h"

#include <string>

// Draws the current selection as a grid of unit buttons and lets the player pick or drop a member
// or rename the fleet. The update handler derives a size class from the number of selected
// objects, and that class decides both the card shown and the run of buttons filled. A click is
// mapped back to a selection position by the same calculation, so the two sides must stay in step.
// The edit flag ties the name handlers to the update: while it is set, the name field is left
// alone. The click handlers only change the selection and leave the drawing to the update handler.
QUOR_OM_BASE_BODY(ObjectmenuMultiselectionBase, QUOR_MULTISELECTION_ELEMENTS, QUOR_MULTISELECTION_EVENTS)

namespace
{
// Groups run from 0 to 9. The name display and the rename check both test this bound before they
// use a group.
constexpr int32 kGroupCount = 10;
constexpr int32 kNoFightIcon = 152514;
constexpr int32 kMixedFightIcon = 152546;
constexpr int32 kFightIcon = 152513;
constexpr int32 kFightToolTip = 152533;
constexpr int32 kToolTipDelay = 400;
// The bar maximum of the first update, kept for the run.
int32 s_BarMaximum = -1;

// Null for a missing object and for one that is not a ship; UpdateShipActions treats both alike.
CPropertyShip* ShipOf(CHandle* object)
{
    return object ? dynamic_cast<CPropertyShip*>(object->GetProperty(PROPERTYTYPE_SHIP)) : nullptr;
}

void Toggle(CGUIWndButton* button, bool on)
{
    if (button)
        button->SetToggled(on, false);
}
} // namespace

CMultiselectionMenuListener::CMultiselectionMenuListener(CGameEngine* engine) : m_Engine(engine) {}

// The first class whose threshold is not below the count wins. With thresholds 6, 12, 24 and 60, 6
// members give class 0 and 7 give class 1. The last threshold is not tested, so 25 and 500 members
// both land in class 3.
int32 CMultiselectionMenuListener::SizeClass(int32 members, const std::array<int32, kClassCount>& thresholds)
{
    for (int32 c = 0; c < kClassCount - 1; ++c)
        if (members <= thresholds[static_cast<size_t>(c)])
            return c;
    return kClassCount - 1;
}

// The classes' buttons lie one after another, each class owning as many as its threshold. With
// thresholds 6, 12, 24 and 60, class 2 starts at 6 + 12 = 18 and ends before 42. A class outside 0
// to 3 gets an empty range.
std::pair<int32, int32> CMultiselectionMenuListener::ClassRange(int32 sizeClass,
                                                                const std::array<int32, kClassCount>& thresholds)
{
    int32 start = 0;
    for (int32 c = 0; c < sizeClass && c < kClassCount; ++c)
        start += thresholds[static_cast<size_t>(c)];
    const int32 length = sizeClass >= 0 && sizeClass < kClassCount ? thresholds[static_cast<size_t>(sizeClass)] : 0;
    return {start, start + length};
}

// A default name is reserved for its own group: group 2 may take back its own default but not the
// one of group 3. A name that FindFleetByName already finds is refused in either case.
bool CMultiselectionMenuListener::AcceptsFleetName(const CSelectionGroupManager& groups, int32 group,
                                                   const CZQStringW& name)
{
    if (group < 0 || group >= kGroupCount)
        return false;
    const bool ownDefault = name == groups.GetDefaultFleetName(group);
    return (!groups.IsDefaultFleetName(name) || ownDefault) && groups.FindFleetByName(name) == -1;
}

// Without balancing data the thresholds stay 0, so each class range is empty and a click finds no
// member.
std::array<int32, CMultiselectionMenuListener::kClassCount> CMultiselectionMenuListener::Thresholds()
{
    std::array<int32, kClassCount> thresholds {};
    if (const CPropertyDataGUIBalancing* balancing = g_pGUIBalancing)
        for (int32 c = 0; c < kClassCount; ++c)
            thresholds[static_cast<size_t>(c)] = balancing->GetMultiselectionThreshold(c);
    return thresholds;
}

// Computed afresh on each call, so there is no stored class to keep current. Without a world the
// count is 0.
int32 CMultiselectionMenuListener::CurrentClass() const
{
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    const int32 members = world ? static_cast<int32>(world->GetSelection().size()) : 0;
    return SizeClass(members, Thresholds());
}

// Null when the engine or the current player is missing; both callers test for that.
CSelectionGroupManager* CMultiselectionMenuListener::LocalGroups() const
{
    CPlayer* player = m_Engine ? m_Engine->GetPlayer(m_Engine->m_CurPlayerID) : nullptr;
    return player ? player->m_selectionGroupManager : nullptr;
}

int32 CMultiselectionMenuListener::OnUpdateMultiselectionMenu(const CGUIEventContext&)
{
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    // This check also covers UpdateFightModeButtons and UpdateShipActions, which use the engine
    // and the world without testing them.
    if (!world)
        return 1;
    const std::array<int32, kClassCount> thresholds = Thresholds();
    const int32 sizeClass = SizeClass(static_cast<int32>(world->GetSelection().size()), thresholds);
    const auto [start, end] = ClassRange(sizeClass, thresholds);
    if (CGUIWndCardLayout* cards = m_MultiselectionFleetViewCardlayout.Get()) {
        cards->CancelTimedCard();
        cards->SetCurrentCard(m_MultiselectionFleetSize.GetName(static_cast<size_t>(sizeClass)).c_str());
    }
    // Members past the range take the following buttons; past the last name
    // they resolve to the placeholder and are not shown.
    int32 c = start;
    // Selection position p belongs to button start + p, and ClickedMember reverses that. The
    // counter therefore moves on even for an id that no longer resolves; otherwise the later
    // members would sit on the wrong buttons.
    for (const int32 hid : world->GetSelection()) {
        CHandle* member = GetHandleByHID(hid, world);
        if (member) {
            CGUIWndButton* button = m_MultiselectionUnitButton[static_cast<size_t>(c)];
            button->SetVisible(true, true, false);
            button->SetIconGUID(member->m_GUID, false);
            CGUIToolTipSetting tip = button->GetToolTipSetting();
            tip.m_TextFormat.SetFirstHID(member->m_ID);
            button->SetStateToolTipSetting(tip, -1);
            UpdateHitpointBar(*member, c);
        }
        ++c;
    }
    // Hides what the class has left over: 10 members in a class of 12 that starts at 6 fill
    // buttons 6 to 15, and 16 and 17 are hidden.
    for (; c < end; ++c)
        m_MultiselectionUnitButton[static_cast<size_t>(c)]->SetVisible(false, true, false);
    // While the player types, the stored name must not overwrite the text in the field.
    if (!m_EditMode)
        UpdateFleetName();
    UpdateFightModeButtons();
    UpdateShipActions();
    return 1;
}

// Scales the hit points to the bar's range: 300 of 400 on a bar with maximum 200 gives 150.
void CMultiselectionMenuListener::UpdateHitpointBar(const CHandle& member, int32 index)
{
    CGUIWndProgressBar* bar = m_MultiselectionUnitHitpoints[static_cast<size_t>(index)];
    // Read from one bar and then used for every bar, which relies on them having the same maximum.
    if (s_BarMaximum < 0)
        s_BarMaximum = bar->GetMaximum();
    const int32 hitpoints = member.GetHitpoints();
    const int32 maximum = member.GetMaxHitpoints();
    // Guards the division; with a maximum below 1 the bar keeps its value. The product is formed
    // in 64 bits because hit points times bar maximum may not fit in 32.
    if (maximum >= 1)
        bar->SetValue(static_cast<int32>(static_cast<int64>(hitpoints) * s_BarMaximum / maximum));
    bar->ReleaseBackground();
    bar->SetBackgroundIndex(0);
}

void CMultiselectionMenuListener::UpdateFleetName()
{
    CSelectionGroupManager* groups = LocalGroups();
    CGUIWndEditfield* field = m_MultiselectionFleetName.Get();
    if (!groups || !field)
        return;
    const int32 group = groups->GetLastGroup();
    // A negative group means there is no group to rename, so the field shows the general fleet
    // text and is locked.
    if (group < 0) {
        field->SetText(groups->GetFleetText());
        field->SetReadOnly(true);
        return;
    }
    // An index past the last group shows an empty text instead of asking for its name.
    field->SetText(group < kGroupCount ? groups->GetGroupName(group) : CZQStringW());
    field->SetReadOnly(false);
}

// Members without a combat property have no say; the others count as fighting in mode 1 and as
// other in any other mode.
void CMultiselectionMenuListener::UpdateFightModeButtons()
{
    CWorldManager* world = m_Engine->GetWorldManager();
    bool anyFighting = false;
    bool anyOther = false;
    for (const int32 hid : world->GetSelection()) {
        CHandle* member = GetHandleByHID(hid, world);
        auto* combat =
            member ? dynamic_cast<CPropertyShipCombat*>(member->GetProperty(PROPERTYTYPE_SHIPCOMBAT)) : nullptr;
        if (!combat)
            continue;
        (combat->m_FightMode == 1 ? anyFighting : anyOther) = true;
    }
    // Both buttons get the same state. Only when all combat members are in mode 1 are they toggled
    // on; modes 1, 1 and 0 give the mixed icon with the toggle off.
    for (const int32 n : {2, 5}) {
        CGUIWndButton* button = m_MultishipAction[static_cast<size_t>(n)];
        Toggle(button, false);
        int32 icon = kNoFightIcon;
        int32 tip = kFightToolTip;
        if (anyFighting && anyOther) {
            icon = kMixedFightIcon;
            tip = kMixedFightIcon;
        } else if (anyFighting) {
            icon = kFightIcon;
            Toggle(button, true);
        }
        button->SetIconGUID(icon, false);
        button->SetStateToolTip(tip, 0, kToolTipDelay);
    }
}

void CMultiselectionMenuListener::UpdateShipActions()
{
    CWorldManager* world = m_Engine->GetWorldManager();
    // The flags start true and the loop can only clear them, so one ship that differs is enough to
    // rule a state out.
    bool allEscorting = true;
    bool allPaused = true;
    bool allRouted = true;
    bool noneTrading = true;
    for (const int32 hid : world->GetSelection()) {
        CPropertyShip* ship = ShipOf(GetHandleByHID(hid, world));
        // A single member that is not a ship rules out all the shared states, so the rest need no
        // look.
        if (!ship) {
            allEscorting = allPaused = allRouted = noneTrading = false;
            break;
        }
        const int32 mode = ship->m_EscortPatrol;
        // Modes 2, 4, 5 and 6 keep allEscorting, but only 6 of these also keeps allPaused. Two
        // ships in mode 6 toggle button 7 on; modes 6 and 4 show the same card with the button
        // off.
        if (mode != 2 && mode != 4 && mode != 5 && mode != 6)
            allEscorting = false;
        if (mode == 2 || mode == 4 || mode == 5)
            allPaused = false;
        if (ship->m_tradeRouteID == -1)
            allRouted = false;
        if (ship->HasActiveTradeRoute())
            noneTrading = false;
    }
    // The last matching test wins: card 3 replaces card 2, and left click orders replace either
    // with card 1. Card 0 remains when nothing matches.
    int32 card = 0;
    if (allEscorting) {
        Toggle(m_MultishipAction[7], allPaused);
        card = 2;
    }
    if (allRouted) {
        Toggle(m_MultishipAction[10], noneTrading);
        card = 3;
    }
    // Button 6 leads: its toggle is only read here, then copied to buttons 0 and 3.
    const bool moving = m_MultishipAction[6]->IsToggled();
    Toggle(m_MultishipAction[0], moving);
    Toggle(m_MultishipAction[3], moving);
    CQuorToolBar* bar = m_Engine->GetToolBar();
    if (bar && bar->GetLeftClickOrders()) {
        Toggle(m_MultishipAction[4], true);
        card = 1;
    }
    if (CGUIWndCardLayout* modes = m_MultishipPearlRopeButtonCard.Get())
        modes->SetCurrentCard(m_MultishipMode.GetName(static_cast<size_t>(card)).c_str());
}

// Returns the position in the selection, not the button's index: with a range starting at 18,
// button 20 gives 2. A sender that is no button or has no name gives -1.
int32 CMultiselectionMenuListener::ClickedMember(const CGUIEventContext& context) const
{
    CGUIWnd* sender = context.m_Sender;
    if (!sender || sender->GetWidgetType() != CGUIWndButton::kWidgetType || !sender->GetAccessID())
        return -1;
    const auto [start, end] = ClassRange(CurrentClass(), Thresholds());
    const std::string name = sender->GetAccessID();
    for (int32 c = start; c < end; ++c)
        if (m_MultiselectionUnitButton.GetName(static_cast<size_t>(c)) == name)
            return c - start;
    return -1;
}

int32 CMultiselectionMenuListener::OnRemoveFromMultiselection(const CGUIEventContext& context)
{
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    const int32 member = ClickedMember(context);
    // The class range can be longer than the selection, so the position is checked against the
    // selection's size as well.
    if (!world || member < 0 || member >= static_cast<int32>(world->GetSelection().size()))
        return 1;
    if (CHandle* object = GetHandleByHID(world->GetSelection()[static_cast<size_t>(member)], world))
        world->Deselect(object);
    return 1;
}

int32 CMultiselectionMenuListener::OnSelectMultiselectionMember(const CGUIEventContext& context)
{
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    const int32 member = ClickedMember(context);
    if (!world || member < 0 || member >= static_cast<int32>(world->GetSelection().size()))
        return 1;
    // Looked up before the selection is cleared, since the position refers to the old selection.
    // If the object is gone, the selection stays as it was.
    CHandle* object = GetHandleByHID(world->GetSelection()[static_cast<size_t>(member)], world);
    if (!object)
        return 1;
    world->ClearSelection(true);
    world->Select(object, false, false);
    return 1;
}

int32 CMultiselectionMenuListener::OnEnableFleetNameEditMode(const CGUIEventContext&)
{
    // Holds off UpdateFleetName until OnChangeFleetName ends the editing.
    m_EditMode = true;
    return 1;
}

int32 CMultiselectionMenuListener::OnChangeFleetName(const CGUIEventContext&)
{
    CSelectionGroupManager* groups = LocalGroups();
    const int32 group = groups ? groups->GetLastGroup() : -1;
    if (group >= 0) {
        CZQStringW name;
        if (CGUIWndEditfield* field = m_MultiselectionFleetName.Get())
            field->GetText(name);
        if (AcceptsFleetName(*groups, group, name))
            groups->m_Groups[group].m_groupName = name;
    }
    // Editing ends even when the name was refused, so the next update puts the stored name back
    // into the field.
    m_EditMode = false;
    return 1;
}
