#pragma once
// Time sources of the program. Everything that reads time (the process timer,
// profilers, rollover ticks) goes through one replaceable clock, so tests can
// install a fake one and check timed behaviour without sleeping. The system
// clock reads CLOCK_MONOTONIC for both the millisecond tick count and the
// high-resolution counter.

#include "platform/PlatformTypes.h"

namespace Platform {

// A source of time. Implementations must be safe to call from any thread.
class IClock {
public:
    virtual ~IClock() = default;
    // Milliseconds since an arbitrary start; wraps at 2^32 like the 32-bit tick count.
    virtual DWORD GetTickCount() = 0;
    // Current value of the high-resolution counter; false when there is none.
    virtual bool QueryPerformanceCounter(int64* count) = 0;
    // Counter units per second; false when there is no counter.
    virtual bool QueryPerformanceFrequency(int64* frequency) = 0;
    // Blocks the caller for about ms milliseconds (a fake clock just advances).
    virtual void Sleep(DWORD ms) = 0;
};

// The real clock of the machine.
IClock& GetSystemClock();

// Installs a clock for the whole process and returns the one it replaces.
// Null restores the system clock. The caller keeps ownership.
IClock* SetClock(IClock* clock);

// The clock currently installed.
IClock& GetClock();

// Shorthands for the installed clock.
DWORD GetTickCount();
bool QueryPerformanceCounter(int64* count);
bool QueryPerformanceFrequency(int64* frequency);
void Sleep(DWORD ms);

// Installs a clock for the lifetime of a scope (tests) and puts the previous back.
class CScopedClock {
public:
    explicit CScopedClock(IClock* clock) : m_Previous(SetClock(clock)) {}
    ~CScopedClock() { SetClock(m_Previous); }
    CScopedClock(const CScopedClock&) = delete;
    CScopedClock& operator=(const CScopedClock&) = delete;

private:
    IClock* m_Previous;
};

} // namespace Platform
