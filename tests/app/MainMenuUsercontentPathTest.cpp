// The user-content card in the running program, headless under the manual
// clock: the start card's button opens the card, which lists the scenarios
// of the player's per-user scenario folder (version 1 only); a start action
// on an entry hands its file to the main control's load.

#include "GUIProgramPathSupport.h"
#include "WindowInputSupport.h"

#include "app/GameApp.h"
#include "app/MainControl.h"
#include "app/MainFrame.h"
#include "app/UserFolders.h"
#include "engine/files/ResFile.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "menus/mainmenu/MainMenuListener.h"
#include "online/UsercontentList.h"
#include "platform/Window.h"

#include "tests/platform/ManualClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace
{

constexpr int32 kFlagMainMenu = 0x80;

bool Click(const char* name, CManualClock& clock)
{
    if (!QuorTest::ClickShownWindow(name))
        return false;
    clock.Advance(1000);
    return true;
}

bool WriteScenario(const std::string& path, int32 version)
{
    const std::string text = "<Version>" + std::to_string(version) + "</Version>";
    return CResFile::WriteContainerEntry(path.c_str(), "Version.xml", reinterpret_cast<const BYTE*>(text.data()),
                                         static_cast<uint32>(text.size()), RESFILE_SIGN, false);
}

int32 OpenUsercontentCard(CManualClock& clock)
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

    // The player's scenarios: one this program plays, one of a later version.
    const std::string folder = Platform::ToNativePath(GetUserScenarioFolder(CMainControl::GetDocumentsFolderName()).GetString());
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!WriteScenario(folder + "/Harbour.zqu", 1) || !WriteScenario(folder + "/Future.zqu", 2))
        return 5;
    if (menu->GetUsercontentList() != nullptr)
        return 6;

    if (!Click("MAIN_MENU_START_USERCONTENT_BUTTON", clock))
        return 10;
    for (int32 i = 0; i < 3; ++i)
        app.RunFrame();
    if (menu->GetCardHistory().empty() ||
        !(menu->GetCardHistory().back() == CZQString("MAIN_MENU_CARD_USERCONTENT_GAME")))
        return 11;
    CUsercontentListUpdater* list = menu->GetUsercontentList();
    if (list == nullptr)
        return 12;
    for (int32 i = 0; i < 400 && !list->IsScanFinished(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!list->IsScanFinished() || list->GetEntryIDs().size() != 1)
        return 13;
    const int32 id = list->GetEntryIDs()[0];
    CZQStringW name;
    if (!list->GetEntryName(id, name) || !(name == CZQStringW(u"Harbour")))
        return 14;

    // The row's start action reaches the main control's load: the level
    // load is queued, so no popup shows.
    const int32 popups = g_MainControl->m_LastPopupTextId;
    menu->OnListenerMessage(CGUIListenerMessage("USERCONTENT_ACTION", ("1; " + std::to_string(id)).c_str()),
                            CGUIEventContext());
    if (g_MainControl->m_LastPopupTextId != popups)
        return 20;
    // Once the file went, the same action shows the missing-file popup.
    std::filesystem::remove(folder + "/Harbour.zqu", error);
    menu->OnListenerMessage(CGUIListenerMessage("USERCONTENT_ACTION", ("1; " + std::to_string(id)).c_str()),
                            CGUIEventContext());
    if (g_MainControl->m_LastPopupTextId != CUsercontentListUpdater::kTextFileMissing)
        return 21;
    return 0;
}

class MainMenuUsercontentPathTest : public GUIProgramPathTest
{
};

} // namespace

TEST_F(MainMenuUsercontentPathTest, TheStartCardsButtonListsThePlayersScenariosAndTheirStartReachesTheLoad)
{
    RunInChild([](CManualClock& clock) { return OpenUsercontentCard(clock); });
}
