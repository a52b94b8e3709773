#pragma once
// The audio layer on OpenAL Soft. Every mix is rendered through a loopback
// device in the layout of the chosen speaker configuration and handed to
// one sink, so tests hear exactly what the game would and the layout can
// change while the program runs.

#include "platform/audio/AudioLayer.h"
#include "platform/audio/SoundDecoder.h"

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace Platform
{

class COpenALAudioLayer final : public CAudioLayer
{
public:
    COpenALAudioLayer(EAudioSink sink, std::string wavePath = {});
    ~COpenALAudioLayer() override;

    void SetRedistDirectory(const char* folder) override;
    bool Startup() override;
    void SetFileCallbacks(const AudioFileCallbacks& callbacks) override;
    void SetPreference(int32 number, int32 value) override;
    bool OpenDigitalDriver(int32 frequency, int32 bits, int32 channelSpec) override;
    void CloseDigitalDriver() override;
    bool HasDriver() const override;
    std::string LastError() const override;
    std::vector<AudioVector> SpeakerConfiguration(int32& channelCount, int32& speakerCount, float& falloff,
                                                  int32& channelSpec) override;
    AudioSample AllocateSampleHandle() override;
    void ReleaseSampleHandle(AudioSample sample) override;
    bool SetNamedSampleFile(AudioSample sample, const char* name, const void* data, int32 size,
                            int32 block) override;
    void ForgetSampleData(const void* data) override;
    void StartSample(AudioSample sample) override;
    void EndSample(AudioSample sample) override;
    void StopSample(AudioSample sample) override;
    void ResumeSample(AudioSample sample) override;
    void SetSampleLoopCount(AudioSample sample, int32 count) override;
    int32 SampleStatus(AudioSample sample) override;
    void SetSample3DPosition(AudioSample sample, float x, float y, float z) override;
    void SetSampleListenerPosition(AudioSample sample, float x, float y, float z) override;
    void SetSample3DDistances(AudioSample sample, float maxDistance, float minDistance, int32 autoCull) override;
    void SetSampleVolumePan(AudioSample sample, float volume, float pan) override;
    void SampleVolumePan(AudioSample sample, float& volume, float& pan) override;
    void SetSamplePlaybackRate(AudioSample sample, int32 rate) override;
    int32 SamplePlaybackRate(AudioSample sample) override;
    void SampleMsPosition(AudioSample sample, int32& totalMs, int32& currentMs) override;
    AudioStream OpenStream(const char* name, int32 bufferSize) override;
    void CloseStream(AudioStream stream) override;
    void StartStream(AudioStream stream) override;
    void PauseStream(AudioStream stream, int32 onOff) override;
    int32 StreamStatus(AudioStream stream) override;
    AudioSample StreamSampleHandle(AudioStream stream) override;
    void StreamMsPosition(AudioStream stream, int32& totalMs, int32& currentMs) override;
    void SetListener3DPosition(float x, float y, float z) override;
    void SetListener3DOrientation(float frontX, float frontY, float frontZ, float upX, float upY,
                                  float upZ) override;
    void Set3DDistanceFactor(float factor) override;
    void SetDigitalMasterVolumeLevel(float volume) override;
    float DigitalMasterVolumeLevel() override;
    void Serve() override;
    int32 DigitalCpuPercent() override;
    std::string VersionText() override;

    // The test sink: renders frames of the open driver's layout on demand
    // (channels x frames values). False without a driver.
    bool Render(int16_t* out, int32 frames);
    int32 OutputChannels() const { return m_OutputChannels; }
    int32 OutputFrequency() const { return m_Frequency; }
    const std::string& WavePath() const { return m_WavePath; }

private:
    struct Sample
    {
        bool allocated = false;
        bool started = false;
        uint32 source = 0;
        uint32 buffer = 0;
        const void* data = nullptr;
        int32 channels = 1;
        int32 nativeRate = 0;
        int32 rate = 0;
        int32 frames = 0;
        float volume = 1.0f;
        bool warnedStereo3D = false;
        std::string name;
    };
    struct Stream
    {
        std::unique_ptr<CStreamDecoder> decoder;
        AudioSample sample = 0;
        uint32 buffers[4] = {0, 0, 0, 0};
        bool started = false;
        bool paused = false;
        bool ended = false;
        int64_t framesDone = 0; // frames of buffers already played off the queue
        std::vector<int32> queuedFrames;
    };
    struct CachedBuffer
    {
        int32 size = 0;
        uint32 buffer = 0;
        int32 channels = 0;
        int32 rate = 0;
        int32 frames = 0;
    };

    Sample* Find(AudioSample sample);
    Stream* FindStream(AudioStream stream);
    void ResetSource(Sample& s);
    void FreeCachedBuffers();
    bool OpenSink(int32 channelSpec, int32& channels);
    void CloseSink();
    void Refill(Stream& stream);
    void CheckMono3D(Sample& s);
    void PlaceSample(AudioSample sample, float x, float y, float z, bool relative);

    EAudioSink m_Sink;
    std::string m_WavePath;
    std::string m_RedistDirectory;
    AudioFileCallbacks m_Callbacks;
    int32 m_MixerChannels = 64;
    std::string m_LastError;
    void* m_Device = nullptr;
    void* m_Context = nullptr;
    int32 m_Frequency = 0;
    int32 m_ChannelSpec = 0;
    int32 m_OutputChannels = 0;
    int32 m_MonoSources = 0;
    float m_MasterVolume = 1.0f;
    float m_DistanceFactor = 1.0f;
    std::vector<Sample> m_Samples;
    std::vector<Stream> m_Streams;
    std::map<const void*, CachedBuffer> m_Cache;
    std::set<std::string> m_StereoWarned;
    // The sink's thread renders while the sound thread changes sources.
    std::recursive_mutex m_Mutex;
    // Null and wave sinks: a pacing thread; device sink: an SDL device id.
    std::thread m_Pacer;
    std::atomic<bool> m_StopPacer {false};
    uint32 m_SdlDevice = 0;
    bool m_SdlAudioInit = false;
    void* m_WaveFile = nullptr;
    std::vector<float> m_Mix;
    std::atomic<int64_t> m_RenderNanos {0};
    std::chrono::steady_clock::time_point m_CpuSince;
};

} // namespace Platform
