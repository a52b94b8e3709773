#pragma once
// What the machine and the process tell about themselves: memory figures of
// the process (from /proc/self/status), the system's name, installed memory
// and the processor's brand text. Diagnostics only.

#include "platform/PlatformTypes.h"

#include <string>

namespace Platform {

// Memory figures of the process, in bytes.
struct SProcessMemory {
    uint64 m_Private = 0;      // private data the process committed (VmData)
    uint64 m_Virtual = 0;      // address space in use (VmSize)
    uint64 m_Resident = 0;     // resident in physical memory now (VmRSS)
    uint64 m_PeakResident = 0; // highest resident figure so far (VmHWM)
};

// Reads the figures of this process; false when the system does not tell.
bool GetProcessMemory(SProcessMemory& out);

// Takes the figures out of the text of a /proc/<pid>/status file; false when
// none of the four lines is there.
bool ParseProcessStatus(const std::string& text, SProcessMemory& out);

// "Linux 6.1.0-18-amd64 x86_64": system name, release and machine; empty on failure.
std::string GetOSName();

// Installed physical memory in MiB (bytes shifted right by 20); 0 on failure.
uint32 GetPhysicalMemoryMiB();

// The 48-character brand text of CPUID 0x80000002..4 with trailing NULs
// dropped; empty where the processor (or the architecture) has none.
std::string GetProcessorBrand();

int32 GetProcessId();

// The four registers one processor identification leaf answers.
struct SCpuidRegisters {
    uint32 m_Eax = 0;
    uint32 m_Ebx = 0;
    uint32 m_Ecx = 0;
    uint32 m_Edx = 0;
};
// Runs the identification instruction for a leaf; false (all zeros) where the
// processor has none. Tests replace the source with a table of their own.
using CpuidSource = bool (*)(uint32 leaf, SCpuidRegisters& out);
bool QueryCpuid(uint32 leaf, SCpuidRegisters& out);
// Installs a source for QueryCpuid (null: the processor) and returns the previous one.
CpuidSource SetCpuidSource(CpuidSource source);

// The full path of the running program (empty when the system does not tell).
std::string GetExecutablePath();
// Whether [address, address + length) lies inside one mapping of the process
// with the access asked for, ending strictly before the mapping's end. Reads
// the process's memory map, never the memory itself.
bool IsRangeMapped(const void* address, size_t length, bool writable);

// A 64-bit process always has the whole address space.
constexpr bool IsLargeAddressAware()
{
    return sizeof(void*) == 8;
}

} // namespace Platform
