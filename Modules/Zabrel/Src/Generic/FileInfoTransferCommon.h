#pragma once
// The timing and counts every content transfer of a record shares: the
// progress interval, the task's own id, the start time and the bytes moved.
#include "Modules/Utils/Src/Generic/Streams.h"
#include "platform/PlatformTypes.h"

namespace Ov {
namespace Zabrel {

struct TransferThreadConfig;

class FileInfoTransferCommon {
public:
    // 0: no progress reports.
    explicit FileInfoTransferCommon(uint32 progressIntervalMs) : m_progressInterval(progressIntervalMs) {}
    virtual ~FileInfoTransferCommon() = default;

    uint32 getProgressInterval() const { return m_progressInterval; }
    uint32 getOwnTaskID() const { return m_ownTaskID; }
    void setOwnTaskID(uint32 taskID) { m_ownTaskID = taskID; }
    // Taken when the transfer is sent.
    void takeStartTime();
    // Milliseconds since the start time.
    uint64 getElapsedMs() const;

private:
    uint32 m_progressInterval;
    uint32 m_ownTaskID = 0;
    uint64 m_startMicroseconds = 0;
};

// Told while a download runs, once per progress interval; the record reports it on.
class DownloadProgressListener {
public:
    virtual ~DownloadProgressListener() = default;
    // config is null for a download on the core's thread.
    virtual void onDownloadProgress(uint32 taskID, TransferThreadConfig* config, OutputStream* stream,
                                    uint64 elapsedMs, uint32 bytes) = 0;
};

} // namespace Zabrel
} // namespace Ov
