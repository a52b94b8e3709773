#pragma once
// The machine's description for benchmark results and crash reports: the
// operating system's name, the installed memory and the processor's brand.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

class CSystemInfo {
public:
    // E.g. "Linux 6.1.0-18-amd64 x86_64"; empty when the system does not tell.
    static CZQString GetOSName();
    // Installed physical memory in MiB; 0 when unknown.
    static uint32 GetPhysicalMemoryMiB();
    // The processor's brand text; empty where the processor has none.
    static CZQString GetProcessorBrand();
};
