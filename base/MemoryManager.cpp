/*
 * Keeps one byte for each 4 KiB page of the virtual window, saying which allocator owns it and
 * whether it closes a run of pages. An allocator first gets a number by registering; memory taken
 * for it is then marked with that number, and freeing clears the marks. Lookups go from address to
 * offset, to map entry, to allocator, and fall back to the default allocator. Lookups take no
 * lock, while changes to the map and the allocator table hold m_Lock, apart from the teardown in
 * Shutdown.
 */
#include "base/MemoryManager.h"

#include "base/Allocator.h"
#include "platform/VirtualMemory.h"

#include <atomic>
#include <cstring>

namespace Pivra {

namespace {
std::atomic<MemoryManager*> g_MemoryManager{nullptr};
} // namespace

MemoryManager* GetMemoryManager()
{
    return g_MemoryManager.load();
}

void SetMemoryManager(MemoryManager* manager)
{
    g_MemoryManager.store(manager);
}

MemoryManager::MemoryManager() : m_PageProvider(GetVirtualMemory())
{
    // The most recently constructed manager becomes the global one.
    SetMemoryManager(this);
}

MemoryManager::~MemoryManager()
{
    Shutdown();
    m_Listeners[0].Clear();
    m_Listeners[1].Clear();
    MemoryManager* self = this;
    // Clears the global pointer just when it still names this manager, so destroying an older one
    // leaves its successor in place.
    g_MemoryManager.compare_exchange_strong(self, nullptr);
}

// Fails for null, for addresses below the window and for those at or past its end, and then leaves
// offset untouched. GetOwnerInfo depends on that by starting from 0.
bool MemoryManager::ToOffset(const void* address, uint32& offset)
{
    const char* window = Platform::GetVirtualWindow();
    const char* a = static_cast<const char*>(address);
    if (!window || a < window || uint64(a - window) >= Platform::kVirtualWindowSize)
        return false;
    offset = uint32(a - window);
    return true;
}

// Moves on one page. After entry 4095 it enters the next directory slot, and slot 255 wraps to 0,
// so loops that step need a bound of their own.
void MemoryManager::Step(Position& p)
{
    if (++p.m_Entry == 4096) {
        p.m_Entry = 0;
        p.m_Directory = (p.m_Directory + 1) & 255;
    }
}

void MemoryManager::StepBack(Position& p)
{
    // The test sees the value before the decrement: from entry 0 the counter wraps and is then set
    // to 4095 in the slot before.
    if (p.m_Entry-- == 0) {
        p.m_Entry = 4095;
        p.m_Directory = (p.m_Directory - 1) & 255;
    }
}

char* MemoryManager::AddressOf(const Position& p)
{
    return Platform::GetVirtualWindow() + (uint64(p.m_Directory * 4096u + p.m_Entry) << 12);
}

uint8 MemoryManager::Read(const Position& p) const
{
    // Lookups run without the lock while writers mark other runs.
    const uint8* page = __atomic_load_n(&m_Directory[p.m_Directory], __ATOMIC_ACQUIRE);
    return page ? __atomic_load_n(&page[p.m_Entry], __ATOMIC_RELAXED) : kNoOwner;
}

void MemoryManager::Write(const Position& p, uint8 value)
{
    // A page of entries that doesn't exist already reads as kNoOwner, so clearing there needs no
    // work. MarkPages creates the page before it writes an owner.
    if (uint8* page = m_Directory[p.m_Directory])
        __atomic_store_n(&page[p.m_Entry], value, __ATOMIC_RELAXED);
}

uint8 MemoryManager::GetEntry(const void* address) const
{
    uint32 offset = 0;
    return ToOffset(address, offset) ? Read(PositionOf(offset)) : kNoOwner;
}

Allocator* MemoryManager::FindAllocator(const void* address) const
{
    uint8 entry = GetEntry(address);
    // kNoOwner must be ruled out before masking: 255 & 127 is 127, one past the last slot. Entries
    // 3 and 131 both give allocator 3, the second being the last page of a run.
    if (entry != kNoOwner)
        return m_Allocators[entry & 127];
    return m_DefaultNumber != kNoOwner ? m_Allocators[m_DefaultNumber & 127] : nullptr;
}

uint32 MemoryManager::GetOwnerInfo(const void* address) const
{
    uint32 offset = 0;
    ToOffset(address, offset);
    uint8 entry = GetEntry(address);
    uint32 owner = entry != kNoOwner ? uint32(entry & 127) : uint32(m_DefaultNumber);
    // Packs offset bits 20 to 23 above the owner's number. Offset 0x01234567 owned by allocator 3
    // gives 0x203. With neither an owner nor a default, the low byte is 255.
    return ((offset >> 20) & 15) << 8 | owner;
}

bool MemoryManager::IsOwned(const void* address) const
{
    // Once a default allocator is set this is true for any address, even one outside the window,
    // in step with the fallback in FindAllocator.
    return GetEntry(address) != kNoOwner || m_DefaultNumber != kNoOwner;
}

bool MemoryManager::RegisterAllocator(Allocator* allocator)
{
    if (!allocator)
        return false;
    // Registering again succeeds without a second slot and without telling the listeners.
    if (allocator->m_Number.load() != kNoOwner)
        return true;
    bool registered = false;
    {
        SpinLockGuard guard(&m_Lock);
        // The lowest empty slot is taken, so numbers of removed allocators are used again.
        for (uint32 i = 0; i < kMaxAllocators; ++i)
            if (!m_Allocators[i]) {
                m_Allocators[i] = allocator;
                allocator->m_Number.store(uint8(i));
                registered = true;
                break;
            }
    }
    if (registered)
        Notify(MemoryEvents::AllocatorsChanged, allocator);
    return registered;
}

// Doesn't touch the map, so the allocator's memory has to be released first: once the number is
// gone, FreeAllSystemMemory can no longer find its runs.
void MemoryManager::UnregisterAllocator(Allocator* allocator)
{
    if (!allocator)
        return;
    uint8 number = allocator->m_Number.load();
    if (number == kNoOwner)
        return;
    {
        SpinLockGuard guard(&m_Lock);
        if (m_Allocators[number & 127] == allocator)
            m_Allocators[number & 127] = nullptr;
        if (m_DefaultNumber == number)
            m_DefaultNumber = kNoOwner;
    }
    // Listeners are told before the number is reset, so they can still read it, although the slot
    // is already empty.
    Notify(MemoryEvents::AllocatorsChanged, allocator);
    allocator->m_Number.store(kNoOwner);
}

bool MemoryManager::SetDefaultAllocator(Allocator* allocator)
{
    // A default needs a number, so it is registered here if it has none. False means a null
    // allocator or a full table.
    if (!RegisterAllocator(allocator))
        return false;
    SpinLockGuard guard(&m_Lock);
    m_DefaultNumber = allocator->m_Number.load();
    return true;
}

uint64 MemoryManager::GetFootprint()
{
    SpinLockGuard guard(&m_Lock);
    // The map's own pages count too: 3 of them add 12288 bytes to what the registered allocators
    // hold.
    uint64 bytes = uint64(m_EntryPages) * 4096;
    for (Allocator* allocator : m_Allocators)
        if (allocator)
            bytes += allocator->m_SystemBytes;
    return bytes;
}

// Writes value for each page and sets bit 128 on the last: 3 pages of allocator 5 become 5, 5,
// 133. That bit keeps two adjoining runs of one allocator apart. The caller holds m_Lock, and a
// false result means a page of entries could not be had.
bool MemoryManager::MarkPages(uint32 offset, uint32 pageCount, uint8 value)
{
    Position p = PositionOf(offset);
    for (uint32 i = 0; i < pageCount; ++i) {
        uint8*& page = m_Directory[p.m_Directory];
        if (!page) {
            VirtualMemory* provider = m_PageProvider ? m_PageProvider : GetVirtualMemory();
            void* fresh = provider ? provider->Allocate(nullptr, 4096, VirtualFlags::Reserve | VirtualFlags::Commit)
                                   : nullptr;
            if (!fresh)
                return false;
            // The page is filled with kNoOwner before the release store publishes it. A lookup
            // that sees the pointer through its acquire load therefore sees the fill, not zeros,
            // which would read as allocator 0.
            std::memset(fresh, kNoOwner, 4096);
            __atomic_store_n(&page, static_cast<uint8*>(fresh), __ATOMIC_RELEASE);
            ++m_EntryPages;
        }
        Write(p, i + 1 == pageCount ? uint8(value | 128) : value);
        Step(p);
    }
    return true;
}

// With size 0 the walk ends at the page that closes the run, and counts it: 5, 5, 133 gives 3.
// With a size it covers size / 4096 entries whatever they hold.
uint8 MemoryManager::WalkRun(uint32 offset, size_t size, uint32& count, bool clear)
{
    Position p = PositionOf(offset);
    uint8 owner = uint8(Read(p) & 127);
    const uint32 limit = uint32(size / 4096);
    count = 0;
    for (;;) {
        // Read before clearing, because the end test below needs the old closing bit.
        uint8 entry = Read(p);
        if (size != 0 && count >= limit)
            break;
        ++count;
        if (clear)
            Write(p, kNoOwner);
        if (size == 0 && ((entry & 128) || entry == kNoOwner))
            break;
        Step(p);
    }
    return owner;
}

// Finds the run around offset, with end one past its last page. If pages 10 to 14 hold 5, 133, 5,
// 5, 133, then page 13 gives start 12 and end 15. The limit of 1 << 20 steps equals the map's 256
// * 4096 entries and stops the wrapping walk.
void MemoryManager::FindRunBounds(uint32 offset, char** start, char** end)
{
    Position origin = PositionOf(offset);
    const uint8 owner = uint8(Read(origin) & 127);
    if (start) {
        Position p = origin;
        for (uint32 steps = 0; steps < (1u << 20); ++steps) {
            Position before = p;
            StepBack(before);
            uint8 entry = Read(before);
            // The page before belongs to another run when its entry closes one.
            if (entry == kNoOwner || (entry & 127) != owner || (entry & 128))
                break;
            p = before;
        }
        *start = AddressOf(p);
    }
    if (end) {
        Position p = origin;
        for (uint32 steps = 0; steps < (1u << 20); ++steps) {
            uint8 entry = Read(p);
            if (entry == kNoOwner || (entry & 127) != owner)
                break;
            Step(p);
            if (entry & 128)
                break;
        }
        *end = AddressOf(p);
    }
}

void* MemoryManager::AllocateSystemMemory(void* address, size_t size, uint32 flags, Allocator* allocator,
                                          VirtualMemory* provider)
{
    // Without an address there is no earlier reservation to build on, so the call has to reserve.
    if (!address)
        flags |= VirtualFlags::Reserve;
    if (!provider)
        provider = GetVirtualMemory();
    void* block = nullptr;
    {
        SpinLockGuard guard(&m_Lock);
        block = provider ? provider->Allocate(address, size, flags) : nullptr;
        // Committing inside an existing reservation changes neither map nor byte count. A new
        // reservation is kept if it lies in the window and can be marked; otherwise it is given
        // back. The allocator must be registered by now, as its number is what gets written.
        if (block && (flags & VirtualFlags::Reserve)) {
            uint32 offset = 0;
            if (!ToOffset(block, offset) || !allocator ||
                !MarkPages(offset, uint32((size + 4095) / 4096), allocator->m_Number.load())) {
                provider->Free(block, size, 2);
                block = nullptr;
            } else {
                allocator->m_SystemBytes += size;
            }
        }
    }
    if (!block)
        Notify(MemoryEvents::SystemMemoryFailed, allocator);
    return block;
}

void MemoryManager::FreeSystemMemory(void* address, size_t size, uint32 flags, Allocator* allocator,
                                     VirtualMemory* provider)
{
    if (!provider)
        provider = GetVirtualMemory();
    SpinLockGuard guard(&m_Lock);
    // With bit 1 set the range stays marked and counted as the allocator's.
    if (flags & 1) {
        provider->Free(address, size, flags);
        return;
    }
    uint32 offset = 0;
    if (ToOffset(address, offset)) {
        uint32 count = 0;
        // Marks are cleared before the provider gets the range back, so the map no longer names an
        // owner when the address is free for others. A size of 0 means the whole run, measured
        // here: 3 pages give 12288.
        WalkRun(offset, size, count, true);
        if (size == 0)
            size = size_t(count) * 4096;
    }
    provider->Free(address, size, 2);
    if (allocator)
        allocator->m_SystemBytes -= size <= allocator->m_SystemBytes ? size : allocator->m_SystemBytes;
}

void MemoryManager::FreeAllSystemMemory(Allocator* allocator, VirtualMemory* provider)
{
    if (!allocator)
        return;
    SpinLockGuard guard(&m_Lock);
    const uint8 number = allocator->m_Number.load();
    if (number != kNoOwner) {
        for (uint32 directory = 0; directory < 256; ++directory) {
            for (uint32 entry = 0; entry < 4096;) {
                // Tested inside the inner loop because a long run can move directory forward to a
                // slot without a page.
                if (!m_Directory[directory])
                    break;
                const uint8 value = Read(Position{directory, entry});
                if (value == kNoOwner || (value & 127) != number) {
                    ++entry;
                    continue;
                }
                uint32 offset = (directory * 4096u + entry) << 12;
                uint32 count = 0;
                // Measures without clearing; the release that follows is what gives up the run.
                WalkRun(offset, 0, count, false);
                char* start = Platform::GetVirtualWindow() + offset;
                if (m_ReleaseHandler)
                    m_ReleaseHandler(start, size_t(count) * 4096, 2, allocator, provider);
                else
                    FreeSystemMemory(start, size_t(count) * 4096, 2, allocator, provider);
                // The run may go on in the next directory slot; the scan follows it.
                uint32 next = entry + count;
                directory += next / 4096;
                entry = next % 4096;
                if (directory >= 256)
                    break;
            }
        }
    }
    // Settles the count at zero even when a release handler did the freeing and left it alone.
    allocator->m_SystemBytes = 0;
}

bool MemoryManager::QuerySystemMemory(const void* address, RegionInfo& info, VirtualMemory* provider)
{
    info = RegionInfo{};
    if (!provider)
        provider = GetVirtualMemory();
    if (!provider || !provider->Query(address, info))
        return false;
    uint32 offset = 0;
    // Fills the gaps the provider leaves: a null allocation base becomes the run's start, and a
    // size of -1 becomes the distance from m_Base to the run's end.
    if (address && ToOffset(info.m_Base, offset) && Read(PositionOf(offset)) != kNoOwner) {
        char* start = nullptr;
        char* end = nullptr;
        FindRunBounds(offset, &start, &end);
        if (!info.m_AllocationBase)
            info.m_AllocationBase = start;
        if (info.m_Size == size_t(-1))
            info.m_Size = size_t(end - static_cast<char*>(info.m_Base));
    }
    return true;
}

void MemoryManager::Shutdown()
{
    VirtualMemory* provider = m_PageProvider ? m_PageProvider : GetVirtualMemory();
    for (uint8*& page : m_Directory)
        if (page && provider) {
            uint8* gone = page;
            // Null is published before the page is freed, so a lookup that begins afterwards reads
            // kNoOwner. A second Shutdown finds no pages left.
            __atomic_store_n(&page, static_cast<uint8*>(nullptr), __ATOMIC_RELEASE);
            provider->Free(gone, 4096, 2);
            --m_EntryPages;
        }
}

uint32 MemoryManager::Notify(uint32 event, Allocator* allocator)
{
    return m_Listeners[event & 1].Dispatch(event, allocator);
}

} // namespace Pivra
