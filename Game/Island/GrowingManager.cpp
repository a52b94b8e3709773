#include "Game/Island/GrowingManager.h"

void CGrowingManager::Update(int32)
{
    // TODO: nothing grows before growth entries exist.
}

void CGrowingManager::Clear()
{
    // TODO: nothing to clear before growth entries exist.
}
