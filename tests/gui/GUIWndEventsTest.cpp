/*
 * The tests feed mouse, key and notification input into a small window tree and check which
 * handlers run, in which order and with what result. A tracking window logs its handler calls, and
 * a listener with a fixed answer lets a test decide whether a message counts as taken. Build puts
 * panel P with its child B on the desktop and draws once, because a window that was not drawn gets
 * no input. Send then goes through the desktop's dispatch and Key through the core, while direct
 * handler calls skip both. Further tests cover the stored form of event bindings, the tool tip
 * request, the mouse pointer and the window's default behaviour.
 */
#include "gui/core/GUIWnd.h"

#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListener.h"
#include "gui/core/GUIScreen.h"
#include "gui/definitions/GUISerializationContainer.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/input/KeyDef.h"
#include "gui/input/MousePointer.h"
#include "gui/managers/GUIEvent.h"
#include "gui/managers/GUIEventHandler.h"
#include "gui/widgets/GUIWndProgressBar.h"
#include "gui/widgets/ToolTipManager.h"
#include "tests/gui/GUIWndTestSupport.h"
#include "tests/gui/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Logs every handler the dispatch calls, then does what the base does.
class CTrackWnd : public CGUIWnd
{
public:
    // Several windows write to one borrowed log, so the order of calls across windows can be
    // checked. The log must outlive them.
    CTrackWnd(const char* name, std::vector<std::string>* log, int32 left, int32 top, int32 right, int32 bottom,
              const char* pathId = "")
        : CGUIWnd(MakeWindowSettings(name, left, top, right, bottom, pathId), 0, true, nullptr), m_Name(name),
          m_Log(log)
    {
    }
// #Handler turns the name into text, giving entries such as "B.OnLeftClick". The note is made
// before the base call, so a handler that leads to another one is logged first: OnLeftDoubleClick,
// then OnLeftClick.
#define QUOR_TRACK_POINT(Handler)                                                                                       \
    bool Handler(const POINT& point) override                                                                          \
    {                                                                                                                  \
        Note(#Handler);                                                                                                \
        return CGUIWnd::Handler(point);                                                                                \
    }
    QUOR_TRACK_POINT(OnRightDoubleClick)
    QUOR_TRACK_POINT(OnMiddleDoubleClick)
    QUOR_TRACK_POINT(OnLeftDoubleClick)
    QUOR_TRACK_POINT(OnLeftClick)
    QUOR_TRACK_POINT(OnMiddleClick)
    QUOR_TRACK_POINT(OnRightClick)
    QUOR_TRACK_POINT(OnRightButtonDown)
    QUOR_TRACK_POINT(OnMiddleButtonDown)
    QUOR_TRACK_POINT(OnLeftButtonDown)
    QUOR_TRACK_POINT(OnRightButtonUp)
    QUOR_TRACK_POINT(OnMiddleButtonUp)
    QUOR_TRACK_POINT(OnLeftButtonUp)
    QUOR_TRACK_POINT(OnMouseMove)
#undef QUOR_TRACK_POINT
    bool OnMouseWheelUp() override
    {
        Note("OnMouseWheelUp");
        return CGUIWnd::OnMouseWheelUp();
    }
    bool OnMouseWheelDown() override
    {
        Note("OnMouseWheelDown");
        return CGUIWnd::OnMouseWheelDown();
    }
    bool OnMouseEnter() override
    {
        Note("OnMouseEnter");
        return CGUIWnd::OnMouseEnter();
    }
    bool OnMouseExit() override
    {
        Note("OnMouseExit");
        return CGUIWnd::OnMouseExit();
    }
    bool OnMouseEnterIncludingChildren() override
    {
        Note("OnMouseEnterIncludingChildren");
        return CGUIWnd::OnMouseEnterIncludingChildren();
    }
    // Unlike the other overrides this one does not call the base: the window takes the single id
    // in m_TakenId and no other.
    bool OnNotification(const int32* block) override
    {
        Note("OnNotification");
        return block[0] == m_TakenId;
    }

    std::string m_Name;
    // With -1 the window takes none of the ids used in these tests.
    int32 m_TakenId = -1;

private:
    void Note(const char* what)
    {
        if (m_Log != nullptr)
            m_Log->push_back(m_Name + "." + what);
    }
    std::vector<std::string>* m_Log;
};

// Answers every message with a fixed value and keeps what it saw.
class CAnsweringListener : public CGUIListener
{
public:
    // An answer of -1 leaves a message untaken: it goes on to the next listener and, when all of
    // them answer -1, to the core's queue.
    CAnsweringListener(int32 id, int32 answer) : CGUIListener(id), m_Answer(answer) {}
    int32 OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& context) override
    {
        m_Seen.push_back(message.m_EventName + "(" + message.m_Parameters + ")");
        m_Senders.push_back(context.m_Sender);
        // The name is copied as text during the call, so no test depends on how long the key
        // object lives. An empty string stands for a message without a key.
        m_Keys.push_back(context.m_Key != nullptr ? context.m_Key->GetInternalName().GetString() : "");
        m_Points.push_back(POINT{context.m_X, context.m_Y});
        return m_Answer;
    }
    int32 OnNotification(const int32* block) override
    {
        m_Notifications.push_back(block[0]);
        return m_Answer;
    }
    int32 m_Answer;
    // The first four lists grow together, one entry per message, so the same index in each belongs
    // to one message. Notifications are kept apart.
    std::vector<std::string> m_Seen;
    std::vector<CGUIWnd*> m_Senders;
    std::vector<std::string> m_Keys;
    std::vector<POINT> m_Points;
    std::vector<int32> m_Notifications;
};

