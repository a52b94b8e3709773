// Dragging and blinking inside the running program: a test dialog built
// from a definition text under the desktop, pointer input injected into the
// program's window, the GUI job drawing through the recording renderer on a
// manual clock, the bundled blink sequences read from the game folder.

#include "GUIProgramPathSupport.h"

#include "app/GameApp.h"
#include "app/MainFrame.h"
#include "engine/base/ConfigDoc.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIScreen.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/definitions/WidgetFactory.h"
#include "gui/managers/BlinkManager.h"
#include "gui/managers/DragAndDropManager.h"
#include "gui/managers/GUISequenceManager.h"
#include "gui/widgets/GUIWndButton.h"
#include "platform/Window.h"

#include "tests/gui/RecordingRenderer.h"
#include "tests/platform/ManualClock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Takes every drop and records it.
class CPathDropListener : public CDragAndDropManager::IDropListener
{
public:
    // The manager is handed a pointer to this object, so the registration must end with the
    // object's life. The listener is a local of the test body, and the destructor therefore also
    // unregisters it when a check returns early.
    CPathDropListener() { CDragAndDropManager::GetInstance()->RegisterDropListener(this); }
    ~CPathDropListener() override { CDragAndDropManager::GetInstance()->UnregisterDropListener(this); }
    int32 OnDrop(CGUIWndButton* button, const POINT& /*point*/) override
    {
        // Records the button in order of arrival, so a drop delivered twice shows up as two
        // entries. The 0 returned next goes with the drop-ok sound 902 that the test expects
        // later.
        m_Dropped.push_back(button);
        return 0;
    }
    void OnDragOver(CGUIWndButton* /*button*/, const POINT& /*point*/) override { ++m_Overs; }
    std::vector<CGUIWndButton*> m_Dropped;
    int32 m_Overs = 0;
};

void Inject(Platform::EInputEvent kind, int32 button, int32 x, int32 y)
{
    // Coordinates are pixels of the program's window, not GUI units. A move passes 0 as its
    // button. The call only hands the event over; its effect shows after the following frames have
    // run.
    Platform::SInputEvent event;
    event.m_Kind = kind;
    event.m_Button = button;
    event.m_X = x;
    event.m_Y = y;
    g_MainFrame->m_Window->InjectInputEvent(event);
}

