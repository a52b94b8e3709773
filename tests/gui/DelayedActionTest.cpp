/*
 * Exercises the question that is put before a guarded GUI action. A listener calls
 * ShowSafetyCheckDialog first and must stop when it returns true: the keeper has then parked the
 * message, its context and the listener, or has turned the request down, for instance because
 * another question is open. ConfirmDelayedAction sends the parked message to the listener again,
 * and this time the check lets it through; CancelDelayedAction closes the question. The keeper is
 * one shared object, so the fixture cancels before and after each test. The last test is separate
 * and covers GUIPointerArray.
 */
#include "gui/core/DelayedActions.h"

#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListener.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/core/GUIPointerArray.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "tests/gui/GUIWndTestSupport.h"
#include "tests/gui/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// A menu whose first handler asks before it acts, as the guarded menu
// handlers do; it records each action with its message and context.
class CGuardedMenu : public CGUIListener
{
public:
    // The base for this listener's event IDs; MessageWith has to use the same one.
    CGuardedMenu() : CGUIListener(97 << 20) {}
    int32 OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& context) override
    {
        if (DispatchHandlerNumber(message, 1) != 1)
            return -1;
        // A confirmed action passes here twice: the check returns true when the question opens and
        // false when the keeper calls back. Nothing with an effect may therefore stand before it.
        if (ShowSafetyCheckDialog(&context, this, m_Mode))
            return 1;
        // Recording both shows that the repeated call gets the original message and context: the
        // parameters 4711; x sent at X 5 become 4711; x@5.
        m_Acted.push_back(message.m_Parameters + "@" + std::to_string(context.m_X));
        return 1;
    }
    int32 m_Mode = 0;
    std::vector<std::string> m_Acted;
};

CGUIListenerMessage MessageWith(const char* parameters)
{
    CGUIListenerMessage message("GUARDED", parameters);
    // The base plus the handler number: 97 << 20 is 101711872, so this is 101711873 and reaches
    // handler 1.
    message.m_EventID = (97 << 20) + 1;
    return message;
}

class DelayedActionTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        // A question left open elsewhere would make the keeper refuse the first one asked here.
        CancelDelayedAction();
    }
    void TearDown() override
    {
        CancelDelayedAction();
        WidgetTest::TearDown();
    }
    CDelayedActionKeeper& Keeper() { return *CDelayedActionKeeper::GetInstance(); }
};
} // namespace

TEST_F(DelayedActionTest, TheKeepersCases)
{
    struct SCase
    {
        const char* m_Name;
        // Another menu's question is opened first and left unanswered, so the menu under test
        // finds the keeper busy.
        bool m_OpenFirst;
        const char* m_Parameters;
        bool m_Confirm;
        bool m_Cancel;
        std::vector<std::string> m_Acted;
        bool m_PendingAfter;
    };
    const SCase cases[] = {
        {"no parameters acts at once", false, "", false, false, {"@5"}, false},
        {"a question waits", false, "4711", false, false, {}, true},
        {"confirmed it acts once", false, "4711; x", true, false, {"4711; x@5"}, false},
        {"cancelled it never acts", false, "4711", false, true, {}, false},
        {"a question already open: refused", true, "99", false, false, {}, true},
        {"a question already open: refused without a question too", true, "", false, false, {}, true},
    };
    for (const SCase& c : cases) {
        CancelDelayedAction();
        CGuardedMenu other;
        CGuardedMenu menu;
        if (c.m_OpenFirst) {
            other.OnListenerMessage(MessageWith("12"), CGUIEventContext(1, 1, nullptr, nullptr));
            // Without this the 99 row could pass for the wrong reason: its own question would open
            // and look just like the refusal.
            ASSERT_TRUE(Keeper().IsPending()) << c.m_Name;
        }
        menu.OnListenerMessage(MessageWith(c.m_Parameters), CGUIEventContext(5, 6, nullptr, nullptr));
        if (c.m_Confirm)
            ConfirmDelayedAction();
        if (c.m_Cancel)
            CancelDelayedAction();
        EXPECT_EQ(menu.m_Acted, c.m_Acted) << c.m_Name;
        EXPECT_EQ(Keeper().IsPending(), c.m_PendingAfter) << c.m_Name;
        EXPECT_TRUE(other.m_Acted.empty()) << c.m_Name;
        CancelDelayedAction();
    }
}

