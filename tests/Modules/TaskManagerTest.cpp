/*
 * Tests the task manager by pushing scripted tasks and advancing it by hand with update(). A
 * ScriptedTask writes the calls it receives into the fixture's m_events, while the
 * RecordingListener keeps the results that the manager reports, so a test can compare both the
 * order of calls and the outcome. The events and the listener belong to the fixture and therefore
 * outlive the manager, which is a local variable of each test. Time passes only through the
 * argument of update(), in milliseconds, so nothing depends on a real clock.
 */
#include "Modules/Core/Src/Generic/TaskManager.h"
#include "OvTestSupport.h"

#include <functional>
#include <string>
#include <vector>

namespace {

struct Record {
    std::vector<std::string>* events;
};

// A task that finishes after a number of updates and records what happens to it.
class ScriptedTask : public Ov::Task {
public:
    // Only the pointer is kept, and the destructor still writes through it, so the vector must
    // outlive the task.
    ScriptedTask(std::vector<std::string>* events, std::string name, int passes)
        : m_events(events), m_name(std::move(name)), m_passes(passes)
    {
    }
    ~ScriptedTask() override { m_events->push_back(m_name + " deleted"); }
    const char* getName() override { return "ScriptedTask"; }
    void onCancel() override { m_events->push_back(m_name + " cancel"); }
    void onTerminate() override { m_events->push_back(m_name + " terminate"); }
    void getSemaphores(Ov::SemaphoreList& list) override
    {
        for (Ov::Semaphore* semaphore : m_semaphores)
            list.PushBack(semaphore);
    }
    bool getResult(Ov::Result& result) override
    {
        // The result is written even when the return value is false; the return value alone tells
        // the manager whether it counts.
        result = m_result;
        return m_valid;
    }
    bool isTimeoutEnabled() override { return m_timeout; }
    Ov::Result start() override
    {
        m_events->push_back(m_name + " start");
        return m_startResult;
    }
    bool update(uint32) override
    {
        m_events->push_back(m_name + " update");
        // The counter drops before the comparison, so passes = 1 ends at the first update and 2 at
        // the second. Later calls go on returning true, because the counter just falls below zero.
        return --m_passes <= 0;
    }

