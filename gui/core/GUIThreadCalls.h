#pragma once
// A listener's own GUI work that another thread asks for: the GUI's windows
// are the GUI thread's, so a call from the game job waits for the GUI job's
// deferred work. A listener that unregisters takes its waiting calls along.

#include "platform/PlatformTypes.h"

#include <functional>

class CGUIListener;

class CGUIThreadCalls
{
public:
    // Runs the call at once on a GUI thread (or without a GUI core);
    // elsewhere it is queued for the GUI job.
    static void Call(CGUIListener* owner, std::function<void()> call);
    // Drops the owner's queued calls; one that runs meanwhile ends first.
    static void Forget(CGUIListener* owner);
    // The GUI job's step: the queued calls in order, also those queued
    // while they run; the windows count as this thread's meanwhile.
    static void Run();
    static int32 GetCount();
    static void Clear();
    // True on the thread while it runs a queued call.
    static bool IsRunningCall();
    // The work at once, the windows counting as this thread's meanwhile, as
    // for a queued call (the deferred window commands of the GUI job).
    static void RunAsCall(const std::function<void()>& work);
};
