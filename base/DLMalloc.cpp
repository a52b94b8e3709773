/*
 * Serves memory blocks from chunks laid end to end in large system regions called segments. Each
 * chunk's header holds its size and two neighbour flags. A request tries the size-sorted bins of
 * free chunks first, then the top (the unused end of the current segment), then the system, where
 * very large requests get a region of their own. Freeing merges a chunk with free neighbours or
 * the top, and can return whole segments or the top's tail. Methods ending in Locked, and the
 * helpers they call, share the bins, top and segment list, so m_OperationLock must be held around
 * them.
 */
#include "base/DLMalloc.h"

#include "base/MemoryManager.h"
#include "base/SystemInfo.h"
#include "base/VirtualMemory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Pivra {

namespace {

// Chunk sizes are multiples of 16, so the low bits of m_Head are free for flags. Mask them off
// with kFlagBits before using the size.
constexpr size_t kPrevInUse = 1;
constexpr size_t kInUse = 2;
constexpr size_t kFlagBits = 7;
constexpr size_t kAlignment = 16;
// An in-use chunk costs 8 bytes, not 16, because its block may run on into the m_PrevFoot word of
// the next chunk. That word counts as a size only while the chunk before it is free.
constexpr size_t kOverhead = 8;
// A direct chunk has no following chunk whose foot it could borrow, so both header words count.
constexpr size_t kDirectOverhead = 16;
// A free chunk must have room for its header words and both bin links, so no smaller piece is ever
// split off.
constexpr size_t kMinChunk = 32;
// Room kept at a segment's end for the fence, an in-use header that stops forward merging there.
constexpr size_t kTopFoot = 16;
constexpr size_t kMemOffset = 16;
constexpr size_t kLargestRequest = 0xFFFFFFC0u;
constexpr size_t kSmallLimit = 256;

// The unit must be a power of two. For example, 0x4001F with unit 0x10000 gives 0x50000.
size_t RoundUp(size_t value, size_t unit)
{
    return (value + unit - 1) & ~(unit - 1);
}

[[noreturn]] void HeapCorrupted()
{
    // Going on would hand out or overwrite memory of other blocks.
    std::fputs("Pivra DL Malloc: heap corrupted (a chunk link points below the heap)\n", stderr);
    std::fflush(stderr);
    std::abort();
}

} // namespace

// Gives the chunk size, header included, for a requested byte count. A request of 24 gives 32,
// since 24 bytes fit behind the 16-byte header once the next foot is borrowed; 25 gives 48, and
// 100 gives 112.
size_t DLMallocAllocator::ChunkSizeFor(size_t request)
{
    return request < 17 ? kMinChunk : (request + kOverhead + kAlignment - 1) & ~(kAlignment - 1);
}

DLMallocAllocator::DLMallocAllocator(VirtualMemory* provider)
    : Allocator(provider), m_Records(sizeof(Segment), 8, provider)
{
    if (MemoryManager* manager = GetMemoryManager())
        manager->RegisterAllocator(this);
    InitParameters();
}

DLMallocAllocator::~DLMallocAllocator()
{
    Close(&m_OperationLock);
}

// Sets the tuning values and makes each bin an empty ring that points at itself. A nonzero m_Magic
// marks this as done, so a later call can't wipe bins that already hold chunks.
void DLMallocAllocator::InitParameters()
{
    SpinLockGuard guard(&m_InitLock);
    if (m_Magic != 0)
        return;
    m_PageSize = m_Provider ? m_Provider->GetPageSize() : 4096;
    m_Granularity = 0x10000;
    m_DirectThreshold = 0x40000;
    m_TrimThreshold = 0x200000;
    m_SegmentReleaseThreshold = m_Granularity;
    m_DefaultFlags = 7;
    m_Magic = 0x58585858u;
    m_Flags = m_DefaultFlags;
    // FreeLocked compares the top with m_TrimCheck, not m_TrimThreshold, so that TrimLocked can
    // switch automatic trimming off without losing the threshold.
    m_TrimCheck = m_TrimThreshold;
    for (uint32 i = 0; i < kSmallBins + kLargeBins; ++i)
        m_Bins[i].m_Forward = m_Bins[i].m_Back = &m_Bins[i];
}

// Below 256 there is one bin for each 16 bytes, so 48 goes to bin 3. Above that, each power of two
// has two bins.
uint32 DLMallocAllocator::BinIndex(size_t size)
{
    if (size < kSmallLimit)
        return uint32(size >> 4);
    uint32 bits = 0;
    while ((size >> (bits + 1)) != 0)
        ++bits;
    // The bit below the highest one picks the half: 256 to 383 gives index 0, 384 to 511 gives 1,
    // and 512 starts at 2. Sizes past the last bin share it, so that bin has no upper size limit.
    uint32 index = (bits - 8) * 2 + uint32((size >> (bits - 1)) & 1);
    return kSmallBins + (index < kLargeBins ? index : kLargeBins - 1);
}

