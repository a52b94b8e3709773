// The action bar through the program's own path on the bundled map: the
// menu button opens the build menu, a building button of it dragged onto
// the bar's first slot
// fills it with that building; the quick save and load of the main control
// keep the entry (with the build slot's icon space), and a click on the
// slot of the loaded game starts the building's placement.

#include "PathSupport.h"
#include "AppTestSupport.h"
#include "ProgramFrames.h"
#include "ProgramStartFixture.h"
#include "WindowInputSupport.h"

#include "Game/GameEngine/GameEngine.h"
#include "app/GameApp.h"
#include "app/MainControl.h"
#include "app/MainFrame.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/text/IconManager.h"
#include "gui/widgets/GUIWndButton.h"
#include "menus/hud/ActionBar.h"
#include "menus/hud/BuildMenuPage.h"
#include "menus/hud/Buildmenu.h"
#include "menus/hud/PlacementWindows.h"
#include "menus/hud/QuorToolBar.h"
#include "menus/hud/SetWindowListener.h"
#include "online/OnlineServices.h"
#include "platform/File.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace
{

// The page that RunDragSaveAndClick hands to OpenBuildMenuPage once the menu button has been shown
// to work.
constexpr int32 kFirstResidentsPage = 7;

using QuorTest::Shown;

// The codes passed here differ from step to step, so the returned number alone tells where the run
// stopped; 0 is kept for success.
int32 Fail(int32 code, const char* why)
{
    return QuorTest::FailStep(nullptr, code, why);
}

// Centre of the named window's pixel rectangle, in whole pixels: edges 10 and 53 give 31. A name
// that is not in the element map gives (-1, -1).
POINT CentreOf(const char* name)
{
    CGUIWnd* window = GetGUIElementMap().FindWnd(name);
    if (window == nullptr)
        return POINT{-1, -1};
    const RECT r = window->GetPixelRect();
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Looks the bar up through the main control at each call instead of keeping a pointer, because a
// quick load can replace the engine. Null while there is no main control or no engine, which the
// wait after the load relies on.
CActionBarListener* Bar()
{
    return g_MainControl && g_MainControl->m_GameEngine ? g_MainControl->m_GameEngine->GetActionBar() : nullptr;
}

// Returns 0 when all steps pass, otherwise the code of the first that failed. The steps build on
// each other: the GUID read from the dragged button is what the slot, the loaded slot and the
// placement are compared with.
int32 RunDragSaveAndClick(const std::string& commandLine)
{
    using Platform::EInputEvent;
    QuorTest::CProgramRun program;
    // A start result other than zero ends the run and is passed on unchanged.
    if (const int32 failed = program.StartPlaying(commandLine, nullptr, 5))
        return failed;
    if (!g_MainFrame || !g_MainFrame->m_Window)
        return 4;
    const QuorTest::FramesUntilFn framesUntil = program.FramesUntilFunction();
    // Runs a fixed number of frames without a condition; framesUntil stops early once its
    // condition holds and fails when its limit is used up.
    const auto frames = [&](int32 count) {
        for (int32 i = 0; i < count; ++i)
            program.Frame();
    };
    CGameEngine* engine = g_MainControl->m_GameEngine;
    CPlayerProfiles* profiles = CPlayerProfiles::GetInstance();
    if (!engine || !Bar() || !profiles)
        return Fail(6, "no game, action bar or profiles at the level start");
    // One visible bar row, shown as the bar's row event shows it.
    profiles->m_CurrentProfileID = 0;
    // Written before UpdateRowVisibility, since that call could not see a later change.
    profiles->m_Profiles[0].m_Options[4] = 1;
    Bar()->UpdateRowVisibility();
    if (!Shown("ACTION_BAR"))
        return Fail(7, "the HUD does not show the action bar");
    // The HUD-button presets name icons of the data set.
    for (const int32 position : {21, 22, 23})
        if (!GetIconManager()->HasIcon(CIconKey{Bar()->GetEntries()[static_cast<size_t>(position)].m_guid, 0}))
            return Fail(21, "a preset's icon is not in the data set");

    // The menu button opens the build menu.
    CGUIWnd* menuButtons = GetGUIElementMap().FindWnd("MENUBUTTONS");
    // The wait below needs the opener to be shown as well as enabled, so a hidden group is made
    // visible first.
    if (menuButtons != nullptr && !menuButtons->IsVisible())
        menuButtons->SetVisible(true);
    if (!framesUntil(60, [&] {
            CGUIWnd* opener = GetGUIElementMap().FindWnd("BUILDMENU_BUTTON");
            return opener != nullptr && opener->IsEnabled() && Shown("BUILDMENU_BUTTON");
        }))
        return Fail(22, "the menu buttons show no enabled build menu button");
    frames(1);
    const POINT opener = CentreOf("BUILDMENU_BUTTON");
    QuorTest::ClickWindowAt(opener.x, opener.y);
    if (!framesUntil(10, [&] { return Shown("BUILDMENU") && Shown("BUILDMENU_BUTTON_0"); })) {
        // Diagnosis only: finds the window lying at the opener's centre, which tells a covered
        // button from a click that had no effect. The opener exists here, as the wait before the
        // click found it.
        CGUIWnd* button0 = GetGUIElementMap().FindWnd("BUILDMENU_BUTTON");
        const RECT r = button0->GetScreenRect(false);
        CGUIWnd* under = CGUICore::GetInstance()->GetDesktop()->FindWindowAt(
            POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        std::fprintf(stderr, "clicked (%d, %d); build menu %d; under %s\n", static_cast<int>(opener.x),
                     static_cast<int>(opener.y), Shown("BUILDMENU") ? 1 : 0,
                     under != nullptr && under->GetAccessID() ? under->GetAccessID() : "-");
        return Fail(8, "the menu button does not open the build menu");
    }
    OpenBuildMenuPage(engine, kFirstResidentsPage);
    if (!framesUntil(10, [&] { return Shown("BUILDMENU") && Shown("BUILDMENU_BUTTON_0"); }))
        return Fail(23, "the build menu's first residents' page does not show");
    // The second button is preferred; the first is the fallback that the wait above has just seen.
    const char* source = Shown("BUILDMENU_BUTTON_1") ? "BUILDMENU_BUTTON_1" : "BUILDMENU_BUTTON_0";
    CGUIWndButton* button = nullptr;
    // The failed lookup is tested first, so the button is not dereferenced when nothing was found.
    // The icon's GUID serves as the building's identity and must be positive.
    if (!GetGUIElementMap().GetElement(CZQString(source), button) || button->GetIconGUID() <= 0)
        return Fail(9, "the building button holds no building");
    const int32 guid = button->GetIconGUID();
    frames(1);

    // Press, a move of more than 30 units, then onto the slot and release.
    const POINT from = CentreOf(source);
    const POINT to = CentreOf("ACTION_BAR_SLOT1");
    QuorTest::InjectWindowInput(EInputEvent::MouseMove, 0, from.x, from.y);
    QuorTest::InjectWindowInput(EInputEvent::MouseButtonDown, Platform::kMouseLeft, from.x, from.y);
    frames(1);
    // Moves in quarters of the way with a frame after each, so the drag is handled as it goes.
    // From x 100 to 300 the stops are 150, 200, 250 and 300; multiplying before dividing makes the
    // last step land exactly on the target.
    for (int32 step = 1; step <= 4; ++step) {
        QuorTest::InjectWindowInput(EInputEvent::MouseMove, 0, from.x + (to.x - from.x) * step / 4,
                                    from.y + (to.y - from.y) * step / 4);
        frames(1);
    }
    QuorTest::InjectWindowInput(EInputEvent::MouseButtonUp, Platform::kMouseLeft, to.x, to.y);
    frames(2);
    // This reference belongs to the bar of the running game; after the quick load the entry is
    // fetched again through Bar().
    const CButtonBarConfig& first = Bar()->GetEntries()[0];
    if (first.m_type != CActionBarListener::kBuild || first.m_guid != guid) {
        std::fprintf(stderr, "slot 0: type %d, GUID %d; dragged %d from (%d, %d) to (%d, %d)\n", first.m_type,
                     first.m_guid, guid, static_cast<int>(from.x), static_cast<int>(from.y), static_cast<int>(to.x),
                     static_cast<int>(to.y));
        return Fail(10, "the drop did not fill the first slot");
    }
    if (!Shown("ACTION_BAR_SLOT1"))
        return Fail(11, "the filled slot does not show");

    // The main control's own save and load.
    g_MainControl->QuickSave();
    const std::string save = Platform::ToNativePath(g_MainControl->QuickSaveFileName(0).GetString());
    if (!framesUntil(300, [&] { return std::filesystem::exists(save); }))
        return Fail(12, "no quick save was written");
    frames(2);
    // Only compared as an address after the load, never dereferenced, because the old engine may
    // be gone by then.
    const CGameEngine* before = g_MainControl->m_GameEngine;
    const int32 savedAt = CProgramFrames::GameTime();
    if (std::string(g_MainControl->QuickLoad(true).GetString()) != "ok")
        return Fail(13, "the quick load did not start");
    // Either sign counts as loaded: another engine object, or a game time set back, say from 1200
    // to 1000. The time covers an engine that is kept or created at the same address. Bar() is
    // tested first, so a moment without an engine just keeps waiting.
    if (!framesUntil(600, [&] {
            return Bar() != nullptr && (g_MainControl->m_GameEngine != before || CProgramFrames::GameTime() < savedAt);
        }))
        return Fail(14, "the saved game did not load");
    frames(5);
    const CButtonBarConfig& loaded = Bar()->GetEntries()[0];
    if (loaded.m_type != CActionBarListener::kBuild || loaded.m_guid != guid)
        return Fail(15, "the loaded game's first slot lost its entry");
    if (loaded.m_iconspace.left != 4 || loaded.m_iconspace.top != 4 || loaded.m_iconspace.right != 0 ||
        loaded.m_iconspace.bottom != 0)
        return Fail(16, "the loaded build slot does not have the icon space 4, 4, 0, 0");
    if (!framesUntil(10, [] { return Shown("ACTION_BAR_SLOT1"); }))
        return Fail(17, "the loaded slot does not show");

    // A click on the slot starts the building's placement.
    CSetWindowListener* input = CSetWindowListener::GetCurrent();
    // Looked up after the load, so the mode and GUID below are read from the listener current in
    // the loaded game.
    if (!input)
        return Fail(18, "no placement input in the loaded game");
    const POINT slot = CentreOf("ACTION_BAR_SLOT1");
    QuorTest::ClickWindowAt(slot.x, slot.y);
    // The mode shows that a building placement began; the GUID check after it shows that it is for
    // the dragged building.
    if (!framesUntil(10, [&] { return input->GetMode() == CSetWindowListener::kModeBuilding; }))
        return Fail(19, "the click on the slot started no placement");
    if (input->GetGUID() != guid)
        return Fail(20, "the placement is not that of the slot's building");
    return 0;
}

class HUDActionBarPathTest : public CProgramStartFixture
{
};

} // namespace

TEST_F(HUDActionBarPathTest, ABuildButtonDraggedOntoTheBarStaysThroughSaveAndLoadAndItsClickStartsThePlacement)
{
    // Saved before the run, because the program is started inside RunDragSaveAndClick.
    SaveSettings([](CInitFile& settings) {
        settings.m_ScreenXSize = 512;
        settings.m_ScreenYSize = 384;
    });
    ExpectBundledMapRunEndsWell(RunDragSaveAndClick, 150);
}
