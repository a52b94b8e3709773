/*
 * Checks the event manager of a game engine: it hands out ids, keeps events in separate containers
 * by kind, and sends an event's message on when its time comes or a matching happening is
 * reported. The fixture builds a whole engine around a recording main control, so a test schedules
 * events with tagged commands, runs or fires them, and reads the tags back in the order they
 * arrived. Messages for the AI are read from the AI engine's counter and last message instead.
 * Some tests act from inside a dispatch through a hook, since handlers may change the containers
 * while a run is under way. The later tests save and load the manager in text and binary form,
 * feed it damaged text, and check its dump file.
 */
#include "EventManagerTestSupport.h"
#include "GameEngineTestSupport.h"

#include "Game/EventManager.h"
#include "Game/FeedbackGridManager.h"
#include "Game/GameEngine/WorldManager.h"
#include "Game/Island/Island.h"
#include "Game/KIEngine/KIControlEngine.h"
#include "engine/base/InOut.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// Game commands (type 252) name the event that posts them by their id word.
std::vector<int32> Command(int32 tag) { return {252, 2, tag, 0}; }

// Also lets a test act from inside a dispatch.
class CHookedMainControl : public CRecordingMainControl
{
public:
    // Records first and calls the hook second, so a hook already finds its own command in
    // m_Commands. The hook runs while the event manager is still in the middle of its run or walk.
    void PostGameCommand(const std::vector<int32>& record) override
    {
        CRecordingMainControl::PostGameCommand(record);
        if (m_OnCommand)
            m_OnCommand(record);
    }
    std::function<void(const std::vector<int32>&)> m_OnCommand;
};

// Tests share one engine per test body. m_Events points into that engine, so a test that replaces
// the engine has to fetch the pointer again.
class EventManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Engine = std::make_unique<CGameEngine>(&m_Root, nullptr, &m_MainControl);
        m_Events = m_Engine->GetEventManager();
    }
    // Ends the engine while the root dispatcher and main control it was given still exist.
    void TearDown() override { m_Engine.reset(); }

    int32 AddTime(int32 tag, int32 time, int32 delta = 0)
    {
        // The vector dies when this helper returns, long before the event fires, so the manager
        // has to keep its own copy of the words. The second word gives the number of arguments,
        // which is why a bare pointer is enough.
        const std::vector<int32> message = Command(tag);
        return m_Events->AddTimeEvent(message.data(), time, delta);
    }
    int32 AddFrame(int32 tag, int32 time, int32 delta = 0)
    {
        const std::vector<int32> message = Command(tag);
        return m_Events->AddFrameTimeEvent(message.data(), time, delta);
    }
    // The id words of the commands posted so far.
    std::vector<int32> Fired() const
    {
        std::vector<int32> tags;
        // The main control receives the arguments without the type and count words, so {252, 2,
        // tag, 0} arrives as {tag, 0} and the tag is word 0.
        for (const std::vector<int32>& command : m_MainControl.m_Commands)
            tags.push_back(command[0]);
        return tags;
    }
    std::vector<int32> PendingTimeIds() const
    {
        std::vector<int32> ids;
        for (const CTimeEvent& event : m_Events->GetTimeEvents())
            ids.push_back(event.m_EID);
        return ids;
    }

    // The engine takes the addresses of these two members. They are declared before it and so are
    // destroyed after it.
    CTestRootDispatcher m_Root;
    CHookedMainControl m_MainControl;
    std::unique_ptr<CGameEngine> m_Engine;
    CEventManager* m_Events = nullptr;
};

// Records what the event manager asks of an island's ambient grid.
class CRecordingFeedbackGrid : public CFeedbackGrid
{
public:
    // The call list belongs to the test; the grid just keeps a pointer to it. Both overrides
    // record without calling the base class, so the ambient grid itself does nothing for these
    // ids.
    CRecordingFeedbackGrid(CIsland* island, std::vector<std::string>* calls) : CFeedbackGrid(island), m_Calls(calls) {}
    int32 RemoveEvent(int32 eventId, bool deleteEvent) override
    {
        // The suffix tells a forced removal from a plain one: ids 21 and 22 would read "remove 21
        // delete" and "remove 22".
        m_Calls->push_back("remove " + std::to_string(eventId) + (deleteEvent ? " delete" : ""));
        return -1;
    }
    void TimeOutEvent(int32 eventId) override { m_Calls->push_back("timeout " + std::to_string(eventId)); }
    std::vector<std::string>* m_Calls;
};

// A message element in the text form: "CDATA[", the byte count, the words, "]".
std::string MessageElement(const std::vector<uint32>& words)
{
    std::string bytes;
    for (const uint32 word : words)
        bytes += LE32(word);
    // The count is in bytes, not words, so a message of four words is preceded by 16. The words
    // are raw binary inside the text, which is why the reader needs the length up front.
    return "<msg>CDATA[" + LE32(static_cast<uint32>(bytes.size())) + bytes + "]</msg>";
}

