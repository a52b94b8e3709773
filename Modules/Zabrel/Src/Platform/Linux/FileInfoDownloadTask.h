#pragma once
// The download of a record's content: a GET of the service's download
// address into the stream the game opened, with progress reports every
// interval; on the core's thread or on a transfer thread of its own.
#include "Modules/Core/Src/Generic/TaskManager.h"
#include "Modules/Zabrel/Src/Generic/FileInfoTransferCommon.h"
#include "Modules/Zabrel/Src/Generic/SOAP/SOAPSession.h"
#include "Modules/Zabrel/Src/Platform/Linux/TransferThread.h"
#include "base/String.h"
#include "platform/http/HttpTransfer.h"

#include <atomic>
#include <memory>

namespace Ov {
namespace Zabrel {

// SUCCESS for an http or https address the end-point rule allows; INVALID_PARAMETER with an ERROR line otherwise.
Result checkDownloadAddress(const Pivra::PivraString& url);

class FileInfoDownloadTask : public Task, public FileInfoTransferCommon, public TaskListener {
public:
    FileInfoDownloadTask(const Pivra::PivraString& url, OutputStream* destination, uint32 progressIntervalMs,
                         DownloadProgressListener* progress);
    ~FileInfoDownloadTask() override;
    const char* getName() override { return "FileInfoDownloadTask"; }
    Result start() override;
    bool update(uint32 elapsedMs) override;
    bool getResult(Result& result) override
    {
        result = m_result;
        return true;
    }
    // The sender's own limits guard the download; the manager's time-out would cut long ones.
    bool isTimeoutEnabled() override { return false; }
    void onCancel() override { stop(); }
    void onTerminate() override { stop(); }
    void onTaskDone(Task* task, uint32 taskID, uint32 tag, Result result) override;

    OutputStream* getStream() const { return m_destination; }
    uint32 getByteCount() const { return m_bytes.load(); }
    // Null for a download on the core's thread.
    virtual TransferThreadConfig* getConfig() const { return nullptr; }
    // The progress listener's owner, held as long as the task exists.
    void keepOwner(SharedPointer<SharedPointable> owner) { m_owner = owner; }

protected:
    virtual bool begin(Platform::Http::SRequest request, std::string& error);
    // True once the transfer ended.
    virtual bool step();
    virtual void stop();
    void end(Platform::Http::EFailure failure, int32 status, const std::string& error);

    std::atomic<uint32> m_bytes{0};

private:
    void scheduleTimer();

    Pivra::PivraString m_url;
    OutputStream* m_destination;
    DownloadProgressListener* m_progress;
    SharedPointer<SharedPointable> m_owner;
    Platform::Http::CSession m_http;
    Platform::Http::CTransfer m_transfer;
    uint32 m_timerID = 0;
    bool m_running = false;
    Result m_result = CoreResult::SUCCESS;
};

class FileInfoDownloadThreadedTask : public FileInfoDownloadTask {
public:
    FileInfoDownloadThreadedTask(TransferThreadConfig* config, const Pivra::PivraString& url,
                                 OutputStream* destination, uint32 progressIntervalMs,
                                 DownloadProgressListener* progress);
    ~FileInfoDownloadThreadedTask() override;
    const char* getName() override { return "FileInfoDownloadThreadedTask"; }

protected:
    bool begin(Platform::Http::SRequest request, std::string& error) override;
    bool step() override;
    void stop() override;

public:
    TransferThreadConfig* getConfig() const override { return m_config; }

private:
    TransferThreadConfig* m_config;
    std::unique_ptr<TransferThread> m_thread;
};

} // namespace Zabrel
} // namespace Ov
