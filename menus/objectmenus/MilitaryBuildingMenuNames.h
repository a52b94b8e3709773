/*
 * Lists the widgets and the events of one menu as two X-macros, so that the same rows can be
 * expanded into different code. Each row hands its columns to a macro passed in at the point of
 * use; the lists declare nothing by themselves. QUOR_OM_BASE receives both lists to build
 * ObjectmenuMilitaryBuildingBase, and CMilitaryBuildingListener expands the event list once more
 * to declare its overrides. A changed event row therefore reaches the base and the listener
 * together, while the listener still needs a body for every handler it declares.
 */
#pragma once
// The name and event tables of the military building menu (menu 0x14).

#include "menus/frame/MenuBase.h"

// N takes the member, its widget class and the element's name; F takes two more numbers, and
// m_MilitaryDecorationLabel is the only row that uses it. The classes are mere tokens until the
// list is expanded, so they must be declared there and not here. Each of the six creatable kinds
// has a button, cooldown, wheel, wheel cover and panel row. Every row but the last ends in a
// backslash. A // comment inside the list would swallow the rows after it, because lines are
// joined before comments are removed.
#define QUOR_MILITARY_BUILDING_MENU_ELEMENTS(N, F) \
    N(m_AbortArmyActionButton, CGUIWndButton, "ABORT_ARMY_ACTION_BUTTON") \
    N(m_ArmyAttackButton, CGUIWndButton, "ARMY_ATTACK_BUTTON") \
    N(m_ArmyAttackCooldown, CGUIWndCircularlyProgressBar, "ARMY_ATTACK_COOLDOWN") \
    N(m_ArmyAutomatismAggressive, CGUIWndButton, "ARMY_AUTOMATISM_AGGRESSIVE") \
    N(m_ArmyAutomatismSupport, CGUIWndButton, "ARMY_AUTOMATISM_SUPPORT") \
    N(m_ArmyCamouflageButton, CGUIWndButton, "ARMY_CAMOUFLAGE_BUTTON") \
    N(m_ArmyCamouflageCooldown, CGUIWndCircularlyProgressBar, "ARMY_CAMOUFLAGE_COOLDOWN") \
    N(m_ArmySupportButton, CGUIWndButton, "ARMY_SUPPORT_BUTTON") \
    N(m_ArmySupportCooldown, CGUIWndCircularlyProgressBar, "ARMY_SUPPORT_COOLDOWN") \
    N(m_CreateCannonButton, CGUIWndButton, "CREATE_CANNON_BUTTON") \
    N(m_CreateCannonCooldown, CGUIWndCircularlyProgressBar, "CREATE_CANNON_COOLDOWN") \
    N(m_CreateCannonWheel, CGUIWndLabel, "CREATE_CANNON_WHEEL") \
    N(m_CreateCannonWheelCover, CGUIWndLabel, "CREATE_CANNON_WHEEL_COVER") \
    N(m_CreateLargeEncampmentButton, CGUIWndButton, "CREATE_LARGE_ENCAMPMENT_BUTTON") \
    N(m_CreateLargeEncampmentCooldown, CGUIWndCircularlyProgressBar, "CREATE_LARGE_ENCAMPMENT_COOLDOWN") \
    N(m_CreateLargeEncampmentWheel, CGUIWndLabel, "CREATE_LARGE_ENCAMPMENT_WHEEL") \
    N(m_CreateLargeEncampmentWheelCover, CGUIWndLabel, "CREATE_LARGE_ENCAMPMENT_WHEEL_COVER") \
    N(m_CreateMinerButton, CGUIWndButton, "CREATE_MINER_BUTTON") \
    N(m_CreateMinerCooldown, CGUIWndCircularlyProgressBar, "CREATE_MINER_COOLDOWN") \
    N(m_CreateMinerWheel, CGUIWndLabel, "CREATE_MINER_WHEEL") \
    N(m_CreateMinerWheelCover, CGUIWndLabel, "CREATE_MINER_WHEEL_COVER") \
    N(m_CreateOrientEncampmentButton, CGUIWndButton, "CREATE_ORIENT_ENCAMPMENT_BUTTON") \
    N(m_CreateOrientEncampmentCooldown, CGUIWndCircularlyProgressBar, "CREATE_ORIENT_ENCAMPMENT_COOLDOWN") \
    N(m_CreateOrientEncampmentWheel, CGUIWndLabel, "CREATE_ORIENT_ENCAMPMENT_WHEEL") \
    N(m_CreateOrientEncampmentWheelCover, CGUIWndLabel, "CREATE_ORIENT_ENCAMPMENT_WHEEL_COVER") \
    N(m_CreateSmallEncampmentButton, CGUIWndButton, "CREATE_SMALL_ENCAMPMENT_BUTTON") \
    N(m_CreateSmallEncampmentCooldown, CGUIWndCircularlyProgressBar, "CREATE_SMALL_ENCAMPMENT_COOLDOWN") \
    N(m_CreateSmallEncampmentWheel, CGUIWndLabel, "CREATE_SMALL_ENCAMPMENT_WHEEL") \
    N(m_CreateSmallEncampmentWheelCover, CGUIWndLabel, "CREATE_SMALL_ENCAMPMENT_WHEEL_COVER") \
    N(m_CreateTrebuchetButton, CGUIWndButton, "CREATE_TREBUCHET_BUTTON") \
    N(m_CreateTrebuchetCooldown, CGUIWndCircularlyProgressBar, "CREATE_TREBUCHET_COOLDOWN") \
    N(m_CreateTrebuchetWheel, CGUIWndLabel, "CREATE_TREBUCHET_WHEEL") \
    N(m_CreateTrebuchetWheelCover, CGUIWndLabel, "CREATE_TREBUCHET_WHEEL_COVER") \
    N(m_MilitaryAutomatismLayout, CGUIWndLabel, "MILITARY_AUTOMATISM_LAYOUT") \
    N(m_MilitaryBuildfortButton, CGUIWndButton, "MILITARY_BUILDFORT_BUTTON") \
    N(m_MilitaryBuildingArmynameEditfield, CGUIWndEditfield, "MILITARY_BUILDING_ARMYNAME_EDITFIELD") \
    N(m_MilitaryBuildingBuildingName, CGUIWndLabel, "MILITARY_BUILDING_BUILDING_NAME") \
    N(m_MilitaryBuildingCardlayout, CGUIWndCardLayout, "MILITARY_BUILDING_CARDLAYOUT") \
    N(m_MilitaryCampMainPanel, CGUIWndLabel, "MILITARY_CAMP_MAIN_PANEL") \
    N(m_MilitaryCastleMainPanel, CGUIWndLabel, "MILITARY_CASTLE_MAIN_PANEL") \
    N(m_MilitaryCreateCannonPanel, CGUIWndLabel, "MILITARY_CREATE_CANNON_PANEL") \
    N(m_MilitaryCreateLargeEncampmentPanel, CGUIWndLabel, "MILITARY_CREATE_LARGE_ENCAMPMENT_PANEL") \
    N(m_MilitaryCreateMinerPanel, CGUIWndLabel, "MILITARY_CREATE_MINER_PANEL") \
    N(m_MilitaryCreateOrientEncampmentPanel, CGUIWndLabel, "MILITARY_CREATE_ORIENT_ENCAMPMENT_PANEL") \
    N(m_MilitaryCreateSmallEncampmentPanel, CGUIWndLabel, "MILITARY_CREATE_SMALL_ENCAMPMENT_PANEL") \
    N(m_MilitaryCreateTrebuchetPanel, CGUIWndLabel, "MILITARY_CREATE_TREBUCHET_PANEL") \
    F(m_MilitaryDecorationLabel, CGUIWndLabel, "MILITARY_DECORATION_LABEL", 1, 4) \
    N(m_MilitaryOrientFortMainPanel, CGUIWndLabel, "MILITARY_ORIENT_FORT_MAIN_PANEL") \
    N(m_MilitarySuppliesButton, CGUIWndButton, "MILITARY_SUPPLIES_BUTTON") \
    N(m_MilitarybuildingObjectButton, CGUIWndButton, "MILITARYBUILDING_OBJECT_BUTTON") \
    N(m_MilitarybuildingObjectButtonCards, CGUIWndCardLayout, "MILITARYBUILDING_OBJECT_BUTTON_CARDS") \
    N(m_MilitarybuildingObjectmenuSingleButton, CGUIWndButton, "MILITARYBUILDING_OBJECTMENU_SINGLE_BUTTON") \
    N(m_MilitarybuildingObjectmenuSplitFirstButton, CGUIWndButton, "MILITARYBUILDING_OBJECTMENU_SPLIT_FIRST_BUTTON") \
    N(m_MilitarybuildingObjectmenuSplitSecondButton, CGUIWndButton, "MILITARYBUILDING_OBJECTMENU_SPLIT_SECOND_BUTTON") \
    N(m_MilitarybuildingSingleButtonCard, CGUIWndLabel, "MILITARYBUILDING_SINGLE_BUTTON_CARD") \
    N(m_MilitarybuildingSplitButtonCard, CGUIWndLabel, "MILITARYBUILDING_SPLIT_BUTTON_CARD") \
    N(m_ObjectmenuMilitaryBuilding, CGUIWndFrame, "OBJECTMENU_MILITARY_BUILDING") \
    N(m_RelocateArmyButton, CGUIWndButton, "RELOCATE_ARMY_BUTTON") \
    N(m_RelocateArmyCooldown, CGUIWndCircularlyProgressBar, "RELOCATE_ARMY_COOLDOWN")

