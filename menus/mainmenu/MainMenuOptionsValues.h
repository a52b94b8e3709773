#pragma once
// The options card's conversions between slider positions and the values
// they stand for. The constants are the exact ones the pages have always
// used, so a position maps to the same stored value on every build.

#include "platform/PlatformTypes.h"

#include <bit>
#include <cstdint>

namespace OptionsValues
{
// Autosave buttons 0 to 3; any other stored interval is shown as 30.
constexpr int32 kAutosaveMinutes[4] = {0, 15, 30, 60};
constexpr int32 kAutosaveRepair = 30;

constexpr int32 kSliderMax = 100;
constexpr int32 kVolumeMax = 999;
constexpr double kSliderToVolume = 9.99;
constexpr double kVolumeToSlider = 0.10010010010010009;
constexpr float kGammaToSlider = 66.67f;
// About 1 / 66.67.
inline float GammaStep() { return std::bit_cast<float>(static_cast<uint32_t>(0x3C75BF6Bu)); }
constexpr float kGammaMin = 0.5f;
constexpr float kGammaMax = 2.0f;

inline int32 ClampInt(int32 value, int32 low, int32 high) { return value < low ? low : (value > high ? high : value); }

// A slider position (clamped to 0..100) to a volume of 0..999.
inline int32 SliderToVolume(int32 position)
{
    return static_cast<int32>(ClampInt(position, 0, kSliderMax) * kSliderToVolume);
}
// A volume (clamped to 0..999) to a slider position of 0..100.
inline int32 VolumeToSlider(int32 volume)
{
    return ClampInt(static_cast<int32>(ClampInt(volume, 0, kVolumeMax) * kVolumeToSlider), 0, kSliderMax);
}
inline float ClampGamma(float gamma)
{
    // A NaN from the settings file becomes the lower bound.
    if (!(gamma >= kGammaMin))
        return kGammaMin;
    return gamma > kGammaMax ? kGammaMax : gamma;
}
inline int32 GammaToSlider(float gamma)
{
    return ClampInt(static_cast<int32>((ClampGamma(gamma) - 0.5f) * kGammaToSlider), 0, kSliderMax);
}
inline float SliderToGamma(int32 position)
{
    return ClampGamma(static_cast<float>(position) * GammaStep() + 0.5f);
}
} // namespace OptionsValues
