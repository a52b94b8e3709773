#include "Game/KIEngine/AIPlayerInterface/AIComputer.h"

#include "Game/Handle.h"

void CAIComputer::OnObjectRemoved(int32 reason, CHandle* object)
{
    (void)reason;
    if (!object || object->m_PlayerID != m_PlayerID)
        return;
}
