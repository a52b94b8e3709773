#pragma once
// One sound playing on a back-end channel: its volume factors, fade,
// position and distance attenuation. Lives on the sound thread only; the
// manager recycles handles through its free list and deletes them at
// shut-down.

#include "platform/PlatformTypes.h"

class CSoundInterface;
class CSoundManager;

class CSoundHandle
{
public:
    explicit CSoundHandle(CSoundManager* manager) : m_Manager(manager) {}
    virtual ~CSoundHandle() = default;
    CSoundHandle(const CSoundHandle&) = delete;
    CSoundHandle& operator=(const CSoundHandle&) = delete;

    // Fills every member; no fade, full fade level, distances 100, XZ mode
    // off, not paused, the manager's back end.
    void Init(int32 handleID, int32 soundType, int32 priority, int32 soundID, int32 channel, int32 volumeGroup,
              int32 masterVolume, int32 attenuation, int32 randomPitch, const float position[3], int32 soundGroupID,
              int32 xzDistanceFactor);
    // False (nothing started) when the effective volume is 0.
    bool Start();
    // Once per thread step: end detection, a stream's play position, the fade.
    void Update(int32 elapsedMs);
    void FadeIn(int32 ms, int32 target);
    // endAction: 1 stop, 2 pause, anything else nothing.
    void FadeOut(int32 ms, int32 endAction);
    void SetPaused(bool paused);
    void SetPosition(const float position[3]);
    void SetDistances(int32 minimum, int32 maximum, bool xzMode);
    // From the listener's height and, in XZ mode, its ground distance; a
    // result of 0 queues the channel for release.
    void UpdateAttenuation(const float listener[3]);
    int32 GetEffectiveVolume() const;
    float DistanceTo(const float point[3]) const;
    // The 3D distance between two points.
    static float Distance(const float a[3], const float b[3]);

    int32 GetHandleID() const { return m_HandleID; }
    void SetHandleID(int32 id) { m_HandleID = id; }
    int32 GetPriority() const { return m_Priority; }
    int32 GetSoundID() const { return m_SoundID; }
    int32 GetChannel() const { return m_Channel; }
    int32 GetSoundType() const { return m_SoundType; }
    const float* GetPosition() const { return m_Position; }
    int32 GetVolumeGroup() const { return m_VolumeGroup; }
    // The sound group the sound belongs to, -1 for none.
    int32 GetSoundGroupID() const { return m_SoundGroupID; }
    int32 GetAttenuation() const { return m_Attenuation; }
    int32 GetFadeLevel() const { return m_FadeLevel; }
    bool IsPaused() const { return m_Paused; }
    // Streams are opened per request and released with their channel.
    bool IsTransient() const { return m_SoundType == 3 || m_SoundType == 5; }

private:
    // The back end places these in space.
    bool IsPositional() const { return m_SoundType == 1 || m_SoundType == 4 || m_SoundType == 5; }
    void EndFade();

    int32 m_SoundType = 0;
    // 0 none, 1 fading out, 2 fading in.
    int32 m_FadeState = 0;
    int32 m_EndAction = 0;
    int32 m_HandleID = -1;
    int32 m_Priority = 0;
    int32 m_SoundID = -1;
    int32 m_Channel = -1;
    float m_Position[3] = {0.0f, 0.0f, 0.0f};
    int32 m_VolumeGroup = 1;
    int32 m_MasterVolume = 1000;
    int32 m_Attenuation = 1000;
    int32 m_FadeLevel = 1000;
    float m_FadeStartLevel = 0.0f;
    float m_FadeSlope = 0.0f;
    int32 m_FadeElapsed = 0;
    int32 m_FadeDuration = 0;
    int32 m_RandomPitch = 0;
    int32 m_MinDistance = 100;
    int32 m_MaxDistance = 100;
    int32 m_XZDistanceFactor = 100;
    bool m_XZMode = false;
    int32 m_SoundGroupID = -1;
    bool m_Paused = false;
    CSoundInterface* m_BackEnd = nullptr;
    CSoundManager* m_Manager;
};
