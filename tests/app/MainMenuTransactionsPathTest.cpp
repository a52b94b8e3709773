// The online account dialogs of the main menu in the running program,
// headless under the manual clock: the profile page's buttons open them,
// the fields take typed text, and their OK buttons queue the work. Without
// a connection the new online profile is undone; over a fake client whose
// first log-in fails the password dialog asks, holds the queue, and its
// answer lets the retried log-in and the storing run. The download reports
// by popup.

#include "PathSupport.h"
#include "InstallationSupport.h"
#include "GUIProgramPathSupport.h"
#include "WindowInputSupport.h"

#include "app/GameApp.h"
#include "app/MainControl.h"
#include "app/MainFrame.h"
#include "app/UserFolders.h"
#include "engine/files/LooseData.h"
#include "engine/files/ResourceArchive.h"
#include "gui/core/GUIElementMap.h"
#include "gui/managers/GUIWindowStates.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/MainControlListeners.h"
#include "online/OnlineServices.h"
#include "platform/WideString.h"
#include "platform/Window.h"

#include "tests/platform/ManualClock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace
{

constexpr int32 kFlagMainMenu = 0x80;
constexpr int32 kFlagStartUpScreen = 0x40;
constexpr int32 kStoredProfile = 1;
constexpr uint32 kKeyA = 4;

void Inject(Platform::EInputEvent kind, int32 button, int32 x, int32 y, uint32 key = 0,
            const std::u16string& text = std::u16string())
{
    Platform::SInputEvent event;
    event.m_Kind = kind;
    event.m_Button = button;
    event.m_X = x;
    event.m_Y = y;
    event.m_Scancode = key;
    event.m_Text = text;
    g_MainFrame->m_Window->InjectInputEvent(event);
}

bool Click(const char* name, CManualClock& clock)
{
    if (!QuorTest::ClickShownWindow(name))
        return false;
    clock.Advance(1000);
    return true;
}

// Small letters only, each as a key press with the text it types.
void Type(const std::u16string& text)
{
    for (char16_t c : text) {
        const uint32 key = kKeyA + static_cast<uint32>(c - u'a') % 26;
        Inject(Platform::EInputEvent::KeyDown, 0, 0, 0, key);
        Inject(Platform::EInputEvent::Text, 0, 0, 0, 0, std::u16string(1, c));
        Inject(Platform::EInputEvent::KeyUp, 0, 0, 0, key);
    }
}

void Frames(CGameApp& app, int32 count)
{
    for (int32 i = 0; i < count; ++i)
        app.RunFrame();
}

using QuorTest::Shown;

// The text of the shown information popup; 0 while it is hidden.
int32 PopupText()
{
    const auto* label = dynamic_cast<CGUIWndLabel*>(GetGUIElementMap().FindWnd("POPUP_INFO_TEXT_LABEL"));
    return Shown("POPUP_INFO") && label != nullptr ? label->GetTextGUID() : 0;
}

std::set<std::string> ProfileFiles()
{
    std::set<std::string> files;
    std::error_code error;
    const std::string folder = Platform::ToNativePath(GetProfilesFolder().GetString());
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == ".profile")
            files.insert(entry.path().filename().string());
    return files;
}

// Frames until the main menu's start card shows, then the profile page.
bool OpenProfilePage(CGameApp& app, CManualClock& clock)
{
    app.BeginFrameLoop();
    for (int32 i = 0; i < 120 && (g_MainControl->m_Flags & kFlagMainMenu) == 0; ++i) {
        app.RunFrame();
        clock.Advance(250);
    }
    Frames(app, 3);
    if ((g_MainControl->m_Flags & kFlagMainMenu) == 0 || (g_MainControl->m_Flags & kFlagStartUpScreen) != 0)
        return false;
    if (!Click("MAIN_MENU_START_PROFILES_BUTTON", clock))
        return false;
    Frames(app, 3);
    return true;
}

