// The main menu's reactions to the online tasks' events.

#include "menus/mainmenu/MainMenuTransactionAdapter.h"

#include "gui/managers/GUIWindowStates.h"
#include "menus/mainmenu/MainMenuListener.h"

namespace
{

// Turns numbered task events into changes of one shared status window and the mouse pointer.
// ShowMainMenuOnlineStatus opens the window, progress events only exchange its text, and a final
// event closes it and may open the info popup. The two derived listeners handle a few types first
// and pass the rest to the adapter.
constexpr int32 kPointerNormal = 1;
constexpr int32 kPointerBusy = 43;

} // namespace

// Leaves the busy pointer on until CloseOnlineStatusWithMessage restores the normal one, so a task
// that opens the window must end in an event that closes it.
void ShowMainMenuOnlineStatus()
{
    CGUIWindowStates& windows = CGUIWindowStates::GetInstance();
    windows.SetLabelTextId(CMainMenuTransactionAdapter::kStatusLabel, 104251);
    windows.SetVisible(CMainMenuTransactionAdapter::kStatusFrame, true);
    windows.SetMousePointer(kPointerBusy);
}

// Changes the text only; it does not show a hidden window.
void CMainMenuTransactionAdapter::ShowStatusText(int32 textGUID)
{
    CGUIWindowStates::GetInstance().SetLabelTextId(kStatusLabel, textGUID);
}

void CMainMenuTransactionAdapter::CloseOnlineStatusWithMessage(int32 textGUID)
{
    CGUIWindowStates& windows = CGUIWindowStates::GetInstance();
    windows.SetVisible(kStatusFrame, false);
    windows.SetMousePointer(kPointerNormal);
    // 0 stands for no message, which is how CloseOnlineStatus ends the window without a popup.
    if (textGUID != 0) {
        windows.SetVisible("POPUP_INFO", true);
        windows.SetLabelTextId("POPUP_INFO_TEXT_LABEL", textGUID);
    }
}

// Types not listed here leave the window and its text as they are.
void CMainMenuTransactionAdapter::OnTransactionEventType(int32 type)
{
    switch (type) {
    case 2:
        CloseOnlineStatusWithMessage(104261);
        break;
    case 4:
        ShowStatusText(104252);
        break;
    case 6:
        RequestMainMenuPassword(*this);
        break;
    case 7:
        ShowStatusText(104254);
        break;
    case 12:
    case 28:
        ShowStatusText(104259);
        break;
    case 14:
    case 30:
        CloseOnlineStatusWithMessage(104260);
        break;
    case 16:
        ShowStatusText(104255);
        break;
    case 18:
        CloseOnlineStatusWithMessage(104256);
        break;
    // These types end the window without a message. A derived listener that wants one, as the
    // profile deletion does for 22, must catch the type before it gets here.
    case 13:
    case 15:
    case 17:
    case 19:
    case 22:
    case 29:
    case 31:
        CloseOnlineStatus();
        break;
    default:
        break;
    }
}

void CMainMenuDeleteProfileListener::OnTransactionEventType(int32 type)
{
    switch (type) {
    case 20:
        ShowStatusText(104263);
        break;
    case 21:
        // Without a connection nothing follows that would close the window;
        // the local profile stays.
        CloseOnlineStatus();
        break;
    case 22:
        CloseOnlineStatusWithMessage(104264);
        break;
    case 23:
        // The profile list's own listener, added first, has deleted the profile.
        CloseOnlineStatus();
        // The pages are refreshed only in this case, because the other results leave the profile
        // in the list.
        if (m_Owner != nullptr) {
            m_Owner->UpdateProfileList();
            m_Owner->UpdateCharacterPage();
        }
        break;
    default:
        CMainMenuTransactionAdapter::OnTransactionEventType(type);
        break;
    }
}

// Adds the waiting game start to the adapter's reactions. Types 17, 18 and 19 each clear
// m_StartWaitsForProfile, so a start that was waiting is used or dropped once and a later event
// can not launch it.
void CMainMenuListener::OnTransactionEventType(int32 type)
{
    switch (type) {
    case 17:
        CloseOnlineStatus();
        m_StartWaitsForProfile = false;
        break;
    case 18:
        CloseOnlineStatusWithMessage(104256);
        m_StartWaitsForProfile = false;
        break;
    case 19:
        CloseOnlineStatus();
        // Both are needed: a start must be waiting and the profile must be ready by now. Otherwise
        // the event only closes the window.
        if (m_StartWaitsForProfile && IsCurrentProfileReady())
            StartGame();
        m_StartWaitsForProfile = false;
        break;
    default:
        // The qualified name calls the adapter's own version; a plain call would be virtual and
        // come back to this method without end.
        CMainMenuTransactionAdapter::OnTransactionEventType(type);
        break;
    }
}
