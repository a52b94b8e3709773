#pragma once
// What the ambient population offers its outside callers: the operations the
// AI scripts' native functions call (each addressed by an object, an island
// or the calling module, with its failure result), the children's share
// test and the "feedback" debug channel's text. The native functions decode
// their arguments and call these.

#include "platform/PlatformTypes.h"

#include <functional>
#include <string>

class CWorldManager;
class CFeedbackGrid;

namespace FeedbackServices
{

// The grid of the island the object belongs to; null for -1, 0, an object
// that is no live game object or an island without grid.
CFeedbackGrid* GridOfObject(CWorldManager* world, int32 hid);
CFeedbackGrid* GridOfIsland(CWorldManager* world, int32 islandId);

// A new event at the owner's ground position on the owner's island (or, with
// islandChoice, on the island under the owner's position); 0 on failure
// (types outside 0..35, no balancing data, no grid).
int32 CreateEvent(CWorldManager* world, int32 ownerHID, int32 type, bool isStatic, int32 priorityModificator,
                  bool islandChoice);
// Registers the feedback link (and for a positive time-out the time event
// that ends the wait, waking moduleID), then enables the event for the
// module; 1 when a unit was handed over at once, else 0. linkId receives the
// link's id (0 when nothing was registered). registered, when given, runs
// with the link's id right after the link is registered and before anything
// else: a waiting script goes to sleep on it there, so a unit handed over at
// once already finds it asleep.
int32 EnableEvent(CWorldManager* world, int32 ownerHID, int32 eventID, int32 timeout, bool islandChoice,
                  int32 moduleID, int32* linkId = nullptr, const std::function<void(int32)>& registered = {});
// The grid of the island under the object's position; null as GridOfObject.
CFeedbackGrid* GridUnderObject(CWorldManager* world, int32 hid);
// True when the island's grid held the event in its waiting map and removed it.
bool RemoveEvent(CWorldManager* world, int32 islandId, int32 eventID);
// The share of children reaches the balancing's "ChildSpawnLimit" of the
// key (0..5); true without grid, false for another key.
bool IsChildShareReached(CWorldManager* world, int32 islandId, int32 key);
// The place counter of the object's cell; -1 without grid.
int32 GetPlaceCount(CWorldManager* world, int32 hid, int32 place);

// The "feedback" channel's text: the manager's statistics.
std::string WriteStatistics(CWorldManager* world);

} // namespace FeedbackServices
