/*
 * Drives one CGUICore through its public calls and checks who receives a message, in which order
 * and on which thread. Most tests share a fixture that makes a core before the test and deletes it
 * afterwards, so its tables and queues start empty. Listeners write what reaches them into a log
 * the test owns, and comparing that log checks both the receivers and their order. Cases about
 * threads usually post from a second thread, join it, look at what is waiting, and then run the
 * step that drains the queue. Where a test swaps the global renderer, it puts the former one back
 * at its end.
 */
#include "gui/core/GUICore.h"
#include "gui/managers/MenuManager.h"

#include "engine/base/ConfigDoc.h"
#include "gui/core/GUIElementMap.h"
#include "gui/core/GUIWnd.h"
#include "gui/core/GUIThreadCalls.h"
#include "gui/definitions/GUIWndDesktop.h"
#include "gui/definitions/GUIRenderer.h"
#include "gui/core/GUIListener.h"
#include "gui/widgets/GUITextElement.h"
#include "gui/input/KeyDef.h"
#include "gui/managers/GameGUIManager.h"
#include "gui/widgets/ToolTipManager.h"
#include "platform/Thread.h"
#include "tests/gui/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
// One core per test, made through the program's own creation function.
class GUICoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a null
        // m_Core.
        ASSERT_TRUE(CreateGUICore());
        m_Core = CGUICore::GetInstance();
    }
    void TearDown() override
    {
        DeleteGUICore();
        // The instance pointer must be null again here: creation is refused while a core exists,
        // so a leftover core would fail the SetUp of the next test.
        EXPECT_EQ(CGUICore::GetInstance(), nullptr);
    }
    // Borrowed from the creation functions, not owned. A test that deletes and makes the core
    // again has to fetch this pointer anew.
    CGUICore* m_Core = nullptr;
};

// Records who was called with what; answers as set.
class CRecordingListener : public CGUIListener
{
public:
    // The ID goes to the base class, where its bits from 20 upwards give the menu number that
    // decides between table and list. The log is kept by reference so that several listeners can
    // share one order of calls; it must outlive them. An answer of 0 takes a message and -1
    // refuses it.
    CRecordingListener(const char* name, int32 id, std::vector<std::string>& log, int32 answer = 0)
        : CGUIListener(id), m_Name(name), m_Log(log), m_Answer(answer)
    {
    }
    void Update() override { m_Log.push_back(m_Name + ":update"); }
    void Reset() override { m_Log.push_back(m_Name + ":reset"); }
    int32 OnListenerMessage(const CGUIListenerMessage& message, const CGUIEventContext& context) override
    {
        // The entry is written before the hook runs, so whatever the hook posts shows up later in
        // the log than the message that caused it.
        m_Log.push_back(m_Name + ":" + message.m_EventName);
        // Kept so that a test can tell which event context arrived with the message.
        m_LastX = context.m_X;
        if (m_OnMessage)
            m_OnMessage();
        return m_Answer;
    }
    // The block holds the message number, then the count of values, then the values. A block of
    // 406, 2, 1, 2 from listener "A" is logged as "A:#406,1,2"; with a count of 0 only the number
    // follows the name.
    int32 OnNotification(const int32* block) override
    {
        std::string text = m_Name + ":#" + std::to_string(block[0]);
        for (int32 i = 0; i < block[1]; ++i)
            text += "," + std::to_string(block[2 + i]);
        m_Log.push_back(text);
        return m_Answer;
    }
    std::string m_Name;
    std::vector<std::string>& m_Log;
    int32 m_Answer;
    int32 m_LastX = 0;
    // Optional hook, empty by default, that lets a test post or change something from inside a
    // delivery. OnNotification does not call it.
    std::function<void()> m_OnMessage;
};

