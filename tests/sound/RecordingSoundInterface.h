/*
 * Stands in for the audio back end below CSoundManager and gives the tests a way to slip it in.
 * ScopedRecordingBackEnd prepares a back end and registers a factory; when the manager asks for
 * kind 1 it receives that object and owns it from then on. The test scripts answers through the
 * public fields, lets the manager run, and reads back the logged text, the buffer heads or the
 * update count. One mutex guards the log and the other recorded state, because the manager may
 * work on its own thread. QueuedRecordingName looks at the manager's message queue instead, before
 * anything reaches the back end.
 */
#pragma once
// A back end that logs every call the manager makes, with its arguments, and
// answers from a small script, so the manager can be checked without audio.

#include "sound/SoundInterface.h"
#include "sound/SoundManager.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

// The polling calls leave no line in the log: Update is only counted, and GetMasterVolume,
// GetSoundName, IsChannelPlaying and GetChannelPositionMs just answer.
class RecordingSoundInterface : public CSoundInterface
{
public:
    // The script.
    bool m_StartupResult = true;
    bool m_SelectResult = true;
    bool m_OpenResult = true;
    // GetChannelCounts hands these out, so a test sets them on the prepared back end before the
    // manager starts it.
    int32 m_FirstChannels = 4;
    int32 m_SecondChannels = 12;
    int32 m_MasterVolume = 1000;
    // Becomes the last error when Startup, SelectSpeakerConfiguration or OpenDriver is scripted to
    // fail. Refused adds, streams and plays leave the last error as it was.
    const char* m_FailureText = "";
    // Real milliseconds each step of the thread waits in Update.
    int32 m_StepDelayMs = 0;
    // Adds and stream opens answer -1 while set.
    bool m_RefuseAdds = false;
    bool m_RefuseStreams = false;
    // Plays answer false while set, as a back end that refused the data.
    bool m_RefusePlays = false;
    // Channels the back end reports silent, and stream play positions.
    std::set<int32> m_SilentChannels;
    std::map<int32, int32> m_PositionsMs;

    std::vector<std::string> Calls() const
    {
        // Returns a copy made under the lock, so the caller can walk it while the manager goes on
        // logging.
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Calls;
    }
    // The calls whose text starts with prefix.
    std::vector<std::string> CallsOf(const std::string& prefix) const
    {
        std::vector<std::string> found;
        // The comparison is on plain text, so the opening bracket counts: "PlaySound" also finds
        // the PlaySound3D calls, "PlaySound(" does not.
        for (const std::string& call : Calls())
            if (call.compare(0, prefix.size(), prefix) == 0)
                found.push_back(call);
        return found;
    }

