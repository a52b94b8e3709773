// The military building menu: the army buttons with their cooldown wheels,
// the create buttons, the status switches, target picking and renaming.

#include "menus/objectmenus/MilitaryBuildingMenu.h"

#include "Components2/GOP/GOPManager.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/GameObjectProperty.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyArmy.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyMilitaryObject.h"
#include "Game/Island/PropertyShip.h"
#include "Game/Island/PropertyWalking.h"
#include "Game/Player.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsBalancing.h"
#include "data/PropertyGroupsBuilding.h"
#include "gui/text/Editfield.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndCircularlyProgressBar.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/hud/GUIListenerHelper.h"
#include "menus/hud/QuorToolBar.h"
#include "menus/objectmenus/ManufactoryWheel.h"
#include "menus/objectmenus/ShipMenu.h"
#include "platform/Window.h"

QUOR_OM_BASE_BODY(ObjectmenuMilitaryBuildingBase, QUOR_MILITARY_BUILDING_MENU_ELEMENTS,
                  QUOR_MILITARY_BUILDING_MENU_EVENTS)

namespace
{
constexpr int32 kToolTipNumber = 400;
constexpr int32 kWheelPeriod = 6000;
constexpr int32 kAggressiveIcon = 152513;
constexpr int32 kNotAggressiveIcon = 152514;
// The automatism value behind the aggressive switch; the switch sends 0 to turn it off.
constexpr int32 kAggressive = 2;
constexpr int32 kLastControlledOwner = 29;

// Gives null for a null object, a missing property or one of another class, so the result is the
// only thing to test.
template <class T>
T* PropertyOf(const CHandle* object, int32 type)
{
    return object ? dynamic_cast<T*>(object->GetProperty(type)) : nullptr;
}

CPropertyMilitaryObject* MilitaryOf(const CHandle* object)
{
    return PropertyOf<CPropertyMilitaryObject>(object, PROPERTYTYPE_MILITARYOBJECT);
}

bool IsButton(const CGUIWnd* window) { return window && window->GetWidgetType() == CGUIWndButton::kWidgetType; }

// Attackers still on the march count as well as those already there.
bool Attacked(const CPropertyMilitaryObject* military)
{
    return military && (!military->m_Attackers.empty() || !military->m_MarchingAttackers.empty());
}

// Moving on foot (ships excepted).
bool IsMoving(const CHandle* object)
{
    const auto* walking = PropertyOf<CPropertyWalking>(object, PROPERTYTYPE_WALKING);
    return walking && walking->IsMoving() && !object->GetProperty(PROPERTYTYPE_SHIP);
}

bool Homed(const CHandle* object)
{
    const auto* army = PropertyOf<CPropertyArmy>(object, PROPERTYTYPE_ARMY);
    return army && army->m_HomeBase != 0;
}

// The window names of one create button and its parts. A buildable tip of 0 marks a unit whose
// button depends on the cooldown alone; OnUpdateCreateArmyButtons asks the world about the others.
struct SUnit
{
    const char* m_Panel;
    const char* m_Button;
    const char* m_Cooldown;
    const char* m_Wheel;
    const char* m_Cover;
    // Trebuchet and cannon: buildable tool-tips (buildable, not buildable).
    int32 m_BuildableTip;
    int32 m_BlockedTip;
};
// Joins the stem into the five names, so MINER gives CREATE_MINER_BUTTON and
// CREATE_MINER_WHEEL_COVER. The stem must match the window names exactly, as the lookup goes by
// name.
#define QUOR_UNIT(STEM, a, b)                                                                                    \
    {"MILITARY_CREATE_" STEM "_PANEL", "CREATE_" STEM "_BUTTON", "CREATE_" STEM "_COOLDOWN", "CREATE_" STEM "_WHEEL", \
     "CREATE_" STEM "_WHEEL_COVER", a, b}
// In the order of the panels.
const SUnit kUnits[6] = {QUOR_UNIT("SMALL_ENCAMPMENT", 0, 0),  QUOR_UNIT("LARGE_ENCAMPMENT", 0, 0),
                         QUOR_UNIT("TREBUCHET", 155025, 155036), QUOR_UNIT("CANNON", 155027, 155037),
                         QUOR_UNIT("MINER", 0, 0),             QUOR_UNIT("ORIENT_ENCAMPMENT", 0, 0)};
#undef QUOR_UNIT
// The order of the wheels: small, large, trebuchet, oriental, cannon, miner.
constexpr int32 kWheelOrder[6] = {0, 1, 2, 5, 3, 4};

// Another live object of the player bears the name (armies are not in the
// ships' name list).
bool NameTaken(CWorldManager* world, int32 player, const CZQStringW& name, const CHandle* except)
{
    if (!world)
        return false;
    std::vector<CBaseObject*> objects;
    // Covers the whole map, so the cost grows with all registered objects. It runs when a changed
    // name is committed, not at every update.
    world->GetObjectsInRect(CGOPManager::REGISTRY_HANDLE, RECT{0, 0, world->GetWidth(), world->GetHeight()}, objects);
    for (CBaseObject* object : objects) {
        const auto* handle = dynamic_cast<const CHandle*>(object);
        // The object being renamed is left out, and only living objects of the same player count;
        // two players may use the same name.
        if (handle && handle != except && handle->m_PlayerID == player && IsLivingObject(handle) &&
            handle->GetHandleName() == name)
            return true;
    }
    return false;
}

// Callers use the result without a null test, relying on the dummy element for a name that is not
// found.
template <class T>
T* Window(const char* name)
{
    return GetGUIElementMap().GetElementOrDummy<T>(CZQString(name));
}
} // namespace