TEST_F(GUICoreTest, LocalisationSettingsStartWithTheirDefaultsAndSetTheTextureFolder)
{
    const CLocalisationSettings& settings = m_Core->GetLocalisationSettings();
    EXPECT_STREQ(settings.GetLanguageFolder().GetString(), "data/loca/eng");
    EXPECT_STREQ(settings.GetLocalisationFile().GetString(), "txt/localisation.xml");
    EXPECT_STREQ(settings.GetIconDefinitionsPath().GetString(), "");
    EXPECT_FALSE(settings.GetQuestReminder());
    EXPECT_FALSE(settings.GetFileWatching());
    struct SCase
    {
        const char* m_Folder;
        const char* m_TextureFolder;
    };
    // The getter returns the folder exactly as given, while the texture folder is a normalised
    // form: backslashes become slashes, and separators and white space at the end are stripped
    // together. In "data/loca/pol/ \t/" the last slash, the tab, the blank and the slash before
    // them all go. An empty folder stays empty.
    const SCase cases[] = {
        {"data/loca/ger", "data/loca/ger"},
        {"data\\loca\\eng\\", "data/loca/eng"},
        {"data/loca/pol/ \t/", "data/loca/pol"},
        {"", ""},
    };
    // A separate object from the core's settings. GetLocalisedTextureFolder takes no object, so
    // the folder set here has to reach it through state outside this instance.
    CLocalisationSettings local;
    for (const SCase& c : cases) {
        local.SetLanguageFolder(CZQString(c.m_Folder));
        EXPECT_STREQ(local.GetLanguageFolder().GetString(), c.m_Folder);
        EXPECT_STREQ(GetLocalisedTextureFolder().GetString(), c.m_TextureFolder) << c.m_Folder;
    }
}

TEST_F(GUICoreTest, ASecondCreationFailsAndKeepsTheFirstCore)
{
    // A marker in the event table: finding ID 7 again after the refused creation shows that the
    // table was kept, not just the pointer.
    m_Core->RegisterEvent("A", 7, false);
    EXPECT_FALSE(CreateGUICore());
    EXPECT_EQ(CGUICore::GetInstance(), m_Core);
    EXPECT_EQ(m_Core->GetEventId("A"), 7);
    EXPECT_NE(m_Core->GetDesktop(), nullptr);
}

TEST_F(GUICoreTest, EventTableAnswersUnknownNamesAndKeepsTheLastRegistration)
{
    // An unknown name gives -1 and counts as not immediate, so a message with an unregistered name
    // takes the queued way.
    EXPECT_EQ(m_Core->GetEventId("NOPE"), -1);
    EXPECT_FALSE(m_Core->IsImmediateEvent("NOPE"));
    m_Core->RegisterEvent("SETVISIBLE", 0x100030, true);
    // A second registration replaces both the ID and the immediate flag; nothing of the first one
    // is merged in.
    m_Core->RegisterEvent("SETVISIBLE", 0x200001, false);
    EXPECT_EQ(m_Core->GetEventId("SETVISIBLE"), 0x200001);
    EXPECT_FALSE(m_Core->IsImmediateEvent("SETVISIBLE"));
    // The message looks up its ID and flag while it is constructed. Events therefore have to be
    // registered before the messages that name them are built.
    const CGUIListenerMessage message("SETVISIBLE", "x");
    EXPECT_EQ(message.m_EventID, 0x200001);
    EXPECT_FALSE(message.m_Immediate);
}

TEST(GUIListenerMessageTest, ParametersSplitAtSemicolonsAndTrim)
{
    struct SCase
    {
        const char* m_Text;
        std::vector<std::string> m_Parameters;
    };
    // Blank text gives no parameter, but once a semicolon is present, each part counts, even an
    // empty one. So "a;" gives two parameters and ";" gives two empty ones, while "   " gives
    // none. Trimming works on each part, which makes the blank middle of " x ; ; y " an empty
    // string.
    const SCase cases[] = {
        {"", {}},
        {"   ", {}},
        {"a; b;c", {"a", "b", "c"}},
        {"  one  ", {"one"}},
        {"a;", {"a", ""}},
        {";", {"", ""}},
        {" x ; ; y ", {"x", "", "y"}},
    };
    for (const SCase& c : cases) {
        const CGUIListenerMessage message("E", c.m_Text);
        EXPECT_EQ(message.m_ParameterList, c.m_Parameters) << c.m_Text;
        // The two indexes just outside the list, -1 and the size, give an empty string instead of
        // failing, so a handler can ask for a parameter that was not sent.
        EXPECT_EQ(message.GetParameter(-1), "");
        EXPECT_EQ(message.GetParameter(static_cast<int32>(c.m_Parameters.size())), "");
    }
    EXPECT_EQ(CGUIListenerMessage("E", "a;b").GetParameter(1), "b");
}

