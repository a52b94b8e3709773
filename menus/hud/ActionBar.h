#pragma once
// The action bar: the player's own shortcut slots (two bar rows) and the
// nine quick-access slots of the right-click frame. The player fills a slot
// by dragging a build button, an object button, an object-list entry or a
// HUD button onto it; a click repeats the stored action. The entries are
// GUI state saved with the game; every action that reaches the world goes
// through the placement windows, the selection or the command path.

#include "engine/base/InOut.h"
#include "engine/base/ZQString.h"
#include "gui/core/GUIListener.h"
#include "gui/core/GUIPointerArray.h"
#include "gui/core/MenuNumbers.h"
#include "gui/managers/DragAndDropManager.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <map>
#include <string>
#include <vector>

class CGameEngine;
class CGUIWndButton;
class CGUIWndLabel;
class CHandle;

// The bar's events: number, name, handler. The numbers follow the names
// sorted without regard to case, '_' before letters.
#define QUOR_ACTIONBAR_EVENTS(E) \
    E(1, "EXECUTE_ACTIONBAR_ACTION", ExecuteActionbarAction) \
    E(2, "EXECUTE_ACTIONBAR_DOUBLECLICK_ACTION", ExecuteActionbarDoubleclickAction) \
    E(3, "UPDATE_ACTION_BUTTONS", UpdateActionButtons) \
    E(4, "UPDATE_ROW_VISIBILITY", UpdateRowVisibility)

// One slot's content; the member names are the saved names.
struct CButtonBarConfig
{
    int32 m_type = 0;
    int32 m_guid = -1;
    std::vector<int32> m_hidList;
    int32 m_tooltipID = -1;
    int32 m_tooltipPressedID = -1;
    int32 m_tooltipDisabledID = -1;
    CZQString m_backgroundFile;
    RECT m_iconspace{0, 0, 0, 0};
    // Object entries: the first object moved at the last refresh. Local
    // state, never saved.
    BYTE m_moving = 0;

    bool IsEmpty() const { return m_type == 0; }
    // The members inside the current element; reading keeps the defaults of
    // missing members, so a plain integer item reads as an empty entry.
    bool Serialize(CInOut& ar)
    {
        const int32 optional = ar.IsReading() ? CInOut::OPTIONAL : 0;
        ar.SerializeInt("m_type", m_type, optional);
        ar.SerializeInt("m_guid", m_guid, optional);
        ar.SerializeInt("m_tooltipID", m_tooltipID, optional);
        ar.SerializeInt("m_tooltipPressedID", m_tooltipPressedID, optional);
        ar.SerializeInt("m_tooltipDisabledID", m_tooltipDisabledID, optional);
        ar.SerializeArrayMember("m_hidList", m_hidList, optional);
        ar.SerializeString("m_backgroundFile", m_backgroundFile, optional);
        if (!ar.IsReading() || ar.HasElement("m_iconspace"))
            ar.SerializeObjectMember("m_iconspace", m_iconspace, optional);
        return true;
    }
};

// The bar's saved state: the listener's members, or what a game loaded
// before the listener exists keeps for it.
struct SActionBarState
{
    static constexpr int32 kEntryCount = 29;

    CZQString m_defaultBackgroundFile;
    int32 m_lastDropSlotCandidate = -1;
    std::vector<CButtonBarConfig> m_buttonBarConfig = std::vector<CButtonBarConfig>(kEntryCount);

    // "m_defaultBackgroundFile", "m_lastDropSlotCandidate" and the list
    // "m_buttonBarConfig" ("arraysize", one "i" per entry). Reading replaces
    // the list by the entries read; a shorter list is filled up with empty
    // entries, a longer one is kept.
    bool Serialize(CInOut& ar)
    {
        const int32 optional = ar.IsReading() ? CInOut::OPTIONAL : 0;
        ar.SerializeString("m_defaultBackgroundFile", m_defaultBackgroundFile, optional);
        ar.SerializeInt("m_lastDropSlotCandidate", m_lastDropSlotCandidate, optional);
        if (!ar.IsReading()) {
            if (!ar.BeginElement("m_buttonBarConfig"))
                return false;
            int32 count = static_cast<int32>(m_buttonBarConfig.size());
            ar.SerializeInt("arraysize", count);
            for (CButtonBarConfig& entry : m_buttonBarConfig) {
                ar.BeginElement("i");
                entry.Serialize(ar);
                ar.EndElement("i");
            }
            ar.EndElement("m_buttonBarConfig");
            return true;
        }
        if (!ar.HasElement("m_buttonBarConfig"))
            return true;
        if (!ar.BeginElement("m_buttonBarConfig"))
            return false;
        std::vector<CButtonBarConfig> read;
        ar.ForEachChild([&](const CZQString& name) {
            if (name == "i") {
                CButtonBarConfig entry;
                entry.Serialize(ar);
                read.push_back(std::move(entry));
            }
            return true;
        });
        ar.EndElement("m_buttonBarConfig");
        if (read.size() < static_cast<size_t>(kEntryCount))
            read.resize(static_cast<size_t>(kEntryCount));
        m_buttonBarConfig = std::move(read);
        return true;
    }
};

