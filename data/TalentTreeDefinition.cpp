/*
 * Fills and searches a sparse map of talent cells: AddTalent creates a missing cell, while GetCell
 * looks without creating one.
 */
#include "data/TalentTreeDefinition.h"

void CTalentTreeDefinition::AddTalent(int32 cellIndex1, int32 cellIndex2, int32 guid)
{
    m_Cells[CellKey(cellIndex1, cellIndex2)].AddTalent(guid);
}

const CTalentDefinition* CTalentTreeDefinition::GetCell(int32 cellIndex1, int32 cellIndex2) const
{
    const auto found = m_Cells.find(CellKey(cellIndex1, cellIndex2));
    return found != m_Cells.end() ? &found->second : nullptr;
}
