#pragma once
// The process timer. It runs on the high-resolution counter when calibration
// finds that counter in step with the millisecond tick count, and on the tick
// count otherwise (or when a setting forces it). All time is read through the
// platform clock, so tests drive the timer with a fake clock and calibration's
// sleep costs them nothing.

#include "platform/PlatformTypes.h"

#include <atomic>

class CTimer {
public:
    // Largest difference, in ms, between counter and tick count over the
    // calibration sleep for which the counter is trusted.
    static constexpr int64 kCalibrationTolerance = 20;
    static constexpr DWORD kCalibrationSleep = 500;

    // Ready for use without calibration: on the counter when the clock has one.
    CTimer();

    // The program's one timer, made on the first call and destroyed at exit.
    static CTimer& Instance();

    // Sleeps 500 ms and keeps the counter only when its elapsed milliseconds
    // agree with the tick count's to within 20 ms; else switches to the tick count.
    void Calibrate();
    // Runs on the tick count from now on, also after a later Calibrate.
    void DisableHPTimer();

    // Milliseconds: counter / units per ms, or the tick count.
    int32 GetTime() const;
    // Raw counter value, or the tick count.
    int64 GetTicks() const;
    // Raw units per millisecond (1 on the tick count).
    int64 GetUnitsPerMillisecond() const;
    // Raw units per second (1000 on the tick count).
    int64 GetUnitsPerSecond() const;
    // A difference of raw ticks in milliseconds.
    float TicksToMilliseconds(int64 tickDifference) const;
    bool UsesPerformanceCounter() const;

private:
    // Counter units per ms while the counter is used, 0 on the tick count. One
    // word, so a reader on another thread never sees a half-made switch.
    std::atomic<int64> m_CounterUnitsPerMs{0};
    std::atomic<int64> m_CounterUnitsPerSecond{0};
    std::atomic<bool> m_ForceTickCount{false};
};
