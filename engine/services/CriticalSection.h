#pragma once
// Engine threading services: named locks, scoped locking, singletons, thread
// objects and id allocation. The engine was written against Win32 critical
// sections, so a lock here is re-entrant for its owner and carries a short
// name under which waiting on it is recorded: contention counts by name and
// the global lock/unlock counters are the cheap way to find hot locks.

#include "platform/Mutex.h"
#include "platform/PlatformTypes.h"

#include <string>
#include <utility>
#include <vector>

class CCriticalSection {
public:
    // Longest name kept; longer names are cut.
    static constexpr uint32 kMaxNameLength = 40;

    explicit CCriticalSection(const char* name = "Block");
    ~CCriticalSection() = default;
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;

    // Enters the section; when another thread holds it, the contention is
    // recorded under this section's name before blocking.
    void Lock();
    // Enters only when free (or already owned); counts as a lock when it succeeds.
    bool TryLock();
    void Unlock();

    const char* GetName() const { return m_Name; }

    // Process-wide counters of successful locks and of unlocks.
    static uint64 GetLockCount();
    static uint64 GetUnlockCount();
    // How often a section of this name was found busy.
    static uint32 GetContentionCount(const char* name);
    // Every name with its contention count, sorted by name.
    static std::vector<std::pair<std::string, uint32>> GetContentionCounts();

private:
    Platform::CRecursiveMutex m_Mutex;
    char m_Name[kMaxNameLength + 1];
};

// Holds a section for its own lifetime. A null section is allowed and does nothing.
class CScopedLock {
public:
    explicit CScopedLock(CCriticalSection* section) : m_Section(section)
    {
        if (m_Section)
            m_Section->Lock();
    }
    explicit CScopedLock(CCriticalSection& section) : CScopedLock(&section) {}
    ~CScopedLock()
    {
        if (m_Section)
            m_Section->Unlock();
    }
    CScopedLock(const CScopedLock&) = delete;
    CScopedLock& operator=(const CScopedLock&) = delete;

private:
    CCriticalSection* m_Section;
};
