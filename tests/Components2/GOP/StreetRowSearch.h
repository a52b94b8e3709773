#pragma once

// Finding free ground for a street near an object in tests on the bundled map.

#include "Components2/GOP/StreetPlanner.h"

#include <initializer_list>

namespace QuorTest
{

// Five tiles in a row along x, 3 to 11 tiles from the point on either side
// along z (a warehouse stands on the shore, so its land lies on one side
// only), that take a street of the kind; start is the row's second tile.
inline bool FindFreeStreetRow(CStreetPlanner& planner, const CFixedVector3& near, int32 street, CFixedVector2& start)
{
    for (int32 ring = 3; ring < 12; ++ring)
        for (const int32 dz : {ring, -ring})
            for (int32 dx = -ring; dx <= ring; ++dx) {
                const int64 x = ((near.m_x >> 12) + dx) * 4096 + 2048;
                const int64 z = ((near.m_z >> 12) + dz) * 4096 + 2048;
                bool free = true;
                for (int32 i = -1; i <= 3 && free; ++i)
                    free = planner.CanPlaceStreetTile(CFixedVector2(x + i * 4096, z), street, 0);
                if (free) {
                    start = CFixedVector2(x, z);
                    return true;
                }
            }
    return false;
}

} // namespace QuorTest