CMilitaryBuildingListener::CMilitaryBuildingListener(CGameEngine* engine) : m_Engine(engine) {}

CMilitaryBuildingListener::~CMilitaryBuildingListener() = default;

// Answers -1 without an engine.
int32 CMilitaryBuildingListener::LocalPlayer() const { return m_Engine ? m_Engine->m_CurPlayerID : -1; }

// True for the local player's own objects and for those of an owner whose m_UsingPlayer is the
// local player.
bool CMilitaryBuildingListener::IsControlledByLocalPlayer(const CHandle* object) const
{
    if (!object)
        return false;
    if (object->m_PlayerID == LocalPlayer())
        return true;
    // The range is tested before the lookup; an object whose owner lies outside 0 to 29 has no
    // using player here.
    const CPlayer* owner = object->m_PlayerID >= 0 && object->m_PlayerID <= kLastControlledOwner
                               ? m_Engine->GetPlayer(object->m_PlayerID)
                               : nullptr;
    return owner && owner->m_UsingPlayer == LocalPlayer();
}

CHandle* CMilitaryBuildingListener::FirstSelected() const
{
    CWorldManager* world = m_Engine ? m_Engine->GetWorldManager() : nullptr;
    return world ? dynamic_cast<CHandle*>(world->GetFirstSelected()) : nullptr;
}

// Turns a stored ID back into an object at each use, so an army that has gone since is noticed.
// The IDs 0 and -1 stand for none, and an object waiting for removal counts as gone.
CHandle* CMilitaryBuildingListener::Live(int32 hid) const
{
    if (hid == 0 || hid == -1 || !m_Engine)
        return nullptr;
    CHandle* object = GetHandleByHID(hid, m_Engine->GetWorldManager());
    return object && object->m_Status != CHandle::STATUS_REMOVAL_PENDING ? object : nullptr;
}

// Takes the command code followed by its values and puts the number of values between them:
// {OBJECTCMD_AUTO_SUPPORT, id, 1} goes out as {OBJECTCMD_AUTO_SUPPORT, 2, id, 1}. The vector must
// hold at least the code. Without a link the command is dropped.
void CMilitaryBuildingListener::Post(const std::vector<int32>& command) const
{
    if (IMainControlLink* link = m_Engine ? m_Engine->GetMainControlLink() : nullptr) {
        std::vector<int32> record{command.front(), static_cast<int32>(command.size()) - 1};
        record.insert(record.end(), command.begin() + 1, command.end());
        link->PostGameCommand(record);
    }
}

