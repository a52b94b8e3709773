// The desktop: the root that passes all input on and fires none of its own
// bindings, and that follows the GUI screen's extent.

#include "gui/definitions/GUIWndDesktop.h"

#include "gui/core/GUICore.h"
#include "gui/core/GUIListener.h"
#include "gui/core/GUIScreen.h"
#include "gui/input/KeyDef.h"
#include "gui/managers/GUIEvent.h"
#include "gui/managers/GUIEventHandler.h"
#include "gui/widgets/ToolTipManager.h"
#include "tests/gui/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Keeps the name of each message that reaches it, in order of arrival, so a test can show that
// nothing arrived by finding m_Seen empty.
class CSeenListener : public CGUIListener
{
public:
    explicit CSeenListener(int32 id) : CGUIListener(id) {}
    int32 OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext&) override
    {
        m_Seen.push_back(message.m_EventName);
        return 1;
    }
    std::vector<std::string> m_Seen;
};

class GUIDesktopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The screen is one object for the whole process, so its state is set before the core is
        // made. The aspect 1.25 is 1280 / 1024.
        CGUIScreen::GetInstance()->SetScaleMode(0);
        CGUIScreen::GetInstance()->SetScreenSize(1280, 1024);
        CGUIScreen::GetInstance()->SetAspectRatio(1.25f);
        SetGUIRenderer(&m_Renderer);
        ASSERT_TRUE(CreateGUICore());
        m_Core = CGUICore::GetInstance();
        // Registered as not immediate (the last argument), so a binding that fired could leave its
        // message in the core's queue instead of with the listener.
        m_Core->RegisterEvent("DESKTOP_ACTION", 0x300002, false);
    }
    void TearDown() override
    {
        // The pointer is global: it is set to null after the delete so that no later test meets a
        // dangling one.
        delete g_ToolTipManager;
        g_ToolTipManager = nullptr;
        DeleteGUICore();
        SetGUIRenderer(nullptr);
        // The screen outlives the fixture, so size, aspect and scale mode are put back for the
        // tests that follow.
        CGUIScreen::GetInstance()->SetScreenSize(1280, 1024);
        CGUIScreen::GetInstance()->SetAspectRatio(1.25f);
        CGUIScreen::GetInstance()->SetScaleMode(1);
    }

    CRecordingRenderer m_Renderer;
    CGUICore* m_Core = nullptr;
};

TEST_F(GUIDesktopTest, IsTheNamedRootOfTypeOneAtTheScreensExtent)
{
    CGUIWndDesktop* desktop = m_Core->GetDesktop();
    ASSERT_NE(desktop, nullptr);
    EXPECT_EQ(desktop->GetWidgetType(), 1);
    EXPECT_STREQ(desktop->GetDebugName().GetString(), "Desktop");
    EXPECT_TRUE(desktop->IsVisible(false));
    const RECT rect = desktop->GetRect(false);
    EXPECT_EQ(rect.right - rect.left, CGUIScreen::GetInstance()->GetGUIWidth());
    EXPECT_EQ(rect.bottom - rect.top, CGUIScreen::GetInstance()->GetGUIHeight());
}

TEST_F(GUIDesktopTest, BindingsOnTheDesktopNeverFire)
{
    CGUIWndDesktop* desktop = m_Core->GetDesktop();
    CSeenListener listener(0x300000);
    desktop->AttachListener(&listener);
    for (const char* name : {"OnLeftClick", "OnLeftButtonDown", "OnLeftButtonUp", "OnRightClick", "OnMiddleClick",
                             "OnLeftDoubleClick", "OnMouseMove", "OnMouseEnter", "OnMouseExit", "OnAccept",
                             "OnCancel", "OnKeyPressed"})
        desktop->AddEventMessage(name, "DESKTOP_ACTION", "1");
    m_Core->RenderStep();
    // Every mouse kind of the window base, on an empty spot.
    for (int32 type = 3; type <= 12; ++type) {
        SCOPED_TRACE(type);
        // 640, 512 is the middle of the 1280 x 1024 screen.
        const CGUIEvent event(type, 640, 512);
        EXPECT_FALSE(desktop->HandleEvent(event));
    }
    EXPECT_FALSE(desktop->OnMouseEnter());
    EXPECT_FALSE(desktop->OnMouseExit());
    // Keys go in through the core, not straight to the desktop. 13 is Enter and 27 Escape; false
    // means that nobody took the key.
    EXPECT_FALSE(m_Core->HandleKey(CKeyDef(std::vector<uint32>{13})));
    EXPECT_FALSE(m_Core->HandleKey(CKeyDef(std::vector<uint32>{27})));
    EXPECT_FALSE(m_Core->HandleKey(CKeyDef(std::vector<uint32>{'A'})));
    // Both places are checked: the listener for a message already delivered, the queue for one
    // still waiting.
    EXPECT_TRUE(listener.m_Seen.empty());
    EXPECT_EQ(m_Core->GetQueuedListenerMessageCount(), 0);
    // The listener lives on this test's stack, while the desktop lives until TearDown, so it has
    // to be detached here.
    desktop->DetachListener(&listener);
}

TEST_F(GUIDesktopTest, FollowsTheScreenWhenItChangesSize)
{
    // A window resize: the screen takes the new size and aspect.
    CGUIScreen::GetInstance()->SetScreenSize(800, 600);
    CGUIScreen::GetInstance()->SetAspectRatio(800.0f / 600.0f);
    // The rectangle is read after a render step, once the desktop has had a frame in which to take
    // up the new extent.
    m_Core->RenderStep();
    const RECT rect = m_Core->GetDesktop()->GetRect(false);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, CGUIScreen::GetInstance()->GetGUIWidth());
    EXPECT_EQ(rect.bottom, CGUIScreen::GetInstance()->GetGUIHeight());
    // The plain numbers catch the case where screen and desktop agree on a wrong extent; in scale
    // mode 0 the GUI extent is the 800 x 600 of the screen.
    EXPECT_EQ(rect.right, 800);
    EXPECT_EQ(rect.bottom, 600);
}
} // namespace
