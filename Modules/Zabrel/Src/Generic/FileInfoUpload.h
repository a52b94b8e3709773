#pragma once
// The upload of a record's content: the content call over the stream, then
// the call that tells the content service how many bytes arrived, with
// progress reports at the record's interval.
#include "Modules/Zabrel/Src/Generic/FileInfoTasks.h"

namespace Ov {
namespace Zabrel {

class FileInfoUploadTask : public FileInfoBaseTask, public FileInfoTransferCommon, public TaskListener {
public:
    enum State : uint32 { SENDING = 0, COMPLETING = 1, FINISHED = 2 };

    FileInfoUploadTask(SharedPointer<FileInfoInternal> record, InputStream* stream, uint32 streamLength,
                       uint32 progressIntervalMs);
    const char* getName() override { return "FileInfoUploadTask"; }
    Result validate() override;
    Result start() override;
    bool update(uint32 elapsedMs) override;
    void onTaskDone(Task* task, uint32 taskID, uint32 tag, Result result) override;
    void onSendRequest(uint32 taskID, Result result, SharedPointer<SOAPResponse> response) override;
    void onSendContent(uint32 taskID, Result result, TransferThreadConfig* config,
                       SharedPointer<SOAPResponse> response) override;
    void onSendContent(uint32 taskID, Result result, SharedPointer<SOAPResponse> response) override;

    InputStream* getStream() const { return m_stream; }
    uint32 getBytesSent() const { return m_bytesSent; }
    virtual TransferThreadConfig* getConfig() const { return nullptr; }

protected:
    virtual uint32 sendContent(SharedPointer<SOAPContentRequest> request);
    virtual uint32 timerTag() const { return 10; }
    void contentDone(Result result, SharedPointer<SOAPResponse> response);
    void pushTimer();

    uint32 m_state = SENDING;
    uint32 m_bytesSent = 0;
    SharedPointer<ConfigurationInternal> m_configuration;
    ZabrelInfo m_info;
    InputStream* m_stream;
    uint32 m_streamLength;
    uint32 m_timerID = 0;
};

class FileInfoUploadThreadTask : public FileInfoUploadTask {
public:
    FileInfoUploadThreadTask(SharedPointer<FileInfoInternal> record, TransferThreadConfig* config,
                             InputStream* stream, uint32 streamLength, uint32 progressIntervalMs)
        : FileInfoUploadTask(record, stream, streamLength, progressIntervalMs), m_config(config)
    {
    }
    const char* getName() override { return "FileInfoUploadThreadTask"; }
    TransferThreadConfig* getConfig() const override { return m_config; }
    void onSendContent(uint32 taskID, Result result, TransferThreadConfig* config,
                       SharedPointer<SOAPResponse> response) override;
    void onSendContent(uint32 taskID, Result result, SharedPointer<SOAPResponse> response) override;

protected:
    uint32 sendContent(SharedPointer<SOAPContentRequest> request) override;
    uint32 timerTag() const override { return 11; }

private:
    TransferThreadConfig* m_config;
};

} // namespace Zabrel
} // namespace Ov
