#pragma once
// The generic actions that any dialog or template definition binds to a
// window event, whatever menu the window belongs to: showing and hiding,
// cards, fitting to children, pause and game speed, the selection, the
// screenshot, sequences and small talk. The main control makes the one
// listener at its user-interface start and keeps it for the program's life.

#include "gui/core/GUIListener.h"
#include "gui/core/MenuNumbers.h"
#include "platform/PlatformTypes.h"

#include <functional>
#include <string>

class CGameEngine;
class CGUIWnd;

// The actions: number (the id's low bits), name, handler. Ids 1 to 45 follow
// the names sorted without regard to case, '_' before letters; the five
// immediate actions 46 to 50 come after them.
#define QUOR_MAINLISTENER_EVENTS(E) \
    E(1, "AUTOHIDE", OnAutohide) \
    E(2, "CLEARSELECTION", OnClearSelection) \
    E(3, "EXECUTE_CONSOLE_COMMAND", OnExecuteConsoleCommand) \
    E(4, "FADEIN", OnFadeIn) \
    E(5, "FADEOUT", OnFadeOut) \
    E(6, "FETCH_KEYBOARD_FOCUS", OnFetchKeyboardFocus) \
    E(7, "FILLCOMBOBOX", OnFillCombobox) \
    E(8, "FILLCOMBOBOX_WITH_COLORICONS", OnFillComboboxWithColoricons) \
    E(9, "FILLLISTBOX", OnFillListbox) \
    E(10, "GAMESPEED_DECREASE", OnGamespeedDecrease) \
    E(11, "GAMESPEED_INCREASE", OnGamespeedIncrease) \
    E(12, "PAGELAYOUT_ADDPAGE", OnPagelayoutAddPage) \
    E(13, "PAGELAYOUT_NEXTPAGE", OnPagelayoutNextPage) \
    E(14, "PAGELAYOUT_PREVPAGE", OnPagelayoutPrevPage) \
    E(15, "PAGELAYOUT_SELECTPAGE", OnPagelayoutSelectPage) \
    E(16, "PAGELAYOUT_SETUP", OnPagelayoutSetup) \
    E(17, "PAGELAYOUT_UPDATEPAGETABS", OnPagelayoutUpdatePageTabs) \
    E(18, "POLLING_SET_ANSWER", OnPollingSetAnswer) \
    E(19, "REFRESH_SELECTION", OnRefreshSelection) \
    E(20, "RUNMODULE", OnRunModule) \
    E(21, "SCALE", OnScale) \
    E(22, "SELECT_CARD_IN_CARDLAYOUT", OnSelectCardInCardlayout) \
    E(23, "SELECT_NEXT_SHIP", OnSelectNextShip) \
    E(24, "SELECT_NEXT_WAREHOUSE", OnSelectNextWarehouse) \
    E(25, "SELECTCARD_FROM_THISSTATE", OnSelectcardFromThisstate) \
    E(26, "SET_ALIGNMENT", OnSetAlignment) \
    E(27, "SET_CAMERA_TO_SELECTION", OnSetCameraToSelection) \
    E(28, "SET_CENTRAL_INTERFACE_SHOWMODE", OnSetCentralInterfaceShowmode) \
    E(29, "SET_EXTENT", OnSetExtent) \
    E(30, "SET_PAUSE", OnSetPause) \
    E(31, "SET_TOGGLE_STATUS", OnSetToggleStatus) \
    E(32, "SET_TOOLTIP_VISIBLE", OnSetTooltipVisible) \
    E(33, "SETACTIVE_FOR_ONEAVAILABLEGUID", OnSetactiveForOneavailableguid) \
    E(34, "SETACTIVESTATUS", OnSetactivestatus) \
    E(35, "SETEDITFIELDCONTENTS", OnSeteditfieldcontents) \
    E(36, "SETEXTENT_FROM_RIGHT", OnSetextentFromRight) \
    E(37, "SETICONTOSELECTEDGUID", OnSetIconToSelectedGUID) \
    E(38, "SETICONTOSELECTEDPLAYER", OnSetIconToSelectedPlayer) \
    E(39, "SETICONTOSELECTEDPLAYEREMBLEM", OnSetIconToSelectedPlayerEmblem) \
    E(40, "SETPROGRESSBARVALUEFROMSLIDER", OnSetprogressbarvaluefromslider) \
    E(41, "SETVISIBLE_FROM_THISSTATE", OnSetvisibleFromThisstate) \
    E(42, "SMALLTALK", OnSmallTalk) \
    E(43, "SORT_LISTBOX", OnSortListbox) \
    E(44, "TAKE_SCREENSHOT", OnTakeScreenshot) \
    E(45, "TOGGLE_MENU", OnToggleMenu) \
    E(46, "FITSIZETOCHILDREN", OnFitSizeToChildren) \
    E(47, "RESTORE_DEFAULT_MENU_STATUS", OnRestoreDefaultMenuStatus) \
    E(48, "SETVISIBLE", OnSetVisible) \
    E(49, "SKIP_INTRO", OnSkipIntro) \
    E(50, "START_SEQUENCE", OnStartSequence)

