#include "al/ALPicking.h"

#include <cmath>
#include <utility>

namespace
{
// Directions closer to parallel than this to a slab never cross it.
constexpr float kParallel = 0.000001f;
}

bool ALRayHitsBox(const float* origin, const float* direction, float scale, const CFixedVector3& minimum,
                  const CFixedVector3& maximum, const float* position, float* hit)
{
    float low[3];
    float high[3];
    minimum.ToFloat(low);
    maximum.ToFloat(high);
    float tMin = -3.4028235e38f;
    float tMax = 3.4028235e38f;
    for (int32 axis = 0; axis < 3; ++axis) {
        float a = low[axis] * scale + position[axis];
        float b = high[axis] * scale + position[axis];
        if (a > b)
            std::swap(a, b);
        const float o = origin[axis];
        const float d = direction[axis];
        if (std::fabs(d) <= kParallel) {
            if (o < a || o > b)
                return false;
            continue;
        }
        float t1 = (a - o) / d;
        float t2 = (b - o) / d;
        if (t1 > t2)
            std::swap(t1, t2);
        tMin = t1 > tMin ? t1 : tMin;
        tMax = t2 < tMax ? t2 : tMax;
        if (tMax < tMin || tMax < 0.0f)
            return false;
    }
    // With every axis parallel the origin lies inside and is the point.
    const float t = tMin > 0.0f ? tMin : (tMax < 3.0e38f ? tMax : 0.0f);
    if (hit) {
        for (int32 axis = 0; axis < 3; ++axis)
            hit[axis] = origin[axis] + direction[axis] * t;
    }
    return true;
}