    std::vector<std::string>* m_events;
    std::string m_name;
    int m_passes;
    Ov::Result m_result = Ov::CoreResult::SUCCESS;
    Ov::Result m_startResult = Ov::CoreResult::SUCCESS;
    bool m_valid = true;
    // True lets the manager end the task with TASK_TIMEOUT after 15 s of its own time.
    bool m_timeout = true;
    std::vector<Ov::Semaphore*> m_semaphores;
};

struct Done {
    uint32 id;
    uint32 tag;
    Ov::Result result;
};

class RecordingListener : public Ov::TaskListener {
public:
    void onTaskDone(Ov::Task*, uint32 taskID, uint32 tag, Ov::Result result) override
    {
        // Stored before the hook runs, so a hook that pushes new tasks already finds this one in
        // m_done.
        m_done.push_back({taskID, tag, result});
        if (m_onDone)
            m_onDone(taskID);
    }
    std::vector<Done> m_done;
    // Empty unless a test sets it; it runs inside the manager's update().
    std::function<void(uint32)> m_onDone;
};

class OvTaskManagerTest : public OvTest::OvFixture {
protected:
    ScriptedTask* make(const std::string& name, int passes)
    {
        // Returns a bare pointer. Once pushed, the task is deleted by the manager, which shows up
        // as a "deleted" event.
        return Pivra::PivraNewWith<ScriptedTask>(Pivra::GetDefaultAllocator(), &m_events, name, passes);
    }
    int count(const std::string& event) const
    {
        int n = 0;
        for (const std::string& e : m_events)
            n += e == event;
        return n;
    }
    std::vector<std::string> m_events;
    RecordingListener m_listener;
};

TEST_F(OvTaskManagerTest, FiveRunAtOnceAndTheSixthWaitsItsTurn)
{
    Ov::TaskManagerImpl manager;
    uint32 ids[6];
    // t0 needs two updates and the others five, so t0 is the one that frees a place in the second
    // pass.
    for (int i = 0; i < 6; ++i)
        ids[i] = manager.push(make("t" + std::to_string(i), i == 0 ? 2 : 5), &m_listener, uint32(i), 0);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(ids[i], uint32(i + 1));
    // push() just queues a task; start() is first called from update().
    EXPECT_TRUE(m_events.empty());
    manager.update(10);
    EXPECT_EQ(count("t4 start"), 1);
    EXPECT_EQ(count("t5 start"), 0);
    // t0 ends in the second pass before t5's turn, so t5 starts in that pass.
    manager.update(10);
    EXPECT_EQ(count("t0 deleted"), 1);
    EXPECT_EQ(count("t5 start"), 1);
    ASSERT_EQ(m_listener.m_done.size(), 1u);
    EXPECT_EQ(m_listener.m_done[0].id, 1u);
    EXPECT_EQ(m_listener.m_done[0].result, Ov::CoreResult::SUCCESS);
    EXPECT_FALSE(manager.isIdle());
    // t1 to t4 end in pass 5. t5 started in pass 2 and ends in pass 6, so these six passes, which
    // make eight in all, are enough.
    for (int pass = 0; pass < 6; ++pass)
        manager.update(10);
    EXPECT_TRUE(manager.isIdle());
    EXPECT_EQ(m_listener.m_done.size(), 6u);
    // Ids are never reused.
    EXPECT_EQ(manager.push(make("late", 1), nullptr, 0, 0), 7u);
}

TEST_F(OvTaskManagerTest, ImmediateTasksPassInOnePassAndPushesFromListenersWait)
{
    Ov::TaskManagerImpl manager;
    for (int i = 0; i < 12; ++i)
        manager.push(make("q" + std::to_string(i), 1), &m_listener, 0, 0);
    // Id 3 is q2, which ends while the manager is still working through its tasks. The push must
    // not disturb that pass, and the new task has to wait for the next one.
    m_listener.m_onDone = [&](uint32 id) {
        if (id == 3)
            manager.push(make("pushed", 1), &m_listener, 99, 0);
    };
    manager.update(10);
    // Twelve is more than the five that may run at once, but each task starts, updates and ends
    // within its own turn and so frees its place for the next.
    EXPECT_EQ(m_listener.m_done.size(), 12u);
    EXPECT_EQ(count("pushed start"), 0);
    manager.update(10);
    EXPECT_EQ(count("pushed start"), 1);
    ASSERT_EQ(m_listener.m_done.size(), 13u);
    EXPECT_EQ(m_listener.m_done.back().tag, 99u);
    EXPECT_EQ(m_listener.m_done.back().id, 13u);
}

TEST_F(OvTaskManagerTest, TimeOutCountsOnlyTimeWithoutChildren)
{
    Ov::TaskManagerImpl manager;
    // The parent's 1000 passes and the child's 20 lie beyond the time-out at one second per pass,
    // so neither task can end by itself first.
    ScriptedTask* parent = make("parent", 1000);
    const uint32 parentID = manager.push(parent, &m_listener, 1, 0);
    manager.update(1000);
    const uint32 childID = manager.push(make("child", 20), &m_listener, 2, 0);
    manager.link(parent, childID);
    // 1 s of the parent's own time; the child then runs 15 s and times out.
    for (int second = 0; second < 14; ++second)
        manager.update(1000);
    EXPECT_TRUE(m_listener.m_done.empty());
    manager.update(1000);
    ASSERT_EQ(m_listener.m_done.size(), 1u);
    EXPECT_EQ(m_listener.m_done[0].id, childID);
    EXPECT_EQ(m_listener.m_done[0].result, Ov::CoreResult::TASK_TIMEOUT);
    EXPECT_EQ(count("child cancel"), 1);
    // The parent then has its remaining 14 s.
    for (int second = 0; second < 13; ++second)
        manager.update(1000);
    EXPECT_EQ(m_listener.m_done.size(), 1u);
    // One second before the link and 14 after the child's end make 15 s. The 15 s during which the
    // child was linked did not count for the parent.
    manager.update(1000);
    ASSERT_EQ(m_listener.m_done.size(), 2u);
    EXPECT_EQ(m_listener.m_done[1].id, parentID);
    EXPECT_EQ(m_listener.m_done[1].result, Ov::CoreResult::TASK_TIMEOUT);

    // Without the time-out a task runs on.
    ScriptedTask* patient = make("patient", 40);
    patient->m_timeout = false;
    manager.push(patient, &m_listener, 3, 0);
    // 39 s is well past the 15 s limit; the 40th update then ends the task through its own
    // countdown.
    for (int second = 0; second < 39; ++second)
        manager.update(1000);
    EXPECT_EQ(m_listener.m_done.size(), 2u);
    manager.update(1000);
    EXPECT_EQ(m_listener.m_done.back().result, Ov::CoreResult::SUCCESS);
}

TEST_F(OvTaskManagerTest, TerminationCancelsChildrenFirst)
{
    Ov::TaskManagerImpl manager;
    ScriptedTask* parent = make("parent", 100);
    // The last argument is the context by which cancelTasksByContext() finds the task. The
    // children are pushed with 0, so they are reached through their links and not by the context.
    const uint32 parentID = manager.push(parent, &m_listener, 1, 0x1234);
    const uint32 running = manager.push(make("running", 100), &m_listener, 2, 0);
    manager.update(10);
    // Pushed after the update, so this child has not started when the cancellation comes.
    const uint32 pending = manager.push(make("pending", 100), &m_listener, 3, 0);
    manager.link(parent, running);
    manager.link(parent, pending);
    // Drops the earlier start and update events, so that the comparison below sees the
    // cancellation alone.
    m_events.clear();
    manager.cancelTasksByContext(0x1234, Ov::CoreResult::INTERNAL_ERROR);
    // The parent is told first but deleted last, after both children. The pending child never
    // started, so it gets neither onCancel() nor onTerminate() and is simply deleted.
    EXPECT_EQ(m_events, (std::vector<std::string>{"parent cancel", "parent terminate", "running cancel",
                                                  "running terminate", "running deleted", "pending deleted",
                                                  "parent deleted"}));
    ASSERT_EQ(m_listener.m_done.size(), 3u);
    // The listener hears of the children before the parent. The result passed to the call goes to
    // the parent, while the children report TASK_CANCELLED.
    EXPECT_EQ(m_listener.m_done[0].id, running);
    EXPECT_EQ(m_listener.m_done[0].result, Ov::CoreResult::TASK_CANCELLED);
    EXPECT_EQ(m_listener.m_done[1].id, pending);
    EXPECT_EQ(m_listener.m_done[1].result, Ov::CoreResult::TASK_CANCELLED);
    EXPECT_EQ(m_listener.m_done[2].id, parentID);
    EXPECT_EQ(m_listener.m_done[2].result, Ov::CoreResult::INTERNAL_ERROR);
    EXPECT_TRUE(manager.isIdle());

    // Without notification nobody hears of it; an unknown id does nothing.
    manager.push(make("quiet", 100), &m_listener, 4, 0);
    manager.cancelTaskByID(999, Ov::CoreResult::INTERNAL_ERROR);
    EXPECT_FALSE(manager.isIdle());
    manager.cancelTaskByListenerWithoutNotification(&m_listener);
    EXPECT_TRUE(manager.isIdle());
    EXPECT_EQ(m_listener.m_done.size(), 3u);
    EXPECT_EQ(count("quiet deleted"), 1);
    // A null task or an unknown link is reported and ignored.
    m_lines.clear();
    // Ids start at 1, which leaves 0 free to mean that nothing was pushed.
    EXPECT_EQ(manager.push(nullptr, &m_listener, 0, 0), 0u);
    manager.link(parent, 12345);
    const std::vector<OvTest::LoggedLine> asserts = linesAt("Assert");
    ASSERT_EQ(asserts.size(), 2u);
    EXPECT_EQ(asserts[0].message, "task != NULL");
    EXPECT_EQ(asserts[1].message, "parentMemento && childMemento");
}

TEST_F(OvTaskManagerTest, FailedStartInvalidResultAndLogContext)
{
    Ov::TaskManagerImpl manager;
    ScriptedTask* failing = make("failing", 1);
    // A start() that does not succeed ends the task in the same pass with this result: update() is
    // skipped, but onTerminate() still runs.
    failing->m_startResult = Ov::CoreResult::NOT_INITIALIZED;
    ScriptedTask* undecided = make("undecided", 1);
    undecided->m_valid = false;
    manager.push(failing, &m_listener, 0, 0);
    manager.push(undecided, &m_listener, 0, 0);
    manager.update(10);
    ASSERT_EQ(m_listener.m_done.size(), 1u);
    EXPECT_EQ(m_listener.m_done[0].result, Ov::CoreResult::NOT_INITIALIZED);
    EXPECT_EQ(count("failing update"), 0);
    EXPECT_EQ(count("failing terminate"), 1);
    manager.update(10);
    manager.update(10);
    // update() returned true all three times, but without a valid result the manager keeps the
    // task and asks again in the next pass.
    EXPECT_EQ(count("undecided update"), 3);
    EXPECT_FALSE(manager.isIdle());

    bool starting = false, completedError = false;
    for (const OvTest::LoggedLine& line : m_lines) {
        if (line.message == "Starting task (TaskID=2)") {
            starting = true;
            EXPECT_EQ(line.contexts, ", TaskID=2");
            EXPECT_EQ(line.file, "Modules/Core/Src/Generic/TaskManager");
            EXPECT_EQ(line.level, Ov::LOG_INFO);
        }
        // The text between this prefix and the result's name is not fixed by the test, so the two
        // are checked separately.
        if (line.message.rfind("Completed task (TaskID=1) in ", 0) == 0) {
            completedError = line.level == Ov::LOG_ERROR &&
                             line.message.find(": CoreResult::NOT_INITIALIZED") != std::string::npos;
        }
    }
    EXPECT_TRUE(starting);
    EXPECT_TRUE(completedError);
    // The logged name comes from getName() and is the same for all scripted tasks; m_name appears
    // in the events only.
    EXPECT_EQ(m_lines.front().message, "Pushed task ScriptedTask (TaskID=1)");
}

TEST_F(OvTaskManagerTest, SemaphoresAreHeldByTheTopmostAncestor)
{
    Ov::TaskManagerImpl manager;
    Ov::Semaphore semaphore;
    // Three updates end the parent in the third pass below, so it must also be updated in the
    // second pass, while its child is linked.
    ScriptedTask* parent = make("parent", 3);
    parent->m_semaphores = {&semaphore};
    manager.push(parent, &m_listener, 0, 0);
    manager.update(10);
    EXPECT_EQ(semaphore.getLockCounter(), 1);
    EXPECT_EQ(semaphore.getOwner(), parent);
    ScriptedTask* child = make("child", 1);
    child->m_semaphores = {&semaphore};
    const uint32 childID = manager.push(child, &m_listener, 0, 0);
    manager.link(parent, childID);
    ScriptedTask* other = make("other", 1);
    other->m_semaphores = {&semaphore};
    manager.push(other, &m_listener, 0, 0);
    manager.update(10);
    // Both tasks want the semaphore that the parent holds. The child may start because its topmost
    // ancestor is the owner; the other task has no such ancestor and waits.
    EXPECT_EQ(count("child start"), 1);
    EXPECT_EQ(count("other start"), 0);
    EXPECT_EQ(semaphore.getLockCounter(), 1);
    // The parent ends before the other task's turn and frees the semaphore for it.
    manager.update(10);
    EXPECT_EQ(count("parent deleted"), 1);
    EXPECT_EQ(count("other start"), 1);
    // The other task started and ended in this one pass, so its own lock is already released
    // again.
    EXPECT_EQ(semaphore.getLockCounter(), 0);
    // Unlocking at zero breaks the semaphore's rule that the counter is positive, which must be
    // reported as an assertion.
    semaphore.unlock();
    EXPECT_EQ(linesAt("Assert").back().message, "m_lockCounter > 0");
}

} // namespace
