/*
 * Supplies time from CLOCK_MONOTONIC unless another clock is installed. The free functions look up
 * the installed pointer on every call, so a swap takes effect at the next call.
 */
#include "platform/Clock.h"

#include <atomic>
#include <ctime>
#include <time.h>

namespace Platform {

namespace {

int64 MonotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

class CSystemClock final : public IClock {
public:
    // A monotonic time of 4294967301 ms reads as 5; unsigned 32-bit subtraction still gives the
    // right interval across one wrap.
    DWORD GetTickCount() override
    {
        // Truncated to 32 bits: wraps like the tick count the engine knows.
        return static_cast<DWORD>(static_cast<uint64>(MonotonicNanoseconds() / 1000000));
    }

    bool QueryPerformanceCounter(int64* count) override
    {
        if (!count)
            return false;
        *count = MonotonicNanoseconds();
        return true;
    }

    // Must agree with the counter's nanosecond unit: a difference of 2500000 counts is 2.5 ms.
    bool QueryPerformanceFrequency(int64* frequency) override
    {
        if (!frequency)
            return false;
        *frequency = 1000000000;
        return true;
    }

    void Sleep(DWORD ms) override
    {
        timespec wait{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000};
        timespec rest{};
        // A signal can cut the relative wait short; the remainder in rest is then slept, so the
        // full time still passes.
        while (clock_nanosleep(CLOCK_MONOTONIC, 0, &wait, &rest) != 0)
            wait = rest;
    }
};

CSystemClock& SystemClock()
{
    // Never destroyed: exit routines may still read the time.
    static CSystemClock* s_Clock = new CSystemClock();
    return *s_Clock;
}

std::atomic<IClock*> s_Installed{nullptr};

} // namespace

IClock& GetSystemClock()
{
    return SystemClock();
}

IClock* SetClock(IClock* clock)
{
    // The release half pairs with the acquire load in GetClock, so a thread that sees the new
    // pointer also sees the clock's construction.
    IClock* previous = s_Installed.exchange(clock, std::memory_order_acq_rel);
    return previous;
}

IClock& GetClock()
{
    IClock* clock = s_Installed.load(std::memory_order_acquire);
    return clock ? *clock : SystemClock();
}

DWORD GetTickCount()
{
    return GetClock().GetTickCount();
}

bool QueryPerformanceCounter(int64* count)
{
    return GetClock().QueryPerformanceCounter(count);
}

bool QueryPerformanceFrequency(int64* frequency)
{
    return GetClock().QueryPerformanceFrequency(frequency);
}

void Sleep(DWORD ms)
{
    GetClock().Sleep(ms);
}

} // namespace Platform
