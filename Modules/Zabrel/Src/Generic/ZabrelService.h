#pragma once
// The game's handle on the user-content service once a player is logged
// in: its creation loads the service's configuration; it offers searches,
// the user's slot information, the game's queries and new content records.
#include "Modules/Zabrel/Src/Generic/Configuration.h"
#include "Modules/Zabrel/Src/Generic/FileInfo.h"
#include "Modules/Zabrel/Src/Generic/SOAPCallTask.h"
#include "Modules/Zabrel/Src/Generic/ZabrelInfo.h"

#include <list>

namespace Ov {
namespace Zabrel {

class ZabrelService;

struct SlotInfo {
    int32 contentTypeID = 0;
    uint8 total = 0;
    uint8 used = 0;
};

class ZabrelServiceListener {
public:
    virtual ~ZabrelServiceListener() = default;
    // The service is empty when the creation failed.
    virtual void onCreate(uint32 /*taskID*/, Result /*result*/, SharedPointer<ZabrelService> /*service*/) {}
    // The lists belong to the finished task: a listener copies what it keeps.
    virtual void onSearch(uint32 /*taskID*/, Result /*result*/,
                          const std::list<SharedPointer<FileInfoInternal>>& /*records*/, uint32 /*totalCount*/)
    {
    }
    virtual void onGetSlotInfo(uint32 /*taskID*/, Result /*result*/, const std::list<SlotInfo>& /*slots*/) {}
};

class ZabrelService : public SharedPointable, public Listenable<ZabrelServiceListener> {
public:
    // Pushes the creation; the service reaches the game only through listener->onCreate.
    static uint32 create(SharedPointer<Account> account, ZabrelServiceListener* listener);

    virtual SharedPointer<Account> getAccount() = 0;
    virtual SharedPointer<Configuration> getConfiguration() = 0;
    virtual uint32 search(SharedPointer<Query> query, int32 startIndex, int32 maxResultCount) = 0;
    virtual SharedPointer<Query> getQuery(uint32 queryID) = 0;
    virtual SharedPointer<FileInfo> createFileInfo() = 0;
    virtual uint32 getSlotInfo() = 0;
};

class ZabrelServiceInternal : public ZabrelService, public TaskListener {
public:
    enum Tag : uint32 { TAG_CREATE = 1, TAG_SEARCH = 2, TAG_SLOTS = 3 };

    ZabrelServiceInternal(int32 platformID, SharedPointer<AccountInternal> account,
                          SharedPointer<ConfigurationInternal> configuration);

    SharedPointer<Account> getAccount() override { return SharedPointer<Account>(m_account.get()); }
    SharedPointer<Configuration> getConfiguration() override
    {
        return SharedPointer<Configuration>(m_configuration.get());
    }
    uint32 search(SharedPointer<Query> query, int32 startIndex, int32 maxResultCount) override;
    SharedPointer<Query> getQuery(uint32 queryID) override;
    SharedPointer<FileInfo> createFileInfo() override;
    uint32 getSlotInfo() override;
    void onTaskDone(Task* task, uint32 taskID, uint32 tag, Result result) override;

    SharedPointer<FileInfoInternal> createFileInfoInternal();
    SharedPointer<AccountInternal> getAccountInternal() const { return m_account; }
    SharedPointer<ConfigurationInternal> getConfigurationInternal() const { return m_configuration; }
    SharedPointer<ZabrelSoapSession> getEndpoints() const { return m_endpoints; }
    int32 getPlatformID() const { return m_platformID; }
    // The game identity of the service's calls: game id and platform id.
    ZabrelInfo gameIdentity() const;

private:
    void handleZabrelServiceCreateTask(Task* task, uint32 taskID, Result result);

    int32 m_platformID;
    SharedPointer<AccountInternal> m_account;
    SharedPointer<ConfigurationInternal> m_configuration;
    SharedPointer<ZabrelSoapSession> m_endpoints;
};

class SOAPConfigServiceTask : public SOAPCallTask {
public:
    explicit SOAPConfigServiceTask(SharedPointer<ZabrelSoapSession> endpoints) : SOAPCallTask(endpoints) {}
    const char* getName() override { return "SOAPConfigServiceTask"; }
    void onTerminate() override;
    Result start() override;
    virtual Result validate();
    virtual uint32 send(SharedPointer<SOAPRequest> request);
    void onSendRequest(uint32 taskID, Result result, SharedPointer<SOAPResponse> response) override;

