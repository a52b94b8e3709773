/*
 * Hands out address space from one large inaccessible mapping and keeps the books on it in a map
 * ordered by offset. The public functions take the window's mutex and then call the helpers, which
 * expect it to be held; the mutex is not recursive, so a helper must not call back into a public
 * function. ToOffset turns an address into an offset and creates the window on first use. Access
 * rights change through mprotect, while the per-page flags record the same state for queries, so
 * the two must be updated together.
 */
#include "platform/VirtualMemory.h"

#include <map>
#include <mutex>
#include <vector>

#include <sys/mman.h>

namespace Platform {

namespace {

// m_Size is a multiple of kVirtualGranularity and m_Committed holds one flag for each page of it:
// 65536 bytes give 16 flags.
struct SReservation {
    size_t m_Size = 0;
    std::vector<bool> m_Committed; // one flag per page
};

// The reservations never overlap, since RangeFree is checked before one is added; the searches by
// neighbouring entry rely on that.
struct SWindow {
    std::mutex m_Mutex;
    char* m_Base = nullptr;
    // Set before the mapping is attempted, so a failed mmap is not repeated and later calls keep
    // getting null.
    bool m_Tried = false;
    std::map<uintptr_t, SReservation> m_Reservations; // by offset from the base
};

SWindow& Window()
{
    // Never deleted, so code that runs while static objects are destroyed can still use the
    // window.
    static SWindow* window = new SWindow; // lives until the process ends
    return *window;
}

// Reserves the window once; the caller holds the mutex.
char* EnsureWindow(SWindow& window)
{
    if (!window.m_Tried) {
        window.m_Tried = true;
        // mmap aligns only to the system's page size. The extra granule leaves room to round the
        // base up to 64 KiB and still have the full window behind it: a raw address ending in
        // 0x1000 moves up by 0xF000, less than the granule added.
        size_t span = size_t(kVirtualWindowSize) + kVirtualGranularity;
        void* raw = ::mmap(nullptr, span, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (raw != MAP_FAILED) {
            uintptr_t aligned = (reinterpret_cast<uintptr_t>(raw) + kVirtualGranularity - 1) &
                                ~uintptr_t(kVirtualGranularity - 1);
            window.m_Base = reinterpret_cast<char*>(aligned);
        }
    }
    return window.m_Base;
}

// The reservation holding offset, or end().
std::map<uintptr_t, SReservation>::iterator FindReservation(SWindow& window, uintptr_t offset)
{
    // upper_bound gives the first reservation that starts after offset, so the one before it is
    // the only candidate. Its end is exclusive: a block at 65536 of size 65536 holds 131071 but
    // not 131072.
    auto it = window.m_Reservations.upper_bound(offset);
    if (it == window.m_Reservations.begin())
        return window.m_Reservations.end();
    --it;
    return offset < it->first + it->second.m_Size ? it : window.m_Reservations.end();
}

// Whether [offset, offset + size) lies in the window and touches no reservation. As the
// reservations are disjoint, only the nearest one on each side needs a look; blocks that merely
// adjoin the range do not count as overlap.
bool RangeFree(SWindow& window, uintptr_t offset, size_t size)
{
    if (offset + size > kVirtualWindowSize || offset + size < offset)
        return false;
    auto it = window.m_Reservations.lower_bound(offset);
    if (it != window.m_Reservations.end() && it->first < offset + size)
        return false;
    if (it != window.m_Reservations.begin()) {
        --it;
        if (it->first + it->second.m_Size > offset)
            return false;
    }
    return true;
}

// Fails when there is no window or the address lies outside it. The test a < b comes first because
// the unsigned difference would wrap around for an address below the base.
bool ToOffset(SWindow& window, const void* address, uintptr_t& offset)
{
    char* base = EnsureWindow(window);
    if (!base)
        return false;
    uintptr_t a = reinterpret_cast<uintptr_t>(address);
    uintptr_t b = reinterpret_cast<uintptr_t>(base);
    if (a < b || a - b >= kVirtualWindowSize)
        return false;
    offset = a - b;
    return true;
}

// Sets the pages of [offset, offset + size) of one reservation committed or
// not; false when the range leaves the reservation.
bool SetCommitted(SWindow& window, const void* address, size_t size, bool commit)
{
    uintptr_t offset = 0;
    if (size == 0 || !ToOffset(window, address, offset))
        return false;
    // The range grows outwards to whole pages, so a few bytes can touch two: offset 65546 with
    // size 4096 covers 65536 up to 73728. Decommitting part of a page therefore drops all of that
    // page.
    uintptr_t first = offset & ~uintptr_t(kVirtualPageSize - 1);
    uintptr_t last = (offset + size + kVirtualPageSize - 1) & ~uintptr_t(kVirtualPageSize - 1);
    // Only one reservation is looked up, so a range that runs on into an adjoining one is refused
    // even if both are reserved.
    auto it = FindReservation(window, first);
    if (it == window.m_Reservations.end() || last > it->first + it->second.m_Size)
        return false;
    char* start = window.m_Base + first;
    size_t length = last - first;
    if (commit) {
        if (::mprotect(start, length, PROT_READ | PROT_WRITE) != 0)
            return false;
    } else {
        ::madvise(start, length, MADV_DONTNEED);
        if (::mprotect(start, length, PROT_NONE) != 0)
            return false;
    }
    // The flags change only after mprotect succeeded. They are indexed from the reservation's own
    // start, not from the window's.
    for (uintptr_t page = (first - it->first) / kVirtualPageSize; page < (last - it->first) / kVirtualPageSize; ++page)
        it->second.m_Committed[page] = commit;
    return true;
}

} // namespace

char* GetVirtualWindow()
{
    SWindow& window = Window();
    std::lock_guard<std::mutex> guard(window.m_Mutex);
    return EnsureWindow(window);
}

// Goes through ToOffset, so even this question reserves the window if nothing has done so yet.
bool IsInVirtualWindow(const void* address)
{
    SWindow& window = Window();
    std::lock_guard<std::mutex> guard(window.m_Mutex);
    uintptr_t offset = 0;
    return ToOffset(window, address, offset);
}

void* ReserveVirtual(void* address, size_t size)
{
    // Checked before rounding, so that a huge size cannot wrap around to a small one.
    if (size == 0 || size > kVirtualWindowSize)
        return nullptr;
    SWindow& window = Window();
    std::lock_guard<std::mutex> guard(window.m_Mutex);
    if (!EnsureWindow(window))
        return nullptr;
    // Rounds up to whole granules: 100000 bytes become 131072.
    size_t rounded = (size + kVirtualGranularity - 1) & ~size_t(kVirtualGranularity - 1);
    uintptr_t offset = 0;
    if (address) {
        if (!ToOffset(window, address, offset))
            return nullptr;
        offset &= ~uintptr_t(kVirtualGranularity - 1);
        if (!RangeFree(window, offset, rounded))
            return nullptr;
    } else {
        // First gap that holds the request; the window's first granule stays
        // unused so that offset 0 never names a block.
        offset = kVirtualGranularity;
        // The map is walked in ascending order, moving offset past each block in the way. With one
        // block at 65536 of size 65536, a request for 131072 bytes finds no room before it and
        // lands at offset 131072.
        for (const auto& [start, reservation] : window.m_Reservations) {
            if (start >= offset + rounded)
                break;
            uintptr_t end = start + reservation.m_Size;
            if (end > offset)
                offset = end;
        }
        // The walk does not look at the window's end, so this check refuses a candidate that would
        // run past it.
        if (!RangeFree(window, offset, rounded))
            return nullptr;
    }
    // RangeFree has shown that no entry starts here, so the lookup creates a new one. Its pages
    // start out uncommitted, matching the window's PROT_NONE.
    SReservation& reservation = window.m_Reservations[offset];
    reservation.m_Size = rounded;
    reservation.m_Committed.assign(rounded / kVirtualPageSize, false);
    return window.m_Base + offset;
}

bool CommitVirtual(void* address, size_t size)
{
    SWindow& window = Window();
    std::lock_guard<std::mutex> guard(window.m_Mutex);
    return SetCommitted(window, address, size, true);
}

bool DecommitVirtual(void* address, size_t size)
{
    SWindow& window = Window();
    std::lock_guard<std::mutex> guard(window.m_Mutex);
    return SetCommitted(window, address, size, false);
}

// Accepts only the exact start of a reservation; an address further inside finds no map entry and
// returns false. Committed pages need no decommit first, as the whole block is made inaccessible
// here.
bool ReleaseVirtual(void* base)
{
    SWindow& window = Window();
    std::lock_guard<std::mutex> guard(window.m_Mutex);
    uintptr_t offset = 0;
    if (!ToOffset(window, base, offset))
        return false;
    auto it = window.m_Reservations.find(offset);
    if (it == window.m_Reservations.end())
        return false;
    char* start = window.m_Base + offset;
    ::madvise(start, it->second.m_Size, MADV_DONTNEED);
    ::mprotect(start, it->second.m_Size, PROT_NONE);
    window.m_Reservations.erase(it);
    return true;
}

bool QueryVirtual(const void* address, SVirtualRegion& out)
{
    SWindow& window = Window();
    std::lock_guard<std::mutex> guard(window.m_Mutex);
    uintptr_t offset = 0;
    if (!ToOffset(window, address, offset))
        return false;
    // The answer starts at the page of the address, not at the start of its run, so asking about
    // the third page of a run reports only the pages from there on.
    uintptr_t page = offset & ~uintptr_t(kVirtualPageSize - 1);
    out = SVirtualRegion{};
    out.m_Base = window.m_Base + page;
    auto it = FindReservation(window, page);
    if (it == window.m_Reservations.end()) {
        // Free space reaches to the next reservation, or to the window's end when none follows.
        auto next = window.m_Reservations.upper_bound(page);
        uintptr_t end = next == window.m_Reservations.end() ? uintptr_t(kVirtualWindowSize) : next->first;
        out.m_Size = end - page;
        out.m_State = EVirtualState::Free;
        return true;
    }
    const SReservation& reservation = it->second;
    size_t index = (page - it->first) / kVirtualPageSize;
    bool committed = reservation.m_Committed[index];
    size_t end = index;
    // Counts equal flags up to the end of this reservation; an adjoining reservation in the same
    // state is not merged in.
    while (end < reservation.m_Committed.size() && reservation.m_Committed[end] == committed)
        ++end;
    out.m_Reservation = window.m_Base + it->first;
    out.m_Size = (end - index) * kVirtualPageSize;
    out.m_State = committed ? EVirtualState::Committed : EVirtualState::Reserved;
    return true;
}

size_t GetVirtualReservationCount()
{
    SWindow& window = Window();
    std::lock_guard<std::mutex> guard(window.m_Mutex);
    return window.m_Reservations.size();
}

} // namespace Platform
