/*
 * Runs the action bar, whose slots hold a build item, a group of objects or a HUD command and are
 * fired by position. m_State is what counts: an entry of m_buttonBarConfig belongs to the button
 * at the same index of m_Slots, and the widgets are redrawn from it. GUI events enter through
 * ActionBarBase::OnListenerMessage and are carried out by CActionBarListener. During a drag
 * OnDragOver uncovers the empty slots; OnDrop then fills, swaps or clears a slot and hides the
 * empty ones again. Since entries are found by position, the order in which slot names are added
 * must not change.
 */
#include "menus/hud/ActionBar.h"
#include "menus/info/ObjectList.h"
#include "menus/hud/MainListener.h"

#include "Components2/GOP/BaseObject.h"
#include "Game/ActivationManager.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/GameEngine/GameHelpers.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Island/PropertyShip.h"
#include "Game/GameObjectProperty.h"
#include "Game/Handle.h"
#include "Game/Island/Island.h"
#include "Game/Island/PropertyArmy.h"
#include "Game/Island/PropertyHitpoints.h"
#include "Game/Island/PropertyWalking.h"
#include "Game/Player.h"
#include "data/PropertyDataContainer.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/managers/GUISequenceManager.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/hud/Buildmenu.h"
#include "menus/hud/GUIListenerHelper.h"
#include "menus/hud/PlacementWindows.h"
#include "menus/hud/QuorToolBar.h"
#include "menus/hud/SetWindowListener.h"
#include "menus/InGameListeners.h"
#include "menus/objectmenus/ShipMenu.h"
#include "menus/objectmenus/WarehouseMenu.h"
#include "online/OnlineServices.h"

#include <cstdlib>
#include <string>
#include <utility>

namespace
{

constexpr int32 kToolTipNumber = 400;
// 4096 is the normal speed that the two step functions divide by; fast is ten times that and slow
// a quarter of it.
constexpr int64 kNormalSpeed = 4096;
constexpr int64 kFastSpeed = 40960;
constexpr int64 kSlowSpeed = 1024;
// Numbers under which GetRowCount and IsRightClickMenuOn read their settings from the current
// player profile.
constexpr int32 kRowCountOption = 4;
constexpr int32 kRightClickMenuOption = 2;
constexpr int32 kDefaultRowSize = 9;
constexpr int32 kCampaignGameMode = 4;
// Resident level from which the culture slot can be enabled, together with the nation and game
// mode checks in UpdateSlotButton.
constexpr int32 kCultureResidentLevel = 8;

// The HUD buttons a slot may hold, by their drop kind.
constexpr std::pair<const char*, int32> kHUDButtonKinds[] = {
    {"TEAR_DOWN_BUTTON", 5},           {"PIPETTE_BUTTON", 6},
    {"OBJECT_LIST_BUTTON", 7},         {"FULLSCREEN_DIALOGS_BUTTON", 8},
    {"BUILDMENU_BUTTON", 9},           {"SCREENSHOT_BUTTON", 10},
    {"QUICKLOAD_BUTTON", 11},          {"QUICKSAVE_BUTTON", 12},
    {"PAUSE_BUTTON", 13},              {"POSTCARDVIEW_BUTTON", 14},
    {"GAMESPEED_INCREASE_BUTTON", 15}, {"GAMESPEED_DECREASE_BUTTON", 16},
    {"SELECT_NEXT_SHIP_BUTTON", 17},   {"SELECT_NEXT_WAREHOUSE_BUTTON", 18},
    {"ACTION_BUTTON_BOOK_BUTTON", 19}, {"CULTURE_MENU_BUTTON", 20},
    {"STRATEGY_MAP_BUTTON", 21},       {"DIPLOMACYMENU_BUTTON", 22},
    {"QUESTLOG_BUTTON", 23},           {"INGAME_OPTIONS_BUTTON", 24},
};

// Drop kinds of buttons built from a template, which GetDropKind tries before it looks at names.
// Two object menu templates share kind 3, so a drop treats them alike.
constexpr std::pair<const char*, int32> kTemplateKinds[] = {
    {"BUILD_BUTTON_TEMPLATE", 2},
    {"ACTION_BAR_BUTTON_TEMPLATE", 1},
    {"OBJECTMENU_OBJECT_BUTTON", 3},
    {"OBJECTMENU_OBJECT_BUTTON_INCARD", 3},
    {"OBJECT_LIST_ENTRY_BUTTON_TEMPLATE", 4},
};

// Looks a widget up by access id in the global element map. Callers still test the result, since
// it can be null when there is no GUI.
template <class T>
T* Element(const char* name)
{
    return GetGUIElementMap().GetElementOrDummy<T>(CZQString(name));
}

void Show(CGUIWnd* window, bool shown)
{
    if (window != nullptr)
        window->SetVisible(shown, true, false);
}

// Adds 18 names, numbered 1 to 9 and 11 to 19. Number 10 is left out, so in the second row the
// index is the number minus two: index 8 is number 9, index 9 is number 11 and index 17 is number
// 19.
template <class T>
void AddBarNames(GUIPointerArray<T>& array, const std::string& prefix)
{
    for (int32 i = 1; i <= 9; ++i)
        array.Add((prefix + std::to_string(i)).c_str());
    for (int32 i = 11; i <= 19; ++i)
        array.Add((prefix + std::to_string(i)).c_str());
}

// Points into the GUI core and is null without one, so SetFirstBlink checks it before use.
CGUISequenceManager* Sequences()
{
    CGUICore* core = CGUICore::GetInstance();
    return core != nullptr ? &core->GetSequenceManager() : nullptr;
}

// The four values are insets, not corners: ApplySlotLook hands them to SetIconInsets, so (6, 4, 0,
// 0) means 6 on the left and 4 at the top.
RECT IconSpace(int32 left, int32 top, int32 right, int32 bottom) { return RECT{left, top, right, bottom}; }

// Untoggles a button and leaves it a plain button.
void ResetToggle(CGUIWndButton* button)
{
    if (button == nullptr)
        return;
    // The flag is on while the state changes and off afterwards, so a slot that held a toggling
    // command does not keep that look when it gets another entry.
    button->AddButtonFlags(CGUIWndButton::kFlagToggleButton);
    button->SetToggled(false, false);
    button->RemoveButtonFlags(CGUIWndButton::kFlagToggleButton);
}

// Unlike ResetToggle it leaves the toggle flag on, so the button goes on showing the state of the
// panel or mode behind it.
void ShowToggled(CGUIWndButton* button, bool toggled)
{
    if (button == nullptr)
        return;
    button->AddButtonFlags(CGUIWndButton::kFlagToggleButton);
    button->SetToggled(toggled, false);
}

// The icon and the three state tool tips a bar slot takes from the button dropped on it.
void CopyButtonIdentity(CButtonBarConfig& entry, int32 type, CGUIWndButton& button)
{
    entry.m_type = type;
    entry.m_guid = button.GetIconGUID();
    // State 0 is the normal text, 1 the disabled and 2 the pressed one; ApplySlotLook writes them
    // back under the same numbers.
    entry.m_tooltipID = button.GetStateToolTipGUID(0);
    entry.m_tooltipDisabledID = button.GetStateToolTipGUID(1);
    entry.m_tooltipPressedID = button.GetStateToolTipGUID(2);
}

} // namespace

