#pragma once
// Every asynchronous operation of the online client is a task: the manager
// starts it, advances it on every update, times it out, ends it and tells
// the listener that pushed it. It has no lock and no thread of its own.
#include "Modules/Core/Src/Generic/CoreResult.h"
#include "base/Containers.h"

namespace Ov {

class Core;
class Task;

// A plain hold counter with an owner task, serialising tasks against each other.
class Semaphore {
public:
    // Re-entrant for the same owner; fails while another owner holds it.
    bool lock(Task* owner);
    void unlock();
    int32 getLockCounter() const { return m_lockCounter; }
    Task* getOwner() const { return m_owner; }

private:
    int32 m_lockCounter = 0;
    Task* m_owner = nullptr;
};

using SemaphoreList = Pivra::Vector<Semaphore*>;

// Made with PivraNewWith; the manager deletes it when it ends.
class Task {
public:
    virtual const char* getName() = 0;
    virtual ~Task() = default;
    virtual void onCancel() {}
    virtual void onTerminate() {}
    // The same list at start and at termination.
    virtual void getSemaphores(SemaphoreList& /*list*/) {}
    // The result counts only when true is answered.
    virtual bool getResult(Result& result)
    {
        result = CoreResult::SUCCESS;
        return true;
    }
    virtual bool isTimeoutEnabled() { return true; }
    virtual Result start() { return CoreResult::SUCCESS; }
    // True when finished.
    virtual bool update(uint32 /*elapsedMs*/) { return true; }
};

class TaskListener {
public:
    // Cancels, without notification, every task that still names this listener.
    virtual ~TaskListener();
    virtual void onTaskDone(Task* task, uint32 taskID, uint32 tag, Result result) = 0;
};

struct TaskMemento {
    enum State : int32 { PENDING = 0, RUNNING = 1, FINISHED = 2 };
    Task* task = nullptr;
    TaskListener* listener = nullptr;
    uint32 tag = 0;
    uint32 taskID = 0;
    uintptr_t context = 0;
    int32 state = PENDING;
    Result result = CoreResult::SUCCESS;
    uint32 elapsed = 0;
    uint32 waiting = 0;
    TaskMemento* parent = nullptr;
    Pivra::Vector<TaskMemento*> children;
};

class TaskManagerImpl {
public:
    static constexpr uint32 kMaxRunningWithoutChildren = 5;

    // With a core, the manager's update is registered as one of its update handlers.
    explicit TaskManagerImpl(uint32 timeoutMs = 15000, Core* core = nullptr);
    ~TaskManagerImpl();
    TaskManagerImpl(const TaskManagerImpl&) = delete;
    TaskManagerImpl& operator=(const TaskManagerImpl&) = delete;

    // The manager owns the task from here on; 0 for a null task.
    uint32 push(Task* task, TaskListener* listener, uint32 tag, uintptr_t context);
    void link(Task* parent, uint32 childTaskID);
    void update(uint32 elapsedMs);
    void cancelAllTasks(Result result);
    void cancelTaskByID(uint32 taskID, Result result);
    void cancelTasksByContext(uintptr_t context, Result result);
    void cancelTaskByListenerWithoutNotification(TaskListener* listener);
    void cancelAllTasksWithoutNotification();
    bool isIdle() const;

private:
    void cancelTask(TaskMemento* memento, bool notify, Result result);
    void terminateTask(TaskMemento* memento, bool notify);
    bool canStart(TaskMemento* memento);
    void purge();

    Pivra::Vector<TaskMemento*> m_mementos;
    uint32 m_nextID = 0;
    uint32 m_timeout;
    Core* m_core;
};

// What the Core hands out: forwards to the implementation.
class TaskManager {
public:
    explicit TaskManager(TaskManagerImpl* impl) : m_impl(impl) {}
    uint32 push(Task* task, TaskListener* listener, uint32 tag, uintptr_t context = 0)
    {
        return m_impl->push(task, listener, tag, context);
    }
    void link(Task* parent, uint32 childTaskID) { m_impl->link(parent, childTaskID); }
    void cancelAllTasks(Result result) { m_impl->cancelAllTasks(result); }
    void cancelTaskByID(uint32 taskID, Result result) { m_impl->cancelTaskByID(taskID, result); }
    void cancelTasksByContext(uintptr_t context, Result result) { m_impl->cancelTasksByContext(context, result); }
    void cancelTaskByListenerWithoutNotification(TaskListener* listener)
    {
        m_impl->cancelTaskByListenerWithoutNotification(listener);
    }
    void cancelAllTasksWithoutNotification() { m_impl->cancelAllTasksWithoutNotification(); }
    bool isIdle() const { return m_impl->isIdle(); }

private:
    TaskManagerImpl* m_impl;
};

} // namespace Ov