// Every request succeeds but the log-ins, which answer from their list in
// turn while it lasts.
class CPathClient : public IOnlineClient
{
public:
    EOnlineResult Begin(SOnlineRequest& request) override
    {
        m_Requests.push_back(request);
        if (request.m_Kind == EOnlineTaskKind::Login && !m_LoginResults.empty()) {
            const EOnlineResult result = m_LoginResults.front();
            m_LoginResults.erase(m_LoginResults.begin());
            return result;
        }
        return EOnlineResult::Succeeded;
    }
    EOnlineResult Poll(SOnlineRequest& /*request*/) override { return EOnlineResult::NoConnection; }
    std::vector<EOnlineTaskKind> Kinds(size_t from = 0) const
    {
        std::vector<EOnlineTaskKind> kinds;
        for (size_t i = from; i < m_Requests.size(); ++i)
            kinds.push_back(m_Requests[i].m_Kind);
        return kinds;
    }
    std::vector<SOnlineRequest> m_Requests;
    std::vector<EOnlineResult> m_LoginResults;
};

int32 UseOnlineDialogs(CManualClock& clock)
{
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    if (!QuorTest::WriteExpectedArchives())
        return 2;
    CPathClient client;
    CGameApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    if (IsDataModified())
        return 7;
    if (!OpenProfilePage(app, clock))
        return 4;
    CPlayerProfiles* profiles = g_MainControl->m_PlayerProfiles;
    COnlineServiceWrapper* service = g_MainControl->m_OnlineService;
    if (profiles == nullptr || service == nullptr || profiles->GetCurrentProfileID() != kStoredProfile)
        return 5;

    // No connection: the new online profile goes again, the first one is current.
    if (!Click("MAIN_MENU_CREATE_ONLINE_PROFILE_BUTTON", clock))
        return 10;
    Frames(app, 2);
    if (!Shown("MAIN_MENU_PROFILE_ONLINE_ACCOUNT_DLG"))
        return 11;
    if (!Click("PROFILE_ONLINE_ACCOUNT_USERNAME", clock))
        return 12;
    Frames(app, 1);
    Type(u"acc");
    Frames(app, 2);
    if (!Click("MAIN_MENU_PROFILE_ONLINE_ACCOUNT_OK_BUTTON", clock))
        return 13;
    Frames(app, 12);
    if (Shown("MAIN_MENU_PROFILE_ONLINE_ACCOUNT_DLG") || Shown("MAIN_MENU_ONLINE_STATUS") ||
        Shown("MAIN_MENU_CHANGE_PASSWORD_DLG") || !service->IsEmpty())
        return 14;
    if (g_MainControl->m_OnlineAccountListener->GetPreviousProfileID() != kStoredProfile ||
        profiles->GetProfileCount() != 1 || profiles->GetCurrentProfileID() != kStoredProfile ||
        ProfileFiles() != std::set<std::string>{"1.profile"})
        return 15;
    if (CGUIWindowStates::GetInstance().GetMousePointer() != 1)
        return 16;

    // A fake service whose first log-in fails: the password dialog asks and
    // the queue holds until it is answered.
    service->SetClient(&client);
    client.m_LoginResults = {EOnlineResult::Failed};
    if (!Click("MAIN_MENU_CREATE_ONLINE_PROFILE_BUTTON", clock))
        return 20;
    Frames(app, 2);
    if (!Click("MAIN_MENU_PROFILE_ONLINE_ACCOUNT_OK_BUTTON", clock))
        return 21;
    Frames(app, 12);
    if (!Shown("MAIN_MENU_CHANGE_PASSWORD_DLG") || service->m_Paused == 0 || Shown("MAIN_MENU_ONLINE_STATUS"))
        return 22;
    if (client.Kinds() != std::vector<EOnlineTaskKind>{EOnlineTaskKind::Login} ||
        !(client.m_Requests[0].m_Account == CZQStringW(u"acc")))
        return 23;
    if (!Click("MAIN_MENU_CHANGE_PASSWORD_TEXT_BOX", clock))
        return 24;
    Frames(app, 1);
    Type(u"right");
    Frames(app, 2);
    if (!Click("MAIN_MENU_PROFILE_CHANGE_NAME_OK_BUTTON1", clock))
        return 25;
    Frames(app, 12);
    if (Shown("MAIN_MENU_CHANGE_PASSWORD_DLG") || service->m_Paused != 0 || !service->IsEmpty() ||
        Shown("MAIN_MENU_ONLINE_STATUS"))
        return 26;
    const std::vector<EOnlineTaskKind> retried = {EOnlineTaskKind::Login, EOnlineTaskKind::Logout,
                                                  EOnlineTaskKind::Login, EOnlineTaskKind::Replacement,
                                                  EOnlineTaskKind::Logout};
    if (client.Kinds() != retried || !(client.m_Requests[2].m_Password == CZQStringW(u"right")))
        return 27;
    const int32 made = profiles->GetCurrentProfileID();
    if (profiles->GetProfileCount() != 2 || made == kStoredProfile ||
        !(profiles->GetCurrentOnlineAccountName() == CZQStringW(u"acc")) ||
        ProfileFiles() != std::set<std::string>{"1.profile", std::to_string(made) + ".profile"})
        return 28;
    if (!(g_MainControl->m_AccountStore->GetPassword(CZQStringW(u"acc")) == CZQStringW(u"right")))
        return 29;

    // The download of the account's profiles: none comes, so none is added.
    const size_t asked = client.m_Requests.size();
    if (!Click("MAIN_MENU_DOWNLOAD_ONLINE_PROFILES_BUTTON", clock))
        return 30;
    Frames(app, 2);
    if (!Shown("MAIN_MENU_DOWNLOAD_PROFILES_DLG") || !Click("PROFILE_DOWNLOAD_ONLINE_ACCOUNT_USERNAME", clock))
        return 31;
    Frames(app, 1);
    Type(u"acc");
    Frames(app, 2);
    if (!Click("MAIN_MENU_DOWNLOAD_PROFILES_OK_BUTTON", clock))
        return 32;
    Frames(app, 12);
    if (client.Kinds(asked) !=
        std::vector<EOnlineTaskKind>{EOnlineTaskKind::Login, EOnlineTaskKind::Download, EOnlineTaskKind::Logout})
        return 33;
    if (Shown("MAIN_MENU_DOWNLOAD_PROFILES_DLG") || Shown("MAIN_MENU_ONLINE_STATUS") || PopupText() != 104257 ||
        profiles->GetProfileCount() != 2)
        return 34;
    service->SetClient(nullptr);
    return 0;
}