// Bin heads live inside the allocator object and may lie below the heap, so they are accepted
// before the address test. The test covers the lower bound only.
void DLMallocAllocator::CheckLink(const Chunk* chunk)
{
    const char* address = reinterpret_cast<const char*>(chunk);
    const bool isBin = chunk >= &m_Bins[0] && chunk < &m_Bins[kSmallBins + kLargeBins];
    if (!isBin && address < m_LeastAddress)
        HeapCorrupted();
}

// Puts the chunk at the front of its bin's ring. Only the links are written here; the caller must
// set the header, the next chunk's foot and its kPrevInUse flag.
void DLMallocAllocator::InsertChunk(Chunk* chunk, size_t size)
{
    Chunk* head = BinHead(BinIndex(size));
    chunk->m_Forward = head->m_Forward;
    chunk->m_Back = head;
    head->m_Forward->m_Back = chunk;
    head->m_Forward = chunk;
}

// Both links are checked before either is written through, so a bad one aborts before other memory
// changes. The size in the header stays, and callers read it after unlinking.
void DLMallocAllocator::UnlinkChunk(Chunk* chunk)
{
    CheckLink(chunk->m_Forward);
    CheckLink(chunk->m_Back);
    chunk->m_Forward->m_Back = chunk->m_Back;
    chunk->m_Back->m_Forward = chunk->m_Forward;
}

// Gives the tail beyond size of an in-use chunk back as a free chunk.
void DLMallocAllocator::SplitInUse(Chunk* chunk, size_t size)
{
    // A tail under 32 bytes stays with the block: cutting a 64-byte chunk to 48 changes nothing,
    // while cutting 96 to 48 frees 48.
    const size_t whole = chunk->m_Head & ~kFlagBits;
    if (whole - size < kMinChunk)
        return;
    chunk->m_Head = size | (chunk->m_Head & kPrevInUse) | kInUse;
    Chunk* rest = reinterpret_cast<Chunk*>(reinterpret_cast<char*>(chunk) + size);
    // The tail is marked in use because FreeLocked ignores chunks that are not. FreeLocked then
    // merges it with the chunk behind it or with the top.
    rest->m_Head = (whole - size) | kPrevInUse | kInUse;
    FreeLocked(reinterpret_cast<char*>(rest) + kMemOffset);
}

// Takes the smallest fitting chunk of the first bin that has one. Bins rise with size, so a later
// bin can't hold a closer fit. Returns null when no free chunk is large enough.
void* DLMallocAllocator::TakeFromBins(size_t chunkSize)
{
    for (uint32 index = BinIndex(chunkSize); index < kSmallBins + kLargeBins; ++index) {
        Chunk* head = BinHead(index);
        Chunk* best = nullptr;
        size_t bestSize = 0;
        for (Chunk* c = head->m_Forward; c != head; c = c->m_Forward) {
            CheckLink(c);
            size_t size = c->m_Head & ~kFlagBits;
            if (size >= chunkSize && (!best || size < bestSize)) {
                best = c;
                bestSize = size;
                if (size == chunkSize)
                    break;
            }
        }
        if (!best)
            continue;
        UnlinkChunk(best);
        char* base = reinterpret_cast<char*>(best);
        Chunk* next = reinterpret_cast<Chunk*>(base + bestSize);
        if (bestSize - chunkSize >= kMinChunk) {
            // Setting kPrevInUse is right without looking: two free chunks never lie side by side,
            // so the chunk in front of a free one is in use.
            best->m_Head = chunkSize | kPrevInUse | kInUse;
            Chunk* rest = reinterpret_cast<Chunk*>(base + chunkSize);
            const size_t restSize = bestSize - chunkSize;
            // The next chunk already has kPrevInUse clear, since the chunk before it was free and
            // its tail still is. Only the foot needs the new size.
            rest->m_Head = restSize | kPrevInUse;
            next->m_PrevFoot = restSize;
            InsertChunk(rest, restSize);
        } else {
            best->m_Head = bestSize | kPrevInUse | kInUse;
            next->m_Head |= kPrevInUse;
        }
        return base + kMemOffset;
    }
    return nullptr;
}

// Must run whenever the top's end moves. The fence lies just past m_TopSize, so those 16 bytes
// must still belong to the segment.
void DLMallocAllocator::WriteTopFence()
{
    Chunk* fence = reinterpret_cast<Chunk*>(reinterpret_cast<char*>(m_Top) + m_TopSize);
    fence->m_PrevFoot = m_TopSize;
    fence->m_Head = kTopFoot | kInUse;
    m_Top->m_Head = m_TopSize | kPrevInUse;
}

