// The user-content card in the running program, headless under the manual
// clock and driven by clicks only: the start card's button opens the card and
// its disclaimer; declining leaves the card and asks again at the next visit;
// accepting lists the scenarios of the player's per-user scenario folder
// (version 1 only) sorted by name; a row's select button shows its start
// button, whose click hands the file to the main control's load; a later
// visit in the same run asks no more.

#include "GUIProgramPathSupport.h"
#include "WindowInputSupport.h"

#include "app/GameApp.h"
#include "app/MainControl.h"
#include "app/MainFrame.h"
#include "app/UserFolders.h"
#include "engine/files/ResFile.h"
#include "gui/core/GUIElementMap.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/core/GUIListenerMessage.h"
#include "menus/mainmenu/MainMenuListener.h"
#include "menus/mainmenu/UsercontentSlot.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/core/GUICore.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "online/UsercontentList.h"
#include "platform/Window.h"

#include "tests/platform/ManualClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace
{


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

constexpr const char* kDisclaimer = "MAIN_MENU_USERCONTENT_DISCLAIMER_DIALOG";

bool Shown(const char* name)
{
    CGUIWnd* window = GetGUIElementMap().FindWnd(name);
    return window != nullptr && window->IsVisible(true);
}

bool OnCard(CMainMenuListener& menu, const char* card)
{
    return !menu.GetCardHistory().empty() && menu.GetCardHistory().back() == CZQString(card);
}

void RunFrames(CGameApp& app, CManualClock& clock, int32 count)
{
    for (int32 i = 0; i < count; ++i) {
        clock.Advance(100);
        app.RunFrame();
    }
}

bool ClickWindow(CGUIWnd* window)
{
    if (window == nullptr || !window->IsVisible(true))
        return false;
    const RECT r = window->GetPixelRect();
    QuorTest::ClickWindowAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    return true;
}

using Frames = std::function<void(int32)>;

// The program started on a copy of the game folder up to the main menu;
// then the body with the menu and a run of frames of 100 ms each.
int32 FromTheMainMenu(CManualClock& clock, const std::function<int32(CMainMenuListener*, const Frames&)>& body)
{
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    CGameApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL) || !RunIntoMainMenu(app, clock))
        return 3;
    return body(g_MainControl->m_MainMenuListener, [&](int32 count) { RunFrames(app, clock, count); });
}

