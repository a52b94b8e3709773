#pragma once
// The projection of the square sea world onto the strategy map: turned by
// 45 degrees and enlarged by sqrt(2), so that the middle of each edge lands
// on a corner of the map area. Single-precision floats: the map is GUI
// only and never enters the lock-step state.

#include "engine/base/FixedVector.h"
#include "menus/strategymap/StrategyMapRecords.h"
#include "platform/PlatformTypes.h"

namespace StrategyMapProjection
{

constexpr float kAngle = 0.7853982f;
float Diagonal();

// World (x, z in 20.12) of a world W x H onto a map area w x h.
SStrategyMapPoint WorldToMap(int64 x, int64 z, int32 worldWidth, int32 worldHeight, int32 mapWidth, int32 mapHeight);
// The inverse, on whole world units (20.12, height 0).
CFixedVector3 MapToWorld(int32 x, int32 y, int32 worldWidth, int32 worldHeight, int32 mapWidth, int32 mapHeight);

// The eased scroll: the offset after elapsed (20.12 milliseconds) of a
// scroll lasting duration (20.12 milliseconds) from start to target.
SStrategyMapPoint ScrollOffsetAt(const SStrategyMapPoint& start, const SStrategyMapPoint& target, int64 elapsed,
                                 int64 duration);

} // namespace StrategyMapProjection
