// The edit field, a scrolled panel and a question of the safety-check
// dialog inside the running program: windows built from definition texts
// under the desktop, input injected into the program's window, the GUI job
// drawing through the recording renderer on a manual clock.

#include "GUIProgramPathSupport.h"
#include "WindowInputSupport.h"

#include "app/GameApp.h"
#include "app/MainControl.h"
#include "app/MainFrame.h"
#include "engine/base/ConfigDoc.h"
#include "gui/core/DelayedActions.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListener.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/core/GUIScreen.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/definitions/GUIWndTemplate.h"
#include "gui/definitions/WidgetFactory.h"
#include "gui/input/MousePointer.h"
#include "gui/text/Editfield.h"
#include "gui/widgets/GUIWndLabel.h"
#include "gui/widgets/GUIWndSlider.h"
#include "platform/Clock.h"
#include "platform/Window.h"

#include "tests/gui/RecordingRenderer.h"
#include "tests/platform/ManualClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{
// HID usages of the keys the cases press.
constexpr uint32 kKeyA = 4;
constexpr uint32 kKeyB = 5;
constexpr uint32 kKeyLeftBracket = 47;
constexpr uint32 kKeyReturn = 40;
constexpr uint32 kKeyBackspace = 42;
constexpr uint32 kKeyLeft = 80;
constexpr uint32 kKeyShift = 225;

// Records every message it is given; handler 2 asks the safety question
// first and acts only when it may.
class CEditPathListener : public CGUIListener
{
public:
    // The listener's number sits above bit 20 of an event number and the handler's number below
    // it: 92 << 20 is 96468992, so the two events registered in RunInProgram are 96468993 and
    // 96468994.
    static constexpr int32 kMenu = 92;
    CEditPathListener() : CGUIListener(kMenu << 20) {}
    // Handlers 1 and 2 answer 1 and leave a record for the cases to compare. Another number falls
    // through to -1.
    int32 OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& context) override
    {
        const int32 handler = DispatchHandlerNumber(message, 2);
        if (handler == 1) {
            m_Changes.push_back(message.m_EventName);
            return 1;
        }
        if (handler == 2) {
            // A true result means the question has been put and the handler must leave without
            // acting. Once the question is confirmed the message comes here again, and this time
            // the call has to return false for the record below to be made.
            if (ShowSafetyCheckDialog(&context, this, 0))
                return 1;
            // The parameter text is kept whole, so a case compares it with the definition's text,
            // the blank after the semicolon included.
            m_Acted.push_back(message.m_Parameters);
            return 1;
        }
        return -1;
    }
    std::vector<std::string> m_Changes;
    std::vector<std::string> m_Acted;
};

void Click(const POINT& at) { QuorTest::ClickWindowAt(at.x, at.y); }

