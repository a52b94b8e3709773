#pragma once
// Base of every engine thread. A derived class decides in OnInit whether the
// thread is made at all, does its work in Run and cleans up in OnExit, which
// also runs when the thread was never made, so a failed start and a finished
// thread leave the object in the same state.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"
#include "platform/Thread.h"

// Names a thread for debuggers; threadId kCurrentThread (-1) is the caller.
// Without a tool that reads the names nothing visible happens.
void SetThreadName(const char* name, DWORD threadId = Platform::kCurrentThread);

class CThreadObject {
public:
    CThreadObject() = default;
    // Closes the thread handle; a thread still running goes on detached, so
    // owners stop their thread before deleting the object.
    virtual ~CThreadObject();
    CThreadObject(const CThreadObject&) = delete;
    CThreadObject& operator=(const CThreadObject&) = delete;

    // Runs after Run on the thread, or on the caller when no thread was made.
    virtual DWORD OnExit() { return 0; }
    // Runs on the caller before the thread is made; false makes none.
    virtual bool OnInit() { return true; }
    // The thread body; its result is the thread's exit code.
    virtual DWORD Run() { return 0; }

    // OnInit, then a thread running Run and OnExit, suspended when asked, named
    // name. False (after OnExit) when OnInit refuses or the thread is not made.
    bool Start(const char* name, bool suspended);

    DWORD GetThreadId() const { return m_ThreadId; }
    Platform::ThreadHandle GetThreadHandle() const { return m_ThreadHandle; }
    const CZQString& GetThreadName() const { return m_ThreadName; }

protected:
    DWORD m_ThreadId = 0;
    Platform::ThreadHandle m_ThreadHandle = nullptr;
    CZQString m_ThreadName;
};