    bool Startup(int32 argument) override
    {
        Log("Startup(" + std::to_string(argument) + ")");
        return Fail(m_StartupResult);
    }
    bool ListSpeakerConfigurations(std::vector<CSpeakerConfigurationInfo>& list) override
    {
        Log("ListSpeakerConfigurations");
        // Appends to whatever the list already holds; the first field of each entry is its
        // position.
        list.push_back({0, CZQString("Stereo"), CZQString()});
        list.push_back({1, CZQString("Headphones"), CZQString()});
        return true;
    }
    bool SelectSpeakerConfiguration(int32 position) override
    {
        Log("SelectSpeakerConfiguration(" + std::to_string(position) + ")");
        return Fail(m_SelectResult);
    }
    bool OpenDriver(int32 frequency, int32 channels, int32 ignored, void*) override
    {
        Log("OpenDriver(" + std::to_string(frequency) + "," + std::to_string(channels) + "," +
            std::to_string(ignored) + ")");
        return Fail(m_OpenResult);
    }
    void GetChannelCounts(int32& first, int32& second) override
    {
        Log("GetChannelCounts");
        first = m_FirstChannels;
        second = m_SecondChannels;
    }
    void SetMasterVolume(int32 volume) override
    {
        // Log takes the mutex and releases it again before the lock below. The mutex is not
        // recursive, so logging while holding it would deadlock.
        Log("SetMasterVolume(" + std::to_string(volume) + ")");
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_MasterVolume = volume;
    }
    int32 GetMasterVolume() override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_MasterVolume;
    }
    bool SetListener(const float* position, const float*, const float* front, const float*) override
    {
        // Only the first and third vectors are logged, so a test cannot see the other two.
        Log("SetListener(" + Vector(position) + "," + Vector(front) + ")");
        return true;
    }
    bool ReleaseSound(int32 id) override
    {
        // The call is only logged: the buffer and the name stay, so a released id can still be
        // named and its memory lives as long as the back end.
        Log("ReleaseSound(" + std::to_string(id) + ")");
        return true;
    }
    void Update() override
    {
        {
            // The lock has its own scope so that it is dropped before the sleep; otherwise a test
            // reading the log would wait out the delay.
            std::lock_guard<std::mutex> lock(m_Mutex);
            ++m_Updates;
        }
        // Real time, so a thread sleeping on a test's manual clock does not spin.
        if (m_StepDelayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(m_StepDelayMs));
    }
    int32 Updates() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Updates;
    }
    int32 AddSampleFromMemory(void* data, int32 size, int32 flags, const char* name) override
    {
        Log("AddSampleFromMemory(" + std::to_string(size) + "," + std::to_string(flags) + "," + name + ")");
        // Add and Named lock one after the other, never nested. A refused add passes its -1
        // through Named without leaving a name.
        return Named(Add(data, size), name);
    }
    // Names only the samples whose file name holds m_NamedPart (none while it is empty).
    bool GetSoundName(int32 soundID, CZQString& name) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        const auto found = m_Names.find(soundID);
        // The empty part needs its own test, because find with an empty string matches every name.
        // On false the caller's name is left untouched.
        if (found == m_Names.end() || m_NamedPart.empty() || found->second.find(m_NamedPart) == std::string::npos)
            return false;
        name = found->second.c_str();
        return true;
    }
    std::string m_NamedPart;
    int32 AddSample3DFromMemory(void* data, int32 size, int32 flags, float minimum, float maximum,
                                const char* name) override
    {
        Log("AddSample3DFromMemory(" + std::to_string(size) + "," + std::to_string(flags) + "," + Number(minimum) +
            "," + Number(maximum) + "," + name + ")");
        return Named(Add(data, size), name);
    }
    int32 LoadSoundFile(const char* name, int32 ignored, float minimum, float maximum, bool preload) override
    {
        Log("LoadSoundFile(" + std::string(name) + "," + std::to_string(ignored) + "," + Number(minimum) + "," +
            Number(maximum) + "," + (preload ? "1" : "0") + ")");
        // The refusal applies whether or not preload is set, and uses up no id. Loaded files are
        // not entered in m_Names, so GetSoundName does not find them.
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_RefuseStreams ? -1 : m_NextSoundID++;
    }
    bool PlaySound(int32 sound, int32 channel) override
    {
        Log("PlaySound(" + std::to_string(sound) + "," + std::to_string(channel) + ")");
        return !m_RefusePlays;
    }
    bool PlaySound3D(int32 channel, int32 sound, const float* position, int32 ignored) override
    {
        // The channel comes first and the sound second, the reverse of PlaySound, and the log
        // keeps that order. A refused play is logged too.
        Log("PlaySound3D(" + std::to_string(channel) + "," + std::to_string(sound) + "," + Vector(position) + "," +
            std::to_string(ignored) + ")");
        return !m_RefusePlays;
    }
    bool StopChannel(int32 channel) override
    {
        Log("StopChannel(" + std::to_string(channel) + ")");
        return true;
    }
    void FreeTransientSound(int32 sound) override { Log("FreeTransientSound(" + std::to_string(sound) + ")"); }
    bool SetChannelVolume(int32 channel, int32 volume) override
    {
        Log("SetChannelVolume(" + std::to_string(channel) + "," + std::to_string(volume) + ")");
        return true;
    }
    void SetChannelPaused(int32 channel, bool paused) override
    {
        Log("SetChannelPaused(" + std::to_string(channel) + "," + (paused ? "1" : "0") + ")");
    }
    void PauseChannel(int32 channel, bool paused) override
    {
        Log("PauseChannel(" + std::to_string(channel) + "," + (paused ? "1" : "0") + ")");
    }
    void SetChannelPitch(int32 channel, int32 percent) override
    {
        Log("SetChannelPitch(" + std::to_string(channel) + "," + std::to_string(percent) + ")");
    }
    bool SetChannelPosition(int32 channel, const float* position, int32 ignored) override
    {
        Log("SetChannelPosition(" + std::to_string(channel) + "," + Vector(position) + "," + std::to_string(ignored) +
            ")");
        return true;
    }
    bool IsChannelPlaying(int32 channel) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // A channel counts as playing unless it is listed as silent, even if nothing was played on
        // it or it was stopped. A test has to end a sound itself through SetSilent.
        return m_SilentChannels.count(channel) == 0;
    }
    int32 GetChannelPositionMs(int32 channel) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        const auto found = m_PositionsMs.find(channel);
        return found != m_PositionsMs.end() ? found->second : 0;
    }
    void SetSilent(int32 channel, bool silent)
    {
        // Takes the same lock as IsChannelPlaying, so the answer can be changed while the
        // manager's thread is polling.
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (silent)
            m_SilentChannels.insert(channel);
        else
            m_SilentChannels.erase(channel);
    }
    // The first bytes of every buffer the back end took, in order.
    std::vector<std::string> Buffers() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_BufferHeads;
    }
    void ClearCalls()
    {
        // Forgets the log alone; ids, names, buffers and the update count carry on.
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Calls.clear();
    }
    // Writes through the pointer, so a test that aims it at its own flag must keep that flag alive
    // longer than the back end. The default target lies inside the object and disappears with it.
    ~RecordingSoundInterface() override { *m_Deleted = true; }

    // Set when the manager deletes the back end.
    bool* m_Deleted = &m_OwnDeleted;