// A core on a recording renderer, a screen of the design size (GUI units
// are pixels), a panel P at (100, 100) with a child B at (110, 110)-(210, 160).
class GUIWndEventsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CGUIScreen::GetInstance()->SetScaleMode(0);
        CGUIScreen::GetInstance()->SetScreenSize(1280, 1024);
        // 1.25 is 1280 / 1024, the ratio of the size set above.
        CGUIScreen::GetInstance()->SetAspectRatio(1.25f);
        SetGUIRenderer(&m_Renderer);
        ASSERT_TRUE(CreateGUICore());
        m_Core = CGUICore::GetInstance();
        // The id given here comes back in the cache test, which expects a binding to TEST_ACTION
        // to carry 0x300001.
        m_Core->RegisterEvent("TEST_ACTION", 0x300001, false);
    }
    void TearDown() override
    {
        // The manager exists in one test only; deleting a null pointer does nothing in the others.
        // It goes while the core still exists, and the renderer is unset after the core is gone.
        delete g_ToolTipManager;
        g_ToolTipManager = nullptr;
        DeleteGUICore();
        SetGUIRenderer(nullptr);
        // The screen object is shared by the whole test program, so the scale mode is not left at
        // 0.
        CGUIScreen::GetInstance()->SetScaleMode(1);
    }
    void Build(bool enabled = true)
    {
        m_Panel = new CTrackWnd("P", &m_Log, 100, 100, 400, 300, "Panel");
        m_Button = new CTrackWnd("B", &m_Log, 10, 10, 110, 60, "Button");
        if (!enabled)
            m_Button->SetEnabled(false);
        m_Core->GetDesktop()->AddChild(m_Panel);
        m_Panel->AddChild(m_Button);
        // Without this draw the dispatch would pass both windows over.
        Draw();
    }
    void Draw() { m_Core->RenderStep(); }
    // The default point (150, 130) lies inside B. The result is that of the whole dispatch, so it
    // is also true when a parent takes what B leaves.
    bool Send(int32 type, int32 x = 150, int32 y = 130)
    {
        const CGUIEvent event(type, x, y);
        return m_Core->GetDesktop()->HandleEvent(event);
    }
    // Keys follow the focus and not the mouse, so a test has to give a window the focus before it
    // calls this.
    bool Key(uint32 virtualKey)
    {
        return m_Core->HandleKey(CKeyDef(std::vector<uint32>{virtualKey}));
    }

    CRecordingRenderer m_Renderer;
    CGUICore* m_Core = nullptr;
    // Both pointers are set by Build and belong to the tree it made; the next Build replaces them.
    CTrackWnd* m_Panel = nullptr;
    CTrackWnd* m_Button = nullptr;
    std::vector<std::string> m_Log;
};

TEST_F(GUIWndEventsTest, AWindowThatWasNeverDrawnTakesNoInput)
{
    auto* panel = new CTrackWnd("P", &m_Log, 100, 100, 400, 300, "Panel");
    m_Core->GetDesktop()->AddChild(panel);
    // The point lies inside the panel, so the missing draw is the one reason for the refusal. The
    // same event is taken once Draw has run.
    EXPECT_FALSE(Send(3));
    EXPECT_TRUE(m_Log.empty());
    Draw();
    EXPECT_TRUE(Send(3));
    EXPECT_TRUE(panel->IsHoverWindow());
}

