/*
 * Forwards each query to the platform layer and turns its standard strings into engine strings,
 * keeping no state.
 */
#include "engine/services/SystemInfo.h"

#include "platform/SystemInfo.h"

CZQString CSystemInfo::GetOSName()
{
    return CZQString(Platform::GetOSName().c_str());
}

uint32 CSystemInfo::GetPhysicalMemoryMiB()
{
    return Platform::GetPhysicalMemoryMiB();
}

CZQString CSystemInfo::GetProcessorBrand()
{
    return CZQString(Platform::GetProcessorBrand().c_str());
}
