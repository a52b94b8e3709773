/*
 * Sends SOAP calls and uploads as tasks of the core's task manager and reports their ends to the
 * session's listeners. A send method pushes a task under a tag; the task's start builds the HTTP
 * request, its update drives the transfer, and finish turns the outcome into m_result and the
 * response. onTaskDone then picks the cast and the listener call from the tag alone, so tag and
 * task class must agree. Uploads also share a counter with m_runningUploads, which getSentSize
 * reads while the upload runs. Tasks on the manager's thread hold a plain pointer to m_http, so it
 * has to outlive them.
 */
#include "Modules/Zabrel/Src/Platform/Linux/SOAPSessionInternal.h"

#include "Modules/Core/Src/Generic/Core.h"
#include "Modules/Core/Src/Generic/Logger.h"
#include "Modules/Core/Src/Generic/Utf8.h"
#include "Modules/Zabrel/Src/Generic/ZabrelResult.h"
#include "Modules/Zabrel/Src/Platform/Linux/HttpResult.h"
#include "base/MemoryInterface.h"

#include <cstring>

namespace Ov {
namespace Zabrel {

namespace {

const char* const s_sourceFile = "Modules/Zabrel/Src/Platform/Linux/SOAPSessionInternal";

// Copies by length, so a zero inside the string does not cut it. A null data pointer is swapped
// for "" because std::string may not be built from null, which relies on the length being 0 in
// that case.
std::string text(const Pivra::PivraString& s)
{
    return std::string(s.Data() ? s.Data() : "", s.GetLength());
}

} // namespace

// The cancel must not notify: a call of onTaskDone from here would take a new reference to a
// session that is already being destroyed. Without a core there is no manager to ask, and only the
// handle is closed.
SOAPSessionInternal::~SOAPSessionInternal()
{
    // Its send tasks use the sender session: they go before it closes.
    if (Core* core = Core::getInstance())
        core->getTaskManager()->cancelTaskByListenerWithoutNotification(this);
    closeHandle();
}

// Has to succeed before a plain send, since those tasks start their transfers on m_http. The text
// of the error goes to the log alone; the caller sees just REQUEST_FAILED.
Result SOAPSessionInternal::initialize()
{
    std::string error;
    if (!m_http.Open(error)) {
        OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::SOAPSessionInternal::initialize", "WinHttpOpen failed, %s",
               error.c_str());
        return ZabrelResult::REQUEST_FAILED;
    }
    return CoreResult::SUCCESS;
}

// Plain tasks that still run point at m_http, so they are to be cancelled first, as the destructor
// does.
void SOAPSessionInternal::closeHandle()
{
    m_http.Close();
}

// Answers the task's id, or 0 when there is no core or no request, in which case no task is made.
// Tag 1 makes onTaskDone treat the task as a SOAPSendTask.
uint32 SOAPSessionInternal::sendRequest(SharedPointer<SOAPRequest> request)
{
    Core* core = Core::getInstance();
    if (core == nullptr || !request)
        return 0;
    Task* task = Pivra::PivraNewWith<SOAPSendTask>(Pivra::GetDefaultAllocator(), &m_http, request);
    const uint32 taskID = core->getTaskManager()->push(task, this, 1, reinterpret_cast<uintptr_t>(&m_http));
    OV_LOG(LOG_INFO, "ZABREL", "Ov::Zabrel::SOAPSessionInternal::sendRequest", "taskid =%d", taskID);
    return taskID;
}

// The callers have already checked that the core exists. The counter can be filed only after the
// push, because the id that serves as its key comes from there; an id of 0 files nothing.
// onTaskDone removes the entry again.
uint32 SOAPSessionInternal::pushUpload(Task* task, uint32 tag, std::shared_ptr<UploadProgress> progress)
{
    const uint32 taskID =
        Core::getInstance()->getTaskManager()->push(task, this, tag, reinterpret_cast<uintptr_t>(&m_http));
    if (taskID != 0)
        m_runningUploads[taskID] = std::move(progress);
    return taskID;
}

// Tag 3 stands for the threaded task. It gets no m_http, because its thread opens a sender session
// of its own. The counter is shared by the task and the map, so either may let go of it first.
uint32 SOAPSessionInternal::sendContent(TransferThreadConfig* config, SharedPointer<SOAPContentRequest> request)
{
    if (Core::getInstance() == nullptr || !request)
        return 0;
    auto progress = std::make_shared<UploadProgress>();
    Task* task =
        Pivra::PivraNewWith<SOAPContentSendThreadedTask>(Pivra::GetDefaultAllocator(), config, request, progress);
    return pushUpload(task, 3, std::move(progress));
}

// The same upload under tag 2, driven by the task manager's update on this session's m_http.
uint32 SOAPSessionInternal::sendContent(SharedPointer<SOAPContentRequest> request)
{
    if (Core::getInstance() == nullptr || !request)
        return 0;
    auto progress = std::make_shared<UploadProgress>();
    Task* task = Pivra::PivraNewWith<SOAPContentSendTask>(Pivra::GetDefaultAllocator(), &m_http, request, progress);
    return pushUpload(task, 2, std::move(progress));
}

// An id that is unknown, or whose upload has ended and left the map, answers 0, just like an
// upload that has sent no content yet. The load is atomic because a threaded upload stores the
// count from its own thread.
uint32 SOAPSessionInternal::getSentSize(uint32 taskID)
{
    const auto it = m_runningUploads.find(taskID);
    if (it == m_runningUploads.end())
        return 0;
    OV_ASSERT(it->second != NULL);
    return it->second ? it->second->contentSent.load() : 0;
}

void SOAPSessionInternal::onTaskDone(Task* task, uint32 taskID, uint32 tag, Result result)
{
    OV_ASSERT(task != NULL);
    // The listeners may let the last reference to this session go.
    SharedPointer<SOAPSession> keep(this);
    switch (tag) {
    // The task that creates a session carries its own listener, so this result goes to that one
    // and not to the session's list.
    case 0: {
        auto* create = static_cast<SOAPSessionCreateTask*>(task);
        if (create != nullptr && create->getListener() != nullptr)
            create->getListener()->onCreateSOAPSession(taskID, result, SharedPointer<SOAPSession>(this));
        break;
    }
    case 1: {
        SharedPointer<SOAPResponse> response =
            task ? static_cast<SOAPSendTask*>(task)->getResponse() : SharedPointer<SOAPResponse>();
        notifyListeners([&](SOAPSessionListener* listener) { listener->onSendRequest(taskID, result, response); });
        break;
    }
    case 2: {
        SharedPointer<SOAPResponse> response =
            task ? static_cast<SOAPContentSendTask*>(task)->getResponse() : SharedPointer<SOAPResponse>();
        notifyListeners([&](SOAPSessionListener* listener) { listener->onSendContent(taskID, result, response); });
        // Erased after the listeners have run, so a getSentSize from within onSendContent still
        // finds the final count.
        m_runningUploads.erase(taskID);
        break;
    }
    case 3: {
        auto* upload = static_cast<SOAPContentSendThreadedTask*>(task);
        SharedPointer<SOAPResponse> response = upload ? upload->getResponse() : SharedPointer<SOAPResponse>();
        // The configuration given to sendContent goes back to the listeners with the result; this
        // overload of onSendContent is the one for threaded uploads.
        TransferThreadConfig* config = upload ? upload->getTransferThreadConfig() : nullptr;
        notifyListeners(
            [&](SOAPSessionListener* listener) { listener->onSendContent(taskID, result, config, response); });
        m_runningUploads.erase(taskID);
        break;
    }
    default:
        OV_LOG(LOG_FATAL, "ZABREL", "Ov::Zabrel::SOAPSessionInternal::onTaskDone", "Default case should not occur.");
        OV_ASSERT_TEXT(false, "!\"Default case should not occur.\"");
        break;
    }
}

SOAPTransferTask::SOAPTransferTask(SharedPointer<SOAPRequest> request)
    : m_request(request), m_response(Pivra::PivraNewWith<SOAPResponse>(Pivra::GetDefaultAllocator()))
{
}

// Fills in everything except the body: m_Read and m_BodyLength are left to the caller. On false
// m_result already holds the reason, so a start method can return it directly.
bool SOAPTransferTask::prepare(const char* contentType, Platform::Http::SRequest& request)
{
    // A password or token goes only to an end point the client trusts.
    if (!isEndPointAllowed(m_request->getURI())) {
        OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::SOAPSendTask::start", "Refused to send to an untrusted end point");
        m_result = ZabrelResult::INVALID_PARAMETER;
        return false;
    }
    const TransportSettings& settings = getTransportSettings();
    request.m_Url = text(m_request->getURI());
    request.m_Post = true;
    request.m_Headers.push_back("SOAPAction: " + text(m_request->getSOAPAction()));
    request.m_Headers.push_back(std::string("Content-Type: ") + contentType);
    // The line is added only for a request that names a host; otherwise the HTTP library derives
    // the host from the URL.
    if (!m_request->getHost().IsEmpty())
        request.m_Headers.push_back("Host: " + text(m_request->getHost()));
    SOAPResponse* response = m_response.get();
    // Captures a plain pointer that m_response keeps alive, so the transfer may not outlive the
    // task. A short write answers false, which reports a truncated answer as a failure.
    request.m_Write = [response](const char* bytes, size_t size) {
        return response->getStream().write(bytes, uint32(size)) == uint32(size);
    };
    request.m_CaFile = settings.caFile;
    request.m_ConnectTimeoutMs = settings.connectTimeoutMs;
    request.m_StallLimitMs = settings.stallLimitMs;
    return true;
}

// On failure m_result is set and out stays as it was. wideToUtf8 hands over a buffer of its own,
// which has to go back through PivraFree once it is copied.
bool SOAPTransferTask::envelopeText(std::string& out)
{
    Pivra::PivraWideString envelope(m_request->getEnvelope().getText());
    char* utf8 = nullptr;
    if (!wideToUtf8(envelope.CStr(), utf8)) {
        m_result = ZabrelResult::REQUEST_FAILED;
        return false;
    }
    out.assign(utf8);
    Pivra::PivraFree(utf8);
    return true;
}

// A transport failure wins: the status and the response are not looked at then. Otherwise 200
// gives SUCCESS, 500 with a text gives REQUEST_FAULTED, and the rest, such as 404 or a 500 with an
// empty body, gives REQUEST_FAILED.
void SOAPTransferTask::finish(Platform::Http::EFailure failure, int32 status, const std::string& error)
{
    const Result transport = resultOfTransfer(failure);
    if (transport != CoreResult::SUCCESS) {
        OV_LOG(LOG_DEBUG, "ZABREL", "Ov::Zabrel::SOAPSendTask::update", "HTTP transfer failed, %s", error.c_str());
        m_result = transport;
        return;
    }
    OV_LOG(LOG_DEBUG, "ZABREL", "Ov::Zabrel::SOAPSendTask::update", "HTTP Status: %d", status);
    m_response->prepare();
    // SOAP over HTTP reports a fault with status 500 and an envelope that describes it. Without
    // text there is nothing to extract, so such a 500 counts as an ordinary failure.
    if (status == 500 && !m_response->getText().IsEmpty()) {
        m_response->extractFaultData();
        OV_LOG(LOG_INFO, "ZABREL", "Ov::Zabrel::SOAPSendTask::update", "SOAP Fault: %s (code=%d) - %s",
               m_response->getFaultString().Data() ? m_response->getFaultString().Data() : "",
               m_response->getFaultCode(),
               m_response->getDescription().Data() ? m_response->getDescription().Data() : "");
        m_result = ZabrelResult::REQUEST_FAULTED;
    } else {
        m_result = status == 200 ? Result(CoreResult::SUCCESS) : Result(ZabrelResult::REQUEST_FAILED);
    }
}

SOAPSendTask::SOAPSendTask(Platform::Http::CSession* http, SharedPointer<SOAPRequest> request)
    : SOAPTransferTask(request), m_http(http)
{
}

Result SOAPSendTask::start()
{
    Platform::Http::SRequest request;
    // The end point is checked before the envelope is converted, so a refused request puts no text
    // into m_body.
    if (!prepare("text/xml; charset=utf-8", request) || !envelopeText(m_body))
        return m_result;
    // A header with an empty value makes libcurl leave it out, so the body is sent without first
    // waiting for a 100 Continue.
    request.m_Headers.push_back("Expect:");
    request.m_BodyLength = int64(m_body.size());
    // Hands out the body piece by piece and answers 0 at its end. With 40000 bytes and a buffer of
    // 16384 the calls give 16384, 16384, 7232 and then 0. It works on this task's members, so the
    // task must exist as long as the transfer reads.
    request.m_Read = [this](char* buffer, size_t size) {
        const size_t count = std::min(size, m_body.size() - m_bodySent);
        std::memcpy(buffer, m_body.data() + m_bodySent, count);
        m_bodySent += count;
        return count;
    };
    std::string error;
    if (!m_transfer.Start(*m_http, std::move(request), error)) {
        OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::SOAPSendTask::start", "WinHttpSetTimeouts failed, %s", error.c_str());
        m_result = ZabrelResult::HTTP_TRANSACTION_FAILURE;
        return m_result;
    }
    return CoreResult::SUCCESS;
}

// Answers false while the transfer still runs, so the manager calls again; finish runs once, on
// the call that sees the end.
bool SOAPSendTask::update(uint32 /*elapsedMs*/)
{
    if (!m_transfer.Pump())
        return false;
    // The envelope may hold a password: it goes as soon as the call ended.
    std::fill(m_body.begin(), m_body.end(), '\0');
    m_body.clear();
    finish(m_transfer.GetFailure(), m_transfer.GetStatus(), m_transfer.GetError());
    return true;
}

// The base class and m_contentRequest refer to the same request object. http may be null only for
// a subclass that replaces start.
SOAPContentSendTask::SOAPContentSendTask(Platform::Http::CSession* http, SharedPointer<SOAPContentRequest> request,
                                         std::shared_ptr<UploadProgress> progress)
    : SOAPTransferTask(SharedPointer<SOAPRequest>(request.get())), m_contentRequest(request),
      m_progress(std::move(progress)), m_http(http)
{
}

// Shared by the plain and the threaded upload, so it touches neither m_http nor m_transfer. The
// checks come before the body is built, and each refusal leaves its reason in m_result.
bool SOAPContentSendTask::prepareUpload(Platform::Http::SRequest& request)
{
    if (!prepare(Platform::Http::CXopBody::ContentType().c_str(), request))
        return false;
    const std::string contentID = text(wideToUtf8String(m_contentRequest->getContentID()));
    InputStream* stream = m_contentRequest->getContentStream();
    if (stream == nullptr || !Platform::Http::CXopBody::IsUsableContentID(contentID)) {
        OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::SOAPContentSendTask::start", "Upload without content or content id");
        m_result = ZabrelResult::INVALID_PARAMETER;
        return false;
    }
    std::string envelope;
    if (!envelopeText(envelope))
        return false;
    // A length of 0 means that the length is unknown, not that the content is empty. It becomes -1
    // for the body and selects chunked sending below.
    const uint32 length = m_contentRequest->getContentLength();
    // The cap keeps the narrowing to uint32 exact: a size of 0x100000000 would otherwise turn into
    // a read of 0 bytes, which looks like the end of the content.
    auto reader = [stream](char* buffer, size_t size) -> size_t {
        return stream->read(buffer, uint32(std::min<size_t>(size, 0x7FFFFFFF)));
    };
    m_body = std::make_unique<Platform::Http::CXopBody>(envelope, contentID, reader,
                                                        length != 0 ? int64(length) : int64(-1));
    if (length != 0) {
        request.m_Headers.push_back("Expect:");
        // The total covers the envelope and the wrapping of the message as well, so it is larger
        // than the content length the caller gave.
        request.m_BodyLength = m_body->GetTotalLength();
    } else {
        request.m_Headers.push_back("Transfer-Encoding: chunked");
        // Lets the server refuse the request before the content stream is read and sent.
        request.m_Headers.push_back("Expect: 100-continue");
        request.m_BodyLength = -1;
    }
    // m_body stays the owner. The request may move to another thread, but the body has to live
    // until that transfer has ended.
    Platform::Http::CXopBody* body = m_body.get();
    request.m_Read = [body](char* buffer, size_t size) { return body->Read(buffer, size); };
    return true;
}

Result SOAPContentSendTask::start()
{
    Platform::Http::SRequest request;
    if (!prepareUpload(request))
        return m_result;
    std::string error;
    // Uses m_http, which is null in the threaded subclass; that is why it overrides both start and
    // update.
    if (!m_transfer.Start(*m_http, std::move(request), error)) {
        OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::SOAPContentSendTask::start", "WinHttpSetTimeouts failed, %s",
               error.c_str());
        m_result = ZabrelResult::HTTP_TRANSACTION_FAILURE;
        return m_result;
    }
    return CoreResult::SUCCESS;
}

