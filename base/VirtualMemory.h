#pragma once
// The provider every byte of the base library's memory comes from.
#include "platform/PlatformTypes.h"

#include <cstddef>

namespace Pivra {

namespace VirtualFlags {
enum : uint32 { Reserve = 1, Commit = 2, TopDown = 4 };
}

struct RegionInfo {
    void* m_Base = nullptr;
    void* m_AllocationBase = nullptr;
    size_t m_Size = 0;
    uint32 m_State = 0; // 3 committed, 1 reserved, 0 free
};

class VirtualMemory {
public:
    virtual ~VirtualMemory() = default;
    virtual void* Allocate(void* address, size_t size, uint32 flags) = 0;
    // Mode 1 decommits the range; any other mode releases the whole reservation.
    virtual bool Free(void* address, size_t size, uint32 mode) = 0;
    virtual bool Query(const void* address, RegionInfo& out);
    virtual bool IsValidFlags(uint32 flags);
    virtual uint32 GetGranularity();
    virtual uint32 GetPageSize() { return 4096; }
};

// The system provider (its name kept from the original platform).
class Win32VirtualMemory : public VirtualMemory {
public:
    Win32VirtualMemory();
    ~Win32VirtualMemory() override;
    void* Allocate(void* address, size_t size, uint32 flags) override;
    bool Free(void* address, size_t size, uint32 mode) override;
    bool Query(const void* address, RegionInfo& out) override;
    bool IsValidFlags(uint32 flags) override { return (flags & ~7u) == 0; }
};

VirtualMemory* GetVirtualMemory();
void SetVirtualMemory(VirtualMemory* provider);

} // namespace Pivra
