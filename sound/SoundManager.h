#pragma once
// The sound manager: one process-wide object that owns the sound back end,
// the sound database and the sound thread. Its accessor makes it on first use
// and, asked to shut down, shuts it down, deletes it and forgets it, so a
// later request starts a new one.
//
// TODO: least form for the program's shut-down and the object manager: the
// accessor, the master fade-out, the shut-down, the request queue of the
// positional play, move and fade requests, and the ambient counts. The back
// end, the database, the sound thread, volumes and the other requests come
// with the sound issue.

#include "platform/PlatformTypes.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

// One request for the sound thread: message type, then its argument words
// (floats travel bit for bit in their words).
struct CSoundMessage
{
    int32 m_Type = 0;
    std::vector<int32> m_Arguments;
};

class CSoundManager
{
public:
    // The manager, made on the first call. With shutdown set: shuts it down,
    // deletes it and returns null (also when none existed).
    static CSoundManager* GetInstance(bool shutdown = false);
    // Whether a manager exists now (makes none).
    static bool HasInstance();

    // Starts a fade of the master volume down to 0 over ms milliseconds and
    // returns at once. Nothing when ms is 0 or less or no back end runs.
    void FadeOutMaster(int32 ms);
    void Shutdown();

    // Whether a back end runs: the master fade needs one.
    bool HasBackEnd() const { return m_BackEnd != nullptr; }

    // Starts the sound thread; from then on requests are queued for it. A
    // negative argument keeps the stored value.
    bool StartBackEnd(int32 speakerConfiguration, int32 use3D);
    // While set, play requests hand out ids that never play.
    void SetSuppressPlay(bool suppress) { m_SuppressPlay = suppress; }

    // Requests, queued for the sound thread. The play requests answer a new
    // handle id, or -1 while the thread does not run.
    // Plays a user-interface sound of the balancing's "UISounds".
    // TODO: the 2D interface sounds come with the sound events; nothing is played yet.
    void PlayUISound(int32 /*soundID*/) {}
    int32 PlaySound3D(int32 eventID, int32 objectID, int32 variant, const float position[3]);
    // A sound without position; the new handle id, or -1 while the thread does not run.
    // TODO: least form (issue "Sound"): the request is queued as a sound at
    // the listener with the play mode as its last word; the 2D mixing comes
    // with the sound events.
    int32 PlaySound2D(int32 playMode, int32 soundID, int32 count);
    // action 1 pauses, 2 resumes every sound but the excepted handle (-1: none).
    // TODO: least form (issue "Sound"): the request is recorded; pausing and
    // resuming the voices comes with the sound events.
    void ControlAllSounds(int32 action, int32 exceptHandle);
    int32 GetLastControlAllAction() const { return m_LastControlAllAction; }
    int32 GetLastControlAllExcept() const { return m_LastControlAllExcept; }
    // A recording given by its file name (a speech); the new handle id, or
    // -1 while the thread does not run.
    // TODO: least form (issue "Sound"): the request is queued with the name
    // kept beside its handle; streaming the recording comes with the back end.
    int32 PlaySoundByName(const char* name, int32 mode, int32 value, int32 flag);
    // The same at a position.
    int32 PlaySound3DByName(const char* name, int32 mode, int32 value, const float position[3], int32 flag);
    // The name a handle was started with by name; empty for any other handle.
    const char* GetSoundName(int32 handle) const;
    // endAction: 1 stop, 2 pause.
    void FadeOut(int32 handle, int32 ms, int32 endAction);
    void SetSoundPosition(int32 handle, float x, float y, float z);
    // Ear point and look-at point.
    void SetListener(const float ear[3], const float lookAt[3]);

    // -1 when the id is not known (never handed out, ended or refused), 2
    // once the thread has started it, else 0.
    int32 GetSoundState(int32 handle) const;
    // The state entry of a handle, or -1 when the sound system no longer knows it.
    int32 IsKnownSound(int32 handle) const;
    // Milliseconds played of a known handle, -1 for an unknown one.
    // TODO: the sound thread advances the position; until then a known
    // handle stays at 0.
    int32 GetPlayPosition(int32 handle) const;
    // The sound thread's end of a voice (played out or stopped after its
    // fade): the handle is forgotten, so its state turns -1.
    void EndSound(int32 handle);
    const float* GetListenerPosition() const { return m_ListenerPosition; }

    // Ambient counts: objects with an ambient-sound definition near the
    // listener, per GUID. A range of 0 counts at any distance; otherwise only
    // positions within range on the ground (x and z) count.
    void AddAmbientGuidCount(int32 guid, int32 count, const float position[3], float range);
    // The name the object manager uses for the same count.
    void PlayIfInRange(int32 guid, int32 count, const float position[3], float range)
    {
        AddAmbientGuidCount(guid, count, position, range);
    }
    // TODO: least forms for the mesh property: the sound database's id of a
    // sound description file answers -1 (not known) until the database
    // exists, and the animation sounds of a sequence window play nothing.
    static int32 GetSoundDescriptionID(const char* fileName)
    {
        (void)fileName;
        return -1;
    }
    static void PlayAnimationSounds(int32 descriptionID, int32 sequence, int32 from, int32 to, const float position[3],
                                    float speed)
    {
        (void)descriptionID, (void)sequence, (void)from, (void)to, (void)position, (void)speed;
    }
    // Publishes the gathered counts and starts gathering anew.
    void SwapAmbientGuidCounts();
    int32 GetAmbientGuidCount(int32 guid) const;

    // The requests waiting for the sound thread, oldest first.
    const std::vector<CSoundMessage>& GetPendingMessages() const { return m_Messages; }

    CSoundManager(const CSoundManager&) = delete;
    CSoundManager& operator=(const CSoundManager&) = delete;

private:
    CSoundManager() = default;
    ~CSoundManager() = default;

    void PostMessage(int32 type, std::vector<int32> arguments);

    // TODO: the sound back end; none exists yet.
    void* m_BackEnd = nullptr;
    int32 m_MasterFadeDuration = 0;
    int32 m_MasterFadeDirection = 0;
    // TODO: the sound thread that executes the queue, the lock around it and
    // the handle states it updates; until then requests only wait here.
    bool m_Running = false;
    int32 m_LastControlAllAction = 0;
    int32 m_LastControlAllExcept = -1;
    // A play request with a new handle; the arguments are made with it.
    int32 PostPlay(const std::function<std::vector<int32>(int32 handle)>& arguments);
    bool m_SuppressPlay = false;
    int32 m_SpeakerConfiguration = 0;
    bool m_Use3DChannels = true;
    int32 m_NextHandleID = 1;
    std::map<int32, int32> m_HandleStates;
    std::map<int32, int32> m_PlayPositions;
    std::map<int32, std::string> m_SoundNames;
    std::vector<CSoundMessage> m_Messages;
    float m_ListenerPosition[3] = {0.0f, 0.0f, 0.0f};
    std::map<int32, int32> m_AmbientGuidCounts[2];
    int32 m_PublishedAmbientCounts = 0;

    static CSoundManager* s_Instance;
};