// The remaining share of the longest running cooldown, 0 when none runs. It drives both the
// cooldown displays and the enabling of the buttons.
int32 CMilitaryBuildingListener::CooldownPercent(const CPropertyMilitaryObject* military)
{
    if (!military)
        return 0;
    int32 best = -1;
    // Picks the largest remaining time, not the largest percentage; on a tie the earlier index
    // stays.
    for (int32 i = 0; i < CPropertyMilitaryObject::COOLDOWN_COUNT; ++i)
        if (military->m_ActiveCooldowns[i] > 0 && (best < 0 || military->m_ActiveCooldowns[i] > military->m_ActiveCooldowns[best]))
            best = i;
    if (best < 0)
        return 0;
    const int32 length = military->m_CooldownValues[best] + military->m_CooldownAdditions[best];
    // The full length includes the addition: 30 left of 50 plus 10 gives 50. Division truncates,
    // so 1 left of 200 gives 0, and a length below 1 gives 0 instead of dividing by zero.
    return length >= 1 ? static_cast<int32>(int64{military->m_ActiveCooldowns[best]} * 100 / length) : 0;
}

int32 CMilitaryBuildingListener::MilitaryState(const CPropertyMilitaryObject* military)
{
    return military ? military->GetMilitaryState() : 0;
}

// Chooses the target modes for the attack button. The special state has one mode, picked by the
// special forces flag; any other non-zero state has two; state 0 has the plain attack. A second
// mode of -1 means none.
void CMilitaryBuildingListener::AttackModes(int32 state, bool specialForces, int32& first, int32& second)
{
    second = -1;
    if (state == kSpecialState)
        first = specialForces ? kSpecialForcesAttackMode : kSpecialAttackMode;
    else if (state != 0) {
        first = kBusyAttackMode;
        second = kBusyAttackSecondMode;
    } else {
        first = kAttackMode;
    }
}

// --- Updates -------------------------------------------------------------------------------

int32 CMilitaryBuildingListener::OnUpdateArmyButtons(const CGUIEventContext&)
{
    CGUIListenerHelper::SelectionIterator it;
    CHandle* object = CGUIListenerHelper::GetInstance().GetSelectedObject(it);
    if (!object)
        return 1;
    // Runs when another object of the local player is selected, not at every update, so text being
    // typed is not overwritten.
    if (m_ShownArmyHID != object->m_ID && object->m_PlayerID == LocalPlayer()) {
        // Must come before the field and m_ShownArmyHID change: the commit reads the typed name
        // from the field and finds the army to name through the old ID.
        CommitArmyName();
        m_MilitaryBuildingArmynameEditfield->SetText(object->GetHandleName());
        m_ShownArmyHID = object->m_ID;
    }
    // The island answers whether the army can attack or support. Without one the buttons keep
    // their last states.
    if (!object->GetGameIsland())
        return 1;
    const CPropertyMilitaryObject* military = MilitaryOf(object);
    const bool moving = IsMoving(object);
    const bool homed = Homed(object);
    // The army's own fighting, as opposed to being attacked; the two are weighed against each
    // other for the attack and support buttons.
    const bool combat = military && (military->m_Target != 0 || military->m_CommittedArmy != 0);
    const bool attacked = Attacked(military);
    const int32 state = MilitaryState(military);
    // Any state other than 0 and the special one. It bars support but not attack, for which
    // AttackModes has a pair of modes.
    const bool busy = military && state != 0 && state != kSpecialState;
    const bool special = military && state == kSpecialState;
    const bool camouflaged = military && military->m_CamouflagedScheduled;
    const int32 c = CooldownPercent(military);
    const CIsland* island = object->GetGameIsland();
    const bool canAttack = island->CanArmyAttack(object->m_ID);
    const bool canSupport = island->CanArmySupport(object->m_ID);

    // Stricter than attack and support: being attacked bars relocation even when the army is
    // itself in combat.
    m_RelocateArmyButton->SetEnabled(!moving && !homed && !attacked && c == 0);
    m_RelocateArmyCooldown->SetValue(c);
    // Being attacked bars the attack only while the army has no fight of its own: attacked without
    // a target it is disabled, attacked with one it stays available if the other conditions hold.
    m_ArmyAttackButton->SetEnabled(c == 0 && !moving && !homed && !(attacked && !combat) && canAttack);
    m_ArmyAttackCooldown->SetValue(c);
    m_ArmySupportButton->SetEnabled(!busy && c == 0 && !(attacked && !combat) && !moving && !homed && canSupport);
    // Support and camouflage take turns: exactly one of the two buttons is shown, depending on the
    // special state.
    m_ArmySupportButton->SetVisible(!special);
    m_ArmySupportCooldown->SetValue(c);
    m_ArmyCamouflageButton->SetEnabled(c == 0 && !attacked);
    m_ArmyCamouflageButton->SetVisible(special);
    m_ArmyCamouflageButton->SetToggled(camouflaged, false);
    m_ArmyCamouflageCooldown->SetValue(c);
    // Offers the abort as soon as there is something to abort: a march, a home base or a fight.
    m_AbortArmyActionButton->SetEnabled(moving || homed || combat);
    return 1;
}