// A temporary working folder, removed afterwards.
class CScopedWorkFolder
{
public:
    CScopedWorkFolder()
    {
        // The process id keeps parallel test processes apart, and the counter keeps apart several
        // folders made within one process.
        static std::atomic<int32> s_Counter {0};
        m_Folder = std::filesystem::temp_directory_path() /
                   ("quor_events_" + std::to_string(::getpid()) + "_" + std::to_string(s_Counter++));
        std::filesystem::create_directories(m_Folder);
        m_Old = std::filesystem::current_path();
        // The current folder belongs to the whole process, so file names without a path land here
        // until the destructor puts the old folder back.
        std::filesystem::current_path(m_Folder);
    }
    ~CScopedWorkFolder()
    {
        // The process has to leave the folder before it is removed, as some platforms refuse to
        // delete a current folder.
        std::filesystem::current_path(m_Old);
        // With an error code, remove_all reports a failed deletion there instead of throwing out
        // of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
    }
    std::string Read(const char* name) const
    {
        // Binary mode keeps line ends as written, so the text can be compared byte for byte. A
        // file that cannot be opened reads as an empty string.
        std::ifstream in(m_Folder / name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool Exists(const char* name) const { return std::filesystem::exists(m_Folder / name); }

private:
    std::filesystem::path m_Folder;
    std::filesystem::path m_Old;
};
} // namespace

// --- Ids ---------------------------------------------------------------------------

TEST_F(EventManagerTest, IdsAreNumberTimes256PlusKindAndRemovedNumbersComeBackLastFirst)
{
    // The low byte is the kind and the rest is the number: number 0 with kind 1 is 0x001, and the
    // next time event is 0x101.
    EXPECT_EQ(AddTime(1, 500), 0x001);
    const int32 second = AddTime(2, 500);
    EXPECT_EQ(second, 0x101);
    // The number of a removed kind-1 event comes back with another kind.
    m_Events->CancelEvent(second);
    // -1000 marks a number that lies on the recycled stack with no live event behind it.
    EXPECT_EQ(m_Events->CountEventsWithId(second), -1000);
    const std::vector<int32> message = Command(3);
    // Number 1 is taken from the recycled stack, so the worker event (kind 4) becomes 0x104 and
    // the generator does not advance.
    EXPECT_EQ(m_Events->AddWorkerEvent(message.data(), 7), (second >> 8) * 256 + 4);
    // Then fresh numbers again.
    EXPECT_EQ(m_Events->AddFreeUnitEvent(nullptr, 7), 0x207);
    EXPECT_EQ(m_Events->AddFeedbackEvent(5, 1), 0x308);
    EXPECT_EQ(m_Events->AddModuleSleepEvent(900, 3), 0x40A);
    EXPECT_EQ(m_Events->AddGenericEvent(CGenericEventTarget {}, message.data()), 0x509);

    // Two releases come back in reverse order.
    m_Events->CancelEvent(0x207);
    m_Events->CancelEvent(0x308);
    // Numbers 2 and 3 were released in that order, so 3 comes back first.
    EXPECT_EQ(AddTime(4, 500), 0x301);
    EXPECT_EQ(AddTime(5, 500), 0x201);
    // Numbers 0 to 5 were handed out fresh; the three reused ones did not move the generator.
    EXPECT_EQ(m_Events->GetEventIDGenerator(), 6);
}

TEST_F(EventManagerTest, FrameTimeIdsAreAlwaysFreshAndNeverRecycled)
{
    // Frame-time events are kind 5 and have a generator of their own, so their numbers run
    // separately from those of the other kinds.
    EXPECT_EQ(AddFrame(1, 500), 0x005);
    m_Events->CancelEvent(0x005);
    EXPECT_EQ(m_Events->GetFrameTimeEventCount(), 0u);
    EXPECT_EQ(m_Events->GetRecycledCount(), 0u);
    EXPECT_EQ(AddFrame(2, 500), 0x105);
    // A recycled number of the other generator is not taken either.
    m_Events->CancelEvent(AddTime(3, 500));
    // The time event took number 0 from the shared generator and released it. The next frame-time
    // event still takes its own number 2, giving 0x205, and leaves the stack as it was.
    EXPECT_EQ(m_Events->GetRecycledCount(), 1u);
    EXPECT_EQ(AddFrame(4, 500), 0x205);
    EXPECT_EQ(m_Events->GetRecycledCount(), 1u);
    EXPECT_EQ(m_Events->GetFrameEventIDGenerator(), 3);
}

TEST_F(EventManagerTest, CancellingUnknownIdsAndKindsWithoutContainerChangesNothing)
{
    AddTime(1, 500);
    // Several of these share number 0 with the live event 0x001 but have another kind; 0x101 and
    // 0x1001 have the right kind but an unused number. None may release a number, or a later event
    // could take one that is still live.
    for (const int32 id : {0x101, 0x000, 0x002, 0x003, 0x006, 0x00B, 0x0FF, -1, 0x001 + 0x1000})
        m_Events->CancelEvent(id);
    EXPECT_EQ(m_Events->GetTimeEventCount(), 1u);
    EXPECT_EQ(m_Events->GetRecycledCount(), 0u);
}

TEST_F(EventManagerTest, CountEventsWithIdCountsTheLiveEventsOfTheCountedContainers)
{
    const std::vector<int32> message = Command(1);
    const int32 worker = m_Events->AddWorkerEvent(message.data(), 10);
    const int32 freeUnit = m_Events->AddFreeUnitEvent(nullptr, 10);
    const int32 feedback = m_Events->AddFeedbackEvent(3, 1);
    const int32 generic = m_Events->AddGenericEvent(CGenericEventTarget {}, message.data());
    const int32 sleep = m_Events->AddModuleSleepEvent(700, 2);
    const int32 time = AddTime(2, 700);
    const int32 frame = AddFrame(3, 700);
    for (const int32 id : {worker, freeUnit, feedback, generic, sleep})
        EXPECT_EQ(m_Events->CountEventsWithId(id), 1) << id;
    // Time and frame-time events are left out of the count. The frame id 0x005 also has the same
    // number as the worker event 0x004, so a result of 0 shows that live events are matched by the
    // whole id.
    EXPECT_EQ(m_Events->CountEventsWithId(time), 0);
    EXPECT_EQ(m_Events->CountEventsWithId(frame), 0);
    EXPECT_EQ(m_Events->CountEventsWithId(0x7777), 0);
    m_Events->CancelEvent(worker);
    m_Events->CancelEvent(sleep);
    // Recycled entries pull the result down by 1000, so callers can tell a released number from
    // one that was never used, which gives 0.
    EXPECT_LE(m_Events->CountEventsWithId(worker), -1000);
    // The number alone decides: the same number of another kind counts too.
    EXPECT_LE(m_Events->CountEventsWithId((sleep & ~0xFF) | 0x09), -1000);
}

// --- Runs --------------------------------------------------------------------------

TEST_F(EventManagerTest, TimeEventsFireInHeapOrderAndTiesGoToTheLeftChild)
{
    struct SCase {
        std::vector<std::pair<int32, int32>> schedule; // tag, time
        std::vector<int32> fired;
    };
    // The last case traced: the heap ends up as 5, 2, 3, 1, 4. Tag 5 fires and 4 moves to the
    // root, where its equal child 2 does not pass it. After 4, tag 1 (900) moves up and sinks
    // below 2 (300), so 2, 3 and 1 follow. The expected orders are exact because another order of
    // equal events would change the course of a game.
    const SCase cases[] = {
        // Equal times: the last entry moves to the root and an equal child does not pass it.
        {{{1, 300}, {2, 300}, {3, 300}}, {1, 3, 2}},
        // Equal children below a larger root: the left one comes first.
        {{{1, 100}, {2, 500}, {3, 500}, {4, 900}}, {1, 2, 3, 4}},
        // A later, smaller key moves up past equal ones only when strictly smaller.
        {{{1, 500}, {2, 500}, {3, 200}, {4, 500}}, {3, 4, 1, 2}},
        {{{1, 900}, {2, 300}, {3, 600}, {4, 300}, {5, 100}}, {5, 4, 2, 3, 1}},
    };
    for (const SCase& c : cases) {
        // The old engine leaves the dispatcher tree before the new one joins it.
        m_Engine.reset();
        m_Engine = std::make_unique<CGameEngine>(&m_Root, nullptr, &m_MainControl);
        // The old pointer went with the old engine.
        m_Events = m_Engine->GetEventManager();
        // The main control outlives the engines, so the commands of the previous case would
        // otherwise count towards this one.
        m_MainControl.m_Commands.clear();
        for (const auto& [tag, time] : c.schedule)
            AddTime(tag, time);
        m_Events->RunTimeEvents(1000);
        EXPECT_EQ(Fired(), c.fired);
    }
}

TEST_F(EventManagerTest, TheTimeHeapGrowsPastItsFirstTableAndReusesFreedSlots)
{
    std::vector<int32> ids;
    // 7919 and 300 have no common factor, so the 300 times are the values 1 to 300, each once, in
    // scrambled order. Tag 1, for example, gets 1 + 7919 % 300 = 120.
    for (int32 i = 0; i < 300; ++i)
        ids.push_back(AddTime(i, 1 + (i * 7919) % 300));
    // Every third event goes; new ones take the freed slots.
    for (int32 i = 0; i < 300; i += 3)
        m_Events->CancelEvent(ids[static_cast<size_t>(i)]);
    for (int32 i = 0; i < 50; ++i)
        AddTime(1000 + i, 150);
    // 300 events less the 100 cancelled plus 50 new ones.
    EXPECT_EQ(m_Events->GetTimeEventCount(), 250u);
    m_Events->RunTimeEvents(400);
    ASSERT_EQ(m_MainControl.m_Commands.size(), 250u);
    int32 last = 0;
    // Tags do not carry their time, so it is worked out again from the tag. Equal times are
    // allowed because the 50 new events share 150; the second check makes sure that no cancelled
    // tag, a multiple of 3 below 1000, has fired.
    for (const int32 tag : Fired()) {
        const int32 time = tag >= 1000 ? 150 : 1 + (tag * 7919) % 300;
        EXPECT_LE(last, time);
        EXPECT_TRUE(tag >= 1000 || tag % 3 != 0) << tag;
        last = time;
    }
}

TEST_F(EventManagerTest, FrameTimeEventsOfEqualTimeFireNewestFirst)
{
    AddFrame(1, 300);
    AddFrame(2, 200);
    AddFrame(3, 300);
    AddFrame(4, 300);
    // This container is not a heap: a new event goes in front of those with the same time. Tag 2
    // is earliest, then 4, 3 and 1 at time 300 come in reverse order of adding.
    m_Events->RunFrameTimeEvents(300);
    EXPECT_EQ(Fired(), (std::vector<int32> {2, 4, 3, 1}));
}

TEST_F(EventManagerTest, AnEventDueNowFiresAndOneDueAMillisecondLaterWaits)
{
    AddTime(1, 200);
    AddTime(2, 201);
    AddFrame(3, 200);
    AddFrame(4, 201);
    // An event is due when its time is at or below the given one. The two containers run
    // separately, so the time event comes first here because its run is called first.
    m_Events->RunTimeEvents(200);
    m_Events->RunFrameTimeEvents(200);
    EXPECT_EQ(Fired(), (std::vector<int32> {1, 3}));
    m_Events->RunTimeEvents(201);
    m_Events->RunFrameTimeEvents(201);
    EXPECT_EQ(Fired(), (std::vector<int32> {1, 3, 2, 4}));
}

TEST_F(EventManagerTest, ARepeatingEventBehindScheduleCatchesUpWithANewIdEachTime)
{
    // What is pending at each dispatch: the next link is already scheduled.
    std::vector<std::vector<int32>> pending;
    // The hook looks at the heap during the dispatch itself, when the fired event has already left
    // it.
    m_MainControl.m_OnCommand = [&](const std::vector<int32>&) { pending.push_back(PendingTimeIds()); };
    EXPECT_EQ(AddTime(7, 1000, 500), 0x001);
    // The next time is counted from the scheduled time, not from the time of the run: 1000, 1500
    // and 2000 fire in one call, and 2500 stays pending rather than 2800.
    m_Events->RunTimeEvents(2300);
    EXPECT_EQ(Fired(), (std::vector<int32> {7, 7, 7}));
    // Each new link takes its id before the fired one is recycled.
    EXPECT_EQ(pending, (std::vector<std::vector<int32>> {{0x101}, {0x001}, {0x101}}));
    const std::vector<CTimeEvent> left = m_Events->GetTimeEvents();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].m_Time, 2500);
    EXPECT_EQ(left[0].m_Delta, 500);
    EXPECT_EQ(left[0].m_Msg, Command(7));

    // The frame-time list repeats the same way.
    m_MainControl.m_Commands.clear();
    AddFrame(8, 1000, 500);
    m_Events->RunFrameTimeEvents(2300);
    EXPECT_EQ(Fired(), (std::vector<int32> {8, 8, 8}));
    ASSERT_EQ(m_Events->GetFrameTimeEvents().size(), 1u);
    EXPECT_EQ(m_Events->GetFrameTimeEvents().front().m_Time, 2500);
    // The frame-time links used numbers 0, 1 and 2 for the three firings, so the one left is
    // number 3. Unlike the time events above, they do not swap between two numbers.
    EXPECT_EQ(m_Events->GetFrameTimeEvents().front().m_EID, 0x305);
}

