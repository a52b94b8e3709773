// The bundled dialogs as the program's own start builds them, checked for
// what a person would find wrong (tests/app/DialogCheckSupport.h): a control
// without a text or an image, a text id the bundled texts lack, siblings that
// overlap on one layer. The check's own case damages a copy of the data (one
// button's text taken out, its text id changed to one the texts lack, the
// button moved onto its neighbour, the button made too narrow for its
// caption, also with the button hidden at load) and finds exactly that fault.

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
#include <string_view>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Starts the program, prints every fault of the named dialogs or elements (all
// dialogs when the list is empty) to the error stream and answers their
// number, or 100 and more when the start failed.
int32 StartAndCountFaults(const std::vector<std::string>& roots, bool everyWindowShown = false,
                          const QuorTest::DialogSkips& skips = {})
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
        for (CGUIWnd* dialog : inner->GetChildren())
            checked.push_back(dialog);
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
        // A part shown as it stands may be a single control.
        if (everyWindowShown) {
            std::vector<std::string> own;
            QuorTest::CheckDialogElement(root, QuorTest::DialogElementName(root), own);
            for (const std::string& fault : own) {
                std::fprintf(stderr, "%s\n", fault.c_str());
                ++count;
            }
        }
        for (const std::string& fault : QuorTest::FindDialogFaults(root, skips, everyWindowShown)) {
            std::fprintf(stderr, "%s\n", fault.c_str());
            ++count;
        }
    }
    return std::min(count, 99);
}

class BundledDialogCheckTest : public GUIProgramPathTest
{
};

// Every bundled dialog is checked whole, so a dialog added to the data is
// checked at once.
TEST_F(BundledDialogCheckTest, EveryBundledDialogShowsATextOrImageOnEveryControl)
{
    QuorTest::CPristineGameFolder game(QUOR_GAME_DIR);
    RunInChild([](CManualClock&) { return StartAndCountFaults({}); });
}

// Parts hidden at load that the program shows as they stand, not filled:
// the new-savegame slot (its picture label gets the running game's
// background from the program), the trade popups' load quantity rows and
// the answers below a third party's message and the helper quests' page
// turns (their texts above are the program's), a third party's ship
// switches.
TEST_F(BundledDialogCheckTest, ThePartsShownAsTheyStandShowATextOrImageOnEveryControl)
{
    QuorTest::CPristineGameFolder game(QUOR_GAME_DIR);
    RunInChild([](CManualClock&) {
        return StartAndCountFaults({"SAVEGAME_EMPTY_SLOT", "WHSEMENU_TRADE_QUANTITY_BUTTONS",
                                    "NEUTRALBASE_TRADE_QUANTITY_BUTTONS", "NEUTRALBUILDING_TRADE_QUANTITY_BUTTONS",
                                    "CSPWAREHOUSE_TRADE_QUANTITY_BUTTONS", "THIRDPARTY_BUTTON_BOX",
                                    "QUESTMENU_HELPERQUEST", "THIRDPARTY_PREV_SHIP", "THIRDPARTY_NEXT_SHIP"},
                                   true, {"SAVEGAME_EMPTY_SLOT_ICON", "HELPERQUEST_BODYBOX"});
    });
}

// A damage to the safety question's "Yes" button in this process's own copy
// of the data (the child re-makes the same copy), and the one fault the check
// must report for it.
struct SDamage
{
    const char* m_From;
    const char* m_To;
    const char* m_Fault;
};

constexpr SDamage kDamages[] = {
    {"<TEXTSETTING>\n<TEXTGUID>104532</TEXTGUID>\n<FONT>Header</FONT>\n</TEXTSETTING>\n", "",
     "SAFETY_CHECK_YES: a button with neither text nor image"},
    {"<TEXTGUID>104532</TEXTGUID>", "<TEXTGUID>104999</TEXTGUID>",
     "SAFETY_CHECK_YES: text 104999 is not among the bundled texts"},
    // Hidden at load, as a slot that waits for the program to show it.
    {"<TEXTSETTING>\n<TEXTGUID>104532</TEXTGUID>", "<HIDDEN>1</HIDDEN>\n<TEXTSETTING>\n<TEXTGUID>104999</TEXTGUID>",
     "SAFETY_CHECK_YES: text 104999 is not among the bundled texts"},
    {"<WIDTH>240</WIDTH>\n<HEIGHT>60</HEIGHT>\n</EXTENT>\n", "<WIDTH>16</WIDTH>\n<HEIGHT>60</HEIGHT>\n</EXTENT>\n<HIDDEN>1</HIDDEN>\n",
     "SAFETY_CHECK_YES: text 104532 \\([0-9]+ x [0-9]+\\) is cut by its window \\(16 x 60\\)"},
    // Onto the "No" button beside it.
    {"<LEFT>30</LEFT>", "<LEFT>290</LEFT>", "SAFETY_CHECK_YES and SAFETY_CHECK_NO overlap on one layer"},
    // Too narrow for its caption.
    {"<WIDTH>240</WIDTH>", "<WIDTH>16</WIDTH>", "SAFETY_CHECK_YES: text 104532 \\([0-9]+ x [0-9]+\\) is cut by its window \\(16 x 60\\)"},
};

// The safety dialog's file with the damage done inside the "Yes" button.
void DamageYesButton(const std::string& original, const SDamage& damage)
{
    std::string text = original;
    const size_t button = text.find("<ACCESSID>SAFETY_CHECK_YES</ACCESSID>");
    ASSERT_NE(button, std::string::npos);
    const size_t at = text.find(damage.m_From, button);
    ASSERT_LT(at, text.find("</BUTTON>", button)) << "the button holds " << damage.m_From;
    text.replace(at, std::string_view(damage.m_From).size(), damage.m_To);
    std::ofstream("data/config/gui/menudefinitions/safetycheck.dlg", std::ios::binary | std::ios::trunc) << text;
}

TEST_F(BundledDialogCheckTest, ACopyWithOneDamagedButtonFailsOnThatButton)
{
    QuorTest::CPristineGameFolder game(QUOR_GAME_DIR);
    std::ifstream in("data/config/gui/menudefinitions/safetycheck.dlg", std::ios::binary);
    const std::string original(std::istreambuf_iterator<char>(in), {});
    in.close();
    for (const SDamage& damage : kDamages) {
        SCOPED_TRACE(damage.m_Fault);
        DamageYesButton(original, damage);
        RunInChildExpecting([](CManualClock&) { return StartAndCountFaults({"SAFETY_CHECK_DIALOG"}); }, 1,
                            damage.m_Fault);
    }
}
} // namespace

