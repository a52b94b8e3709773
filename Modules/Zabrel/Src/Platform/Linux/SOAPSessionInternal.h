#pragma once
// The SOAP session on the libcurl sender: one sender session per SOAP
// session, and one send task per call, driven from the task manager's update.
#include "Modules/Zabrel/Src/Generic/SOAP/SOAPSession.h"
#include "platform/http/HttpTransfer.h"

#include <string>

namespace Ov {
namespace Zabrel {

class SOAPSessionInternal : public SOAPSession, public TaskListener {
public:
    explicit SOAPSessionInternal(const Address& address) : SOAPSession(address) {}
    ~SOAPSessionInternal() override;

    // Opens the sender session; REQUEST_FAILED when it cannot be made.
    Result initialize();
    void closeHandle();
    uint32 sendRequest(SharedPointer<SOAPRequest> request) override;
    void onTaskDone(Task* task, uint32 taskID, uint32 tag, Result result) override;

private:
    Platform::Http::CSession m_http;
};

// A plain call: the envelope POSTed as UTF-8, the answer into the call's response.
class SOAPSendTask : public Task {
public:
    SOAPSendTask(Platform::Http::CSession* http, SharedPointer<SOAPRequest> request);
    const char* getName() override { return "SOAPSendTask"; }
    Result start() override;
    bool update(uint32 elapsedMs) override;
    bool getResult(Result& result) override
    {
        result = m_result;
        return true;
    }
    // The sender's own limits guard the call; the manager's time-out would cut long answers.
    bool isTimeoutEnabled() override { return false; }
    void onCancel() override { m_transfer.Cancel(); }
    void onTerminate() override { m_transfer.Cancel(); }
    SharedPointer<SOAPResponse> getResponse() const { return m_response; }

private:
    Platform::Http::CSession* m_http;
    SharedPointer<SOAPRequest> m_request;
    SharedPointer<SOAPResponse> m_response;
    Platform::Http::CTransfer m_transfer;
    std::string m_body;
    size_t m_bodySent = 0;
    Result m_result = CoreResult::SUCCESS;
};

} // namespace Zabrel
} // namespace Ov