// Finds a window's position by comparing access ids, not pointers; -1 for null, for a window
// without an id and for a name not in the list. MoveSlot uses it to learn which slot a dragged bar
// button came from.
int32 FindElementIndex(const GUIPointerArray<CGUIWndButton>& list, const CGUIWnd* window)
{
    if (window == nullptr || window->GetAccessID() == nullptr)
        return -1;
    const std::string name = window->GetAccessID();
    for (size_t i = 0; i < list.GetCount(); ++i)
        if (list.GetName(i) == name)
            return static_cast<int32>(i);
    return -1;
}

// The order of these calls fixes the slot positions: the two rows take indexes 0 to 17 of m_Slots,
// and the derived constructor appends the quick access slots behind them. The background arrays
// share the indexes of the slots they frame.
ActionBarBase::ActionBarBase() : CGUIListener(kMenuID)
{
    AddBarNames(m_BackgroundCenter, "ACTION_BAR_BACKGROUND_CENTER");
    AddBarNames(m_BackgroundLeft, "ACTION_BAR_BACKGROUND_LEFT");
    AddBarNames(m_BackgroundRight, "ACTION_BAR_BACKGROUND_RIGHT");
    m_Rows.Add("ACTION_BAR_ROW1");
    m_Rows.Add("ACTION_BAR_ROW2");
    AddBarNames(m_Slots, "ACTION_BAR_SLOT");
    if (CGUICore* core = CGUICore::GetInstance())
        core->RegisterListener(this);
}

// Takes the listener off the core so that no event is sent to a destroyed object.
ActionBarBase::~ActionBarBase()
{
    if (CGUICore* core = CGUICore::GetInstance())
        core->UnregisterListener(this);
}

// Parameter 0 is the slot position for the click and the double click; the two update events carry
// nothing that is read here. Other handler numbers go to OnDefault.
int32 ActionBarBase::OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& /*context*/)
{
    const int32 handler = DispatchHandlerNumber(message, kEventCount);
    switch (handler) {
    case 1: return ExecuteActionbarAction(ParameterToInt(message.GetParameter(0)));
    case 2: return ExecuteActionbarDoubleclickAction(ParameterToInt(message.GetParameter(0)));
    case 3: return UpdateActionButtons();
    case 4: return UpdateRowVisibility();
    default: return OnDefault(message);
    }
}

// Runs after ActionBarBase has added its 18 slots, so the quick access slots get positions 18 to
// 26. The order matters from there on: the default background goes into the entries, the presets
// over it, and a loaded state comes last and replaces the presets altogether.
CActionBarListener::CActionBarListener(CGameEngine* engine) : m_Engine(engine)
{
    for (int32 i = 1; i <= 9; ++i)
        m_Slots.Add(("QUICK_ACCESS_SLOT" + std::to_string(i)).c_str());
    // Without a GUI (its dummies gone) the lookups answer null.
    const CGUIWndButton* first = SlotButton(0);
    const char* background = first != nullptr ? first->GetBackgroundName() : nullptr;
    m_State.m_defaultBackgroundFile = background != nullptr ? background : "";
    // Slots start faded out and hidden; RefreshAllSlots brings back those that have an entry.
    for (int32 i = 0; i < kSlotPositions; ++i) {
        FadeOutSlotHighlight(i);
        Show(SlotButton(i), false);
    }
    // Must come before WritePresets, which sets its own background for the slots it fills.
    for (CButtonBarConfig& entry : m_State.m_buttonBarConfig)
        entry.m_backgroundFile = m_State.m_defaultBackgroundFile;
    for (const auto& [name, kind] : kTemplateKinds)
        m_TemplateKinds[CZQString(name)] = kind;
    for (const auto& [name, kind] : kHUDButtonKinds)
        m_NameKinds[CZQString(name)] = kind;
    WritePresets();
    // A loaded game's entries wait in the engine for the bar of its level.
    if (const SActionBarState* loaded = m_Engine != nullptr ? m_Engine->GetLoadedActionBarState() : nullptr)
        TakeState(*loaded);
    else
        RefreshAllSlots();
}

// Replaces the whole bar state with a loaded one and redraws it. The bar's own default background
// survives when the loaded state has none, since ClearSlot needs it for emptied slots.
void CActionBarListener::TakeState(const SActionBarState& state)
{
    const CZQString ownDefault = m_State.m_defaultBackgroundFile;
    m_State = state;
    if (m_State.m_defaultBackgroundFile.GetLength() == 0)
        m_State.m_defaultBackgroundFile = ownDefault;
    // Several methods index this vector by position without a check, so a shorter loaded list is
    // filled up with default entries; a longer one is kept.
    if (m_State.m_buttonBarConfig.size() < static_cast<size_t>(kEntryCount))
        m_State.m_buttonBarConfig.resize(static_cast<size_t>(kEntryCount));
    RefreshAllSlots();
}

// The drag and drop manager must not be left with a registered listener that no longer exists. A
// bar that never registered does not ask for the manager at all.
CActionBarListener::~CActionBarListener()
{
    if (m_DropRegistered)
        CDragAndDropManager::GetInstance()->UnregisterDropListener(this);
}

// Fills the first six quick access slots: three build items, then tear down, build menu and
// pipette. Only the entries are written; the widgets follow with RefreshAllSlots. The list must
// already hold at least 24 entries, since positions 18 to 23 are used unchecked.
void CActionBarListener::WritePresets()
{
    struct SPreset {
        int32 m_Position;
        int32 m_Type;
        int32 m_GUID;
        int32 m_ToolTip;
        bool m_Round;
        RECT m_IconSpace;
    };
    const SPreset presets[] = {
        {18, kBuild, 35100, 10125018, false, IconSpace(0, 0, 0, 0)},
        {19, kBuild, 10, 10125021, false, IconSpace(0, 0, 0, 0)},
        {20, kBuild, 33010, 10125020, false, IconSpace(0, 0, 0, 0)},
        {21, kTearDown, 7005, 10142504, true, IconSpace(6, 4, 0, 0)},
        {22, kBuildmenu, 7000, 10142506, true, IconSpace(3, 4, 0, 0)},
        {23, kPipette, 7006, 10142511, true, IconSpace(6, 4, 0, 0)},
    };
    for (const SPreset& preset : presets) {
        CButtonBarConfig& entry = m_State.m_buttonBarConfig[static_cast<size_t>(preset.m_Position)];
        entry.m_type = preset.m_Type;
        entry.m_guid = preset.m_GUID;
        // The pressed and disabled texts lie 20 and 10 million above the normal one.
        entry.m_tooltipID = preset.m_ToolTip;
        // For the first preset, 10125018 gives 30125018 for pressed and 20125018 for disabled.
        entry.m_tooltipPressedID = preset.m_ToolTip + 20000000;
        entry.m_tooltipDisabledID = preset.m_ToolTip + 10000000;
        entry.m_backgroundFile = preset.m_Round ? kRoundBackground : kRectBackground;
        entry.m_iconspace = preset.m_IconSpace;
    }
}

// The position must be below the number of names in m_Slots and is not checked here. The widget
// itself can be null, which callers test.
CGUIWndButton* CActionBarListener::SlotButton(int32 position) const
{
    return m_Slots[static_cast<size_t>(position)];
}

// Missing balancing data, or a size of zero or less, falls back to nine, so the modulo by the row
// size in UpdateSlotBackgrounds never divides by zero.
int32 CActionBarListener::RowSize() const
{
    return g_pGUIBalancing != nullptr && g_pGUIBalancing->GetActionBarRowSize() > 0
               ? g_pGUIBalancing->GetActionBarRowSize()
               : kDefaultRowSize;
}