TEST_F(GUICoreTest, ListenerTableGrowsToHoldEveryMenuNumber)
{
    struct SCase
    {
        int32 m_Menu;
        int32 m_SizeAfter;
        bool m_InList;
    };
    // In registration order: the table never shrinks.
    const SCase cases[] = {
        {5, 100, false}, {99, 100, false}, {100, 200, false}, {250, 300, false},
        {0, 300, true},  {-1, 300, true},  {1, 300, false},
    };
    std::vector<std::string> log;
    std::vector<std::unique_ptr<CRecordingListener>> listeners;
    for (const SCase& c : cases) {
        // Menu 5 becomes the ID 5 << 20. For menu 0 the low bits 0x20 keep the ID from being zero,
        // and the negative case uses -5 as it is.
        const int32 id = c.m_Menu < 0 ? -5 : (c.m_Menu << 20) + (c.m_Menu == 0 ? 0x20 : 0);
        // The core keeps plain pointers to the listeners. Holding each one through unique_ptr
        // keeps its address fixed when the vector reallocates.
        listeners.push_back(std::make_unique<CRecordingListener>("L", id, log));
        m_Core->RegisterListener(listeners.back().get());
        EXPECT_EQ(m_Core->GetListenerTableSize(), c.m_SizeAfter) << c.m_Menu;
        if (c.m_InList) {
            EXPECT_EQ(m_Core->GetListenerList().back(), listeners.back().get());
        } else {
            EXPECT_EQ(m_Core->GetTableListener(c.m_Menu), listeners.back().get()) << c.m_Menu;
        }
    }
    m_Core->RegisterListener(nullptr);
    // The list holds the listeners of the menu 0 and menu -1 cases; registering null added
    // nothing.
    EXPECT_EQ(m_Core->GetListenerList().size(), 2u);
    // A slot taken over by another listener is cleared by the first one's leave.
    CRecordingListener other("O", 5 << 20, log);
    m_Core->RegisterListener(&other);
    // Unregistering returns the menu number of the listener passed in, here 5. For the list
    // listener further down and for null the answer is 0.
    EXPECT_EQ(m_Core->UnregisterListener(listeners[0].get()), 5);
    EXPECT_EQ(m_Core->GetTableListener(5), nullptr);
    EXPECT_EQ(m_Core->UnregisterListener(listeners[4].get()), 0);
    EXPECT_EQ(m_Core->GetListenerList().size(), 1u);
    EXPECT_EQ(m_Core->UnregisterListener(nullptr), 0);
}

TEST_F(GUICoreTest, DeliveryFollowsTheImmediateAndQueuedRules)
{
    struct SCase
    {
        const char* m_Name;
        bool m_Immediate;
        bool m_PostOffGUIThread;
        bool m_MenuListener;
        int32 m_MenuAnswer;
        std::vector<std::string> m_Expected;
    };
    const SCase cases[] = {
        // Immediate on a GUI thread: at once, to the menu only.
        {"immediate taken", true, false, true, 0, {"M:ACT"}},
        {"immediate refused stays with the menu", true, false, true, -1, {"M:ACT"}},
        {"immediate without menu is dropped", true, false, false, 0, {}},
        // Immediate off a GUI thread: queued, then to the menu only.
        {"immediate off the GUI thread", true, true, true, -1, {"M:ACT"}},
        {"immediate off the GUI thread without menu", true, true, false, 0, {}},
        // Queued: the menu first; the whole list when it refuses or is missing.
        {"queued taken by the menu", false, false, true, 0, {"M:ACT"}},
        {"queued refused by the menu", false, false, true, -1, {"M:ACT", "A:ACT", "B:ACT"}},
        {"queued without menu", false, false, false, 0, {"A:ACT", "B:ACT"}},
        {"queued from another thread", false, true, true, 0, {"M:ACT"}},
    };
    for (const SCase& c : cases) {
        // Registrations and queued messages live in the core, so each case starts with a new one.
        // m_Core must be read again because the pointer from SetUp is dead after the deletion.
        DeleteGUICore();
        ASSERT_TRUE(CreateGUICore());
        m_Core = CGUICore::GetInstance();
        std::vector<std::string> log;
        CRecordingListener menu("M", 7 << 20, log, c.m_MenuAnswer);
        CRecordingListener first("A", 0x10, log, 0);
        CRecordingListener second("B", 0x11, log, 0);
        // The upper part of the ID, 7, selects the listener in table slot 7, the one registered
        // with 7 << 20. The 1 in the low bits tells the event apart from others of that menu.
        m_Core->RegisterEvent("ACT", (7 << 20) + 1, c.m_Immediate);
        if (c.m_MenuListener)
            m_Core->RegisterListener(&menu);
        m_Core->RegisterListener(&first);
        m_Core->RegisterListener(&second);
        const CGUIListenerMessage message("ACT", "");
        if (c.m_PostOffGUIThread) {
            // The thread is joined at once, so the captured references stay valid and the post is
            // finished before the log and the queue are looked at.
            std::thread poster([&] { m_Core->PostListenerMessage(message, CGUIEventContext::ForGameCode()); });
            poster.join();
        } else {
            m_Core->PostListenerMessage(message, CGUIEventContext(3, 4, nullptr, nullptr));
        }
        // An immediate message posted on a GUI thread never enters the queue: the log is already
        // complete when the post returns, and there is nothing to drain.
        if (c.m_Immediate && !c.m_PostOffGUIThread) {
            EXPECT_EQ(log, c.m_Expected) << c.m_Name;
            EXPECT_EQ(m_Core->GetQueuedListenerMessageCount(), 0) << c.m_Name;
            continue;
        }
        // In the remaining cases nothing may be delivered before the drain, not even an immediate
        // event, when it was posted off the GUI thread.
        EXPECT_TRUE(log.empty()) << c.m_Name;
        m_Core->ProcessGUIListenerMessages();
        EXPECT_EQ(log, c.m_Expected) << c.m_Name;
    }
}

