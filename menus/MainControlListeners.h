#pragma once
// The GUI listeners of the main menu and the in-game screens that the main
// control owns, and the highscore table.
//
// TODO: least forms for the main control: the listeners other than the
// safety-check dialog's, the loading screen's, the exit menu's and the
// system messages' bind no window and handle no event; the highscore
// table reads and writes no file. They come with the HUD, information-menu
// and main-menu subsystems.

#include "engine/base/ZQString.h"
#include "gui/core/DelayedActions.h"
#include "gui/core/GUIListener.h"
#include "gui/core/MenuNumbers.h"
#include "gui/input/KeyDef.h"
#include "menus/hud/ExitGameMenu.h"
#include "menus/hud/EventHook.h"
#include "menus/hud/FullscreenDialogsMenu.h"
#include "menus/hud/LoadingScreen.h"
#include "menus/hud/SafetyCheckDialog.h"
#include "menus/hud/SaveDialog.h"
#include "menus/SystemMessages.h"
#include "platform/PlatformTypes.h"

#include <vector>

class CMainListener
{
public:
    // The diplomacy page of the in-game screen.
    // TODO: least form (issue "HUD tool bar, world window and placement"):
    // no page is built; only its shown state is kept.
    bool IsDiplomacyPageShown() const { return m_DiplomacyPageShown; }
    void CloseDiplomacyPage() { m_DiplomacyPageShown = false; }
    bool m_DiplomacyPageShown = false;
};

class CMainMenuListener
{
public:
    // Opens a page of the main menu (0 the start page).
    void OpenPage(int32 page) { m_Page = page; }
    // Asks the main menu to show one of its cards.
    void ShowCard(const char* card) { m_Card = card; }
    // The main menu after a game: its windows, background video and pages.
    // TODO: least form (issue "Main menu"): the windows are not loaded; the
    // start page is opened.
    void Reload(bool reload)
    {
        (void)reload;
        m_Page = 0;
    }
    // One stage of the start-up screen while no intro video plays.
    // TODO: least form (user-interface start, no issue yet): the start-up
    // screen's stages and the intro video are not built; the stages are counted.
    void AdvanceStartUpScreen() { ++m_StartUpStage; }
    int32 m_StartUpStage = 0;
    int32 m_Page = -1;
    CZQString m_Card;

    // A modal dialog of the main menu (its index, -1 none) takes every key.
    // TODO: least form (issue "Main menu frame and the program's start into
    // it"): no dialog is built; the keys it is given are kept.
    int32 m_DialogIndex = -1;
    void HandleKey(const CKeyDef& key) { m_DialogKeys.push_back(key); }
    std::vector<CKeyDef> m_DialogKeys;
    // Closes the open page; false when none is open.
    bool CloseCurrentPage()
    {
        if (m_Page < 0)
            return false;
        m_Page = -1;
        return true;
    }
    // One page back. TODO: least form (same issue): no page history is
    // kept; the steps back are counted.
    void GoBackPage() { ++m_PagesBack; }
    int32 m_PagesBack = 0;
};

class CUploadDialogListener
{
};

class CMainMenuDownloadProfilesDlgListener
{
};

class CMainMenuProfileOnlineAccountDlgListener
{
};

class CMainMenuChangePasswordDlgListener
{
};

class CMainMenuProfileChangeNameListener
{
};

class CPopupApplyGraphicsSettings
{
};

class CHighscoreTable
{
public:
    struct SEntry {
        CZQStringW m_Name;
        int32 m_Value1 = 0;
        int32 m_Value2 = 0;
    };
    void AddEntry(const CZQStringW& name, int32 value1, int32 value2) { m_Entries.push_back({name, value1, value2}); }
    const std::vector<SEntry>& GetEntries() const { return m_Entries; }

private:
    std::vector<SEntry> m_Entries;
};
