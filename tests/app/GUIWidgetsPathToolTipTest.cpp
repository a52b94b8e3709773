// Tool tips and list boxes inside the running program: the bundled tool-tip
// dialog and a test dialog added to the definitions folder of a copy of the
// game folder, a pointer move injected
// into the program's window over a button with a tool tip, and the frame
// loop's per-frame tool-tip update under the manual clock showing the
// tool-tip frame only once the show delay has passed and hiding it after
// the hide delay; a click on the second of three list-box rows selects it;
// a click on a combo box's button drops its list below (above near the
// screen's bottom) and a click on a row closes it with that row's text in
// the edit field.

#include "GUIProgramPathSupport.h"

#include "app/MainControl.h"
#include "app/MainFrame.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListener.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/definitions/GUIRenderer.h"
#include "gui/text/TextEngine.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/text/Editfield.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndComboBox.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndListbox.h"
#include "gui/widgets/ToolTipManager.h"
#include "platform/Window.h"

#include "tests/gui/RecordingRenderer.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// A bundled text, shown by the information popup too.
constexpr int32 kTipText = 124303;

const char* const kDialog = R"(<FRAME>
<ACCESSID>WP_TIP_DIALOG</ACCESSID>
<EXTENT><LEFT>0</LEFT><TOP>0</TOP><WIDTH>1280</WIDTH><HEIGHT>1024</HEIGHT></EXTENT>
<BUTTON>
<ACCESSID>WP_TIP_BUTTON</ACCESSID>
<EXTENT><LEFT>300</LEFT><TOP>400</TOP><WIDTH>200</WIDTH><HEIGHT>60</HEIGHT></EXTENT>
<TOOLTIP><TEXT>124303</TEXT><ALIGNMENT>1</ALIGNMENT></TOOLTIP>
</BUTTON>
<LISTBOX>
<ACCESSID>WP_LIST</ACCESSID>
<EXTENT><LEFT>700</LEFT><TOP>100</TOP><WIDTH>300</WIDTH><HEIGHT>400</HEIGHT></EXTENT>
</LISTBOX>
<COMBOBOX>
<ACCESSID>WP_COMBO</ACCESSID>
<EXTENT><LEFT>100</LEFT><TOP>600</TOP><WIDTH>200</WIDTH><HEIGHT>30</HEIGHT></EXTENT>
</COMBOBOX>
</FRAME>
)";

void Inject(Platform::EInputEvent kind, int32 x, int32 y)
{
    Platform::SInputEvent event;
    event.m_Kind = kind;
    event.m_Button = kind == Platform::EInputEvent::MouseMove ? 0 : Platform::kMouseLeft;
    event.m_X = x;
    event.m_Y = y;
    g_MainFrame->m_Window->InjectInputEvent(event);
}

void MoveTo(int32 x, int32 y) { Inject(Platform::EInputEvent::MouseMove, x, y); }

// Counts the list box's changes.
class CChangeRecorder : public CGUIListener
{
public:
    CChangeRecorder() : CGUIListener(0) {}
    int32 OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& /*context*/) override
    {
        if (message.m_EventName != "WP_LIST_CHANGE")
            return -1;
        ++m_Changes;
        return 0;
    }
    int32 m_Changes = 0;
};