TEST_F(GUIWndEventsTest, EveryKindReachesItsHandlersOnEnabledAndDisabledWindows)
{
    // One row: the state of B, the event kinds sent one after the other, the handlers B must log,
    // and the result of the last kind sent.
    struct SCase
    {
        bool m_Enabled;
        std::vector<int32> m_Kinds;
        std::vector<std::string> m_Handlers;
        bool m_Result;
    };
    // As the rows show, 3 is a move; 4 and 5, 6 and 7, 8 and 9 are down and up of the left, middle
    // and right button; 10 to 12 are double clicks and 13 and 14 the wheel. An up after its down
    // gives the click before the button-up handler, while an up alone gives no click. Kind 20
    // reaches no handler of B.
    const std::vector<SCase> cases = {
        {true, {3}, {"B.OnMouseMove"}, true},
        {true, {4, 5}, {"B.OnLeftButtonDown", "B.OnLeftClick", "B.OnLeftButtonUp"}, true},
        {true, {5}, {"B.OnLeftButtonUp"}, true},
        {true, {6, 7}, {"B.OnMiddleButtonDown", "B.OnMiddleClick", "B.OnMiddleButtonUp"}, true},
        {true, {8, 9}, {"B.OnRightButtonDown", "B.OnRightClick", "B.OnRightButtonUp"}, true},
        // An unhandled double click arrives as a single click.
        {true, {10}, {"B.OnRightDoubleClick", "B.OnRightClick"}, true},
        {true, {11}, {"B.OnLeftDoubleClick", "B.OnLeftClick"}, true},
        {true, {12}, {"B.OnMiddleDoubleClick", "B.OnMiddleClick"}, true},
        {true, {13}, {"B.OnMouseWheelDown"}, false},
        {true, {14}, {"B.OnMouseWheelUp"}, false},
        {true, {20}, {}, false},
        {false, {3}, {"B.OnMouseMove"}, true},
        // Down still fires; the up never clicks and counts as handled.
        {false, {4, 5}, {"B.OnLeftButtonDown"}, true},
        {false, {6, 7}, {}, true},
        {false, {8, 9}, {}, true},
        {false, {10}, {}, true},
        {false, {11}, {}, true},
        {false, {12}, {}, true},
        {false, {13}, {}, false},
        {false, {14}, {}, false},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const SCase& c = cases[i];
        SCOPED_TRACE(testing::Message() << "case " << i);
        Build(c.m_Enabled);
        // The move brings the mouse over B first, and its enter events are cleared so that the log
        // holds just the kinds of this case.
        Send(3);
        m_Log.clear();
        bool result = false;
        for (const int32 kind : c.m_Kinds)
            result = Send(kind);
        // The button's own handlers; the chain's enter events and the
        // parents that take what the button leaves are other tests' matter.
        std::vector<std::string> own;
        // rfind with position 0 can match at the start of the line only, so it works as a prefix
        // test.
        for (const std::string& line : m_Log)
            if (line.rfind("B.", 0) == 0 && line.find("IncludingChildren") == std::string::npos &&
                line.find("OnMouseExit") == std::string::npos)
                own.push_back(line);
        EXPECT_EQ(own, c.m_Handlers);
        EXPECT_EQ(result, c.m_Result);
        // The tree goes before the next Build puts new windows in the same place, and whatever the
        // removal logged goes with it.
        m_Core->GetDesktop()->RemoveChild(m_Panel, true);
        m_Log.clear();
    }
}

TEST_F(GUIWndEventsTest, TheHoverChainCarriesTheMouseDepthsAndMovesWithTheMouse)
{
    Build();
    EXPECT_TRUE(Send(3));
    EXPECT_TRUE(m_Button->IsHoverWindow());
    // The depth counts upwards from the window under the mouse: 1 for B, 2 for its parent, 3 for
    // the desktop. 0 means that the mouse is not in that branch.
    EXPECT_EQ(m_Button->GetMouseDepth(), 1);
    EXPECT_EQ(m_Panel->GetMouseDepth(), 2);
    EXPECT_EQ(m_Core->GetDesktop()->GetMouseDepth(), 3);
    // P gets the variant that includes children but no OnMouseEnter, because B and not P is the
    // hover window. The move itself comes after the enter events.
    EXPECT_EQ(m_Log, (std::vector<std::string>{"B.OnMouseEnter", "B.OnMouseEnterIncludingChildren",
                                               "P.OnMouseEnterIncludingChildren", "B.OnMouseMove"}));
    m_Log.clear();
    // Into the panel beside the button: the button's branch forgets the mouse.
    EXPECT_TRUE(Send(3, 350, 250));
    EXPECT_TRUE(m_Panel->IsHoverWindow());
    EXPECT_EQ(m_Button->GetMouseDepth(), 0);
    EXPECT_EQ(m_Panel->GetMouseDepth(), 1);
    // P becomes the hover window and so gets OnMouseEnter now. The mouse was inside its branch all
    // along, so OnMouseEnterIncludingChildren does not come a second time.
    EXPECT_EQ(m_Log, (std::vector<std::string>{"B.OnMouseExit", "P.OnMouseEnter", "P.OnMouseMove"}));
}

