#include "Modules/Zabrel/Src/Platform/Linux/FileInfoDownloadTask.h"

#include "Modules/Core/Src/Generic/Core.h"
#include "Modules/Core/Src/Generic/Logger.h"
#include "Modules/Zabrel/Src/Generic/EventTask.h"
#include "Modules/Zabrel/Src/Generic/ZabrelResult.h"
#include "Modules/Zabrel/Src/Platform/Linux/HttpResult.h"
#include "base/MemoryInterface.h"

namespace Ov {
namespace Zabrel {

namespace {

const char* const s_sourceFile = "Modules/Zabrel/Src/Platform/Linux/FileInfoDownloadTask";

// The tag of the progress timer the download pushes for itself.
constexpr uint32 kProgressTimerTag = 12;

std::string text(const Pivra::PivraString& s)
{
    return std::string(s.Data() ? s.Data() : "", s.GetLength());
}

} // namespace

Result checkDownloadAddress(const Pivra::PivraString& url)
{
    // The address comes from the service's answer: only http and https, under the end-point rule.
    Platform::Http::SUrlParts parts;
    const bool web = Platform::Http::CrackUrl(text(url), parts) && (parts.m_Scheme == "http" || parts.m_Scheme == "https");
    if (web && isEndPointAllowed(url))
        return CoreResult::SUCCESS;
    OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::checkDownloadAddress",
           "The download URL is not a trusted http or https address; it is not used");
    return ZabrelResult::INVALID_PARAMETER;
}

FileInfoDownloadTask::FileInfoDownloadTask(const Pivra::PivraString& url, OutputStream* destination,
                                           uint32 progressIntervalMs, DownloadProgressListener* progress)
    : FileInfoTransferCommon(progressIntervalMs), m_url(url), m_destination(destination), m_progress(progress)
{
}

FileInfoDownloadTask::~FileInfoDownloadTask()
{
    m_transfer.Cancel();
}

Result FileInfoDownloadTask::start()
{
    if (m_destination == nullptr) {
        OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::FileInfoDownloadTask::start", "No destination for the download");
        m_result = ZabrelResult::INVALID_PARAMETER;
        return m_result;
    }
    m_result = checkDownloadAddress(m_url);
    if (m_result != CoreResult::SUCCESS)
        return m_result;
    const TransportSettings& settings = getTransportSettings();
    Platform::Http::SRequest request;
    request.m_Url = text(m_url);
    OutputStream* destination = m_destination;
    std::atomic<uint32>* bytes = &m_bytes;
    request.m_Write = [destination, bytes](const char* data, size_t size) {
        if (destination->write(data, uint32(size)) != uint32(size))
            return false;
        bytes->fetch_add(uint32(size));
        return true;
    };
    request.m_CaFile = settings.caFile;
    request.m_ConnectTimeoutMs = settings.connectTimeoutMs;
    request.m_StallLimitMs = settings.stallLimitMs;
    std::string error;
    if (!begin(std::move(request), error)) {
        OV_LOG(LOG_ERROR, "ZABREL", "Ov::Zabrel::FileInfoDownloadTask::start", "WinHttpSetTimeouts failed, %s",
               error.c_str());
        m_result = ZabrelResult::HTTP_TRANSACTION_FAILURE;
        return m_result;
    }
    m_running = true;
    takeStartTime();
    scheduleTimer();
    return CoreResult::SUCCESS;
}

bool FileInfoDownloadTask::begin(Platform::Http::SRequest request, std::string& error)
{
    return m_http.Open(error) && m_transfer.Start(m_http, std::move(request), error);
}

bool FileInfoDownloadTask::step()
{
    if (!m_transfer.Pump())
        return false;
    end(m_transfer.GetFailure(), m_transfer.GetStatus(), m_transfer.GetError());
    return true;
}

void FileInfoDownloadTask::stop()
{
    m_running = false;
    m_transfer.Cancel();
}

bool FileInfoDownloadTask::update(uint32 /*elapsedMs*/)
{
    if (!m_running)
        return true;
    if (!step())
        return false;
    m_running = false;
    return true;
}

void FileInfoDownloadTask::end(Platform::Http::EFailure failure, int32 status, const std::string& error)
{
    const Result transport = resultOfTransfer(failure);
    if (transport != CoreResult::SUCCESS) {
        OV_LOG(LOG_DEBUG, "ZABREL", "Ov::Zabrel::FileInfoDownloadTask::update", "HTTP transfer failed, %s",
               error.c_str());
        m_result = transport;
        return;
    }
    OV_LOG(LOG_DEBUG, "ZABREL", "Ov::Zabrel::FileInfoDownloadTask::update", "HTTP Status: %d", status);
    m_result = status == 200 ? Result(CoreResult::SUCCESS) : Result(ZabrelResult::REQUEST_FAILED);
    m_destination->flush();
}

void FileInfoDownloadTask::scheduleTimer()
{
    if (getProgressInterval() == 0)
        return;
    TaskManager* manager = Core::getInstance()->getTaskManager();
    m_timerID = manager->push(
        Pivra::PivraNewWith<EventTask>(Pivra::GetDefaultAllocator(), getProgressInterval(), Result(CoreResult::SUCCESS)),
        this, kProgressTimerTag, 0);
    manager->link(this, m_timerID);
}

void FileInfoDownloadTask::onTaskDone(Task* /*task*/, uint32 taskID, uint32 tag, Result /*result*/)
{
    // Timers cancelled with the download, or left from before, report nothing.
    if (tag != kProgressTimerTag || taskID != m_timerID || !m_running)
        return;
    scheduleTimer();
    if (m_progress != nullptr)
        m_progress->onDownloadProgress(getOwnTaskID(), getConfig(), m_destination, getElapsedMs(), getByteCount());
}

FileInfoDownloadThreadedTask::FileInfoDownloadThreadedTask(TransferThreadConfig* config,
                                                           const Pivra::PivraString& url, OutputStream* destination,
                                                           uint32 progressIntervalMs,
                                                           DownloadProgressListener* progress)
    : FileInfoDownloadTask(url, destination, progressIntervalMs, progress), m_config(config)
{
}

FileInfoDownloadThreadedTask::~FileInfoDownloadThreadedTask()
{
    stop();
}

bool FileInfoDownloadThreadedTask::begin(Platform::Http::SRequest request, std::string& error)
{
    m_thread = TransferThread::launch(std::move(request), TransferThread::Progress(), m_config);
    if (!m_thread)
        error = "the transfer thread did not start";
    return m_thread != nullptr;
}

bool FileInfoDownloadThreadedTask::step()
{
    return TransferThread::collect(m_thread, [this](Platform::Http::EFailure failure, int32 status,
                                                    const std::string& error) { end(failure, status, error); });
}

void FileInfoDownloadThreadedTask::stop()
{
    FileInfoDownloadTask::stop();
    TransferThread::stop(m_thread);
}

} // namespace Zabrel
} // namespace Ov
