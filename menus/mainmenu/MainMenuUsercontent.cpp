// The user-content card: its list of the player's scenarios, the disclaimer
// asked once a run, the selected entry and the start of a scenario.
//
// TODO: the rows of the card (UPDATE_USERCONTENT_DIALOG and the row windows
// of a selected entry) come with the main menu's remaining cards, whose
// issue is not filed yet; until then the list is made and started from, and
// no row shows it.

#include "menus/mainmenu/MainMenuListener.h"

#include "gui/core/GUICore.h"

namespace
{
const char* const kDisclaimerDialog = "MAIN_MENU_USERCONTENT_DISCLAIMER_DIALOG";
}

int32 CMainMenuListener::OnInitUsercontentDialog(const CGUIEventContext& /*context*/)
{
    // The old list's thread is stopped and joined before the new one scans.
    m_UsercontentList.reset();
    CMainMenuHost* host = m_Host;
    const CZQStringW folder = host != nullptr ? host->GetUserContentFolder() : CZQStringW();
    m_UsercontentList = std::make_unique<CUsercontentListUpdater>(
        folder,
        [host](const CZQStringW& path) {
            if (host != nullptr)
                host->LoadSavegame(path);
        },
        [host](int32 textId) {
            if (host != nullptr)
                host->ShowPopupInfo(textId);
        });
    SelectUsercontent(-1);
    if (m_UsercontentDisclaimerAccepted)
        return 1;
    if (CGUICore* core = CGUICore::GetInstance())
        core->QueueSetVisible(kDisclaimerDialog, true, true, false);
    return 1;
}

int32 CMainMenuListener::OnAcceptUsercontentDisclaimer(const CGUIEventContext& /*context*/)
{
    m_UsercontentDisclaimerAccepted = true;
    return 1;
}

int32 CMainMenuListener::OnRejectUsercontentDisclaimer(const CGUIEventContext& /*context*/)
{
    PopCard();
    return 1;
}

int32 CMainMenuListener::OnUsercontentAction(int32 action, int32 id, const CGUIEventContext& /*context*/)
{
    if (action == 0)
        SelectUsercontent(id);
    else if (action == 1 && m_UsercontentList != nullptr)
        m_UsercontentList->StartEntry(id);
    return 1;
}

void CMainMenuListener::SelectUsercontent(int32 id)
{
    if (id == m_SelectedUsercontent)
        return;
    m_SelectedUsercontent = id;
}
