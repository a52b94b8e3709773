#pragma once
// The sound side packs every request into a small record of 32-bit words and
// hands it to its worker thread; thousands pass each second. The pool keeps
// released records in free lists by argument count, so steady traffic
// allocates nothing. Records are only freed with the pool.

#include "engine/services/CriticalSection.h"
#include "platform/PlatformTypes.h"

#include <map>
#include <vector>

// One sound request: type, argument count n, then n 32-bit arguments, in
// (n + 2) consecutive words. Made only by CSoundMessagePool.
struct CSoundMessage {
    int32 m_Type;
    int32 m_Count;

    int32* GetArgs() { return reinterpret_cast<int32*>(this + 1); }
    const int32* GetArgs() const { return reinterpret_cast<const int32*>(this + 1); }
    // (count + 2) * 4.
    static uint32 GetByteSize(int32 count) { return (static_cast<uint32>(count) + 2u) * 4u; }
};
static_assert(sizeof(CSoundMessage) == 8, "a sound message is two words before its arguments");

class CSoundMessagePool {
public:
    // Empty lists, counter and per-second value 0, rollover at the current tick.
    CSoundMessagePool();
    // Frees every record the pool ever made, released or not.
    ~CSoundMessagePool();
    CSoundMessagePool(const CSoundMessagePool&) = delete;
    CSoundMessagePool& operator=(const CSoundMessagePool&) = delete;

    // A record for count arguments (a negative count counts as 0), taken
    // from the free list of that count or newly allocated. Type and count are
    // the caller's to fill.
    CSoundMessage* Allocate(int32 count);
    // A new record with the other's type, count and arguments.
    CSoundMessage* AllocateCopy(const CSoundMessage& other);
    // Puts the record on the free list of the count it was made for; null, a
    // record of another pool and a record released twice are ignored.
    void Release(CSoundMessage* message);

    // Allocations in the last whole second: once the tick count is past the
    // rollover, the counter becomes the per-second value and starts again.
    int32 GetAllocationsPerSecond();

    // Records waiting on the free list of count.
    int32 GetFreeCount(int32 count) const;

private:
    // Kept in front of every record: the count it was made for (its holder
    // may change m_Count) and whether it waits on a free list.
    struct SRecordHeader {
        const CSoundMessagePool* m_Pool;
        int32 m_Capacity;
        int32 m_Free;
    };

    CSoundMessage* NewRecord(int32 count);
    static SRecordHeader* HeaderOf(CSoundMessage* message);
    static void FreeRecord(CSoundMessage* message);

    mutable CCriticalSection m_Lock;
    std::map<int32, std::vector<CSoundMessage*>> m_FreeLists;
    std::vector<CSoundMessage*> m_AllRecords; // every record ever made, freed with the pool
    int32 m_AllocationCounter = 0;
    int32 m_AllocationsPerSecond = 0;
    DWORD m_RolloverTick = 0;
};
