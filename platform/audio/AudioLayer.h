#pragma once
// The game's audio layer: one operation per call of the sound library the
// Miles back end is written against, with the same arguments and meanings.
// Sample and stream handles are small positive numbers; 0 is "none".

#include "platform/PlatformTypes.h"

#include <memory>
#include <string>
#include <vector>

namespace Platform
{

using AudioSample = int32;
using AudioStream = int32;

// Sample and stream status values.
constexpr int32 kAudioStatusFree = 1;
constexpr int32 kAudioStatusDone = 2;
constexpr int32 kAudioStatusPlaying = 4;
constexpr int32 kAudioStatusStopped = 8;

// Origins of the seek callback.
constexpr int32 kAudioSeekSet = 0;
constexpr int32 kAudioSeekCurrent = 1;
constexpr int32 kAudioSeekEnd = 2;

// How the layer reads named files (streams). Open answers false for a file
// that does not exist.
struct AudioFileCallbacks
{
    bool (*Open)(const char* name, void** file) = nullptr;
    void (*Close)(void* file) = nullptr;
    int32 (*Seek)(void* file, int32 offset, int32 origin) = nullptr;
    uint32 (*Read)(void* file, void* buffer, uint32 bytes) = nullptr;
};

struct AudioVector
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

class CAudioLayer
{
public:
    virtual ~CAudioLayer() = default;

    virtual void SetRedistDirectory(const char* folder) = 0;
    virtual bool Startup() = 0;
    virtual void SetFileCallbacks(const AudioFileCallbacks& callbacks) = 0;
    // Preference 1 is the number of mixer channels.
    virtual void SetPreference(int32 number, int32 value) = 0;
    virtual bool OpenDigitalDriver(int32 frequency, int32 bits, int32 channelSpec) = 0;
    virtual void CloseDigitalDriver() = 0;
    virtual bool HasDriver() const = 0;
    virtual std::string LastError() const = 0;
    // The speaker positions of the open driver in the game's convention
    // (x right, y up, z forward); empty without a driver.
    virtual std::vector<AudioVector> SpeakerConfiguration(int32& channelCount, int32& speakerCount,
                                                          float& falloff, int32& channelSpec) = 0;

    virtual AudioSample AllocateSampleHandle() = 0;
    virtual void ReleaseSampleHandle(AudioSample sample) = 0;
    // Decodes the memory image (format from its content, the name a hint);
    // false when the data is not a sound the layer can play.
    virtual bool SetNamedSampleFile(AudioSample sample, const char* name, const void* data, int32 size,
                                    int32 block) = 0;
    // The data at this address is about to be freed: its decoded form goes.
    virtual void ForgetSampleData(const void* data) = 0;
    virtual void StartSample(AudioSample sample) = 0;
    virtual void EndSample(AudioSample sample) = 0;
    virtual void StopSample(AudioSample sample) = 0;
    virtual void ResumeSample(AudioSample sample) = 0;
    // 0 loops for ever, 1 plays once.
    virtual void SetSampleLoopCount(AudioSample sample, int32 count) = 0;
    virtual int32 SampleStatus(AudioSample sample) = 0;
    virtual void SetSample3DPosition(AudioSample sample, float x, float y, float z) = 0;
    // A position in the listener's own frame (x right, y up, z ahead), which
    // moves and turns with the listener.
    virtual void SetSampleListenerPosition(AudioSample sample, float x, float y, float z) = 0;
    virtual void SetSample3DDistances(AudioSample sample, float maxDistance, float minDistance, int32 autoCull) = 0;
    virtual void SetSampleVolumePan(AudioSample sample, float volume, float pan) = 0;
    virtual void SampleVolumePan(AudioSample sample, float& volume, float& pan) = 0;
    virtual void SetSamplePlaybackRate(AudioSample sample, int32 rate) = 0;
    virtual int32 SamplePlaybackRate(AudioSample sample) = 0;
    virtual void SampleMsPosition(AudioSample sample, int32& totalMs, int32& currentMs) = 0;

    // Streams read their file through the registered callbacks.
    virtual AudioStream OpenStream(const char* name, int32 bufferSize) = 0;
    virtual void CloseStream(AudioStream stream) = 0;
    virtual void StartStream(AudioStream stream) = 0;
    virtual void PauseStream(AudioStream stream, int32 onOff) = 0;
    virtual int32 StreamStatus(AudioStream stream) = 0;
    virtual AudioSample StreamSampleHandle(AudioStream stream) = 0;
    virtual void StreamMsPosition(AudioStream stream, int32& totalMs, int32& currentMs) = 0;

    virtual void SetListener3DPosition(float x, float y, float z) = 0;
    virtual void SetListener3DOrientation(float frontX, float frontY, float frontZ, float upX, float upY,
                                          float upZ) = 0;
    virtual void Set3DDistanceFactor(float factor) = 0;
    virtual void SetDigitalMasterVolumeLevel(float volume) = 0;
    virtual float DigitalMasterVolumeLevel() = 0;
    virtual void Serve() = 0;
    virtual int32 DigitalCpuPercent() = 0;
    virtual std::string VersionText() = 0;
};

// Where the mix goes.
enum class EAudioSink
{
    Device, // the default output device
    Null, // rendered at real time and discarded
    Wave, // rendered at real time into a WAV file
    Test, // rendered only when a test asks (COpenALAudioLayer::Render)
};

// The sink named by QUOR_SOUND_OUTPUT ("device", "null", "wave:<path>");
// without it a headless run (QUOR_HEADLESS=1) uses the null sink, any other
// the device.
EAudioSink AudioSinkFromEnvironment(std::string& wavePath);

// The layer the game plays through, with the sink of the environment.
std::unique_ptr<CAudioLayer> CreateAudioLayer();

} // namespace Platform
