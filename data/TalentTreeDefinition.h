#pragma once
// One talent tree of the feature definitions: cells given by two indices
// (the positions of the enclosing groups), each listing the GUIDs of the
// talents placed in it in reading order.

#include "platform/PlatformTypes.h"

#include <map>
#include <utility>
#include <vector>

class CTalentDefinition {
public:
    const std::vector<int32>& GetTalentGUIDs() const { return m_TalentGUIDs; }
    void AddTalent(int32 guid) { m_TalentGUIDs.push_back(guid); }

private:
    std::vector<int32> m_TalentGUIDs;
};

class CTalentTreeDefinition {
public:
    using CellKey = std::pair<int32, int32>;

    // Appends the GUID to the cell (made on first use); a GUID already there
    // is appended again.
    void AddTalent(int32 cellIndex1, int32 cellIndex2, int32 guid);
    // The cell, or null when no talent was placed there.
    const CTalentDefinition* GetCell(int32 cellIndex1, int32 cellIndex2) const;
    const std::map<CellKey, CTalentDefinition>& GetCells() const { return m_Cells; }
    // Empties every cell; the tree object stays.
    void Clear() { m_Cells.clear(); }

private:
    // Sparse on purpose: the indices come from the file's nesting.
    std::map<CellKey, CTalentDefinition> m_Cells;
};