// Returns null for addresses in direct regions, which are never entered in the segment list.
DLMallocAllocator::Segment* DLMallocAllocator::SegmentHolding(const void* address)
{
    const char* a = static_cast<const char*>(address);
    for (Segment* s = &m_FirstSegment; s; s = s->m_Next)
        if (s->m_Base && a >= s->m_Base && a < s->m_Base + s->m_Size)
            return s;
    return nullptr;
}

// Takes a new region into the heap: as the first segment, as growth of the top, in front of an
// existing segment, or as a separate segment that becomes the new top. Callers must look at
// m_TopSize afterwards, because the third case may leave the top unchanged.
void DLMallocAllocator::AddSegment(char* base, size_t size)
{
    m_Footprint += size;
    if (m_Footprint > m_MaxFootprint)
        m_MaxFootprint = m_Footprint;
    // Lowered before any chunk is linked, because CheckLink would otherwise abort on a chunk from
    // a region below the old heap.
    if (!m_LeastAddress || base < m_LeastAddress)
        m_LeastAddress = base;
    if (!m_FirstSegment.m_Base) {
        m_FirstSegment = Segment{base, size, nullptr, 0};
        m_Top = reinterpret_cast<Chunk*>(base);
        m_TopSize = size - kTopFoot;
        WriteTopFence();
        return;
    }
    Segment* topSegment = SegmentHolding(m_Top);
    if (topSegment && topSegment->m_Base + topSegment->m_Size == base) {
        // The region follows the top's segment: the top grows into it.
        topSegment->m_Size += size;
        // The old fence now lies inside the top and becomes plain free space, so its 16 bytes are
        // gained as well.
        m_TopSize += size;
        WriteTopFence();
        return;
    }
    for (Segment* s = &m_FirstSegment; s; s = s->m_Next) {
        if (base + size != s->m_Base)
            continue;
        // The region precedes a segment: it joins in front, as one free chunk
        // merged with the segment's first chunk when that one is free.
        Chunk* first = reinterpret_cast<Chunk*>(s->m_Base);
        Chunk* chunk = reinterpret_cast<Chunk*>(base);
        s->m_Base = base;
        s->m_Size += size;
        if (first == m_Top) {
            m_Top = chunk;
            m_TopSize += size;
            WriteTopFence();
            return;
        }
        size_t chunkSize = size;
        if (!(first->m_Head & kInUse)) {
            UnlinkChunk(first);
            chunkSize += first->m_Head & ~kFlagBits;
        } else {
            // The segment's first chunk was marked as having an in-use predecessor. The new free
            // chunk now lies before it, so the flag goes and the foot records the size for
            // backward merging.
            first->m_Head &= ~kPrevInUse;
            first->m_PrevFoot = size;
        }
        chunk->m_Head = chunkSize | kPrevInUse;
        Chunk* next = reinterpret_cast<Chunk*>(base + chunkSize);
        next->m_PrevFoot = chunkSize;
        next->m_Head &= ~kPrevInUse;
        InsertChunk(chunk, chunkSize);
        return;
    }
    // Records come from m_Records, not from this heap, so tracking a segment does not call back
    // into the allocator while it is being changed.
    Segment* record = static_cast<Segment*>(m_Records.Allocate(sizeof(Segment)));
    if (!record) {
        // No record: the region can not be tracked and goes straight back.
        m_Footprint -= size;
        ReleaseSystemRange(base, size);
        return;
    }
    *record = Segment{base, size, m_FirstSegment.m_Next, 0};
    // The record goes in behind m_FirstSegment, which is a member of the allocator. Segment
    // release starts from its m_Next, so the first segment is never given back whole.
    m_FirstSegment.m_Next = record;
    // The old top stays behind its fence as a free chunk.
    Chunk* oldTop = m_Top;
    const size_t oldSize = m_TopSize;
    Chunk* fence = reinterpret_cast<Chunk*>(reinterpret_cast<char*>(oldTop) + oldSize);
    if (oldSize >= kMinChunk) {
        oldTop->m_Head = oldSize | kPrevInUse;
        fence->m_PrevFoot = oldSize;
        fence->m_Head &= ~kPrevInUse;
        InsertChunk(oldTop, oldSize);
    } else {
        // A top of only 16 bytes can't hold bin links, so it is marked in use for good, and the
        // fence must agree that its predecessor is in use.
        oldTop->m_Head = oldSize | kPrevInUse | kInUse;
        fence->m_Head |= kPrevInUse;
    }
    m_Top = reinterpret_cast<Chunk*>(base);
    m_TopSize = size - kTopFoot;
    WriteTopFence();
}

