#pragma once
// The base library's thread hierarchy. Every worker thread of the online
// client derives from Pivra::Thread and gives it a Run.
#include "base/LocalStorage.h"
#include "base/Locks.h"
#include "platform/Thread.h"

#include <atomic>

namespace Pivra {

namespace ThreadStates {
enum : uint32 { NotRunning = 0, Running = 1, Suspended = 2 };
}

// Bits 0..n-1 for n processors; all 32 from 32 processors on.
uint32 ProcessorMaskFor(uint32 processorCount);

class ThreadBase : public LocalStorage {
public:
    ThreadBase();
    virtual ~ThreadBase();
    ThreadBase(const ThreadBase&) = delete;
    ThreadBase& operator=(const ThreadBase&) = delete;

    virtual bool Suspend() = 0;
    virtual bool Resume(bool completely) = 0;
    virtual uint32 GetProcessorMask();
    virtual bool WaitStarted(uint32 milliseconds);
    virtual bool Wait(uint32 milliseconds);
    virtual void Run() = 0;
    virtual bool Start(bool flag = false) = 0;
    virtual bool IsThread() { return false; }
    virtual void ApplyPriority() {}
    virtual void ApplyPriorityBoost() {}
    virtual bool ApplyAffinity() { return true; }
    virtual void ApplyName() {}

    void SetPriority(int32 value);
    bool SetAffinity(uint32 mask);
    bool SetCoreNumber(uint32 n);
    bool SetName(const char* text);
    const char* GetName() const { return m_Name; }
    uint32 GetState() const { return m_State.load(); }
    uint32 GetThreadId() const { return m_ThreadId; }
    uint32 GetStackSize() const { return m_StackSize; }
    uint32 GetAffinityMask() const { return m_Affinity; }
    bool StartWith(int32 priority, uint32 stackSize, uint32 affinityMask);

    // Entry of every base-library thread.
    friend uint32 ThreadEntry(ThreadBase* thread);

protected:
    std::atomic<uint32> m_State{ThreadStates::NotRunning};
    SpinLock m_Lock;
    char m_Name[64] = {};
    Event m_Started{false, false};
    Event m_Finished{false, false};
    int32 m_Priority = 0;
    uint32 m_Affinity = 0xFFFFFFFFu;
    uint32 m_StackSize;
    uint8 m_PriorityBoost = 1;
};

class Thread : public ThreadBase {
public:
    Thread();
    ~Thread() override;

    bool Suspend() override;
    bool Resume(bool completely) override;
    bool Wait(uint32 milliseconds) override;
    bool Start(bool flag = false) override;
    bool IsThread() override { return true; }
    void ApplyPriority() override;
    void ApplyPriorityBoost() override {}
    bool ApplyAffinity() override;
    void ApplyName() override;
    void Close();

protected:
    Platform::ThreadHandle m_Handle = nullptr;
};

uint32 ThreadEntry(ThreadBase* thread);

// Process-wide settings.
void SetDefaultStackSize(uint32 bytes);
uint32 GetDefaultStackSize();
void SetThreadNamingMode(uint32 mode);
uint32 GetThreadNamingMode();

} // namespace Pivra