int32 CMilitaryBuildingListener::OnUpdateCreateArmyButtons(const CGUIEventContext&)
{
    CGUIListenerHelper::SelectionIterator it;
    CHandle* object = CGUIListenerHelper::GetInstance().GetSelectedObject(it);
    if (!object)
        return 1;
    const CPropertyDataContainer* data = object->GetPropertyData();
    const CPropertyDataBuilding* building = data && object->GetProperty(PROPERTYTYPE_BUILDING) ? data->GetBuilding()
                                                                                              : nullptr;
    const bool building13 = building && building->GetBuildingType() == kNoCreateBuildingType;
    const CPropertyMilitaryObject* military = MilitaryOf(object);
    // The create buttons need a military property in the create state and a building type other
    // than the excluded one.
    const bool show = military && !building13 && MilitaryState(military) == kCreateState;
    const int32 c = CooldownPercent(military);
    // Visibility is set before the early return, so the panels of an object shown earlier
    // disappear as well.
    for (const SUnit& unit : kUnits) {
        Window<CGUIWndLabel>(unit.m_Panel)->SetVisible(show);
        Window<CGUIWndCircularlyProgressBar>(unit.m_Cooldown)->SetVisible(show);
    }
    if (!show)
        return 1;
    CWorldManager* world = m_Engine->GetWorldManager();
    const int32 island = object->GetGameIsland() ? object->GetGameIsland()->GetIslandID() : -1;
    for (const SUnit& unit : kUnits) {
        CGUIWndButton* button = Window<CGUIWndButton>(unit.m_Button);
        if (unit.m_BuildableTip != 0) {
            // What is to be built is read from the button's icon GUID, the same value OnCreateArmy
            // hands to target picking. An object without an island asks with -1.
            const bool buildable = world && world->CanPlayerBuild(button->GetIconGUID(), object->m_PlayerID, island);
            button->SetEnabled(buildable && c <= 0);
            // The tip follows buildability alone: during a cooldown a buildable unit is disabled
            // but keeps its buildable tip.
            button->SetStateToolTip(buildable ? unit.m_BuildableTip : unit.m_BlockedTip, 0, kToolTipNumber);
        } else {
            button->SetEnabled(c <= 0);
        }
        Window<CGUIWndCircularlyProgressBar>(unit.m_Cooldown)->SetValue(c);
    }
    for (int32 index : kWheelOrder) {
        // Wheel and cover turn while a cooldown is left and freeze together when it ends. As c is
        // a truncated percentage, they stop once less than 1 % remains.
        ObjectMenuWheel::SetTurning(Window<CGUIWndLabel>(kUnits[index].m_Wheel), c > 0 ? kWheelPeriod : 0);
        ObjectMenuWheel::SetTurning(Window<CGUIWndLabel>(kUnits[index].m_Cover), c > 0 ? kWheelPeriod : 0);
    }
    return 1;
}

