/*
 * Answers questions about the process and its machine from /proc text, system calls and the CPUID
 * instruction. Most queries read afresh and report failure through an empty string, zero or false.
 * The one piece of shared state is the replaceable CPUID source, which QueryCpuid consults on each
 * call; the brand text bypasses it and asks the processor directly.
 */
#include "platform/SystemInfo.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <sys/utsname.h>
#include <unistd.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace Platform {

namespace {

// One "Name:   1234 kB" line; true when the name matched and a value was read.
bool ReadKiloBytes(const std::string& line, const char* name, uint64& out)
{
    size_t length = std::strlen(name);
    // The colon must follow at once, so a name that is merely the start of a longer one does not
    // match.
    if (line.compare(0, length, name) != 0 || line.size() <= length || line[length] != ':')
        return false;
    const char* p = line.c_str() + length + 1;
    char* end = nullptr;
    unsigned long long value = std::strtoull(p, &end, 10);
    if (end == p)
        return false;
    // strtoull skips the padding and stops before the unit, so "VmRSS:   1234 kB" gives 1234 *
    // 1024 = 1263616 bytes.
    out = static_cast<uint64>(value) * 1024u;
    return true;
}

} // namespace

bool ParseProcessStatus(const std::string& text, SProcessMemory& out)
{
    SProcessMemory figures;
    bool any = false;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        any |= ReadKiloBytes(line, "VmData", figures.m_Private);
        any |= ReadKiloBytes(line, "VmSize", figures.m_Virtual);
        any |= ReadKiloBytes(line, "VmRSS", figures.m_Resident);
        any |= ReadKiloBytes(line, "VmHWM", figures.m_PeakResident);
    }
    // The caller's figures stay untouched when nothing matched; after a partial match the missing
    // ones are 0.
    if (any)
        out = figures;
    return any;
}

bool GetProcessMemory(SProcessMemory& out)
{
    std::ifstream file("/proc/self/status");
    if (!file)
        return false;
    std::stringstream text;
    text << file.rdbuf();
    return ParseProcessStatus(text.str(), out);
}

std::string GetOSName()
{
    utsname name {};
    if (uname(&name) != 0)
        return std::string();
    std::string text = name.sysname;
    text += ' ';
    text += name.release;
    text += ' ';
    text += name.machine;
    return text;
}

uint32 GetPhysicalMemoryMiB()
{
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    // With 4194304 pages of 4096 bytes this is 2^34, and the shift below gives 16384 MiB.
    uint64 bytes = static_cast<uint64>(pages) * static_cast<uint64>(pageSize);
    return static_cast<uint32>(bytes >> 20);
}

std::string GetProcessorBrand()
{
#if defined(__x86_64__) || defined(__i386__)
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    // Leaf 0x80000000 answers the highest extended leaf, which must reach the last of the three
    // brand leaves.
    if (!__get_cpuid(0x80000000u, &eax, &ebx, &ecx, &edx) || eax < 0x80000004u)
        return std::string();
    // Three leaves of 16 bytes fill 48; the last byte stays NUL and ends the string.
    char brand[49] = {};
    for (unsigned int i = 0; i < 3; ++i) {
        unsigned int regs[4] = {};
        __get_cpuid(0x80000002u + i, &regs[0], &regs[1], &regs[2], &regs[3]);
        std::memcpy(brand + i * 16, regs, sizeof(regs));
    }
    return std::string(brand);
#else
    return std::string();
#endif
}

int32 GetProcessId()
{
    return static_cast<int32>(getpid());
}

namespace {

bool ProcessorCpuid(uint32 leaf, SCpuidRegisters& out)
{
    out = SCpuidRegisters{};
#if defined(__x86_64__) || defined(__i386__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    // The subleaf is fixed at 0 because some leaves, such as 7, take ECX as an input.
    __cpuid_count(leaf, 0, eax, ebx, ecx, edx);
    out.m_Eax = eax;
    out.m_Ebx = ebx;
    out.m_Ecx = ecx;
    out.m_Edx = edx;
    return true;
#else
    (void)leaf;
    return false;
#endif
}

CpuidSource g_CpuidSource = nullptr;

} // namespace

bool QueryCpuid(uint32 leaf, SCpuidRegisters& out)
{
    CpuidSource source = g_CpuidSource;
    return source ? source(leaf, out) : ProcessorCpuid(leaf, out);
}

CpuidSource SetCpuidSource(CpuidSource source)
{
    CpuidSource previous = g_CpuidSource;
    g_CpuidSource = source;
    return previous;
}

std::string GetExecutablePath()
{
    char path[4096];
    // readlink adds no terminator, so the string is built from the returned length.
    ssize_t length = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return {};
    return std::string(path, static_cast<size_t>(length));
}

bool IsRangeMapped(const void* address, size_t length, bool writable)
{
    const uintptr_t start = reinterpret_cast<uintptr_t>(address);
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        unsigned long long low = 0, high = 0;
        char permissions[8] = {};
        if (std::sscanf(line.c_str(), "%llx-%llx %7s", &low, &high, permissions) != 3)
            continue;
        if (start < low || start >= high)
            continue;
        bool access = writable ? permissions[1] == 'w' : permissions[0] == 'r';
        // Comparing with the space left avoids overflow in address + length. With 0x2000 bytes
        // left, 0x1fff passes and 0x2000 fails; a range running into an adjacent mapping is
        // refused too.
        return access && length < high - start;
    }
    return false;
}

} // namespace Platform
