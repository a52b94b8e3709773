#pragma once
// Address space for the base library's own memory layer. One window of
// 4 GiB is reserved on first use; every reservation is carved from it, so
// 32-bit offsets from the window's base describe any address it hands out.
// Reservations, commits and releases follow the Windows model: reserve a
// range, commit pages of it, decommit them, release the whole range by its base.
#include "platform/PlatformTypes.h"

#include <cstddef>

namespace Platform {

constexpr uint64 kVirtualWindowSize = uint64(1) << 32;
constexpr uint32 kVirtualGranularity = 65536;
constexpr uint32 kVirtualPageSize = 4096;

// State of one region as the query reports it.
enum class EVirtualState : uint32 { Free = 0, Reserved = 1, Committed = 3 };

struct SVirtualRegion {
    void* m_Base = nullptr;       // first page of the region asked about
    void* m_Reservation = nullptr; // base of its reservation (null when free)
    size_t m_Size = 0;            // bytes of the run of pages in the same state
    EVirtualState m_State = EVirtualState::Free;
};

// The window's first byte (reserved on the first call; null when it can not be).
char* GetVirtualWindow();
// Whether an address lies inside the window.
bool IsInVirtualWindow(const void* address);
// Reserves size bytes (rounded up to the granularity) at address (rounded
// down to the granularity) or, with null, wherever the window has room.
void* ReserveVirtual(void* address, size_t size);
// Commits the pages of [address, address + size) read-write; all of them
// must lie in one reservation.
bool CommitVirtual(void* address, size_t size);
// Drops the pages' contents and makes them inaccessible; the range stays reserved.
bool DecommitVirtual(void* address, size_t size);
// Gives back the whole reservation that starts at base.
bool ReleaseVirtual(void* base);
// Describes the region of an address inside the window; false outside it.
bool QueryVirtual(const void* address, SVirtualRegion& out);
// Number of reservations held now.
size_t GetVirtualReservationCount();

} // namespace Platform