TEST_F(GUICoreTest, GameCodesPostsCarryTheGameCodeContext)
{
    std::vector<std::string> log;
    CRecordingListener menu("M", 7 << 20, log);
    m_Core->RegisterEvent("ACT", (7 << 20) + 1, false);
    m_Core->RegisterListener(&menu);
    m_Core->PostListenerMessage(CGUIListenerMessage("ACT", ""));
    m_Core->ProcessGUIListenerMessages();
    EXPECT_EQ(log, std::vector<std::string>{"M:ACT"});
    // The post gave no context, so the core supplied the one for game code, whose X is -1. m_LastX
    // starts at 0, so -1 proves that the context really arrived.
    EXPECT_EQ(menu.m_LastX, -1);
}

TEST_F(GUICoreTest, NotificationsGoToTheMenuThenToTheFirstListTaker)
{
    std::vector<std::string> log;
    CRecordingListener menu("M", 3 << 20, log, -1);
    CRecordingListener refusing("A", 0x10, log, -1);
    CRecordingListener taking("B", 0x11, log, 0);
    CRecordingListener late("C", 0x12, log, 0);
    m_Core->RegisterListener(&menu);
    m_Core->RegisterListener(&refusing);
    m_Core->RegisterListener(&taking);
    m_Core->RegisterListener(&late);
    // The number 406 is below 1 << 20 and so has menu number 0: it skips the table and goes
    // straight to the list.
    m_Core->PostWindowMessage(406, {1, 2});
    // This number, 3145737, belongs to menu 3. The menu is asked first and refuses, then "A"
    // refuses and "B" takes it, which ends the round before "C". Listener messages differ here:
    // their pass over the list goes on after a listener has answered 0.
    m_Core->PostWindowMessage((3 << 20) + 9, {});
    m_Core->ProcessGUIListenerMessages();
    EXPECT_EQ(log, (std::vector<std::string>{"A:#406,1,2", "B:#406,1,2", "M:#3145737", "A:#3145737", "B:#3145737"}));
    EXPECT_EQ(m_Core->GetQueuedWindowMessageCount(), 0);
}

TEST_F(GUICoreTest, PostsDuringTheDrainAreDeliveredInTheSameCall)
{
    std::vector<std::string> log;
    CRecordingListener menu("M", 2 << 20, log);
    m_Core->RegisterEvent("FIRST", (2 << 20) + 1, false);
    m_Core->RegisterEvent("SECOND", (2 << 20) + 2, false);
    m_Core->RegisterListener(&menu);
    bool posted = false;
    menu.m_OnMessage = [&] {
        // SECOND runs this hook too. Without the flag it would post itself again, and since the
        // drain also serves new posts, the call would not come to an end.
        if (!posted) {
            posted = true;
            m_Core->PostListenerMessage(CGUIListenerMessage("SECOND", ""));
            m_Core->PostWindowMessage((2 << 20) + 5, {8});
        }
    };
    m_Core->PostListenerMessage(CGUIListenerMessage("FIRST", ""));
    m_Core->ProcessGUIListenerMessages();
    // The window message posted from the hook, 2097157, is delivered before SECOND, although
    // SECOND was posted first. The drain thus does not finish the listener messages before it
    // turns to window messages.
    EXPECT_EQ(log, (std::vector<std::string>{"M:FIRST", "M:#2097157,8", "M:SECOND"}));
}

