#pragma once
// The interface of every allocator of the base library and the life cycle
// they share: registration with the memory manager on construction, all
// system memory given back on destruction.
#include "platform/PlatformTypes.h"

#include <atomic>
#include <cstddef>

namespace Pivra {

class VirtualMemory;

class Allocator {
public:
    explicit Allocator(VirtualMemory* provider);
    virtual ~Allocator();
    Allocator(const Allocator&) = delete;
    Allocator& operator=(const Allocator&) = delete;

    virtual void* Allocate(size_t size) = 0;
    virtual void* AllocateAligned(size_t size, size_t alignment) = 0;
    virtual void* Reallocate(void* block, size_t size) = 0;
    virtual void* ReallocateAligned(void* block, size_t size, size_t alignment) = 0;
    virtual void Free(void* block) = 0;
    virtual size_t GetMaxBlockSize() = 0;
    virtual size_t GetBlockSize(void* block, size_t* overhead) = 0;
    virtual size_t GetMinAlignment() = 0;
    virtual const char* GetName() = 0;
    virtual const char* GetVersion();
    virtual uint32 GetInfo11() { return 0; }
    virtual uint32 GetInfo12() { return 0; }
    virtual uint32 GetInfo13() { return 0; }
    virtual void Trim() {}
    // The two operations only DL Malloc answers (0 for the others).
    virtual uint32 GetInfo15() { return 0; }
    virtual uint32 ReleaseUnusedSegments() { return 0; }

    uint8 GetNumber() const { return m_Number.load(); }
    bool IsClosing() const { return m_Closing != 0; }
    uint64 GetSystemBytes() const { return m_SystemBytes; }
    VirtualMemory* GetProvider() const { return m_Provider; }

    // Written by the memory manager and the default memory interface.
    std::atomic<uint8> m_Number{255};
    uint8 m_Closing = 0;
    uint64 m_SystemBytes = 0;

protected:
    // The common end of every allocator; concrete destructors call it while
    // their state is still whole, under their own lock.
    void Close(class SpinLock* lock);

    VirtualMemory* m_Provider;
    bool m_Closed = false;
};

// The global default allocator (the system DL Malloc allocator after start-up).
Allocator* GetDefaultAllocator();
void SetDefaultAllocator(Allocator* allocator);

} // namespace Pivra
