#pragma once
// The audible back end: the sound manager's interface on the game's audio
// layer (platform/audio), which offers the calls of the Miles sound library.
// It holds the driver, the speaker configurations, the channel table and the
// registry of loaded sounds; video sound tracks go to the video layer.

#include "platform/audio/AudioLayer.h"
#include "platform/video/Video.h"
#include "sound/SoundInterface.h"

#include <map>
#include <memory>

struct CMilesChannel
{
    // 0 free, 1 sample, 2 stream, 3 one-shot sample, 4 video file.
    int32 m_Kind = 0;
    int32 m_SoundID = 0;
    Platform::AudioSample m_Sample = 0;
    Platform::AudioStream m_Stream = 0;
    HBINK m_Bink = nullptr;
};

struct CMilesSound
{
    int32 m_Kind = 0;
    CZQString m_FileName;
    CZQString m_Name;
    int32 m_Size = 0;
    // Memory-held kinds: the data (new BYTE[]); kind 2: unused.
    BYTE* m_Data = nullptr;
    Platform::AudioStream m_Stream = 0;
    HBINK m_Bink = nullptr;
    int32 m_Flags = 0;
    float m_MinDistance = 0.0f;
    float m_MaxDistance = 0.0f;
};

class CMilesInterface : public CSoundInterface
{
public:
    explicit CMilesInterface(int32 flags);
    // Tests hand in the layer to watch.
    CMilesInterface(int32 flags, std::unique_ptr<Platform::CAudioLayer> layer);
    ~CMilesInterface() override;

    void SetDistanceFactor(float factor) override;
    void FreeTransientSound(int32 soundID) override;
    float GetCpuLoad() override;
    bool GetSoundName(int32 soundID, CZQString& name) override;
    void PauseChannel(int32 channel, bool pause) override;
    void GetChannelCounts(int32& firstCount, int32& secondCount) override;
    void SetChannelPitch(int32 channel, int32 percent) override;
    bool StopChannel(int32 channel) override;
    int32 ReservedQuery() override;
    int32 ReservedChannelQuery(int32 value) override;
    int32 ReservedSoundQuery(int32 soundID) override;
    void SetChannelPaused(int32 channel, bool paused) override;
    bool PlaySound3D(int32 channel, int32 soundID, const float* position, int32 ignored) override;
    void Update() override;
    int32 AddSampleFromMemory(void* data, int32 size, int32 flags, const char* name) override;
    int32 AddSample3DFromMemory(void* data, int32 size, int32 flags, float minDistance, float maxDistance,
                                const char* name) override;
    bool ReleaseSound(int32 soundID) override;
    bool SetListener(const float* position, const float* velocity, const float* front, const float* up) override;
    bool IsChannelPlaying(int32 channel) override;
    bool SetChannelPosition(int32 channel, const float* position, int32 ignored) override;
    int32 GetChannelVolume(int32 channel) override;
    bool SetChannelVolume(int32 channel, int32 volume) override;
    int32 ReservedChannelQuery2(int32 value) override;
    int32 GetChannelPositionMs(int32 channel) override;
    bool ReservedChannelCheck(int32 first, int32 second) override;
    bool Startup(int32 ignored) override;
    bool PlaySound(int32 soundID, int32 channel) override;
    void ReleaseSoundAlias(int32 soundID) override;
    int32 LoadSoundFile(const char* fileName, int32 ignored, float minDistance, float maxDistance,
                        bool preload) override;
    bool OpenDriver(int32 frequency, int32 channelCount, int32 ignored, void* ignoredPointer) override;
    bool SelectSpeakerConfiguration(int32 position) override;
    bool ListSpeakerConfigurations(std::vector<CSpeakerConfigurationInfo>& configurations) override;
    void SetMasterVolume(int32 volume) override;
    int32 GetMasterVolume() override;
    CZQString GetDescription() override;
    int32 QueryFeature(int32 feature) override;
    void SetFeature(int32 feature, int32 value) override;
    int32 GetSampleMemory() override;

    struct SpeakerConfiguration
    {
        const char* m_Name;
        int32 m_ChannelSpec;
    };
    static const std::vector<SpeakerConfiguration>& SpeakerConfigurations();
    // Every track of the video at volume (0..1), each spread over the
    // speakers by its gains.
    void SetBinkVolume(HBINK bink, float volume);
    // One gain per speaker for each of the five video tracks; empty before
    // the driver opens or without multi-speaker support.
    const std::vector<float>& SpeakerGains(int32 track) const { return m_SpeakerGains[track]; }
    int32 ChannelSpec() const { return m_ChannelSpec; }
    const CMilesChannel& Channel(int32 channel) const { return m_Channels[static_cast<size_t>(channel)]; }
    Platform::CAudioLayer& Layer() { return *m_Layer; }

    // The audio layer's file callbacks over loose files and archive members.
    static bool MilesFileOpen(const char* name, void** file);
    static void MilesFileClose(void* file);
    static int32 MilesFileSeek(void* file, int32 offset, int32 origin);
    static uint32 MilesFileRead(void* file, void* buffer, uint32 bytes);

private:
    // The five video tracks every video plays.
    static constexpr uint32 kBinkTracks[5] = {0, 1, 2, 3, 4};

    int32 AddSound(CMilesSound sound);
    void FreeSound(CMilesSound& sound);
    CMilesSound* FindSound(int32 soundID);
    void CloseDriver();

    int32 m_Flags;
    std::unique_ptr<Platform::CAudioLayer> m_Layer;
    bool m_BinkSubstitution = false;
    std::vector<float> m_SpeakerGains[5];
    int32 m_SpeakerCount = 0;
    std::map<int32, CMilesSound> m_Sounds;
    int32 m_NextSoundID = 1;
    float m_ListenerPosition[3] = {0, 0, 0};
    float m_ListenerVelocity[3] = {0, 0, 0};
    float m_ListenerFront[3] = {0, 0, 0};
    float m_ListenerUp[3] = {0, 0, 0};
    int32 m_FirstCount = 0;
    int32 m_SecondCount = 0;
    int32 m_ChannelSpec = 16;
    CZQString m_Description;
    std::vector<CMilesChannel> m_Channels;
    int32 m_SampleMemory = 0;
    bool m_ServeClockStarted = false;
    uint32 m_LastServeTick = 0;
};
