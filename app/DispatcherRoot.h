#pragma once
// The main control's nodes of the console tree: the root with its general
// commands and the menu-system node "MENU". Their commands act at once on
// the main control and the GUI; none changes the simulation.

#include "app/Dispatcher.h"

class CMainControl;
class CMenuManager;

class CDispatcherRoot : public CDispatcher
{
public:
    enum ECommand : int32 {
        CMD_QUICKSAVE = 93,
        CMD_QUICKLOAD = 94,
        CMD_OPENACTIONARCHIVE = 142,
        CMD_OPENOBJECTLIST = 143,
        CMD_TOGGLESIMPLECAMMODE = 53,
        CMD_BIND = 9,
        CMD_SHOWBINDS = 10,
        CMD_DUMPKEYBOARDLAYOUT = 144,
        CMD_RELOADTEXTS = 145,
        CMD_TEXTPROCESSING = 146,
        CMD_STARTTEXTBROWSING = 147,
        CMD_STEPTEXTBROWSING = 148,
        CMD_REVEALHIDDENTITLES = 149,
        CMD_RESETMENUSCENE = 150,
    };

    // Registers the root commands under the empty name.
    explicit CDispatcherRoot(CMainControl* mainControl);
    CZQString Dispatch(int32 commandId) override;

    CMainControl* GetMainControl() const { return m_MainControl; }

private:
    CMainControl* m_MainControl;
};

// The render engine's and the sound manager's console nodes: they carry no
// command, so a line sent to them answers that the method does not exist.
class CDispatcherZQ3DEngine : public CDispatcher
{
public:
    explicit CDispatcherZQ3DEngine(CMainControl* mainControl)
        : CDispatcher("ZQ3DENGINE"), m_MainControl(mainControl)
    {
    }
    CZQString Dispatch(int32 commandId) override;
    CMainControl* GetMainControl() const { return m_MainControl; }

private:
    CMainControl* m_MainControl;
};

class CDispatcherSoundManager : public CDispatcher
{
public:
    CDispatcherSoundManager() : CDispatcher("sound") {}
    CZQString Dispatch(int32 commandId) override;
};

class CDispatcherMenuManager : public CDispatcher
{
public:
    enum ECommand : int32 {
        CMD_TOGGLEALLCHECKVALIDATION = 12,
        CMD_CREATECONTROL = 13,
        CMD_VIDEOZOOMIN = 14,
        CMD_VIDEOZOOMOUT = 15,
        CMD_VIDEOLOAD = 16,
    };

    CDispatcherMenuManager(const char* name, CMenuManager* menuManager);
    CZQString Dispatch(int32 commandId) override;

private:
    CMenuManager* m_MenuManager;
};
