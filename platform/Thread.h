#pragma once
// Threads for the engine on top of the C++ standard library and pthreads.
// The engine expects the Windows thread model: threads created suspended,
// suspend counts, naming for debuggers, joinable handles with timed waits.
// Linux cannot stop a thread at an arbitrary point, so suspension is a park at
// a safe point: only a thread itself may suspend, and a resume releases it.
// A resume that arrives before the thread has parked is remembered, so a
// hand-over racing with the park can not leave the thread asleep for ever.

#include "platform/Clock.h"
#include "platform/PlatformTypes.h"

#include <functional>

namespace Platform {

constexpr DWORD kInfinite = 0xFFFFFFFFu;
// Thread id that means "the calling thread".
constexpr DWORD kCurrentThread = 0xFFFFFFFFu;
// Longest name the kernel keeps for a thread (without the terminating NUL).
constexpr uint32 kMaxThreadNameLength = 15;
// Result of SuspendThread / ResumeThread on failure.
constexpr DWORD kSuspendFailed = 0xFFFFFFFFu;

class CThread;
using ThreadHandle = CThread*;

// Creates a thread that runs body; with suspended set it waits at its start
// gate until ResumeThread. Stores the new thread's id in *threadId when given.
// Returns null when the thread could not be created.
ThreadHandle CreateThread(std::function<DWORD()> body, bool suspended, DWORD* threadId);

// Lowers the suspend count; the thread continues when it reaches 0. Returns the
// previous count. A thread that is not suspended keeps one pending resume that
// its next SuspendThread consumes at once.
DWORD ResumeThread(ThreadHandle thread);

// Parks the calling thread until it is resumed; thread must be the caller's own
// handle (anything else fails with kSuspendFailed). Returns the previous count.
DWORD SuspendThread(ThreadHandle thread);

// Waits up to timeoutMs (kInfinite: no limit) for the thread to end; true when it has ended.
bool WaitForThread(ThreadHandle thread, DWORD timeoutMs);

// The value the thread body returned; false while the thread still runs.
bool GetExitCodeThread(ThreadHandle thread, DWORD* exitCode);

// Releases the handle. A thread still running goes on, detached.
void CloseThreadHandle(ThreadHandle thread);

// The id of the thread behind a handle.
DWORD GetThreadId(ThreadHandle thread);

// The kernel id of the calling thread; unique in the process while it lives.
DWORD GetCurrentThreadId();

// Names a thread (kCurrentThread = the caller) for debuggers and tools; names
// longer than 15 characters are cut. False when the thread does not exist.
bool SetThreadName(DWORD threadId, const char* name);

// The name a thread carries now (empty when the thread does not exist).
bool GetThreadName(DWORD threadId, char* buffer, uint32 bufferSize);

// Raises the calling thread's scheduling priority a step above normal, for
// threads that must keep up with real time. Best effort: false, and nothing
// changed, where the process lacks the right to raise it.
bool RaiseCurrentThreadPriority();

// Logical processors available to the process (at least 1).
uint32 GetProcessorCount();

// Gives up the rest of the calling thread's time slice.
void YieldThread();
// Whether a thread of this process with this kernel id still runs.
bool IsThreadIdAlive(DWORD threadId);
// Binds a thread to the processors of the mask (bit n = processor n); false
// when the system refuses the mask or the thread has ended.
bool SetThreadAffinity(ThreadHandle thread, uint64 mask);
// Sets a thread's nice value (-20 highest to 19 lowest). Best effort: false
// where the process may not raise it or the thread has ended.
bool SetThreadNiceValue(DWORD threadId, int32 nice);
// Creates a thread as CreateThread does with a stack of at least stackSize
// bytes (never below the system's minimum; 0 takes the default).
ThreadHandle CreateThreadWithStack(std::function<DWORD()> body, bool suspended, uint32 stackSize,
                                   DWORD* threadId);

// A thread-local-storage key: one pointer value per thread, null at first.
using TlsKey = uint32;
constexpr TlsKey kNoTlsKey = 0xFFFFFFFFu;
// kNoTlsKey when the system has no key left.
TlsKey AllocateTlsKey();
void FreeTlsKey(TlsKey key);
void* GetTlsValue(TlsKey key);
bool SetTlsValue(TlsKey key, void* value);

} // namespace Platform