TEST_F(GUICoreTest, MessagesOfADestroyedSenderAreNeverDelivered)
{
    std::vector<std::string> log;
    CRecordingListener list("A", 0x10, log);
    m_Core->RegisterListener(&list);
    CKeyDef key(std::vector<uint32>{65});
    auto* sender = new CGUIWnd("SENDER");
    CGUIWnd survivor("SURVIVOR");
    // Neither name is registered, so both messages are queued and offered to the list. The sender
    // in the context is what ties a queued message to a window's life.
    m_Core->PostListenerMessage(CGUIListenerMessage("GONE", ""), CGUIEventContext(1, 1, sender, &key));
    m_Core->PostListenerMessage(CGUIListenerMessage("KEPT", ""), CGUIEventContext(1, 1, &survivor, &key));
    // Deleting the window between post and drain has to withdraw its message. The message of the
    // surviving window stays, so the removal goes by sender and does not empty the queue.
    delete sender;
    m_Core->ProcessGUIListenerMessages();
    EXPECT_EQ(log, std::vector<std::string>{"A:KEPT"});
}

TEST_F(GUICoreTest, AQueuedContextOwnsItsOwnKeyCopy)
{
    std::vector<std::string> log;
    CRecordingListener list("A", 0x10, log);
    m_Core->RegisterListener(&list);
    {
        CKeyDef key(std::vector<uint32>{66});
        CGUIEventContext context(0, 0, nullptr, &key);
        m_Core->PostListenerMessage(CGUIListenerMessage("K", ""), context);
        // The same context is posted twice, so each post has to copy the key for itself. A shared
        // copy would be freed twice when the queue is cleared.
        m_Core->PostListenerMessage(CGUIListenerMessage("K", ""), context);
    }
    // The caller's context and key are gone; each queued copy is freed once.
    m_Core->ClearQueues();
    EXPECT_EQ(m_Core->GetQueuedListenerMessageCount(), 0);
    m_Core->ProcessGUIListenerMessages();
    EXPECT_TRUE(log.empty());
}

TEST_F(GUICoreTest, UpdateListenersCallsOnlyTheTable)
{
    std::vector<std::string> log;
    CRecordingListener menu("M", 4 << 20, log);
    // The ID 0x30 has menu number 0, which puts this listener into the list, and the update pass
    // does not visit the list.
    CRecordingListener list("A", 0x30, log);
    m_Core->RegisterListener(&menu);
    m_Core->RegisterListener(&list);
    m_Core->UpdateListeners();
    EXPECT_EQ(log, std::vector<std::string>{"M:update"});
}

TEST_F(GUICoreTest, TheForcingFlagMakesAnyThreadAGUIThreadOnlyWhileSet)
{
    EXPECT_TRUE(m_Core->IsGUIThread());
    auto onOtherThread = [this] {
        bool answer = true;
        // The answer depends on the calling thread, so the question has to be asked on the new
        // thread itself. The join before the return makes reading the result well defined.
        std::thread other([&] { answer = m_Core->IsGUIThread(); });
        other.join();
        return answer;
    };
    EXPECT_FALSE(onOtherThread());
    m_Core->SetForceGUIThread(true);
    EXPECT_TRUE(onOtherThread());
    m_Core->SetForceGUIThread(false);
    EXPECT_FALSE(onOtherThread());
    // The loading thread counts once it stored itself.
    bool loading = false;
    std::thread loader([&] {
        // This call passes a thread ID, and it is the loading thread that passes its own. Once
        // stored, that thread counts without the forcing flag.
        m_Core->SetSecondGUIThread(Platform::GetCurrentThreadId());
        loading = m_Core->IsGUIThread();
    });
    loader.join();
    EXPECT_TRUE(loading);
}

TEST_F(GUICoreTest, SetVisibleOffTheGUIThreadWaitsForTheDeferredCommands)
{
    CGUIWnd window(CGUIWndCreateParams("PANEL"), 0, false, nullptr);
    GetGUIElementMap().Register(&window);
    std::thread game([&] {
        window.SetVisible(true, true, false);
        CGUIWnd gone("GONE");
        GetGUIElementMap().Register(&gone);
        gone.SetVisible(true);
        GetGUIElementMap().Unregister(&gone);
    });
    game.join();
    EXPECT_FALSE(window.IsVisible());
    // Both commands still count, although the window GONE was unregistered and destroyed on the
    // game thread. Running its command must therefore do without the window.
    EXPECT_EQ(m_Core->GetDeferredCommandCount(), 2);
    // The GUI job's frame: a thread that is no GUI thread itself.
    std::thread guiJob([&] { m_Core->ExecuteDeferredCommands(); });
    guiJob.join();
    EXPECT_TRUE(window.IsVisible());
    // The count is 0 although the job's thread is no GUI thread: while the pass runs, SetVisible
    // applies the change instead of queueing it again.
    EXPECT_EQ(m_Core->GetDeferredCommandCount(), 0);
    EXPECT_TRUE(m_Core->IsMouseOverRefreshRequested());
    GetGUIElementMap().Unregister(&window);
}

