#pragma once
// Free helpers of the game side: HIDs to game objects, object groups,
// positions to tiles and default names. They read the running world manager
// unless one is given.

#include "engine/base/FixedVector.h"
#include "engine/base/ZQString.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

#include <vector>

class CBaseObject;
class CGOPManager;
class CHandle;
class CWorldManager;

// The game object of a HID; null for -1, 0, HIDs without object, engine-only
// objects and without a world manager.
CHandle* GetHandleByHID(int32 hid, CWorldManager* worldManager = nullptr);
// A game object that is not being removed and has hit points left (an object
// without a hitpoints property cannot lose them).
bool IsLivingObject(const CHandle* object);

// Tells the computer player of the destroyed object's player that the
// attacker (a HID or 0) destroyed it.
void ReportDestruction(int32 destroyedHID, int32 attackerHID);

// The member of the object's group with a selection GUI type and no resource
// property; the group is the object's own, else its snap partner's. Null when none.
CHandle* GetGroupMainObject(CHandle* object, CWorldManager* worldManager = nullptr);
// The group member that stands for the object, else the object itself.
CHandle* ResolveGroupHandle(CHandle* object, CWorldManager* worldManager = nullptr);
// The top object the object belongs to: a farm field's farm, a group
// member's main object; the object itself when it belongs to none.
CHandle* ResolveParentObject(CHandle* object, CWorldManager* worldManager = nullptr);
// The first living member of the group of the object's snap partner (or of
// its own group); null when none.
CHandle* GetFirstObjectGroupMember(CHandle* object, CWorldManager* worldManager = nullptr);

// The game objects whose asset has the group, within the radius (20.12)
// around the centre, in the object manager's order; out is emptied first
// (and stays empty without object manager).
void QueryGroupInCircle(int32 group, const CFixedVector3& centre, int64 radius, std::vector<CBaseObject*>& out);

// A click effect (a configuration whose variation holds sequence 1000 with
// its duration) on the terrain at the position, played once through the
// layer's object pool; drawn over the water when the ground lies at 0 or
// below. Nothing without the duration.
void PlayCursorEffect(CGOPManager* manager, const char* configuration, const CFixedVector3& position);

// The tile of a position: (x >> 12, z >> 12), rounding towards minus infinity.
POINT PositionToTile(const CFixedVector3& position);
POINT PositionToTile(const CFixedVector2& position);
// GetShapeTileBounds and GetShapeBounds live with CAreaShape (engine/base/AreaShape.h).
// True when every corner of the tile at the position lies within the radius
// (20.12) around the centre.
bool IsTileInRadius(const CFixedVector3& position, const CFixedVector3& centre, int64 radius);

// "%s %d" with n + 1 when the text after the last space is a number n other
// than 0; else the name with " 2" appended.
CZQString NextFreeName(const CZQString& name);
CZQStringW NextFreeName(const CZQStringW& name);

// True when no live game object of the player's ship list bears the name;
// always true for a player outside 0..29.
bool IsObjectNameFree(int32 player, const CZQStringW& name, CWorldManager* worldManager = nullptr);
