/*
 * Connects text commands to engine, GUI and menu actions through dispatcher nodes. The
 * constructors register names, numeric ids and parameter descriptions; Dispatch then receives an
 * id, reads the arguments by zero-based position and returns the reply as text. The nodes keep
 * plain pointers to the main control and the menu manager and test them when a command runs, so a
 * command can arrive while its target does not exist. A new command needs both a registration and
 * a branch in the same node's Dispatch.
 */
#include "app/DispatcherRoot.h"

#include "Game/GameEngine/GameEngine.h"
#include "app/Console.h"
#include "app/KeyFunctionTable.h"
#include "app/MainControl.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/definitions/GUIControlCreator.h"
#include "gui/input/KeyDef.h"
#include "gui/managers/MenuManager.h"
#include "gui/text/TextEngine.h"
#include "gui/widgets/GUIWndVideoPanel.h"
#include "menus/hud/IngameMenus.h"
#include "menus/mainmenu/MainMenuListener.h"
#include "menus/texttags/TextTagProcessor.h"

// The pointer is stored without a test, because Dispatch checks it in the branches that use it.
CDispatcherRoot::CDispatcherRoot(CMainControl* mainControl) : CDispatcher(""), m_MainControl(mainControl)
{
    RegisterCommand("quicksave", CMD_QUICKSAVE, 0);
    RegisterCommand("quickload", CMD_QUICKLOAD, 0);
    RegisterCommand("openactionarchive", CMD_OPENACTIONARCHIVE, 0);
    RegisterCommand("openobjectlist", CMD_OPENOBJECTLIST, 0);
    // The last argument is the parameter count, and the AddParameter calls that follow must match
    // it in number and order. Here one call follows, while bind below has three.
    RegisterCommand("togglesimplecammode", CMD_TOGGLESIMPLECAMMODE, 1);
    AddParameter(PARAM_INT, "off/on");
    RegisterCommand("bind", CMD_BIND, 3);
    AddParameter(PARAM_STRING, "Tastencode");
    AddParameter(PARAM_STRING, "Konsolenkommando");
    AddParameter(PARAM_INT, "Keyboardlayout");
    RegisterCommand("showbinds", CMD_SHOWBINDS, 0);
    RegisterCommand("dumpkeyboardlayout", CMD_DUMPKEYBOARDLAYOUT, 0);
    RegisterCommand("reloadtexts", CMD_RELOADTEXTS, 0);
    RegisterCommand("textprocessing", CMD_TEXTPROCESSING, 0);
    RegisterCommand("starttextbrowsing", CMD_STARTTEXTBROWSING, 1);
    AddParameter(PARAM_STRING, "window");
    RegisterCommand("steptextbrowsing", CMD_STEPTEXTBROWSING, 0);
    RegisterCommand("revealhiddentitles", CMD_REVEALHIDDENTITLES, 1);
    AddParameter(PARAM_INT, "off/on");
    RegisterCommand("resetmenuscene", CMD_RESETMENUSCENE, 0);
}