// Gives one large block its own region, outside the segments and bins. A chunk size of 0x40000
// takes a region of 0x50000 and yields a chunk of 0x4FFF0, leaving 16 bytes for the closing words.
void* DLMallocAllocator::DirectAllocate(size_t chunkSize)
{
    MemoryManager* manager = GetMemoryManager();
    if (!manager)
        return nullptr;
    const size_t size = RoundUp(chunkSize + 31, m_Granularity);
    const uint32 flags = VirtualFlags::Reserve | VirtualFlags::Commit | VirtualFlags::TopDown;
    char* region = static_cast<char*>(manager->AllocateSystemMemory(nullptr, size, flags, this, m_Provider));
    if (!region) {
        // Giving back idle segments may free enough address space for a second try.
        ReleaseUnusedLocked();
        region = static_cast<char*>(manager->AllocateSystemMemory(nullptr, size, flags, this, m_Provider));
    }
    if (!region)
        return nullptr;
    const size_t offset = 0; // regions start on the granularity, so the block is aligned
    Chunk* chunk = reinterpret_cast<Chunk*>(region + offset);
    const size_t chunkBytes = size - offset - kMemOffset;
    // The odd foot together with a clear kPrevInUse marks the chunk as direct. The remaining bits
    // hold the distance from the region's start to the chunk.
    chunk->m_PrevFoot = offset | 1;
    chunk->m_Head = chunkBytes | kInUse;
    // The two fence words after the chunk.
    size_t* fence = reinterpret_cast<size_t*>(reinterpret_cast<char*>(chunk) + chunkBytes);
    fence[0] = 7;
    fence[1] = 0;
    m_Footprint += size;
    if (m_Footprint > m_MaxFootprint)
        m_MaxFootprint = m_Footprint;
    if (!m_LeastAddress || region < m_LeastAddress)
        m_LeastAddress = region;
    return reinterpret_cast<char*>(chunk) + kMemOffset;
}

// The caller must make sure that chunkSize is below m_TopSize. The strict bound leaves at least 16
// bytes, so the top still has room for its header.
void* DLMallocAllocator::TakeFromTop(size_t chunkSize)
{
    Chunk* chunk = m_Top;
    m_Top = reinterpret_cast<Chunk*>(reinterpret_cast<char*>(chunk) + chunkSize);
    m_TopSize -= chunkSize;
    m_Top->m_Head = m_TopSize | kPrevInUse;
    chunk->m_Head = chunkSize | kPrevInUse | kInUse;
    return reinterpret_cast<char*>(chunk) + kMemOffset;
}

// In a segment, a clear kPrevInUse means the foot holds a chunk size, a multiple of 16, so bit 0
// can't be set there.
bool DLMallocAllocator::IsDirect(const Chunk* chunk)
{
    return !(chunk->m_Head & kPrevInUse) && (chunk->m_PrevFoot & 1);
}

// The segment's chunk must already be out of the bins, since its links vanish with the memory. On
// failure the list and the footprint stay as they were, and the caller puts the chunk back in a
// bin.
bool DLMallocAllocator::ReleaseSegment(Segment* previous, Segment* segment)
{
    const size_t size = segment->m_Size;
    if (!ReleaseSystemRange(segment->m_Base, size))
        return false;
    m_Footprint -= size;
    previous->m_Next = segment->m_Next;
    m_Records.Free(segment);
    return true;
}

void* DLMallocAllocator::SystemAllocate(size_t chunkSize)
{
    if ((m_Flags & 1) && chunkSize >= m_DirectThreshold)
        return DirectAllocate(chunkSize);
    MemoryManager* manager = GetMemoryManager();
    if (!manager)
        return nullptr;
    // The extra 17 bytes make a fresh top strictly larger than the chunk after the fence is taken
    // off. A chunk of 65504 fits one 64K region with a top of 65520; 65520 needs 128K.
    const size_t size = RoundUp(chunkSize + kTopFoot + 1, m_Granularity);
    const uint32 flags = VirtualFlags::Reserve | VirtualFlags::Commit;
    char* region = static_cast<char*>(manager->AllocateSystemMemory(nullptr, size, flags, this, m_Provider));
    if (!region)
        return nullptr;
    AddSegment(region, size);
    // The top may not have grown: the region may have joined in front of another segment, where it
    // is now a free chunk in a bin.
    if (m_TopSize <= chunkSize)
        return TakeFromBins(chunkSize);
    return TakeFromTop(chunkSize);
}

void* DLMallocAllocator::AllocateLocked(size_t request)
{
    if (request >= kLargestRequest)
        return nullptr;
    const size_t chunkSize = ChunkSizeFor(request);
    if (void* block = TakeFromBins(chunkSize))
        return block;
    if (m_Top && chunkSize < m_TopSize && !((m_Flags & 1) && chunkSize >= m_DirectThreshold))
        return TakeFromTop(chunkSize);
    return SystemAllocate(chunkSize);
}

