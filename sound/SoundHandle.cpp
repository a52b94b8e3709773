/*
 * Drives one back-end channel from a chain of volume factors: master, volume group, distance
 * attenuation and fade level. Init must come first, because it fetches the back end that the other
 * methods call; Start then plays the sound, and Update advances the fade and notices the end.
 * Fades and attenuation store their own factor and send the combined result of GetEffectiveVolume
 * to the channel. A handle doesn't free its channel itself but queues the release with the
 * manager.
 */
#include "sound/SoundHandle.h"

#include "platform/CrtRandom.h"
#include "sound/SoundInterface.h"
#include "sound/SoundManager.h"

#include <algorithm>
#include <climits>
#include <cmath>

// Handles are recycled, so the fade, pause and distance state of the previous sound has to be
// reset here as well. SetDistances therefore has to follow Init, or its values are lost.
void CSoundHandle::Init(int32 handleID, int32 soundType, int32 priority, int32 soundID, int32 channel,
                        int32 volumeGroup, int32 masterVolume, int32 attenuation, int32 randomPitch,
                        const float position[3], int32 soundGroupID, int32 xzDistanceFactor)
{
    m_HandleID = handleID;
    m_SoundType = soundType;
    m_Priority = priority;
    m_SoundID = soundID;
    m_Channel = channel;
    m_VolumeGroup = volumeGroup;
    m_MasterVolume = masterVolume;
    m_Attenuation = attenuation;
    m_RandomPitch = randomPitch;
    for (int32 i = 0; i < 3; ++i)
        m_Position[i] = position[i];
    m_SoundGroupID = soundGroupID;
    m_XZDistanceFactor = xzDistanceFactor;
    m_FadeState = 0;
    m_EndAction = 0;
    m_FadeLevel = 1000;
    m_FadeStartLevel = 0.0f;
    m_FadeSlope = 0.0f;
    m_FadeElapsed = 0;
    m_FadeDuration = 0;
    m_MinDistance = 100;
    m_MaxDistance = 100;
    m_XZMode = false;
    m_Paused = false;
    m_BackEnd = m_Manager->GetBackEnd();
}

bool CSoundHandle::Start()
{
    // A sound that would be inaudible is turned down before the back end is asked for anything.
    const int32 volume = GetEffectiveVolume();
    if (volume <= 0)
        return false;
    const bool played = IsPositional() ? m_BackEnd->PlaySound3D(m_Channel, m_SoundID, m_Position, 0)
                                       : m_BackEnd->PlaySound(m_SoundID, m_Channel);
    if (!played) {
        // A refused sample is gone from the back end; its cached id with it.
        m_Manager->ForgetCachedSample(m_SoundID);
        return false;
    }
    m_BackEnd->SetChannelVolume(m_Channel, volume);
    m_BackEnd->SetChannelPaused(m_Channel, false);
    // The remainder takes the sign of the draw, which is never negative.
    int32 pitch = 100;
    // A setting of 20 gives 100 to 119 percent, and -20 gives 81 to 100, so the sign chooses the
    // direction and the limit itself is not reached.
    if (m_RandomPitch < 0)
        pitch = 100 - Platform::CrtRand() % m_RandomPitch;
    else if (m_RandomPitch > 0)
        pitch = 100 + Platform::CrtRand() % m_RandomPitch;
    if (pitch != 100)
        m_BackEnd->SetChannelPitch(m_Channel, pitch);
    return true;
}

void CSoundHandle::Update(int32 elapsedMs)
{
    // A paused channel is not tested for its end, so a pause can't release it. The fade below
    // still advances during a pause.
    if (!m_Paused) {
        if (!m_BackEnd->IsChannelPlaying(m_Channel))
            m_Manager->QueueChannelRelease(m_Channel);
        if (IsTransient())
            m_Manager->SetHandleState(m_HandleID, m_BackEnd->GetChannelPositionMs(m_Channel));
    }
    if (m_FadeState != 1 && m_FadeState != 2)
        return;
    // Capping the elapsed time keeps a long step from overshooting: a 500 ms fade-in to 1000 at
    // 480 ms, stepped by 40, stops at 500 and level 1000.
    m_FadeElapsed = std::min(m_FadeElapsed + elapsedMs, m_FadeDuration);
    m_FadeLevel = static_cast<int32>(static_cast<float>(m_FadeElapsed) * m_FadeSlope + m_FadeStartLevel);
    m_BackEnd->SetChannelVolume(m_Channel, GetEffectiveVolume());
    if (m_FadeElapsed >= m_FadeDuration)
        EndFade();
}

void CSoundHandle::EndFade()
{
    // Only a fade-out carries out its end action; a finished fade-in just returns to state 0.
    if (m_FadeState == 1) {
        if (m_EndAction == 1)
            m_Manager->QueueChannelRelease(m_Channel);
        else if (m_EndAction == 2)
            SetPaused(true);
    }
    m_FadeState = 0;
}