// Zero without balancing data, in which case UpdateActionButtons leaves the background pieces
// alone. The value must not exceed 18, the number of names in each background array.
int32 CActionBarListener::BackgroundCount() const
{
    return g_pGUIBalancing != nullptr ? g_pGUIBalancing->GetActionBarBackgrounds() : 0;
}

// Rows the player has chosen to show, read from the current profile at each call, so a changed
// option takes effect at the next update. Without a profile manager a null profile is passed on to
// GetProfileOption.
int32 CActionBarListener::GetRowCount()
{
    CPlayerProfiles* profiles = CPlayerProfiles::GetInstance();
    const CPlayerProfile* profile = profiles != nullptr ? profiles->FindProfile(profiles->GetCurrentProfileID()) : nullptr;
    return CPlayerProfiles::GetProfileOption(profile, kRowCountOption);
}

// Any value other than zero counts as on; OnDragOver shows the quick access label only then.
bool CActionBarListener::IsRightClickMenuOn()
{
    CPlayerProfiles* profiles = CPlayerProfiles::GetInstance();
    const CPlayerProfile* profile = profiles != nullptr ? profiles->FindProfile(profiles->GetCurrentProfileID()) : nullptr;
    return CPlayerProfiles::GetProfileOption(profile, kRightClickMenuOption) != 0;
}

bool CActionBarListener::IsFrameVisible(const char* frame) const
{
    const CGUIWndFrame* window = Element<CGUIWndFrame>(frame);
    return window != nullptr && window->IsVisible(false);
}

// The force flag goes straight to SetVisible: the slot actions pass true, a finished drop passes
// false.
void CActionBarListener::HideQuickAccessLabel(bool force)
{
    if (CGUIWndLabel* label = GetGUIElementMap().GetElementOrDummy<CGUIWndLabel>(m_QuickAccessLabel))
        label->SetVisible(false, true, force);
}

// --- Game speed and modifiers ------------------------------------------------------------

int64 CActionBarListener::IncreasedGameSpeed(int64 speed)
{
    // Steps up through fixed speeds: 1024 gives 0.25 and goes to 4096, 4096 gives 1.0 and goes to
    // 40960, and 40960 stays where it is. A value in between snaps to a step, so 2048 becomes
    // 4096.
    const double ratio = static_cast<double>(speed) / static_cast<double>(kNormalSpeed);
    return ratio < 1.0 ? kNormalSpeed : kFastSpeed;
}

// Mirrors the step up: 40960 goes to 4096, 4096 to 1024, and 1024 stays.
int64 CActionBarListener::DecreasedGameSpeed(int64 speed)
{
    const double ratio = static_cast<double>(speed) / static_cast<double>(kNormalSpeed);
    return ratio > 1.0 ? kNormalSpeed : kSlowSpeed;
}

void CActionBarListener::IncreaseGameSpeed(CGameEngine* engine)
{
    if (IMainControlLink* link = engine != nullptr ? engine->GetMainControlLink() : nullptr)
        link->SetGameSpeed(IncreasedGameSpeed(link->GetGameSpeed()));
}

void CActionBarListener::DecreaseGameSpeed(CGameEngine* engine)
{
    if (IMainControlLink* link = engine != nullptr ? engine->GetMainControlLink() : nullptr)
        link->SetGameSpeed(DecreasedGameSpeed(link->GetGameSpeed()));
}

int32 CActionBarListener::ModifierSelectMode(bool shift, bool control, bool alt)
{
    return CMainListener::ModifierSelectMode(shift, control, alt);
}

// Reads the three modifier keys at the moment of the call; without a control link none of them
// counts as held.
int32 CActionBarListener::GetModifierSelectMode(CGameEngine* engine)
{
    IMainControlLink* link = engine != nullptr ? engine->GetMainControlLink() : nullptr;
    const auto held = [&](const char* key) { return link != nullptr && link->IsActionKeyActive(key, 0); };
    return ModifierSelectMode(held("KD_SHIFT_BUTTON"), held("KD_CONTROL_BUTTON"), held("KD_ALT_BUTTON"));
}

// Opens a panel, or closes it if it was open, after putting away the selection and the other open
// panels. Without a world or a tool bar nothing happens, so the panel is never switched without
// that clean-up.
void CActionBarListener::ToggleHUDPanel(CGameEngine* engine, const char* frame)
{
    CWorldManager* world = engine != nullptr ? engine->GetWorldManager() : nullptr;
    CQuorToolBar* toolBar = engine != nullptr ? engine->GetToolBar() : nullptr;
    if (world == nullptr || toolBar == nullptr)
        return;
    CGUIWndFrame* window = Element<CGUIWndFrame>(frame);
    // Read before the calls below, since closing the open panels can hide this frame too; read
    // afterwards, a second press would open the panel again instead of closing it.
    const bool wasVisible = window != nullptr && window->IsVisible(false);
    toolBar->ResetHUD();
    world->ClearSelection(true);
    toolBar->ApplyPendingRefresh();
    world->UpdateSelectionTargets(false);
    toolBar->CloseOpenPanels();
    if (window != nullptr)
        window->SetVisible(!wasVisible, true, false);
}

// Starts or ends the blink on a window given by access id. It starts only when the window has no
// sequence at all, so a repeated call does not restart it, and ending it asks only for the blink
// sequence.
void CActionBarListener::SetFirstBlink(const char* window, bool on)
{
    CGUISequenceManager* sequences = Sequences();
    if (sequences == nullptr || window == nullptr)
        return;
    if (on) {
        if (!sequences->HasSequences(window))
            sequences->StartSequence(kFirstBlinkSequence, "complete", window, false);
    } else if (sequences->IsSequenceRunning(window, kFirstBlinkSequence)) {
        sequences->FinishSequences(window, kFirstBlinkSequence);
    }
}

// --- Objects -----------------------------------------------------------------------------

bool CActionBarListener::HasObjectsOnAnyIsland() const
{
    // The world is null whenever the engine is, so the -1 for a missing engine never reaches the
    // query and the result is false.
    CWorldManager* world = m_Engine != nullptr ? m_Engine->GetWorldManager() : nullptr;
    const int32 local = m_Engine != nullptr ? m_Engine->m_CurPlayerID : -1;
    return world != nullptr && world->HasObjectsOnAnyIsland(local);
}

// Returns hid as the free function leaves it. The leading :: is needed because this member has the
// same name and hides that function; hid is taken by value, so the caller's own variable does not
// change.
int32 CActionBarListener::ResolveArmyHomeBase(int32 hid) const
{
    CWorldManager* world = m_Engine != nullptr ? m_Engine->GetWorldManager() : nullptr;
    CHandle* object = GetHandleByHID(hid, world);
    ::ResolveArmyHomeBase(hid, object, world);
    return hid;
}