// A segment can consist of several adjoining system regions, so the range is queried and freed one
// region at a time. The footprint is left to the caller.
bool DLMallocAllocator::ReleaseSystemRange(char* base, size_t size)
{
    MemoryManager* manager = GetMemoryManager();
    if (!manager)
        return false;
    char* address = base;
    while (address < base + size) {
        RegionInfo info;
        // A region must be a whole committed reservation that starts here.
        if (!manager->QuerySystemMemory(address, info, m_Provider) || info.m_State != 3 ||
            info.m_AllocationBase != address || info.m_Base != address)
            return false;
        size_t regionSize = info.m_Size;
        manager->FreeSystemMemory(address, regionSize, 2, this, m_Provider);
        address += regionSize;
    }
    return true;
}

void DLMallocAllocator::FreeLocked(void* block)
{
    Chunk* chunk = reinterpret_cast<Chunk*>(static_cast<char*>(block) - kMemOffset);
    size_t size = chunk->m_Head & ~kFlagBits;
    // Not in use means the chunk is already free, and the call does nothing.
    if (!(chunk->m_Head & kInUse))
        return;
    if (IsDirect(chunk)) {
        // A direct region goes back as a whole.
        const size_t offset = chunk->m_PrevFoot & ~size_t(1);
        char* region = reinterpret_cast<char*>(chunk) - offset;
        const size_t regionSize = offset + size + kMemOffset;
        if (ReleaseSystemRange(region, regionSize))
            m_Footprint -= regionSize;
        return;
    }
    char* base = reinterpret_cast<char*>(chunk);
    if (!(chunk->m_Head & kPrevInUse)) {
        // The foot is read only when kPrevInUse is clear; otherwise it holds the previous block's
        // data.
        const size_t previousSize = chunk->m_PrevFoot;
        Chunk* previous = reinterpret_cast<Chunk*>(base - previousSize);
        if (reinterpret_cast<char*>(previous) < m_LeastAddress)
            HeapCorrupted();
        UnlinkChunk(previous);
        chunk = previous;
        base = reinterpret_cast<char*>(chunk);
        size += previousSize;
    }
    Chunk* next = reinterpret_cast<Chunk*>(base + size);
    // A chunk that touches the top joins it and never enters a bin.
    if (next == m_Top) {
        m_Top = chunk;
        m_TopSize += size;
        m_Top->m_Head = m_TopSize | kPrevInUse;
        if (m_TopSize > m_TrimCheck)
            TrimLocked(0);
        return;
    }
    // The fence is marked in use, so this merge can't run past the segment's end.
    if (!(next->m_Head & kInUse)) {
        UnlinkChunk(next);
        size += next->m_Head & ~kFlagBits;
        next = reinterpret_cast<Chunk*>(base + size);
    }
    chunk->m_Head = size | kPrevInUse;
    next->m_PrevFoot = size;
    next->m_Head &= ~kPrevInUse;
    // A chunk that fills a later segment up to its fence lets the whole segment go. It is not in a
    // bin yet, so nothing has to be unlinked. With a threshold of 64K, a 64K segment does not
    // qualify, as its chunk is at most 0xFFF0; it waits for ReleaseUnusedLocked.
    if (size >= m_SegmentReleaseThreshold) {
        Segment* previousSegment = &m_FirstSegment;
        for (Segment* s = m_FirstSegment.m_Next; s; previousSegment = s, s = s->m_Next) {
            if (s->m_Base == base && base + size == s->m_Base + s->m_Size - kTopFoot) {
                if (ReleaseSegment(previousSegment, s))
                    return;
                break;
            }
        }
    }
    InsertChunk(chunk, size);
}

