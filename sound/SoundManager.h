#pragma once
// The sound manager: the single entry point of the game's sound. Callers on
// the main, game and GUI threads pack their requests into pooled message
// records and append them to a queue; the manager's own thread
// "CSoundManager" executes them and alone drives the back end. A play request
// answers a handle id at once; its state is read back without waiting.
//
// Injection points (for tests and for the back ends that register later):
// - SetBackEndFactory: makes the back end of a kind with the constructor
//   flags, or null. The default knows no kind, so until an audible back end
//   registers kind 1 the manager runs without back end and refuses play
//   requests, as on a machine without a sound system.
// - SetManualStepping: with it, StartBackEnd sets the running flag without
//   starting the thread, and the caller drives ThreadStep itself.
// - GetQueuedMessages: a copy of the waiting records (type and words).

#include "engine/services/CriticalSection.h"
#include "engine/services/SoundMessagePool.h"
#include "engine/services/Profiler.h"
#include "engine/services/Timer.h"
#include "platform/PlatformTypes.h"
#include "platform/Thread.h"
#include "sound/SoundDataBase.h"
#include "sound/SoundInterface.h"
#include "sound/SequenceSounds.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class CAmbientCondition;
class CAmbientEmitterRegistry;
class CSoundHandle;

// A waiting record as the queue snapshot shows it.
struct CQueuedSoundMessage
{
    int32 m_Type = 0;
    std::vector<int32> m_Words;
};

// One running occurrence of a sound group at one place: like sounds playing
// close together, heard as one extra sound at their centre.
struct CSoundGroupInstance
{
    int32 m_HandleID = -1;
    // -1: the element is free.
    int32 m_GroupID = -1;
    float m_Centre[3] = {0.0f, 0.0f, 0.0f};
    // The group's sounds counted into it in the current step.
    int32 m_Count = 0;
    int32 m_SoundID = -1;
    int32 m_StartLimit = 0;
    int32 m_StopLimit = 0;
    // Milliseconds of the manager's group timer; 0 for a new instance.
    int32 m_HoldUntil = 0;
    int32 m_MinTime = 0;
    // The fade-out was asked for since the group sound started: asked again
    // it would restart at full level and never fade.
    bool m_FadeRequested = false;
};

class CSoundManager
{
public:
    // Makes the back end of a kind (1: the audible one) with the constructor
    // flags; null when the kind is not known.
    using BackEndFactory = std::function<CSoundInterface*(int32 kind, int32 flags)>;

    static constexpr const char* kDataBasePath = "data/sound/sounddatabase.xml";
    static constexpr int32 kVolumeGroupCount = 6;

    // The manager, made on the first call. With shutdown set: shuts it down,
    // deletes it and returns null (also when none existed).
    static CSoundManager* GetInstance(bool shutdown = false);
    // Whether a manager exists now (makes none).
    static bool HasInstance();

    // Replaces the factory of every manager made or switched afterwards; an
    // empty factory restores the default (no kind known). Returns the
    // previous one.
    static BackEndFactory SetBackEndFactory(BackEndFactory factory);
    // Tests: StartBackEnd starts no thread; ThreadStep is the caller's.
    static void SetManualStepping(bool manual);

    // (Re)creates the back end; negative arguments keep the stored values.
    // True when it started and listed its speaker configurations.
    bool InitSoundSystem(int32 kind, int32 startupArgument, int32 constructorArgument);
    // Opens the driver and starts the sound thread. A negative argument
    // keeps the stored value.
    bool StartBackEnd(int32 speakerConfiguration, int32 use3D);
    void Shutdown();
    bool LoadDataBase();
    void SaveDataBase();
    // While set, play requests hand out ids that never play (PlaySound2D aside).
    void SetSuppressPlay(bool suppress) { m_SuppressPlay = suppress; }

    // Whether a back end runs: the master fade needs one.
    bool HasBackEnd() const { return m_BackEnd != nullptr; }

