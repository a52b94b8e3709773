#pragma once
// Speech: spoken lines named by text GUIDs, at most one tracked at a time.
// The text engine names a GUID's recording, the sound manager plays it.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"
#include "sound/VolumeEnvelope.h"

#include <list>
#include <mutex>

// One speech.
class CSpeachData
{
public:
    // Asks for a recording name (taking the next variant) and loads its envelope.
    CSpeachData(int32 priority, int32 textGUID, bool lipSync, int32 soundMode);
    virtual ~CSpeachData() = default;
    CSpeachData(const CSpeachData&) = delete;
    CSpeachData& operator=(const CSpeachData&) = delete;

    // Plays the next variant's recording; its handle, 0 when there is no name.
    int32 Start();
    bool IsPlaying() const;
    // Fades out over 500 ms and stops.
    void Stop() const;

    int32 GetHandle() const { return m_Handle; }
    int32 GetPriority() const { return m_Priority; }
    int32 GetTextGUID() const { return m_TextGUID; }
    int32 GetSoundMode() const { return m_SoundMode; }
    bool HasLipSync() const { return m_LipSync; }
    const CLoudnessEnvelope& GetEnvelope() const { return m_Envelope; }

private:
    int32 m_Handle = 0;
    int32 m_Priority;
    int32 m_TextGUID;
    int32 m_SoundMode;
    bool m_LipSync;
    CLoudnessEnvelope m_Envelope;
};

class CSpeachManager
{
public:
    static constexpr int32 kFadeOutMs = 500;

    CSpeachManager() { s_Instance = this; }
    virtual ~CSpeachManager();
    CSpeachManager(const CSpeachManager&) = delete;
    CSpeachManager& operator=(const CSpeachManager&) = delete;

    // The program's speech manager (the last one made), or null.
    static CSpeachManager* GetInstance() { return s_Instance; }

    // Replaces the current speech (the old one fades out) and starts the
    // new one at once; the queue is kept. The new handle.
    int32 PlaySpeech(int32 textGUID, int32 priority, bool lipSync, int32 soundMode);
    // Queues a speech for the next update unless one still plays.
    void QueueSpeech(int32 textGUID);
    // Drops a finished current speech, then starts the queued ones.
    void Update();
    void StopCurrent();
    // Deletes the queued speeches (their sounds keep playing), then stops the current one.
    void ClearQueue();
    // Fades out every queued speech's sound, then clears the queue.
    void StopAll();

    bool IsSpeaking(int32 textGUID) const;
    static bool IsHandlePlaying(int32 handle);
    static bool HasSpeechText(int32 textGUID);
    static bool GetSpeechText(int32 textGUID, CZQStringW& text);
    // 0..255: the envelope of a lip-synced current speech at its play position.
    int32 GetCurrentLoudness() const;

    bool HasCurrentSpeech() const;
    int32 GetCurrentHandle() const;
    // The text GUID of the current speech, 0 without one.
    int32 GetCurrentTextGUID() const;
    int32 GetQueueLength() const;
    // The text GUIDs of the queue, in play order.
    std::list<int32> GetQueuedTexts() const;

    bool IsPlaying() const { return IsCurrentSpeechPlaying(); }
    // Whether a current speech is playing, and its loudness 0..255 (the
    // portraits' speaking form reads both).
    virtual bool IsCurrentSpeechPlaying() const;
    virtual int32 GetCurrentLevel() const { return GetCurrentLoudness(); }

private:
    // The current speech fades out and is deleted; the lock is held.
    void StopCurrentLocked();
    void ClearQueueLocked();

    inline static CSpeachManager* s_Instance = nullptr;
    // Calls come from the game job and from GUI handlers: one lock around
    // every operation, so a game job on its own thread does not race them.
    mutable std::recursive_mutex m_Lock;
    std::list<CSpeachData*> m_Queue;
    CSpeachData* m_Current = nullptr;
};
