#pragma once
// Change notification for one folder. The engine's watch threads sleep here
// until a file in their folder was written, moved in or had its attributes
// (and so its time) changed. Linux reports those through inotify; where that
// is not available (exhausted watch limits, file systems without events, a
// folder that went away) the watch drops to polling: Wait then only times
// out and the caller compares modification times itself.

#include "platform/PlatformTypes.h"

#include <string>
#include <vector>

namespace Platform {

// What a wait ended with.
enum class EDirWatchResult {
    Timeout,  // nothing happened within the time
    Changed,  // names were reported
    Rescan,   // events were lost or the watch ended: compare every file
    Woken,    // Wake was called
};

class CDirWatch {
public:
    CDirWatch() = default;
    ~CDirWatch();
    CDirWatch(const CDirWatch&) = delete;
    CDirWatch& operator=(const CDirWatch&) = delete;

    // Starts watching folder (a native path). With useNotifications false, or
    // when the system refuses a watch, the watch polls. False when the folder
    // does not exist or nothing could be set up.
    bool Open(const std::string& folder, bool useNotifications = true);
    void Close();

    // Whether events arrive; false while polling.
    bool IsNotifying() const { return m_NotifyFd >= 0 && m_WatchId >= 0; }
    const std::string& GetFolder() const { return m_Folder; }

    // Waits up to timeoutMs and appends the names (without folder) of the
    // entries that changed. A Wake from another thread ends the wait early.
    EDirWatchResult Wait(DWORD timeoutMs, std::vector<std::string>& names);
    // Ends the current or the next Wait; safe from any thread.
    void Wake();

private:
    // Drains the pending events; Rescan when some were lost or the watch ended.
    EDirWatchResult ReadEvents(std::vector<std::string>& names);

    std::string m_Folder;
    int m_NotifyFd = -1;
    int m_WatchId = -1;
    int m_WakeFd = -1;
};

// Modification time of a file in nanoseconds since 1970, 0 when it is absent.
// Finer than the seconds of the file layer, so two writes within one second
// are still told apart.
int64 GetModificationTimeNs(const std::string& path);

} // namespace Platform
