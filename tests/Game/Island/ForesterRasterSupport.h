#pragma once
// The cells a forester's raster of radius R counts as usable: those whose
// centres lie strictly inside its circle, less its 3 x 3 footprint.

#include "Components2/GOP/BaseObject.h"
#include "engine/base/FixedVector.h"
#include "platform/PlatformTypes.h"

inline int32 UsableForesterCells(const CBaseObject& forester, int32 radius)
{
    const int32 fx = static_cast<int32>(forester.m_Position.m_x >> 12);
    const int32 fz = static_cast<int32>(forester.m_Position.m_z >> 12);
    int32 usable = 0;
    for (int32 z = fz - radius; z <= fz + radius; ++z)
        for (int32 x = fx - radius; x <= fx + radius; ++x) {
            const CFixedVector3 centre(int64 {x} * 4096 + 2048, 0, int64 {z} * 4096 + 2048);
            const bool footprint = x >= fx - 1 && x <= fx + 1 && z >= fz - 1 && z <= fz + 1;
            if (forester.IsWithinDistance(centre, int64 {radius} * 4096) && !footprint)
                ++usable;
        }
    return usable;
}
