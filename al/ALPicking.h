#pragma once
// Picking against object boxes. The simulation keeps its boxes in 20.12
// fixed point in the world order (x, z, height); picking happens in render
// floats (x, up, z), so the box is converted here, where both frames meet.
// The result only selects what the mouse points at and never enters the
// game state, so floats are fine.

#include "engine/base/FixedVector.h"
#include "platform/PlatformTypes.h"

// The layer's ray-box test: the box from minimum to maximum (object-local
// 20.12 corners), multiplied by scale and moved to position (render floats),
// against the ray from origin along direction (render floats). On a hit,
// hit receives the point where the ray enters the box, or where it leaves
// it when the origin lies inside. A box that is flat on an axis is hit only
// in its plane.
bool ALRayHitsBox(const float* origin, const float* direction, float scale, const CFixedVector3& minimum,
                  const CFixedVector3& maximum, const float* position, float* hit);