bool SOAPContentSendTask::update(uint32 /*elapsedMs*/)
{
    const bool done = m_transfer.Pump();
    // Stored before the check for the end, so the last bytes are counted too. ContentSentOf takes
    // the envelope's share out of the bytes sent, leaving what getSentSize promises: content only.
    m_progress->contentSent = uint32(m_body->ContentSentOf(m_transfer.GetBytesSent()));
    if (!done)
        return false;
    finish(m_transfer.GetFailure(), m_transfer.GetStatus(), m_transfer.GetError());
    return true;
}

SOAPContentSendThreadedTask::SOAPContentSendThreadedTask(TransferThreadConfig* config,
                                                         SharedPointer<SOAPContentRequest> request,
                                                         std::shared_ptr<UploadProgress> progress)
    : SOAPContentSendTask(nullptr, request, std::move(progress)), m_config(config)
{
}

// The thread reads the body and writes the counter and the response, all members of the base
// classes. Those are destroyed after this destructor's body, so the thread has to end here.
SOAPContentSendThreadedTask::~SOAPContentSendThreadedTask()
{
    stopThread();
}

Result SOAPContentSendThreadedTask::start()
{
    Platform::Http::SRequest request;
    if (!prepareUpload(request))
        return m_result;
    // The callback runs on the transfer thread. It captures plain pointers, which hold because
    // stopThread or collect joins the thread before the task's members go.
    Platform::Http::CXopBody* body = m_body.get();
    UploadProgress* progress = m_progress.get();
    m_thread = TransferThread::launch(
        std::move(request),
        [body, progress](const Platform::Http::CTransfer& transfer) {
            progress->contentSent = uint32(body->ContentSentOf(transfer.GetBytesSent()));
        },
        m_config);
    if (!m_thread) {
        OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::SOAPContentSendThreadedTask::start",
               "The transfer thread did not start");
        m_result = ZabrelResult::HTTP_INTERNAL_FAILURE;
        return m_result;
    }
    return CoreResult::SUCCESS;
}

bool SOAPContentSendThreadedTask::update(uint32 /*elapsedMs*/)
{
    // No thread means there is nothing to wait for, and m_result stays as it is.
    if (!m_thread)
        return true;
    // finish runs here, on the manager's side, after collect has joined the thread, so m_response
    // and m_result are not touched by two threads at once.
    return TransferThread::collect(m_thread, [this](Platform::Http::EFailure failure, int32 status,
                                                    const std::string& error) { finish(failure, status, error); });
}

// Blocks until the thread has ended. A second call finds no thread and does nothing, so a cancel
// followed by the destructor works.
void SOAPContentSendThreadedTask::stopThread()
{
    TransferThread::stop(m_thread);
}

} // namespace Zabrel
} // namespace Ov