    // Requests, queued for the sound thread. The play requests answer a new
    // handle id, or -1 while the thread does not run.
    int32 PlaySound3D(int32 eventID, int32 objectID, int32 variant, const float position[3]);
    int32 PlaySound2D(int32 eventID, int32 objectID, int32 variant);
    int32 PlaySoundAt(int32 soundID, const float position[3]);
    int32 PlaySoundByName(const char* fileName, int32 volumeGroup, int32 masterVolume, bool noPreload);
    int32 PlaySoundByName3D(const char* fileName, int32 volumeGroup, int32 masterVolume, const float position[3],
                            bool noPreload);
    // A user-interface sound of the balancing's "UISounds", at the listener.
    void PlayUISound(int32 soundID) { PlaySound3D(30, soundID, -1, nullptr); }
    void FadeTo(int32 handle, int32 ms, int32 target);
    // endAction: 1 stop, 2 pause.
    void FadeOut(int32 handle, int32 ms, int32 endAction);
    void StopSound(int32 handle);
    void SetSoundPaused(int32 handle, bool paused);
    void SetSoundPosition(int32 handle, float x, float y, float z);
    // Ear point and look-at point; the thread moves the listener.
    void SetListener(const float ear[3], const float lookAt[3]);
    void Set3DDistances(float minimum, float maximum);
    void SetGroupVolume(int32 group, int32 volume);
    void SetMasterVolume(int32 volume);
    // action 1 pauses, 2 resumes, 3 stops every sound but the excepted handle (-1: none).
    void ControlAllSounds(int32 action, int32 exceptHandle);
    void StopAllSounds();
    void ReloadDataBase();

    // Master fades, started here and run by the thread from the current
    // output level. Nothing when ms is 0 or less or no back end exists.
    void FadeInMaster(int32 ms);
    void FadeOutMaster(int32 ms);
    // Group 0..5 (compared unsigned); 999 for every other index.
    int32 GetVolume(int32 group) const;
    int32 GetMasterVolume() const { return m_MasterVolume; }
    float GetListenerHeight() const { return m_ListenerPosition[1]; }

    // -1 when the id is not known (never handed out, ended or refused), 0
    // while requested, 2 once started.
    int32 GetSoundState(int32 handle) const;
    // The stored state: -1, 0, 2 or a stream's play position in ms.
    int32 GetSoundStateRaw(int32 handle) const;
    int32 GetEventSoundCount(int32 objectID, int32 eventID) const;
    CZQString GetLastError() const { return m_LastError; }
    CSoundInterface* GetBackEnd() const { return m_BackEnd; }
    int32 GetSpeakerConfiguration() const { return m_SpeakerConfiguration; }
    void GetSpeakerConfigurations(std::vector<CSpeakerConfigurationInfo>& list) const;
    static void GetSoundSystemNames(std::vector<CZQString>& names);
    const float* GetListenerPosition() const { return m_ListenerPosition; }

    // The names other parts use for the same operations.
    int32 GetPlayPosition(int32 handle) const { return GetSoundStateRaw(handle); }
    int32 IsKnownSound(int32 handle) const { return GetSoundStateRaw(handle); }
    int32 PlaySound3DByName(const char* fileName, int32 volumeGroup, int32 masterVolume, const float position[3],
                            bool noPreload)
    {
        return PlaySoundByName3D(fileName, volumeGroup, masterVolume, position, noPreload);
    }
    void GetDriverNames(std::vector<CSpeakerConfigurationInfo>& list) const { GetSpeakerConfigurations(list); }
    int32 GetDriver() const { return GetSpeakerConfiguration(); }

    // The common poster: copies type and arguments into a pooled record and
    // queues it; dropped while the thread does not run.
    void PostMessage(int32 type, const int32* arguments, int32 count);
    void PostMessage(int32 type, std::initializer_list<int32> arguments);
    // The sound thread's pass; public for manual stepping.
    void ThreadStep();
    // Tests: the records waiting for the thread, oldest first.
    std::vector<CQueuedSoundMessage> GetQueuedMessages() const;
    CSoundDataBase& GetDataBase() { return m_DataBase; }
    // The channel table as the thread left it (null where free; null past the end).
    int32 GetChannelCount() const { return m_ChannelCount; }
    const CSoundHandle* GetChannelHandle(int32 channel) const;

    // On the sound thread only (the emitters): a new id whose sound starts
    // at once, unless play is suppressed; streams open without preloading.
    int32 PlaySoundNow(int32 soundID, const float position[3]);
    // On the sound thread: the channel stops after this step's handle updates.
    void QueueChannelRelease(int32 channel) { m_ReleaseList.push_back(channel); }
    // The back end refused and dropped a cached sample: the next request for
    // its file loads it again.
    void ForgetCachedSample(int32 soundID);

