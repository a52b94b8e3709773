#pragma once
// Small routines the in-game menus share: the object, ship or warehouse a
// menu acts on, and number formats for GUI texts. They hold no state.

#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"

#include <set>

class CBaseObject;
class CGUIListenerHelper;
class CPlayer;
class CPropertyShip;
class CWarehouse;
class CWorldManager;

// The object a menu acts on: null without a world; the game engine's
// override target (null when its HID names no object) when one is set,
// else the helper's first selected object.
CBaseObject* GetListenerTargetObject(CGUIListenerHelper& helper, CWorldManager* world);
// The ship property of that object, or null.
CPropertyShip* GetListenerTargetShip(CGUIListenerHelper& helper, CWorldManager* world);
// The object of the first HID of the target ship's trade partners; null
// without a ship, for a held ship, an empty list, a HID of -1 or 0, or an
// object that is missing or being destroyed.
CBaseObject* GetListenerTargetFirstShip(CGUIListenerHelper& helper, CWorldManager* world);
// The player's ships whose trade partners in range name the object, by HID;
// a held ship's list is emptied by the read and it is not counted.
std::set<int32> GetLocalShipsAtObject(CWorldManager* world, const CPlayer* player, int32 objectHID);
// The object that stands for a building in trade menus: the owner's
// warehouse on the object's island for a secondary warehouse building,
// otherwise the object itself.
CBaseObject* GetWarehouseObjectFor(CWorldManager* world, CBaseObject* object);
// The player's warehouse on the island; null without the island or for a player above 29.
CWarehouse* GetIslandWarehouse(CWorldManager* world, int32 islandId, int32 player);
// The unit text of kind 2 (flag set) or 0, then the text of the GUID.
void FormatSuffixAndGUIDText(CZQStringW& out, bool flag, uint32 textGUID);
// "%s%d%%[DEFAULTCOLOR]" with the unit text of kind 0 (up to 32), 6 (33 to 65) or 2 (above 65).
void FormatColoredPercent(CZQStringW& out, int32 value);
// "+%d", "+%d%%", "%d" or "%d%%".
void FormatSignedValue(int32 value, CZQStringW& out, bool percent);
