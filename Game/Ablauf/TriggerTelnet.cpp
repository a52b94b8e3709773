// The trigger debugger's commands, delivered when the main thread services
// the debug channels at the start of a frame, so they never overlap a step.
// The debugger is not authenticated: it listens only on the loopback address
// while its channel is enabled by setting, and the commands that change the
// game are refused while more than one human plays.

#include "Game/Ablauf/TriggerEngine.h"

#include "Game/GameEngine/GameEngine.h"

CTriggerTelnet::CTriggerTelnet(CTriggerEngine* engine) : m_Engine(engine)
{
    OpenSocket(kChannel, SOCKET_PROTOCOL_TCP, -1);
}

bool CTriggerTelnet::AllowsChanges() const
{
    const CGameEngine* game = m_Engine != nullptr && m_Engine->GetGameEngine() != nullptr ? m_Engine->GetGameEngine()
                                                                                          : g_GameEngine;
    IMainControlLink* link = game != nullptr ? game->GetMainControlLink() : nullptr;
    return link == nullptr || link->CountHumanSlots() <= 1;
}

void CTriggerTelnet::OnMessage(int32 clientId, const int32* message)
{
    CSocketMsgHandler::OnMessage(clientId, message);
    if (message == nullptr)
        return;
    const int32 type = BeginRead(message);
    switch (type) {
    case CMD_VARIABLE_NAME:
    case CMD_SWITCH_NAME:
    case CMD_TIMER_NAME:
        m_CurrentName = ReadString(message);
        return;
    case SOCKETMSG_CLIENT_CONNECTED:
        m_Connected = true;
        if (m_Engine != nullptr)
            m_Engine->SendFullState();
        return;
    case SOCKETMSG_CLIENT_GONE:
        m_Connected = false;
        if (m_Engine != nullptr)
            m_Engine->ClearBreakpoints();
        return;
    default:
        break;
    }
    if (m_Engine == nullptr)
        return;
    switch (type) {
    case CMD_ALL_CONDITION_STATES:
        m_Engine->SendAllConditionStates();
        return;
    case CMD_CONDITION_STATE: {
        ReadInt(message);
        const int32 trigger = ReadInt(message);
        const int32 index = ReadInt(message);
        m_Engine->SendConditionState(trigger, index);
        return;
    }
    case CMD_CONDITION_STATES:
        m_Engine->SendConditionStates();
        return;
    case CMD_REMOVE_BREAKPOINT:
        m_Engine->RemoveBreakpoint(ReadString(message));
        return;
    default:
        break;
    }
    if (!AllowsChanges())
        return;
    switch (type) {
    case CMD_SET_VARIABLE:
        m_Engine->SetVariable(m_CurrentName, ReadInt(message));
        break;
    case CMD_SET_SWITCH:
        m_Engine->SetSwitchValue(m_CurrentName, ReadInt(message) != 0);
        break;
    case CMD_SET_TIMER:
        m_Engine->SetTimer(m_CurrentName, ReadInt(message));
        break;
    case CMD_ADD_BREAKPOINT:
        m_Engine->AddBreakpoint(ReadString(message));
        break;
    case CMD_RUN_ACTIONS:
        m_Engine->RunTriggerActions(ReadInt(message));
        break;
    default:
        // 6, 10, 11, 14 and every other type.
        break;
    }
}
