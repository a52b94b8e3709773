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

std::string text(const Pivra::PivraString& s)
{
    return std::string(s.Data() ? s.Data() : "", s.GetLength());
}

} // namespace

SOAPSessionInternal::~SOAPSessionInternal()
{
    // Its send tasks use the sender session: they go before it closes.
    if (Core* core = Core::getInstance())
        core->getTaskManager()->cancelTaskByListenerWithoutNotification(this);
    closeHandle();
}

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

void SOAPSessionInternal::closeHandle()
{
    m_http.Close();
}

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

void SOAPSessionInternal::onTaskDone(Task* task, uint32 taskID, uint32 tag, Result result)
{
    OV_ASSERT(task != NULL);
    // The listeners may let the last reference to this session go.
    SharedPointer<SOAPSession> keep(this);
    switch (tag) {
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
    default:
        OV_LOG(LOG_FATAL, "ZABREL", "Ov::Zabrel::SOAPSessionInternal::onTaskDone", "Default case should not occur.");
        OV_ASSERT_TEXT(false, "!\"Default case should not occur.\"");
        break;
    }
}

SOAPSendTask::SOAPSendTask(Platform::Http::CSession* http, SharedPointer<SOAPRequest> request)
    : m_http(http), m_request(request), m_response(Pivra::PivraNewWith<SOAPResponse>(Pivra::GetDefaultAllocator()))
{
}

Result SOAPSendTask::start()
{
    // A password or token goes only to an end point the client trusts.
    if (!isEndPointAllowed(m_request->getURI())) {
        OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::SOAPSendTask::start", "Refused to send to an untrusted end point");
        m_result = ZabrelResult::INVALID_PARAMETER;
        return m_result;
    }
    Pivra::PivraWideString envelope(m_request->getEnvelope().getText());
    char* utf8 = nullptr;
    if (!wideToUtf8(envelope.CStr(), utf8)) {
        m_result = ZabrelResult::REQUEST_FAILED;
        return m_result;
    }
    m_body.assign(utf8);
    Pivra::PivraFree(utf8);

    const TransportSettings& settings = getTransportSettings();
    Platform::Http::SRequest request;
    request.m_Url = text(m_request->getURI());
    request.m_Post = true;
    request.m_Headers.push_back("SOAPAction: " + text(m_request->getSOAPAction()));
    request.m_Headers.push_back("Content-Type: text/xml; charset=utf-8");
    if (!m_request->getHost().IsEmpty())
        request.m_Headers.push_back("Host: " + text(m_request->getHost()));
    request.m_Headers.push_back("Expect:");
    request.m_BodyLength = int64(m_body.size());
    request.m_Read = [this](char* buffer, size_t size) {
        const size_t count = std::min(size, m_body.size() - m_bodySent);
        std::memcpy(buffer, m_body.data() + m_bodySent, count);
        m_bodySent += count;
        return count;
    };
    SOAPResponse* response = m_response.get();
    request.m_Write = [response](const char* bytes, size_t size) {
        return response->getStream().write(bytes, uint32(size)) == uint32(size);
    };
    request.m_CaFile = settings.caFile;
    request.m_ConnectTimeoutMs = settings.connectTimeoutMs;
    request.m_StallLimitMs = settings.stallLimitMs;
    std::string error;
    if (!m_transfer.Start(*m_http, std::move(request), error)) {
        OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::SOAPSendTask::start", "WinHttpSetTimeouts failed, %s", error.c_str());
        m_result = ZabrelResult::HTTP_TRANSACTION_FAILURE;
        return m_result;
    }
    return CoreResult::SUCCESS;
}

bool SOAPSendTask::update(uint32 /*elapsedMs*/)
{
    if (!m_transfer.Pump())
        return false;
    // The envelope may hold a password: it goes as soon as the call ended.
    std::fill(m_body.begin(), m_body.end(), '\0');
    m_body.clear();
    const Result transport = resultOfTransfer(m_transfer.GetFailure());
    if (transport != CoreResult::SUCCESS) {
        OV_LOG(LOG_DEBUG, "ZABREL", "Ov::Zabrel::SOAPSendTask::update", "HTTP transfer failed, %s",
               m_transfer.GetError().c_str());
        m_result = transport;
        return true;
    }
    const int32 status = m_transfer.GetStatus();
    OV_LOG(LOG_DEBUG, "ZABREL", "Ov::Zabrel::SOAPSendTask::update", "HTTP Status: %d", status);
    m_response->prepare();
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
    return true;
}

} // namespace Zabrel
} // namespace Ov