private:
    static std::string Number(float f)
    {
        // to_string writes six decimals; the trailing zeros go first, then a bare point: 1.5 gives
        // "1.500000" and then "1.5", 100 gives "100.000000", "100." and then "100". The point
        // stops the trimming, so the zeros of 100 survive.
        std::string s = std::to_string(f);
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.')
            s.pop_back();
        return s;
    }
    // Spaces separate the components and commas the arguments, so (4, 0, 2.5) reads as "4 0 2.5".
    // The pointer must lead to three floats.
    static std::string Vector(const float* v) { return Number(v[0]) + " " + Number(v[1]) + " " + Number(v[2]); }
    // A successful add owns the buffer, which the manager made with new[].
    int32 Add(void* data, int32 size)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Refuses before touching the buffer, so on -1 it still belongs to the caller.
        if (m_RefuseAdds)
            return -1;
        BYTE* bytes = static_cast<BYTE*>(data);
        m_Owned.emplace_back(bytes);
        // Keeps at most 8 bytes: a size of 64 gives 8, a size of 3 gives 3, a negative size none.
        m_BufferHeads.emplace_back(reinterpret_cast<const char*>(bytes), static_cast<size_t>(std::clamp(size, 0, 8)));
        return m_NextSoundID++;
    }
    int32 Named(int32 id, const char* name)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (id >= 0 && name != nullptr)
            m_Names[id] = name;
        return id;
    }
    void Log(const std::string& call)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Calls.push_back(call);
    }
    bool Fail(bool result)
    {
        // A success does not clear an older error text.
        if (!result)
            m_LastError = m_FailureText;
        return result;
    }

    mutable std::mutex m_Mutex;
    std::vector<std::string> m_Calls;
    int32 m_Updates = 0;
    // Adds and file loads draw from this one counter, so an id is unique across both and is not
    // given out again.
    int32 m_NextSoundID = 100;
    std::vector<std::unique_ptr<BYTE[]>> m_Owned;
    std::vector<std::string> m_BufferHeads;
    bool m_OwnDeleted = false;
    std::map<int32, std::string> m_Names;
};