TEST_F(GUIWndEventsTest, AButtonHeldSinceAPressKeepsTheMouseOutsideTheWindow)
{
    Build();
    Send(3);
    // The press ties the mouse to B until the button is released, and it also gives B the focus
    // that is checked at the end.
    Send(4);
    m_Log.clear();
    // Outside the button and the panel.
    EXPECT_TRUE(Send(3, 600, 600));
    EXPECT_TRUE(m_Button->IsHoverWindow());
    Send(5, 600, 600);
    // A release outside the window brings the button-up handler but no OnLeftClick, and B gets no
    // exit event while the button is held.
    EXPECT_EQ(m_Log, (std::vector<std::string>{"B.OnMouseMove", "B.OnLeftButtonUp"}));
    EXPECT_TRUE(m_Button->HasFocus());
}

TEST_F(GUIWndEventsTest, BlockedInputIsSwallowedButTheSixOtherEventsStillFire)
{
    Build();
    CAnsweringListener listener(0x300000, 0);
    m_Button->AttachListener(&listener);
    // Seven events are bound and each passes its own name as parameter. OnLeftClick is the one
    // that blocking must stop, so six messages remain.
    for (const char* name : {"OnLeftClick", "OnRender", "OnCreate", "OnShow", "OnHide", "OnBeforeHide",
                             "OnGameSelection"})
        m_Button->AddEventMessage(name, "TEST_ACTION", name);
    m_Button->SetInputBlocked(true);
    // Swallowed input counts as handled: the result is true although the listener hears nothing,
    // even for OnMouseMove, which has no binding.
    EXPECT_TRUE(m_Button->FireEvent("OnLeftClick", CGUIEventContext(1, 2, m_Button, nullptr), false));
    EXPECT_TRUE(m_Button->FireEvent("OnMouseMove", CGUIEventContext(1, 2, m_Button, nullptr), false));
    EXPECT_TRUE(listener.m_Seen.empty());
    for (const char* name : {"OnRender", "OnCreate", "OnShow", "OnHide", "OnBeforeHide", "OnGameSelection"})
        EXPECT_TRUE(m_Button->FireEvent(name, CGUIEventContext(), false)) << name;
    EXPECT_EQ(listener.m_Seen.size(), 6u);
    // A transparent window takes no input event at all.
    m_Button->SetInputBlocked(false);
    m_Button->SetMouseTransparent(true);
    // Here true is passed as the last argument and false comes back, while the blocked window
    // turned false into true. In both cases the window's state decides and not the argument.
    EXPECT_FALSE(m_Button->FireEvent("OnLeftClick", CGUIEventContext(), true));
    // The listener is a local and the window lives until TearDown, so the link is cut before the
    // listener is destroyed.
    m_Button->DetachListener(&listener);
}