TEST_F(EventManagerTest, AddTimeEventInCountsFromTheWorldTimeAndNeverRepeats)
{
    m_Engine->SimulateTick();
    m_Engine->SimulateTick();
    // A tick moves the world time by 100 ms, so a delay of 300 set after two ticks falls due at
    // 500.
    ASSERT_EQ(m_Engine->GetGameTime(), 200);
    const std::vector<int32> message = Command(1);
    m_Events->AddTimeEventIn(300, message.data());
    const std::vector<CTimeEvent> events = m_Events->GetTimeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].m_Time, 500);
    EXPECT_EQ(events[0].m_Delta, 0);
    m_Events->RunTimeEvents(5000);
    EXPECT_EQ(Fired(), (std::vector<int32> {1}));
    EXPECT_EQ(m_Events->GetTimeEventCount(), 0u);
}

TEST_F(EventManagerTest, AHandlerMaySchedulAndCancelDuringARun)
{
    const int32 victim = AddTime(3, 400);
    AddTime(1, 100);
    AddTime(4, 900);
    // The run has to look at the heap again after a dispatch instead of walking a list made
    // beforehand. Otherwise the cancelled event at 400 would still fire, and the new one at 300
    // would wait for the next run.
    m_MainControl.m_OnCommand = [&](const std::vector<int32>& command) {
        // Without this check the commands added below would schedule further ones in turn.
        if (command[0] != 1)
            return;
        m_Events->CancelEvent(victim);
        AddTime(2, 300); // due within this run
        AddTime(5, 800); // due later
    };
    m_Events->RunTimeEvents(500);
    EXPECT_EQ(Fired(), (std::vector<int32> {1, 2}));
    m_Events->RunTimeEvents(1000);
    EXPECT_EQ(Fired(), (std::vector<int32> {1, 2, 5, 4}));
}

