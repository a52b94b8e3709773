#pragma once
// The loading thread: runs the level load while the main thread keeps the
// loading screen's frames going.
//
// TODO: least form (issue 51, "Loading thread"): no thread is started and no
// swap handshake exists; Run loads inline on the calling thread.

#include "platform/PlatformTypes.h"

class CMainControl;

class CLoadingThread
{
public:
    explicit CLoadingThread(CMainControl* owner) : m_Owner(owner) {}
    // The load of the main control; its result is kept.
    void Run();
    bool GetResult() const { return m_Result != 0; }

private:
    CMainControl* m_Owner;
    BYTE m_Result = 0;
};
