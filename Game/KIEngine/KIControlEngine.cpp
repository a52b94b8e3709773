#include "Game/KIEngine/KIControlEngine.h"

#include "Game/GameEngine/GameEngine.h"
#include "app/Dispatcher.h"
#include "app/DispatcherKI.h"

CKIControlEngine::CKIControlEngine(CGameEngine* gameEngine, CDispatcher* dispatcher) : m_GameEngine(gameEngine)
{
    if (dispatcher)
        CDispatcher::AttachChild(new CDispatcherKI(this), dispatcher);
}

void CKIControlEngine::Tick()
{
    if (m_PauseState == 1 || m_PauseState == 2)
        return;
    ++m_TickCount;
}

void CKIControlEngine::TickEffectEngine() {}

bool CKIControlEngine::UpdatePauseState()
{
    const bool paused = m_GameEngine && m_GameEngine->GetPauseState() != CGameEngine::PAUSE_RUNNING;
    if (paused) {
        if (m_PauseState == 0)
            m_PauseState = 3;
        else if (m_PauseState == 1)
            m_PauseState = 2;
    } else {
        if (m_PauseState == 3)
            m_PauseState = 0;
        else if (m_PauseState == 2)
            m_PauseState = 1;
    }
    return paused;
}

void CKIControlEngine::OnMessage(const int32* message, int32 count)
{
    if (!message || count < 0)
        return;
    ++m_MessageCount;
    m_LastMessage.assign(message, message + count);
}
