/*
 * Collects GUI counters from the Track functions and formats them as one line of text. Counters
 * are atomic one by one, so a line may mix values of slightly different moments; only the two step
 * times are read as a pair.
 */
#include "gui/managers/GUIStatistics.h"

#include "gui/core/GUIWnd.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace
{
std::atomic<int32> s_WindowCount{0};
std::atomic<int64> s_WindowMemory{0};
std::atomic<int32> s_TextureCount{0};
std::atomic<int64> s_TextureMemory{0};
std::atomic<int64> s_TextureLoadTime{0};
std::atomic<int32> s_ReferencedTextures{0};
// The two step values change together.
std::mutex s_TickLock;
float s_TickAverage = 0.0f;
float s_TickMaximum = 0.0f;
} // namespace

void TrackWindowCreated()
{
    ++s_WindowCount;
    // Only the base class size is counted, not what derived classes add or own. Creation and
    // destruction must use the same size for the sum to return to zero.
    s_WindowMemory += static_cast<int64>(sizeof(CGUIWnd));
}

void TrackWindowDestroyed()
{
    --s_WindowCount;
    s_WindowMemory -= static_cast<int64>(sizeof(CGUIWnd));
}

void TrackTextureLoad(uint32 milliseconds, uint32 bytes)
{
    s_TextureLoadTime += milliseconds;
    ++s_TextureCount;
    s_TextureMemory += bytes;
}

void TrackReferencedTexture()
{
    ++s_ReferencedTextures;
}

void TrackGUITick(uint32 milliseconds)
{
    std::lock_guard<std::mutex> lock(s_TickLock);
    const float sample = static_cast<float>(milliseconds);
    // The factor 0.05 is one twentieth, for 1 new and 19 old parts. From zero, two samples of 20
    // ms give 1.0 and then 1.95, so the average starts low, while the maximum never falls.
    s_TickAverage = (sample + 19.0f * s_TickAverage) * 0.05f;
    if (sample > s_TickMaximum)
        s_TickMaximum = sample;
}

std::string GetGUIStatistics()
{
    float average = 0.0f;
    float maximum = 0.0f;
    {
        std::lock_guard<std::mutex> lock(s_TickLock);
        average = s_TickAverage;
        maximum = s_TickMaximum;
    }
    char text[256];
    // Bytes are divided by 1048576 for MB and milliseconds multiplied by 0.001 for seconds. Text
    // beyond 255 characters would be cut.
    std::snprintf(text, sizeof(text),
                  "WndCount: %d|WndMem %1.2f MB|Textures %d|TexMem %1.2fMB|RefTex %d|TexLoadTime %1.2fs|GUITick "
                  "%1.1fms|maxGUITick %1.1fms",
                  static_cast<int>(s_WindowCount.load()), static_cast<double>(s_WindowMemory.load()) / 1048576.0,
                  static_cast<int>(s_TextureCount.load()), static_cast<double>(s_TextureMemory.load()) / 1048576.0,
                  static_cast<int>(s_ReferencedTextures.load()), static_cast<double>(s_TextureLoadTime.load()) * 0.001,
                  static_cast<double>(average), static_cast<double>(maximum));
    return text;
}

int32 GetGUIWindowCount()
{
    return s_WindowCount.load();
}
