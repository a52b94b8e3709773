/*
 * Applies listener moves and volume changes to the back end and to the playing handles. A master
 * fade consists of a duration, a start tick and a direction held in atomics: StartMasterFade sets
 * them, and StepMasterFade on the sound thread works out the level from the clock at each step. A
 * fade leaves m_MasterVolume unchanged, so that stays the level a fade-in ends at.
 */
#include "sound/SoundManager.h"

#include "platform/Clock.h"
#include "sound/SoundHandle.h"

#include <algorithm>
#include <bit>
#include <cmath>

// A group out of range, negative ones included, yields 999, which callers must not take for a
// volume.
int32 CSoundManager::GetVolume(int32 group) const
{
    return static_cast<uint32>(group) < static_cast<uint32>(kVolumeGroupCount) ? m_GroupVolumes[group].load() : 999;
}

void CSoundManager::MoveListener(const int32* words)
{
    float ear[3];
    float lookAt[3];
    for (int32 i = 0; i < 3; ++i) {
        ear[i] = std::bit_cast<float>(words[i]);
        lookAt[i] = std::bit_cast<float>(words[3 + i]);
    }
    // The ear stands above the look-at point at the ear's height.
    m_ListenerPosition[0] = lookAt[0];
    // With the ear at (10, 20, 30) and the look-at point at (40, 0, 50), the listener is put at
    // (40, 20, 50).
    m_ListenerPosition[1] = ear[1];
    m_ListenerPosition[2] = lookAt[2];
    for (int32 i = 0; i < 3; ++i)
        m_PublishedListener[i].store(m_ListenerPosition[i]);
    float front[3] = {lookAt[0] - ear[0], lookAt[1], lookAt[2] - ear[2]};
    const float length = std::sqrt(front[0] * front[0] + front[1] * front[1] + front[2] * front[2]);
    // A zero vector is passed on as it is, which avoids a division by zero.
    if (length > 0.0f) {
        for (float& f : front)
            f /= length;
    }
    const float up[3] = {0.0f, 1.0f, 0.0f};
    const float velocity[3] = {0.0f, 0.0f, 0.0f};
    if (m_BackEnd != nullptr)
        m_BackEnd->SetListener(m_ListenerPosition, velocity, front, up);
    UpdateAllAttenuations();
}

void CSoundManager::UpdateAllAttenuations()
{
    for (CSoundHandle* handle : m_Channels)
        if (handle != nullptr)
            handle->UpdateAttenuation(m_ListenerPosition);
}

void CSoundManager::ApplyGroupVolume(int32 group)
{
    for (CSoundHandle* handle : m_Channels)
        if (handle != nullptr && handle->GetVolumeGroup() == group)
            m_BackEnd->SetChannelVolume(handle->GetChannel(), handle->GetEffectiveVolume());
}

void CSoundManager::FadeInMaster(int32 ms) { StartMasterFade(ms, 1); }
void CSoundManager::FadeOutMaster(int32 ms) { StartMasterFade(ms, -1); }

// A duration of zero or less is refused, which also guarantees StepMasterFade a divisor above
// zero.
void CSoundManager::StartMasterFade(int32 ms, int32 direction)
{
    if (ms <= 0 || m_BackEnd == nullptr)
        return;
    const int32 current = m_BackEnd->GetMasterVolume();
    const int32 master = m_MasterVolume;
    const DWORD now = Platform::GetTickCount();
    DWORD start = now;
    // The start is moved so that the fade continues from the current level.
    if (master > 0) {
        // At master 100, current level 25 and ms 1000 the offset is 250. A fade-in then starts at
        // now - 250 and a fade-out at now - 750, and both formulas in StepMasterFade give 25 at
        // that moment. The int64 product keeps ms * current from overflowing.
        const DWORD offset = static_cast<DWORD>(static_cast<int64>(ms) * current / master);
        start = direction == 1 ? now - offset : offset + now - static_cast<DWORD>(ms);
    }
    m_MasterFadeDuration.store(ms, std::memory_order_relaxed);
    m_MasterFadeStart.store(start, std::memory_order_relaxed);
    // Stored last and with release order: once StepMasterFade sees the direction through its
    // acquire load, the duration and start written before it are visible too.
    m_MasterFadeDirection.store(direction, std::memory_order_release);
}

// Uses m_BackEnd unchecked, so the caller must make sure it exists, as ThreadStep does.
void CSoundManager::StepMasterFade()
{
    int32 direction = m_MasterFadeDirection.load(std::memory_order_acquire);
    if (direction == 0)
        return;
    const int64 duration = m_MasterFadeDuration.load(std::memory_order_relaxed);
    const int64 master = m_MasterVolume;
    // Ticks wrap; the difference is taken in 32 bits.
    const int64 elapsed =
        static_cast<int32>(Platform::GetTickCount() - m_MasterFadeStart.load(std::memory_order_relaxed));
    int64 level = direction == 1 ? master * elapsed / duration : (duration - elapsed) * master / duration;
    // A late step overshoots: 1100 of 1000 ms gives 110 or -10 at master 100. The clamp brings it
    // to the exact end value that the test below looks for.
    level = std::clamp<int64>(level, 0, master);
    // A fade started meanwhile on another thread is not ended here.
    if ((direction == 1 && level == master) || (direction == -1 && level == 0))
        m_MasterFadeDirection.compare_exchange_strong(direction, 0, std::memory_order_relaxed);
    m_BackEnd->SetMasterVolume(static_cast<int32>(level));
}