TEST_F(DelayedActionTest, AskedTwiceAndAnsweredOnceOnlyTheFirstActionRuns)
{
    CGuardedMenu first;
    CGuardedMenu second;
    first.OnListenerMessage(MessageWith("12"), CGUIEventContext(1, 1, nullptr, nullptr));
    // Refused, since 12 is still open. The caller cannot tell, because the check returns true as
    // it does for an accepted question; the 99 is dropped, not queued.
    second.OnListenerMessage(MessageWith("99"), CGUIEventContext(2, 2, nullptr, nullptr));
    // The second question did not replace the first.
    EXPECT_EQ(Keeper().GetParkedListener(), &first);
    ConfirmDelayedAction();
    EXPECT_EQ(first.m_Acted, std::vector<std::string>{"12@1"});
    EXPECT_TRUE(second.m_Acted.empty());
    EXPECT_FALSE(Keeper().IsPending());
    // Once answered, the next guarded action asks again.
    second.OnListenerMessage(MessageWith("99"), CGUIEventContext(2, 2, nullptr, nullptr));
    EXPECT_TRUE(second.m_Acted.empty());
    EXPECT_EQ(Keeper().GetParkedListener(), &second);
}

TEST_F(DelayedActionTest, ConfirmAndCancelWithoutAQuestionDoNothingAndCancelKeepsTheCopies)
{
    CGuardedMenu menu;
    ConfirmDelayedAction();
    CancelDelayedAction();
    EXPECT_FALSE(Keeper().IsPending());
    menu.OnListenerMessage(MessageWith("300"), CGUIEventContext(7, 8, nullptr, nullptr));
    ASSERT_TRUE(Keeper().IsPending());
    // Cancelling ends only the pending state; message, context and listener can still be read.
    // Whether a confirm acts thus depends on that state and not on a parked listener being there.
    CancelDelayedAction();
    EXPECT_EQ(Keeper().GetParkedMessage().m_Parameters, "300");
    EXPECT_EQ(Keeper().GetParkedParams().m_X, 7);
    EXPECT_EQ(Keeper().GetParkedListener(), &menu);
    ConfirmDelayedAction();
    EXPECT_TRUE(menu.m_Acted.empty()) << "a cancelled question is not confirmed later";
    // A listener without a current message asks nothing and must not act.
    CGuardedMenu fresh;
    EXPECT_TRUE(ShowSafetyCheckDialog(nullptr, &fresh, 0));
    EXPECT_TRUE(ShowSafetyCheckDialog(nullptr, nullptr, 0));
    EXPECT_FALSE(Keeper().IsPending());
}

TEST_F(DelayedActionTest, AListenerGoneWithAnOpenQuestionIsNeverCalled)
{
    {
        // The inner scope destroys the menu while its question is open. The keeper has to drop the
        // question then, or the confirm below would call a deleted object.
        auto menu = std::make_unique<CGuardedMenu>();
        menu->OnListenerMessage(MessageWith("55"), CGUIEventContext(0, 0, nullptr, nullptr));
        ASSERT_TRUE(Keeper().IsPending());
    }
    EXPECT_FALSE(Keeper().IsPending());
    ConfirmDelayedAction();

    CGuardedMenu registered;
    m_Core->RegisterListener(&registered);
    registered.OnListenerMessage(MessageWith("56"), CGUIEventContext(0, 0, nullptr, nullptr));
    ASSERT_TRUE(Keeper().IsPending());
    // Unregistering closes the question too, although the object itself lives on until the end of
    // the test.
    m_Core->UnregisterListener(&registered);
    EXPECT_FALSE(Keeper().IsPending());
    ConfirmDelayedAction();
    EXPECT_TRUE(registered.m_Acted.empty());
}