TEST_F(EventManagerTest, ModuleSleepEventsWakeTheirModuleThroughTheAIEngine)
{
    m_Events->AddModuleSleepEvent(300, 0x12);
    m_Events->AddModuleSleepEvent(200, 0x34);
    // This one would be due at exactly 250, so the single AI message after the first run shows
    // that it was cancelled.
    const int32 removed = m_Events->AddModuleSleepEvent(250, 0x56);
    m_Events->CancelEvent(removed);
    CKIControlEngine* ai = m_Engine->GetKIControlEngine();
    m_Events->RunModuleSleepEvents(250);
    EXPECT_EQ(ai->GetMessageCount(), 1);
    // The message carries 1, 1 and the id of the module to wake.
    EXPECT_EQ(ai->GetLastMessage(), (std::vector<int32> {1, 1, 0x34}));
    m_Events->RunModuleSleepEvents(300);
    EXPECT_EQ(ai->GetMessageCount(), 2);
    EXPECT_EQ(ai->GetLastMessage(), (std::vector<int32> {1, 1, 0x12}));
    EXPECT_EQ(m_Events->GetModuleSleepEventCount(), 0u);
}

// --- Dispatch ----------------------------------------------------------------------

TEST_F(EventManagerTest, DispatchRoutesByTheLowByteOfTheType)
{
    CKIControlEngine* ai = m_Engine->GetKIControlEngine();
    // 0x100 | 252 is 0x1FC, whose low byte is still 252, so it is handled as a game command.
    const int32 command[] = {0x100 | 252, 2, 0x70000005, 0};
    m_Engine->DispatchEventMessage(command);
    ASSERT_EQ(m_MainControl.m_Commands.size(), 1u);
    EXPECT_EQ(m_MainControl.m_Commands[0], (std::vector<int32> {0x70000005, 0}));

    // Type 254 goes to the AI engine, again with the type and count words taken off.
    const int32 toAI[] = {254, 4, 2, 2, 9, 0x108};
    m_Engine->DispatchEventMessage(toAI);
    EXPECT_EQ(ai->GetMessageCount(), 1);
    EXPECT_EQ(ai->GetLastMessage(), (std::vector<int32> {2, 2, 9, 0x108}));

    // An object that does not exist, the world manager's sub-types and an
    // unknown type reach neither the commands nor the AI.
    const int32 missing[] = {253, 2, 123456, 9};
    // The rows are padded to six words with zeros; the count in the second word, 3 or 4, says how
    // many arguments belong to the message.
    const int32 world[][6] = {{255, 3, 0, 1, 77}, {255, 4, 1, 2, 3, 4}, {255, 4, 2, 3, -1, 2}, {255, 4, 3, 4, 1, 2}};
    const int32 unknown[] = {250, 2, 0x70000006, 0};
    m_Engine->DispatchEventMessage(missing);
    for (const auto& record : world)
        m_Engine->DispatchEventMessage(record);
    m_Engine->DispatchEventMessage(unknown);
    EXPECT_EQ(m_MainControl.m_Commands.size(), 1u);
    EXPECT_EQ(ai->GetMessageCount(), 1);
}

