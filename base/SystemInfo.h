#pragma once
// What the base library knows about the machine, gathered once per process,
// and its small time and process operations.
#include "platform/PlatformTypes.h"

namespace Pivra {

struct SystemInfo {
    uint32 m_ProcessorCount = 0;
    uint32 m_ProcessorCountForMask = 0;
    uint32 m_CacheLineSize = 0;
    int32 m_Level1CacheKB = 0;
    int32 m_Level2CacheKB = 0;
    int32 m_Level3CacheKB = 0;
    uint32 m_AllocationGranularity = 0;
    uint64 m_AddressSpan = 0;
    const void* m_LowestAddress = nullptr;
    const void* m_HighestAddress = nullptr;
    uint32 m_Family = 0;
    uint32 m_Model = 0;
    uint32 m_Vendor = 0;
    // NUL-separated texts ended by an empty one.
    char m_Roots[255] = {};

    bool RefreshRoots();
};

// Fills a record from the machine (the processor identification through the platform).
void GatherSystemInfo(SystemInfo& info);
const SystemInfo& GetSystemInfo();
uint32 GetAllocationGranularity();

// The vendor number of a 12-character vendor text (9 for an unlisted one).
uint32 VendorFromText(const char* text);
// Whether an extended leaf may be asked for on this vendor and signature.
bool IsExtendedLeafAvailable(uint32 vendor, uint32 family, uint32 model, uint32 leaf);
// Reads the cache sizes from the descriptors of leaf 2; leaves the record's
// sizes alone when a descriptor is unknown.
void DecodeCacheDescriptors(SystemInfo& info);

struct TimeRecord {
    int32 m_Second;
    int32 m_Minute;
    int32 m_Hour;
    int32 m_Day;
    int32 m_Month;
    int32 m_Year;
    int32 m_DayOfWeek;
    int32 m_Millisecond;
    int32 m_DaylightSaving;
};

const char* GetVersionText();
int64 GetTime(int64* out = nullptr);
int64 GetPerformanceCounter();
int64 GetPerformanceFrequency();
int64 GetMicroseconds();
bool GetLocalTime(TimeRecord& record);
int64 FileTimeToSeconds(int64 fileTime);
// The program's file name after the last '/', at most size characters (the buffer holds size + 1).
char* GetModuleName(char* buffer, uint32 size);
bool IsBadReadRange(const void* address, uint64 length);
bool IsBadWriteRange(const void* address, uint64 length);

} // namespace Pivra
