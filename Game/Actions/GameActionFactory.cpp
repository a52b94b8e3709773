#include "Game/Actions/GameActionFactory.h"

CGameActionFactory& CGameActionFactory::GetInstance()
{
    static CGameActionFactory s_Factory;
    return s_Factory;
}

void CGameActionFactory::Update()
{
    // TODO: no actions run before the action classes exist.
}

void CGameActionFactory::NotifyGameStarted(bool)
{
    // TODO: no actions run before the action classes exist.
}

void CGameActionFactory::EndAction(int32)
{
    // TODO: no actions run before the action classes exist.
}

void CGameActionFactory::Clear()
{
    // TODO: no actions run before the action classes exist.
}
