#include "Components2/GOP/GOPManager.h"

int32 CGOPManager::GetRegionAtPosition(int32 mode, int64 x, int64 z)
{
    if (mode != 0 || !m_Pathplanner.IsPassableAt(CFixedVector2(x, z), 0))
        return -1;
    const int32 island = GetIslandIDAtPosition(CFixedVector3(x, 0, z));
    return island > 0 ? island : -1;
}

void CGOPManager::AddInfluenceArea(int32 hid, const CFixedVector2& centre, int64 radius)
{
    m_InfluenceAreas[hid] = SInfluenceArea {centre, radius};
}

void CGOPManager::RemoveInfluenceArea(int32 hid) { m_InfluenceAreas.erase(hid); }