// The reply is text for the caller: "ok", a result or a failure message. Commands whose target is
// missing mostly answer with NotAvailableReply, but some still say "ok", so "ok" does not prove
// that something changed.
CZQString CDispatcherRoot::Dispatch(int32 commandId)
{
    // Cases with initialised locals have their own braces, since C++ does not allow a jump to a
    // later case label past such an initialisation in the same scope.
    switch (commandId) {
    case CMD_QUICKSAVE:
    case CMD_QUICKLOAD: {
        // The end-game screen keeps the finished game as it is.
        if (!m_MainControl)
            return NotAvailableReply();
        const CGameEngine* engine = m_MainControl->m_GameEngine;
        // Both commands stop here with "ok" and neither save nor load. A missing engine does not
        // stop them: the request still goes to the main control.
        if (engine && engine->IsEndGameScreenShown())
            return CZQString("ok");
        // Loading passes on the main control's own reply, while saving below answers "ok" whatever
        // happens.
        if (commandId == CMD_QUICKLOAD)
            return m_MainControl->QuickLoad(false);
        m_MainControl->QuickSave();
        return CZQString("ok");
    }
    // This goes through the window's name alone, so it needs no main control, unlike the object
    // list below.
    case CMD_OPENACTIONARCHIVE:
        IngameMenus::ShowWindowByName("toggle", "ACTION_BUTTON_BOOK_FRAME", 0);
        return CZQString("ok");
    case CMD_OPENOBJECTLIST:
        if (!m_MainControl)
            return NotAvailableReply();
        IngameMenus::ToggleIngameMenu(m_MainControl->m_GameEngine, "OBJECT_LIST_MENU");
        return CZQString("ok");
    case CMD_TOGGLESIMPLECAMMODE:
        // The argument is asked for but not read: the switch always flips.
        if (m_MainControl != nullptr && m_MainControl->m_GameEngine != nullptr)
            m_MainControl->m_GameEngine->ToggleSimpleCameraMode();
        return CZQString("ok");
    case CMD_BIND: {
        CZQString keyText;
        CZQString line;
        // Starts below the valid range, so a layout that was never filled in is refused by the
        // range check below instead of passing as layout 0.
        int32 layout = -1;
        GetStringParam(0, keyText);
        GetStringParam(1, line);
        GetIntParam(2, layout);
        CConsole* console = m_MainControl != nullptr ? m_MainControl->m_Console : nullptr;
        // The console takes the command line first and the key second, the reverse of the order in
        // which the user types them. Both are strings, so the compiler would not notice a swap.
        if (console != nullptr)
            return console->Bind(line, keyText, layout);
        // Without a console the layout is still checked first.
        return layout < 0 || layout >= CKeyFunctionTable::kLayoutCount ? CZQString("unknown Keyboardlayout")
                                                                        : NotAvailableReply();
    }
    case CMD_DUMPKEYBOARDLAYOUT: {
        // The file is written and named; no program is started to show it.
        const CZQString path = DumpKeyboardLayout();
        // An empty path is the sign of failure; otherwise the reply is the path itself, not "ok".
        return path.IsEmpty() ? CZQString("failed") : path;
    }
    case CMD_RELOADTEXTS:
    case CMD_TEXTPROCESSING: {
        CGUICore* core = CGUICore::GetInstance();
        CTextEngine* texts = core != nullptr ? core->GetTextEngine() : nullptr;
        if (texts == nullptr)
            return NotAvailableReply();
        if (commandId == CMD_RELOADTEXTS) {
            texts->ReadConfiguration("localisation.xml", "");
            // The re-read gave the earlier fonts back: the kept one is fetched anew.
            if (m_MainControl != nullptr && m_MainControl->m_ConsoleFont != nullptr)
                m_MainControl->m_ConsoleFont = texts->GetFontContainer(CZQString("ConsoleFont"));
            return CZQString("ok");
        }
        texts->SetTagProcessingActive(!texts->IsTagProcessingActive());
        // The state is read back after the flip, so the reply names the new state: if processing
        // was off, the text says enabled.
        return CZQString(texts->IsTagProcessingActive() ? "ok - textprocessing enabled"
                                                        : "ok - textprocessing disabled");
    }
    case CMD_STARTTEXTBROWSING:
    case CMD_STEPTEXTBROWSING: {
        CTextTagProcessor* tags = m_MainControl != nullptr ? m_MainControl->m_TextTagProcessor : nullptr;
        if (tags == nullptr)
            return NotAvailableReply();
        if (commandId == CMD_STEPTEXTBROWSING) {
            tags->StepTextBrowsing();
        } else {
            CZQString window;
            GetStringParam(0, window);
            tags->StartTextBrowsing(window);
        }
        return CZQString("ok");
    }
    case CMD_REVEALHIDDENTITLES: {
        CMainMenuListener* menu = m_MainControl != nullptr ? m_MainControl->m_MainMenuListener : nullptr;
        int32 reveal = 0;
        // The menu is tested first, so the argument is not read without one. A missing menu and an
        // unreadable number give the same reply.
        if (menu == nullptr || !GetIntParam(0, reveal))
            return NotAvailableReply();
        // Any value other than 0 reveals the titles, so 2 or -1 act like 1.
        menu->SetRevealHiddenTitles(reveal != 0);
        return CZQString("ok");
    }
    case CMD_RESETMENUSCENE:
        if (m_MainControl == nullptr)
            return NotAvailableReply();
        m_MainControl->ResetMainMenuScene();
        return CZQString("ok");
    case CMD_SHOWBINDS:
    default:
        return CZQString();
    }
}

