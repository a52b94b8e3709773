#include "Modules/Zabrel/Src/Generic/FileInfoUpload.h"

#include "Modules/Core/Src/Generic/Logger.h"
#include "Modules/Core/Src/Generic/Utf8.h"
#include "Modules/Zabrel/Src/Generic/ContentFields.h"
#include "Modules/Zabrel/Src/Generic/ContentRequests.h"
#include "Modules/Zabrel/Src/Generic/EventTask.h"
#include "Modules/Zabrel/Src/Generic/ZabrelResult.h"
#include "base/MemoryInterface.h"

namespace Ov {
namespace Zabrel {

namespace {

const char* const s_sourceFile = "Modules/Zabrel/Src/Generic/FileInfoUpload";

constexpr int32 kPlatformWithLength = 4;

const char* cstr(const Pivra::PivraString& text)
{
    return text.Data() ? text.Data() : "";
}

} // namespace

FileInfoUploadTask::FileInfoUploadTask(SharedPointer<FileInfoInternal> record, InputStream* stream,
                                       uint32 streamLength, uint32 progressIntervalMs)
    : FileInfoBaseTask(record), FileInfoTransferCommon(progressIntervalMs), m_stream(stream),
      m_streamLength(streamLength)
{
    if (record)
        m_configuration = record->getConfiguration();
}

Result FileInfoUploadTask::validate()
{
    if (!m_configuration) {
        OV_LOG(LOG_DEBUG, "ZABREL", "Ov::Zabrel::FileInfoUploadTask::validate", "Invalid configuration");
        return ZabrelResult::INVALID_PARAMETER;
    }
    if (m_stream == nullptr) {
        OV_LOG(LOG_DEBUG, "ZABREL", "Ov::Zabrel::FileInfoUploadTask::validate", "Invalid input stream");
        return ZabrelResult::INVALID_PARAMETER;
    }
    int32 platform = 0;
    if (m_record && m_record->getAttribute(kPlatformField).getInt32(platform) && platform == kPlatformWithLength &&
        m_streamLength == 0) {
        OV_LOG(LOG_DEBUG, "ZABREL", "Ov::Zabrel::FileInfoUploadTask::validate",
               "Invalid input stream length for the Wii (should be non-zero)");
        return ZabrelResult::INVALID_PARAMETER;
    }
    return FileInfoBaseTask::validate();
}

uint32 FileInfoUploadTask::sendContent(SharedPointer<SOAPContentRequest> request)
{
    int32 platform = 0;
    m_record->getAttribute(kPlatformField).getInt32(platform);
    if (m_streamLength != 0 || platform == kPlatformWithLength) {
        OV_LOG(LOG_DEBUG, "ZABREL", "Ov::Zabrel::FileInfoUploadTask::start",
               "FileInfoUploadTask::start() adding content length = %u", m_streamLength);
        request->setContentLength(m_streamLength);
    }
    OV_LOG(LOG_DEBUG, "ZABREL", "Ov::Zabrel::FileInfoUploadTask::start",
           "Sending Request to ITransferService with method SaveContent (Content ID = %s), URI = %s",
           cstr(wideToUtf8String(request->getContentID())), cstr(request->getURI()));
    return m_endpoints->getSession()->sendContent(request);
}

uint32 FileInfoUploadThreadTask::sendContent(SharedPointer<SOAPContentRequest> request)
{
    OV_LOG(LOG_DEBUG, "ZABREL", "Ov::Zabrel::FileInfoUploadThreadTask::start",
           "Sending Request to ITransferService with method SaveContent, using threads (Content ID = %s), URI = %s",
           cstr(wideToUtf8String(request->getContentID())), cstr(request->getURI()));
    return m_endpoints->getSession()->sendContent(m_config, request);
}

Result FileInfoUploadTask::start()
{
    m_result = validate();
    if (m_result != CoreResult::SUCCESS)
        return m_result;
    if (!m_record->hasAttribute(kContentTypeField)) {
        OV_LOG(LOG_INFO, "ZABREL", "Ov::Zabrel::FileInfoUploadTask::start", "Content type attribute not found");
        return m_result = ZabrelResult::CONTENT_TYPE_NOT_FOUND;
    }
    if (!m_record->hasAttribute(kContentIDField)) {
        OV_LOG(LOG_INFO, "ZABREL", "Ov::Zabrel::FileInfoUploadTask::start", "ContentID attribute not found");
        return m_result = ZabrelResult::MISSING_ATTRIBUTE;
    }
    if (!m_record->hasAttribute(kPlatformField)) {
        OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::FileInfoUploadTask::start", "PlatformID attribute not found");
        return m_result = ZabrelResult::MISSING_ATTRIBUTE;
    }
    m_info = gameIdentity(true, true);
    SharedPointer<ContentUploadRequest> request(Pivra::PivraNewWith<ContentUploadRequest>(
        Pivra::GetDefaultAllocator(), *m_account, m_info, m_record->getRecordFields()));
    address(*request, m_endpoints->getTransferServiceURI(), "/ITransferService/SaveContent");
    m_endpoints->getSession()->addListener(this);
    Pivra::PivraWideString contentID;
    m_record->getAttributeValue(kContentIDField, contentID);
    request->setContent(contentID, m_stream, 0);
    m_callID = sendContent(SharedPointer<SOAPContentRequest>(request.get()));
    Core* core = Core::getInstance();
    if (core)
        core->getTaskManager()->link(this, m_callID);
    pushTimer();
    takeStartTime();
    return m_result;
}

void FileInfoUploadTask::pushTimer()
{
    Core* core = Core::getInstance();
    if (getProgressInterval() == 0 || core == nullptr)
        return;
    Task* timer = Pivra::PivraNewWith<EventTask>(Pivra::GetDefaultAllocator(), getProgressInterval(),
                                                 Result(CoreResult::SUCCESS));
    m_timerID = core->getTaskManager()->push(timer, this, timerTag(), reinterpret_cast<uintptr_t>(m_account.get()));
    core->getTaskManager()->link(this, m_timerID);
}

bool FileInfoUploadTask::update(uint32 /*elapsedMs*/)
{
    return m_state >= FINISHED || m_result != CoreResult::SUCCESS;
}

void FileInfoUploadTask::onTaskDone(Task* /*task*/, uint32 taskID, uint32 tag, Result /*result*/)
{
    if (taskID != m_timerID || tag != timerTag() || m_state != SENDING)
        return;
    m_bytesSent = m_endpoints->getSession()->getSentSize(m_callID);
    pushTimer();
    OV_ASSERT_TEXT(m_record, "m_fileInfo != NULL");
    if (m_record)
        m_record->notifyUploadProgress(getOwnTaskID(), getConfig(), m_stream, getElapsedMs(), m_bytesSent);
}

void FileInfoUploadTask::contentDone(Result result, SharedPointer<SOAPResponse> response)
{
    if (result != CoreResult::SUCCESS) {
        finishCall(result, response);
        m_done = true;
        m_state = FINISHED;
        return;
    }
    m_bytesSent = m_endpoints->getSession()->getSentSize(m_callID);
    OV_LOG(LOG_DEBUG, "ZABREL", "Ov::Zabrel::FileInfoUploadTask::onSendContent",
           "Content upload completed, transfered %d bytes", m_bytesSent);
    TransferSignature signature;
    signature.type = 1;
    Pivra::PivraString count;
    setFormatted(count, "%u", m_bytesSent);
    signature.value = utf8ToWideString(count);
    SharedPointer<SOAPRequest> request(
        Pivra::PivraNewWith<SaveContentComplete>(Pivra::GetDefaultAllocator(), *m_account, m_info, signature));
    address(*request, m_endpoints->getContentServiceURI(), "/IContentService/SaveContentComplete");
    Pivra::PivraWideString contentID;
    m_record->getAttributeValue(kContentIDField, contentID);
    OV_LOG(LOG_DEBUG, "ZABREL", "Ov::Zabrel::FileInfoUploadTask::onSendContent",
           "Sending Request to IContentService with method SaveContentComplete (Content ID = %s, signature type = %d, "
           "value = %s), URI = %s",
           cstr(wideToUtf8String(contentID)), int32(signature.type), cstr(count), cstr(request->getURI()));
    m_callID = m_endpoints->getSession()->sendRequest(request);
    if (Core* core = Core::getInstance())
        core->getTaskManager()->link(this, m_callID);
    m_state = COMPLETING;
}

void FileInfoUploadTask::onSendContent(uint32 taskID, Result result, SharedPointer<SOAPResponse> response)
{
    if (taskID != m_callID) {
        OV_LOG(LOG_DEBUG, "ZABREL", "Ov::Zabrel::FileInfoUploadTask::onSendContent", "TaskID=%d, expected %d (%s)",
               taskID, m_callID, getName());
        return;
    }
    contentDone(result, response);
}

void FileInfoUploadTask::onSendContent(uint32 taskID, Result result, TransferThreadConfig* config,
                                       SharedPointer<SOAPResponse> response)
{
    FileInfoBaseTask::onSendContent(taskID, result, config, response);
}

void FileInfoUploadThreadTask::onSendContent(uint32 taskID, Result result, TransferThreadConfig* config,
                                             SharedPointer<SOAPResponse> response)
{
    if (taskID != m_callID) {
        OV_LOG(LOG_DEBUG, "ZABREL", "Ov::Zabrel::FileInfoUploadThreadTask::onSendContent",
               "TaskID=%d, expected %d (%s)", taskID, m_callID, getName());
        return;
    }
    if (config != m_config) {
        OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::FileInfoUploadThreadTask::onSendContent",
               "Transfer thread configuration pointer address inadvertently changed!!!");
        OV_ASSERT(config == m_config);
    }
    contentDone(result, response);
}

void FileInfoUploadThreadTask::onSendContent(uint32 taskID, Result result, SharedPointer<SOAPResponse> response)
{
    FileInfoBaseTask::onSendContent(taskID, result, response);
}

void FileInfoUploadTask::onSendRequest(uint32 taskID, Result result, SharedPointer<SOAPResponse> response)
{
    if (taskID != m_callID) {
        OV_LOG(LOG_DEBUG, "ZABREL", "Ov::Zabrel::FileInfoUploadTask::onSendRequest", "TaskID=%d, expected %d (%s)",
               taskID, m_callID, getName());
        return;
    }
    OV_LOG(LOG_DEBUG, "ZABREL", "Ov::Zabrel::FileInfoUploadTask::onSendRequest",
           "Received Response from IContentService, method SaveContent + SaveContentComplete (task id = %d, result = "
           "%s)",
           taskID, cstr(Core::convertResult(result)));
    FileInfoBaseTask::onSendRequest(taskID, result, response);
    m_state = FINISHED;
}

} // namespace Zabrel
} // namespace Ov
