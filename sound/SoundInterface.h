#pragma once
// The boundary between the sound manager and an audio library. The manager
// loads, plays and moves sounds on numbered channels only through these
// operations. The class itself is a complete, silent back end: every
// operation does nothing and answers a neutral value, and it calls itself
// "No Soundsystem". The virtual operations keep one fixed order, the one the
// manager and the back ends are written against.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <vector>

// One entry of the back end's speaker configuration list.
struct CSpeakerConfigurationInfo
{
    int32 m_Position = 0;
    CZQString m_Name;
    // Stays empty.
    CZQString m_Extra;
};

class CSoundInterface
{
public:
    CSoundInterface() = default;
    CSoundInterface(const CSoundInterface&) = delete;
    CSoundInterface& operator=(const CSoundInterface&) = delete;

    virtual void SetDistanceFactor(float factor);
    // Releases a stream, one-shot sample or video-track file; a sample added
    // from memory stays loaded.
    virtual void FreeTransientSound(int32 soundID);
    virtual float GetCpuLoad();
    virtual bool GetSoundName(int32 soundID, CZQString& name);
    virtual void PauseChannel(int32 channel, bool pause);
    // The sizes of the two channel groups; the silent back end writes nothing.
    virtual void GetChannelCounts(int32& firstCount, int32& secondCount);
    virtual void SetChannelPitch(int32 channel, int32 percent);
    virtual bool StopChannel(int32 channel);
    virtual int32 ReservedQuery();
    virtual int32 ReservedChannelQuery(int32 value);
    virtual int32 ReservedSoundQuery(int32 soundID);
    virtual void SetChannelPaused(int32 channel, bool paused);
    virtual bool PlaySound3D(int32 channel, int32 soundID, const float* position, int32 ignored);
    // Called on every step of the sound thread.
    virtual void Update();
    // Flags value 2 makes the sample loop. The back end owns data only after
    // a successful add; the manager makes it with new BYTE[], so the back end
    // frees it with delete[].
    virtual int32 AddSampleFromMemory(void* data, int32 size, int32 flags, const char* name);
    virtual int32 AddSample3DFromMemory(void* data, int32 size, int32 flags, float minDistance, float maxDistance,
                                        const char* name);
    virtual bool ReleaseSound(int32 soundID);
    virtual bool SetListener(const float* position, const float* velocity, const float* front, const float* up);
    virtual bool IsChannelPlaying(int32 channel);
    virtual bool SetChannelPosition(int32 channel, const float* position, int32 ignored);
    // Volumes are 0 (silent) .. 1000 (full).
    virtual int32 GetChannelVolume(int32 channel);
    virtual bool SetChannelVolume(int32 channel, int32 volume);
    virtual int32 ReservedChannelQuery2(int32 value);
    virtual int32 GetChannelPositionMs(int32 channel);
    virtual bool ReservedChannelCheck(int32 first, int32 second);
    virtual bool Startup(int32 ignored);
    virtual bool PlaySound(int32 soundID, int32 channel);
    virtual void ReleaseSoundAlias(int32 soundID);
    virtual int32 LoadSoundFile(const char* fileName, int32 ignored, float minDistance, float maxDistance,
                                bool preload);
    virtual bool OpenDriver(int32 frequency, int32 channelCount, int32 ignored, void* ignoredPointer);
    virtual bool SelectSpeakerConfiguration(int32 position);
    // Appends one entry per configuration.
    virtual bool ListSpeakerConfigurations(std::vector<CSpeakerConfigurationInfo>& configurations);
    virtual CZQString GetLastError();
    virtual void SetMasterVolume(int32 volume);
    virtual int32 GetMasterVolume();
    virtual CZQString GetDescription();
    // Feature 2 switches sound files to their video-track form, 4 asks
    // whether more than two speakers are driven.
    virtual int32 QueryFeature(int32 feature);
    virtual void SetFeature(int32 feature, int32 value);
    virtual int32 GetSampleMemory();
    virtual ~CSoundInterface();

protected:
    // The text of the last failure; empty after construction.
    CZQString m_LastError;
};
