/*
 * Serves time from one of two sources, the performance counter or the tick count, chosen by
 * whether the units per millisecond are above zero. The constructor picks the counter from its
 * frequency alone; Calibrate tests it against the tick count and may switch either way. Readers
 * take no lock and load the atomic selector on each call.
 */
#include "engine/services/Timer.h"

#include "platform/Clock.h"

CTimer::CTimer()
{
    int64 frequency = 0;
    // Below 1000 units per second the division would give 0 units per ms, which selects the tick
    // count.
    if (Platform::QueryPerformanceFrequency(&frequency) && frequency >= 1000) {
        // The per-second value is stored first because readers test the per-ms value before they
        // use it.
        m_CounterUnitsPerSecond.store(frequency);
        m_CounterUnitsPerMs.store(frequency / 1000);
    }
}

CTimer& CTimer::Instance()
{
    static CTimer s_Timer;
    return s_Timer;
}

void CTimer::Calibrate()
{
    if (m_ForceTickCount.load()) {
        m_CounterUnitsPerMs.store(0);
        return;
    }
    int64 frequency = 0;
    int64 counterStart = 0;
    if (!Platform::QueryPerformanceFrequency(&frequency) || frequency < 1000 ||
        !Platform::QueryPerformanceCounter(&counterStart)) {
        m_CounterUnitsPerMs.store(0);
        return;
    }
    DWORD tickStart = Platform::GetTickCount();
    Platform::Sleep(kCalibrationSleep);
    int64 counterEnd = 0;
    bool counterRead = Platform::QueryPerformanceCounter(&counterEnd);
    // Unsigned difference: the tick count may wrap during the sleep.
    int64 tickElapsed = static_cast<DWORD>(Platform::GetTickCount() - tickStart);
    int64 unitsPerMs = frequency / 1000;
    int64 counterElapsed = (counterEnd - counterStart) / unitsPerMs;
    // With 505 ms on the counter and 516 ms on the tick count the difference is 11, so the counter
    // is kept; 530 against 500 drops it.
    int64 difference = counterElapsed - tickElapsed;
    if (difference < 0)
        difference = -difference;
    // The force flag is read again because DisableHPTimer may have been called during the sleep.
    if (!counterRead || difference > kCalibrationTolerance || m_ForceTickCount.load()) {
        m_CounterUnitsPerMs.store(0);
        return;
    }
    m_CounterUnitsPerSecond.store(frequency);
    m_CounterUnitsPerMs.store(unitsPerMs);
}

void CTimer::DisableHPTimer()
{
    m_ForceTickCount.store(true);
    m_CounterUnitsPerMs.store(0);
}

int32 CTimer::GetTime() const
{
    int64 unitsPerMs = m_CounterUnitsPerMs.load(std::memory_order_acquire);
    int64 count = 0;
    // A failed counter read falls through to the tick count for this call only.
    if (unitsPerMs > 0 && Platform::QueryPerformanceCounter(&count))
        return static_cast<int32>(count / unitsPerMs);
    return static_cast<int32>(Platform::GetTickCount());
}

int64 CTimer::GetTicks() const
{
    int64 count = 0;
    if (m_CounterUnitsPerMs.load(std::memory_order_acquire) > 0 && Platform::QueryPerformanceCounter(&count))
        return count;
    return static_cast<int64>(Platform::GetTickCount());
}

int64 CTimer::GetUnitsPerMillisecond() const
{
    int64 unitsPerMs = m_CounterUnitsPerMs.load(std::memory_order_acquire);
    return unitsPerMs > 0 ? unitsPerMs : 1;
}

int64 CTimer::GetUnitsPerSecond() const
{
    if (m_CounterUnitsPerMs.load(std::memory_order_acquire) > 0)
        return m_CounterUnitsPerSecond.load(std::memory_order_acquire);
    return 1000;
}

// Both readings behind the difference must come from the source in use now. At 10000 units per ms,
// 25000 ticks give 2.5; the division is done in double so that large differences keep their
// precision.
float CTimer::TicksToMilliseconds(int64 tickDifference) const
{
    return static_cast<float>(static_cast<double>(tickDifference) / static_cast<double>(GetUnitsPerMillisecond()));
}

bool CTimer::UsesPerformanceCounter() const
{
    return m_CounterUnitsPerMs.load(std::memory_order_acquire) > 0;
}
