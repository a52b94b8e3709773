/*
 * Declares a two-level map, 256 directory slots of 4096 one-byte entries, beside a table of
 * allocators indexed by number. An entry holds an allocator's number in its low 7 bits and the end
 * of a run in bit 128. Registration hands out the numbers, and the system memory methods write and
 * clear the entries that lookups read.
 */
#pragma once
// The registry of allocators and the address map telling which allocator
// owns the memory at any address of the window. Addresses are mapped by
// their 32-bit offset from the window's base.
#include "base/Callbacks.h"
#include "base/Locks.h"
#include "base/VirtualMemory.h"

#include <cstddef>

namespace Pivra {

class Allocator;

constexpr uint8 kNoOwner = 255;
// Numbers run from 0 to 126. Number 127 with the closing bit would be 255, the same as kNoOwner,
// so it can't be given out.
constexpr uint32 kMaxAllocators = 127;

namespace MemoryEvents {
enum : uint32 { AllocatorsChanged = 0, SystemMemoryFailed = 1 };
}

using ReleaseHandler = void (*)(void* address, size_t size, uint32 flags, Allocator* allocator,
                                VirtualMemory* provider);

class MemoryManager {
public:
    MemoryManager();
    ~MemoryManager();
    MemoryManager(const MemoryManager&) = delete;
    MemoryManager& operator=(const MemoryManager&) = delete;

    Allocator* FindAllocator(const void* address) const;
    uint32 GetOwnerInfo(const void* address) const;
    bool IsOwned(const void* address) const;
    // Takes a plain number or a map entry, since the mask drops the closing bit: 3 and 131 reach
    // the same slot. Rule out kNoOwner first.
    Allocator* GetAllocator(uint32 number) const { return m_Allocators[number & 255 & 127]; }
    // The map's entry for an address (255: no owner), for callers that walk runs.
    uint8 GetEntry(const void* address) const;

    bool RegisterAllocator(Allocator* allocator);
    void UnregisterAllocator(Allocator* allocator);
    bool SetDefaultAllocator(Allocator* allocator);
    uint64 GetFootprint();
    void* AllocateSystemMemory(void* address, size_t size, uint32 flags, Allocator* allocator,
                               VirtualMemory* provider);
    void FreeSystemMemory(void* address, size_t size, uint32 flags, Allocator* allocator, VirtualMemory* provider);
    void FreeAllSystemMemory(Allocator* allocator, VirtualMemory* provider);
    bool QuerySystemMemory(const void* address, RegionInfo& info, VirtualMemory* provider);
    void SetReleaseHandler(ReleaseHandler handler) { m_ReleaseHandler = handler; }
    void Shutdown();
    uint32 Notify(uint32 event, Allocator* allocator);
    CallbackList& GetListeners(uint32 event) { return m_Listeners[event & 1]; }
    uint32 GetEntryPageCount() const { return m_EntryPages; }
    uint8 GetDefaultNumber() const { return m_DefaultNumber; }

private:
    struct Position {
        uint32 m_Directory;
        uint32 m_Entry;
    };
    static bool ToOffset(const void* address, uint32& offset);
    // Offset 0x01234567 lies in directory slot 1, entry 0x234; the low 12 bits, the place within
    // the page, are dropped.
    static Position PositionOf(uint32 offset) { return Position{offset >> 24, (offset >> 12) & 4095}; }
    static void Step(Position& p);
    static void StepBack(Position& p);
    static char* AddressOf(const Position& p);
    uint8 Read(const Position& p) const;
    void Write(const Position& p, uint8 value);
    bool MarkPages(uint32 offset, uint32 pageCount, uint8 value);
    uint8 WalkRun(uint32 offset, size_t size, uint32& count, bool clear);
    void FindRunBounds(uint32 offset, char** start, char** end);

    CallbackList m_Listeners[2];
    SpinLock m_Lock;
    ReleaseHandler m_ReleaseHandler = nullptr;
    // A slot stays null until memory in its 16 MiB is first marked, so unused parts of the window
    // cost no entry pages.
    uint8* m_Directory[256] = {};
    Allocator* m_Allocators[kMaxAllocators] = {};
    uint32 m_EntryPages = 0;
    uint8 m_DefaultNumber = kNoOwner;
    // Source of the pages of entries. They come straight from virtual memory, not from an
    // allocator the map describes.
    VirtualMemory* m_PageProvider = nullptr;
};

MemoryManager* GetMemoryManager();
void SetMemoryManager(MemoryManager* manager);

} // namespace Pivra