// --- Reported happenings -----------------------------------------------------------

TEST_F(EventManagerTest, GenericEventsFireByFilterWithWildcardsButAnExactType)
{
    // Fills a target in the order hid, type, island, player, module. In a filter, -1 leaves a
    // field open, while the type has to match exactly.
    const auto target = [](int32 hid, int32 type, int32 island, int32 player, int32 module) {
        return CGenericEventTarget {hid, type, island, player, module};
    };
    const int32 m1[] = {252, 4, 1, 2, 0, 0};
    const int32 m2[] = {252, 4, 2, 2, 0, 0};
    const int32 m3[] = {252, 2, 3, 0};
    const int32 m4[] = {252, 4, 4, 2, 0, 0};
    const int32 m5[] = {252, 4, 5, 2, 0, 0};
    m_Events->AddGenericEvent(target(7, GENERICEVENT_SHIPARRIVED, 1, 2, 10), m1);
    m_Events->AddGenericEvent(target(8, GENERICEVENT_SHIPARRIVED, 1, 3, 10), m2);
    m_Events->AddGenericEvent(target(7, GENERICEVENT_SHIPARRIVED, 2, 2, 11), m3);
    m_Events->AddGenericEvent(target(-1, GENERICEVENT_NONE, -1, -1, -1), m4);
    m_Events->AddGenericEvent(target(7, GENERICEVENT_FIRESTARTED, 1, 2, 10), m5);

    // A filter naming a HID does not match an event without one.
    m_Events->RemoveEvents(target(7, GENERICEVENT_NONE, -1, -1, -1), 0);
    EXPECT_TRUE(m_MainControl.m_Commands.empty());
    // A module id fires the first match only; the value is the fourth argument.
    m_Events->RemoveEvents(target(-1, GENERICEVENT_SHIPARRIVED, 1, -1, 10), 55);
    ASSERT_EQ(m_MainControl.m_Commands.size(), 1u);
    EXPECT_EQ(m_MainControl.m_Commands[0], (std::vector<int32> {1, 2, 0, 55}));
    // -1 fires every match; a message with fewer than four arguments is left as it is.
    m_Events->RemoveEvents(target(-1, GENERICEVENT_SHIPARRIVED, -1, -1, -1), 66);
    EXPECT_EQ(Fired(), (std::vector<int32> {1, 2, 3}));
    EXPECT_EQ(m_MainControl.m_Commands[1], (std::vector<int32> {2, 2, 0, 66}));
    EXPECT_EQ(m_MainControl.m_Commands[2], (std::vector<int32> {3, 0}));
    // Type 0 matches only None.
    m_Events->RemoveEvents(target(-1, GENERICEVENT_NONE, -1, -1, -1), 1);
    EXPECT_EQ(Fired(), (std::vector<int32> {1, 2, 3, 4}));
    // The fire event is left, as no filter named its type. The four that fired gave their numbers
    // back.
    EXPECT_EQ(m_Events->GetGenericEventCount(), 1u);
    EXPECT_EQ(m_Events->GetRecycledCount(), 4u);
}

TEST_F(EventManagerTest, WorkerAndFreeUnitEventsFireByHidInRegistrationOrder)
{
    const int32 a[] = {252, 2, 1, 0};
    const int32 b[] = {252, 2, 2, 0};
    const int32 c[] = {252, 2, 3, 0};
    m_Events->AddWorkerEvent(a, 40);
    m_Events->AddWorkerEvent(b, 41);
    m_Events->AddWorkerEvent(c, 40);
    // Tags 1 and 3 wait for HID 40 and fire in the order they were added; tag 2 waits for 41 and
    // stays.
    m_Events->FireWorkerEvents(40);
    EXPECT_EQ(Fired(), (std::vector<int32> {1, 3}));
    EXPECT_EQ(m_Events->GetWorkerEventCount(), 1u);

    // A free-unit event without a message leaves quietly.
    m_Events->AddFreeUnitEvent(nullptr, 50);
    m_Events->AddFreeUnitEvent(b, 50);
    // Both records for HID 50 are removed, but just the one with a message posts a command.
    m_Events->FireFreeUnitEvents(50);
    EXPECT_EQ(Fired(), (std::vector<int32> {1, 3, 2}));
    EXPECT_EQ(m_Events->GetFreeUnitEventCount(), 0u);
    m_Events->FireWorkerEvents(99);
    EXPECT_EQ(m_Events->GetWorkerEventCount(), 1u);
}

TEST_F(EventManagerTest, AWalkSkipsRecordsRemovedByAHandlerAndNeverVisitsNewOnes)
{
    const int32 a[] = {252, 2, 1, 0};
    const int32 b[] = {252, 2, 2, 0};
    const int32 c[] = {252, 2, 3, 0};
    // Lets the handler act once. The action differs between the worker and the generic half of the
    // test, so it is set separately before the walk.
    bool armed = true;
    std::function<void()> act;
    m_MainControl.m_OnCommand = [&](const std::vector<int32>& command) {
        if (command[0] == 1 && armed) {
            armed = false;
            act();
        }
    };
    // The removed record's number comes straight back to the one the handler adds.
    m_Events->AddWorkerEvent(a, 40);
    const int32 second = m_Events->AddWorkerEvent(b, 40);
    m_Events->AddWorkerEvent(c, 40);
    act = [&] {
        m_Events->CancelEvent(second);
        // The new record gets the id of the one just cancelled, because the last released number
        // comes back first. The walk therefore cannot tell from the id alone that the record it
        // meant to visit is gone.
        EXPECT_EQ(m_Events->AddWorkerEvent(a, 40), second);
    };
    m_Events->FireWorkerEvents(40);
    // Firing the new record would post tag 1 a second time. It stays behind instead as the one
    // remaining worker event.
    EXPECT_EQ(Fired(), (std::vector<int32> {1, 3}));
    EXPECT_EQ(m_Events->GetWorkerEventCount(), 1u);

    m_MainControl.m_Commands.clear();
    armed = true;
    const CGenericEventTarget filter {-1, GENERICEVENT_CLEANUP, -1, -1, -1};
    m_Events->AddGenericEvent(filter, a);
    const int32 genericSecond = m_Events->AddGenericEvent(filter, b);
    m_Events->AddGenericEvent(filter, c);
    act = [&] {
        m_Events->CancelEvent(genericSecond);
        EXPECT_EQ(m_Events->AddGenericEvent(filter, a), genericSecond);
    };
    // The same rule for the generic container, whose walk picks its records by filter instead of
    // HID.
    m_Events->RemoveEvents(filter, 0);
    EXPECT_EQ(Fired(), (std::vector<int32> {1, 3}));
    EXPECT_EQ(m_Events->GetGenericEventCount(), 1u);
}