// Decides which object a slot should remember while the warehouse menu is in one of its loading
// modes. In other modes, and when the object or the menu is missing, hid comes back unchanged.
int32 CActionBarListener::ResolveSlotObjectHID(int32 hid) const
{
    CWorldManager* world = m_Engine != nullptr ? m_Engine->GetWorldManager() : nullptr;
    CHandle* object = GetHandleByHID(hid, world);
    CWarehousemenuListener* warehouseMenu = GetWarehouseMenuListener(m_Engine);
    if (object == nullptr || warehouseMenu == nullptr)
        return hid;
    const CPropertyDataContainer* data = object->GetPropertyData();
    // Loading from the warehouse: the slot stands for the ship the ship menu shows.
    if (data != nullptr && data->GetWarehouse() != nullptr &&
        warehouseMenu->m_DisplayMode == CWarehousemenuListener::kModeLoadFromWarehouse) {
        // The casts are not checked at run time, so this relies on the lookup returning the ship
        // menu or null. A shown HID of zero or less means there is no ship to use, and the
        // warehouse keeps its own HID.
        CGUIListener* entry = GetShipMenuListener(m_Engine);
        const auto* shipMenu =
            entry != nullptr ? static_cast<const CShipmenuListener*>(static_cast<ObjectmenuShipBase*>(entry)) : nullptr;
        return shipMenu != nullptr && shipMenu->m_ShownShipHID > 0 ? shipMenu->m_ShownShipHID : hid;
    }
    // Loading from a ship: the slot stands for the object the ship lies at,
    // the first trade partner in its reach (0 when it lies at nothing).
    const auto* ship = static_cast<const CPropertyShip*>(object->GetProperty(PROPERTYTYPE_SHIP));
    if (ship != nullptr && warehouseMenu->m_DisplayMode == CWarehousemenuListener::kModeLoadFromShip)
        return ship->GetFirstTradePartner();
    return hid;
}

// Picks the tool tip by what the object is, tested in the order warehouse, ship, army. An army
// with a home base and an object that no longer exists get the general text. The engine comes from
// the global pointer, not from m_Engine.
int32 CActionBarListener::GetObjectSlotToolTipGUID(int32 hid)
{
    CWorldManager* world = g_GameEngine != nullptr ? g_GameEngine->GetWorldManager() : nullptr;
    CHandle* object = GetHandleByHID(hid, world);
    if (object == nullptr)
        return kToolTipObjects;
    const CPropertyDataContainer* data = object->GetPropertyData();
    if (data != nullptr && data->GetWarehouse() != nullptr)
        return kToolTipWarehouse;
    if (object->GetProperty(PROPERTYTYPE_SHIP) != nullptr)
        return kToolTipShip;
    const auto* army = dynamic_cast<const CPropertyArmy*>(object->GetProperty(PROPERTYTYPE_ARMY));
    if (army != nullptr && army->m_HomeBase == 0)
        return kToolTipArmy;
    return kToolTipObjects;
}

// Replaces the selection by the given objects and skips HIDs whose object is gone. With an empty
// list only the clearing takes place.
void CActionBarListener::SelectObjectList(const std::vector<int32>& hids)
{
    CWorldManager* world = m_Engine != nullptr ? m_Engine->GetWorldManager() : nullptr;
    if (world == nullptr)
        return;
    world->ClearSelection(false);
    for (const int32 hid : hids)
        if (GetHandleByHID(hid, world) != nullptr)
            world->SelectByHID(hid);
}

void CActionBarListener::CenterCameraOnObjects(const std::vector<int32>& hids)
{
    CWorldManager* world = m_Engine != nullptr ? m_Engine->GetWorldManager() : nullptr;
    if (world == nullptr)
        return;
    // The camera goes to the first object that still exists.
    for (const int32 hid : hids)
        if (GetHandleByHID(hid, world) != nullptr) {
            // m_Engine needs no check of its own here, because world came from it and is not null.
            m_Engine->SetCameraTargetToObject(hid);
            return;
        }
}

// --- Events ------------------------------------------------------------------------------

int32 CActionBarListener::ExecuteActionbarAction(int32 position)
{
    // A position outside the bar does nothing and returns 1, just like a press that was carried
    // out.
    if (position < 0 || position >= kEntryCount)
        return 1;
    if (static_cast<size_t>(position) >= m_State.m_buttonBarConfig.size()) {
        HideQuickAccessLabel(true);
        return 1;
    }
    // A copy, so the action keeps the values it began with even if the entry changes while the
    // calls below run.
    const CButtonBarConfig entry = m_State.m_buttonBarConfig[static_cast<size_t>(position)];
    CWorldManager* world = m_Engine != nullptr ? m_Engine->GetWorldManager() : nullptr;
    CQuorToolBar* toolBar = m_Engine != nullptr ? m_Engine->GetToolBar() : nullptr;
    CGUIListenerHelper& helper = CGUIListenerHelper::GetInstance();
    switch (entry.m_type) {
    case kBuild:
        // Placement starts before the selection is cleared; the flag for ClearSelection tells
        // whether the build menu is open at that moment.
        StartBuildPlacement(m_Engine, entry.m_guid);
        if (world != nullptr)
            world->ClearSelection(IsFrameVisible("BUILDMENU"));
        break;
    case kObjects:
        if (toolBar != nullptr)
            toolBar->CloseOpenPanels();
        // With the control key held the press moves the camera; without it the press selects the
        // objects instead. A double click does both.
        if (m_Engine != nullptr && m_Engine->GetMainControlLink() != nullptr &&
            m_Engine->GetMainControlLink()->IsActionKeyActive("KD_CONTROL_BUTTON", 0))
            CenterCameraOnObjects(entry.m_hidList);
        else
            SelectObjectList(entry.m_hidList);
        break;
    case kTearDown: helper.ToggleRemoveMode(); break;
    case kPipette:
        helper.TogglePipette();
        break;
    case kObjectList: ToggleHUDPanel(m_Engine, "OBJECT_LIST_MENU"); break;
    case kFullscreenDialogs: ToggleHUDPanel(m_Engine, "FULLSCREEN_DIALOGS_MENU"); break;
    case kCulture: ToggleHUDPanel(m_Engine, "CULTURE_MENU"); break;
    case kStrategyMap: ToggleHUDPanel(m_Engine, "STRATEGYMAP"); break;
    case kDiplomacy: ToggleHUDPanel(m_Engine, "DIPLOMACYMENU"); break;
    case kQuestLog: ToggleHUDPanel(m_Engine, "QUESTMENU"); break;
    case kBuildmenu:
        // The same condition enables the button in UpdateSlotButton. It is tested again because
        // the event carries only a position and says nothing about the button's state.
        if (HasObjectsOnAnyIsland())
            ToggleHUDPanel(m_Engine, "BUILDMENU");
        break;
    case kScreenshot:
        if (IMainControlLink* link = m_Engine != nullptr ? m_Engine->GetMainControlLink() : nullptr)
            link->TakeScreenshot();
        break;
    case kQuickLoad:
        if (IMainControlLink* link = m_Engine != nullptr ? m_Engine->GetMainControlLink() : nullptr)
            link->QuickLoad();
        break;
    case kQuickSave:
        if (IMainControlLink* link = m_Engine != nullptr ? m_Engine->GetMainControlLink() : nullptr)
            link->QuickSave();
        break;
    case kPause:
        if (m_Engine != nullptr)
            m_Engine->TogglePause();
        break;
    case kPostcardView:
        if (m_Engine != nullptr)
            m_Engine->TogglePostcardView(0);
        break;
    case kSpeedUp: IncreaseGameSpeed(m_Engine); break;
    case kSpeedDown: DecreaseGameSpeed(m_Engine); break;
    case kNextShip:
        // The modifier keys held during the press choose the mode in which the ships are cycled.
        if (world != nullptr)
            world->CycleShips(GetModifierSelectMode(m_Engine));
        break;
    case kNextWarehouse:
        if (world != nullptr)
            world->CycleWarehouses(GetModifierSelectMode(m_Engine));
        break;
    case kActionBook: Show(Element<CGUIWndFrame>("ACTION_BUTTON_BOOK_FRAME"), !IsFrameVisible("ACTION_BUTTON_BOOK_FRAME")); break;
    case kIngameOptions:
        // TogglePause would resume a game that is already paused, so it is called only while the
        // game runs.
        if (m_Engine != nullptr && m_Engine->GetPauseState() == CGameEngine::PAUSE_RUNNING)
            m_Engine->TogglePause();
        // Unlike ToggleHUDPanel this shows its menu on each press and never hides it, and it does
        // not reset the HUD.
        if (world != nullptr && toolBar != nullptr) {
            world->ClearSelection(true);
            toolBar->ApplyPendingRefresh();
            world->UpdateSelectionTargets(false);
            toolBar->CloseOpenPanels();
            Show(Element<CGUIWndFrame>("EXIT_GAME_MENU"), true);
        }
        break;
    default: break;
    }
    HideQuickAccessLabel(true);
    return 1;
}

