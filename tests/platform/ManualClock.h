#pragma once
// A clock that moves only when a test moves it (or the code sleeps), for
// timing arithmetic without waiting. It reports the system's counter
// frequency, because the process timer keeps the frequency it first sees.

#include "platform/Clock.h"
#include "platform/PlatformTypes.h"

#include <atomic>

class CManualClock : public Platform::IClock
{
public:
    explicit CManualClock(int64 startMs) : m_Ms(startMs)
    {
        if (!Platform::GetSystemClock().QueryPerformanceFrequency(&m_Frequency) || m_Frequency < 1000)
            m_Frequency = 1000000;
    }
    DWORD GetTickCount() override { return static_cast<DWORD>(m_Ms.load()); }
    bool QueryPerformanceCounter(int64* count) override
    {
        *count = m_Ms.load() * (m_Frequency / 1000);
        return true;
    }
    bool QueryPerformanceFrequency(int64* frequency) override
    {
        *frequency = m_Frequency;
        return true;
    }
    void Sleep(DWORD ms) override { m_Ms += ms; }
    void Advance(int64 ms) { m_Ms += ms; }

    // Atomic: threaded jobs read the clock while the test thread moves it.
    std::atomic<int64> m_Ms;
    int64 m_Frequency = 0;
};
