#pragma once
// Small services of the game set-up and the GUI that the HUD's menus share.

#include "platform/PlatformTypes.h"

// The game set-up's player infos of a human (type 1) or computer (type 2)
// player: the parties that play.
int32 CountActivePlayerInfos();

// The "complete" run of the first-time-visible sequence on that window, as
// a newly shown element greets the player.
void StartFirstTimeVisibleSequence(const char* window);

class CBaseObject;
class CGameEngine;

// The icon that stands for an object with a snap record, such as a deposit:
// the GUI balancing's resource icon of the kind its record keeps under key 0
// (kind 0 when the key is missing). Without a record, without the GUI
// balancing, or for a kind outside the icon table or without an icon in
// it, the object's own GUID.
int32 GetSnapRecordIconGUID(const CBaseObject& object);

// Opens the strategy map on a trade route; nothing for ids below 0.
void ShowTradeRouteOnStrategyMap(CGameEngine& engine, int32 routeId);
