#include "Modules/Core/Src/Generic/TaskManager.h"

#include "Modules/Core/Src/Generic/Core.h"
#include "Modules/Core/Src/Generic/Logger.h"
#include "Modules/Core/Src/Generic/Shared.h"
#include "base/MemoryInterface.h"

namespace Ov {

namespace {

const char* const s_sourceFile = "Modules/Core/Src/Generic/TaskManager";

void removeFrom(Pivra::Vector<TaskMemento*>& list, TaskMemento* memento)
{
    for (uint32 i = 0; i < list.GetSize(); ++i)
        if (list[i] == memento) {
            list.Erase(list.GetSize() - 1, i);
            return;
        }
}

} // namespace

bool Semaphore::lock(Task* owner)
{
    if (m_lockCounter > 0 && m_owner != owner)
        return false;
    ++m_lockCounter;
    m_owner = owner;
    return true;
}

void Semaphore::unlock()
{
    OV_ASSERT(m_lockCounter > 0);
    if (m_lockCounter > 0)
        --m_lockCounter;
}

TaskListener::~TaskListener()
{
    Core* core = Core::getInstance();
    if (core && core->getTaskManager())
        core->getTaskManager()->cancelTaskByListenerWithoutNotification(this);
}

TaskManagerImpl::TaskManagerImpl(uint32 timeoutMs, Core* core) : m_timeout(timeoutMs), m_core(core)
{
    if (m_core)
        m_core->registerUpdateHandler(this, [this](uint32 elapsedMs) { update(elapsedMs); });
}

TaskManagerImpl::~TaskManagerImpl()
{
    OV_LOG(LOG_INFO, "Core", "Ov::TaskManagerImpl::~TaskManagerImpl", "Destroying task manager.");
    if (m_core)
        m_core->unregisterUpdateHandler(this);
    cancelAllTasksWithoutNotification();
    purge();
    m_mementos.FreeStorage();
}

uint32 TaskManagerImpl::push(Task* task, TaskListener* listener, uint32 tag, uintptr_t context)
{
    OV_ASSERT(task != NULL);
    if (!task)
        return 0;
    TaskMemento* memento = Pivra::PivraNewWith<TaskMemento>(Pivra::GetDefaultAllocator());
    if (!memento) {
        destroyAndFree(task);
        return 0;
    }
    memento->task = task;
    memento->listener = listener;
    memento->tag = tag;
    memento->taskID = ++m_nextID;
    memento->context = context;
    m_mementos.PushBack(memento);
    OV_LOG(LOG_INFO, "Core", "Ov::TaskManagerImpl::push", "Pushed task %s (TaskID=%i)", task->getName(),
           int32(memento->taskID));
    return memento->taskID;
}

void TaskManagerImpl::link(Task* parent, uint32 childTaskID)
{
    TaskMemento* parentMemento = nullptr;
    TaskMemento* childMemento = nullptr;
    for (uint32 i = 0; i < m_mementos.GetSize(); ++i) {
        if (parent && m_mementos[i]->task == parent)
            parentMemento = m_mementos[i];
        if (m_mementos[i]->taskID == childTaskID)
            childMemento = m_mementos[i];
    }
    OV_ASSERT(parentMemento && childMemento);
    if (!parentMemento || !childMemento)
        return;
    parentMemento->children.PushBack(childMemento);
    childMemento->parent = parentMemento;
    OV_LOG(LOG_INFO, "Core", "Ov::TaskManagerImpl::link", "Linked two tasks (TaskID=%i to child TaskID=%i).",
           int32(parentMemento->taskID), int32(childMemento->taskID));
}

void TaskManagerImpl::cancelTask(TaskMemento* memento, bool notify, Result result)
{
    if (memento->state == TaskMemento::FINISHED)
        return;
    if (memento->state == TaskMemento::RUNNING)
        memento->task->onCancel();
    memento->result = result;
    terminateTask(memento, notify);
}

void TaskManagerImpl::terminateTask(TaskMemento* memento, bool notify)
{
    if (memento->state == TaskMemento::FINISHED)
        return;
    const bool running = memento->state == TaskMemento::RUNNING;
    if (running)
        memento->task->onTerminate();
    while (memento->children.GetSize() > 0) {
        TaskMemento* child = memento->children[0];
        if (child->state == TaskMemento::RUNNING)
            child->task->onCancel();
        child->result = CoreResult::TASK_CANCELLED;
        terminateTask(child, notify);
        // A child finished earlier is still listed; it leaves here.
        removeFrom(memento->children, child);
    }
    if (memento->parent) {
        removeFrom(memento->parent->children, memento);
        memento->parent = nullptr;
    }
    if (running) {
        SemaphoreList semaphores;
        memento->task->getSemaphores(semaphores);
        for (uint32 i = 0; i < semaphores.GetSize(); ++i)
            semaphores[i]->unlock();
    }
    memento->state = TaskMemento::FINISHED;
    const int32 level = memento->result == CoreResult::SUCCESS ? LOG_INFO : LOG_ERROR;
    OV_LOG(level, "Core", "Ov::TaskManagerImpl::terminateTask", "Completed task (TaskID=%i) in %.3f sec: %s",
           int32(memento->taskID), double(memento->elapsed) / 1000.0, Core::convertResult(memento->result).CStr());
    if (notify && memento->listener)
        memento->listener->onTaskDone(memento->task, memento->taskID, memento->tag, memento->result);
    destroyAndFree(memento->task);
    memento->task = nullptr;
}

bool TaskManagerImpl::canStart(TaskMemento* memento)
{
    if (memento->state != TaskMemento::PENDING)
        return false;
    uint32 running = 0;
    for (uint32 i = 0; i < m_mementos.GetSize(); ++i)
        if (m_mementos[i]->state == TaskMemento::RUNNING && m_mementos[i]->children.GetSize() == 0)
            ++running;
    if (running >= kMaxRunningWithoutChildren)
        return false;
    TaskMemento* top = memento;
    while (top->parent)
        top = top->parent;
    SemaphoreList semaphores;
    memento->task->getSemaphores(semaphores);
    for (uint32 i = 0; i < semaphores.GetSize(); ++i) {
        if (!semaphores[i]->lock(top->task)) {
            for (uint32 k = i; k > 0; --k)
                semaphores[k - 1]->unlock();
            return false;
        }
    }
    return true;
}

void TaskManagerImpl::purge()
{
    uint32 kept = 0;
    for (uint32 i = 0; i < m_mementos.GetSize(); ++i) {
        TaskMemento* memento = m_mementos[i];
        if (memento->state == TaskMemento::FINISHED)
            Pivra::PivraDelete(memento);
        else
            m_mementos[kept++] = memento;
    }
    m_mementos.Erase(kept, kept);
}

void TaskManagerImpl::update(uint32 elapsedMs)
{
    purge();
    const uint32 count = m_mementos.GetSize();
    for (uint32 i = 0; i < count && i < m_mementos.GetSize(); ++i) {
        TaskMemento* memento = m_mementos[i];
        Logger::pushContext(formatString("TaskID=%i", int32(memento->taskID)).CStr());
        if (canStart(memento)) {
            OV_LOG(LOG_INFO, "Core", "Ov::TaskManagerImpl::update", "Starting task (TaskID=%i)",
                   int32(memento->taskID));
            memento->state = TaskMemento::RUNNING;
            memento->result = memento->task->start();
            if (memento->result != CoreResult::SUCCESS)
                terminateTask(memento, true);
        }
        if (memento->state == TaskMemento::RUNNING) {
            memento->elapsed += elapsedMs;
            if (memento->children.GetSize() > 0)
                memento->waiting += elapsedMs;
            if (memento->task->isTimeoutEnabled() && memento->elapsed - memento->waiting >= m_timeout)
                cancelTask(memento, true, CoreResult::TASK_TIMEOUT);
            if (memento->state == TaskMemento::RUNNING && memento->task->update(elapsedMs)) {
                Result result = CoreResult::SUCCESS;
                if (memento->task->getResult(result)) {
                    memento->result = result;
                    terminateTask(memento, true);
                }
            }
        }
        Logger::popContext();
    }
}

void TaskManagerImpl::cancelAllTasks(Result result)
{
    OV_LOG(LOG_INFO, "Core", "Ov::TaskManagerImpl::cancelAllTasks", "Cancelling all tasks: %s.",
           Core::convertResult(result).CStr());
    const uint32 count = m_mementos.GetSize();
    for (uint32 i = 0; i < count && i < m_mementos.GetSize(); ++i)
        cancelTask(m_mementos[i], true, result);
}

void TaskManagerImpl::cancelTaskByID(uint32 taskID, Result result)
{
    const uint32 count = m_mementos.GetSize();
    for (uint32 i = 0; i < count && i < m_mementos.GetSize(); ++i) {
        if (m_mementos[i]->taskID != taskID)
            continue;
        OV_LOG(LOG_INFO, "Core", "Ov::TaskManagerImpl::cancelTaskByID", "Cancelling task by id (TaskID=%i): %s.",
               int32(taskID), Core::convertResult(result).CStr());
        cancelTask(m_mementos[i], true, result);
        return;
    }
}

void TaskManagerImpl::cancelTasksByContext(uintptr_t context, Result result)
{
    const uint32 count = m_mementos.GetSize();
    for (uint32 i = 0; i < count && i < m_mementos.GetSize(); ++i) {
        if (m_mementos[i]->context != context)
            continue;
        OV_LOG(LOG_INFO, "Core", "Ov::TaskManagerImpl::cancelTasksByContext",
               "Cancelling task by context (Context=0x%08X TaskID=%i): %s.", uint32(context),
               int32(m_mementos[i]->taskID), Core::convertResult(result).CStr());
        cancelTask(m_mementos[i], true, result);
    }
}

void TaskManagerImpl::cancelTaskByListenerWithoutNotification(TaskListener* listener)
{
    const uint32 count = m_mementos.GetSize();
    for (uint32 i = 0; i < count && i < m_mementos.GetSize(); ++i) {
        if (m_mementos[i]->listener != listener)
            continue;
        OV_LOG(LOG_INFO, "Core", "Ov::TaskManagerImpl::cancelTaskByListenerWithoutNotification",
               "Cancelling task by listener (Listener=0x%08X TaskID=%i).", uint32(uintptr_t(listener)),
               int32(m_mementos[i]->taskID));
        cancelTask(m_mementos[i], false, CoreResult::TASK_CANCELLED);
    }
}

void TaskManagerImpl::cancelAllTasksWithoutNotification()
{
    OV_LOG(LOG_INFO, "Core", "Ov::TaskManagerImpl::cancelAllTasksWithoutNotification",
           "Cancelling all tasks without notification");
    const uint32 count = m_mementos.GetSize();
    for (uint32 i = 0; i < count && i < m_mementos.GetSize(); ++i)
        cancelTask(m_mementos[i], false, CoreResult::TASK_CANCELLED);
}

bool TaskManagerImpl::isIdle() const
{
    for (uint32 i = 0; i < m_mementos.GetSize(); ++i)
        if (m_mementos[i]->state != TaskMemento::FINISHED)
            return false;
    return true;
}

} // namespace Ov
