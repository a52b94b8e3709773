#pragma once
// The core's own tasks: host-name resolution on a thread of its own, and
// reading the machine's adapters.
#include "Modules/Core/Src/Generic/Addresses.h"
#include "Modules/Core/Src/Generic/TaskManager.h"
#include "base/String.h"
#include "base/Thread.h"

#include <atomic>

namespace Ov {

// The look-up thread; it keeps its own copy of what it needs, so that a task
// that goes while the look-up still blocks can leave it behind.
class ResolverThread : public Pivra::Thread {
public:
    explicit ResolverThread(const char* hostName) : m_hostName(hostName ? hostName : "") {}
    void Run() override;

    Pivra::PivraString m_hostName;
    IPv4Address m_address;
    std::atomic<Result> m_result{CoreResult::SUCCESS};
};

class CoreTaskResolveHostName : public Task {
public:
    // A look-up still running this long after the task goes is left to end by itself.
    static constexpr uint32 kFinalWaitMs = 2000;

    explicit CoreTaskResolveHostName(const char* hostName);
    ~CoreTaskResolveHostName() override;
    const char* getName() override { return "CoreTaskResolveHostName"; }
    void onCancel() override {}
    bool getResult(Result& result) override;
    bool isTimeoutEnabled() override { return false; }
    Result start() override;
    bool update(uint32 elapsedMs) override;
    virtual const IPv4Address* getResolvedAddress();

    // Frees the left-behind look-ups that have ended; true when none is left.
    static bool reapDetached();

private:
    ResolverThread* m_thread;
};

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