    // Ambient counts: objects with an ambient-sound definition near the
    // listener, per GUID. A range of 0 counts at any distance; otherwise only
    // positions within range on the ground (x and z) count.
    void AddAmbientGuidCount(int32 guid, int32 count, const float position[3], float range);
    // The name the object manager uses for the same count.
    void PlayIfInRange(int32 guid, int32 count, const float position[3], float range)
    {
        AddAmbientGuidCount(guid, count, position, range);
    }
    // The animated objects' sequence sounds (game thread).
    CSequenceSoundLibrary& GetSequenceSoundLibrary() { return m_SequenceSounds; }
    // The mesh property's names for the library's two calls; -1 and nothing
    // without a manager.
    static int32 GetSoundDescriptionID(const char* modelFileName)
    {
        return HasInstance() ? GetInstance()->GetSequenceSoundLibrary().GetIndex(modelFileName) : -1;
    }
    static void PlayAnimationSounds(int32 descriptionID, int32 sequence, int32 from, int32 to, const float position[3],
                                    float speed)
    {
        if (HasInstance())
            GetInstance()->GetSequenceSoundLibrary().PlaySequenceSounds(descriptionID, sequence, from, to, position,
                                                                        speed);
    }
    // The ambient emitters, forwarded to the emitter registry that exists
    // while the back end runs: without one adding answers -1 (the condition
    // stays the caller's) and the rest do nothing.
    int32 AddAmbientEmitter(int32 ambientID, CAmbientCondition* condition, bool preview);
    void RemoveAmbientEmitter(int32 emitterID);
    void RemoveAllAmbientEmitters();
    void SetPreviewEmitter(int32 emitterID);
    // Null while the back end does not run.
    CAmbientEmitterRegistry* GetAmbientEmitterRegistry() const { return m_AmbientEmitters; }

    // Debug statistics: mode 0 off, 1 channels, 2 ambient counts. The lines
    // are rebuilt by the sound thread at every step.
    void SetStatisticsMode(int32 mode);
    int32 GetStatisticsMode() const { return m_StatisticsMode; }
    void GetStatistics(std::vector<CZQString>& lines) const;
    // Handle-state reads and writes of the last full second.
    int32 GetStatusQueriesPerSecond();
    // One summary line (nothing calls it in the game); empty sets the text empty.
    void GetStatusLine(CZQString& text, bool empty) const;

    // Sound groups (sound thread): the per-step update, and one playing
    // sound of a group counted into the nearest instance within 10 units.
    void UpdateSoundGroups();
    void RegisterGroupChannel(int32 groupID, const float position[3]);
    const std::vector<CSoundGroupInstance>& GetSoundGroupInstances() const { return m_SoundGroups; }

    // Publishes the gathered counts and starts gathering anew.
    void SwapAmbientGuidCounts();
    int32 GetAmbientGuidCount(int32 guid) const;

    CSoundManager(const CSoundManager&) = delete;
    CSoundManager& operator=(const CSoundManager&) = delete;

private:
    friend class CSoundHandle;

    CSoundManager() = default;
    virtual ~CSoundManager();

    // A play request: -1 while not running; else a new id, and unless
    // suppressed (honourSuppress) state 0 and the record made by fill.
    int32 PostPlay(bool honourSuppress, const std::function<void(int32 handle, std::vector<int32>& words)>& fill);
    void DispatchMessage(const CSoundMessage& message);
    // Fade in, fade out, stop and pause of one handle's channel.
    void DispatchHandleMessage(int32 type, const int32* words, int32 count);
    void SetHandleState(int32 handle, int32 state);
    int32 FindHandleState(int32 handle) const;
    void StartThread();
    // Returns once the thread has left its loop.
    void StopThread();
    void ThreadMain();
    void UnloadAll();
    void FreeChannelTable();
    void StartMasterFade(int32 ms, int32 direction);
    void StepMasterFade();
    void MoveListener(const int32* words);
    void UpdateAllAttenuations();
    void ApplyGroupVolume(int32 group);