int32 CMilitaryBuildingListener::OnUpdateMilitaryBuildingStatus(const CGUIEventContext&)
{
    CHandle* object = FirstSelected();
    if (object) {
        // A home base counts here only for objects that can walk.
        const bool homed = object->GetProperty(PROPERTYTYPE_WALKING) && Homed(object);
        if (const CPropertyMilitaryObject* military = MilitaryOf(object)) {
            const int32 state = MilitaryState(military);
            CGUIWndButton* supplies = m_MilitarySuppliesButton.Get();
            supplies->SetToggled(military->m_BlockSupplies, false);
            supplies->SetVisible(!homed && state != 2);
            CGUIWndButton* aggressive = m_ArmyAutomatismAggressive.Get();
            aggressive->SetToggled(military->m_CurrentAutomatism == kAggressive, false);
            // Reads the toggle state set just above, so the icon has to follow SetToggled.
            aggressive->SetIconGUID(aggressive->IsToggled() ? kAggressiveIcon : kNotAggressiveIcon, false);
            aggressive->SetVisible(state != kSpecialState);
            m_ArmyAutomatismSupport->SetVisible(state == 0);
            // In other states the switch is hidden and its toggle is left as it was.
            if (state == 0 || state == kSpecialState)
                m_ArmyAutomatismSupport->SetToggled(military->m_AutoSupport, false);
        }
        // A ship at a fort site offers the fort while it does not fight.
        const SBalancingSpecialGUIDs* special = g_pBalancing ? g_pBalancing->GetSpecialGUIDs() : nullptr;
        const auto* ship = dynamic_cast<const CPropertyShip*>(object->GetProperty(PROPERTYTYPE_SHIP));
        CWorldManager* world = m_Engine->GetWorldManager();
        // The fort is offered only if all of this holds: a ship with a fort site that is not held,
        // a known fort GUID, and permission to build it on the current island for the local
        // player.
        const bool fort = ship && special && special->m_FortGUID != 0 && !object->IsHeld() && ship->HasFortSite() &&
                          world && world->CanPlayerBuild(special->m_FortGUID, LocalPlayer(), m_Engine->m_CurrentIslandID);
        const CPropertyMilitaryObject* military = MilitaryOf(object);
        const auto* hitpoints = dynamic_cast<const CPropertyHitpoints*>(object->GetProperty(PROPERTYTYPE_HITPOINTS));
        // Current attackers, direct attackers or a recent hit block the fort. The button then
        // stays visible but disabled, and its first blink waits until it can be used.
        const bool blocked = (military && (military->HasAttackers() || !military->m_DirectAttackers.empty())) ||
                             (hitpoints && hitpoints->WasRecentlyAttacked());
        CGUIWndButton* buildFort = m_MilitaryBuildfortButton.Get();
        buildFort->SetVisible(fort);
        if (fort)
            buildFort->SetEnabled(!blocked);
        if (fort && !blocked)
            CGUIListenerHelper::StartFirstBlink(buildFort, true);
        // Armies show the edit field, as they can be renamed; everything else shows the plain
        // building name.
        const bool army = object->GetProperty(PROPERTYTYPE_ARMY) != nullptr;
        m_MilitaryBuildingArmynameEditfield->SetVisible(army);
        m_MilitaryBuildingBuildingName->SetVisible(!army);
    }
    // Runs without a selection too, after the fort button's visibility has been settled.
    CGUIListenerHelper::GetInstance().ArrangeObjectButtons("MILITARYBUILDING", m_MilitaryBuildfortButton.GetName(),
                                                          CZQString(""), CZQString(""));
    return 1;
}

// --- Target picking ------------------------------------------------------------------------

void CMilitaryBuildingListener::PickTarget(const CGUIEventContext& context, int32 first, int32 second,
                                           bool iconAsValue)
{
    // Tested before the static cast below, which would be invalid for any other window.
    if (!IsButton(context.m_Sender))
        return;
    auto* button = static_cast<CGUIWndButton*>(context.m_Sender);
    CQuorToolBar* toolBar = m_Engine ? m_Engine->GetToolBar() : nullptr;
    // A null selection is not controlled by anyone, so this also ends the call when nothing is
    // selected.
    if (!IsControlledByLocalPlayer(FirstSelected()) || !toolBar)
        return;
    toolBar->CloseOpenPanels();
    // A click that turned the button off closes the panels and starts no new picking. The icon
    // GUID goes along only for creating, where it says what to build; attack and support send 0.
    if (button->IsToggled())
        toolBar->StartTargetMode(first, second, button, iconAsValue ? button->GetIconGUID() : 0, 0);
}

