#pragma once
// The sound manager: one process-wide object that owns the sound back end,
// the sound database and the sound thread. Its accessor makes it on first use
// and, asked to shut down, shuts it down, deletes it and forgets it, so a
// later request starts a new one.
//
// TODO: least form for the program's shut-down: the accessor, the master
// fade-out and the shut-down. The back end, the database, the sound thread,
// playing, fading and volumes come with the sound issue.

#include "platform/PlatformTypes.h"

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

    CSoundManager(const CSoundManager&) = delete;
    CSoundManager& operator=(const CSoundManager&) = delete;

private:
    CSoundManager() = default;
    ~CSoundManager() = default;

    // TODO: the sound back end; none exists yet.
    void* m_BackEnd = nullptr;
    int32 m_MasterFadeDuration = 0;
    int32 m_MasterFadeDirection = 0;

    static CSoundManager* s_Instance;
};