// Matters only for object slots: the camera goes to the first object that still exists and the
// group is selected. For other kinds just the quick access label is hidden.
int32 CActionBarListener::ExecuteActionbarDoubleclickAction(int32 position)
{
    if (position < 0 || position >= kEntryCount)
        return 1;
    if (static_cast<size_t>(position) < m_State.m_buttonBarConfig.size()) {
        const CButtonBarConfig entry = m_State.m_buttonBarConfig[static_cast<size_t>(position)];
        if (entry.m_type == kObjects) {
            if (CQuorToolBar* toolBar = m_Engine != nullptr ? m_Engine->GetToolBar() : nullptr)
                toolBar->CloseOpenPanels();
            CenterCameraOnObjects(entry.m_hidList);
            SelectObjectList(entry.m_hidList);
        }
    }
    HideQuickAccessLabel(true);
    return 1;
}

// Brings the bar in line with the game: background pieces as far as the balancing data reaches,
// then the buttons, then the toggle of the action book, which follows the last filled slot of the
// first row. The slots go first because updating one can empty it and so change which slot is
// last.
int32 CActionBarListener::UpdateActionButtons()
{
    const int32 backgrounds = BackgroundCount();
    for (int32 i = 0; i < static_cast<int32>(m_Slots.GetCount()); ++i) {
        if (i < backgrounds)
            UpdateSlotBackgrounds(i);
        if (i < static_cast<int32>(m_State.m_buttonBarConfig.size()))
            UpdateSlotButton(i);
    }
    const int32 rowSize = RowSize();
    int32 last = -1;
    // Searches the first row from its right end. With slots 0 to 3 and 6 filled, last becomes 6
    // and the gap at 4 and 5 does not matter; an empty row leaves -1.
    for (int32 k = rowSize - 1; k >= 0; --k)
        if (static_cast<size_t>(k) < m_State.m_buttonBarConfig.size() &&
            !m_State.m_buttonBarConfig[static_cast<size_t>(k)].IsEmpty()) {
            last = k;
            break;
        }
    CGUIWndButton* toggle = GetGUIElementMap().GetElementOrDummy<CGUIWndButton>(m_ToggleActionBookPanel);
    CGUIWndLabel* anchorPiece = last >= 0 ? m_BackgroundRight[static_cast<size_t>(last)] : nullptr;
    if (toggle == nullptr)
        return 1;
    // The toggle moves to the top left corner of that slot's right background piece and keeps its
    // own size: a toggle 20 wide and 40 high with the anchor at (300, 10) gets the rectangle (300,
    // 10, 320, 50).
    if (last >= 0 && anchorPiece != nullptr) {
        toggle->SetVisible(true, true, false);
        const RECT rect = toggle->GetRect(false);
        const RECT anchor = anchorPiece->GetRect(false);
        toggle->SetRect(anchor.left, anchor.top, anchor.left + (rect.right - rect.left),
                        anchor.top + (rect.bottom - rect.top));
        ShowToggled(GetGUIElementMap().GetElementOrDummy<CGUIWndButton>(m_ActionBookButton),
                    IsFrameVisible("ACTION_BUTTON_BOOK_FRAME"));
    } else if (last < 0) {
        // An empty first row offers no place for the toggle. If there is a last slot but no
        // background piece for it, the toggle stays as it was.
        toggle->SetVisible(false, true, false);
    }
    return 1;
}

int32 CActionBarListener::UpdateRowVisibility()
{
    ApplyRowVisibility();
    return 1;
}

// Row j is shown while j is below the chosen count: with one row, index 0 is visible and index 1
// is hidden.
void CActionBarListener::ApplyRowVisibility()
{
    const int32 rows = GetRowCount();
    for (size_t j = 0; j < m_Rows.GetCount(); ++j)
        Show(m_Rows[j], static_cast<int32>(j) < rows);
}

void CActionBarListener::ApplySlotIcon(int32 position)
{
    if (CGUIWndButton* button = SlotButton(position))
        button->SetIconGUID(m_State.m_buttonBarConfig[static_cast<size_t>(position)].m_guid, false);
}

void CActionBarListener::SetEnabledByIslandPresence(int32 position)
{
    if (CGUIWndButton* button = SlotButton(position))
        button->SetEnabled(HasObjectsOnAnyIsland());
}