TEST_F(GUIWndEventsTest, ABindingsMessagesGoToTheAttachedListenersInOrderThenToTheCore)
{
    Build();
    // The first listener declines and the second takes the message, so both see it and the core
    // gets nothing.
    CAnsweringListener first(0x300000, -1);
    CAnsweringListener second(0x300000, 7);
    m_Button->AttachListener(&first);
    m_Button->AttachListener(&second);
    // One binding can hold several messages; a click sends them in the order they were added.
    m_Button->AddEventMessage("OnLeftClick", "TEST_ACTION", "5;a");
    m_Button->AddEventMessage("OnLeftClick", "TEST_ACTION", "6");
    EXPECT_TRUE(m_Button->OnLeftClick(POINT{150, 130}));
    // Both messages reach the first listener although it declines them: a refusal does not end the
    // binding.
    EXPECT_EQ(first.m_Seen, (std::vector<std::string>{"TEST_ACTION(5;a)", "TEST_ACTION(6)"}));
    EXPECT_EQ(second.m_Seen, first.m_Seen);
    EXPECT_EQ(second.m_Senders[0], m_Button);
    EXPECT_EQ(second.m_Points[0].x, 150);
    EXPECT_EQ(m_Core->GetQueuedListenerMessageCount(), 0);
    // Nobody attached takes it: the core queues it.
    second.m_Answer = -1;
    EXPECT_TRUE(m_Button->OnLeftClick(POINT{150, 130}));
    // Both messages of the single click are queued, and the click still counts as handled.
    EXPECT_EQ(m_Core->GetQueuedListenerMessageCount(), 2);
    // A binding without messages still counts as handled; none gives the default.
    m_Button->AddEventHandler(new CGUIEventHandler("OnLeftDoubleClick"));
    EXPECT_TRUE(m_Button->OnLeftDoubleClick(POINT{0, 0}));
    // This event has no binding, so the window's default result false comes through.
    EXPECT_FALSE(m_Button->OnMiddleDoubleClick(POINT{0, 0}));
    m_Button->RemoveEventHandler("OnLeftDoubleClick");
    EXPECT_FALSE(m_Button->OnLeftDoubleClick(POINT{0, 0}));
    m_Button->SetEventMessageParameters("OnLeftClick", 1, "9");
    EXPECT_EQ(m_Button->GetEventMessageParameters("OnLeftClick", 1), "9");
    // An index past the last message and an unknown event name both give an empty string, not an
    // error.
    EXPECT_EQ(m_Button->GetEventMessageParameters("OnLeftClick", 5), "");
    EXPECT_EQ(m_Button->GetEventMessageParameters("OnNothing", 0), "");
    // The messages behind the removed one move up, so the "9" that was at index 1 is found at 0.
    m_Button->RemoveEventMessage("OnLeftClick", 0);
    EXPECT_EQ(m_Button->GetEventMessageParameters("OnLeftClick", 0), "9");
    // An empty event name without a binding makes nothing.
    m_Button->AddEventMessage("", "TEST_ACTION", "x");
    EXPECT_EQ(m_Button->GetEventHandlers()->count(""), 0u);
    m_Button->DetachListener(&first);
    m_Button->DetachListener(&second);
}

TEST_F(GUIWndEventsTest, NotificationsWalkTheChildrenFirstAndTwoIdsAlwaysCount)
{
    // This tree is not on the desktop and is not drawn: a broadcast walks the children directly
    // and needs neither.
    CTrackWnd parent("P", &m_Log, 0, 0, 10, 10);
    auto* first = new CTrackWnd("C1", &m_Log, 0, 0, 10, 10);
    auto* grandChild = new CTrackWnd("G", &m_Log, 0, 0, 10, 10);
    auto* second = new CTrackWnd("C2", &m_Log, 0, 0, 10, 10);
    parent.AddChild(first);
    parent.AddChild(second);
    first->AddChild(grandChild);
    const int32 block[] = {77, 0};
    EXPECT_FALSE(parent.BroadcastNotification(block));
    // The walk goes depth first in the order the children were added, and a window hears the
    // notification after its own children.
    EXPECT_EQ(m_Log, (std::vector<std::string>{"G.OnNotification", "C1.OnNotification", "C2.OnNotification",
                                               "P.OnNotification"}));
    m_Log.clear();
    first->m_TakenId = 77;
    EXPECT_TRUE(parent.BroadcastNotification(block));
    // The walk ends at the first window that takes the id: C2 and P hear nothing, while G comes
    // before C1 and still does.
    EXPECT_EQ(m_Log, (std::vector<std::string>{"G.OnNotification", "C1.OnNotification"}));
    for (const int32 id : {350, 351}) {
        const int32 fixed[] = {id, 0};
        // No window here takes 350 or 351, yet the broadcast reports them as handled.
        EXPECT_TRUE(parent.BroadcastNotification(fixed)) << id;
    }
    // Sent notifications: the attached listeners, else the core's queue.
    CAnsweringListener listener(0, -1);
    parent.AttachListener(&listener);
    const int32 words[] = {321, 2, 5, 6};
    // The listener answers -1, so the notification goes to the core's queue and the sender gets 0
    // back, not -1.
    EXPECT_EQ(parent.SendNotification(words), 0);
    EXPECT_EQ(m_Core->GetQueuedWindowMessageCount(), 1);
    listener.m_Answer = 4;
    // An answer other than -1 is handed back as it is, and the queue stays at one entry.
    EXPECT_EQ(parent.SendNotification(words), 4);
    EXPECT_EQ(m_Core->GetQueuedWindowMessageCount(), 1);
    parent.DetachListener(&listener);
}

