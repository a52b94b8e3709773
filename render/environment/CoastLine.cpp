#include "render/environment/CoastLine.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

CCoastLine::CCoastLine(CCoastManager* owner, int32 key, const COAST_PARAMETERS& setting) : m_pOwner(owner), m_Key(key)
{
    Reset(setting);
}

void CCoastLine::Reset(const COAST_PARAMETERS& setting)
{
    m_Setting = setting;
    m_Points.clear();
    m_BoundsMin = D3DXVECTOR3(FLT_MAX, FLT_MAX, FLT_MAX);
    m_BoundsMax = D3DXVECTOR3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
}

void CCoastLine::Build(int32 count, const COAST_INPUT_POINT* points)
{
    if (count < 2 || !points)
        return;
    m_Points.assign(points, points + count);
    // The offset moves a point sideways in x and z by at most its length.
    for (const COAST_INPUT_POINT& point : m_Points) {
        const float reach = std::fabs(point.Offset);
        m_BoundsMin.x = std::min(m_BoundsMin.x, point.X - reach);
        m_BoundsMin.y = std::min(m_BoundsMin.y, point.Y);
        m_BoundsMin.z = std::min(m_BoundsMin.z, point.Z - reach);
        m_BoundsMax.x = std::max(m_BoundsMax.x, point.X + reach);
        m_BoundsMax.y = std::max(m_BoundsMax.y, point.Y);
        m_BoundsMax.z = std::max(m_BoundsMax.z, point.Z + reach);
    }
}
