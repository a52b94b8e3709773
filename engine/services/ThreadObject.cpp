/*
 * Start runs OnInit on the caller, then makes a thread whose body is Run followed by OnExit, and
 * keeps its handle and id for the getters. OnExit runs on the failure paths too, so a derived
 * class can put its cleanup there alone.
 */
#include "engine/services/ThreadObject.h"

void SetThreadName(const char* name, DWORD threadId)
{
    // Nothing depends on the name; a thread that is gone is not an error here.
    Platform::SetThreadName(threadId, name);
}

CThreadObject::~CThreadObject()
{
    if (m_ThreadHandle) {
        Platform::CloseThreadHandle(m_ThreadHandle);
        m_ThreadHandle = nullptr;
    }
}

bool CThreadObject::Start(const char* name, bool suspended)
{
    m_ThreadName = CZQString(name ? name : "");
    if (!OnInit()) {
        OnExit();
        return false;
    }
    DWORD threadId = 0;
    Platform::ThreadHandle handle = Platform::CreateThread(
        [this]() -> DWORD {
            // The exit code is kept before OnExit runs, so the result of OnExit does not replace
            // it.
            DWORD exitCode = Run();
            OnExit();
            return exitCode;
        },
        suspended, &threadId);
    if (!handle) {
        OnExit();
        return false;
    }
    m_ThreadHandle = handle;
    m_ThreadId = threadId;
    SetThreadName(m_ThreadName.GetString(), threadId);
    return true;
}
