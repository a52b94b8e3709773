#pragma once
// A local tile grid: an origin and a turned pair of axes, one tile per cell.
// The axes are kept 64 times longer than unit vectors for precision; every
// use divides by 64 again.

#include "engine/base/FixedVector.h"
#include "platform/PlatformTypes.h"

// TODO: the cell look-up (WorldToGrid, SnapToCell, IsWithinTolerance), the
// frame alignment (AlignFrame) and the street topology built on the frame
// come with the street network.
class CGridFrame {
public:
    // The direction need not be unit length; it must not be zero.
    void Init(const CFixedVector2& origin, const CFixedVector2& direction);
    // The world position of cell (i, j).
    CFixedVector2 GridToWorld(int32 i, int32 j) const;
    // The position's coordinates along the two axes (20.12).
    CFixedVector2 WorldToLocal(const CFixedVector2& position) const;

    CFixedVector2 m_Origin;
    CFixedVector2 m_AxisU;
    CFixedVector2 m_AxisV;
};
