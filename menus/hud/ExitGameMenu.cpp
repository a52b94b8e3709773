/*
 * Ends the running game from the exit menu and shows the demo's closing slide show. Both quit
 * handlers go through LeaveNow, which may put a safety question first, and only then ask the host
 * to quit or to queue the end-game message. The host's callbacks may be empty, and each is tested
 * before it is called.
 */
#include "menus/hud/ExitGameMenu.h"

#include "gui/core/DelayedActions.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/widgets/GUIWndFrame.h"
#include "menus/hud/SlideShow.h"

CExitGameMenuListener::CExitGameMenuListener() : CGUIListener(kMenuID)
{
    if (CGUICore* core = CGUICore::GetInstance())
        core->RegisterListener(this);
}

CExitGameMenuListener::~CExitGameMenuListener()
{
    if (CGUICore* core = CGUICore::GetInstance())
        core->UnregisterListener(this);
}

int32 CExitGameMenuListener::OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& context)
{
    switch (DispatchHandlerNumber(message, 2)) {
    case 1: return OnQuitToDesktop(context);
    case 2: return OnQuitToMainMenu(context);
    default: return -1;
    }
}

bool CExitGameMenuListener::LeaveNow(const CGUIEventContext& context)
{
    // The question comes before any change, so while it is pending the menu stays open and no game
    // end is reported.
    if (ShowSafetyCheckDialog(&context, this, 0))
        return false;
    if (auto* frame = GetGUIElementMap().GetElementOrDummy<CGUIWndFrame>(CZQString(kFrame)))
        frame->SetVisible(false);
    if (m_Host.m_ReportGameEnd)
        m_Host.m_ReportGameEnd();
    return true;
}

int32 CExitGameMenuListener::OnQuitToDesktop(const CGUIEventContext& context)
{
    // LeaveNow stands first in the condition, so the menu is hidden and the end reported even when
    // the host has no quit callback. The event counts as handled either way.
    if (LeaveNow(context) && m_Host.m_Quit)
        m_Host.m_Quit();
    return 1;
}

int32 CExitGameMenuListener::OnQuitToMainMenu(const CGUIEventContext& context)
{
    if (LeaveNow(context) && m_Host.m_QueueMessage)
        m_Host.m_QueueMessage({kMessageEndGame, 0});
    return 1;
}

void ShowDemoSplashScreen(const std::function<void()>& quit)
{
    CGUICore* core = CGUICore::GetInstance();
    CGUIWnd* desktop = core != nullptr ? core->GetDesktop() : nullptr;
    // Without a desktop no slide show could run out and call quit, so it is called directly.
    if (desktop == nullptr) {
        if (quit)
            quit();
        return;
    }
    auto* show = new CGUIWndSlideShow(CGUIWndCreateParams());
    desktop->AddChild(show);
    show->SetOnFinished(quit);
    if (!show->Load("data/demo/splashscreen.xml") && quit)
        quit();
    show->SetVisible(true, true, false);
}