// The generated binding of the bar's dialog.
class ActionBarBase : public CGUIListener
{
public:
    static constexpr int32 kMenuID = MenuNumbers::MenuID(MenuNumbers::kActionBar);
    static constexpr int32 kEventCount = 4;
    static constexpr int32 kBarSlotCount = 18;

    // Registers with the GUI core when one exists.
    ActionBarBase();
    ~ActionBarBase() override;
    ActionBarBase(const ActionBarBase&) = delete;
    ActionBarBase& operator=(const ActionBarBase&) = delete;

    // Parameter 0 of events 1 and 2 is the slot position.
    int32 OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& context) override;
    virtual int32 OnDefault(const CGUIListenerMessage& /*message*/) { return -1; }

    virtual int32 ExecuteActionbarAction(int32 position) = 0;
    virtual int32 ExecuteActionbarDoubleclickAction(int32 position) = 0;
    virtual int32 UpdateActionButtons() = 0;
    virtual int32 UpdateRowVisibility() = 0;

protected:
    // Bound for the definitions.
    CZQString m_ActionBar{"ACTION_BAR"};
    CZQString m_ActionBookButton{"ACTION_BAR_ACTION_BOOK_BUTTON"};
    CZQString m_ToggleActionBookPanel{"ACTION_BAR_TOGGLE_ACTION_BOOK_PANEL"};
    GUIPointerArray<CGUIWndLabel> m_BackgroundCenter;
    GUIPointerArray<CGUIWndLabel> m_BackgroundLeft;
    GUIPointerArray<CGUIWndLabel> m_BackgroundRight;
    GUIPointerArray<CGUIWndLabel> m_Rows;
    // Bar slots, then (appended by the listener) the quick-access slots.
    GUIPointerArray<CGUIWndButton> m_Slots;
};

class CActionBarListener : public ActionBarBase, public CDragAndDropManager::IDropListener
{
public:
    static constexpr int32 kEntryCount = SActionBarState::kEntryCount;
    static constexpr int32 kSlotPositions = 27;
    static constexpr int32 kFirstQuickAccess = 18;
    static constexpr int32 kDropTolerance = 30;
    static constexpr const char* kRectBackground = "data/config/gui/backgrounds/final/general_buttons/64x64_rect.bg2";
    // Spelt with the capital B as the program has always named it; the file
    // layer resolves the folder without regard to case.
    static constexpr const char* kRoundBackground = "data/config/gui/Backgrounds/final/general_buttons/64x64_circle.bg2";
    static constexpr const char* kHighlightSequence = "data/config/gui/sequences/actionbarbuttonhilight.xml";
    static constexpr const char* kFirstBlinkSequence = "data/config/gui/sequences/firstblink.xml";
    static constexpr const char* kRedAlertSequence = "data/config/gui/sequences/RedAlert.xml";
    static constexpr const char* kDropSequence = "data/config/gui/sequences/ActionBarDropHighlight.xml";
    // Object-slot tool tips.
    static constexpr int32 kToolTipWarehouse = 10195244;
    static constexpr int32 kToolTipShip = 10152547;
    static constexpr int32 kToolTipArmy = 10195246;
    static constexpr int32 kToolTipObjects = 10142510;

    // The entry types (and drop kinds 1 and 4, never stored).
    enum EType : int32 {
        kEmpty = 0,
        kBarButton = 1,
        kBuild = 2,
        kObjects = 3,
        kObjectListEntry = 4,
        kTearDown = 5,
        kPipette = 6,
        kObjectList = 7,
        kFullscreenDialogs = 8,
        kBuildmenu = 9,
        kScreenshot = 10,
        kQuickLoad = 11,
        kQuickSave = 12,
        kPause = 13,
        kPostcardView = 14,
        kSpeedUp = 15,
        kSpeedDown = 16,
        kNextShip = 17,
        kNextWarehouse = 18,
        kActionBook = 19,
        kCulture = 20,
        kStrategyMap = 21,
        kDiplomacy = 22,
        kQuestLog = 23,
        kIngameOptions = 24,
    };

    explicit CActionBarListener(CGameEngine* engine);
    ~CActionBarListener() override;

    int32 ExecuteActionbarAction(int32 position) override;
    int32 ExecuteActionbarDoubleclickAction(int32 position) override;
    int32 UpdateActionButtons() override;
    int32 UpdateRowVisibility() override;
    int32 OnDrop(CGUIWndButton* button, const POINT& point) override;
    void OnDragOver(CGUIWndButton* button, const POINT& point) override;