TEST_F(EventManagerTest, FiringAFeedbackLinkCancelsItsTimeoutAndTellsTheAI)
{
    const int32 link = m_Events->AddFeedbackEvent(77, 1);
    // The timeout message carries the link's id, so the id has to exist before the timeout is
    // scheduled. SetFeedbackTimeout then ties the two together in the other direction.
    const int32 timeoutMessage[] = {254, 4, 2, 2, 5, link};
    const int32 timeout = m_Events->AddTimeEventIn(1000, timeoutMessage);
    m_Events->SetFeedbackTimeout(link, timeout);
    // No link waits for feedback event 78, so the one for 77 stays.
    m_Events->FireFeedbackEvent(78, 1, 2);
    EXPECT_EQ(m_Events->GetFeedbackEventCount(), 1u);
    m_Events->FireFeedbackEvent(77, 11, 12);
    CKIControlEngine* ai = m_Engine->GetKIControlEngine();
    EXPECT_EQ(ai->GetMessageCount(), 1);
    // The last two words are the values handed to FireFeedbackEvent.
    EXPECT_EQ(ai->GetLastMessage(), (std::vector<int32> {1, 2, 11, 12}));
    EXPECT_EQ(m_Events->GetFeedbackEventCount(), 0u);
    EXPECT_EQ(m_Events->GetTimeEventCount(), 0u);
    // Runs well past the 1000 ms timeout: had it survived, the AI would receive a second message.
    m_Events->RunTimeEvents(5000);
    EXPECT_EQ(ai->GetMessageCount(), 1);
    EXPECT_LE(m_Events->CountEventsWithId(link), -1000);
}

TEST_F(EventManagerTest, RemovingAFeedbackLinkEndsItsAmbientEventOnTheIslandsGrid)
{
    std::vector<std::string> calls;
    CIsland* island = m_Engine->GetWorldManager()->RegisterIsland(3, RECT {0, 0, 10, 10});
    ASSERT_NE(island, nullptr);
    // Puts the recording grid in place of the island's own before any link is removed, so the
    // calls below reach it.
    island->ReplaceFeedbackGrid(new CRecordingFeedbackGrid(island, &calls));

    const int32 forced = m_Events->AddFeedbackEvent(21, 3);
    const int32 timeoutMessage[] = {254, 4, 2, 2, 5, forced};
    m_Events->SetFeedbackTimeout(forced, m_Events->AddTimeEventIn(1000, timeoutMessage));
    const int32 gaveUp = m_Events->AddFeedbackEvent(22, 3);
    // Island 9 is not registered, so there is no grid to tell; the link still has to go.
    const int32 noIsland = m_Events->AddFeedbackEvent(23, 9);

    m_Events->CancelEvent(forced); // through the kind: the forced end
    // With false the grid is told of a timeout, and its event is not deleted by force.
    m_Events->RemoveFeedbackEvent(gaveUp, false);
    m_Events->RemoveFeedbackEvent(noIsland, true);
    // An id of the feedback kind with an unused number has no effect.
    m_Events->RemoveFeedbackEvent(0x7708, true);
    EXPECT_EQ(calls, (std::vector<std::string> {"remove 21 delete", "timeout 22"}));
    EXPECT_EQ(m_Events->GetFeedbackEventCount(), 0u);
    EXPECT_EQ(m_Events->GetTimeEventCount(), 0u);
    // Removing a link is not the same as firing it: the AI hears nothing.
    EXPECT_EQ(m_Engine->GetKIControlEngine()->GetMessageCount(), 0);
}

// --- Savegame ----------------------------------------------------------------------