TEST_F(GUICoreTest, ListenerCallsOffTheGUIThreadRunInOrderOnTheGUIJobAndGoWithTheirListener)
{
    std::vector<std::string> log;
    CRecordingListener kept("K", 0x20, log);
    auto gone = std::make_unique<CRecordingListener>("G", 0x30, log);
    m_Core->RegisterListener(&kept);
    m_Core->RegisterListener(gone.get());
    CGUIWnd window(CGUIWndCreateParams("PANEL"), 0, false, nullptr);
    GetGUIElementMap().Register(&window);
    // On a GUI thread the call runs at once.
    CGUIThreadCalls::Call(&kept, [&] { log.push_back("now"); });
    EXPECT_EQ(log, (std::vector<std::string>{"now"}));
    log.clear();
    std::thread game([&] {
        // A queued call is tied to its listener by this pointer, which is how unregistering can
        // find the calls it has to drop.
        CRecordingListener* dropped = gone.get();
        CGUIThreadCalls::Call(&kept, [&] {
            log.push_back("first:" + std::to_string(window.IsVisible()));
            // What the call changes is applied, not queued behind it.
            window.SetVisible(true, false, false);
            log.push_back("shown:" + std::to_string(window.IsVisible()));
        });
        CGUIThreadCalls::Call(dropped, [&log] { log.push_back("dropped"); });
        CGUIThreadCalls::Call(&kept, [&] { log.push_back("second"); });
    });
    game.join();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(m_Core->GetDeferredCommandCount(), 3);
    // The listener ends before the GUI job runs: its call never reaches it.
    m_Core->UnregisterListener(gone.get());
    gone.reset();
    // Only the call for the unregistered listener left the queue; the two for the other one stay
    // in their order.
    EXPECT_EQ(m_Core->GetDeferredCommandCount(), 2);
    std::thread guiJob([&] { m_Core->ExecuteDeferredCommands(); });
    guiJob.join();
    // The 0 and the 1 are the window's visibility before and after SetVisible inside one call, so
    // the change took effect at once.
    EXPECT_EQ(log, (std::vector<std::string>{"first:0", "shown:1", "second"}));
    EXPECT_EQ(m_Core->GetDeferredCommandCount(), 0);
    // Back off the GUI job's pass, that thread queues again.
    std::thread later([&] { window.SetVisible(false, false, false); });
    later.join();
    EXPECT_TRUE(window.IsVisible());
    EXPECT_EQ(m_Core->GetDeferredCommandCount(), 1);
    m_Core->ExecuteDeferredCommands();
    EXPECT_FALSE(window.IsVisible());
    GetGUIElementMap().Unregister(&window);
    m_Core->UnregisterListener(&kept);
}

TEST_F(GUICoreTest, AListenerUnregisteredByAnEarlierCallOfThePassLosesItsLaterOnes)
{
    std::vector<std::string> log;
    CRecordingListener first("A", 0x20, log);
    CRecordingListener second("B", 0x30, log);
    m_Core->RegisterListener(&first);
    m_Core->RegisterListener(&second);
    std::thread game([&] {
        CGUIThreadCalls::Call(&first, [&] {
            log.push_back("A");
            // The queue changes while it is being worked through. The pass has to notice before
            // each call whether its listener is still registered; a list of calls fixed at the
            // start would still run "B".
            m_Core->UnregisterListener(&second);
        });
        CGUIThreadCalls::Call(&second, [&] { log.push_back("B"); });
        CGUIThreadCalls::Call(&first, [&] { log.push_back("A2"); });
    });
    game.join();
    m_Core->ExecuteDeferredCommands();
    EXPECT_EQ(log, (std::vector<std::string>{"A", "A2"}));
    EXPECT_EQ(m_Core->GetDeferredCommandCount(), 0);
    m_Core->UnregisterListener(&first);
}

class CCountingTextElement : public CGUITextElement
{
public:
    // Counts the layouts asked for and checks that the queue does not force them.
    bool Process(bool force) override
    {
        EXPECT_FALSE(force);
        ++m_Processed;
        return true;
    }
    int32 m_Processed = 0;
};

