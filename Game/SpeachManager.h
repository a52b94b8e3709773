#pragma once
// Speech: queued spoken texts, one playing at a time.
//
// TODO: least form for the main control, which owns one and updates it each
// game frame: no speech is queued or played.

#include "platform/PlatformTypes.h"

class CSpeachManager
{
public:
    CSpeachManager() { s_Instance = this; }
    virtual ~CSpeachManager()
    {
        if (s_Instance == this)
            s_Instance = nullptr;
    }
    CSpeachManager(const CSpeachManager&) = delete;
    CSpeachManager& operator=(const CSpeachManager&) = delete;

    // The program's speech manager (the last one made), or null.
    static CSpeachManager* GetInstance() { return s_Instance; }

    // Starts the next queued speech when none plays.
    void Update() { ++m_UpdateCount; }
    bool IsPlaying() const { return false; }
    int32 GetUpdateCount() const { return m_UpdateCount; }
    // Whether a current speech is playing, and its loudness 0..255 at the
    // playback position (the portraits' speaking form reads both).
    // TODO: no speech plays until the sound subsystem's speech exists.
    virtual bool IsCurrentSpeechPlaying() const { return false; }
    virtual int32 GetCurrentLevel() const { return 0; }

private:
    inline static CSpeachManager* s_Instance = nullptr;
    int32 m_UpdateCount = 0;
};