// The middle is in pixels of the program's window, the unit Click takes. The cases run a frame
// between building a window and asking for its centre.
POINT Centre(CGUIWnd* window)
{
    const RECT r = window->GetPixelRect();
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The edges count as inside on all four sides, so a text rectangle that ends exactly on the client
// rectangle's right or bottom edge passes.
bool Inside(const RECT& outer, int32 x, int32 y)
{
    return x >= outer.left && x <= outer.right && y >= outer.top && y <= outer.bottom;
}

bool TextInputBit() { return (CMousePointer::Instance().GetState() & CMousePointer::kStateTextInput) != 0; }

// The windows of a definition text under the desktop; the document stays
// for as long as the windows read from it.
std::vector<CGUIWnd*> Build(CConfigDoc& document, const std::string& text)
{
    CConfigDocTemplate view("edit.dlg", &document);
    // A text that can't be loaded gives an empty list, which the cases catch by asking for exactly
    // one window.
    if (!view.LoadFromMemory("edit.dlg", text.data(), text.size()))
        return {};
    // The list holds the outermost windows, not their children: a panel with six rows inside comes
    // back as one entry. Children are found by their ACCESSID in the element map.
    return CreateWindowsFromNodes(view, CGUICore::GetInstance()->GetDesktop());
}

// The program started headless with the listener and its two events; the
// case runs and its result is the exit code.
int32 RunInProgram(const std::function<int32(CGameApp&, CRecordingRenderer&, CEditPathListener&, CManualClock&)>& body,
                   CManualClock& clock)
{
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    // Locals die in reverse order, so the recorder and the listener declared further down are gone
    // before the program object is. That is why both are detached before the return.
    CGameApp app;
    // Codes 3 and 4 belong to this shared start. The cases use 10 to 19, 20 to 25 and 30 to 33, so
    // an exit code tells both the case and the check that failed.
    if (!app.InitInstance(nullptr, Platform::SW_SHOWNORMAL))
        return 3;
    CGUICore* core = CGUICore::GetInstance();
    if (core == nullptr || g_MainFrame == nullptr)
        return 4;
    CRecordingRenderer recorder;
    SetGUIRenderer(&recorder);
    CEditPathListener listener;
    core->RegisterListener(&listener);
    // The names must match the tags inside the EVENTHANDLER elements of the definition texts, and
    // the low numbers the branches of OnListenerMessage.
    core->RegisterEvent("EDIT_PATH_CHANGE", (CEditPathListener::kMenu << 20) + 1, false);
    core->RegisterEvent("EDIT_PATH_GUARDED", (CEditPathListener::kMenu << 20) + 2, false);
    app.BeginFrameLoop();
    app.RunFrame();
    // The result is held back so that a case that fails halfway still passes through the detaching
    // below.
    const int32 result = body(app, recorder, listener, clock);
    SetGUIRenderer(nullptr);
    core->UnregisterListener(&listener);
    return result;
}

int32 RunEditField(CGameApp& app, CRecordingRenderer& recorder, CEditPathListener& listener, CManualClock& clock)
{
    CConfigDoc document;
    const std::vector<CGUIWnd*> made =
        Build(document, "<EDITFIELD><ACCESSID>EP_FIELD</ACCESSID><CHARACTERLIMIT>8</CHARACTERLIMIT>"
                        "<TEXTSETTING><FONT>Default</FONT></TEXTSETTING>"
                        "<EXTENT><LEFT>200</LEFT><TOP>200</TOP><WIDTH>400</WIDTH><HEIGHT>40</HEIGHT></EXTENT>"
                        "<EVENTHANDLER><EVENT>OnChangeValue</EVENT><EDIT_PATH_CHANGE></EDIT_PATH_CHANGE>"
                        "</EVENTHANDLER></EDITFIELD>");
    // The cast gives null for another window class, so the check below also proves that the
    // EDITFIELD tag made an edit field.
    auto* field = made.size() == 1 ? dynamic_cast<CGUIWndEditfield*>(made[0]) : nullptr;
    if (field == nullptr || GetGUIElementMap().FindWnd("EP_FIELD") != field)
        return 10;
    // What the dialog cache does once a dialog's windows exist.
    field->OnCreate();
    app.RunFrame();
    const POINT centre = Centre(field);
    Click(centre);
    // It takes two frames for input to have its effect: the first picks up the injected events at
    // its end, the second hands them to the GUI.
    app.RunFrame();
    app.RunFrame();
    if (!field->HasFocus())
        return 11;
    app.RunFrame();
    if (!TextInputBit())
        return 12;
    // The second click, after the double-click time.
    clock.Advance(1000);
    Click(centre);
    app.RunFrame();
    app.RunFrame();
    // A selection start of -1 means nothing is selected. With the clock moved on by a second, this
    // click must count as a single one that leaves the focus where it is.
    if (!field->HasFocus() || field->GetSelectionStart() != -1)
        return 13;

    // "[" is one of the characters a name may not contain.
    QuorTest::PressWindowKey(kKeyA, u"a");
    QuorTest::PressWindowKey(kKeyB, u"b");
    QuorTest::PressWindowKey(kKeyLeftBracket, u"[");
    // Shift is held across the left arrow so that the caret's step selects the "b". Without it the
    // caret would merely move between the letters, and backspace would remove the "a" and leave
    // "b".
    QuorTest::InjectWindowInput(Platform::EInputEvent::KeyDown, 0, 0, 0, 0, kKeyShift);
    QuorTest::PressWindowKey(kKeyLeft);
    QuorTest::InjectWindowInput(Platform::EInputEvent::KeyUp, 0, 0, 0, 0, kKeyShift);
    QuorTest::PressWindowKey(kKeyBackspace);
    app.RunFrame();
    app.RunFrame();
    CZQStringW text;
    field->GetText(text);
    if (!(text == CZQStringW(u"a"))) {
        std::fprintf(stderr, "text '%s'\n", CZQString(text).GetString());
        return 14;
    }
    // Three changes are due: "a", "ab", and "a" again after the backspace. The refused "[" and the
    // selecting step must not report one.
    if (listener.m_Changes != std::vector<std::string>{"EDIT_PATH_CHANGE", "EDIT_PATH_CHANGE", "EDIT_PATH_CHANGE"}) {
        std::fprintf(stderr, "%zu changes\n", listener.m_Changes.size());
        return 15;
    }
    if (!TextInputBit())
        return 16;

    // The text drawn a frame after it changed lies in the client rectangle.
    recorder.m_Calls.clear();
    app.RunFrame();
    app.RunFrame();
    const RECT client = field->GetPixelClientRect();
    bool drawn = false;
    for (const std::string& call : recorder.CallsOf("DrawText")) {
        int32 left = 0;
        int32 top = 0;
        int32 right = 0;
        int32 bottom = 0;
        // The quotes and blanks around the letter keep out longer texts such as "ab". A call whose
        // four numbers can't be read is passed over too.
        if (call.find(" \"a\" ") == std::string::npos ||
            std::sscanf(call.c_str(), "DrawText(%d,%d,%d,%d", &left, &top, &right, &bottom) != 4)
            continue;
        if (!Inside(client, left, top) || !Inside(client, right, bottom)) {
            std::fprintf(stderr, "outside: %s\n", call.c_str());
            return 17;
        }
        // Without this flag the loop would pass when the text was not drawn at all.
        drawn = true;
    }
    if (!drawn) {
        for (const std::string& call : recorder.m_Calls)
            std::fprintf(stderr, "%s\n", call.c_str());
        return 18;
    }

    QuorTest::PressWindowKey(kKeyReturn);
    app.RunFrame();
    app.RunFrame();
    // Return has to end the editing: the field gives up the focus and the pointer state loses its
    // text input bit.
    if (field->HasFocus() || TextInputBit())
        return 19;
    return 0;
}

int32 RunScrolledPanel(CGameApp& app, CRecordingRenderer& recorder, CEditPathListener& /*listener*/,
                       CManualClock& clock)
{
    // The bar's template: a wheel and a width; the definition loader enters
    // the templates of the data set the same way.
    {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before Load reads it.
        std::ofstream("edit_path_bar.tpl")
            << "<TEMPLATE><ACCESSID>EP_BAR</ACCESSID><SLIDER_ENABLE_WHEEL>1</SLIDER_ENABLE_WHEEL>"
               "<EXTENT><WIDTH>16</WIDTH><HEIGHT>16</HEIGHT></EXTENT></TEMPLATE>";
    }
    CConfigDoc templateDocument;
    CConfigDocTemplate templateView("edit_path_bar.tpl", &templateDocument);
    if (!templateView.Load("edit_path_bar.tpl"))
        return 20;
    // The record is read from the view's current node, so the view first steps down to the child.
    templateView.SetCurrent(templateView.GetCurrent()->GetChild(0));
    // Being static, the record outlives this function and is still there while the program shuts
    // down.
    static CGUIWndTemplate s_Record;
    ReadTemplateRecord(s_Record, templateView);
    s_Record.Register();

    CConfigDoc document;
    std::string children;
    // The rows start at 0, 100 and so on to 500 and are 90 high. The content thus ends at 590 in a
    // panel 300 high, which leaves room to scroll.
    for (int32 i = 0; i < 6; ++i) {
        children += "<LABEL><ACCESSID>EP_ROW" + std::to_string(i) +
                    "</ACCESSID><ENABLE_BACKGROUND_COLOR>1</ENABLE_BACKGROUND_COLOR>"
                    "<BACKGROUNDCOLOR>1193046</BACKGROUNDCOLOR><EXTENT><LEFT>0</LEFT><TOP>" +
                    std::to_string(i * 100) + "</TOP><WIDTH>200</WIDTH><HEIGHT>90</HEIGHT></EXTENT></LABEL>";
    }
    const std::vector<CGUIWnd*> made =
        Build(document, "<LABEL><ACCESSID>EP_PANEL</ACCESSID><SCROLLBAR_VERT>2</SCROLLBAR_VERT>"
                        "<SCROLLBAR_VERT_TEMPLATE_REF_ID>EP_BAR</SCROLLBAR_VERT_TEMPLATE_REF_ID>"
                        "<STEPSIZE_VERT>40</STEPSIZE_VERT>"
                        "<EXTENT><LEFT>300</LEFT><TOP>200</TOP><WIDTH>240</WIDTH><HEIGHT>300</HEIGHT></EXTENT>" +
                            children + "</LABEL>");
    CGUIWnd* panel = made.size() == 1 ? made[0] : nullptr;
    CGUIWnd* row = GetGUIElementMap().FindWnd("EP_ROW1");
    if (panel == nullptr || row == nullptr)
        return 21;
    app.RunFrame();
    app.RunFrame();
    CGUIWndSlider* bar = panel->GetVScrollBar();
    // The step of 40 comes from the panel's STEPSIZE_VERT, as the bar's template names none.
    if (bar == nullptr || !bar->IsVisible(false) || bar->GetStepSize() != 40)
        return 22;
    // Draws one frame and gives the row's top in pixels, but only if a rectangle was really drawn
    // there in the row's colour: 1193046 is hex 123456, recorded as ff123456. Otherwise the answer
    // is -1.
    const auto rowTop = [&]() -> int32 {
        recorder.m_Calls.clear();
        app.RunFrame();
        const RECT pixels = row->GetPixelRect();
        char fill[64];
        // The closing comma makes the prefix exact, so a top of 30 doesn't match a call at 300.
        std::snprintf(fill, sizeof(fill), "DrawRect(%d,%d,", pixels.left, pixels.top);
        for (const std::string& call : recorder.m_Calls) {
            if (call.rfind(fill, 0) == 0 && call.find("col=ff123456") != std::string::npos)
                return pixels.top;
        }
        return -1;
    };
    const int32 before = rowTop();
    if (before < 0)
        return 23;
    // The mouse is put over a row, not over the panel itself, so the wheel has to find its way
    // from the child to the panel that scrolls.
    const POINT over = Centre(row);
    QuorTest::InjectWindowInput(Platform::EInputEvent::MouseMove, 0, over.x, over.y);
    // Towards the player: the content moves up by one step.
    QuorTest::InjectWindowInput(Platform::EInputEvent::MouseWheel, 0, over.x, over.y, -1);
    app.RunFrame();
    app.RunFrame();
    // The target and the bar jump to the new value at once, while the drawn position follows with
    // the clock and is checked further down.
    const int32 target = panel->GetScrollTarget().y;
    if (target != 40 || bar->GetValue() != 40) {
        std::fprintf(stderr, "target %d value %d\n", target, bar->GetValue());
        return 24;
    }
    // One millisecond more than the 300 the movement may take.
    clock.Advance(301);
    const int32 after = rowTop();
    int32 stepX = 0;
    int32 stepY = 40;
    // Rows are measured in pixels but the step is in GUI units, so it is converted first. At half
    // scale, for example, 40 units would be 20 pixels. The x value is there because the call
    // converts a pair.
    CGUIScreen::GetInstance()->GUIToScreen(stepX, stepY);
    if (panel->GetScrollPos().y != 40 || after != before - stepY) {
        std::fprintf(stderr, "before %d after %d step %d pos %d\n", before, after, stepY, panel->GetScrollPos().y);
        return 25;
    }
    return 0;
}

int32 RunSafetyQuestion(CGameApp& app, CRecordingRenderer& /*recorder*/, CEditPathListener& listener,
                        CManualClock& clock)
{
    CConfigDoc document;
    const std::vector<CGUIWnd*> made = Build(
        document,
        "<LABEL><ACCESSID>EP_ROOT</ACCESSID>"
        "<EXTENT><LEFT>0</LEFT><TOP>0</TOP><WIDTH>1000</WIDTH><HEIGHT>600</HEIGHT></EXTENT>"
        "<LABEL><ACCESSID>SAFETY_QUESTION</ACCESSID>"
        "<EXTENT><LEFT>0</LEFT><TOP>0</TOP><WIDTH>100</WIDTH><HEIGHT>20</HEIGHT></EXTENT></LABEL>"
        "<LABEL><ACCESSID>EP_ASK</ACCESSID><ENABLE_BACKGROUND_COLOR>1</ENABLE_BACKGROUND_COLOR>"
        "<EXTENT><LEFT>100</LEFT><TOP>100</TOP><WIDTH>200</WIDTH><HEIGHT>50</HEIGHT></EXTENT>"
        "<EVENTHANDLER><EVENT>OnLeftClick</EVENT><EDIT_PATH_GUARDED>108010; 7</EDIT_PATH_GUARDED></EVENTHANDLER>"
        "</LABEL>"
        "<LABEL><ACCESSID>EP_YES</ACCESSID><ENABLE_BACKGROUND_COLOR>1</ENABLE_BACKGROUND_COLOR>"
        "<EXTENT><LEFT>400</LEFT><TOP>100</TOP><WIDTH>200</WIDTH><HEIGHT>50</HEIGHT></EXTENT>"
        "<EVENTHANDLER><EVENT>OnLeftClick</EVENT><DO_DELAYED_ACTION></DO_DELAYED_ACTION></EVENTHANDLER>"
        "</LABEL></LABEL>");
    CGUIWndLabel* question = nullptr;
    CGUIWnd* ask = GetGUIElementMap().FindWnd("EP_ASK");
    CGUIWnd* yes = GetGUIElementMap().FindWnd("EP_YES");
    // GetElement fills in the pointer as a label, so question may be used only after this check
    // has passed.
    if (made.size() != 1 || ask == nullptr || yes == nullptr ||
        !GetGUIElementMap().GetElement(CZQString("SAFETY_QUESTION"), question))
        return 30;
    app.RunFrame();
    Click(Centre(ask));
    app.RunFrame();
    app.RunFrame();
    CDelayedActionKeeper& keeper = *CDelayedActionKeeper::GetInstance();
    // The click must have left the action waiting in the keeper, with nothing recorded by the
    // listener yet.
    if (!listener.m_Acted.empty() || !keeper.IsPending())
        return 31;
    // The question's text number is the first of the message's parameters, "108010; 7".
    if (question->GetTextGUID() != 108010)
        return 32;
    // Moves past the double-click time, so the next click stands on its own.
    clock.Advance(1000);
    Click(Centre(yes));
    app.RunFrame();
    app.RunFrame();
    // Exactly one entry proves that the held message was delivered once with its parameters
    // unchanged, and the keeper must be empty again afterwards.
    if (listener.m_Acted != std::vector<std::string>{"108010; 7"} || keeper.IsPending()) {
        std::fprintf(stderr, "acted %zu pending %d\n", listener.m_Acted.size(), keeper.IsPending() ? 1 : 0);
        return 33;
    }
    return 0;
}

using GUIEditPathTest = GUIProgramPathTest;
} // namespace

TEST_F(GUIEditPathTest, AnEditFieldTakesClicksAndKeysAndSetsTheTextInputBitWhileFocused)
{
    // The case runs in a child process, so the program's global objects don't carry over to the
    // next test.
    RunInChild([](CManualClock& clock) { return RunInProgram(RunEditField, clock); });
}

TEST_F(GUIEditPathTest, TheWheelOverAChildScrollsThePanelByTheBarsStepWithinThreeHundredMilliseconds)
{
    RunInChild([](CManualClock& clock) { return RunInProgram(RunScrolledPanel, clock); });
}

TEST_F(GUIEditPathTest, AGuardedHandlerWaitsForTheQuestionAndActsOnceWhenConfirmed)
{
    RunInChild([](CManualClock& clock) { return RunInProgram(RunSafetyQuestion, clock); });
}
