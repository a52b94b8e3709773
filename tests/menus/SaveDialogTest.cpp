// The save dialog's card and bar, and the safety dialog's three buttons with
// the delayed-action keeper: yes and no with and without a question, and the
// quick load.

#include "menus/hud/SafetyCheckDialog.h"
#include "menus/hud/SaveDialog.h"

#include "gui/core/GUICore.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/core/GUIScreen.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/widgets/GUIWndCardLayout.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndProgressBar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Drives the save dialog's and the safety dialog's listeners on a bare GUI core, without a running
// game. The fixture creates the core and registers the event names. One test builds the windows
// the save listener works on; the other lets a guarded menu park its message in the delayed-action
// keeper and answers it through the dialog. The keeper and the core are process-wide, so setup and
// teardown both drop a parked action, and each test gets a core of its own.
class SaveAndSafetyDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CGUIScreen::GetInstance()->SetScaleMode(0);
        ASSERT_TRUE(CreateGUICore());
        m_Core = CGUICore::GetInstance();
        for (const auto& [name, id] : std::vector<std::pair<const char*, int32>>{
                 {"CANCEL_DELAYED_ACTION", CSafetyCheckDialogListener::kEventCancel},
                 {"DO_DELAYED_ACTION", CSafetyCheckDialogListener::kEventConfirm},
                 {"QUICK_LOAD", CSafetyCheckDialogListener::kEventQuickLoad},
                 {"GUARDED", kGuardedEvent}})
            m_Core->RegisterEvent(name, id, false);
        CancelDelayedAction();
    }
    void TearDown() override
    {
        CancelDelayedAction();
        DeleteGUICore();
        CGUIScreen::GetInstance()->SetScaleMode(1);
    }
    // Menu number 97 sits above bit 20 and handler number 1 below it: 97 * 1048576 + 1 =
    // 101711873. CGuardedMenu is built on the same base, so this event reaches it as handler 1.
    static constexpr int32 kGuardedEvent = (97 << 20) + 1;
    CGUICore* m_Core = nullptr;
};

// A menu whose handler asks before it acts.
class CGuardedMenu : public CGUIListener
{
public:
    CGuardedMenu() : CGUIListener(97 << 20) {}
    int32 OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& context) override
    {
        if (DispatchHandlerNumber(message, 1) != 1)
            return -1;
        // True means the question was put and the message parked, so the handler must not act yet.
        // After a yes the same message comes through here again, and this call then has to return
        // false for the action to run.
        if (!ShowSafetyCheckDialog(&context, this, 0))
            ++m_Acted;
        return 1;
    }
    int32 m_Acted = 0;
};

TEST_F(SaveAndSafetyDialogTest, TheSaveDialogShowsItsCardAndItsBarNeverMovesBack)
{
    auto* frame = new CGUIWndFrame("SAVE_DIALOG");
    m_Core->GetDesktop()->AddChild(frame);
    frame->SetVisible(false);
    auto* cards = new CGUIWndCardLayout("SAVE_MESSAGES_CARDS");
    frame->AddChild(cards);
    for (const char* card : {CSaveMessageListener::kStandardCard, CSaveMessageListener::kAutoCard})
        cards->AddChild(new CGUIWndFrame(card));
    auto* bar = new CGUIWndProgressBar("SAVE_PROGRESSBAR");
    // The leftover 700 makes the 0 expected after showing meaningful: the show itself has to reset
    // the bar.
    bar->SetMaximum(2000);
    bar->SetValue(700);
    frame->AddChild(bar);

    CSaveMessageListener listener;
    listener.ShowSaveMessage(CSaveMessageListener::kAutoCard);
    EXPECT_TRUE(frame->IsVisible());
    EXPECT_EQ(cards->GetCurrentCard(), CZQString(CSaveMessageListener::kAutoCard));
    EXPECT_EQ(bar->GetValue(), 0);
    // The ten zeros before the save and the steps after.
    std::vector<int32> seen;
    // 400 after 500 and 1000 after 2000 are steps back; the bar keeps the higher value both times.
    for (int32 value : {0, 0, 500, 400, 500, 2000, 1000}) {
        listener.SetSaveProgress(value);
        seen.push_back(bar->GetValue());
    }
    EXPECT_EQ(seen, (std::vector<int32>{0, 0, 500, 500, 500, 2000, 2000}));
    listener.HideSaveMessage();
    EXPECT_FALSE(frame->IsVisible());
    // The bar stood at 2000, so the rule against moving back holds within one showing and a new
    // one starts at 0.
    listener.ShowSaveMessage(CSaveMessageListener::kStandardCard);
    EXPECT_EQ(cards->GetCurrentCard(), CZQString(CSaveMessageListener::kStandardCard));
    EXPECT_EQ(bar->GetValue(), 0);
}

TEST_F(SaveAndSafetyDialogTest, YesAndNoAnswerTheParkedQuestionAndDoNothingWithoutOne)
{
    int32 quickLoads = 0;
    CSafetyCheckDialogListener dialog;
    dialog.SetQuickLoad([&] { ++quickLoads; });
    CGuardedMenu menu;
    const auto send = [](CGUIListener& listener, const char* event, const char* parameters) {
        return listener.OnListenerMessage(CGUIListenerMessage(event, parameters), CGUIEventContext());
    };
    // Yes without a question: nothing.
    EXPECT_EQ(send(dialog, "DO_DELAYED_ACTION", ""), 1);
    EXPECT_EQ(menu.m_Acted, 0);
    // A guarded event without a question text acts at once.
    send(menu, "GUARDED", "");
    EXPECT_EQ(menu.m_Acted, 1);
    // Asked, then no: it never acts.
    send(menu, "GUARDED", "108009");
    EXPECT_TRUE(CDelayedActionKeeper::GetInstance()->IsPending());
    EXPECT_EQ(send(dialog, "CANCEL_DELAYED_ACTION", ""), 1);
    EXPECT_FALSE(CDelayedActionKeeper::GetInstance()->IsPending());
    // The no dropped the parked message, so this yes finds nothing to run and the count stays at
    // 1.
    send(dialog, "DO_DELAYED_ACTION", "");
    EXPECT_EQ(menu.m_Acted, 1);
    // Asked, then yes: it acts once.
    send(menu, "GUARDED", "108009");
    send(dialog, "DO_DELAYED_ACTION", "");
    EXPECT_EQ(menu.m_Acted, 2);
    send(dialog, "DO_DELAYED_ACTION", "");
    EXPECT_EQ(menu.m_Acted, 2);
    // The quick-load card's button loads; another menu's event is not the dialog's.
    EXPECT_EQ(send(dialog, "QUICK_LOAD", ""), 1);
    EXPECT_EQ(quickLoads, 1);
    EXPECT_EQ(send(dialog, "GUARDED", ""), -1);
    EXPECT_EQ(quickLoads, 1);
}

} // namespace