TEST_F(GUIWndEventsTest, KeysGoToTheFocusWindowAsCancelAcceptNamedAndPlainKeyEvents)
{
    Build();
    CAnsweringListener listener(0x300000, 0);
    m_Button->AttachListener(&listener);
    // Keys go to the focus window, so without this call the bindings on B would not be reached.
    m_Button->SetFocus();
    // Escape with a cancel binding never reaches the key events.
    m_Button->AddEventMessage("OnCancel", "TEST_ACTION", "cancel");
    m_Button->AddEventMessage("OnKeyPressed_ESCAPE", "TEST_ACTION", "named");
    m_Button->AddEventMessage("OnKeyPressed", "TEST_ACTION", "plain");
    m_Button->AddEventMessage("OnKeyPressed_A", "TEST_ACTION", "a");
    // 27 is escape, which has both a cancel and a named binding, and the cancel binding wins. A
    // has a named binding that comes before the plain one, while B has none of its own and falls
    // back to OnKeyPressed.
    EXPECT_TRUE(Key(27));
    EXPECT_TRUE(Key('A'));
    EXPECT_TRUE(Key('B'));
    EXPECT_EQ(listener.m_Seen, (std::vector<std::string>{"TEST_ACTION(cancel)", "TEST_ACTION(a)", "TEST_ACTION(plain)"}));
    // Only the plain event carries the key in its context; the cancel event and the named event
    // arrive without one.
    EXPECT_EQ(listener.m_Keys, (std::vector<std::string>{"", "", "B"}));
    // Without the cancel binding escape goes on to the key events.
    m_Button->RemoveEventHandler("OnCancel");
    EXPECT_TRUE(Key(27));
    EXPECT_EQ(listener.m_Seen.back(), "TEST_ACTION(named)");
    // Return without an accept binding and without key bindings: not taken.
    m_Button->RemoveEventHandler("OnKeyPressed");
    // 13 is return. The bindings left are the named ones for escape and A, and neither fits.
    EXPECT_FALSE(Key(13));
    // A hidden focus window loses the focus.
    m_Panel->SetVisible(false);
    // B itself was not hidden, but its parent was, and that is enough for B to be refused the key.
    EXPECT_FALSE(Key('A'));
    EXPECT_FALSE(m_Button->HasFocus());
    m_Button->DetachListener(&listener);
}

TEST_F(GUIWndEventsTest, TheCacheFormReadsBackAndADamagedBlockReadsNoBinding)
{
    CGUIWnd source("CACHE_SOURCE");
    source.AddEventMessage("OnShow", "TEST_ACTION", "1;2");
    source.AddEventMessage("OnShow", "OTHER", "");
    source.AddEventHandler(new CGUIEventHandler("OnHide"));
    CGUISerializationContainer container;
    CGUIWnd empty("CACHE_EMPTY");
    // A window without bindings writes nothing at all, and -1 stands for "no block".
    EXPECT_EQ(empty.WriteEventHandlersAndRelease(container), -1);
    EXPECT_EQ(container.GetSize(), 0);
    source.WriteEventHandlers(container);
    const int32 whole = container.GetSize();

    CGUIWnd target("CACHE_TARGET");
    // Writing leaves the position at the end of the data, so it has to go back before the block
    // can be read.
    container.Seek(0);
    ASSERT_TRUE(target.ReadEventHandlers(container));
    ASSERT_NE(target.GetEventHandlers(), nullptr);
    ASSERT_EQ(target.GetEventHandlers()->size(), 2u);
    const CGUIEventHandler* show = target.GetEventHandlers()->at("OnShow");
    ASSERT_EQ(show->GetMessages().size(), 2u);
    EXPECT_EQ(show->GetMessages()[0].m_EventName, "TEST_ACTION");
    EXPECT_EQ(show->GetMessages()[0].m_Parameters, "1;2");
    EXPECT_EQ(show->GetMessages()[0].m_EventID, 0x300001);
    EXPECT_TRUE(target.GetEventHandlers()->at("OnHide")->GetMessages().empty());

    // Every cut of the block fails whole.
    for (int32 size = 1; size < whole; ++size) {
        CGUISerializationContainer cut;
        source.WriteEventHandlers(cut);
        cut.Truncate(size);
        cut.Seek(0);
        CGUIWnd damaged("CACHE_DAMAGED");
        EXPECT_FALSE(damaged.ReadEventHandlers(cut)) << size;
        EXPECT_EQ(damaged.GetEventHandlers(), nullptr) << size;
    }
    // A count far beyond the data reads nothing either.
    CGUISerializationContainer huge;
    huge.WriteInt32(0x7FFFFFFF);
    huge.Seek(0);
    // The failed read leaves the bindings target already had: the copy made below still finds
    // OnShow with both messages.
    EXPECT_FALSE(target.ReadEventHandlers(huge));

    // Written and released: the map goes, the position is where it starts.
    CGUISerializationContainer second;
    // The number in front takes four bytes, so the block starts at position 4, and that is the
    // value returned.
    second.WriteInt32(5);
    EXPECT_EQ(source.WriteEventHandlersAndRelease(second), 4);
    EXPECT_EQ(source.GetEventHandlers(), nullptr);

    // A copy has its own bindings.
    CGUIWnd copy(target);
    ASSERT_NE(copy.GetEventHandlers(), nullptr);
    // The map holds pointers, so a copy that shared them would change along with its source.
    // Different addresses prove that the handlers were copied too.
    EXPECT_NE(copy.GetEventHandlers()->at("OnShow"), target.GetEventHandlers()->at("OnShow"));
    EXPECT_EQ(copy.GetEventHandlers()->at("OnShow")->GetMessages().size(), 2u);
}