TEST_F(GUICoreTest, TextElementsAreLaidOutOnceAndLeaveTheSet)
{
    CCountingTextElement first;
    CCountingTextElement second;
    CCountingTextElement withdrawn;
    std::thread other([&] {
        m_Core->QueueTextElement(&first);
        m_Core->QueueTextElement(&first);
        m_Core->QueueTextElement(&second);
        m_Core->QueueTextElement(&withdrawn);
        m_Core->UnqueueTextElement(&withdrawn);
    });
    other.join();
    // Queueing the first element twice keeps one entry and the withdrawn one is gone, which leaves
    // two. The second ProcessTextElements below finds nothing, so each counter stays at 1.
    EXPECT_EQ(m_Core->GetQueuedTextElementCount(), 2);
    m_Core->ProcessTextElements();
    m_Core->ProcessTextElements();
    EXPECT_EQ(first.m_Processed, 1);
    EXPECT_EQ(second.m_Processed, 1);
    EXPECT_EQ(withdrawn.m_Processed, 0);
}

TEST_F(GUICoreTest, RenderStepReleasesQueuedTargetsOnceAndClearsThePendingRefresh)
{
    CRecordingRenderer renderer;
    GUIRenderer* previous = GetGUIRenderer();
    SetGUIRenderer(&renderer);
    std::thread game([&] {
        m_Core->QueueRenderTargetRelease(4);
        m_Core->QueueRenderTargetRelease(9);
        m_Core->RefreshRenderTargets();
    });
    game.join();
    EXPECT_TRUE(m_Core->AreRenderTargetsPending());
    m_Core->RenderStep();
    // The second step shows that the release list was emptied by the first one: each of the
    // handles 4 and 9 is released once, in the order queued.
    m_Core->RenderStep();
    EXPECT_EQ(renderer.CallsOf("ReleaseRenderTarget"),
              (std::vector<std::string>{"ReleaseRenderTarget(4)", "ReleaseRenderTarget(9)"}));
    EXPECT_FALSE(m_Core->AreRenderTargetsPending());
    SetGUIRenderer(previous);
}

// Counts the requests to lay its text out again.
class CTextCountingWnd : public CGUIWnd
{
public:
    // Counts, then calls the base class so that the window still does its normal refresh.
    void RefreshText() override
    {
        ++m_Refreshed;
        CGUIWnd::RefreshText();
    }
    int32 m_Refreshed = 0;
};

TEST_F(GUICoreTest, ALayoutRequestFromAnotherThreadRefreshesEveryTextAtTheNextRenderStepOnce)
{
    CRecordingRenderer renderer;
    GUIRenderer* previous = GetGUIRenderer();
    SetGUIRenderer(&renderer);
    auto* parent = new CTextCountingWnd;
    auto* child = new CTextCountingWnd;
    m_Core->GetDesktop()->AddChild(parent);
    // One level below a direct child of the desktop, so the count on it shows that the request
    // reaches nested windows as well.
    parent->AddChild(child);
    // A step without a request gives the base value: rendering alone refreshes no text.
    m_Core->RenderStep();
    EXPECT_EQ(child->m_Refreshed, 0);
    std::thread mainFrame([&] { m_Core->RequestLayout(); });
    mainFrame.join();
    EXPECT_TRUE(m_Core->IsLayoutRequested());
    EXPECT_EQ(child->m_Refreshed, 0) << "nothing is laid out off the GUI step";
    m_Core->RenderStep();
    m_Core->RenderStep();
    EXPECT_EQ(parent->m_Refreshed, 1);
    EXPECT_EQ(child->m_Refreshed, 1);
    EXPECT_FALSE(m_Core->IsLayoutRequested());
    m_Core->GetDesktop()->RemoveChild(parent, true);
    SetGUIRenderer(previous);
}