TEST_F(DelayedActionTest, EachModeShowsItsFrameCardAndQuestion)
{
    struct SMode
    {
        int32 m_Mode;
        const char* m_Frame;
        const char* m_Label;
        const char* m_Card;
    };
    // Compared with mode 0, mode 1 changes the frame and the label, and modes 2 and 3 change only
    // the card.
    const SMode modes[] = {
        {0, "SAFETY_CHECK_DIALOG", "SAFETY_QUESTION", "SAFETY_CHECK_INFO_PANEL"},
        {1, "REQUESTER_DIALOG", "REQUESTTEXT_LABEL", "SAFETY_CHECK_INFO_PANEL"},
        {2, "SAFETY_CHECK_DIALOG", "SAFETY_QUESTION", "SAFETY_CHECK_OK_ONLY_PANEL"},
        {3, "SAFETY_CHECK_DIALOG", "SAFETY_QUESTION", "SAFETY_CHECK_CANCEL_ONLY_PANEL"},
    };
    for (const SMode& m : modes) {
        // Without the dialog's windows the question is open all the same.
        CGuardedMenu menu;
        menu.m_Mode = m.m_Mode;
        menu.OnListenerMessage(MessageWith("321"), CGUIEventContext(0, 0, nullptr, nullptr));
        EXPECT_TRUE(Keeper().IsPending()) << m.m_Mode;
        // The second question would be refused while this one is open.
        CancelDelayedAction();

        CGUIWndCreateParams hidden = MakeWindowSettings(m.m_Frame, 0, 0, 100, 100, "");
        hidden.m_Flags |= CGUIWndCreateParams::kFlagHidden;
        auto* frame = new CGUIWndFrame(hidden, CGUIWndFrame::Params{}, m_Desktop);
        frame->SetVisible(false, false, true);
        auto* cards = new CGUIWndCardLayout(MakeWindowSettings("SAFETY_CHECK_MAIN_CARDLAYOUT", 0, 0, 100, 100, ""),
                                            CGUIWndCardLayout::Params{}, frame);
        auto* label = new CGUIWndLabel(MakeWindowSettings(m.m_Label, 0, 0, 100, 20, ""), CGUIWndLabel::Params{}, frame);
        menu.OnListenerMessage(MessageWith("321"), CGUIEventContext(0, 0, nullptr, nullptr));
        EXPECT_TRUE(frame->IsVisible(false)) << m.m_Mode;
        EXPECT_STREQ(cards->GetCurrentCard().GetString(), m.m_Card) << m.m_Mode;
        // The parameters 321 serve as the GUID of the text shown as the question.
        EXPECT_EQ(label->GetTextGUID(), 321) << m.m_Mode;
        CancelDelayedAction();
        // Modes 0, 2 and 3 share a frame name and each round begins without windows, so the frame
        // must be gone before the next one.
        delete frame;
    }
}

TEST_F(DelayedActionTest, APointerArrayResolvesItsNamesOnEveryAccess)
{
    // The array keeps names, not pointers, so both can be added before their windows exist.
    GUIPointerArray<CGUIWndLabel> labels;
    labels.Add("PA_FIRST");
    labels.Add("PA_MISSING");
    // A name without a window yields a dummy instead of null; kFlagDummy tells it from a real
    // label.
    CGUIWndLabel* dummy = labels[1];
    ASSERT_NE(dummy, nullptr);
    EXPECT_TRUE(dummy->HasFlag(CGUIWndCreateParams::kFlagDummy));
    auto* first = new CGUIWndLabel(MakeWindowSettings("PA_FIRST", 0, 0, 10, 10, ""), CGUIWndLabel::Params{}, m_Desktop);
    EXPECT_EQ(labels[0], first);
    delete first;
    EXPECT_EQ(labels[0], dummy) << "a window that is gone is the dummy again";
    EXPECT_EQ(labels[2], dummy) << "past the end the name is empty";
}