void CSoundHandle::FadeIn(int32 ms, int32 target)
{
    m_FadeState = 2;
    m_EndAction = 0;
    m_FadeElapsed = 0;
    m_FadeStartLevel = 0.0f;
    // A duration of 0 would give an infinite slope: the target is reached at once.
    m_FadeDuration = std::max(ms, 0);
    m_FadeSlope = ms > 0 ? static_cast<float>(target) / static_cast<float>(ms) : 0.0f;
    m_FadeLevel = ms > 0 ? 0 : target;
    m_BackEnd->SetChannelVolume(m_Channel, GetEffectiveVolume());
    // Also lifts the pause that a fade-out with end action 2 leaves behind.
    SetPaused(false);
    if (ms <= 0)
        EndFade();
}

void CSoundHandle::FadeOut(int32 ms, int32 endAction)
{
    // From the current level: a sound faded in to 500 must not jump louder
    // before it falls.
    m_EndAction = endAction;
    m_FadeState = 1;
    m_FadeElapsed = 0;
    // Level 500 over 1000 ms gives a slope of -0.5, so after 400 ms Update computes 400 * -0.5 +
    // 500 = 300.
    m_FadeStartLevel = static_cast<float>(m_FadeLevel);
    if (ms <= 0) {
        m_FadeDuration = 0;
        m_FadeSlope = 0.0f;
        m_FadeLevel = 0;
        m_BackEnd->SetChannelVolume(m_Channel, GetEffectiveVolume());
        EndFade();
        return;
    }
    m_FadeDuration = ms;
    m_FadeSlope = -m_FadeStartLevel / static_cast<float>(ms);
}

void CSoundHandle::SetPaused(bool paused)
{
    // Repeating the current state sends nothing to the back end.
    if (paused == m_Paused)
        return;
    m_BackEnd->PauseChannel(m_Channel, paused);
    m_Paused = paused;
}

void CSoundHandle::SetPosition(const float position[3])
{
    for (int32 i = 0; i < 3; ++i)
        m_Position[i] = position[i];
    // Type 2 is not placed in space by the back end, but its stored position still counts in
    // DistanceTo and in the XZ attenuation.
    if (IsPositional())
        m_BackEnd->SetChannelPosition(m_Channel, m_Position, 0);
}

// Takes effect at the next UpdateAttenuation; the channel volume is not touched here.
void CSoundHandle::SetDistances(int32 minimum, int32 maximum, bool xzMode)
{
    m_MinDistance = minimum;
    m_MaxDistance = maximum;
    m_XZMode = xzMode;
}

void CSoundHandle::UpdateAttenuation(const float listener[3])
{
    const int64 height = static_cast<int64>(listener[1]);
    int64 level = 1000;
    if (height > m_MaxDistance) {
        level = 0;
    } else if (height > m_MinDistance) {
        // The level falls linearly with the listener's height: with distances 100 and 300, height
        // 150 gives 1000 - 50 * 1000 / 200 = 750. The minimum of 1 rules out a division by zero.
        const int64 range = std::max<int64>(1, static_cast<int64>(m_MaxDistance) - m_MinDistance);
        const int64 over = std::max<int64>(0, height - m_MinDistance);
        level = 1000 - std::min(over, range) * 1000 / range;
    }
    if (m_XZMode) {
        // The audible radius is 20 below listener height 50 and 40 from there up, scaled by the
        // factor in percent. At radius 20 and distance 5, 15 * 500 / 20 = 375 keeps 375 / 500 of
        // the height level, so 1000 becomes 750.
        const int64 ring =
            std::max<int64>(1, (listener[1] < 50.0f ? 20 : 40) * static_cast<int64>(m_XZDistanceFactor) / 100);
        const float ground[3] = {listener[0], 0.0f, listener[2]};
        const int64 distance = static_cast<int64>(Distance(m_Position, ground));
        level = distance > ring ? 0 : level * ((ring - distance) * 500 / ring) / 500;
    }
    m_Attenuation = static_cast<int32>(std::clamp<int64>(level, 0, 1000));
    // A sound out of range gives up its channel instead of playing on silently.
    if (m_Attenuation == 0)
        m_Manager->QueueChannelRelease(m_Channel);
    else
        m_BackEnd->SetChannelVolume(m_Channel, GetEffectiveVolume());
}

int32 CSoundHandle::GetEffectiveVolume() const
{
    const int64 master = static_cast<int64>(m_MasterVolume) * 1000 / 1000;
    // Each factor is in thousandths, and 64-bit products leave room for large settings. Master
    // 1000, group 500, attenuation 500 and fade 1000 give 500, 250, 250 and, doubled, 500.
    const int64 group = master * m_Manager->GetVolume(m_VolumeGroup) / 1000;
    const int64 attenuated = static_cast<int64>(m_Attenuation) * group / 1000;
    const int64 faded = attenuated * m_FadeLevel / 1000;
    // Modded volumes may be far out of range: saturate rather than wrap.
    return static_cast<int32>(std::clamp<int64>(2 * faded, INT32_MIN, INT32_MAX));
}

float CSoundHandle::DistanceTo(const float point[3]) const
{
    // Types without a meaningful position report 0, which callers can't tell from a sound exactly
    // at the point.
    if (m_SoundType != 1 && m_SoundType != 2 && m_SoundType != 4 && m_SoundType != 5)
        return 0.0f;
    return Distance(m_Position, point);
}

float CSoundHandle::Distance(const float a[3], const float b[3])
{
    const float dx = a[0] - b[0];
    const float dy = a[1] - b[1];
    const float dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}
