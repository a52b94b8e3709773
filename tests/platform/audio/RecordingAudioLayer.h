/*
 * Answers the audio layer interface without making a sound, so that a test can check which calls
 * were made and in which order. A test sets public fields first; the overrides answer from them,
 * and some setters store their arguments in the same object for later queries. Overrides that log
 * build one line of text and pass it to a private function, which appends it to the layer's own
 * list and to an outside list if one is set. Plain queries, handle allocation and the master
 * volume leave no line, so their effect shows only in the fields or the answers.
 */
#pragma once
// An audio layer that logs every call as a line of text and answers from a
// small script, for tests of what the back end asks of the layer.

#include "platform/audio/AudioLayer.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class CRecordingAudioLayer : public Platform::CAudioLayer
{
public:
    // The script.
    bool m_OpenSucceeds = true;
    // LastError returns this text at any time, even after an open that succeeded.
    std::string m_OpenError = "no audio output device";
    // The answer of SetNamedSampleFile. A refused file is still logged and still sets the sample's
    // rate.
    bool m_AcceptSampleData = true;
    // Two speakers ahead of the listener, 45 degrees to the left and right. The reported speaker
    // count is the size of this list, so a test changes both by changing the list.
    std::vector<Platform::AudioVector> m_Speakers = {{-0.71f, 0.0f, 0.71f}, {0.71f, 0.0f, 0.71f}};
    // The handle the next successful OpenStream returns: 1, then 2, and so on. A failed open uses
    // up no number.
    Platform::AudioStream m_NextStream = 1;
    bool m_StreamOpens = true;
    // A sample without an entry here counts as done, so a test must enter a status to make a
    // sample look busy.
    std::map<Platform::AudioSample, int32> m_Status;

    // What was called, one line each; also into the mirror, which outlives
    // the layer.
    std::vector<std::string>* m_Mirror = nullptr;
    std::vector<std::string> m_Calls;
    // Holds the last volume per sample. The pan is only logged, not kept.
    std::map<Platform::AudioSample, float> m_Volume;
    std::map<Platform::AudioSample, int32> m_Rate;
    // One slot for all preference numbers: the last value set wins and comes back as the channel
    // count of SpeakerConfiguration.
    int32 m_Preference = 0;
    // Stored even when the open fails.
    int32 m_OpenedSpec = 0;
    // Both the number of handles given out and the last handle itself. Releasing a handle does not
    // lower it, so no handle is given out twice.
    int32 m_Allocated = 0;
    float m_Master = 1.0f;

    // Compares whole lines: "start 1" does not match "start 12".
    bool Has(const std::string& call) const
    {
        for (const std::string& c : m_Calls)
            if (c == call)
                return true;
        return false;
    }
    // Searching backwards from position 0 can only match at the start of a line. "start" therefore
    // counts "startup", "start 1" and "startstream 1" alike; pass "start " with the space to count
    // samples only. An empty prefix counts every line.
    size_t Count(const std::string& prefix) const
    {
        size_t n = 0;
        for (const std::string& c : m_Calls)
            n += c.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    void SetRedistDirectory(const char* folder) override { Log("redist " + std::string(folder)); }
    bool Startup() override
    {
        Log("startup");
        return true;
    }
    void SetFileCallbacks(const Platform::AudioFileCallbacks& callbacks) override
    {
        m_Callbacks = callbacks;
        Log("callbacks");
    }
    void SetPreference(int32 number, int32 value) override
    {
        m_Preference = value;
        Log("preference " + std::to_string(number) + " " + std::to_string(value));
    }
    bool OpenDigitalDriver(int32 frequency, int32 bits, int32 spec) override
    {
        Log("open " + std::to_string(frequency) + " " + std::to_string(bits) + " " + std::to_string(spec));
        m_OpenedSpec = spec;
        // A failed open also clears the flag left by an earlier successful one, so HasDriver
        // follows the latest open or close.
        m_Driver = m_OpenSucceeds;
        return m_OpenSucceeds;
    }
    void CloseDigitalDriver() override
    {
        Log("close");
        m_Driver = false;
    }
    bool HasDriver() const override { return m_Driver; }
    std::string LastError() const override { return m_OpenError; }
    std::vector<Platform::AudioVector> SpeakerConfiguration(int32& channels, int32& speakers, float& falloff,
                                                            int32& spec) override
    {
        // The channel count is whatever SetPreference stored last, 0 if it was not called; the
        // preference number is not looked at.
        channels = m_Preference;
        speakers = static_cast<int32>(m_Speakers.size());
        falloff = 1.0f;
        spec = m_OpenedSpec;
        return m_Speakers;
    }
    // Increments first, so the first handle is 1 and 0 stays free to mean no handle.
    Platform::AudioSample AllocateSampleHandle() override { return ++m_Allocated; }
    void ReleaseSampleHandle(Platform::AudioSample s) override { Log("release " + std::to_string(s)); }
    bool SetNamedSampleFile(Platform::AudioSample s, const char* name, const void*, int32 size, int32) override
    {
        // The line holds the name and size but not the data, and the name must not be null because
        // it is joined to a string.
        Log("file " + std::to_string(s) + " " + name + " " + std::to_string(size));
        // Gives the sample a base rate, as loading a real file would. Code that doubles the rate
        // it reads back then logs "rate 1 44100" for sample 1. Setting a file again resets a
        // changed rate.
        m_Rate[s] = 22050;
        return m_AcceptSampleData;
    }
    void ForgetSampleData(const void*) override { Log("forget"); }
    void StartSample(Platform::AudioSample s) override { Log("start " + std::to_string(s)); }
    void EndSample(Platform::AudioSample s) override { Log("end " + std::to_string(s)); }
    void StopSample(Platform::AudioSample s) override { Log("stop " + std::to_string(s)); }
    void ResumeSample(Platform::AudioSample s) override { Log("resume " + std::to_string(s)); }
    void SetSampleLoopCount(Platform::AudioSample s, int32 count) override
    {
        Log("loop " + std::to_string(s) + " " + std::to_string(count));
    }
    int32 SampleStatus(Platform::AudioSample s) override
    {
        // Uses find rather than the index operator, so that asking for a status does not add an
        // entry to the script.
        auto found = m_Status.find(s);
        return found != m_Status.end() ? found->second : Platform::kAudioStatusDone;
    }
    void SetSample3DPosition(Platform::AudioSample s, float x, float y, float z) override
    {
        Log("position " + std::to_string(s) + " " + Num(x) + " " + Num(y) + " " + Num(z));
    }
    void SetSampleListenerPosition(Platform::AudioSample s, float x, float y, float z) override
    {
        Log("listener position " + std::to_string(s) + " " + Num(x) + " " + Num(y) + " " + Num(z));
    }
    void SetSample3DDistances(Platform::AudioSample s, float maxDistance, float minDistance, int32 cull) override
    {
        Log("distances " + std::to_string(s) + " " + Num(maxDistance) + " " + Num(minDistance) + " " +
            std::to_string(cull));
    }
    void SetSampleVolumePan(Platform::AudioSample s, float volume, float pan) override
    {
        m_Volume[s] = volume;
        Log("volume " + std::to_string(s) + " " + Num(volume) + " " + Num(pan));
    }
    void SampleVolumePan(Platform::AudioSample s, float& volume, float& pan) override
    {
        // A sample whose volume was never set reads as 0. The pan is always reported as the
        // middle, whatever was set.
        volume = m_Volume[s];
        pan = 0.5f;
    }
    void SetSamplePlaybackRate(Platform::AudioSample s, int32 rate) override
    {
        m_Rate[s] = rate;
        Log("rate " + std::to_string(s) + " " + std::to_string(rate));
    }
    int32 SamplePlaybackRate(Platform::AudioSample s) override { return m_Rate[s]; }
    void SampleMsPosition(Platform::AudioSample, int32& total, int32& current) override
    {
        total = 1000;
        current = 250;
    }
    Platform::AudioStream OpenStream(const char* name, int32) override
    {
        Log("openstream " + std::string(name));
        // The log line is written before the outcome is known, so failed opens are counted too;
        // they return 0.
        return m_StreamOpens ? m_NextStream++ : 0;
    }
    void CloseStream(Platform::AudioStream s) override { Log("closestream " + std::to_string(s)); }
    void StartStream(Platform::AudioStream s) override { Log("startstream " + std::to_string(s)); }
    void PauseStream(Platform::AudioStream s, int32 on) override
    {
        Log("pausestream " + std::to_string(s) + " " + std::to_string(on));
    }
    // A stream reports playing at any time, even before its start or after its close.
    int32 StreamStatus(Platform::AudioStream) override { return Platform::kAudioStatusPlaying; }
    // Stream 2 gives sample 1002. The offset keeps volume lines of streams apart from those of
    // allocated samples, which count up from 1.
    Platform::AudioSample StreamSampleHandle(Platform::AudioStream s) override { return 1000 + s; }
    void StreamMsPosition(Platform::AudioStream, int32& total, int32& current) override
    {
        total = 2000;
        current = 500;
    }
    void SetListener3DPosition(float x, float y, float z) override
    {
        Log("listener " + Num(x) + " " + Num(y) + " " + Num(z));
    }
    void SetListener3DOrientation(float fx, float fy, float fz, float ux, float uy, float uz) override
    {
        Log("orientation " + Num(fx) + " " + Num(fy) + " " + Num(fz) + " " + Num(ux) + " " + Num(uy) + " " + Num(uz));
    }
    void Set3DDistanceFactor(float factor) override { Log("factor " + Num(factor)); }
    // Writes no line; a test reads m_Master instead.
    void SetDigitalMasterVolumeLevel(float volume) override { m_Master = volume; }
    float DigitalMasterVolumeLevel() override { return m_Master; }
    void Serve() override { Log("serve"); }
    int32 DigitalCpuPercent() override { return 7; }
    std::string VersionText() override { return "1.19.1"; }

    // Public so that a test can call the file functions the back end handed over.
    Platform::AudioFileCallbacks m_Callbacks;

private:
    // Prints up to six significant digits without trailing zeros, so expected lines stay short:
    // 1.0f becomes "1" and 0.1f becomes "0.1", where std::to_string would give "1.000000" and
    // "0.100000".
    static std::string Num(float v)
    {
        char text[32];
        std::snprintf(text, sizeof(text), "%g", static_cast<double>(v));
        return text;
    }
    void Log(const std::string& line)
    {
        // The mirror is borrowed, not owned: it must stay valid for as long as calls can still
        // arrive, including those made while the layer's owner shuts down.
        m_Calls.push_back(line);
        if (m_Mirror != nullptr)
            m_Mirror->push_back(line);
    }
    bool m_Driver = false;
};