// Refreshes a slot's icon, enabled state and toggle from its entry and the current game;
// background and tool tips are left to ApplySlotLook. An object slot whose object is gone is
// emptied on the way, so this can change m_State. The entry list must reach up to the position,
// which UpdateActionButtons checks.
void CActionBarListener::UpdateSlotButton(int32 position)
{
    if (position < 0 || position >= kSlotPositions)
        return;
    CGUIWndButton* button = SlotButton(position);
    if (button == nullptr)
        return;
    CButtonBarConfig& entry = m_State.m_buttonBarConfig[static_cast<size_t>(position)];
    // Text, toggle and enabled state go back to neutral first, since the same button may have
    // shown another kind before. The cases below set only what differs.
    button->GetTextElement().SetTextGUID(-1, true);
    ResetToggle(button);
    button->SetEnabled(true);
    // The input listener is asked only while there is a build menu listener; otherwise mode stays
    // 0.
    const CSetWindowListener* input = GetBuildmenuListener(m_Engine) != nullptr ? CSetWindowListener::GetCurrent() : nullptr;
    const int32 mode = input != nullptr ? input->GetMode() : 0;
    switch (entry.m_type) {
    case kEmpty: button->SetIconGUID(-1, false); break;
    case kBuild:
        button->SetIconGUID(entry.m_guid, false);
        button->SetEnabled(GetBuildmenuListener(m_Engine) != nullptr &&
                           CBuildmenuListener::CanBuildHere(m_Engine, entry.m_guid));
        break;
    case kObjects: {
        CWorldManager* world = m_Engine != nullptr ? m_Engine->GetWorldManager() : nullptr;
        // The first object stands for the whole group: it gives the icon and the alerts, and when
        // it is gone the slot is emptied even if others in the list still exist.
        CHandle* object = entry.m_hidList.empty() ? nullptr : GetHandleByHID(entry.m_hidList.front(), world);
        if (object == nullptr) {
            ClearSlot(position);
            break;
        }
        button->SetIconGUID(object->m_GUID, false);
        button->SetEnabled(true);
        UpdateObjectSlotAlerts(position, object);
        break;
    }
    case kTearDown:
    case kPipette:
        ApplySlotIcon(position);
        // Two kinds share this case, so the mode to compare with depends on the entry. The button
        // looks pressed while its tool is the active input mode.
        ShowToggled(button, mode == (entry.m_type == kTearDown ? CSetWindowListener::kModeRemove : CSetWindowListener::kModePipette));
        SetEnabledByIslandPresence(position);
        break;
    case kObjectList: ApplySlotIcon(position); ShowToggled(button, IsFrameVisible("OBJECT_LIST_MENU")); break;
    case kFullscreenDialogs:
        ApplySlotIcon(position);
        ShowToggled(button, IsFrameVisible("FULLSCREEN_DIALOGS_MENU"));
        break;
    case kActionBook:
        ApplySlotIcon(position);
        ShowToggled(button, IsFrameVisible("ACTION_BUTTON_BOOK_FRAME"));
        break;
    case kQuestLog: {
        ApplySlotIcon(position);
        ShowToggled(button, IsFrameVisible("QUESTMENU"));
        const CActivationManager* activation = CActivationManager::GetInstance();
        button->SetEnabled(activation != nullptr && activation->m_questlogButtonActive);
        break;
    }
    case kBuildmenu:
        ApplySlotIcon(position);
        SetEnabledByIslandPresence(position);
        ShowToggled(button, IsFrameVisible("BUILDMENU"));
        break;
    case kSpeedUp: {
        ApplySlotIcon(position);
        IMainControlLink* link = m_Engine != nullptr ? m_Engine->GetMainControlLink() : nullptr;
        // Up to 4096 there is a faster step to go to; at 40960 the slot is disabled.
        button->SetEnabled(link != nullptr && link->GetGameSpeed() <= kNormalSpeed);
        break;
    }
    case kSpeedDown: {
        ApplySlotIcon(position);
        IMainControlLink* link = m_Engine != nullptr ? m_Engine->GetMainControlLink() : nullptr;
        // From 4096 up there is a slower step; at 1024 the slot is disabled.
        button->SetEnabled(link != nullptr && link->GetGameSpeed() >= kNormalSpeed);
        break;
    }
    case kCulture: {
        ApplySlotIcon(position);
        // The local player's level ever reached (anyone's for -1, none
        // above 29).
        const CWorldManager* world = m_Engine != nullptr ? m_Engine->GetWorldManager() : nullptr;
        const int32 reachedLevel = world != nullptr ? world->GetMaximumResidentsLevelEver(m_Engine->m_CurPlayerID) : 0;
        const CPlayer* player = m_Engine != nullptr ? m_Engine->GetCurrentPlayer() : nullptr;
        const bool met = player != nullptr &&
                         (player->HasMetNation(2) || player->HasMetNation(1) || player->HasMetNation(4));
        const bool campaign = m_Engine != nullptr && m_Engine->GetGameMode() == kCampaignGameMode;
        // Three things must hold together: level 8 or higher, at least one of the three nations
        // met, and a game mode other than the campaign. Level 9 with none of them met leaves the
        // slot disabled.
        button->SetEnabled(reachedLevel >= kCultureResidentLevel && met && !campaign);
        ShowToggled(button, IsFrameVisible("CULTURE_MENU"));
        break;
    }
    // Kinds without a state of their own, such as pause or screenshot, stay enabled and untoggled
    // from the reset above.
    default: ApplySlotIcon(position); break;
    }
}

// Draws the frame behind runs of filled slots: a centre for a filled slot, a left piece where a
// run starts and a right piece where it ends. With slots 0, 1 and 3 filled, 0 gets centre and
// left, 1 gets centre and right, and 3 gets all of them.
void CActionBarListener::UpdateSlotBackgrounds(int32 position)
{
    const int32 rows = GetRowCount();
    const int32 rowSize = RowSize();
    const std::vector<CButtonBarConfig>& entries = m_State.m_buttonBarConfig;
    // Answers false outside the list, so the neighbours of the first and last entry need no
    // special case.
    const auto filledAt = [&](int32 i) {
        return i >= 0 && static_cast<size_t>(i) < entries.size() && !entries[static_cast<size_t>(i)].IsEmpty();
    };
    bool centre = false;
    bool left = false;
    bool right = false;
    // Positions in a row that is switched off get no pieces, even when their entries are filled.
    if (position < rows * rowSize) {
        const bool filled = filledAt(position);
        centre = filled;
        // A run ends at the row's edge. With nine to a row and 8 and 9 filled, 8 is the last
        // column and gets a right piece, while 9 starts the next row and gets a left piece.
        left = filled && (position % rowSize == 0 || !filledAt(position - 1));
        right = filled && (position % rowSize == rowSize - 1 || !filledAt(position + 1));
    }
    const size_t i = static_cast<size_t>(position);
    Show(m_BackgroundCenter[i], centre);
    Show(m_BackgroundLeft[i], left);
    Show(m_BackgroundRight[i], right);
}

// Rebuilds the slots from m_State after construction or loading. Icons and enabled states are not
// set here; UpdateActionButtons does that.
void CActionBarListener::RefreshAllSlots()
{
    ApplyRowVisibility();
    for (int32 i = 0; i < static_cast<int32>(m_Slots.GetCount()) && i < static_cast<int32>(m_State.m_buttonBarConfig.size());
         ++i) {
        CButtonBarConfig& entry = m_State.m_buttonBarConfig[static_cast<size_t>(i)];
        if (entry.IsEmpty()) {
            ClearSlot(i);
            continue;
        }
        Show(SlotButton(i), true);
        FadeInSlotHighlight(i);
        // Build slots get this icon space whatever their entry holds, so the zeros from
        // WritePresets do not last.
        if (entry.m_type == kBuild)
            entry.m_iconspace = IconSpace(4, 4, 0, 0);
        ApplySlotLook(i);
    }
}

// Puts an entry's background, tool tips and icon insets on its button. The background comes before
// the null check because SetSlotBackground handles a missing button itself. The object's tool tip
// comes after the state texts, as it edits a copy of the setting the button has by then.
void CActionBarListener::ApplySlotLook(int32 position)
{
    CGUIWndButton* button = SlotButton(position);
    const CButtonBarConfig& entry = m_State.m_buttonBarConfig[static_cast<size_t>(position)];
    SetSlotBackground(position, entry.m_backgroundFile);
    if (button == nullptr)
        return;
    button->StoreStateToolTip(entry.m_tooltipID, 0, kToolTipNumber);
    button->StoreStateToolTip(entry.m_tooltipDisabledID, 1, kToolTipNumber);
    button->StoreStateToolTip(entry.m_tooltipPressedID, 2, kToolTipNumber);
    ApplyObjectToolTip(position);
    const RECT& space = entry.m_iconspace;
    button->SetIconInsets(space.left, space.top, space.right, space.bottom);
}

void CActionBarListener::SetSlotBackground(int32 position, const CZQString& name)
{
    CGUIWndButton* button = SlotButton(position);
    // The name can be the entry's own m_backgroundFile, as it is when ApplySlotLook calls, so it
    // is copied before anything changes and then stored back.
    const CZQString kept = name;
    if (button != nullptr) {
        button->ReleaseBackground();
        button->SetBackground(kept.GetString());
    }
    m_State.m_buttonBarConfig[static_cast<size_t>(position)].m_backgroundFile = kept;
}

// Ties the tool tip text to one object by GUID and HID. It changes only these two in a copy of the
// button's setting and hands the copy back, so the rest is kept.
void CActionBarListener::BindObjectToolTip(int32 position, int32 guid, int32 hid)
{
    CGUIWndButton* button = SlotButton(position);
    if (button == nullptr)
        return;
    CGUIToolTipSetting copy = button->GetToolTipSetting();
    copy.m_TextFormat.SetFirstGUID(guid);
    copy.m_TextFormat.SetFirstHID(hid);
    button->SetStateToolTipSetting(copy, -1);
}

