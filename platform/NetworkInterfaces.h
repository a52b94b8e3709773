#pragma once
// The machine's network interfaces with their IPv4 addresses and hardware
// addresses. Tests replace the source: a sandbox may have no interface.

#include "platform/PlatformTypes.h"

#include <vector>

namespace Platform {

struct SNetworkInterface {
    char m_Name[64] = {};
    bool m_Loopback = false;
    // IPv4 addresses in network byte order, as they lie in memory.
    std::vector<uint32> m_Addresses;
    uint8 m_Hardware[6] = {};
};

// False when the system can not list its interfaces.
bool GetNetworkInterfaces(std::vector<SNetworkInterface>& out);

using NetworkInterfaceSource = bool (*)(std::vector<SNetworkInterface>& out);
// Null goes back to the system's list.
void SetNetworkInterfaceSource(NetworkInterfaceSource source);

} // namespace Platform
