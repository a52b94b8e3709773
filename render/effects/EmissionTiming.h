#pragma once
// What the emitting effect kinds share when they place new particles.

#include "platform/CrtRandom.h"
#include "platform/PlatformTypes.h"

#include <cmath>

namespace EmissionTiming
{
// A draw in 0 to 1 from the run-time's random numbers, as the effects' own
// variances use.
inline float Random()
{
    return static_cast<float>(Platform::CrtRand()) / 32767.0f;
}

// The interval of an emission curve value times the factor: below 1 ms,
// negative or not a number it is 1 ms, so the per-step cap always holds.
inline uint32 Interval(float value, uint32 factor)
{
    if (!std::isfinite(value) || value < 1.0f)
        return 1;
    const double whole = std::trunc(static_cast<double>(value)) * static_cast<double>(factor);
    if (whole >= 4294967295.0)
        return 0xFFFFFFFFu;
    const uint32 interval = static_cast<uint32>(whole);
    return interval != 0 ? interval : 1;
}
} // namespace EmissionTiming