// A bar that takes the pointer over its whole window, so that empty and
// partly filled bars alike show the window base's hover tip (a bar's own hit
// test takes only its filled part).
class CWholeWindowBar : public CGUIWndProgressBar
{
public:
    using CGUIWndProgressBar::CGUIWndProgressBar;
    bool HitTest(const POINT& point) override { return CGUIWnd::HitTest(point); }
};

TEST_F(GUIWndEventsTest, TheEventNumberTableAndTheHoverToolTip)
{
    CGUIWnd window("EVENT_NAMES");
    CZQString name;
    // The numbers run from 0 to 20; 21 and -1 lie just outside and must be refused.
    EXPECT_TRUE(window.GetEventName(0, name));
    EXPECT_EQ(name, CZQString("OnCreate"));
    EXPECT_TRUE(window.GetEventName(20, name));
    EXPECT_EQ(name, CZQString("OnKeyPressed"));
    EXPECT_FALSE(window.GetEventName(21, name));
    EXPECT_FALSE(window.GetEventName(-1, name));

    // The global takes the manager over, and TearDown deletes it.
    g_ToolTipManager = new CToolTipManager;
    struct SCase
    {
        int32 m_Value;
        int32 m_Maximum;
        int32 m_Percent;
    };
    // The percentage is rounded to the nearest whole number: 1 of 3 is 33.3 and gives 33, 2 of 3
    // is 66.7 and gives 67. A maximum of 0 does not divide by zero but acts like 1, so a value of
    // 3 gives 300.
    for (const SCase& c : {SCase{1, 3, 33}, SCase{2, 3, 67}, SCase{3, 0, 300}, SCase{0, 10, 0}}) {
        CGUIWndCreateParams settings("EVENT_BAR");
        settings.m_Extent[2] = 100;
        settings.m_Extent[3] = 20;
        settings.m_ToolTip.m_TextGUID = 5;
        auto* bar = new CWholeWindowBar(settings, CGUIWndProgressBar::Params{}, nullptr);
        bar->SetValue(c.m_Value);
        bar->SetMaximum(c.m_Maximum);
        m_Core->GetDesktop()->AddChild(bar);
        Draw();
        // The move to the middle of the 100 x 20 bar starts the tool tip request, with the
        // percentage as the first value of its text.
        Send(3, 50, 10);
        EXPECT_TRUE(bar->IsHoverWindow());
        EXPECT_EQ(bar->GetToolTipSetting().m_TextFormat.m_Value1, c.m_Percent);
        // The request carries the window and its own text.
        EXPECT_EQ(g_ToolTipManager->GetRequest().m_Window, bar);
        EXPECT_EQ(g_ToolTipManager->GetToolTipTextGUID(), 5);
        // The request holds a pointer to the bar, so removing the bar has to clear it; otherwise
        // the manager would keep pointing at a window that is gone.
        m_Core->GetDesktop()->RemoveChild(bar, true);
        EXPECT_FALSE(g_ToolTipManager->IsToolTipVisible());
        EXPECT_EQ(g_ToolTipManager->GetRequest().m_Window, nullptr);
    }
}
} // namespace

namespace
{
// The window's default slots and accessors on the same panel and button.
class WindowDefaultSlotsTest : public GUIWndEventsTest
{
protected:
    // Keeps the key object each message carried and a copy of its name.
    class CKeyListener : public CGUIListener
    {
    public:
        CKeyListener() : CGUIListener(0x300000) {}
        int32 OnListenerMessage(const CGUIListenerMessage&, const CGUIEventContext& context) override
        {
            // The pointer is kept to compare addresses and is not followed after the call; the
            // name is read while the message is being delivered.
            m_KeyObjects.push_back(context.m_Key);
            m_KeyNames.push_back(context.m_Key != nullptr ? context.m_Key->GetInternalName().GetString() : "");
            return 1;
        }
        std::vector<const CKeyDef*> m_KeyObjects;
        std::vector<std::string> m_KeyNames;
    };
};
} // namespace