    // Rebuilds the bar from the entries (after a savegame was read).
    void RefreshAllSlots();
    // The saved members; reading is followed by RefreshAllSlots.
    bool SerializeState(CInOut& ar)
    {
        if (!ar.IsReading())
            return m_State.Serialize(ar);
        SActionBarState read;
        const bool ok = read.Serialize(ar);
        TakeState(read);
        return ok;
    }
    // A read state replaces the entries (an empty default background keeps
    // the bar's own), then the bar is rebuilt.
    void TakeState(const SActionBarState& state);
    // Adds the drop interface to the drag-and-drop manager (the level start).
    void RegisterDropInterface()
    {
        if (m_DropRegistered)
            return;
        CDragAndDropManager::GetInstance()->RegisterDropListener(this);
        m_DropRegistered = true;
    }

    const std::vector<CButtonBarConfig>& GetEntries() const { return m_State.m_buttonBarConfig; }
    std::vector<CButtonBarConfig>& Entries() { return m_State.m_buttonBarConfig; }
    int32 GetLastDropSlotCandidate() const { return m_State.m_lastDropSlotCandidate; }
    const CZQString& GetDefaultBackgroundFile() const { return m_State.m_defaultBackgroundFile; }
    const GUIPointerArray<CGUIWndButton>& GetSlots() const { return m_Slots; }

    int32 FindSlotAtPoint(const POINT& point);
    int32 GetDropKind(const CGUIWnd* window) const;
    void UpdateSlotButton(int32 position);
    void UpdateSlotBackgrounds(int32 position);
    void ClearSlot(int32 position);
    void ApplySlotLook(int32 position);

    // The panel of the frame shown or hidden after the tool bar's reset; only
    // with a game engine, a world manager and a tool bar.
    static void ToggleHUDPanel(CGameEngine* engine, const char* frame);
    // 0.25, 1.0 and 10.0 in 20.12: up from below 1.0 to 1.0, else to 10.0;
    // down from above 1.0 to 1.0, else to 0.25.
    static int64 IncreasedGameSpeed(int64 speed);
    static int64 DecreasedGameSpeed(int64 speed);
    static void IncreaseGameSpeed(CGameEngine* engine);
    static void DecreaseGameSpeed(CGameEngine* engine);
    // Shift alone 3, Alt alone 2, Control alone 1, none or any combination 0.
    static int32 ModifierSelectMode(bool shift, bool control, bool alt);
    static int32 GetModifierSelectMode(CGameEngine* engine);
    // The first-time blink on the window (on) or its end.
    static void SetFirstBlink(const char* window, bool on);
    // The tool tip of an object slot by what the object is.
    static int32 GetObjectSlotToolTipGUID(int32 hid);
    // The profile's visible bar rows (option 4) and its right-click menu (option 2).
    static int32 GetRowCount();
    static bool IsRightClickMenuOn();

private:
    int32 RowSize() const;
    int32 BackgroundCount() const;
    void ApplyRowVisibility();
    void ApplySlotIcon(int32 position);
    void SetEnabledByIslandPresence(int32 position);
    void SetSlotBackground(int32 position, const CZQString& name);
    void ApplyObjectToolTip(int32 position);
    void BindObjectToolTip(int32 position, int32 guid, int32 hid);
    void FadeInSlotHighlight(int32 position);
    void FadeOutSlotHighlight(int32 position);
    void UpdateObjectSlotAlerts(int32 position, CHandle* object);
    void AssignHUDButton(CGUIWndButton* button, const RECT& iconSpace, int32 position, int32 type);
    void AssignBuildButton(int32 position, CGUIWndButton* button);
    void AssignSelection(int32 position);
    void AssignObjectListEntry(int32 position, CGUIWndButton* button);
    void MoveSlot(CGUIWndButton* button, int32 position);
    int32 ResolveSlotObjectHID(int32 hid) const;
    int32 ResolveArmyHomeBase(int32 hid) const;
    void SelectObjectList(const std::vector<int32>& hids);
    void CenterCameraOnObjects(const std::vector<int32>& hids);
    bool HasObjectsOnAnyIsland() const;
    bool IsFrameVisible(const char* frame) const;
    void HideQuickAccessLabel(bool force);
    CGUIWndButton* SlotButton(int32 position) const;
    void WritePresets();

    CGameEngine* m_Engine = nullptr;
    SActionBarState m_State;
    std::map<CZQString, int32> m_TemplateKinds;
    std::map<CZQString, int32> m_NameKinds;
    CZQString m_QuickAccessLabel{"QUICK_ACCESS_LABEL"};
    bool m_DropRegistered = false;
};

// The first position of the window's name in the list (exact comparison);
// -1 when absent.
int32 FindElementIndex(const GUIPointerArray<CGUIWndButton>& list, const CGUIWnd* window);