namespace
{
// The order of the calls fixes the ids that the savegame test looks for, from 0x001 up to 0xC0A.
// Times repeat on purpose, as 300 does in the heap, so that lost heap positions would show.
void FillEveryContainer(CEventManager& events)
{
    const int32 a[] = {252, 2, 1, 0};
    const int32 b[] = {253, 3, 500, 9, -4};
    events.AddTimeEvent(a, 900, 0);
    events.AddTimeEvent(b, 300, 250);
    events.AddTimeEvent(a, 300, 0);
    events.AddTimeEvent(b, 100, 0);
    events.AddFrameTimeEvent(a, 400, 100);
    events.AddFrameTimeEvent(b, 400, 0);
    events.AddWorkerEvent(a, 31);
    events.AddFreeUnitEvent(nullptr, 32);
    events.AddFreeUnitEvent(b, 33);
    const int32 link = events.AddFeedbackEvent(44, 2);
    // An id that belongs to no pending event; it just has to come through the savegame unchanged,
    // as 4660 in the text form.
    events.SetFeedbackTimeout(link, 0x1234);
    events.AddGenericEvent(CGenericEventTarget {7, GENERICEVENT_CLEANUP, 1, 2, 3}, a);
    events.AddGenericEvent(CGenericEventTarget {}, b);
    events.AddModuleSleepEvent(700, 5);
    events.AddModuleSleepEvent(600, 6);
    events.AddModuleSleepEvent(600, 7);
    // A number on the recycled stack, which the savegame keeps.
    events.CancelEvent(events.AddTimeEvent(a, 50, 0));
}

// Turns records into plain word lists that can be compared and printed. The order of the records
// is kept, so equal results also mean equal heap positions.
template <class TRecord>
std::vector<std::vector<int32>> Words(const std::vector<TRecord>& records)
{
    std::vector<std::vector<int32>> words;
    for (const TRecord& r : records) {
        // Chosen at compile time, because module-sleep records lack the interval and message used
        // in this branch.
        if constexpr (std::is_same_v<TRecord, CTimeEvent>) {
            std::vector<int32> w {r.m_EID, r.m_Time, r.m_Delta};
            w.insert(w.end(), r.m_Msg.begin(), r.m_Msg.end());
            words.push_back(w);
        } else {
            words.push_back({r.m_EID, r.m_ModuleID, r.m_Time});
        }
    }
    return words;
}
} // namespace

TEST_F(EventManagerTest, BothSavegameFormsKeepGeneratorsIdsAndHeapPositions)
{
    FillEveryContainer(*m_Events);
    ASSERT_EQ(m_Events->GetRecycledCount(), 1u);
    // Copied into a vector because Words takes one, while the frame-time events are kept in
    // another container.
    const std::vector<CTimeEvent> frames(m_Events->GetFrameTimeEvents().begin(), m_Events->GetFrameTimeEvents().end());
    for (const bool binary : {false, true}) {
        // A tree of its own: two engines cannot share one "Game" node.
        CTestRootDispatcher freshRoot;
        CGameEngine fresh(&freshRoot, nullptr, &m_MainControl);
        CEventManager& loaded = *fresh.GetEventManager();
        // Writes the filled manager anew in either form and reads it into an engine without
        // events.
        ASSERT_TRUE(ReadManager(loaded, WriteManager(*m_Events, binary), binary)) << binary;
        EXPECT_EQ(loaded.GetEventIDGenerator(), m_Events->GetEventIDGenerator());
        EXPECT_EQ(loaded.GetFrameEventIDGenerator(), m_Events->GetFrameEventIDGenerator());
        EXPECT_EQ(loaded.GetRecycledCount(), 1u);
        EXPECT_EQ(Words(loaded.GetTimeEvents()), Words(m_Events->GetTimeEvents()));
        EXPECT_EQ(Words(loaded.GetModuleSleepEvents()), Words(m_Events->GetModuleSleepEvents()));
        const std::vector<CTimeEvent> loadedFrames(loaded.GetFrameTimeEvents().begin(),
                                                   loaded.GetFrameTimeEvents().end());
        EXPECT_EQ(Words(loadedFrames), Words(frames));
        EXPECT_EQ(loaded.GetWorkerEventCount(), 1u);
        EXPECT_EQ(loaded.GetFreeUnitEventCount(), 2u);
        EXPECT_EQ(loaded.GetFeedbackEventCount(), 1u);
        EXPECT_EQ(loaded.GetGenericEventCount(), 2u);
        // The ids of the five counted kinds as FillEveryContainer made them. Numbers 0 to 3 are
        // time events, which the count leaves out.
        for (const int32 id : {0x404, 0x507, 0x607, 0x708, 0x809, 0x909, 0xA0A, 0xB0A, 0xC0A})
            EXPECT_EQ(loaded.CountEventsWithId(id), 1) << std::hex << id;
        // The loaded events fire as the saved ones would.
        loaded.RemoveEvents(CGenericEventTarget {-1, GENERICEVENT_CLEANUP, -1, -1, -1}, 0);
        loaded.FireFreeUnitEvents(32);
        EXPECT_EQ(loaded.GetGenericEventCount(), 1u);
        EXPECT_EQ(loaded.GetFreeUnitEventCount(), 1u);
    }
    // The manager's own element names.
    const std::string text = WriteManager(*m_Events, false);
    // 14 is the next fresh number: 13 events keep numbers 0 to 12, and the cancelled one used 13.
    for (const char* name : {"<EM.m_EventIDGenerator>14</EM.m_EventIDGenerator>", "<EM.m_TimeEvents>",
                             "<m_LastElement>4</m_LastElement>", "<prio>100</prio>", "<EM.m_WorkerEvents>",
                             "<EM.m_FreeUnitEvents>", "<EM.m_FrameTimeEvents>", "<EM.m_FeedbackEvents>",
                             "<TimeoutEventID>4660</TimeoutEventID>", "<EM.m_GenericEvents>",
                             "<GenericEventType>CleanUp</GenericEventType>", "<EM.m_ModuleSleepEvents>",
                             "<moduleID>6</moduleID>"})
        EXPECT_NE(text.find(name), std::string::npos) << name;
}