int32 CMilitaryBuildingListener::OnCreateArmy(const CGUIEventContext& context)
{
    PickTarget(context, kCreateMode, -1, true);
    return 1;
}

int32 CMilitaryBuildingListener::OnArmySupport(const CGUIEventContext& context)
{
    PickTarget(context, kSupportMode, -1, false);
    return 1;
}

int32 CMilitaryBuildingListener::OnArmyAttack(const CGUIEventContext& context)
{
    const CPropertyMilitaryObject* military = MilitaryOf(FirstSelected());
    if (!military)
        return 1;
    int32 first = 0;
    int32 second = -1;
    // The engine and world need no test here: a military property was found through FirstSelected,
    // which gives null without either.
    const bool special = m_Engine->GetWorldManager()->IsSpecialForcesMode();
    AttackModes(MilitaryState(military), special, first, second);
    PickTarget(context, first, second, false);
    return 1;
}

int32 CMilitaryBuildingListener::OnRelocateArmy(const CGUIEventContext& context)
{
    if (IsButton(context.m_Sender))
        StartArmyRelocation(static_cast<CGUIWndButton*>(context.m_Sender));
    return 1;
}

// Starts picking the new place of the selected army. A null button is accepted and skips the
// toggle test, so relocation can also start without a click on the menu's button.
void CMilitaryBuildingListener::StartArmyRelocation(CGUIWndButton* button)
{
    CHandle* object = FirstSelected();
    const auto* army = PropertyOf<CPropertyArmy>(object, PROPERTYTYPE_ARMY);
    CQuorToolBar* toolBar = m_Engine ? m_Engine->GetToolBar() : nullptr;
    if (!army || !IsControlledByLocalPlayer(object) || !toolBar)
        return;
    // Picking uses the GUID of the army's base camp, or the army's own when it has none.
    const int32 guid = army->m_BaseCampGUID != 0 ? army->m_BaseCampGUID : object->m_GUID;
    // Done before the toggle test, so switching the button off also closes what was open.
    toolBar->CloseOpenPanels();
    if (button && !button->IsToggled())
        return;
    const CPropertyMilitaryObject* military = MilitaryOf(object);
    bool cooling = false;
    // Looks at the raw cooldowns instead of the percentage, so a remainder that CooldownPercent
    // truncates to 0 still blocks the relocation.
    for (int32 i = 0; military && i < CPropertyMilitaryObject::COOLDOWN_COUNT; ++i)
        cooling = cooling || military->m_ActiveCooldowns[i] > 0;
    // Repeats the conditions that enable the relocate button, since the state may have changed
    // after the last update and a call without a button has not passed them.
    if (IsMoving(object) || army->m_HomeBase != 0 || Attacked(military) || cooling)
        return;
    toolBar->StartTargetMode(kRelocateMode, -1, button, guid, 0);
}

int32 CMilitaryBuildingListener::OnSelectObjectFromBanner(const CGUIEventContext&)
{
    // The banner's selection belongs to the banner windows of the dialog.
    return 1;
}

// --- Switches ------------------------------------------------------------------------------

int32 CMilitaryBuildingListener::OnStopArmyAction(const CGUIEventContext&)
{
    if (CHandle* object = FirstSelected())
        Post({OBJECTCMD_MILITARY_STOP, object->m_ID});
    return 1;
}

int32 CMilitaryBuildingListener::OnToggleCamouflageState(const CGUIEventContext&)
{
    // The command carries the object alone, without the wanted state, unlike the switches below.
    if (CHandle* object = FirstSelected())
        Post({OBJECTCMD_CAMOUFLAGE, object->m_ID});
    return 1;
}

