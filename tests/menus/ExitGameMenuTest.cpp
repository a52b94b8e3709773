// The exit menu's two ways out with and without a question, the full-screen
// bar's buttons, and the event hook that closes pop-up panels on releases.

#include "menus/hud/EventHook.h"
#include "menus/hud/ExitGameMenu.h"
#include "menus/hud/FullscreenDialogsMenu.h"
#include "menus/hud/SafetyCheckDialog.h"

#include "Game/ActivationManager.h"
#include "gui/core/DelayedActions.h"
#include "gui/core/GUICore.h"
#include "gui/core/GUIListenerMessage.h"
#include "gui/core/GUIScreen.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/input/KeyDef.h"
#include "gui/managers/GUIEvent.h"
#include "gui/widgets/GUIWndButton.h"
#include "gui/widgets/GUIWndFrame.h"
#include "gui/widgets/GUIWndLabel.h"
#include "menus/hud/SetWindowListener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Shared ground for the three pieces below: a fresh GUI core per test, with the event names
// registered under the listeners' own constants, and helpers that put named windows on the desktop
// and send events straight to a listener.
class HUDDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CGUIScreen::GetInstance()->SetScaleMode(0);
        ASSERT_TRUE(CreateGUICore());
        m_Core = CGUICore::GetInstance();
        m_Core->RegisterEvent("QUIT_GAME_TO_DESKTOP", CExitGameMenuListener::kEventQuitToDesktop, false);
        m_Core->RegisterEvent("QUIT_GAME_TO_MAIN_MENU", CExitGameMenuListener::kEventQuitToMainMenu, false);
        m_Core->RegisterEvent("DO_DELAYED_ACTION", CSafetyCheckDialogListener::kEventConfirm, false);
        m_Core->RegisterEvent("CANCEL_DELAYED_ACTION", CSafetyCheckDialogListener::kEventCancel, false);
        m_Core->RegisterEvent("UPDATE_FULLSCREEN_MENU_BUTTONS", CFullscreenDialogsMenuListener::kEventUpdateButtons,
                              false);
        // A waiting question belongs to no fixture object, so it could carry over from one test to
        // the next. It is dropped here and again in TearDown, there before the core goes.
        CancelDelayedAction();
    }
    void TearDown() override
    {
        CancelDelayedAction();
        DeleteGUICore();
        CGUIScreen::GetInstance()->SetScaleMode(1);
    }
    template <class T>
    T* Add(const char* name, bool visible)
    {
        // The window becomes a child of the desktop under the name the code under test uses for
        // it. A test that needs the name again has to remove the window itself.
        auto* window = new T(name);
        m_Core->GetDesktop()->AddChild(window);
        window->SetVisible(visible, true, true);
        return window;
    }
    // A button that shows a panel's open state as a toggle.
    CGUIWndButton* AddToggleButton(const char* name)
    {
        // The toggle flag has to be in the create parameters before the button is built from them,
        // which is why Add() does not serve here.
        CGUIWndCreateParams settings(name);
        settings.m_Flags |= CGUIWndButton::kFlagToggleButton;
        auto* button = new CGUIWndButton(settings, CGUIWndButton::Params{}, nullptr);
        m_Core->GetDesktop()->AddChild(button);
        return button;
    }
    // Returns the listener's own result, which the tests expect to be 1 for an event it handles.
    // The parameters carry the question's text number, or are empty for no question.
    static int32 Send(CGUIListener& listener, const char* event, const char* parameters)
    {
        return listener.OnListenerMessage(CGUIListenerMessage(event, parameters), CGUIEventContext());
    }

    CGUICore* m_Core = nullptr;
};

// The three pieces' fixtures, named for them.
class ExitGameMenuTest : public HUDDialogsTest
{
};
class FullscreenDialogsMenuTest : public HUDDialogsTest
{
};
class EventHookTest : public HUDDialogsTest
{
};

// What the exit menu asked of its host: quits to the desktop, reports, and the message records
// sent to the game.
struct SExitLog {
    int32 m_Quits = 0;
    int32 m_Reports = 0;
    std::vector<std::vector<int32>> m_Messages;
};

