// The HUD's buttons in the running program on the bundled map: every shown
// button of the info bar, the minimap, the menu buttons, the full-screen
// dialogs bar, the action button book, the quest log and (opened by a click
// on its menu button) the build menu shows a tool tip whose text the bundled
// texts hold, in the state the button is in.

#include "ProgramFrames.h"
#include "ProgramStartFixture.h"
#include "WindowInputSupport.h"

#include "Game/GameEngine/GameEngine.h"
#include "app/MainControl.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIWnd.h"
#include "gui/text/TextEngine.h"
#include "gui/widgets/GUIWndButton.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

namespace
{
constexpr int32 kScreenWidth = 1024;
constexpr int32 kScreenHeight = 768;

// The buttons below the window that are shown within the dialog (the
// dialog's own state aside) and show no bundled tool-tip text; each is
// printed.
int32 CountButtonsWithoutToolTip(CGUIWnd* window, const std::string& path)
{
    int32 count = 0;
    for (CGUIWnd* child : window->GetChildren()) {
        if (!child->IsVisible(false))
            continue;
        const std::string name = path + "/" + child->GetAccessID();
        if (auto* button = dynamic_cast<CGUIWndButton*>(child)) {
            const int32 guid = button->GetToolTipSetting().m_TextGUID;
            CZQStringW text;
            if (guid < 0 || CTextEngine::GetInstance() == nullptr ||
                !CTextEngine::GetInstance()->FindText(static_cast<uint32>(guid), text) || text.IsEmpty()) {
                std::fprintf(stderr, "%s: no tool tip (text %d)\n", name.c_str(), guid);
                ++count;
            }
        }
        count += CountButtonsWithoutToolTip(child, name);
    }
    return count;
}

int32 RunHUDToolTips(const std::string& commandLine)
{
    QuorTest::CProgramRun program;
    if (const int32 failed = program.StartPlaying(commandLine))
        return failed;
    // The player opens the build menu from its menu button.
    CGUIWnd* buildmenu = GetGUIElementMap().FindWnd("BUILDMENU");
    if (!QuorTest::ClickShownWindow("BUILDMENU_BUTTON") ||
        !program.FramesUntil(60, [&] { return buildmenu && buildmenu->IsVisible(true); }))
        return 5;
    int32 faults = 0;
    for (const char* dialog : {"INFOBAR", "MINIMAP", "MENUBUTTONS", "FULLSCREEN_DIALOGS_MENU", "ACTION_BUTTON_BOOK_FRAME",
                               "BUILDMENU", "QUESTMENU"}) {
        CGUIWnd* root = GetGUIElementMap().FindWnd(dialog);
        if (root == nullptr) {
            std::fprintf(stderr, "%s: no such dialog\n", dialog);
            return 6;
        }
        faults += CountButtonsWithoutToolTip(root, dialog);
    }
    return faults == 0 ? 0 : 10;
}

class HUDButtonToolTipsPathTest : public CProgramStartOnScreen<kScreenWidth, kScreenHeight>
{
};
} // namespace

TEST_F(HUDButtonToolTipsPathTest, EveryShownHUDButtonShowsABundledToolTipText)
{
    ExpectBundledMapRunEndsWell(RunHUDToolTips, 120);
}
