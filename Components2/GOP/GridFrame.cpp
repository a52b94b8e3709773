#include "Components2/GOP/GridFrame.h"

void CGridFrame::Init(const CFixedVector2& origin, const CFixedVector2& direction)
{
    m_Origin = origin;
    const CFixedVector2 d(FixedWrapMul(direction.m_x, 64), FixedWrapMul(direction.m_z, 64));
    const int64 length = FixedSqrt64(FixedWrapAdd(FixedWrapMul(d.m_x, d.m_x), FixedWrapMul(d.m_z, d.m_z)) >> 12);
    m_AxisU = CFixedVector2(FixedDiv(FixedWrapMul(d.m_x, 64), length), FixedDiv(FixedWrapMul(d.m_z, 64), length));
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