// The callbacks hold the log by reference, so it must outlive the listener that gets this host.
// Assigning a new SExitLog to the same variable resets the counts without setting the host again.
CExitGameMenuListener::SHost HostFor(SExitLog& log)
{
    return {[&log] { ++log.m_Quits; }, [&log](const std::vector<int32>& record) { log.m_Messages.push_back(record); },
            [&log] { ++log.m_Reports; }};
}

TEST_F(ExitGameMenuTest, BothWaysOutLeaveAtOnceWithoutAQuestionAndOnlyOnYesWithOne)
{
    // The two ways out differ in what reaches the host: the desktop one gives one quit and no
    // message, the main menu one gives no quit and a single end-game record.
    struct SCase
    {
        const char* m_Event;
        int32 m_Quits;
        std::vector<std::vector<int32>> m_Messages;
    } cases[] = {
        {"QUIT_GAME_TO_DESKTOP", 1, {}},
        {"QUIT_GAME_TO_MAIN_MENU", 0, {{CExitGameMenuListener::kMessageEndGame, 0}}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Event);
        // Built anew for each case and deleted at its end, so the next case has a single frame of
        // this name on the desktop.
        CGUIWndFrame* menu = Add<CGUIWndFrame>(CExitGameMenuListener::kFrame, true);
        SExitLog log;
        CExitGameMenuListener listener;
        listener.SetHost(HostFor(log));
        // A separate listener answers the question. It is given no link to the exit menu; the two
        // meet through the shared delayed action.
        CSafetyCheckDialogListener dialog;
        // Without a question text: at once.
        EXPECT_EQ(Send(listener, c.m_Event, ""), 1);
        EXPECT_EQ(log.m_Quits, c.m_Quits);
        EXPECT_EQ(log.m_Messages, c.m_Messages);
        EXPECT_EQ(log.m_Reports, 1);
        EXPECT_FALSE(menu->IsVisible(false));
        // With one: asked; no leaves it running, yes carries it out.
        log = SExitLog{};
        // The exit without a question has just hidden the frame. It is shown again so that the
        // check after asking can tell that the question alone leaves it open.
        menu->SetVisible(true, true, true);
        EXPECT_EQ(Send(listener, c.m_Event, "108009"), 1);
        EXPECT_EQ(log.m_Reports, 0);
        EXPECT_TRUE(menu->IsVisible(false));
        Send(dialog, "CANCEL_DELAYED_ACTION", "");
        // Quits and messages are added up so that one check covers both ways out: after a no,
        // neither may have happened.
        EXPECT_EQ(log.m_Quits + static_cast<int32>(log.m_Messages.size()), 0);
        Send(listener, c.m_Event, "108009");
        // A second ask while the first waits is refused.
        Send(listener, c.m_Event, "108009");
        Send(dialog, "DO_DELAYED_ACTION", "");
        // The log was last cleared before the first question, so these counts span the cancelled
        // ask, the repeated ask and the yes. A quit count of 1 for the desktop case means the
        // action ran once.
        EXPECT_EQ(log.m_Quits, c.m_Quits);
        EXPECT_EQ(log.m_Messages, c.m_Messages);
        EXPECT_EQ(log.m_Reports, 1);
        EXPECT_FALSE(menu->IsVisible(false));
        // Taken off the desktop before the delete, so that the desktop holds no pointer to a freed
        // window when the core is torn down.
        m_Core->GetDesktop()->RemoveChild(menu, false);
        delete menu;
    }
}