TEST_F(EventManagerTest, ReadingRepairsTheOlderModuleSleepLayoutAndTypeNames)
{
    // The module-sleep record has no EID, and its moduleID holds the whole event id instead. 4613
    // is 0x1205, from which the module 0x12 is taken. The stated element count of 9 is not
    // followed either: one record is present and one is kept.
    const std::string text = "<save>"
                             "<EM.m_EventIDGenerator>20</EM.m_EventIDGenerator>"
                             "<EM.m_GenericEvents>"
                             "<i><EID>777</EID>" +
                             MessageElement({252, 2, 0x70000001, 0}) + "<target><eventType><GenericEventType>cleanup"
                                                   "</GenericEventType></eventType></target></i>"
                                                   "<i><EID>1033</EID>" +
                             MessageElement({252, 2, 0x70000001, 0}) + "<target><eventType><GenericEventType>Nonsense"
                                                   "</GenericEventType></eventType></target></i>"
                                                   "</EM.m_GenericEvents>"
                                                   "<EM.m_ModuleSleepEvents><m_LastElement>9</m_LastElement>"
                                                   "<data><moduleID>4613</moduleID><time>800</time></data>"
                                                   "<prio>800</prio>"
                                                   "</EM.m_ModuleSleepEvents></save>";
    ASSERT_TRUE(ReadManager(*m_Events, text, false));
    EXPECT_EQ(m_Events->GetEventIDGenerator(), 20);
    const std::vector<CModuleSleepEvent> sleeping = m_Events->GetModuleSleepEvents();
    ASSERT_EQ(sleeping.size(), 1u);
    EXPECT_EQ(sleeping[0].m_EID, 0x1205);
    EXPECT_EQ(sleeping[0].m_ModuleID, 0x12);
    EXPECT_EQ(sleeping[0].m_Time, 800);
    // "cleanup" is CleanUp (4); an unknown name is None (0); the rest of a target stays fresh.
    m_Events->RemoveEvents(CGenericEventTarget {-1, GENERICEVENT_CLEANUP, -1, -1, -1}, 0);
    EXPECT_EQ(m_MainControl.m_Commands.size(), 1u);
    m_Events->RemoveEvents(CGenericEventTarget {-1, GENERICEVENT_NONE, -1, -1, -1}, 0);
    EXPECT_EQ(m_MainControl.m_Commands.size(), 2u);
}

TEST_F(EventManagerTest, DamagedSavegamesDropBrokenRecordsAndNeverLoop)
{
    const std::string good = MessageElement({252, 2, 0x70000001, 0});
    // Claims three arguments but carries two, so the words do not fill the message.
    const std::string shortBlock = MessageElement({252, 3, 0x70000002, 0});
    // 0xFFFFFFFF is -1 as a signed count, which no message can have.
    const std::string negative = MessageElement({252, 0xFFFFFFFF});
    // The third time event has no message and the last prio has no record. A missing message drops
    // time and frame-time events, but a free-unit event may do without one and is kept.
    const std::string text = "<save><EM.m_TimeEvents>"
                             "<data><EID>1</EID>" + good + "<time>100</time><delta>-300</delta></data><prio>100</prio>"
                             "<data><EID>257</EID>" + shortBlock + "<time>100</time></data><prio>100</prio>"
                             "<data><EID>513</EID><time>100</time></data><prio>100</prio>"
                             "<prio>50</prio>"
                             "</EM.m_TimeEvents>"
                             "<EM.m_WorkerEvents><i><EID>4</EID>" + negative + "<hid>5</hid></i>"
                             "<i><EID>260</EID>" + good + "<hid>5</hid></i></EM.m_WorkerEvents>"
                             "<EM.m_FreeUnitEvents><i><EID>7</EID><hid>6</hid></i></EM.m_FreeUnitEvents>"
                             "<EM.m_FrameTimeEvents><i><EID>5</EID><time>10</time></i></EM.m_FrameTimeEvents>"
                             "</save>";
    ASSERT_TRUE(ReadManager(*m_Events, text, false));
    // Only the record with a whole message is left of the time heap.
    ASSERT_EQ(m_Events->GetTimeEventCount(), 1u);
    EXPECT_EQ(m_Events->GetWorkerEventCount(), 1u);
    EXPECT_EQ(m_Events->GetFreeUnitEventCount(), 1u);
    EXPECT_EQ(m_Events->GetFrameTimeEventCount(), 0u);
    // A negative interval fires once and the run ends.
    m_Events->RunTimeEvents(10000);
    EXPECT_EQ(m_MainControl.m_Commands.size(), 1u);
    EXPECT_EQ(m_Events->GetTimeEventCount(), 0u);
    m_Events->FireWorkerEvents(5);
    m_Events->FireFreeUnitEvents(6);
    // The worker event adds the second command; the free-unit event has no message and adds none.
    EXPECT_EQ(m_MainControl.m_Commands.size(), 2u);
}

TEST(EventManagerListTest, AListReadWithoutACurrentNodeFails)
{
    // A list element read through the archive's list form needs its node.
    CTestMemoryFile file(std::string("<EM.m_WorkerEvents><i><EID>4</EID></i></EM.m_WorkerEvents>"));
    CInOut archive;
    ASSERT_TRUE(archive.Open(&file, true, true, false));
    // Leaves the archive open but without a current node, so the read must report failure even
    // though the file holds a list.
    archive.EnterNode(nullptr);
    std::list<CWorkerEvent> list;
    EXPECT_FALSE(archive.SerializeOwnedVector(list));
}

// --- Dump --------------------------------------------------------------------------

TEST_F(EventManagerTest, TheDumpWritesEachPendingTimeEventsWordsInHeapOrder)
{
    // Has to exist before the dump, which writes to a file name relative to the current folder.
    CScopedWorkFolder folder;
    const int32 a[] = {252, 2, 7, 0};
    const int32 b[] = {253, 3, 500, -9, 4};
    m_Events->AddTimeEvent(a, 900, 0);
    m_Events->AddTimeEvent(b, 300, 0);
    ASSERT_TRUE(m_Events->DumpTimeEvents());
    // The event at 300 was added second but stands at the root of the heap, so its line comes
    // first. The lines hold the message words alone, without id or time.
    EXPECT_EQ(folder.Read("timeventlog.txt"), "253\t;3\t;500\t;-9\t;4\t;\n252\t;2\t;7\t;0\t;\n");
    // An empty manager truncates the file.
    m_Events->RunTimeEvents(1000);
    ASSERT_TRUE(m_Events->DumpTimeEvents());
    EXPECT_EQ(folder.Read("timeventlog.txt"), "");
}
