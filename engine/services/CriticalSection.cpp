/*
 * Wraps a recursive mutex with statistics: process-wide lock and unlock counters, and a table of
 * contention counts keyed by section name. Sections with equal names share one count. The table
 * has its own plain mutex, held only for the short lookup or copy and never while waiting for a
 * section.
 */
#include "engine/services/CriticalSection.h"

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>

namespace {

// Relaxed order is enough, as these totals guard no other data.
std::atomic<uint64> s_LockCount{0};
std::atomic<uint64> s_UnlockCount{0};

// The contention table; never destroyed, since locks are used until the very end.
struct SContentionTable {
    std::mutex m_Mutex;
    std::map<std::string, uint32, std::less<>> m_Counts;
};

SContentionTable& ContentionTable()
{
    static SContentionTable* s_Table = new SContentionTable();
    return *s_Table;
}

void RecordContention(const char* name)
{
    SContentionTable& table = ContentionTable();
    std::lock_guard<std::mutex> guard(table.m_Mutex);
    auto found = table.m_Counts.find(std::string_view(name));
    if (found == table.m_Counts.end())
        table.m_Counts.emplace(name, 1u);
    else
        ++found->second;
}

} // namespace

CCriticalSection::CCriticalSection(const char* name)
{
    // strncpy leaves no terminator when the name has 40 or more characters, so it is set by hand.
    std::strncpy(m_Name, name ? name : "", kMaxNameLength);
    m_Name[kMaxNameLength] = '\0';
}

void CCriticalSection::Lock()
{
    // The attempt comes first because a plain Lock would not tell whether it had to wait. An owner
    // entering again succeeds here and is not counted as contention.
    if (!m_Mutex.TryLock()) {
        RecordContention(m_Name);
        m_Mutex.Lock();
    }
    s_LockCount.fetch_add(1, std::memory_order_relaxed);
}

bool CCriticalSection::TryLock()
{
    if (!m_Mutex.TryLock())
        return false;
    s_LockCount.fetch_add(1, std::memory_order_relaxed);
    return true;
}

void CCriticalSection::Unlock()
{
    m_Mutex.Unlock();
    s_UnlockCount.fetch_add(1, std::memory_order_relaxed);
}

uint64 CCriticalSection::GetLockCount()
{
    return s_LockCount.load(std::memory_order_relaxed);
}

uint64 CCriticalSection::GetUnlockCount()
{
    return s_UnlockCount.load(std::memory_order_relaxed);
}

uint32 CCriticalSection::GetContentionCount(const char* name)
{
    SContentionTable& table = ContentionTable();
    std::lock_guard<std::mutex> guard(table.m_Mutex);
    // Null and overlong names are treated as in the constructor, so they find the entry recorded
    // under the shortened name.
    std::string key(name ? name : "");
    if (key.size() > kMaxNameLength)
        key.resize(kMaxNameLength);
    auto found = table.m_Counts.find(key);
    return found == table.m_Counts.end() ? 0u : found->second;
}

std::vector<std::pair<std::string, uint32>> CCriticalSection::GetContentionCounts()
{
    SContentionTable& table = ContentionTable();
    std::lock_guard<std::mutex> guard(table.m_Mutex);
    return {table.m_Counts.begin(), table.m_Counts.end()};
}