// Shrinks the top's segment from its end, keeping more than pad bytes in the top, then releases
// idle segments. The result tells only whether the top shrank.
bool DLMallocAllocator::TrimLocked(size_t pad)
{
    bool released = false;
    Segment* segment = m_Top ? SegmentHolding(m_Top) : nullptr;
    if (segment && m_TopSize > pad + kTopFoot) {
        // Counts whole granules beyond the part to keep. A top of 0x20FFF0 with no pad gives
        // 0x200000, which leaves 0xFFF0. The test above keeps the subtraction from wrapping.
        const size_t extra = ((m_TopSize - pad - 17 + m_Granularity) / m_Granularity - 1) * m_Granularity;
        char* end = segment->m_Base + segment->m_Size;
        char* target = end - extra;
        MemoryManager* manager = GetMemoryManager();
        // Only whole regions at the segment's end can go back.
        char* cut = nullptr;
        for (char* address = segment->m_Base; manager && address < end;) {
            RegionInfo info;
            if (!manager->QuerySystemMemory(address, info, m_Provider) || info.m_Size == 0)
                break;
            // The cut is the first region start at or after the target, so less than extra may be
            // released. It must also lie beyond the top's header, which stays in place.
            if (address >= target && address > reinterpret_cast<char*>(m_Top) + kMinChunk) {
                cut = address;
                break;
            }
            address += info.m_Size;
        }
        if (extra > 0 && cut && ReleaseSystemRange(cut, size_t(end - cut))) {
            const size_t given = size_t(end - cut);
            segment->m_Size -= given;
            m_TopSize -= given;
            m_Footprint -= given;
            WriteTopFence();
            released = true;
        }
    }
    ReleaseUnusedLocked();
    // Stops FreeLocked from repeating a fruitless walk at every free into a large top.
    // SetAggressiveRelease(true) sets a finite limit again.
    if (!released)
        m_TrimCheck = ~size_t(0);
    return released;
}

uint32 DLMallocAllocator::ReleaseUnusedLocked()
{
    uint32 count = 0;
    Segment* previous = &m_FirstSegment;
    for (Segment* s = m_FirstSegment.m_Next; s;) {
        // Read beforehand, because ReleaseSegment frees the record.
        Segment* next = s->m_Next;
        Chunk* first = reinterpret_cast<Chunk*>(s->m_Base);
        const size_t size = first->m_Head & ~kFlagBits;
        // A segment is idle when its first chunk is free and reaches right up to the fence.
        if (first != m_Top && !(first->m_Head & kInUse) && s->m_Base + size == s->m_Base + s->m_Size - kTopFoot) {
            UnlinkChunk(first);
            if (ReleaseSegment(previous, s)) {
                ++count;
                s = next;
                continue;
            }
            InsertChunk(first, size);
        }
        previous = s;
        s = next;
    }
    return count;
}

// Tries to keep the block where it is by splitting it, growing into the top or absorbing a free
// neighbour, and otherwise copies it to a new one. When no memory is found it returns null and the
// old block stays valid.
void* DLMallocAllocator::ReallocateLocked(void* block, size_t size)
{
    if (size >= kLargestRequest)
        return nullptr;
    Chunk* chunk = reinterpret_cast<Chunk*>(static_cast<char*>(block) - kMemOffset);
    const size_t old = chunk->m_Head & ~kFlagBits;
    const size_t needed = ChunkSizeFor(size);
    const bool direct = IsDirect(chunk);
    const size_t usable = old - (direct ? kDirectOverhead - kOverhead : 0);
    if (direct) {
        // A direct block stays put unless it must grow or would be at most half used. With 0x4FFE8
        // usable, a need of 0x28000 stays and 0x27FF0 moves.
        if (needed <= usable && needed * 2 > usable)
            return block;
    } else if (needed <= old) {
        SplitInUse(chunk, needed);
        return block;
    } else {
        char* base = reinterpret_cast<char*>(chunk);
        Chunk* next = reinterpret_cast<Chunk*>(base + old);
        if (next == m_Top && old + m_TopSize > needed) {
            const size_t total = old + m_TopSize;
            chunk->m_Head = needed | (chunk->m_Head & kPrevInUse) | kInUse;
            m_Top = reinterpret_cast<Chunk*>(base + needed);
            m_TopSize = total - needed;
            m_Top->m_Head = m_TopSize | kPrevInUse;
            return block;
        }
        if (next != m_Top && !(next->m_Head & kInUse)) {
            const size_t nextSize = next->m_Head & ~kFlagBits;
            // A 48-byte chunk that must become 112 can absorb a free neighbour of 96; of the 144
            // bytes, SplitInUse gives the last 32 back.
            if (old + nextSize >= needed) {
                UnlinkChunk(next);
                const size_t total = old + nextSize;
                chunk->m_Head = total | (chunk->m_Head & kPrevInUse) | kInUse;
                // The absorbed neighbour was free, so the chunk after it must now see an in-use
                // predecessor. If SplitInUse frees a tail, FreeLocked clears the flag again.
                reinterpret_cast<Chunk*>(base + total)->m_Head |= kPrevInUse;
                SplitInUse(chunk, needed);
                return block;
            }
        }
    }
    void* fresh = AllocateLocked(size);
    if (!fresh)
        return nullptr;
    // Together with the amount taken off above, this leaves the chunk size less 8, or less 16 for
    // a direct chunk, which is all the block could hold.
    const size_t keep = usable - kOverhead;
    std::memcpy(fresh, block, keep < size ? keep : size);
    FreeLocked(block);
    return fresh;
}