POINT Centre(CGUIWnd* window)
{
    // Integer midpoint of the pixel rectangle: left 100 and right 401 give 250.
    const RECT r = window->GetPixelRect();
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Pixels of a distance in GUI units along x.
int32 PixelsAcross(int32 units)
{
    // GUIToScreen changes its arguments in place and may add an offset as well as a scale.
    // Converting both ends and subtracting cancels the offset: with a scale of one half and an
    // offset of 10, 0 becomes 10 and 40 becomes 30, so the result is 20.
    int32 x0 = 0;
    int32 y0 = 0;
    int32 x1 = units;
    int32 y1 = 0;
    CGUIScreen::GetInstance()->GUIToScreen(x0, y0);
    CGUIScreen::GetInstance()->GUIToScreen(x1, y1);
    return x1 - x0;
}

// The source button spans 100 to 400 across, with its centre at 250. A drag of 40 units ends at
// 290, still over the source and clear of the blinking button, which starts at 500. The three
// sound numbers differ, so the recorded calls tell a drag, an accepted drop and a failed drop
// apart.
const char* const kDialog =
    "<FRAME><ACCESSID>DND_PATH_FRAME</ACCESSID>"
    "<EXTENT><LEFT>100</LEFT><TOP>100</TOP><WIDTH>800</WIDTH><HEIGHT>600</HEIGHT></EXTENT>"
    "<BUTTON><ACCESSID>DND_PATH_SOURCE</ACCESSID><BACKGROUND>button</BACKGROUND>"
    "<IS_DRAGGABLE>1</IS_DRAGGABLE><SHOW_GHOST>1</SHOW_GHOST><ICONGUID>5</ICONGUID>"
    "<SOUNDGUIDDNDDRAG>901</SOUNDGUIDDNDDRAG><SOUNDGUIDDNDDROPOK>902</SOUNDGUIDDNDDROPOK>"
    "<SOUNDGUIDDNDDROPFAIL>903</SOUNDGUIDDNDDROPFAIL>"
    "<EXTENT><LEFT>100</LEFT><TOP>100</TOP><WIDTH>300</WIDTH><HEIGHT>150</HEIGHT></EXTENT></BUTTON>"
    "<BUTTON><ACCESSID>DND_PATH_BLINK</ACCESSID><BACKGROUND>button</BACKGROUND><BLINKFIRST>1</BLINKFIRST>"
    "<ICONGUID>6</ICONGUID>"
    "<EXTENT><LEFT>500</LEFT><TOP>100</TOP><WIDTH>100</WIDTH><HEIGHT>50</HEIGHT></EXTENT></BUTTON>"
    "</FRAME>";

bool Bound(const char* window, const std::string& file)
{
    // One instance must match in both window name and file. Both file names go through CacheKey,
    // so they are compared as the sequence manager keys them and not as raw text.
    for (const auto& entry : CGUICore::GetInstance()->GetSequenceManager().GetInstances())
        for (const std::string& name : entry.second.m_Windows)
            if (name == window && CGUISequenceManager::CacheKey(entry.second.m_FileName) ==
                                      CGUISequenceManager::CacheKey(file))
                return true;
    return false;
}

int32 RunDragAndBlink(CManualClock& clock)
{
    QuorTest::EnterGameFolderCopy(QUOR_GAME_DIR);
    // The body returns 0 on success and otherwise a number that tells which check failed.
    return RunWithTestDialog("dnd.dlg", kDialog, [&](CGameApp& app, CRecordingRenderer& recorder) -> int32 {
        // The cast gives null both for a name that is not found and for a window of another type,
        // so one null test covers both cases.
        auto* source = dynamic_cast<CGUIWndButton*>(GetGUIElementMap().FindWnd("DND_PATH_SOURCE"));
        auto* blinking = dynamic_cast<CGUIWndButton*>(GetGUIElementMap().FindWnd("DND_PATH_BLINK"));
        if (source == nullptr || blinking == nullptr || !source->HasFlag(CGUIWndButton::kFlagDraggable))
            return 12;
        CPathDropListener listener;
        // Has to come before the two frames: their drawing puts the button into the blinked state
        // that is checked next.
        CBlinkManager::GetInstance()->Reset();
        app.RunFrame();
        app.RunFrame();

        // The first drawing of the BLINKFIRST button starts the bundled first blink once.
        if (!Bound("DND_PATH_BLINK", CBlinkManager::GetFirstBlinkSequence()) ||
            CBlinkManager::GetInstance()->GetBlinkState(blinking) != CBlinkManager::kButtonBlinked)
            return 20;
        // Time moves only through the manual clock. After this second the blink that plays once
        // must have ended and released its window.
        clock.Advance(1000);
        app.RunFrame();
        app.RunFrame();
        if (Bound("DND_PATH_BLINK", CBlinkManager::GetFirstBlinkSequence()))
            return 21;
        // An explicit blink of game code loops the bundled highlight.
        CBlinkManager::GetInstance()->SetBlinkSequence("data/config/gui/sequences/ButtonHighlight.xml");
        // The call names only the window, so the sequence to play has to be set beforehand.
        CBlinkManager::GetInstance()->StartBlink("DND_PATH_BLINK");
        app.RunFrame();
        app.RunFrame();
        // A wait two and a half times as long as the one that ended the first blink. A sequence
        // still bound after it is looping.
        clock.Advance(2500);
        app.RunFrame();
        app.RunFrame();
        if (!Bound("DND_PATH_BLINK", "data/config/gui/sequences/ButtonHighlight.xml"))
            return 22;

        // Press, a move of 40 units, release: the drop and the accepted sound.
        const POINT press = Centre(source);
        // Injected events carry pixels, so the distance in GUI units is converted first.
        const int32 move = PixelsAcross(40);
        CDragAndDropManager* drag = CDragAndDropManager::GetInstance();
        // Drops what was recorded during the blinks, so the sound list compared at the end holds
        // the drag's sounds alone.
        recorder.m_Calls.clear();
        // The GUI job takes injected input in the frame after it came.
        Inject(Platform::EInputEvent::MouseMove, 0, press.x, press.y);
        app.RunFrame();
        app.RunFrame();
        Inject(Platform::EInputEvent::MouseButtonDown, Platform::kMouseLeft, press.x, press.y);
        app.RunFrame();
        app.RunFrame();
        // A press makes the button the candidate but does not start a drag; that takes the move.
        if (drag->GetDraggedButton() != source || drag->IsDragging())
            return 29;
        Inject(Platform::EInputEvent::MouseMove, 0, press.x + move, press.y);
        app.RunFrame();
        app.RunFrame();
        if (!drag->IsDragging(source) || drag->GetGhost() == nullptr || !drag->GetGhost()->IsVisible(false)) {
            std::fprintf(stderr, "move %d dragging %d\n", move, drag->IsDragging() ? 1 : 0);
            return 30;
        }
        // While the button is held, the listener must have heard of the drag passing over but must
        // not have received a drop.
        if (listener.m_Overs < 1 || !listener.m_Dropped.empty())
            return 31;
        // Released where the move ended, so the release itself adds no further movement.
        Inject(Platform::EInputEvent::MouseButtonUp, Platform::kMouseLeft, press.x + move, press.y);
        app.RunFrame();
        app.RunFrame();
        // Comparing with a one-element list checks the number of drops and the button together.
        if (listener.m_Dropped != std::vector<CGUIWndButton*>{source}) {
            std::fprintf(stderr, "%zu drops\n", listener.m_Dropped.size());
            return 32;
        }
        // The order counts too: 901 when the drag starts, then 902 for the accepted drop. A
        // refused drop would show 903 instead.
        const std::vector<std::string> sounds = recorder.CallsOf("PlaySound");
        if (sounds != std::vector<std::string>{"PlaySound(901)", "PlaySound(902)"}) {
            for (const std::string& sound : sounds)
                std::fprintf(stderr, "%s\n", sound.c_str());
            return 33;
        }
        if (drag->IsDragging() || drag->GetGhost()->IsVisible(false))
            return 34;
        return 0;
    });
}

using GUIWidgetsPathDropTest = GUIProgramPathTest;
} // namespace

TEST_F(GUIWidgetsPathDropTest, ADraggedButtonReachesTheDropListenerAndBundledBlinksPlayOnTheirButtons)
{
    RunInChild([](CManualClock& clock) { return RunDragAndBlink(clock); });
}