// E receives the handler number, the message name, the parameter kinds and the handler method. In
// CMilitaryBuildingListener the third column is pasted onto QUOR_OM_DECL_, so row 1 becomes the
// override OnArmyAttack(QUOR_OM_DECL_NONE const CGUIEventContext& context). The numbers run from 1
// to 15 without a gap, in the alphabetical order of the names. Names and handlers are separate
// columns and can differ: row 5 has ENABLED_ARMY_NAME_EDIT_MODE but OnEnableArmyNameEditMode, so
// renaming one does not rename the other. A new row obliges the listener to define the method.
#define QUOR_MILITARY_BUILDING_MENU_EVENTS(E) \
    E(1, "ARMY_ATTACK", NONE, OnArmyAttack) \
    E(2, "ARMY_SUPPORT", NONE, OnArmySupport) \
    E(3, "CHANGE_ARMY_NAME", NONE, OnChangeArmyName) \
    E(4, "CREATE_ARMY", NONE, OnCreateArmy) \
    E(5, "ENABLED_ARMY_NAME_EDIT_MODE", NONE, OnEnableArmyNameEditMode) \
    E(6, "RELOCATE_ARMY", NONE, OnRelocateArmy) \
    E(7, "SELECT_OBJECT_FROM_BANNER", NONE, OnSelectObjectFromBanner) \
    E(8, "STOP_ARMY_ACTION", NONE, OnStopArmyAction) \
    E(9, "TOGGLE_BLOCK_MILITARY_SUPPLIES", NONE, OnToggleBlockMilitarySupplies) \
    E(10, "TOGGLE_CAMOUFLAGE_STATE", NONE, OnToggleCamouflageState) \
    E(11, "TOGGLE_MILITARY_ATTACK_AUTOMATISM", NONE, OnToggleMilitaryAttackAutomatism) \
    E(12, "TOGGLE_MILITARY_SUPPORT_AUTOMATISM", NONE, OnToggleMilitarySupportAutomatism) \
    E(13, "UPDATE_ARMY_BUTTONS", NONE, OnUpdateArmyButtons) \
    E(14, "UPDATE_CREATE_ARMY_BUTTONS", NONE, OnUpdateCreateArmyButtons) \
    E(15, "UPDATE_MILITARY_BUILDING_STATUS", NONE, OnUpdateMilitaryBuildingStatus)
