#pragma once
// The military building menu (menu 0x14): the object menu of the local
// player's military buildings, armies and units. Create, attack, support
// and relocation hand over to the tool bar's target picking; the switches
// and renames post object commands. Entry 24 of the in-game listener set.

#include "menus/objectmenus/MilitaryBuildingMenuNames.h"
#include "menus/frame/MenuBase.h"

class CGameEngine;
class CGUIWnd;
class CGUIWndButton;
class CGUIWndCardLayout;
class CGUIWndCircularlyProgressBar;
class CGUIWndEditfield;
class CGUIWndFrame;
class CGUIWndLabel;
class CHandle;
class CPropertyMilitaryObject;

QUOR_OM_BASE(ObjectmenuMilitaryBuildingBase, MenuNumbers::kObjectmenuMilitaryBuilding,
             QUOR_MILITARY_BUILDING_MENU_ELEMENTS, QUOR_MILITARY_BUILDING_MENU_EVENTS)

class CMilitaryBuildingListener : public ObjectmenuMilitaryBuildingBase
{
public:
    // Target modes of the target assets.
    static constexpr int32 kRelocateMode = 8;
    static constexpr int32 kAttackMode = 9;
    static constexpr int32 kSupportMode = 10;
    static constexpr int32 kCreateMode = 11;
    static constexpr int32 kBusyAttackMode = 12;
    static constexpr int32 kBusyAttackSecondMode = 13;
    static constexpr int32 kSpecialAttackMode = 15;
    static constexpr int32 kSpecialForcesAttackMode = 16;
    static constexpr int32 kCreateState = 2;
    static constexpr int32 kSpecialState = 7;
    static constexpr int32 kNoCreateBuildingType = 13;

    explicit CMilitaryBuildingListener(CGameEngine* engine);
    ~CMilitaryBuildingListener() override;

#define QUOR_MILITARY_OVERRIDE(number, name, kinds, handler) \
    int32 handler(QUOR_OM_DECL_##kinds const CGUIEventContext& context) override;
    QUOR_MILITARY_BUILDING_MENU_EVENTS(QUOR_MILITARY_OVERRIDE)
#undef QUOR_MILITARY_OVERRIDE

    // Relocation picking for the first selected own army; the console calls
    // it without a button.
    void StartArmyRelocation(CGUIWndButton* button);
    // r * 100 / L of the largest running cooldown (not clamped); 0 without.
    static int32 CooldownPercent(const CPropertyMilitaryObject* military);
    // The object's military state (0 idle, 2 ready to create, 7 special).
    static int32 MilitaryState(const CPropertyMilitaryObject* military);
    // The attack modes for a state and the special-forces flag.
    static void AttackModes(int32 state, bool specialForces, int32& first, int32& second);

    int32 GetShownArmyHID() const { return m_ShownArmyHID; }
    int32 GetNameEditHID() const { return m_NameEditHID; }

private:
    void CommitArmyName();
    int32 LocalPlayer() const;
    bool IsControlledByLocalPlayer(const CHandle* object) const;
    CHandle* FirstSelected() const;
    CHandle* Live(int32 hid) const;
    void Post(const std::vector<int32>& command) const;
    // The sender test, the controlled first selection, the closed panels and
    // the picking when the sender is pressed.
    void PickTarget(const CGUIEventContext& context, int32 first, int32 second, bool iconAsValue);

    CGameEngine* m_Engine;
    int32 m_NameEditHID = 0;
    int32 m_ShownArmyHID = 0;
};