// Installs a factory that hands out one prepared recording back end for kind
// 1, and restores the previous factory and stepping mode at the end.
class ScopedRecordingBackEnd
{
public:
    explicit ScopedRecordingBackEnd(bool manualStepping = true)
    {
        // The factory captures this object's address, which is why copying is disabled and why the
        // destructor has to take the factory out again.
        m_Previous = CSoundManager::SetBackEndFactory([this](int32 kind, int32 flags) -> CSoundInterface* {
            m_Kinds.push_back(kind);
            m_Flags.push_back(flags);
            // Requests are noted before this test, so refused ones show up in Kinds and Flags. One
            // prepared back end serves one request: a second gets null until Prepare is called
            // again.
            if (kind != 1 || m_Next == nullptr)
                return nullptr;
            RecordingSoundInterface* made = m_Next;
            // Cleared on hand-over, as the manager now owns the object; otherwise Prepare or the
            // destructor would delete it a second time.
            m_Next = nullptr;
            m_Last = made;
            return made;
        });
        CSoundManager::SetManualStepping(manualStepping);
        Prepare();
    }
    ~ScopedRecordingBackEnd()
    {
        // The factory is replaced before the object goes, so the manager cannot call into a dead
        // capture. The delete then covers only a back end that nobody claimed.
        CSoundManager::SetBackEndFactory(m_Previous);
        CSoundManager::SetManualStepping(false);
        delete m_Next;
    }
    ScopedRecordingBackEnd(const ScopedRecordingBackEnd&) = delete;
    ScopedRecordingBackEnd& operator=(const ScopedRecordingBackEnd&) = delete;

    // The back end the next kind-1 request gets.
    RecordingSoundInterface& Prepare()
    {
        // Discards a back end not yet handed out, so a reference from an earlier Prepare may be
        // invalid after this call.
        delete m_Next;
        m_Next = new RecordingSoundInterface;
        return *m_Next;
    }
    // Null between a hand-over and the next Prepare; the running back end is then reached through
    // Last.
    RecordingSoundInterface* Next() const { return m_Next; }
    // The back end handed out last (owned by the manager).
    RecordingSoundInterface* Last() const { return m_Last; }
    const std::vector<int32>& Kinds() const { return m_Kinds; }
    const std::vector<int32>& Flags() const { return m_Flags; }

private:
    CSoundManager::BackEndFactory m_Previous;
    RecordingSoundInterface* m_Next = nullptr;
    // Not cleared when the manager deletes its back end, so it is valid only as long as that
    // manager keeps it.
    RecordingSoundInterface* m_Last = nullptr;
    std::vector<int32> m_Kinds;
    std::vector<int32> m_Flags;
};

// The recording name of a queued by-name play request of the handle (empty
// when none waits): the characters follow the request's fixed words.
inline std::string QueuedRecordingName(const CSoundManager& sound, int32 handle)
{
    for (const CQueuedSoundMessage& message : sound.GetQueuedMessages()) {
        // Type 12 has four fixed words ahead of the characters and type 16 has seven; 0 marks the
        // types that carry no name. The size test comes before word 0, the handle, is read.
        const size_t first = message.m_Type == 12 ? 4 : message.m_Type == 16 ? 7 : 0;
        if (first == 0 || message.m_Words.size() < first || message.m_Words[0] != handle)
            continue;
        std::string name;
        // Each word carries one character. A message with nothing but its fixed words gives an
        // empty name, the same answer as no match.
        for (size_t i = first; i < message.m_Words.size(); ++i)
            name.push_back(static_cast<char>(message.m_Words[i]));
        return name;
    }
    return {};
}
