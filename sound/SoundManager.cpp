#include "sound/SoundManager.h"

CSoundManager* CSoundManager::s_Instance = nullptr;

CSoundManager* CSoundManager::GetInstance(bool shutdown)
{
    if (shutdown) {
        if (s_Instance != nullptr) {
            s_Instance->Shutdown();
            delete s_Instance;
            s_Instance = nullptr;
        }
        return nullptr;
    }
    if (s_Instance == nullptr)
        s_Instance = new CSoundManager;
    return s_Instance;
}

bool CSoundManager::HasInstance()
{
    return s_Instance != nullptr;
}

void CSoundManager::FadeOutMaster(int32 ms)
{
    if (ms <= 0 || !HasBackEnd())
        return;
    // TODO: the fade itself runs on the sound thread's master-fade step.
    m_MasterFadeDuration = ms;
    m_MasterFadeDirection = -1;
}

void CSoundManager::Shutdown()
{
    // TODO: stop the sound thread, unload every sample and stream, close the back end.
    m_MasterFadeDuration = 0;
    m_MasterFadeDirection = 0;
    m_Running = false;
    m_Messages.clear();
    m_HandleStates.clear();
    m_PlayPositions.clear();
    m_SoundNames.clear();
}