int32 CMilitaryBuildingListener::OnToggleMilitaryAttackAutomatism(const CGUIEventContext&)
{
    CHandle* object = FirstSelected();
    // Sends the wanted value, worked out from the current one: 2 becomes 0, and anything else
    // becomes 2. The property itself is not touched here; the button follows it at a later update.
    if (const CPropertyMilitaryObject* military = MilitaryOf(object))
        Post({OBJECTCMD_AUTOMATISM, object->m_ID, military->m_CurrentAutomatism == kAggressive ? 0 : kAggressive});
    return 1;
}

int32 CMilitaryBuildingListener::OnToggleMilitarySupportAutomatism(const CGUIEventContext&)
{
    CHandle* object = FirstSelected();
    if (const CPropertyMilitaryObject* military = MilitaryOf(object))
        Post({OBJECTCMD_AUTO_SUPPORT, object->m_ID, military->m_AutoSupport ? 0 : 1});
    return 1;
}

int32 CMilitaryBuildingListener::OnToggleBlockMilitarySupplies(const CGUIEventContext&)
{
    CHandle* object = FirstSelected();
    // The third value tells whether Shift was held at the click. It is read here because the key's
    // state is known only on this machine.
    if (const CPropertyMilitaryObject* military = MilitaryOf(object))
        Post({OBJECTCMD_BLOCK_SUPPLIES, object->m_ID, military->m_BlockSupplies ? 0 : 1,
              Platform::IsKeyDown(Platform::VK_SHIFT) ? 1 : 0});
    return 1;
}

// --- Renaming ------------------------------------------------------------------------------

int32 CMilitaryBuildingListener::OnEnableArmyNameEditMode(const CGUIEventContext&)
{
    const CHandle* shown = Live(m_ShownArmyHID);
    // Remembers the army being edited, if it is alive and belongs to the local player. Without
    // this ID CommitArmyName changes nothing, so merely selecting an army cannot rename it.
    if (shown && shown->m_PlayerID == LocalPlayer())
        m_NameEditHID = m_ShownArmyHID;
    return 1;
}

int32 CMilitaryBuildingListener::OnChangeArmyName(const CGUIEventContext&)
{
    CommitArmyName();
    return 1;
}

// Ends the name editing and posts the new name if it differs. It is called on confirmation and
// also by OnUpdateArmyButtons when the selection moves to another own object, so a half-finished
// edit is kept.
void CMilitaryBuildingListener::CommitArmyName()
{
    CHandle* named = Live(m_ShownArmyHID);
    if (m_NameEditHID != 0 && named) {
        CGUIWndEditfield* field = m_MilitaryBuildingArmynameEditfield.Get();
        CZQStringW name;
        field->GetText(name);
        // An emptied field gives the army a default name instead of a blank one.
        if (name.IsEmpty())
            CHandle::AssignDefaultName(named, name, CHandle::ENameCounter::kLocal);
        // The receiver holds 127 code units; a surrogate pair is never cut.
        name = CShipmenuListener::CutShipName(name);
        // An unchanged name posts nothing and skips the search for a free one.
        if (!(name == named->GetHandleName())) {
            // Both tests are needed, as armies are missing from the list of ship names. The next
            // candidate may be taken as well, hence the loop, and it may have grown, hence the
            // fitting to the length limit in each round.
            while (NameTaken(m_Engine->GetWorldManager(), named->m_PlayerID, name, named) ||
                   !IsObjectNameFree(named->m_PlayerID, name, m_Engine->GetWorldManager()))
                name = CShipmenuListener::FitShipName(NextFreeName(name));
            // Shows the name that is really sent, which may differ from the typed one after
            // cutting or renumbering.
            field->SetText(name);
            std::vector<int32> command{OBJECTCMD_SET_NAME, m_NameEditHID};
            // One value for each code unit, masked to 16 bits so that a sign-extended character
            // does not fill the upper half. With Post's count, the name AB goes out as
            // {OBJECTCMD_SET_NAME, 3, id, 65, 66}.
            for (int32 i = 0; i < name.GetLength(); ++i)
                command.push_back(static_cast<int32>(static_cast<uint32>(name.GetAt(i)) & 0xFFFF));
            Post(command);
        }
    }
    // Cleared on every path, even when the army has died or the name is unchanged, so a later
    // commit does nothing until editing is enabled again.
    m_NameEditHID = 0;
}