int32 OpenUsercontentCard(CManualClock& clock, CMainMenuListener* menu, const Frames& frames)
{
    if (menu == nullptr || Shown(kDisclaimer))
        return 4;

    // The player's scenarios: two this program plays (their names sort
    // without regard to case), one of a later version.
    const std::string folder = Platform::ToNativePath(GetUserScenarioFolder(CMainControl::GetDocumentsFolderName()).GetString());
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!WriteScenario(folder + "/Zephyr.zqu", 1) || !WriteScenario(folder + "/harbour.zqu", 1) ||
        !WriteScenario(folder + "/Future.zqu", 2))
        return 5;

    // The first visit asks; declining leaves the card and records nothing.
    if (!Click("MAIN_MENU_START_USERCONTENT_BUTTON", clock))
        return 10;
    frames(5);
    if (!OnCard(*menu, "MAIN_MENU_CARD_USERCONTENT_GAME") || !Shown(kDisclaimer))
        return 11;
    // The queued dialog lies on its modal background, which holds input.
    auto* dialog = dynamic_cast<CGUIWndFrame*>(GetGUIElementMap().FindWnd(kDisclaimer));
    CGUIWnd* background = dialog != nullptr ? dialog->GetModalBackground() : nullptr;
    const auto holdsInput = [] {
        return (CGUICore::GetInstance()->GetInputEngine().GetSuppressed() & CGUIWndFrame::kSuppressModal) != 0;
    };
    if (background == nullptr || !background->IsVisible(true) || !holdsInput())
        return 14;
    if (!Click("MAIN_MENU_USERCONTENT_DISCLAIMER_REJECT_BUTTON", clock))
        return 12;
    frames(5);
    if (Shown(kDisclaimer) || !OnCard(*menu, "MAIN_MENU_CARD_START") || menu->IsUsercontentDisclaimerAccepted())
        return 13;
    if (background->IsVisible(false) || holdsInput())
        return 15;

    // The next visit asks again; accepting closes the dialog and the rows follow.
    if (!Click("MAIN_MENU_START_USERCONTENT_BUTTON", clock))
        return 20;
    frames(5);
    if (!OnCard(*menu, "MAIN_MENU_CARD_USERCONTENT_GAME") || !Shown(kDisclaimer))
        return 21;
    if (!Click("MAIN_MENU_USERCONTENT_DISCLAIMER_ACCEPT_BUTTON", clock))
        return 22;
    CUsercontentListUpdater* list = menu->GetUsercontentList();
    for (int32 i = 0; i < 400 && list != nullptr && !list->IsScanFinished(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    frames(5);
    if (Shown(kDisclaimer) || !menu->IsUsercontentDisclaimerAccepted() || !OnCard(*menu, "MAIN_MENU_CARD_USERCONTENT_GAME"))
        return 23;
    if (list == nullptr || !list->IsScanFinished() || menu->GetUsercontentSlotCount() != 2)
        return 24;
    const char16_t* const order[] = {u"harbour", u"Zephyr"};
    for (size_t row = 0; row < 2; ++row) {
        CZQStringW name;
        if (!list->GetEntryName(menu->GetUsercontentSlot(row).m_EntryID, name) || !(name == CZQStringW(order[row])))
            return 25;
    }

    // A click on the second row's select button shows its start button only.
    CUsercontentSlot& zephyr = menu->GetUsercontentSlot(1);
    if (zephyr.m_StartButton == nullptr || zephyr.m_StartButton->IsVisible(true) || !ClickWindow(zephyr.m_SelectButton))
        return 30;
    clock.Advance(1000);
    frames(3);
    if (menu->GetSelectedUsercontent() != zephyr.m_EntryID || !zephyr.m_StartButton->IsVisible(true) ||
        menu->GetUsercontentSlot(0).m_StartButton->IsVisible(true)) {
        const RECT r = zephyr.m_SelectButton->GetPixelRect();
        CGUIWnd* hit = CGUICore::GetInstance()->GetDesktop()->FindWindowAt(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        std::fprintf(stderr, "select %d (%d) rect %d %d %d %d hit %s\n", menu->GetSelectedUsercontent(), zephyr.m_EntryID,
                     r.left, r.top, r.right, r.bottom, hit != nullptr ? hit->GetAccessID() : "none");
        return 31;
    }
    // Its start button hands the file to the load: the level load is queued,
    // so no popup shows.
    const int32 popups = g_MainControl->m_LastPopupTextId;
    if (!ClickWindow(zephyr.m_StartButton))
        return 32;
    frames(1);
    if (g_MainControl->m_LastPopupTextId != popups)
        return 33;

    // Once the file went, the same click shows the missing-file popup.
    std::filesystem::remove(folder + "/Zephyr.zqu", error);
    if (!ClickWindow(zephyr.m_StartButton))
        return 34;
    frames(1);
    if (g_MainControl->m_LastPopupTextId != CUsercontentListUpdater::kTextFileMissing)
        return 35;
    return 0;
}

// A third visit in the same run asks no more.
int32 VisitAfterAccepting(CManualClock& clock, CMainMenuListener* menu, const Frames& frames)
{
    if (menu == nullptr || !Click("MAIN_MENU_START_USERCONTENT_BUTTON", clock))
        return 4;
    frames(5);
    if (!Click("MAIN_MENU_USERCONTENT_DISCLAIMER_ACCEPT_BUTTON", clock))
        return 5;
    frames(5);
    for (int32 visit = 0; visit < 2; ++visit) {
        if (!Click("MAIN_MENU_BACK_BUTTON", clock))
            return 10 + visit;
        frames(5);
        if (!OnCard(*menu, "MAIN_MENU_CARD_START") || !Click("MAIN_MENU_START_USERCONTENT_BUTTON", clock))
            return 12 + visit;
        frames(5);
        if (!OnCard(*menu, "MAIN_MENU_CARD_USERCONTENT_GAME") || Shown(kDisclaimer))
            return 14 + visit;
    }
    return 0;
}

class MainMenuUsercontentPathTest : public GUIProgramPathTest
{
};

} // namespace

TEST_F(MainMenuUsercontentPathTest, TheDisclaimerIsAnsweredByClicksAndTheSortedRowsSelectAndStartTheirScenario)
{
    RunInChild([](CManualClock& clock) { return FromTheMainMenu(clock, [&](CMainMenuListener* menu, const Frames& frames) {
        return OpenUsercontentCard(clock, menu, frames);
    }); });
}

TEST_F(MainMenuUsercontentPathTest, OnceAcceptedTheDisclaimerIsNotAskedAgainInTheSameRun)
{
    RunInChild([](CManualClock& clock) { return FromTheMainMenu(clock, [&](CMainMenuListener* menu, const Frames& frames) {
        return VisitAfterAccepting(clock, menu, frames);
    }); });
}
