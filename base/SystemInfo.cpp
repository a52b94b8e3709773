#include "base/SystemInfo.h"

#include "platform/Clock.h"
#include "platform/LocalTime.h"
#include "platform/SystemInfo.h"
#include "platform/Thread.h"
#include "platform/VirtualMemory.h"

#include <atomic>
#include <cstring>
#include <string>

namespace Pivra {

namespace {

SystemInfo g_SystemInfo;
std::atomic<int64> g_PerformanceFrequency{0};
std::atomic<bool> g_FrequencyAsked{false};

struct VendorText {
    const char* m_Text;
    uint32 m_Number;
};

const VendorText kVendors[] = {
    {"AuthenticAMD", 0}, {"AMD ISBETTER", 0}, {"GenuineIntel", 1}, {"Geode By NSC", 2},
    {"UMC UMC UMC ", 3}, {"CyrixInstead", 4}, {"NexGenDriven", 5}, {"CentaurHauls", 6},
    {"RiseRiseRise", 7}, {"GenuineTMx86", 8}, {"TransmetaCPU", 8},
};

enum CacheKind { L1Instruction, L1Data, Trace, L2, L3, Recognised, CacheKinds };

struct Descriptor {
    uint8 m_Code;
    uint8 m_Kind;
    int32 m_Value;
};

const Descriptor kDescriptors[] = {
    {0x06, L1Instruction, 8}, {0x08, L1Instruction, 16}, {0x15, L1Instruction, 16}, {0x77, L1Instruction, 16},
    {0x0A, L1Data, 8}, {0x66, L1Data, 8}, {0x0C, L1Data, 16}, {0x10, L1Data, 16}, {0x67, L1Data, 16},
    {0x68, L1Data, 32}, {0x70, Trace, 12}, {0x71, Trace, 16}, {0x72, Trace, 32}, {0x1A, L2, 96},
    {0x39, L2, 128}, {0x41, L2, 128}, {0x79, L2, 128}, {0x81, L2, 128}, {0x3C, L2, 256}, {0x42, L2, 256},
    {0x7A, L2, 256}, {0x7E, L2, 256}, {0x82, L2, 256}, {0x43, L2, 512}, {0x7B, L2, 512}, {0x83, L2, 512},
    {0x44, L2, 1024}, {0x7C, L2, 1024}, {0x84, L2, 1024}, {0x45, L2, 2048}, {0x85, L2, 2048},
    {0x22, L3, 512}, {0x23, L3, 1024}, {0x25, L3, 2048}, {0x88, L3, 2048}, {0x29, L3, 4096},
    {0x89, L3, 4096}, {0x8A, L3, 8192}, {0x8D, L3, 3072}, {0x01, Recognised, 0}, {0x02, Recognised, 0},
    {0x50, Recognised, 0}, {0x51, Recognised, 0}, {0x52, Recognised, 0}, {0x90, Recognised, 0},
    {0x96, Recognised, 0}, {0x9B, Recognised, 0}, {0x03, Recognised, 0}, {0x04, Recognised, 0},
    {0x5B, Recognised, 0}, {0x5C, Recognised, 0}, {0x5D, Recognised, 0},
};

void FillRoots(SystemInfo& info)
{
    std::memset(info.m_Roots, 0, sizeof(info.m_Roots));
    // The network prefix, then the one root of a Linux file system.
    std::memcpy(info.m_Roots, "\\\\", 2);
    info.m_Roots[3] = '/';
}

} // namespace

uint32 VendorFromText(const char* text)
{
    for (const VendorText& vendor : kVendors)
        if (std::memcmp(vendor.m_Text, text, 13) == 0)
            return vendor.m_Number;
    return 9;
}

bool IsExtendedLeafAvailable(uint32 vendor, uint32 family, uint32 model, uint32 leaf)
{
    switch (vendor) {
    case 0:
        if (family < 5 || (family == 5 && model < 6))
            return false;
        break;
    case 1:
        if (family < 15)
            return false;
        break;
    case 4:
        if (family < 5 || (family == 5 && model < 4) || (family == 6 && model < 5))
            return false;
        break;
    case 6:
        if (family < 5 || (family == 5 && model < 8))
            return false;
        break;
    case 8:
        if (family < 5)
            return false;
        break;
    default: break;
    }
    Platform::SCpuidRegisters regs;
    Platform::QueryCpuid(0x80000000u, regs);
    return int32(leaf & 0x7FFFFFFFu) <= int32(regs.m_Eax & 0x7FFFFFFFu);
}

void DecodeCacheDescriptors(SystemInfo& info)
{
    int32 found[CacheKinds] = {-1, -1, -1, -1, -1, -1};
    Platform::SCpuidRegisters regs;
    Platform::QueryCpuid(2, regs);
    uint32 calls = regs.m_Eax & 0xFF;
    for (uint32 call = 0; call < calls; ++call) {
        if (call > 0)
            Platform::QueryCpuid(2, regs);
        uint8 bytes[15];
        for (int i = 0; i < 3; ++i)
            bytes[i] = uint8(regs.m_Eax >> (8 * (i + 1)));
        const uint32 words[3] = {regs.m_Ebx, regs.m_Ecx, regs.m_Edx};
        for (int w = 0; w < 3; ++w)
            for (int i = 0; i < 4; ++i)
                bytes[3 + 4 * w + i] = uint8(words[w] >> (8 * i));
        for (uint8 code : bytes) {
            if (code == 0)
                continue;
            if (code == 0x40) {
                if (found[L2] == -1)
                    found[L2] = 0;
                continue;
            }
            const Descriptor* match = nullptr;
            for (const Descriptor& descriptor : kDescriptors)
                if (descriptor.m_Code == code)
                    match = &descriptor;
            if (!match)
                return;
            if (match->m_Value > found[match->m_Kind])
                found[match->m_Kind] = match->m_Value;
        }
    }
    if (found[L1Data] >= 0 && found[L1Instruction] >= 0)
        info.m_Level1CacheKB = found[L1Data] + found[L1Instruction];
    else if (found[L1Data] >= 0)
        info.m_Level1CacheKB = found[L1Data];
    else if (found[L1Instruction] >= 0)
        info.m_Level1CacheKB = found[L1Instruction];
    else
        info.m_Level1CacheKB = found[Trace];
    info.m_Level2CacheKB = found[L2];
    info.m_Level3CacheKB = found[L3];
}

void GatherSystemInfo(SystemInfo& info)
{
    info = SystemInfo{};
    info.m_ProcessorCount = Platform::GetProcessorCount();
    info.m_ProcessorCountForMask = info.m_ProcessorCount;
    info.m_AllocationGranularity = Platform::kVirtualGranularity;
    const char* window = Platform::GetVirtualWindow();
    info.m_LowestAddress = window;
    info.m_HighestAddress = window ? window + (Platform::kVirtualWindowSize - 1) : nullptr;
    info.m_AddressSpan = window ? Platform::kVirtualWindowSize - 1 : 0;
    info.m_Level1CacheKB = info.m_Level2CacheKB = info.m_Level3CacheKB = -1;

    Platform::SCpuidRegisters leaf0, leaf1;
    if (Platform::QueryCpuid(0, leaf0)) {
        char vendor[13];
        std::memcpy(vendor, &leaf0.m_Ebx, 4);
        std::memcpy(vendor + 4, &leaf0.m_Edx, 4);
        std::memcpy(vendor + 8, &leaf0.m_Ecx, 4);
        vendor[12] = '\0';
        info.m_Vendor = VendorFromText(vendor);
        Platform::QueryCpuid(1, leaf1);
        info.m_Family = (leaf1.m_Eax >> 8) & 15;
        info.m_Model = (leaf1.m_Eax >> 4) & 15;
        if (IsExtendedLeafAvailable(info.m_Vendor, info.m_Family, info.m_Model, 0x80000005u)) {
            Platform::SCpuidRegisters regs;
            Platform::QueryCpuid(0x80000005u, regs);
            info.m_Level1CacheKB = int32((regs.m_Edx >> 24) + (regs.m_Ecx >> 24));
        }
        if (IsExtendedLeafAvailable(info.m_Vendor, info.m_Family, info.m_Model, 0x80000006u)) {
            Platform::SCpuidRegisters regs;
            Platform::QueryCpuid(0x80000006u, regs);
            info.m_Level2CacheKB = int32(regs.m_Ecx >> 16);
        }
        if (info.m_Level1CacheKB == -1 && info.m_Level2CacheKB == -1)
            DecodeCacheDescriptors(info);
        if (leaf1.m_Edx & (1u << 19))
            info.m_CacheLineSize = ((leaf1.m_Ebx >> 8) & 0xFF) * 8;
    }
    FillRoots(info);
}

bool SystemInfo::RefreshRoots()
{
    FillRoots(*this);
    return true;
}

const SystemInfo& GetSystemInfo()
{
    // Gathered once; the thread sanitizer asks for an ordered first use.
    static const bool gathered = (GatherSystemInfo(g_SystemInfo), true);
    (void)gathered;
    return g_SystemInfo;
}

uint32 GetAllocationGranularity()
{
    return GetSystemInfo().m_AllocationGranularity;
}

const char* GetVersionText()
{
    return "3.14.00";
}

int64 GetTime(int64* out)
{
    int64 seconds = Platform::GetCalendarSeconds();
    if (out)
        *out = seconds;
    return seconds;
}

int64 GetPerformanceCounter()
{
    int64 count = 0;
    Platform::QueryPerformanceCounter(&count);
    return count;
}

int64 GetPerformanceFrequency()
{
    if (!g_FrequencyAsked) {
        int64 frequency = 0;
        Platform::QueryPerformanceFrequency(&frequency);
        g_PerformanceFrequency.store(frequency);
        g_FrequencyAsked.store(true);
    }
    return g_PerformanceFrequency;
}

int64 GetMicroseconds()
{
    int64 frequency = GetPerformanceFrequency();
    if (frequency / 1000 == 0)
        return 0;
    return GetPerformanceCounter() * 1000 / (frequency / 1000);
}

bool GetLocalTime(TimeRecord& record)
{
    Platform::SLocalTime now;
    Platform::GetLocalTime(now);
    record.m_Second = now.m_Second;
    record.m_Minute = now.m_Minute;
    record.m_Hour = now.m_Hour;
    record.m_Day = now.m_Day;
    record.m_Month = now.m_Month;
    record.m_Year = now.m_Year;
    record.m_DayOfWeek = now.m_DayOfWeek;
    record.m_Millisecond = 0;
    record.m_DaylightSaving = -1;
    return true;
}

int64 FileTimeToSeconds(int64 fileTime)
{
    return (fileTime - 116444736000000000LL) / 10000000LL;
}

char* GetModuleName(char* buffer, uint32 size)
{
    std::string path = Platform::GetExecutablePath();
    if (path.size() > 260)
        path.resize(260);
    size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t count = name.size() < size ? name.size() : size;
    std::memcpy(buffer, name.data(), count);
    buffer[count] = '\0';
    return buffer;
}

namespace {

bool IsBadRange(const void* address, uint64 length, bool writable)
{
    if (Platform::IsInVirtualWindow(address)) {
        Platform::SVirtualRegion region;
        if (!Platform::QueryVirtual(address, region) || region.m_State != Platform::EVirtualState::Committed)
            return true;
        const uint64 start = reinterpret_cast<uintptr_t>(address);
        const uint64 end = reinterpret_cast<uintptr_t>(region.m_Base) + region.m_Size;
        return !(length < end - start);
    }
    return !Platform::IsRangeMapped(address, size_t(length), writable);
}

} // namespace

bool IsBadReadRange(const void* address, uint64 length)
{
    return IsBadRange(address, length, false);
}

bool IsBadWriteRange(const void* address, uint64 length)
{
    return IsBadRange(address, length, true);
}

} // namespace Pivra
