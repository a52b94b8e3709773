// The main menu's web links (portal, account creation, licence agreement,
// any address of a GUI definition) and the answer to the survey question
// asked when the player quits.
//
// Pages open in the system's browser through the main control, which opens
// web addresses only (http and https) and never through a shell: the
// address may come from a modified GUI definition.

#include "menus/mainmenu/MainMenuListener.h"

#include "data/AssetDefinitions.h"
#include "data/PropertyGroupsGUIBalancing.h"
#include "gui/core/GUICore.h"
#include "gui/text/TextEngine.h"
#include "menus/mainmenu/MainMenuHost.h"

namespace
{
// The entries of the web link table.
constexpr int32 kWebPortal = 0;
constexpr int32 kAccountCreation = 1;
constexpr int32 kEula = 3;
} // namespace

bool CMainMenuListener::OpenWebLink(int32 link)
{
    if (link < 0 || link >= kWebLinkCount || g_GUIBalancing == nullptr || m_Host == nullptr)
        return false;
    CGUICore* core = CGUICore::GetInstance();
    CTextEngine* texts = core != nullptr ? core->GetTextEngine() : nullptr;
    if (texts == nullptr)
        return false;
    const CZQStringW address = texts->GetText(static_cast<uint32>(g_GUIBalancing->GetLinks2Web20(link).m_URL));
    return m_Host->OpenWebPage(address, true);
}

int32 CMainMenuListener::OnGotowebportal(const CGUIEventContext& /*context*/)
{
    OpenWebLink(kWebPortal);
    return 1;
}

int32 CMainMenuListener::OnGotocreatewebaccount(const CGUIEventContext& /*context*/)
{
    OpenWebLink(kAccountCreation);
    return 1;
}

int32 CMainMenuListener::OnGotoEula(const CGUIEventContext& /*context*/)
{
    OpenWebLink(kEula);
    return 1;
}

int32 CMainMenuListener::OnOpenwebsite(const CZQString& address, const CGUIEventContext& /*context*/)
{
    // An address that can not be opened is not reported.
    if (m_Host != nullptr)
        m_Host->OpenWebPage(CZQStringW(address.GetString()), false);
    return 1;
}

int32 CMainMenuListener::OnTesSurveyAction(int32 answer, const CGUIEventContext& /*context*/)
{
    // 0: the survey page opens at the program's end (-2); 2: never ask again (-1).
    if (m_Host == nullptr)
        return 1;
    if (answer == 0)
        m_Host->SetTesSurveyTime(-2);
    else if (answer == 2)
        m_Host->SetTesSurveyTime(-1);
    m_Host->RequestProgramQuit();
    return 1;
}