// Only object slots with a list need this, and the first HID names the object. If that object is
// gone, the tool tip stays as it is.
void CActionBarListener::ApplyObjectToolTip(int32 position)
{
    const CButtonBarConfig& entry = m_State.m_buttonBarConfig[static_cast<size_t>(position)];
    if (entry.m_type != kObjects || entry.m_hidList.empty())
        return;
    CWorldManager* world = m_Engine != nullptr ? m_Engine->GetWorldManager() : nullptr;
    const int32 hid = entry.m_hidList.front();
    if (CHandle* object = GetHandleByHID(hid, world))
        BindObjectToolTip(position, object->m_GUID, hid);
}

// Empties the entry first and then the widget; at kSlotPositions and above only the entry is
// reset. The default background goes into the entry as well, so a later ApplySlotLook on the empty
// slot, as in MoveSlot, draws the plain one.
void CActionBarListener::ClearSlot(int32 position)
{
    CButtonBarConfig& entry = m_State.m_buttonBarConfig[static_cast<size_t>(position)];
    entry.m_type = kEmpty;
    entry.m_guid = -1;
    entry.m_hidList.clear();
    entry.m_backgroundFile = m_State.m_defaultBackgroundFile;
    if (position >= kSlotPositions)
        return;
    FadeOutSlotHighlight(position);
    SetSlotBackground(position, m_State.m_defaultBackgroundFile);
    Show(SlotButton(position), false);
}

// Sequences address a window by access id, so the slot's name is passed and not the button.
void CActionBarListener::FadeInSlotHighlight(int32 position)
{
    CGUISequenceManager::StartOnCore(kHighlightSequence, "fadeIn", m_Slots.GetName(static_cast<size_t>(position)));
}

void CActionBarListener::FadeOutSlotHighlight(int32 position)
{
    CGUISequenceManager::StartOnCore(kHighlightSequence, "fadeOut", m_Slots.GetName(static_cast<size_t>(position)));
}

// Expects a living object, which UpdateSlotButton has checked before the call.
void CActionBarListener::UpdateObjectSlotAlerts(int32 position, CHandle* object)
{
    const std::string& name = m_Slots.GetName(static_cast<size_t>(position));
    CWorldManager* world = m_Engine != nullptr ? m_Engine->GetWorldManager() : nullptr;
    const auto* hitpoints = dynamic_cast<const CPropertyHitpoints*>(object->GetProperty(PROPERTYTYPE_HITPOINTS));
    // The delay is compared with the game time: while it lies ahead of the clock, the button gets
    // the red alert.
    if (hitpoints != nullptr && world != nullptr && hitpoints->m_OnDamageRepairDelay > world->GetGameTime())
        CGUIListenerHelper::SetRedAlert(SlotButton(position), true);
    const auto* walking = dynamic_cast<const CPropertyWalking*>(object->GetProperty(PROPERTYTYPE_WALKING));
    const bool moving = walking != nullptr && walking->IsMoving();
    CButtonBarConfig& entry = m_State.m_buttonBarConfig[static_cast<size_t>(position)];
    // m_moving remembers the previous update, so the blink is started once, when a moving object
    // has come to rest: 1 with no movement starts it, m_moving then becomes 0, and the next update
    // leaves it alone.
    if (entry.m_moving != 0 && !moving)
        SetFirstBlink(name.c_str(), true);
    entry.m_moving = moving ? 1 : 0;
}

// --- Drop target -------------------------------------------------------------------------

int32 CActionBarListener::FindSlotAtPoint(const POINT& point)
{
    // Looks for a slot whose centre lies within kDropTolerance of the point on both axes; -1 when
    // there is none. The point must be in screen coordinates to match GetScreenRect.
    int32 candidate = -1;
    int32 bestX = 0;
    int32 bestY = 0;
    for (int32 i = 0; i < static_cast<int32>(m_Slots.GetCount()); ++i) {
        CGUIWndButton* button = SlotButton(i);
        if (button == nullptr)
            continue;
        const RECT rect = button->GetScreenRect(false);
        // A slot from 100 to 140 has its centre at 120, so a point at 113 is 7 away on this axis.
        const int32 cx = rect.left + (rect.right - rect.left) / 2;
        const int32 cy = rect.top + (rect.bottom - rect.top) / 2;
        const int32 dx = std::abs(cx - point.x);
        const int32 dy = std::abs(cy - point.y);
        if (dx > kDropTolerance || dy > kDropTolerance)
            continue;
        if (candidate < 0 || (dx < bestX && dy < bestY)) {
            candidate = i;
            bestX = dx;
            bestY = dy;
        }
    }
    return candidate;
}

// Tells what a dragged button stands for; 0 means it cannot go on the bar. A matching template
// decides first, and the access id is used only when no listed template fits.
int32 CActionBarListener::GetDropKind(const CGUIWnd* window) const
{
    if (window == nullptr)
        return 0;
    // A window made from a template: that template's place in the element
    // map's list names it.
    const CGUIElementMap& map = GetGUIElementMap();
    const int32 index = window->GetTemplateIndex();
    // An index outside the map's template list, or a null place in it, leads straight to the
    // lookup by name.
    if (index >= 0 && index < map.GetTemplateCount() && map.GetTemplate(index) != nullptr)
        for (const auto& [name, kind] : m_TemplateKinds)
            if (map.GetElementId(name.GetString()) == index)
                return kind;
    const char* name = window->GetAccessID();
    const auto found = m_NameKinds.find(CZQString(name != nullptr ? name : ""));
    return found != m_NameKinds.end() ? found->second : 0;
}

// Prepares the bar while a button hovers over it and moves the highlight to the slot under the
// pointer. A button without a drop kind changes nothing.
void CActionBarListener::OnDragOver(CGUIWndButton* button, const POINT& point)
{
    if (button == nullptr || GetDropKind(button) == 0)
        return;
    if (IsRightClickMenuOn()) {
        CGUIWndLabel* label = GetGUIElementMap().GetElementOrDummy<CGUIWndLabel>(m_QuickAccessLabel);
        CGUIWnd* parent = label != nullptr ? label->GetParent() : nullptr;
        if (parent != nullptr) {
            const RECT own = label->GetRect(false);
            const RECT outer = parent->GetRect(false);
            const int32 w = own.right - own.left;
            const int32 h = own.bottom - own.top;
            // Centres the label in its parent's own coordinates: a parent 300 wide and a label 80
            // wide give 150 - 40 = 110.
            const int32 left = (outer.right - outer.left) / 2 - w / 2;
            const int32 top = (outer.bottom - outer.top) / 2 - h / 2;
            label->SetRect(left, top, left + w, top + h);
        }
        Show(label, true);
    }
    // Empty slots are normally hidden and must be visible to serve as targets; OnDrop hides them
    // again.
    for (int32 i = 0; i < kSlotPositions; ++i)
        Show(SlotButton(i), true);
    const int32 slot = FindSlotAtPoint(point);
    const int32 last = m_State.m_lastDropSlotCandidate;
    // Moving about within the same slot must not restart its fade.
    if (slot == last)
        return;
    if (slot >= 0)
        FadeInSlotHighlight(slot);
    // A filled slot keeps its highlight; only an empty one fades when the pointer leaves it.
    if (last >= 0 && last < kSlotPositions && m_State.m_buttonBarConfig[static_cast<size_t>(last)].IsEmpty())
        FadeOutSlotHighlight(last);
    m_State.m_lastDropSlotCandidate = slot;
}