// The binding of the generic actions: one handler per action, each given
// the message and the context of the window that fired it.
class MainlistenerBase : public CGUIListener
{
public:
    static constexpr int32 kMenuID = MenuNumbers::MenuID(MenuNumbers::kMainlistener);
    static constexpr int32 kEventCount = 50;

    // Registers with the GUI core when one exists.
    MainlistenerBase();
    ~MainlistenerBase() override;

    int32 OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& context) override;
    virtual int32 OnDefault(const CGUIListenerMessage& /*message*/) { return -1; }

#define QUOR_MAINLISTENER_HANDLER(number, name, handler) \
    virtual int32 handler(const CGUIListenerMessage& message, const CGUIEventContext& context) = 0;
    QUOR_MAINLISTENER_EVENTS(QUOR_MAINLISTENER_HANDLER)
#undef QUOR_MAINLISTENER_HANDLER
};

class CMainListener : public MainlistenerBase
{
public:
    // Game speed in 20.12: a quarter, normal and ten times.
    static constexpr int64 kSlowSpeed = 1024;
    static constexpr int64 kNormalSpeed = 4096;
    static constexpr int64 kFastSpeed = 40960;

    // What the listener asks of the main control; a missing entry does
    // nothing (and reads as none).
    struct SHost {
        std::function<CGameEngine*()> m_GameEngine;
        // The main control's game speed in 20.12.
        std::function<int64*()> m_GameSpeed;
        // The developer console's switch "EnableConsole".
        std::function<bool()> m_ConsoleEnabled;
        // Runs one console line; false without a console.
        std::function<bool(const char*)> m_ExecuteConsoleLine;
        std::function<void()> m_TakeScreenshot;
        // Skips the intro video that plays, if any.
        std::function<void()> m_SkipIntro;
        // A key function's state (mode 0: held).
        std::function<bool(const char*, int32)> m_IsActionKeyActive;
    };

    CMainListener() = default;
    void SetHost(SHost host) { m_Host = std::move(host); }

#define QUOR_MAINLISTENER_OVERRIDE(number, name, handler) \
    int32 handler(const CGUIListenerMessage& message, const CGUIEventContext& context) override;
    QUOR_MAINLISTENER_EVENTS(QUOR_MAINLISTENER_OVERRIDE)
#undef QUOR_MAINLISTENER_OVERRIDE

    // The game-speed steps: up from below normal to normal, else to ten
    // times; down from above normal to normal, else to a quarter.
    static int64 IncreasedGameSpeed(int64 speed) { return speed < kNormalSpeed ? kNormalSpeed : kFastSpeed; }
    static int64 DecreasedGameSpeed(int64 speed) { return speed > kNormalSpeed ? kNormalSpeed : kSlowSpeed; }
    // Shift alone 3, Alt alone 2, Control alone 1, none or any combination 0.
    static int32 ModifierSelectMode(bool shift, bool control, bool alt);
    // FITSIZETOCHILDREN's orientation and the size parameters (-1 when empty).
    static int32 FitOrientation(const std::string& text);
    static int32 FitSize(const std::string& text);
    // The small talk's next time, shared by all calls and kept across games.
    static uint32 GetNextSmallTalkTime() { return s_NextSmallTalk; }
    static void SetNextSmallTalkTime(uint32 time) { s_NextSmallTalk = time; }

    // The diplomacy page of the in-game screen is the diplomacy menu's window
    // (hidden when the GUI has none); the escape key closes it.
    bool IsDiplomacyPageShown() const;
    void CloseDiplomacyPage();

private:
    CGameEngine* Engine() const { return m_Host.m_GameEngine ? m_Host.m_GameEngine() : nullptr; }
    int32 GetModifierSelectMode() const;
    bool ConsoleEnabled(const char* action) const;

    SHost m_Host;
    static inline uint32 s_NextSmallTalk = 0;
};