    SharedPointer<ConfigurationInternal> getConfiguration() const { return m_configuration; }

private:
    SharedPointer<ConfigurationInternal> m_configuration;
    Pivra::PivraString m_maskedGameID;
};

class ZabrelServiceCreateTask : public Task, public CoreListener, public SOAPSessionListener, public TaskListener {
public:
    ZabrelServiceCreateTask(SharedPointer<ZabrelServiceInternal> service,
                            SharedPointer<ConfigurationInternal> configuration, SharedPointer<AccountInternal> account,
                            ZabrelServiceListener* listener);
    const char* getName() override { return "ZabrelServiceCreateTask"; }
    bool getResult(Result& result) override
    {
        result = m_result;
        return true;
    }
    Result start() override;
    bool update(uint32 elapsedMs) override;
    Result validate();
    void onCreateSOAPSession(uint32 taskID, Result result, SharedPointer<SOAPSession> session) override;
    void onTaskDone(Task* task, uint32 taskID, uint32 tag, Result result) override;

    SharedPointer<ConfigurationInternal> getConfiguration() const { return m_configuration; }
    SharedPointer<ZabrelSoapSession> getEndpoints() const { return m_endpoints; }
    ZabrelServiceListener* getListener() const { return m_listener; }

private:
    Result m_result = CoreResult::SUCCESS;
    SharedPointer<ZabrelServiceInternal> m_service;
    SharedPointer<ConfigurationInternal> m_configuration;
    SharedPointer<AccountInternal> m_account;
    ZabrelServiceListener* m_listener;
    SharedPointer<ZabrelSoapSession> m_endpoints;
    uint32 m_pendingTaskID = 0;
    uint32 m_step = 0;
};

// What the search and the slot query share: the service whose end points they call.
class ZabrelServiceCallTask : public SOAPCallTask {
public:
    explicit ZabrelServiceCallTask(SharedPointer<ZabrelServiceInternal> service)
        : SOAPCallTask(service ? service->getEndpoints() : SharedPointer<ZabrelSoapSession>()), m_service(service)
    {
    }

protected:
    // The end points that hold a session, else empty (DEBUG "Invalid zabrel session").
    SharedPointer<ZabrelSoapSession> sessionEndpoints(const char* function);

    SharedPointer<ZabrelServiceInternal> m_service;
};

class ZabrelServiceSearchTask : public ZabrelServiceCallTask {
public:
    ZabrelServiceSearchTask(SharedPointer<ZabrelServiceInternal> service, SharedPointer<Query> query,
                            int32 startIndex, int32 maxResultCount)
        : ZabrelServiceCallTask(service), m_query(query), m_startIndex(startIndex), m_maxResultCount(maxResultCount)
    {
    }
    const char* getName() override { return "ZabrelServiceSearchTask"; }
    Result start() override;
    void onSendRequest(uint32 taskID, Result result, SharedPointer<SOAPResponse> response) override;

    const std::list<SharedPointer<FileInfoInternal>>& getContents() const { return m_contents; }
    uint32 getTotalCount() const { return m_totalCount; }

private:
    void readResults(SOAPResponse& response);

    SharedPointer<Query> m_query;
    int32 m_startIndex;
    int32 m_maxResultCount;
    uint32 m_totalCount = 0;
    std::list<SharedPointer<FileInfoInternal>> m_contents;
};

class ZabrelServiceGetSlotInfoTask : public ZabrelServiceCallTask {
public:
    using ZabrelServiceCallTask::ZabrelServiceCallTask;
    const char* getName() override { return "ZabrelServiceGetSlotInfoTask"; }
    Result start() override;
    void onSendRequest(uint32 taskID, Result result, SharedPointer<SOAPResponse> response) override;

    const std::list<SlotInfo>& getSlotInfos() const { return m_slotInfos; }

private:
    std::list<SlotInfo> m_slotInfos;
};

// The game id as the log lines write it: one asterisk per character.
Pivra::PivraString maskedGameID(const Pivra::PivraString& gameID);
// A failed call's result: the fault's mapped code (an expired token logs the account out), else the given one.
Result failedCallResult(Result result, SOAPResponse* response, AccountInternal* account);

} // namespace Zabrel
} // namespace Ov
