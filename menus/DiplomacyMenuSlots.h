#pragma once
// The players the diplomacy menu shows in its portrait slots.
//
// TODO: least form for the portrait requests: the diplomacy menu and its
// slots come with the culture, diplomacy and information menus; until then
// every slot is empty.

#include "platform/PlatformTypes.h"

// The player in the menu's slot, -1 for an empty slot or without the menu.
inline int32 GetDiplomacySlotPlayer(int32 /*slot*/)
{
    return -1;
}
