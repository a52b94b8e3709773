/*
 * Keeps one tree of timing sections per registered thread and a pointer to the section open in it.
 * RegisterThread makes the tree and caches its record in thread-local storage; BeginSection then
 * moves the open pointer down to a child and EndSection books the time and moves it back up. The
 * static calls find the recorder through an atomic pointer and compare generations before they
 * touch the cached record. Trees are changed and records looked up under the recorder's lock.
 */
#include "engine/services/TimingRecorder.h"

#include "platform/Thread.h"

#include <atomic>
#include <cstring>

namespace {

// The recorder alive now, and a number that changes with every recorder made,
// so a thread's record of an earlier recorder is never used again.
std::atomic<CTimingRecorder*> s_LiveRecorder{nullptr};
// The first recorder gets generation 1, so a thread's initial 0 matches no recorder until the
// counter wraps.
std::atomic<uint64> s_Generation{0};

// The calling thread's record and the recorder generation it belongs to.
thread_local void* t_Record = nullptr;
thread_local uint64 t_Generation = 0;

} // namespace

CTimingSection::CTimingSection(const char* name, CTimingSection* parent) : m_Name(name ? name : ""), m_Parent(parent)
{
}

CTimingSection* CTimingSection::GetChild(uint32 index) const
{
    return index < m_Children.size() ? m_Children[index].get() : nullptr;
}

CTimingSection* CTimingSection::FindChild(const char* name) const
{
    if (!name)
        return nullptr;
    for (const std::unique_ptr<CTimingSection>& child : m_Children) {
        if (child->m_Name == name)
            return child.get();
    }
    return nullptr;
}

// Sections are kept from frame to frame, so a scope entered again adds to the same node. The
// search is linear over the children, comparing names by content.
CTimingSection* CTimingSection::GetOrAddChild(const char* name)
{
    if (CTimingSection* child = FindChild(name))
        return child;
    m_Children.push_back(std::make_unique<CTimingSection>(name, this));
    return m_Children.back().get();
}

void CTimingSection::Book(float ms)
{
    m_FrameTime += ms;
    ++m_FrameCalls;
}

// Works down the whole subtree, so a section not entered in this frame shows 0 ms and 0 calls as
// its last values. A section still open books at its end, and its whole time then counts in the
// later frame.
void CTimingSection::EndFrame()
{
    m_LastFrameTime = m_FrameTime;
    m_LastFrameCalls = m_FrameCalls;
    m_FrameTime = 0.0f;
    m_FrameCalls = 0;
    for (std::unique_ptr<CTimingSection>& child : m_Children)
        child->EndFrame();
}

CTimingRecorder::CTimingRecorder() : m_Generation(s_Generation.fetch_add(1) + 1)
{
    s_LiveRecorder.store(this, std::memory_order_release);
}

CTimingRecorder::~CTimingRecorder()
{
    CTimingRecorder* self = this;
    // Clears the pointer only while it still names this recorder; one made later stays the live
    // one.
    s_LiveRecorder.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

CTimingRecorder::SThreadRecord* CTimingRecorder::FindRecord(DWORD threadId) const
{
    auto found = m_Threads.find(threadId);
    return found == m_Threads.end() ? nullptr : found->second.get();
}

CTimingSection* CTimingRecorder::RegisterThread(const char* name)
{
    CScopedLock lock(m_Lock);
    DWORD threadId = Platform::GetCurrentThreadId();
    SThreadRecord* record = FindRecord(threadId);
    if (!record) {
        auto created = std::make_unique<SThreadRecord>();
        created->m_Root = std::make_unique<CTimingSection>(kRootName, nullptr);
        created->m_Open = created->m_Root.get();
        record = created.get();
        // The map owns the record through a pointer, so its address stays valid for the
        // thread-local cache as more threads register.
        m_Threads.emplace(threadId, std::move(created));
        m_Order.push_back(threadId);
    }
    record->m_Name = name ? name : "";
    t_Record = record;
    // Stamps the cached record with this recorder's generation; without it BeginSection and
    // EndSection would ignore the thread.
    t_Generation = m_Generation;
    return record->m_Root.get();
}

CTimingSection* CTimingRecorder::GetRoot() const
{
    return GetRoot(Platform::GetCurrentThreadId());
}

CTimingSection* CTimingRecorder::GetRoot(DWORD threadId) const
{
    CScopedLock lock(m_Lock);
    SThreadRecord* record = FindRecord(threadId);
    return record ? record->m_Root.get() : nullptr;
}

std::string CTimingRecorder::GetThreadName(DWORD threadId) const
{
    CScopedLock lock(m_Lock);
    SThreadRecord* record = FindRecord(threadId);
    return record ? record->m_Name : std::string();
}

std::vector<DWORD> CTimingRecorder::GetThreadIds() const
{
    CScopedLock lock(m_Lock);
    return m_Order;
}

void CTimingRecorder::EndFrame()
{
    CScopedLock lock(m_Lock);
    if (SThreadRecord* record = FindRecord(Platform::GetCurrentThreadId()))
        record->m_Root->EndFrame();
}

bool CTimingRecorder::BeginSection(const char* name)
{
    CTimingRecorder* recorder = s_LiveRecorder.load(std::memory_order_acquire);
    // The generation is compared before the record is used, since a record dies with the recorder
    // that owned it.
    if (!t_Record || !recorder || t_Generation != recorder->m_Generation)
        return false;
    CScopedLock lock(recorder->m_Lock);
    SThreadRecord* record = static_cast<SThreadRecord*>(t_Record);
    // Begin A, begin B, end 2 ms, end 5 ms books 2 to B and 5 to A and leaves the root open. B's
    // time is not taken out of A's.
    record->m_Open = record->m_Open->GetOrAddChild(name);
    return true;
}

void CTimingRecorder::EndSection(float ms)
{
    CTimingRecorder* recorder = s_LiveRecorder.load(std::memory_order_acquire);
    if (!t_Record || !recorder || t_Generation != recorder->m_Generation)
        return;
    CScopedLock lock(recorder->m_Lock);
    SThreadRecord* record = static_cast<SThreadRecord*>(t_Record);
    CTimingSection* open = record->m_Open;
    // The root stays open: an unmatched end books nothing.
    if (!open->m_Parent)
        return;
    open->Book(ms);
    record->m_Open = open->m_Parent;
}