CDispatcherMenuManager::CDispatcherMenuManager(const char* name, CMenuManager* menuManager)
    : CDispatcher(name), m_MenuManager(menuManager)
{
    RegisterCommand("ToggleAllCheckValidation", CMD_TOGGLEALLCHECKVALIDATION, 0);
    RegisterCommand("CreateControl", CMD_CREATECONTROL, 3);
    AddParameter(PARAM_INT, "type");
    AddParameter(PARAM_STRING, "parent");
    AddParameter(PARAM_STRING, "name");
    // The video panel's zoom and list, by the panel's access id.
    RegisterCommand("VideoZoomIn", CMD_VIDEOZOOMIN, 1);
    AddParameter(PARAM_STRING, "videopanel");
    RegisterCommand("VideoZoomOut", CMD_VIDEOZOOMOUT, 1);
    AddParameter(PARAM_STRING, "videopanel");
    RegisterCommand("VideoLoad", CMD_VIDEOLOAD, 1);
    AddParameter(PARAM_STRING, "videopanel");
}

CZQString CDispatcherMenuManager::Dispatch(int32 commandId)
{
    if (commandId == CMD_CREATECONTROL) {
        int32 type = 0;
        CZQString parent;
        CZQString name;
        CGUIControlCreator* creator = m_MenuManager != nullptr ? m_MenuManager->GetControlCreator() : nullptr;
        // All three arguments and the creator must be there before anything is created; the first
        // one missing ends the test with "failed".
        if (!GetIntParam(0, type) || !GetStringParam(1, parent) || !GetStringParam(2, name) || creator == nullptr)
            return CZQString("failed");
        const int32 result = creator->CreateControl(type, parent.GetString(), name.GetString());
        // A result other than kDone is returned as its decimal number, so the caller can tell the
        // creator's failures apart from the plain "failed" above.
        return result == CGUIControlCreator::kDone ? CZQString("ok") : CZQString(std::to_string(result).c_str());
    }
    // The three video commands share one panel lookup. The last branch below is a plain else, so
    // another id added to this condition would load videos unless it gets a branch of its own.
    if (commandId == CMD_VIDEOZOOMIN || commandId == CMD_VIDEOZOOMOUT || commandId == CMD_VIDEOLOAD) {
        CZQString name;
        CGUIWndVideoPanel* panel = nullptr;
        // The element must be found under the given id and the panel pointer must be set,
        // otherwise no panel method is called.
        if (!GetStringParam(0, name) || !GetGUIElementMap().GetElement(name, panel) || panel == nullptr)
            return CZQString("failed");
        if (commandId == CMD_VIDEOZOOMIN)
            panel->ZoomIn();
        else if (commandId == CMD_VIDEOZOOMOUT)
            panel->ZoomOut();
        else
            panel->LoadVideos();
        return CZQString("ok");
    }
    // Ids handled above have already returned, so only the toggle command passes this point.
    if (commandId != CMD_TOGGLEALLCHECKVALIDATION)
        return CZQString("unknown command");
    // The toggle acts on the global main control and flips the GUI's hidden state; the menu
    // manager is not involved. Without a main control nothing changes, yet the reply is still
    // "ok".
    if (g_MainControl != nullptr)
        g_MainControl->ToggleGUIHidden();
    return CZQString("ok");
}

// No command is registered, so no id ever arrives at these two nodes.
CZQString CDispatcherZQ3DEngine::Dispatch(int32) { return CZQString(); }

CZQString CDispatcherSoundManager::Dispatch(int32) { return CZQString(); }
