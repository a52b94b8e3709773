#pragma once
// The players the diplomacy menu shows in its ring slots, for the portrait
// requests.

#include "Game/DiplomacyMenuState.h"
#include "Game/GameEngine/GameEngine.h"
#include "Game/IngameListenerSet.h"
#include "platform/PlatformTypes.h"

// The player in the menu's slot, -1 for an empty slot or without the menu.
inline int32 GetDiplomacySlotPlayer(int32 slot)
{
    const CInGameListenerSet* set = g_GameEngine ? g_GameEngine->GetListenerSet() : nullptr;
    return set && slot >= 0 ? set->GetDiplomacyValue(IDiplomacyMenuState::kFirstSlotKey + slot) : -1;
}
