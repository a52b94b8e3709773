// The bundled dialogs as the program's own start builds them, checked for
// what a person would find wrong (tests/app/DialogCheckSupport.h): a control
// without a text or an image, a text id the bundled texts lack, siblings that
// overlap on one layer. The check's own case damages a copy of the data (one
// button's text taken out) and finds exactly that button.

#include "DialogCheckSupport.h"
#include "GUIProgramPathSupport.h"

#include "app/MainControl.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/managers/MenuManager.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Starts the program, prints every fault of the named dialogs or elements (all
// dialogs when the list is empty) to the error stream and answers their
// number, or 100 and more when the start failed.
int32 StartAndCountFaults(const std::vector<std::string>& roots)
{
    CGameApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 103;
    CGUICore* core = CGUICore::GetInstance();
    if (core == nullptr || g_MainControl == nullptr)
        return 104;
    app.BeginFrameLoop();
    app.RunFrame();
    // The dialogs are built as the first game is prepared.
    g_MainControl->PreInitGame();
    CMenuManager* menus = core->GetMenuManager();
    CGUIWnd* inner = menus->GetInnerMenu();
    if (inner == nullptr || !menus->GetLoadError().empty()) {
        std::fprintf(stderr, "the dialogs did not load: %s\n", menus->GetLoadError().c_str());
        return 110;
    }
    std::vector<CGUIWnd*> checked;
    if (roots.empty()) {
        checked.assign(inner->GetChildren().begin(), inner->GetChildren().end());
    } else {
        for (const std::string& name : roots) {
            CGUIWnd* root = GetGUIElementMap().FindWnd(name.c_str());
            if (root == nullptr) {
                std::fprintf(stderr, "%s: no such element\n", name.c_str());
                return 111;
            }
            checked.push_back(root);
        }
    }
    int32 count = 0;
    for (CGUIWnd* root : checked) {
        for (const std::string& fault : QuorTest::FindDialogFaults(root)) {
            std::fprintf(stderr, "%s\n", fault.c_str());
            ++count;
        }
    }
    return std::min(count, 99);
}

class BundledDialogCheckTest : public GUIProgramPathTest
{
};

// The dialogs and cards laid out with their texts so far: the HUD's info
// bar, the exit menu, the program's popups and questions, the tool-tip frame
// and the main menu's start, first-start, options and load/save cards with
// the menu's common buttons and campaign card, and the HUD's build menu, action button book,
// loading screen, minimap, menu buttons, action bar and quest log.
const std::vector<std::string> kFinishedDialogs = {
    "INFOBAR",        "EXIT_GAME_MENU",          "SAFETY_CHECK_DIALOG",          "REQUESTER_DIALOG",
    "POPUP_INFO",     "SAVING_BOX",              "TOOLTIP_FRAME",                "MAIN_MENU_CARD_START",
    "MAIN_MENU_CARD_FIRST_START", "MAIN_MENU_CARD_OPTIONS", "MAIN_MENU_CARD_LOAD_GAME", "MAIN_MENU_COMMON_BUTTONS",
    "BUILDMENU",      "ACTION_BUTTON_BOOK_FRAME", "LOADING_SCREEN",     "MINIMAP",
    "MENUBUTTONS",    "ACTION_BAR",              "QUESTMENU",          "MAIN_MENU_CARD_CAMPAIGN",
};

TEST_F(BundledDialogCheckTest, TheFinishedDialogsShowATextOrImageOnEveryControl)
{
    QuorTest::CPristineGameFolder game(QUOR_GAME_DIR);
    RunInChild([](CManualClock&) { return StartAndCountFaults(kFinishedDialogs); });
}

// Takes the text out of the safety question's "Yes" button in this process's
// own copy of the data (the child re-makes the same copy).
void RemoveYesButtonText()
{
    const fs::path path = "data/config/gui/menudefinitions/safetycheck.dlg";
    std::ifstream in(path, std::ios::binary);
    std::string text(std::istreambuf_iterator<char>(in), {});
    in.close();
    const size_t button = text.find("<ACCESSID>SAFETY_CHECK_YES</ACCESSID>");
    ASSERT_NE(button, std::string::npos);
    const size_t open = text.find("<TEXTSETTING>", button);
    const std::string closing = "</TEXTSETTING>\n";
    const size_t close = text.find(closing, open);
    ASSERT_NE(close, std::string::npos);
    ASSERT_LT(open, text.find("</BUTTON>", button)) << "the button has its own text";
    text.erase(open, close + closing.size() - open);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

TEST_F(BundledDialogCheckTest, ACopyWithOneButtonTextRemovedFailsOnThatButton)
{
    QuorTest::CPristineGameFolder game(QUOR_GAME_DIR);
    RemoveYesButtonText();
    RunInChildExpecting([](CManualClock&) { return StartAndCountFaults({"SAFETY_CHECK_DIALOG"}); }, 1,
                        "SAFETY_CHECK_YES: a button with neither text nor image");
}
} // namespace
