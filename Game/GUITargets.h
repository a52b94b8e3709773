#pragma once
// Small routines the in-game menus share: the warehouse that stands for a
// building and the warehouse of a player on an island, and number formats
// for GUI texts. They hold no state.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

class CBaseObject;
class CWarehouse;
class CWorldManager;

// The object that stands for a building in trade menus: the owner's
// warehouse on the object's island for a secondary warehouse building,
// otherwise the object itself.
CBaseObject* GetWarehouseObjectFor(CWorldManager* world, CBaseObject* object);
// The player's warehouse on the island; null without the island or for a player above 29.
CWarehouse* GetIslandWarehouse(CWorldManager* world, int32 islandId, int32 player);
// "+%d", "+%d%%", "%d" or "%d%%".
void FormatSignedValue(int32 value, CZQStringW& out, bool percent);