TEST_F(WindowDefaultSlotsTest, AKeyEventCarriesACopyOfTheKeyAndLeavesTheCallersKey)
{
    Build();
    m_Core->RegisterEvent("TEST_KEY_NOW", 0x300002, true);
    CKeyListener listener;
    m_Button->AttachListener(&listener);
    m_Button->AddEventMessage("OnKeyPressed", "TEST_KEY_NOW", "");
    const CKeyDef key(std::vector<uint32>{'Q'});
    const std::string before = key.GetInternalName().GetString();
    // The handler is called directly with a key the test owns, so its address can be compared with
    // the one the listener saw.
    m_Button->OnKeyPressed(key);
    // This check has to stop the test on failure, because the lines below read entry 0.
    ASSERT_EQ(listener.m_KeyObjects.size(), 1u);
    EXPECT_NE(listener.m_KeyObjects[0], nullptr);
    EXPECT_NE(listener.m_KeyObjects[0], &key) << "the listener sees a copy, not the caller's key";
    EXPECT_EQ(listener.m_KeyNames[0], before);
    EXPECT_EQ(key.GetInternalName().GetString(), before);
    m_Button->DetachListener(&listener);
}

TEST_F(WindowDefaultSlotsTest, TheButtonFlagsFollowAPressAndItsRelease)
{
    Build();
    EXPECT_FALSE(m_Button->IsLeftButtonDown());
    Send(3);
    EXPECT_TRUE(m_Button->IsMouseInsideIncludingChildren());
    EXPECT_TRUE(m_Panel->IsMouseInsideIncludingChildren()) << "over a child is inside including children";
    Send(4);
    // The flag belongs to one button: a left press must leave the other two flags untouched.
    EXPECT_TRUE(m_Button->IsLeftButtonDown());
    EXPECT_FALSE(m_Button->IsMiddleButtonDown());
    EXPECT_FALSE(m_Button->IsRightButtonDown());
    Send(5);
    EXPECT_FALSE(m_Button->IsLeftButtonDown());
    // The button was released before, so the window no longer holds the mouse and this move can
    // leave the panel.
    Send(3, 900, 900);
    EXPECT_FALSE(m_Panel->IsMouseInsideIncludingChildren());
}

TEST_F(WindowDefaultSlotsTest, TheWindowsPointerNumberIsAppliedUnlessItIsOne)
{
    Build();
    CMousePointer& pointer = CMousePointer::Instance();
    // The pointer object is shared by the whole program, so its number is saved here and put back
    // at the end.
    const int32 old = pointer.GetPointer();
    EXPECT_EQ(m_Button->GetMousePointer(), 1);
    // The pointer is set to something other than 1 first; otherwise "leaves it alone" and "sets 1"
    // would look the same.
    pointer.SetPointer(3);
    m_Button->ApplyMousePointer();
    EXPECT_EQ(pointer.GetPointer(), 3) << "number 1 sets no pointer";
    m_Button->SetMousePointer(42);
    EXPECT_EQ(m_Button->GetMousePointer(), 42);
    m_Button->ApplyMousePointer();
    EXPECT_EQ(pointer.GetPointer(), 42);
    pointer.SetPointer(old);
}

TEST_F(WindowDefaultSlotsTest, TheBaseHasNoTextExtentAndIgnoresTheMouseBelowAlphaOneThousandth)
{
    Build();
    const RECT extent = m_Panel->GetTextExtent();
    // The four edges are combined with a bitwise or, which is 0 only if each of them is 0.
    EXPECT_EQ(extent.left | extent.top | extent.right | extent.bottom, 0);
    // These two calls return nothing to check; the test only needs them to run through on a window
    // without text.
    m_Panel->ApplyTextSetting();
    m_Panel->InvalidateText();
    struct SCase {
        float alpha;
        bool ignored;
    };
    // The limit itself still counts as visible: at 0.001 the window takes the mouse, and just
    // below, at 0.0009, it is ignored.
    for (const SCase& c : {SCase{1.0f, false}, SCase{0.001f, false}, SCase{0.0009f, true}, SCase{0.0f, true}}) {
        m_Button->SetAlpha(c.alpha);
        EXPECT_EQ(m_Button->IsMouseTransparentOrInvisible(), c.ignored) << c.alpha;
    }
}
