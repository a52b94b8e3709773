#pragma once
// The configuration request: resolves the configuration host, sends one GET
// with the application key and the locale, and fills the core's property set
// with the RESPONSE document of the reply.
#include "Modules/Core/Src/Generic/Core.h"
#include "Modules/Core/Src/Generic/HTTPConnection.h"

namespace Ov {

class CoreTaskGetMarovaneSettings : public Task, public HTTPConnectionListener, public CoreListener {
public:
    // The configuration host's name (resolved and sent as the host field) and port.
    CoreTaskGetMarovaneSettings(const char* hostName, uint16 port);
    ~CoreTaskGetMarovaneSettings() override;

    const char* getName() override { return "CoreTaskGetMarovaneSettings"; }
    bool getResult(Result& result) override
    {
        result = m_result;
        return true;
    }
    Result start() override;
    bool update(uint32 elapsedMs) override;
    void onTerminate() override;

    void onResolveHostName(uint32 taskID, Result result, const IPv4Address* address) override;
    void onSendRequest(uint32 taskID, SharedPointer<HTTPConnection> connection, const char* body, const char* header,
                       int32 status, Result result) override;

    // The request text for a key, locale and host.
    static Pivra::PivraString buildRequest(const char* applicationKey, const char* locale, const char* hostName);

private:
    void stopListening();

    Result m_result = CoreResult::SUCCESS;
    Address m_serverAddress;
    int32 m_state = 0;
    SharedPointer<HTTPConnection> m_connection;
    bool m_replyReceived = false;
    uint32 m_waitedTaskID = 0;
    Pivra::PivraString m_hostName;
    uint16 m_port;
    bool m_listening = false;
};

} // namespace Ov