// Carries out a drop and returns 0 when the bar took it, otherwise 1. A bar button dropped outside
// the slots counts as taken, because MoveSlot then clears the slot it came from.
int32 CActionBarListener::OnDrop(CGUIWndButton* button, const POINT& point)
{
    if (button == nullptr)
        return 1;
    int32 slot = FindSlotAtPoint(point);
    const int32 rowSize = RowSize();
    // A hidden row takes no drops. With one row of nine, slots 9 to 17 become -1, while the quick
    // access slots from 18 up still count; with two rows nothing is refused.
    if (GetRowCount() * rowSize <= slot && slot < 2 * rowSize)
        slot = -1;
    const int32 kind = GetDropKind(button);
    switch (kind) {
    case kBarButton: MoveSlot(button, slot); break;
    case kBuild: AssignBuildButton(slot, button); break;
    case kObjects:
        // The dragged button plays no part: the slot takes whatever is selected at this moment.
        if (slot >= 0)
            AssignSelection(slot);
        break;
    case kObjectListEntry: AssignObjectListEntry(slot, button); break;
    case kObjectList: AssignHUDButton(button, IconSpace(3, 3, 0, 0), slot, kind); break;
    case kBuildmenu: {
        // This button keeps its own icon insets, where the other HUD buttons get fixed ones.
        const RECT own = button->GetIconInsets();
        AssignHUDButton(button, own, slot, kind);
        break;
    }
    case kEmpty: break;
    default: AssignHUDButton(button, IconSpace(6, 4, 0, 0), slot, kind); break;
    }
    // Undoes the uncovering done by OnDragOver and also hides a slot that a move has just emptied.
    for (int32 i = 0; i < kSlotPositions; ++i)
        if (m_State.m_buttonBarConfig[static_cast<size_t>(i)].IsEmpty()) {
            Show(SlotButton(i), false);
            FadeOutSlotHighlight(i);
        }
    CGUISequenceManager::StartOnCore(kDropSequence, "complete",
                                     slot >= 0 ? m_Slots.GetName(static_cast<size_t>(slot)) : std::string());
    HideQuickAccessLabel(false);
    return kind != kEmpty && (slot != -1 || kind == kBarButton) ? 0 : 1;
}

// Stores a HUD command and overwrites what the slot held. The type is both the drop kind from
// GetDropKind and the entry type that ExecuteActionbarAction switches on, so the two numberings
// must agree.
void CActionBarListener::AssignHUDButton(CGUIWndButton* button, const RECT& iconSpace, int32 position, int32 type)
{
    if (position < 0)
        return;
    CButtonBarConfig& entry = m_State.m_buttonBarConfig[static_cast<size_t>(position)];
    CopyButtonIdentity(entry, type, *button);
    entry.m_iconspace = iconSpace;
    entry.m_backgroundFile = kRoundBackground;
    ApplySlotLook(position);
    // ApplySlotLook sets no icon; this update does, and it also redraws the background pieces next
    // to the slot.
    UpdateActionButtons();
}

// Works like AssignHUDButton, but takes the background and the icon space from the dragged button.
void CActionBarListener::AssignBuildButton(int32 position, CGUIWndButton* button)
{
    if (position < 0)
        return;
    CButtonBarConfig& entry = m_State.m_buttonBarConfig[static_cast<size_t>(position)];
    CopyButtonIdentity(entry, kBuild, *button);
    const char* background = button->GetBackgroundName();
    entry.m_backgroundFile = background != nullptr ? background : "";
    entry.m_iconspace = button->GetIconInsets();
    ApplySlotLook(position);
    UpdateActionButtons();
}

// Stores the current selection as the slot's group. HIDs go through ResolveArmyHomeBase and then
// ResolveSlotObjectHID, so the list can hold other objects than the selected ones.
void CActionBarListener::AssignSelection(int32 position)
{
    CWorldManager* world = m_Engine != nullptr ? m_Engine->GetWorldManager() : nullptr;
    if (world == nullptr || position < 0)
        return;
    const auto resolve = [&](int32 hid) { return ResolveSlotObjectHID(ResolveArmyHomeBase(hid)); };
    int32 toolTip = kToolTipObjects;
    // Only a single selected object gets a tool tip of its own kind; a group keeps the general
    // one.
    if (world->GetSelectionCount() == 1)
        if (CBaseObject* first = world->GetFirstSelected())
            toolTip = GetObjectSlotToolTipGUID(resolve(first->m_ID));
    CButtonBarConfig& entry = m_State.m_buttonBarConfig[static_cast<size_t>(position)];
    entry.m_type = kObjects;
    entry.m_tooltipID = toolTip;
    entry.m_backgroundFile = kRoundBackground;
    entry.m_iconspace = IconSpace(4, 4, 0, 0);
    entry.m_hidList.clear();
    for (const int32 hid : world->GetSelection())
        entry.m_hidList.push_back(resolve(hid));
    ApplySlotLook(position);
    // Replaces the binding ApplySlotLook has just made, which took GUID and HID from the first
    // stored object. Here the GUID comes from the object before the loading mode is applied and
    // the HID from after it, so the two can belong to different objects.
    if (!world->GetSelection().empty()) {
        const int32 homeBase = ResolveArmyHomeBase(world->GetSelection().front());
        if (CHandle* object = GetHandleByHID(homeBase, world))
            BindObjectToolTip(position, object->m_GUID, ResolveSlotObjectHID(homeBase));
    }
}

void CActionBarListener::AssignObjectListEntry(int32 position, CGUIWndButton* button)
{
    if (position < 0)
        return;
    CWorldManager* world = m_Engine != nullptr ? m_Engine->GetWorldManager() : nullptr;
    // The object list's row being dragged set its HID as the drag value.
    const int32 dragged = CDragAndDropManager::GetInstance()->GetDragValue();
    // Without a usable drag value, or when the object is gone by now, the slot keeps its old
    // entry.
    if (dragged == -1 || dragged == 0 || GetHandleByHID(dragged, world) == nullptr)
        return;
    // Unlike AssignSelection, this ignores the loading mode of the warehouse menu.
    const int32 hid = ResolveArmyHomeBase(dragged);
    CButtonBarConfig& entry = m_State.m_buttonBarConfig[static_cast<size_t>(position)];
    entry.m_type = kObjects;
    entry.m_hidList = {hid};
    entry.m_tooltipID = GetObjectSlotToolTipGUID(hid);
    entry.m_backgroundFile = kRoundBackground;
    entry.m_iconspace = button->GetIconInsets();
    ApplySlotLook(position);
    if (CHandle* object = GetHandleByHID(hid, world))
        BindObjectToolTip(position, object->m_GUID, hid);
}

// Moves a bar button to another slot, or off the bar when the position is -1. A button that is not
// a slot, or one dropped on its own slot, changes nothing.
void CActionBarListener::MoveSlot(CGUIWndButton* button, int32 position)
{
    const int32 from = FindElementIndex(m_Slots, button);
    if (from == -1 || from == position)
        return;
    if (position == -1) {
        ClearSlot(from);
        return;
    }
    // Swapping keeps both entries: with A in 2 and B in 5, dragging 2 onto 5 leaves B in 2 and A
    // in 5. If 5 was empty, 2 ends up empty and OnDrop hides it.
    std::swap(m_State.m_buttonBarConfig[static_cast<size_t>(from)],
              m_State.m_buttonBarConfig[static_cast<size_t>(position)]);
    if (m_State.m_buttonBarConfig[static_cast<size_t>(from)].IsEmpty())
        FadeOutSlotHighlight(from);
    // Both ends need their background, tool tips and insets again; the icons follow with the next
    // UpdateActionButtons.
    ApplySlotLook(position);
    ApplySlotLook(from);
}