TEST_F(GUICoreTest, QueuesFilledFromAnotherThreadAreDrainedByTheirSteps)
{
    std::vector<std::string> log;
    CRecordingListener list("A", 0x10, log);
    m_Core->RegisterListener(&list);
    constexpr int32 kPosts = 200;
    std::thread game([&] {
        for (int32 i = 0; i < kPosts; ++i) {
            m_Core->PostListenerMessage(CGUIListenerMessage("M", ""));
            m_Core->PostWindowMessage(320, {i});
            m_Core->QueueGUIVisibility(i % 2 == 0);
        }
    });
    // The drains run beside the posts, as the frame would between them.
    for (int32 i = 0; i < 20; ++i) {
        // The deliveries, and with them the writes to the log, happen on this thread only. The
        // other thread just posts, so the log itself needs no lock.
        m_Core->ProcessGUIListenerMessages();
        m_Core->ExecuteDeferredCommands();
    }
    game.join();
    // Picks up what was posted after the last of the 20 rounds. Nothing new can arrive, because
    // the posting thread has been joined.
    m_Core->ProcessGUIListenerMessages();
    m_Core->ExecuteDeferredCommands();
    // Each round logs one listener message and one window message, which makes 400 entries for 200
    // rounds. The visibility commands leave no entry and are checked through the count below.
    EXPECT_EQ(log.size(), static_cast<size_t>(2 * kPosts));
    EXPECT_EQ(m_Core->GetDeferredCommandCount(), 0);
}
TEST_F(GUICoreTest, ResetGUIStartsListenersQueuesAndTheDocumentAfresh)
{
    std::vector<std::string> log;
    CRecordingListener second("B", 5 << 20, log);
    CRecordingListener first("A", 2 << 20, log);
    CRecordingListener listed("L", 0x10, log);
    // Menu 5 is registered before menu 2 on purpose: the expected reset order follows the table
    // index, not the order of registration.
    m_Core->RegisterListener(&second);
    m_Core->RegisterListener(&first);
    m_Core->RegisterListener(&listed);
    m_Core->RegisterEvent("QUEUED", (2 << 20) + 1, false);
    m_Core->PostListenerMessage(CGUIListenerMessage("QUEUED", ""));
    m_Core->PostWindowMessage(100, {1});
    m_Core->QueueSetVisible("X", true, false, false);
    g_ToolTipManager = new CToolTipManager;
    g_ToolTipManagerShutDown = true;
    ASSERT_NE(m_Core->GetConfigDoc(), nullptr);
    const std::string text = "<FRAME/>";
    CConfigDocTemplate view("", m_Core->GetConfigDoc());
    // Puts a node into the current document, so that a root without children after the reset shows
    // the document was replaced.
    ASSERT_TRUE(view.LoadFromMemory("menu.dlg", text.data(), text.size()));
    // The same name is remembered twice; a later check finds one entry, so repeats are not stored.
    GetGameGUIManager()->RememberWindow("W");
    GetGameGUIManager()->RememberWindow("W");

    EXPECT_TRUE(m_Core->ResetGUI(false)) << "an empty set of definitions compiles and loads";
    EXPECT_EQ(m_Core->GetMenuManager()->GetMenuCount(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"A:reset", "B:reset", "L:reset"})) << "table by index, then the list";
    EXPECT_EQ(m_Core->GetQueuedListenerMessageCount(), 0);
    EXPECT_EQ(m_Core->GetQueuedWindowMessageCount(), 0);
    EXPECT_EQ(m_Core->GetDeferredCommandCount(), 0);
    EXPECT_EQ(g_ToolTipManager, nullptr);
    EXPECT_FALSE(g_ToolTipManagerShutDown);
    // The pointer is fetched again because the document from before the reset has been replaced.
    ASSERT_NE(m_Core->GetConfigDoc(), nullptr);
    EXPECT_EQ(m_Core->GetConfigDoc()->GetRoot()->GetChildCount(), 0) << "a new document";
    EXPECT_EQ(GetGameGUIManager()->GetRemembered().size(), 1u) << "nothing hidden or shown";

    // Hiding the GUI around the reset shows the remembered windows again.
    EXPECT_TRUE(m_Core->ResetGUI(true));
    EXPECT_TRUE(GetGameGUIManager()->GetRemembered().empty());
    // The deferred restore of the whole GUI does the same on the GUI job.
    GetGameGUIManager()->RememberWindow("V");
    m_Core->QueueGUIVisibility(true);
    m_Core->ExecuteDeferredCommands();
    EXPECT_TRUE(GetGameGUIManager()->GetRemembered().empty());
    DeleteGameGUIManager();
    m_Core->UnregisterListener(&first);
    m_Core->UnregisterListener(&second);
    m_Core->UnregisterListener(&listed);
}
} // namespace

namespace
{
TEST_F(GUICoreTest, InitMakesTheManagersTheDocumentAndTheDesktop)
{
    // No step of this test adds anything to the core, so each pointer found here comes from the
    // creation in SetUp.
    EXPECT_NE(m_Core->GetGFXManager(), nullptr);
    EXPECT_NE(m_Core->GetBackgroundLayoutManager(), nullptr);
    EXPECT_NE(m_Core->GetTextEngine(), nullptr);
    EXPECT_NE(m_Core->GetMenuManager(), nullptr);
    EXPECT_NE(m_Core->GetConfigDoc(), nullptr);
    EXPECT_NE(m_Core->GetDesktop(), nullptr);
    EXPECT_FALSE(CreateGUICore()) << "a second core is refused";
    EXPECT_EQ(CGUICore::GetInstance(), m_Core);
}
} // namespace
