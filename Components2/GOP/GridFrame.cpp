/*
 * Converts between world positions and the cells of a turned tile grid, and snaps positions or
 * whole frames onto it. Init must run first, as it sets the origin and axes that the conversions
 * read. A position is projected on both axes, rounded to a cell and turned back into a world
 * point; AlignFrame builds on that same path.
 */
#include "Components2/GOP/GridFrame.h"

void CGridFrame::Init(const CFixedVector2& origin, const CFixedVector2& direction)
{
    m_Origin = origin;
    // Scaling by 64 before the length is taken keeps precision for short directions. Direction
    // (3.0, 4.0) becomes (192, 256) with length 320, so the U axis is (38.4, 51.2), which is 64
    // times (0.6, 0.8).
    const CFixedVector2 d(FixedWrapMul(direction.m_x, 64), FixedWrapMul(direction.m_z, 64));
    const int64 length = FixedSqrt64(FixedWrapAdd(FixedWrapMul(d.m_x, d.m_x), FixedWrapMul(d.m_z, d.m_z)) >> 12);
    m_AxisU = CFixedVector2(FixedDiv(FixedWrapMul(d.m_x, 64), length), FixedDiv(FixedWrapMul(d.m_z, 64), length));
    // V is U after a quarter turn: U along +x gives V along -z, so cell (0, 1) then lies one tile
    // below the origin in z.
    m_AxisV = CFixedVector2(m_AxisU.m_z, -m_AxisU.m_x);
}

CFixedVector2 CGridFrame::GridToWorld(int32 i, int32 j) const
{
    const int64 x = FixedWrapAdd(FixedWrapMul(m_AxisU.m_x, i), FixedWrapMul(m_AxisV.m_x, j)) / 64;
    const int64 z = FixedWrapAdd(FixedWrapMul(m_AxisU.m_z, i), FixedWrapMul(m_AxisV.m_z, j)) / 64;
    return CFixedVector2(FixedWrapAdd(x, m_Origin.m_x), FixedWrapAdd(z, m_Origin.m_z));
}

CFixedVector2 CGridFrame::WorldToLocal(const CFixedVector2& position) const
{
    const CFixedVector2 p = CFixedVector2::Subtract(position, m_Origin);
    return CFixedVector2(CFixedVector2::Dot(m_AxisU, p) / 64, CFixedVector2::Dot(m_AxisV, p) / 64);
}

namespace {

// Division truncates towards zero, so the half is added away from zero: 2047 gives 0, 2048 gives 1
// and -2048 gives -1.
int32 RoundHalfAwayFromZero(int64 value)
{
    return static_cast<int32>((value <= 0 ? value - 2048 : value + 2048) / 4096);
}

} // namespace

void CGridFrame::WorldToGrid(const CFixedVector2& position, POINT& cell, bool axisOnly) const
{
    CFixedVector2 local = WorldToLocal(position);
    if (axisOnly) {
        const int64 a = local.m_x < 0 ? -local.m_x : local.m_x;
        const int64 b = local.m_z < 0 ? -local.m_z : local.m_z;
        // The smaller coordinate is dropped: local (3.0, 1.0) ends in cell (3, 0).
        if (a <= b)
            local.m_x = 0;
        else
            local.m_z = 0;
    }
    cell.x = RoundHalfAwayFromZero(local.m_x);
    cell.y = RoundHalfAwayFromZero(local.m_z);
}

int64 CGridFrame::SnapToCell(const CFixedVector2& position, CFixedVector2& snapped, bool axisOnly) const
{
    POINT cell;
    WorldToGrid(position, cell, axisOnly);
    snapped = GridToWorld(cell.x, cell.y);
    return CFixedVector2::Subtract(position, snapped).Length();
}

bool CGridFrame::IsWithinTolerance(int64 reference, int64 value, int64 tolerance)
{
    const int64 a = FixedWrapMul(reference, 4096 - tolerance) >> 12;
    const int64 b = FixedWrapMul(reference, 4096 + tolerance) >> 12;
    // A negative reference swaps the bounds: -4096 with tolerance 41 gives -4055 and -4137. A
    // reference of 0 accepts only 0.
    const int64 low = a < b ? a : b;
    const int64 high = a < b ? b : a;
    return value >= low && value <= high;
}

bool CGridFrame::AlignFrame(CGridFrame& other, int64 tolerance) const
{
    CFixedVector2 snapped;
    if (SnapToCell(other.m_Origin, snapped, false) > tolerance)
        return false;
    // Tries U and its three further quarter turns. On a match the other frame takes this frame's
    // exact axis, not its own nearly equal one, so no small angle remains between the grids.
    CFixedVector2 c = m_AxisU;
    for (int32 turn = 0; turn < 4; ++turn) {
        if (IsWithinTolerance(c.m_x, other.m_AxisU.m_x, tolerance) &&
            IsWithinTolerance(c.m_z, other.m_AxisU.m_z, tolerance)) {
            other.m_Origin = snapped;
            other.m_AxisU = c;
            other.m_AxisV = CFixedVector2(c.m_z, -c.m_x);
            return true;
        }
        c = CFixedVector2(c.m_z, -c.m_x);
    }
    return false;
}
