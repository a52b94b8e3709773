/*
 * Times the span from Start to Stop in milliseconds and keeps last, average, shortest and longest
 * values until Reset. The constructor chooses between the performance counter and the tick count,
 * and ReadCounter follows that choice. CProfilerScope measures its own lifetime and reports it to
 * CTimingRecorder.
 */
#include "engine/services/Profiler.h"

#include "engine/services/TimingRecorder.h"
#include "platform/Clock.h"

CProfiler::CProfiler()
{
    int64 frequency = 0;
    int64 probe = 0;
    if (Platform::QueryPerformanceFrequency(&frequency) && frequency > 0 && Platform::QueryPerformanceCounter(&probe)) {
        m_UseCounter = true;
        m_Frequency = frequency;
    }
    Reset();
}

int64 CProfiler::ReadCounter() const
{
    int64 count = 0;
    if (m_UseCounter && Platform::QueryPerformanceCounter(&count))
        return count;
    return static_cast<int64>(Platform::GetTickCount());
}

void CProfiler::Start()
{
    m_StartCount = ReadCounter();
    m_Running = true;
}

void CProfiler::Stop()
{
    if (!m_Running)
        return;
    m_Running = false;
    int64 elapsed = ReadCounter() - m_StartCount;
    // From 0xFFFFFFF0 to 0x10 the difference is negative; cut to 32 bits it is 32 ticks.
    if (!m_UseCounter)
        elapsed = static_cast<DWORD>(elapsed); // the tick count may wrap in between
    double ms = static_cast<double>(elapsed) * 1000.0 / static_cast<double>(m_Frequency);
    m_LastTime = static_cast<float>(ms);
    m_TotalTime += ms;
    ++m_Count;
    m_AverageTime = static_cast<float>(m_TotalTime / m_Count);
    // The first run sets both limits, since no time could fall below the 0 left by Reset.
    if (m_Count == 1 || m_LastTime < m_MinTime)
        m_MinTime = m_LastTime;
    if (m_Count == 1 || m_LastTime > m_MaxTime)
        m_MaxTime = m_LastTime;
}

void CProfiler::Reset()
{
    m_Running = false;
    m_StartCount = 0;
    m_TotalTime = 0.0;
    m_LastTime = 0.0f;
    m_AverageTime = 0.0f;
    m_MinTime = 0.0f;
    m_MaxTime = 0.0f;
    m_Count = 0;
}

CProfilerScope::CProfilerScope(const char* name) : m_Name(name ? name : "")
{
    m_Booked = CTimingRecorder::BeginSection(m_Name);
    m_Profiler.Start();
}

CProfilerScope::~CProfilerScope()
{
    m_Profiler.Stop();
    // EndSection is called only if BeginSection returned true, which keeps the calls paired.
    if (m_Booked)
        CTimingRecorder::EndSection(m_Profiler.GetLastTime());
}
