#pragma once
// The core's own task that reads the machine's adapters.
#include "Modules/Core/Src/Generic/Addresses.h"
#include "Modules/Core/Src/Generic/TaskManager.h"

namespace Ov {

class CoreTaskUpdateNetworkInformation : public Task {
public:
    const char* getName() override { return "CoreTaskUpdateNetworkInformation"; }
    bool getResult(Result& result) override
    {
        result = m_result;
        return true;
    }
    // Reads the adapters at once; MAC_ADDRESS_NOT_DETECTED without any.
    Result start() override;

    const Pivra::Vector<IPv4Address>& getLocalAddresses() const { return m_localAddresses; }
    const Pivra::Vector<MACAddress>& getMACAddresses() const { return m_macAddresses; }
    const IPv4Address& getPublicAddress() const { return m_publicAddress; }
    // All zero: this platform has no source for it.
    const OnlineID& getOnlineID() const { return m_onlineID; }

private:
    Pivra::Vector<IPv4Address> m_localAddresses;
    Pivra::Vector<MACAddress> m_macAddresses;
    IPv4Address m_publicAddress;
    OnlineID m_onlineID;
    Result m_result = CoreResult::SUCCESS;
};

} // namespace Ov
