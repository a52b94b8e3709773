#pragma once
// The core's implementation on this platform; it is also the listener of the core tasks.
#include "Modules/Core/Src/Generic/Core.h"
#include "Modules/Core/Src/Generic/TaskManager.h"

namespace Ov {

class CoreTaskUpdateNetworkInformation;

class CoreInternal : public Core, public TaskListener {
public:
    static Result create(const char* applicationKey, const char* locale);
    CoreInternal(const char* applicationKey, const char* locale);
    ~CoreInternal() override;

    SharedPointer<PropertySet> getMarovanePropertySet() override { return m_propertySet; }
    uint32 getMarovaneSettings() override;
    Pivra::PivraString getApplicationKey() override { return m_applicationKey; }
    Pivra::PivraString getLocale() override { return m_locale; }
    const Pivra::Vector<IPv4Address>& getLocalIPAddresses() override { return m_localAddresses; }
    void* getLSPTunnel(void* first, void* second) override;
    MACAddress getMACAddress() override { return m_macAddress; }
    OnlineID getOnlineID() override { return m_onlineID; }
    IPv4Address getPublicIPAddress() override { return m_publicAddress; }
    TaskManager* getTaskManager() override { return m_taskManager; }
    bool isNetworkInformationValid() override { return m_networkInformationValid; }
    uint32 addDestructionHandler(CoreDestructionHandler* handler) override;
    uint32 registerUpdateHandler(const void* owner, UpdateHandler handler) override;
    uint32 resolveHostName(const char* hostName) override;
    void unregisterUpdateHandler(const void* owner) override;
    void update(uint32 elapsedMs) override;
    uint32 updateNetworkInformation() override;
    bool isPs3NpCallbackRegistered() override;
    bool pushPs3NpEvent(int32, int32, void*) override;
    bool pushPs3NpBasicEvent(int32, int32, void*) override;
    void setMarovaneHost(const char* hostName, uint16 port) override;

    void onTaskDone(Task* task, uint32 taskID, uint32 tag, Result result) override;

private:
    bool notSupported();
    void takeNetworkInformation(const CoreTaskUpdateNetworkInformation& task);

    struct UpdateEntry {
        const void* owner = nullptr;
        UpdateHandler handler;
    };
    Pivra::Vector<UpdateEntry*> m_updateHandlers;
    Pivra::Vector<CoreDestructionHandler*> m_destructionHandlers;
    TaskManagerImpl* m_taskManagerImpl = nullptr;
    TaskManager* m_taskManager = nullptr;
    Pivra::PivraString m_locale;
    Pivra::PivraString m_applicationKey;
    SharedPointer<PropertySet> m_propertySet;
    bool m_networkInformationValid = false;
    MACAddress m_macAddress;
    OnlineID m_onlineID;
    Pivra::Vector<IPv4Address> m_localAddresses;
    IPv4Address m_publicAddress;
    Pivra::PivraString m_marovaneHost;
    uint16 m_marovanePort = 0;
};

} // namespace Ov
