#include "Modules/Core/Src/Platform/Linux/CoreTasks.h"

#include "platform/NetworkInterfaces.h"

namespace Ov {

Result CoreTaskUpdateNetworkInformation::start()
{
    std::vector<Platform::SNetworkInterface> adapters;
    if (Platform::GetNetworkInterfaces(adapters)) {
        for (const Platform::SNetworkInterface& adapter : adapters) {
            // The loopback address is appended below in every case.
            if (adapter.m_Loopback)
                continue;
            for (uint32 address : adapter.m_Addresses) {
                const IPv4Address ip(address);
                if (ip == IPv4Address())
                    continue;
                m_localAddresses.PushBack(ip);
                m_macAddresses.PushBack(MACAddress(adapter.m_Hardware));
            }
        }
    }
    m_localAddresses.PushBack(IPv4Address("127.0.0.1"));
    m_publicAddress = m_localAddresses[0];
    m_result = m_macAddresses.GetSize() > 0 ? CoreResult::SUCCESS : CoreResult::MAC_ADDRESS_NOT_DETECTED;
    return m_result;
}

} // namespace Ov
