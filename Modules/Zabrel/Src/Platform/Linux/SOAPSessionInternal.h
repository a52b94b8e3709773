#pragma once
// The SOAP session on the libcurl sender: one sender session per SOAP
// session, one send task per call driven from the task manager's update,
// and uploads either on that thread or on a transfer thread of their own.
#include "Modules/Zabrel/Src/Generic/SOAP/SOAPSession.h"
#include "Modules/Zabrel/Src/Platform/Linux/TransferThread.h"
#include "platform/http/HttpTransfer.h"
#include "platform/http/XopBody.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>

namespace Ov {
namespace Zabrel {

// The content bytes an upload has sent, shared by the upload and the session's map.
struct UploadProgress {
    std::atomic<uint32> contentSent{0};
};

class SOAPSessionInternal : public SOAPSession, public TaskListener {
public:
    explicit SOAPSessionInternal(const Address& address) : SOAPSession(address) {}
    ~SOAPSessionInternal() override;

    // Opens the sender session; REQUEST_FAILED when it cannot be made.
    Result initialize();
    void closeHandle();
    uint32 sendRequest(SharedPointer<SOAPRequest> request) override;
    uint32 sendContent(TransferThreadConfig* config, SharedPointer<SOAPContentRequest> request) override;
    uint32 sendContent(SharedPointer<SOAPContentRequest> request) override;
    uint32 getSentSize(uint32 taskID) override;
    void onTaskDone(Task* task, uint32 taskID, uint32 tag, Result result) override;

private:
    uint32 pushUpload(Task* task, uint32 tag, std::shared_ptr<UploadProgress> progress);

    Platform::Http::CSession m_http;
    std::map<uint32, std::shared_ptr<UploadProgress>> m_runningUploads;
};

// What every send task shares: the end-point rule, the request's headers,
// the answer and its status handling.
class SOAPTransferTask : public Task {
public:
    explicit SOAPTransferTask(SharedPointer<SOAPRequest> request);
    bool getResult(Result& result) override
    {
        result = m_result;
        return true;
    }
    // The sender's own limits guard the call; the manager's time-out would cut long transfers.
    bool isTimeoutEnabled() override { return false; }
    SharedPointer<SOAPResponse> getResponse() const { return m_response; }

protected:
    // The POST with the action, the host and the answer into the response; false when the end point is not trusted.
    bool prepare(const char* contentType, Platform::Http::SRequest& request);
    // The envelope as UTF-8.
    bool envelopeText(std::string& out);
    void finish(Platform::Http::EFailure failure, int32 status, const std::string& error);

    SharedPointer<SOAPRequest> m_request;
    SharedPointer<SOAPResponse> m_response;
    Result m_result = CoreResult::SUCCESS;
};

// A plain call: the envelope POSTed as UTF-8, the answer into the call's response.
class SOAPSendTask : public SOAPTransferTask {
public:
    SOAPSendTask(Platform::Http::CSession* http, SharedPointer<SOAPRequest> request);
    const char* getName() override { return "SOAPSendTask"; }
    Result start() override;
    bool update(uint32 elapsedMs) override;
    void onCancel() override { m_transfer.Cancel(); }
    void onTerminate() override { m_transfer.Cancel(); }

private:
    Platform::Http::CSession* m_http;
    Platform::Http::CTransfer m_transfer;
    std::string m_body;
    size_t m_bodySent = 0;
};

// An upload: the envelope and the content as one XOP message.
class SOAPContentSendTask : public SOAPTransferTask {
public:
    SOAPContentSendTask(Platform::Http::CSession* http, SharedPointer<SOAPContentRequest> request,
                        std::shared_ptr<UploadProgress> progress);
    const char* getName() override { return "SOAPContentSendTask"; }
    Result start() override;
    bool update(uint32 elapsedMs) override;
    void onCancel() override { m_transfer.Cancel(); }
    void onTerminate() override { m_transfer.Cancel(); }

protected:
    // The message's body and the transfer request; false with m_result set.
    bool prepareUpload(Platform::Http::SRequest& request);

    SharedPointer<SOAPContentRequest> m_contentRequest;
    std::shared_ptr<UploadProgress> m_progress;
    std::unique_ptr<Platform::Http::CXopBody> m_body;

private:
    Platform::Http::CSession* m_http;
    Platform::Http::CTransfer m_transfer;
};

// The same upload on a transfer thread with a sender session of its own.
class SOAPContentSendThreadedTask : public SOAPContentSendTask {
public:
    SOAPContentSendThreadedTask(TransferThreadConfig* config, SharedPointer<SOAPContentRequest> request,
                                std::shared_ptr<UploadProgress> progress);
    ~SOAPContentSendThreadedTask() override;
    const char* getName() override { return "SOAPContentSendThreadedTask"; }
    Result start() override;
    bool update(uint32 elapsedMs) override;
    void onCancel() override { stopThread(); }
    void onTerminate() override { stopThread(); }
    TransferThreadConfig* getTransferThreadConfig() const { return m_config; }

private:
    void stopThread();

    TransferThreadConfig* m_config;
    std::unique_ptr<TransferThread> m_thread;
};

} // namespace Zabrel
} // namespace Ov