// The bundled game ships loose data: its start counts the data as modified,
// so the profile page offers no online profile and a click on the button
// opens nothing.
int32 LooseDataOffersNoOnlineProfile(CManualClock& clock)
{
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    CGameApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    if (!IsDataModified())
        return 4;
    if (!OpenProfilePage(app, clock))
        return 5;
    CGUIWnd* button = GetGUIElementMap().FindWnd("MAIN_MENU_CREATE_ONLINE_PROFILE_BUTTON");
    if (button == nullptr || !button->IsVisible(true) || button->IsEnabled())
        return 6;
    if (!Click("MAIN_MENU_CREATE_ONLINE_PROFILE_BUTTON", clock))
        return 7;
    Frames(app, 3);
    if (Shown("MAIN_MENU_PROFILE_ONLINE_ACCOUNT_DLG"))
        return 8;
    if (g_MainControl->m_PlayerProfiles == nullptr || g_MainControl->m_PlayerProfiles->GetProfileCount() != 1)
        return 9;
    return 0;
}

class MainMenuTransactionsPathTest : public GUIProgramPathTest
{
};

} // namespace

TEST_F(MainMenuTransactionsPathTest, TheOnlineDialogsQueueTheirWorkAndAFailedLogInAsksThePassword)
{
    RunInChild([](CManualClock& clock) { return UseOnlineDialogs(clock); });
}

TEST_F(MainMenuTransactionsPathTest, OnLooseDataTheProfilePageOffersNoOnlineProfile)
{
    RunInChild([](CManualClock& clock) { return LooseDataOffersNoOnlineProfile(clock); });
}
