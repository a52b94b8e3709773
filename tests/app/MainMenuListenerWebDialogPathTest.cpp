// The web dialog in the running program, headless under the manual clock:
// no web companion runs on this platform, so the start card's web button of
// a profile with a synchronised online account brings the popup that says
// the companion is missing, and no card opens; a row's transfer says the same.

#include "GUIProgramPathSupport.h"
#include "WindowInputSupport.h"

#include "app/GameApp.h"
#include "app/MainControl.h"
#include "app/MainFrame.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/managers/GUIWindowStates.h"
#include "gui/widgets/GUIWndButton.h"
#include "menus/mainmenu/MainMenuListener.h"
#include "online/OnlineStorageInterface.h"
#include "online/PlayerProfiles.h"
#include "platform/Window.h"

#include "tests/platform/ManualClock.h"

#include <gtest/gtest.h>

namespace
{

constexpr int32 kFlagMainMenu = 0x80;
constexpr int32 kTextCompanionMissing = 124073;

bool Click(const char* name, CManualClock& clock)
{
    if (!QuorTest::ClickShownWindow(name))
        return false;
    clock.Advance(1000);
    return true;
}

int32 ClickTheWebButton(CManualClock& clock)
{
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    CGameApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    app.BeginFrameLoop();
    for (int32 i = 0; i < 120 && (g_MainControl->m_Flags & kFlagMainMenu) == 0; ++i) {
        app.RunFrame();
        clock.Advance(250);
    }
    CMainMenuListener* menu = g_MainControl->m_MainMenuListener;
    if ((g_MainControl->m_Flags & kFlagMainMenu) == 0 || menu == nullptr)
        return 4;
    if (g_MainControl->m_OnlineStorage == nullptr || g_MainControl->m_OnlineStorage->IsConnected())
        return 5;
    // The current profile has a synchronised online account, so the start
    // card's web button is enabled.
    CPlayerProfile* profile = g_MainControl->m_PlayerProfiles->GetCurrentProfile();
    if (profile == nullptr)
        return 6;
    profile->m_OnlineAccountUsername = CZQStringW(u"player");
    profile->m_Synchronized = true;
    menu->OnListenerMessage(CGUIListenerMessage("UPDATE_START_DIALOG", ""), CGUIEventContext());
    auto* web = dynamic_cast<CGUIWndButton*>(GetGUIElementMap().FindWnd("MAIN_MENU_START_WEB_BUTTON"));
    if (web == nullptr || !web->IsEnabled())
        return 7;
    const std::vector<CZQString> history = menu->GetCardHistory();

    if (!Click("MAIN_MENU_START_WEB_BUTTON", clock))
        return 10;
    for (int32 i = 0; i < 3; ++i)
        app.RunFrame();
    if (g_MainControl->m_LastPopupTextId != kTextCompanionMissing)
        return 11;
    if (!CGUIWindowStates::GetInstance().IsVisible("POPUP_INFO"))
        return 12;
    if (menu->GetCardHistory() != history)
        return 13;

    // A row's download says the same instead of pretending to start.
    g_MainControl->m_LastPopupTextId = 0;
    menu->OnListenerMessage(CGUIListenerMessage("DOWNLOAD_FILE", "SAVEGAME; game.sww"), CGUIEventContext());
    if (g_MainControl->m_LastPopupTextId != kTextCompanionMissing)
        return 20;
    return 0;
}

class MainMenuListenerWebDialogPathTest : public GUIProgramPathTest
{
};

} // namespace

TEST_F(MainMenuListenerWebDialogPathTest, WithoutTheCompanionTheWebButtonSaysSoAndOpensNoCard)
{
    RunInChild([](CManualClock& clock) { return ClickTheWebButton(clock); });
}
