#pragma once
// Per-thread records of the base library: the thread id and eight slot words
// (pointer-wide, so a slot can hold an object), found through one system
// thread-local key and reclaimed once their thread has ended.
#include "base/Callbacks.h"
#include "base/Containers.h"
#include "base/Locks.h"
#include "platform/Thread.h"

#include <cstdint>

namespace Pivra {

class BaseClass {
};

class LocalStorage : public BaseClass {
public:
    static constexpr uint32 kSlotCount = 8;
    LocalStorage* m_TreeLinks[2] = {nullptr, nullptr};
    uint32 m_ThreadId = 0;
    uintptr_t m_Slots[kSlotCount] = {};
};

namespace LocalStorageEvents {
enum : uint32 { Attached = 0, Released = 1 };
}

class LocalStorageManager {
public:
    static constexpr uint32 kBuiltInRecords = 16;

    LocalStorageManager();
    ~LocalStorageManager();
    LocalStorageManager(const LocalStorageManager&) = delete;
    LocalStorageManager& operator=(const LocalStorageManager&) = delete;

    // Null only when all 16 built-in records belong to live threads.
    LocalStorage* GetCurrent();
    uintptr_t GetSlot(uint32 slot);
    void SetSlot(uint32 slot, uintptr_t value);
    // The lowest free slot, zeroed in every live record; -1 when all are used.
    int32 AllocateSlot();
    void FreeSlot(uint32 slot);
    bool GetSlotOfThread(uint32 slot, uint32 threadId, uintptr_t* value);
    bool GetThreadIdAt(uint32 index, uint32* threadId);
    void Attach(LocalStorage* record);
    void Detach(uint32 threadId);
    // Reclaims the records whose threads no longer run.
    void Purge();
    // Calls function(thread id, user) for every live record in id order; the count.
    uint32 ForEachThread(void (*function)(uint32 threadId, void* user), void* user);

    EventTable<2, 8>& GetEvents() { return m_Events; }
    SpinLock& GetLock() { return m_Lock; }
    uint32 GetUsedSlotMask() const { return m_UsedSlots; }
    uint32 GetPoolCount();
    uint32 GetLiveCount();

private:
    using Tree = BinaryTree<LocalStorage, &LocalStorage::m_ThreadId>;

    bool IsBuiltIn(const LocalStorage* record) const;
    LocalStorage* TakeFromPool();
    void GiveToPool(LocalStorage* record);
    void Insert(LocalStorage* record);
    void Release(LocalStorage* record);
    void PurgeLocked();

    EventTable<2, 8> m_Events;
    LocalStorage m_BuiltIn[kBuiltInRecords];
    SpinLock m_Lock;
    uint32 m_UsedSlots = 0;
    LocalStorage* m_PoolFirst = nullptr;
    LocalStorage* m_PoolLast = nullptr;
    Tree m_Tree;
    Platform::TlsKey m_TlsKey;
};

LocalStorageManager* GetLocalStorageManager();
void SetLocalStorageManager(LocalStorageManager* manager);

} // namespace Pivra