// A click on the second of three rows selects it.
int32 ClickSecondRow(CGameApp& app)
{
    auto* list = dynamic_cast<CGUIWndListbox*>(GetGUIElementMap().FindWnd("WP_LIST"));
    if (list == nullptr)
        return 50;
    CChangeRecorder recorder;
    list->AddEventMessage("OnChangeValue", "WP_LIST_CHANGE", "");
    list->AttachListener(&recorder);
    for (const char16_t* text : {u"first", u"second", u"third"})
        list->SetCellText(CZQStringW(text), list->GetRowCount(), 0);
    app.RunFrame();
    app.RunFrame();
    if (list->GetRowCount() != 3 || list->GetRowButtons().size() != 3)
        return 51;
    CGUIWndButton* second = list->GetRowButtons()[1];
    const RECT row = second->GetPixelRect();
    const int32 x = (row.left + row.right) / 2;
    const int32 y = (row.top + row.bottom) / 2;
    MoveTo(x, y);
    Inject(Platform::EInputEvent::MouseButtonDown, x, y);
    Inject(Platform::EInputEvent::MouseButtonUp, x, y);
    app.RunFrame();
    app.RunFrame();
    const int32 changes = recorder.m_Changes;
    list->DetachListener(&recorder);
    if (list->GetSelection() != 1 || !second->IsToggled() || list->GetRowButtons()[0]->IsToggled())
        return 52;
    return changes == 1 ? 0 : 53;
}

void ClickAt(const RECT& pixels)
{
    const int32 x = (pixels.left + pixels.right) / 2;
    const int32 y = (pixels.top + pixels.bottom) / 2;
    MoveTo(x, y);
    Inject(Platform::EInputEvent::MouseButtonDown, x, y);
    Inject(Platform::EInputEvent::MouseButtonUp, x, y);
}

// Opens the combo box by a click on its button, checks where the list went
// and picks the row by a click; 0 when all went as it should.
int32 PickComboRow(CGameApp& app, CGUIWndComboBox* combo, int32 row, bool above)
{
    ClickAt(combo->GetButton()->GetPixelRect());
    app.RunFrame();
    app.RunFrame();
    CGUIWndListbox* list = combo->GetListbox();
    if (!combo->IsOpen() || combo->GetCatcher() == nullptr || list->GetParent() != combo->GetCatcher() ||
        !list->IsVisible(true))
        return 1;
    const RECT box = combo->GetScreenRect(false);
    const RECT dropped = list->GetScreenRect(false);
    if (above ? dropped.bottom != box.top : dropped.top != box.bottom)
        return 2;
    ClickAt(list->GetRowButtons()[static_cast<size_t>(row)]->GetPixelRect());
    app.RunFrame();
    app.RunFrame();
    if (combo->IsOpen() || list->GetParent() != combo || list->IsVisible(false) || combo->GetSelection() != row)
        return 3;
    return combo->GetEditText() == list->GetCellText(row, 0) ? 0 : 4;
}

int32 PickFromCombo(CGameApp& app)
{
    auto* combo = dynamic_cast<CGUIWndComboBox*>(GetGUIElementMap().FindWnd("WP_COMBO"));
    if (combo == nullptr || combo->GetButton() == nullptr || combo->GetListbox() == nullptr)
        return 60;
    combo->AddItems(std::vector<CZQString>{"north", "south", "east"});
    app.RunFrame();
    app.RunFrame();
    if (combo->GetEditText() != CZQStringW(u"north"))
        return 61;
    if (const int32 below = PickComboRow(app, combo, 1, false); below != 0)
        return 61 + below;
    // Near the bottom there is less room below than above: the list goes up.
    combo->SetRect(100, 960, 300, 990);
    app.RunFrame();
    if (const int32 up = PickComboRow(app, combo, 2, true); up != 0)
        return 65 + up;
    return 0;
}

