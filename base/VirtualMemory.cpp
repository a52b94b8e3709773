/*
 * Keeps the process-wide memory provider and implements the system one on top of the Platform
 * calls. Constructing a Win32VirtualMemory installs it for GetVirtualMemory(), and destroying it
 * removes it again unless another provider has taken its place.
 */
#include "base/VirtualMemory.h"

#include "base/SystemInfo.h"
#include "platform/VirtualMemory.h"

#include <atomic>

namespace Pivra {

namespace {
std::atomic<VirtualMemory*> g_Provider{nullptr};
} // namespace

VirtualMemory* GetVirtualMemory()
{
    return g_Provider.load();
}

void SetVirtualMemory(VirtualMemory* provider)
{
    g_Provider.store(provider);
}

bool VirtualMemory::Query(const void*, RegionInfo&)
{
    return false;
}

bool VirtualMemory::IsValidFlags(uint32 flags)
{
    return (flags & ~3u) == 0;
}

uint32 VirtualMemory::GetGranularity()
{
    return GetAllocationGranularity();
}

Win32VirtualMemory::Win32VirtualMemory()
{
    SetVirtualMemory(this);
}

Win32VirtualMemory::~Win32VirtualMemory()
{
    VirtualMemory* self = this;
    // Clears the slot only while it still holds this object, so a provider set later stays. The
    // exchange needs a local copy, as it writes the current value there on failure.
    g_Provider.compare_exchange_strong(self, nullptr);
}

void* Win32VirtualMemory::Allocate(void* address, size_t size, uint32 flags)
{
    if (!address)
        flags |= VirtualFlags::Reserve;
    // Top-down placement has no meaning inside the window; it is ignored.
    void* block = address;
    if (flags & VirtualFlags::Reserve) {
        block = Platform::ReserveVirtual(address, size);
        if (!block)
            return nullptr;
    }
    if (flags & VirtualFlags::Commit) {
        void* start = (flags & VirtualFlags::Reserve) ? block : address;
        // A reservation made by this call is given back when its commit fails; one the caller
        // already held is left alone.
        if (!Platform::CommitVirtual(start, size)) {
            if (flags & VirtualFlags::Reserve)
                Platform::ReleaseVirtual(block);
            return nullptr;
        }
        return start;
    }
    return block;
}

bool Win32VirtualMemory::Free(void* address, size_t size, uint32 mode)
{
    // Just the low byte of mode is compared, and size matters only to the decommit.
    if ((mode & 0xFF) == 1)
        return Platform::DecommitVirtual(address, size);
    return Platform::ReleaseVirtual(address);
}

bool Win32VirtualMemory::Query(const void* address, RegionInfo& out)
{
    Platform::SVirtualRegion region;
    if (!Platform::QueryVirtual(address, region))
        return false;
    out.m_Base = region.m_Base;
    out.m_AllocationBase = region.m_Reservation;
    out.m_Size = region.m_Size;
    out.m_State = uint32(region.m_State);
    return true;
}

} // namespace Pivra
