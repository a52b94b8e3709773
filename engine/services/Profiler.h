#pragma once
// Stopwatches in milliseconds. A profiler reads the high-resolution counter
// when the clock has one and the tick count otherwise, and keeps the last,
// average, shortest and longest of its measurements. The named scope object
// also books its time into the calling thread's timing tree, when the thread
// is registered with the timing recorder, so per-frame output can show it.

#include "platform/PlatformTypes.h"

class CProfiler {
public:
    // Takes the counter frequency (1000 on the tick count) and clears the statistics.
    CProfiler();

    void Start();
    // Ends the measurement begun by Start and books it; without Start nothing happens.
    void Stop();
    // Clears the statistics.
    void Reset();

    float GetLastTime() const { return m_LastTime; }
    // Mean of every measurement since construction or Reset (0 before the first).
    float GetAverageTime() const { return m_AverageTime; }
    float GetMinTime() const { return m_MinTime; }
    float GetMaxTime() const { return m_MaxTime; }
    uint32 GetCount() const { return m_Count; }
    bool IsRunning() const { return m_Running; }
    // Counter units per second the profiler measures in.
    int64 GetFrequency() const { return m_Frequency; }

private:
    int64 ReadCounter() const;

    bool m_UseCounter = false;
    bool m_Running = false;
    int64 m_Frequency = 1000;
    int64 m_StartCount = 0;
    double m_TotalTime = 0.0;
    float m_LastTime = 0.0f;
    float m_AverageTime = 0.0f;
    float m_MinTime = 0.0f;
    float m_MaxTime = 0.0f;
    uint32 m_Count = 0;
};

// Measures its own lifetime. The name must outlive the scope (a literal).
class CProfilerScope {
public:
    explicit CProfilerScope(const char* name);
    ~CProfilerScope();
    CProfilerScope(const CProfilerScope&) = delete;
    CProfilerScope& operator=(const CProfilerScope&) = delete;

    const char* GetName() const { return m_Name; }

private:
    const char* m_Name;
    bool m_Booked;
    CProfiler m_Profiler;
};