// Allocates enough extra to slide the block up to an aligned address, then frees the space in
// front and behind. The result can be passed to FreeLocked like any other block.
void* DLMallocAllocator::AlignedLocked(size_t size, size_t alignment)
{
    if (alignment <= kAlignment)
        return AllocateLocked(size);
    if (alignment & (alignment - 1))
        alignment = size_t(1) << (64 - __builtin_clzll(alignment));
    if (size >= kLargestRequest - alignment)
        return nullptr;
    const size_t needed = ChunkSizeFor(size);
    char* memory = static_cast<char*>(AllocateLocked(needed + alignment + kMinChunk));
    if (!memory)
        return nullptr;
    Chunk* chunk = reinterpret_cast<Chunk*>(memory - kMemOffset);
    if (reinterpret_cast<uintptr_t>(memory) % alignment != 0) {
        char* aligned = reinterpret_cast<char*>(RoundUp(reinterpret_cast<uintptr_t>(memory), alignment));
        Chunk* target = reinterpret_cast<Chunk*>(aligned - kMemOffset);
        // The space in front must be able to stand as a free chunk. With alignment 64 and a chunk
        // at 0x1020, the first target 0x1030 leaves only 16 bytes, so it moves to 0x1070 and the
        // block starts at 0x1080.
        if (reinterpret_cast<char*>(target) - reinterpret_cast<char*>(chunk) < ptrdiff_t(kMinChunk))
            target = reinterpret_cast<Chunk*>(reinterpret_cast<char*>(target) + alignment);
        const size_t lead = size_t(reinterpret_cast<char*>(target) - reinterpret_cast<char*>(chunk));
        const size_t whole = chunk->m_Head & ~kFlagBits;
        const bool direct = IsDirect(chunk);
        if (direct) {
            // A direct region can't be split, so the skipped bytes are added to the stored offset,
            // from which FreeLocked finds the region's start.
            target->m_PrevFoot = (chunk->m_PrevFoot & ~size_t(1)) + lead + 1;
            target->m_Head = (whole - lead) | kInUse;
            return reinterpret_cast<char*>(target) + kMemOffset;
        }
        // Both headers must be complete before FreeLocked runs, since it reads the front chunk's
        // size and then clears kPrevInUse in the target.
        target->m_Head = (whole - lead) | kPrevInUse | kInUse;
        chunk->m_Head = lead | (chunk->m_Head & kPrevInUse) | kInUse;
        FreeLocked(reinterpret_cast<char*>(chunk) + kMemOffset);
        chunk = target;
    }
    const bool direct = IsDirect(chunk);
    if (!direct)
        SplitInUse(chunk, needed);
    return reinterpret_cast<char*>(chunk) + kMemOffset;
}

void* DLMallocAllocator::Allocate(size_t size)
{
    SpinLockGuard guard(&m_OperationLock);
    return AllocateLocked(size);
}

void* DLMallocAllocator::AllocateAligned(size_t size, size_t alignment)
{
    SpinLockGuard guard(&m_OperationLock);
    return AlignedLocked(size, alignment);
}

void* DLMallocAllocator::Reallocate(void* block, size_t size)
{
    // Allocate and Free take m_OperationLock themselves, so these cases are handled before the
    // guard.
    if (!block)
        return Allocate(size);
    if (size == 0) {
        Free(block);
        return nullptr;
    }
    SpinLockGuard guard(&m_OperationLock);
    return ReallocateLocked(block, size);
}

void* DLMallocAllocator::ReallocateAligned(void* block, size_t size, size_t alignment)
{
    if (!block)
        return AllocateAligned(size, alignment);
    if (size == 0) {
        Free(block);
        return nullptr;
    }
    SpinLockGuard guard(&m_OperationLock);
    if (alignment <= kAlignment || reinterpret_cast<uintptr_t>(block) % alignment == 0) {
        void* same = ReallocateLocked(block, size);
        if (!same || reinterpret_cast<uintptr_t>(same) % (alignment ? alignment : 1) == 0)
            return same;
        // The resize may have moved the block and freed the old one, so the copy below must read
        // from the new place.
        block = same;
    }
    void* fresh = AlignedLocked(size, alignment);
    if (!fresh)
        return nullptr;
    size_t overhead = 0;
    Chunk* chunk = reinterpret_cast<Chunk*>(static_cast<char*>(block) - kMemOffset);
    const bool direct = IsDirect(chunk);
    overhead = direct ? kDirectOverhead : kOverhead;
    const size_t keep = (chunk->m_Head & ~kFlagBits) - overhead;
    std::memcpy(fresh, block, keep < size ? keep : size);
    FreeLocked(block);
    return fresh;
}

