#include "Components2/GOP/GOPManager.h"

int32 CGOPManager::GetRegionAtPosition(int32 mode, int64 x, int64 z)
{
    if (mode != 0)
        return -1;
    // A passable cell of the land layer holds the label of its connected area.
    const POINT cell = m_Pathplanner.WorldToCell64(CFixedVector2(x, z));
    const uint32 label = m_Pathplanner.GetCost(0, cell.x, cell.y);
    return CPathplannerEngine::IsImpassableCost(label) ? -1 : static_cast<int32>(label);
}

void CGOPManager::AddInfluenceArea(int32 hid, const CFixedVector2& centre, int64 radius)
{
    m_InfluenceAreas[hid] = SInfluenceArea {centre, radius};
}

void CGOPManager::RemoveInfluenceArea(int32 hid) { m_InfluenceAreas.erase(hid); }
