/*
 * Serialize reports success and leaves both archive and count untouched.
 */
#include "Game/GameEngine/CheckSumCounter.h"

#include "engine/services/SyncTrace.h"

bool CCheckSumCounter::Serialize(CInOut& archive)
{
    (void)archive;
    return true;
}
