#include "gui/core/GUIThreadCalls.h"

#include "engine/services/CriticalSection.h"
#include "gui/core/GUICore.h"

#include <utility>
#include <vector>

namespace
{
struct SQueuedCall
{
    CGUIListener* m_Owner = nullptr;
    std::function<void()> m_Call;
};

// Re-entrant: a running call may queue more or make its owner unregister.
// Never freed: listeners may unregister while the program's statics go.
CCriticalSection& CallLock()
{
    static CCriticalSection* lock = new CCriticalSection("GUIThreadCallsLock");
    return *lock;
}
std::vector<SQueuedCall>& Queue()
{
    static auto* queue = new std::vector<SQueuedCall>;
    return *queue;
}
bool g_Running = false;
thread_local bool t_InCall = false;
} // namespace

void CGUIThreadCalls::Call(CGUIListener* owner, std::function<void()> call)
{
    if (!call)
        return;
    CGUICore* core = CGUICore::GetInstance();
    if (core == nullptr || core->IsGUIThread()) {
        call();
        return;
    }
    CScopedLock guard(CallLock());
    Queue().push_back(SQueuedCall{owner, std::move(call)});
}

void CGUIThreadCalls::Forget(CGUIListener* owner)
{
    CScopedLock guard(CallLock());
    std::vector<SQueuedCall>& queue = Queue();
    for (auto it = queue.begin(); it != queue.end();) {
        if (it->m_Owner != owner) {
            ++it;
        } else if (g_Running) {
            // The running pass keeps its place: the entry is only emptied.
            it->m_Owner = nullptr;
            it->m_Call = nullptr;
            ++it;
        } else {
            it = queue.erase(it);
        }
    }
}

void CGUIThreadCalls::Run()
{
    CScopedLock guard(CallLock());
    // Asked again from inside a call: the running pass reaches what is new.
    if (g_Running)
        return;
    g_Running = true;
    std::vector<SQueuedCall>& queue = Queue();
    for (size_t i = 0; i < queue.size(); ++i) {
        // A copy: the call may add to the queue.
        const std::function<void()> call = queue[i].m_Call;
        if (!call)
            continue;
        const bool outer = t_InCall;
        t_InCall = true;
        call();
        t_InCall = outer;
    }
    queue.clear();
    g_Running = false;
}

int32 CGUIThreadCalls::GetCount()
{
    CScopedLock guard(CallLock());
    int32 count = 0;
    for (const SQueuedCall& entry : Queue())
        if (entry.m_Call)
            ++count;
    return count;
}

void CGUIThreadCalls::Clear()
{
    CScopedLock guard(CallLock());
    if (g_Running) {
        for (SQueuedCall& entry : Queue())
            entry = SQueuedCall{};
        return;
    }
    Queue().clear();
}

bool CGUIThreadCalls::IsRunningCall()
{
    return t_InCall;
}

void CGUIThreadCalls::RunAsCall(const std::function<void()>& work)
{
    const bool outer = t_InCall;
    t_InCall = true;
    work();
    t_InCall = outer;
}
