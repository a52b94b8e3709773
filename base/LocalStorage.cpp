/*
 * Gives each thread a record of slot words, kept in a tree ordered by thread id and cached under
 * one thread-local key. GetCurrent takes the record from a fixed pool on first use, and it goes
 * back when the thread is detached or found to have ended. One recursive spin lock guards changes
 * to the tree, the pool and the slot mask, and event handlers and callbacks run while it is held.
 * The global pointer names a manager without owning it.
 */
#include "base/LocalStorage.h"

#include <atomic>

namespace Pivra {

namespace {
std::atomic<LocalStorageManager*> g_Manager{nullptr};
}

LocalStorageManager* GetLocalStorageManager()
{
    return g_Manager.load();
}

void SetLocalStorageManager(LocalStorageManager* manager)
{
    g_Manager.store(manager);
}

LocalStorageManager::LocalStorageManager() : m_TlsKey(Platform::AllocateTlsKey())
{
    for (LocalStorage& record : m_BuiltIn)
        GiveToPool(&record);
}

LocalStorageManager::~LocalStorageManager()
{
    SpinLockGuard guard(&m_Lock);
    m_Tree.Clear();
    m_PoolFirst = m_PoolLast = nullptr;
    for (LocalStorage& record : m_BuiltIn)
        record = LocalStorage();
    Platform::SetTlsValue(m_TlsKey, nullptr);
    Platform::FreeTlsKey(m_TlsKey);
}

bool LocalStorageManager::IsBuiltIn(const LocalStorage* record) const
{
    return record >= m_BuiltIn && record < m_BuiltIn + kBuiltInRecords;
}

// The pool is a queue linked through the records' first link.
LocalStorage* LocalStorageManager::TakeFromPool()
{
    LocalStorage* record = m_PoolFirst;
    if (record) {
        m_PoolFirst = record->m_TreeLinks[0];
        if (!m_PoolFirst)
            m_PoolLast = nullptr;
        record->m_TreeLinks[0] = nullptr;
    }
    return record;
}

// Records handed in through Attach belong to the caller and are left alone here. Pool and tree
// share m_TreeLinks, so a record must have left the tree before it is queued.
void LocalStorageManager::GiveToPool(LocalStorage* record)
{
    if (!IsBuiltIn(record))
        return;
    record->m_TreeLinks[0] = record->m_TreeLinks[1] = nullptr;
    if (m_PoolLast)
        m_PoolLast->m_TreeLinks[0] = record;
    else
        m_PoolFirst = record;
    m_PoolLast = record;
}

// Thread ids grow, so records arrive in key order: the tree is rebalanced
// after each insertion to keep every path within the iterator's stack.
void LocalStorageManager::Insert(LocalStorage* record)
{
    m_Tree.Insert(record);
    m_Tree.Rebalance();
}

// Handlers run first, while the record still has its id, its slots and its place in the tree. The
// caller holds the lock.
void LocalStorageManager::Release(LocalStorage* record)
{
    m_Events.Dispatch(LocalStorageEvents::Released, record);
    m_Tree.Erase(record->m_ThreadId, false);
    GiveToPool(record);
}

LocalStorage* LocalStorageManager::GetCurrent()
{
    // Once cached, the record is reached without the lock.
    if (void* cached = Platform::GetTlsValue(m_TlsKey))
        return static_cast<LocalStorage*>(cached);
    const uint32 id = Platform::GetCurrentThreadId();
    LocalStorage* record;
    {
        SpinLockGuard guard(&m_Lock);
        record = m_Tree.Find(id);
        if (!record) {
            record = TakeFromPool();
            if (!record) {
                // The pool is empty: reclaim the records of ended threads and try once more.
                PurgeLocked();
                record = TakeFromPool();
            }
            if (!record)
                return nullptr;
            *record = LocalStorage();
            record->m_ThreadId = id;
            Insert(record);
            // The key isn't set yet, so a handler that calls GetCurrent finds the record through
            // the tree.
            m_Events.Dispatch(LocalStorageEvents::Attached, record);
        }
    }
    Platform::SetTlsValue(m_TlsKey, record);
    return record;
}

uintptr_t LocalStorageManager::GetSlot(uint32 slot)
{
    LocalStorage* record = GetCurrent();
    return record && slot < LocalStorage::kSlotCount ? record->m_Slots[slot] : 0;
}

void LocalStorageManager::SetSlot(uint32 slot, uintptr_t value)
{
    LocalStorage* record = GetCurrent();
    if (record && slot < LocalStorage::kSlotCount)
        record->m_Slots[slot] = value;
}

int32 LocalStorageManager::AllocateSlot()
{
    SpinLockGuard guard(&m_Lock);
    for (uint32 slot = 0; slot < LocalStorage::kSlotCount; ++slot)
        if (!(m_UsedSlots & (1u << slot))) {
            m_UsedSlots |= 1u << slot;
            // Clears what an earlier owner of the slot left behind. With mask 5 (slots 0 and 2
            // used) the call returns slot 1 and leaves mask 7.
            for (Tree::Iterator it(m_Tree); it.Get(); it.Next())
                it.Get()->m_Slots[slot] = 0;
            return int32(slot);
        }
    return -1;
}

void LocalStorageManager::FreeSlot(uint32 slot)
{
    SpinLockGuard guard(&m_Lock);
    if (slot < 32)
        m_UsedSlots &= ~(1u << slot);
}

// Looks the thread up without creating a record; on false, value is left as it was.
bool LocalStorageManager::GetSlotOfThread(uint32 slot, uint32 threadId, uintptr_t* value)
{
    SpinLockGuard guard(&m_Lock);
    LocalStorage* record = m_Tree.Find(threadId);
    if (!record || slot >= LocalStorage::kSlotCount)
        return false;
    if (value)
        *value = record->m_Slots[slot];
    return true;
}

bool LocalStorageManager::GetThreadIdAt(uint32 index, uint32* threadId)
{
    SpinLockGuard guard(&m_Lock);
    uint32 position = 0;
    for (Tree::Iterator it(m_Tree); it.Get(); it.Next(), ++position)
        if (position == index) {
            if (threadId)
                *threadId = it.Get()->m_ThreadId;
            return true;
        }
    return false;
}

// The function must not attach, detach or purge: the recursive lock would let its own thread
// through, and the tree would change under the walk.
uint32 LocalStorageManager::ForEachThread(void (*function)(uint32 threadId, void* user), void* user)
{
    SpinLockGuard guard(&m_Lock);
    uint32 count = 0;
    for (Tree::Iterator it(m_Tree); it.Get(); it.Next(), ++count)
        if (function)
            function(it.Get()->m_ThreadId, user);
    return count;
}

// Must run on the record's own thread with m_ThreadId already set, because the key is set for the
// calling thread. The record stays the caller's and must outlive its use here.
void LocalStorageManager::Attach(LocalStorage* record)
{
    if (!record)
        return;
    {
        SpinLockGuard guard(&m_Lock);
        LocalStorage* old = m_Tree.Find(record->m_ThreadId);
        if (old == record) {
            Platform::SetTlsValue(m_TlsKey, record);
            return;
        }
        // The new record takes over the slots. The old one is erased before the insertion because
        // both have the same key, and no event is sent, as the thread was already attached.
        if (old) {
            for (uint32 slot = 0; slot < LocalStorage::kSlotCount; ++slot)
                record->m_Slots[slot] = old->m_Slots[slot];
            m_Tree.Erase(old->m_ThreadId, false);
            GiveToPool(old);
        }
        Insert(record);
        if (!old)
            m_Events.Dispatch(LocalStorageEvents::Attached, record);
    }
    Platform::SetTlsValue(m_TlsKey, record);
}

void LocalStorageManager::Detach(uint32 threadId)
{
    SpinLockGuard guard(&m_Lock);
    LocalStorage* record = m_Tree.Find(threadId);
    if (!record)
        return;
    // This clears the calling thread's entry, so threadId is expected to be the caller's own.
    Platform::SetTlsValue(m_TlsKey, nullptr);
    Release(record);
}

void LocalStorageManager::Purge()
{
    SpinLockGuard guard(&m_Lock);
    PurgeLocked();
}

// Expects the lock to be held. It ends after a walk that releases nothing, so three ended threads
// take four walks.
void LocalStorageManager::PurgeLocked()
{
    // Erasing during the walk would invalidate it: restart after each release.
    for (bool released = true; released;) {
        released = false;
        for (Tree::Iterator it(m_Tree); it.Get(); it.Next())
            if (!Platform::IsThreadIdAlive(it.Get()->m_ThreadId)) {
                Release(it.Get());
                released = true;
                break;
            }
    }
}

uint32 LocalStorageManager::GetPoolCount()
{
    SpinLockGuard guard(&m_Lock);
    uint32 count = 0;
    for (LocalStorage* record = m_PoolFirst; record; record = record->m_TreeLinks[0])
        ++count;
    return count;
}

// Counts the records in the tree, so an ended thread is included until it is purged.
uint32 LocalStorageManager::GetLiveCount()
{
    return ForEachThread(nullptr, nullptr);
}

} // namespace Pivra