int32 RunToolTip(CManualClock& clock)
{
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    fs::remove("data/config/gui/quor.cdf");
    std::ofstream("data/config/gui/menudefinitions/widgetspath_tooltip.dlg") << kDialog;
    CGameApp app;
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    CGUICore* core = CGUICore::GetInstance();
    if (core == nullptr || g_MainControl == nullptr || g_MainFrame == nullptr)
        return 4;
    CRecordingRenderer recorder;
    SetGUIRenderer(&recorder);
    app.BeginFrameLoop();
    app.RunFrame();
    g_MainControl->PreInitGame();
    CGUIWnd* dialog = GetGUIElementMap().FindWnd("WP_TIP_DIALOG");
    CGUIWnd* button = GetGUIElementMap().FindWnd("WP_TIP_BUTTON");
    CGUIWnd* frame = GetGUIElementMap().FindWnd("TOOLTIP_FRAME");
    auto* body = dynamic_cast<CGUIWndLabel*>(GetGUIElementMap().FindWnd("TOOLTIP_STANDARD_BODY"));
    auto* cards = dynamic_cast<CGUIWndCardLayout*>(GetGUIElementMap().FindWnd("TOOLTIP_CARDLAYOUT"));
    if (dialog == nullptr || button == nullptr || frame == nullptr || body == nullptr || cards == nullptr)
        return 10;
    if (button->GetToolTipSetting().m_TextGUID != kTipText || core->GetTextEngine()->GetText(kTipText).IsEmpty())
        return 11;
    dialog->SetVisible(true, true, false);
    app.RunFrame();
    app.RunFrame();

    const RECT pixels = button->GetPixelRect();
    MoveTo((pixels.left + pixels.right) / 2, (pixels.top + pixels.bottom) / 2);
    // The frame that takes the move: the pointer's event reaches the window
    // tree and the same step's update builds the content.
    for (int32 frame = 0; frame < 4 && g_ToolTipManager == nullptr; ++frame)
        app.RunFrame();
    CToolTipManager* manager = g_ToolTipManager;
    if (manager == nullptr || !button->IsHoverWindow())
        return 20;
    // The frame's update built the content in the frame that took the move.
    const uint32 built = manager->GetShowTick();
    if (built == 0 || manager->GetToolTipWindow() != button || frame->IsVisible(false))
        return 21;
    const CZQStringW expected = core->GetTextEngine()->GetText(kTipText);
    const CGUITextElementState* shown = body->GetTextElement().GetState();
    if (shown == nullptr || !(shown->m_Literal == expected) ||
        cards->GetCurrentCard() != CZQString("TOOLTIP_STANDARD_LABEL"))
        return 22;
    const RECT reference = manager->GetReferenceRect();
    const RECT screen = button->GetScreenRect(false);
    if (reference.left != screen.left || reference.top != screen.top || reference.right != screen.right ||
        reference.bottom != screen.bottom || manager->GetAlignment() != 1)
        return 23;

    // Not before the show delay has passed, then within a step of it.
    const uint32 due = built + CToolTipManager::GetShowDelay();
    bool visible = false;
    int32 hiddenBeforeDue = 0;
    for (int32 step = 0; step < 40 && !visible; ++step) {
        clock.Advance(50);
        app.RunFrame();
        visible = frame->IsVisible(false);
        if (visible && Platform::GetTickCount() <= due)
            return 30;
        if (!visible && Platform::GetTickCount() <= due)
            ++hiddenBeforeDue;
    }
    if (!visible || hiddenBeforeDue == 0)
        return 31;

    // The pointer leaves: hidden once the hide delay has passed.
    MoveTo(5, 5);
    for (int32 frame = 0; frame < 4 && manager->GetHideTick() == 0; ++frame)
        app.RunFrame();
    const uint32 hideRequested = manager->GetHideTick();
    if (hideRequested == 0)
        return 40;
    bool hidden = false;
    for (int32 step = 0; step < 40 && !hidden; ++step) {
        clock.Advance(25);
        app.RunFrame();
        hidden = !frame->IsVisible(false);
        if (hidden && Platform::GetTickCount() <= hideRequested + CToolTipManager::kHideDelay)
            return 41;
    }
    if (!hidden)
        return 42;
    int32 result = ClickSecondRow(app);
    if (result == 0)
        result = PickFromCombo(app);
    SetGUIRenderer(nullptr);
    return result;
}

class GUIWidgetsPathToolTipListTest : public GUIProgramPathTest
{
};

TEST_F(GUIWidgetsPathToolTipListTest, ToolTipAfterTheShowDelayHiddenAfterLeavingAndAListRowAndAComboRowSelectedByAClick)
{
    RunInChild([](CManualClock& clock) { return RunToolTip(clock); });
}
} // namespace
