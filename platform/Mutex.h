#pragma once
// Recursive mutex with try-lock: the owner may take it again, as a Win32
// critical section allows.

#include <mutex>

namespace Platform {

class CRecursiveMutex {
public:
    CRecursiveMutex() = default;
    CRecursiveMutex(const CRecursiveMutex&) = delete;
    CRecursiveMutex& operator=(const CRecursiveMutex&) = delete;

    void Lock() { m_Mutex.lock(); }
    // True when the lock was taken (always for the owner).
    bool TryLock() { return m_Mutex.try_lock(); }
    void Unlock() { m_Mutex.unlock(); }

private:
    std::recursive_mutex m_Mutex;
};

} // namespace Platform
