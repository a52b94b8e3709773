#pragma once
// Windows-style events for the hand-over between the main thread and the
// worker jobs. An auto-reset event releases exactly one wait per Set and the
// wait consumes it; a manual-reset event stays set until Reset.

#include "platform/PlatformTypes.h"

#include <condition_variable>
#include <mutex>
#include <string>

namespace Platform {

class CEvent {
public:
    // The name is kept for diagnostics only; events are private to the process.
    CEvent(bool manualReset, bool initiallySignalled, const char* name = nullptr);
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    void Set();
    void Reset();
    // Waits up to timeoutMs (0xFFFFFFFF: no limit); true when the event was
    // signalled, false on time-out. An auto-reset event is reset by the wait.
    bool Wait(DWORD timeoutMs);
    bool IsManualReset() const { return m_ManualReset; }
    const std::string& GetName() const { return m_Name; }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Condition;
    const bool m_ManualReset;
    bool m_Signalled;
    std::string m_Name;
};

} // namespace Platform