    // Channels and play paths (sound thread).
    int32 LoadSample(const CSoundEntry& entry);
    int32 FindChannel(const CSoundEntry& entry, int32 soundID, int32 handle, const float position[3],
                      const float reference[3]);
    void PlaySoundID(int32 handle, int32 soundID, const float position[3], bool noPreload);
    void PlaySample2D(const CSoundEntry& entry, int32 handle, bool plain);
    void PlaySample3D(const CSoundEntry& entry, const float position[3], int32 handle);
    void PlayStream(const CSoundEntry& entry, int32 handle, const float position[3], bool noPreload);
    void PlayStreamByName(const int32* words, int32 count, bool positional);
    // A recycled or new handle, inited and stored on the channel.
    CSoundHandle* TakeHandle(int32 channel);
    // Starts a handle stored on its channel; a refused start frees the channel.
    bool StartHandle(CSoundHandle* handle);
    void StopChannel(int32 channel);
    void ReleaseQueuedChannels();
    // The lowest channel playing the handle id, -1 for none.
    int32 FindHandleChannel(int32 handle) const;
    void ControlAll(int32 action, int32 exceptHandle);

    CSoundDataBase m_DataBase;
    bool m_Use3DChannels = true;
    bool m_AllPaused = false;
    int32 m_RequestedChannelCount = 16;
    int32 m_FirstGroupChannels = 0;
    int32 m_SecondGroupChannels = 0;
    CSoundInterface* m_BackEnd = nullptr;
    // One entry per back-end channel, null where free; exists once the driver opened.
    std::vector<CSoundHandle*> m_Channels;
    bool m_HasChannelTable = false;
    std::vector<CSoundHandle*> m_FreeHandles;
    std::vector<CSpeakerConfigurationInfo> m_SpeakerConfigurations;
    CZQString m_LastError;
    int32 m_ChannelCount = 0;
    // Raised by several threads at once: no two requests share an id.
    std::atomic<int32> m_NextHandleID {1};
    std::vector<int32> m_ReleaseList;
    DWORD m_LastStepTick = 0;
    std::map<CZQString, int32> m_SampleCache;
    float m_MinDistance3D = 4.0f;
    float m_MaxDistance3D = 40.0f;
    float m_ListenerPosition[3] = {0.0f, 0.0f, 0.0f};
    // The listener's position as the sound thread set it last, for requests
    // from other threads that play where the listener is.
    std::atomic<float> m_PublishedListener[3] = {0.0f, 0.0f, 0.0f};
    int32 m_SpeakerConfiguration = 0;
    int32 m_BackEndKind = 0;
    // Volumes and the master fade are written by one thread and read by
    // another without a lock: single words, so atomics.
    std::atomic<int32> m_GroupVolumes[kVolumeGroupCount] = {499, 499, 499, 499, 499, 499};
    int32 m_StartupArgument = 0;
    Platform::ThreadHandle m_Thread = nullptr;
    DWORD m_ThreadID = 0;
    std::atomic<bool> m_Running {false};
    std::atomic<int32> m_MasterVolume {999};
    mutable CCriticalSection m_StateLock;
    std::map<int32, int32> m_HandleStates;
    mutable std::atomic<int32> m_StatusQueryCounter {0};
    int32 m_ConstructorArgument = 0;
    mutable CCriticalSection m_QueueLock;
    std::vector<CSoundMessage*> m_Queue;
    CSoundMessagePool m_MessagePool;
    std::atomic<bool> m_SuppressPlay {false};
    // The direction is written last and read first: it publishes the other two.
    std::atomic<int32> m_MasterFadeDuration {0};
    std::atomic<DWORD> m_MasterFadeStart {0};
    std::atomic<int32> m_MasterFadeDirection {0};
    // The gathered map is written by the counting thread alone, unlocked;
    // the swap and the reads of the published map hold the lock.
    std::map<int32, int32> m_AmbientGuidCounts[2];
    int32 m_PublishedAmbientCounts = 0;
    mutable CCriticalSection m_AmbientCountLock {"AmbientGuidCounts"};
    CAmbientEmitterRegistry* m_AmbientEmitters = nullptr;
    std::vector<CSoundGroupInstance> m_SoundGroups;
    CTimer m_GroupTimer;
    CSequenceSoundLibrary m_SequenceSounds;
    // The step's two stopwatches: the step itself and the time between steps.
    void BuildStatistics();
    std::atomic<int32> m_StatisticsMode {0};
    std::vector<CZQString> m_StatisticLines;
    mutable CCriticalSection m_StatisticsLock {"SoundStatistics"};
    int32 m_StatusQueriesPerSecond = 0;
    DWORD m_StatusQueryRollover = 0;
    CProfiler m_StepWatch;
    CProfiler m_BetweenStepsWatch;
    float m_LastStepMs = 0.0f;
    float m_LastBetweenStepsMs = 0.0f;

    static CSoundManager* s_Instance;
};
