#pragma once
// Whether goods of a partner's warehouse can go to a target object: the
// shared test of the trade menus' drags (the ship menu's drop listener and
// the trading partners' menus).

#include "platform/PlatformTypes.h"

class CGameEngine;
class CHandle;

// ware: a ware GUID, a ware index or an item GUID. False without engine,
// target or partner; a target of the partner's own owner needs a player
// record of that owner.
bool CanTradeGoodsTo(CGameEngine* engine, int32 targetHID, CHandle* partner, int32 ware);
