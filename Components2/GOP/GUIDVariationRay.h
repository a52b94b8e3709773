#pragma once
// The picking test of one variation's hit boxes, apart from the object
// manager's look-up of the variation, so any caller holding a variation can
// use it.

#include "platform/PlatformTypes.h"

class CGUIDVariation;

// Whether a hit box of the variation, scaled and placed at the 20.12 object
// position (x, z, height), is hit by the ray closer than maxDistance; the
// closest such distance goes to distance. Measured from the layer's camera
// when measureFromCamera is set (1000000 without camera), else from the ray
// origin. False, distance untouched, without variation or hit.
bool RayHitsVariationBoxes(const CGUIDVariation* variation, const float origin[3], const float direction[3],
                           float scale, const int64 position[3], float& distance, float maxDistance,
                           bool measureFromCamera);