void DLMallocAllocator::Free(void* block)
{
    if (!block)
        return;
    SpinLockGuard guard(&m_OperationLock);
    FreeLocked(block);
}

size_t DLMallocAllocator::GetMaxBlockSize()
{
    return size_t(GetSystemInfo().m_AddressSpan);
}

// Returns the whole chunk size, not the requested size; subtracting overhead gives the usable
// bytes. A request of 100 gives 112 with overhead 8, so 104. Null or a free chunk gives 0.
size_t DLMallocAllocator::GetBlockSize(void* block, size_t* overhead)
{
    if (overhead)
        *overhead = 0;
    if (!block)
        return 0;
    SpinLockGuard guard(&m_OperationLock);
    const Chunk* chunk = reinterpret_cast<const Chunk*>(static_cast<char*>(block) - kMemOffset);
    if (!(chunk->m_Head & kInUse))
        return 0;
    const bool direct = IsDirect(chunk);
    if (overhead)
        *overhead = direct ? kDirectOverhead : kOverhead;
    return chunk->m_Head & ~kFlagBits;
}

void DLMallocAllocator::Trim()
{
    SpinLockGuard guard(&m_OperationLock);
    TrimLocked(0);
}

uint32 DLMallocAllocator::ReleaseUnusedSegments()
{
    SpinLockGuard guard(&m_OperationLock);
    return ReleaseUnusedLocked();
}

// Switching on lets FreeLocked trim the top once it exceeds one granule. Switching off raises the
// segment limit beyond any chunk size, so FreeLocked keeps empty segments, though
// ReleaseUnusedLocked can still return them.
void DLMallocAllocator::SetAggressiveRelease(bool on)
{
    SpinLockGuard guard(&m_OperationLock);
    if (on) {
        m_TrimThreshold = m_Granularity;
        m_TrimCheck = m_Granularity;
        m_SegmentReleaseThreshold = m_Granularity;
    } else {
        m_SegmentReleaseThreshold = ~size_t(0);
    }
}

uint32 DLMallocAllocator::GetSegmentCount()
{
    SpinLockGuard guard(&m_OperationLock);
    uint32 count = 0;
    for (Segment* s = &m_FirstSegment; s; s = s->m_Next)
        if (s->m_Base)
            ++count;
    return count;
}

// Walks the chunks of each segment and then the bins, and returns false at the first mismatch.
// Both walks must find the same number of free chunks, so a free chunk missing from the bins is
// noticed too.
bool DLMallocAllocator::CheckHeap()
{
    SpinLockGuard guard(&m_OperationLock);
    size_t freeInSegments = 0;
    bool sawTop = m_Top == nullptr;
    for (Segment* s = &m_FirstSegment; s; s = s->m_Next) {
        if (!s->m_Base)
            continue;
        char* end = s->m_Base + s->m_Size - kTopFoot;
        char* p = s->m_Base;
        bool previousInUse = true;
        while (p < end) {
            const Chunk* chunk = reinterpret_cast<const Chunk*>(p);
            if (chunk == m_Top) {
                if (p + m_TopSize != end || !(chunk->m_Head & kPrevInUse))
                    return false;
                sawTop = true;
                p = end;
                break;
            }
            const size_t size = chunk->m_Head & ~kFlagBits;
            // The limit is 16 and not kMinChunk, because AddSegment can leave a 16-byte in-use
            // remnant of an old top.
            if (size < 16 || size % kAlignment != 0 || p + size > end)
                return false;
            if (bool(chunk->m_Head & kPrevInUse) != previousInUse)
                return false;
            const bool inUse = chunk->m_Head & kInUse;
            if (!inUse) {
                if (!previousInUse)
                    return false; // two free neighbours were not merged
                if (reinterpret_cast<const Chunk*>(p + size)->m_PrevFoot != size)
                    return false;
                ++freeInSegments;
            }
            previousInUse = inUse;
            p += size;
        }
        if (p != end)
            return false;
        const Chunk* fence = reinterpret_cast<const Chunk*>(end);
        if ((fence->m_Head & ~kFlagBits) != kTopFoot || !(fence->m_Head & kInUse))
            return false;
    }
    size_t inBins = 0;
    for (uint32 i = 0; i < kSmallBins + kLargeBins; ++i) {
        Chunk* head = &m_Bins[i];
        for (Chunk* c = head->m_Forward; c != head; c = c->m_Forward) {
            if (c->m_Forward->m_Back != c || (c->m_Head & kInUse) || BinIndex(c->m_Head & ~kFlagBits) != i)
                return false;
            // Also ends the walk if a damaged ring never returns to its head.
            if (++inBins > freeInSegments)
                return false;
        }
    }
    return sawTop && inBins == freeInSegments;
}

} // namespace Pivra
