#pragma once
// A local tile grid: an origin and a turned pair of axes, one tile per cell.
// The axes are kept 64 times longer than unit vectors for precision; every
// use divides by 64 again.

#include "engine/base/FixedVector.h"
#include "platform/PlatformTypes.h"
#include "platform/Rect.h"

class CGridFrame {
public:
    // The direction need not be unit length; it must not be zero.
    void Init(const CFixedVector2& origin, const CFixedVector2& direction);
    // The world position of cell (i, j).
    CFixedVector2 GridToWorld(int32 i, int32 j) const;
    CFixedVector2 GridToWorld(const POINT& cell) const { return GridToWorld(cell.x, cell.y); }
    // The position's coordinates along the two axes (20.12).
    CFixedVector2 WorldToLocal(const CFixedVector2& position) const;
    // The cell of a position, rounded half away from zero; with axisOnly the
    // cell on the nearer axis line through the origin (a tie keeps the
    // second coordinate).
    void WorldToGrid(const CFixedVector2& position, POINT& cell, bool axisOnly) const;
    // The centre of that cell and the distance to it.
    int64 SnapToCell(const CFixedVector2& position, CFixedVector2& snapped, bool axisOnly) const;
    // value within reference x (1 -+ tolerance), the smaller bound first (20.12).
    static bool IsWithinTolerance(int64 reference, int64 value, int64 tolerance);
    // Snaps the other frame onto this grid when its origin lies within
    // tolerance of a cell centre and its axis matches one of this frame's
    // four axis directions; false leaves it unchanged.
    bool AlignFrame(CGridFrame& other, int64 tolerance) const;

    CFixedVector2 m_Origin;
    CFixedVector2 m_AxisU;
    CFixedVector2 m_AxisV;
};