TEST_F(FullscreenDialogsMenuTest, TheBarsButtonsFollowThePlacementModeTheActionBookAndTheQuestLogFlag)
{
    auto* pipette = AddToggleButton("PIPETTE_BUTTON");
    auto* book = AddToggleButton("ACTION_BUTTON_BOOK_BUTTON");
    auto* questLog = Add<CGUIWndButton>("QUESTLOG_BUTTON", true);
    auto* bookFrame = Add<CGUIWndFrame>("ACTION_BUTTON_BOOK_FRAME", true);
    CActivationManager* activation = CActivationManager::GetInstance();
    // The activation manager is a singleton that outlives this test, so its flag is saved here and
    // put back at the end.
    const bool oldFlag = activation->m_questlogButtonActive;
    CSetWindowListener placement;
    placement.SetMode(CSetWindowListener::kModePipette);
    // The first row keeps the pipette mode but offers no build menu, and so expects no toggle: the
    // mode counts only when there is a menu to read it from. The book and quest log values vary
    // separately from the mode.
    struct SCase
    {
        const char* m_Name;
        bool m_WithBuildMenu;
        int32 m_Mode;
        bool m_BookShown;
        bool m_QuestLogFlag;
        bool m_PipetteToggled;
    } cases[] = {
        {"no build menu", false, CSetWindowListener::kModePipette, true, true, false},
        {"pipette mode", true, CSetWindowListener::kModePipette, false, false, true},
        {"other mode", true, CSetWindowListener::kModeRemove, true, false, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        placement.SetMode(c.m_Mode);
        bookFrame->SetVisible(c.m_BookShown, true, true);
        activation->m_questlogButtonActive = c.m_QuestLogFlag;
        // The listener gets a function instead of a pointer, and null from it stands for no build
        // menu. It captures the row and the placement by reference, which holds because the
        // listener lives for one pass.
        CFullscreenDialogsMenuListener listener(
            [&c, &placement]() { return c.m_WithBuildMenu ? &placement : nullptr; });
        EXPECT_EQ(Send(listener, "UPDATE_FULLSCREEN_MENU_BUTTONS", ""), 1);
        // Toggled and enabled are separate states: in the pipette row the button shows as toggled
        // and is still disabled.
        EXPECT_EQ(pipette->IsToggled(), c.m_PipetteToggled);
        EXPECT_EQ(book->IsToggled(), c.m_BookShown);
        EXPECT_EQ(questLog->IsEnabled(), c.m_QuestLogFlag);
        // Without a world nobody owns anything: no pipette.
        EXPECT_FALSE(pipette->IsEnabled());
    }
    activation->m_questlogButtonActive = oldFlag;
}

TEST_F(EventHookTest, EveryButtonReleaseClosesThePopUpPanelsAndPassesTheEventOn)
{
    const char* panels[] = {"CONTEXT_MENU_PANEL", "QUICK_ACCESS_LABEL", "WAREHOUSE_ITEM_SOCKET_RADIALMENU_PANEL",
                            "WAREHOUSE_ITEM_USECONFIRMATION_PANEL"};
    std::vector<CGUIWndLabel*> labels;
    for (const char* name : panels)
        labels.push_back(Add<CGUIWndLabel>(name, true));
    CEventHook hook;
    // Counts afresh at each call, so the same helper serves before and after an event.
    const auto shownCount = [&labels] {
        int32 shown = 0;
        for (CGUIWndLabel* label : labels)
            shown += label->IsVisible(false) ? 1 : 0;
        return shown;
    };
    // Presses, moves and keys leave them open.
    for (int32 type : {4, 6, 8, CGUIEvent::kTypeMouseMove}) {
        const CGUIEvent event(type, 10, 10);
        EXPECT_FALSE(hook.HandleEvent(event)) << type;
        EXPECT_EQ(shownCount(), 4) << type;
    }
    const CGUIEvent key{CKeyDef()};
    EXPECT_FALSE(hook.HandleEvent(key));
    EXPECT_EQ(shownCount(), 4);
    // HookEvent takes a pointer and has to accept null, answering false as for any event it lets
    // through.
    EXPECT_FALSE(hook.HookEvent(nullptr));
    for (int32 type : {CEventHook::kTypeLeftUp, CEventHook::kTypeMiddleUp, CEventHook::kTypeRightUp}) {
        // The previous release closed all four panels. Without showing them again, the second and
        // third release types would pass even if they closed nothing.
        for (CGUIWndLabel* label : labels)
            label->SetVisible(true, true, true);
        const CGUIEvent event(type, 10, 10);
        // False means the event is not consumed, so the click that closes the panels still reaches
        // whatever lies under the pointer.
        EXPECT_FALSE(hook.HookEvent(&event)) << type;
        EXPECT_EQ(shownCount(), 0) << type;
    }
}
} // namespace
