#include "Components2/GOP/HarbourRecord.h"

#include "engine/base/InOut.h"

bool CHarbourDock::Serialize(CInOut& ar)
{
    bool ok = ar.SerializeBool("m_bEnabled", m_bEnabled);
    ok = ar.SerializeVector2Member("m_ptPosition", m_ptPosition) && ok;
    return ar.SerializeInt64("m_Direction", m_Direction) && ok;
}

CHarbourRecord::CHarbourRecord() = default;

// TODO: releases the cells' render objects once mole models are drawn.
CHarbourRecord::~CHarbourRecord() = default;

// TODO: enables the docks on dock water and activates their mole cells once
// the wall network answers the dock-water test.
void CHarbourRecord::Refresh() {}

void CHarbourRecord::SetMoleRect(int32 originX, int32 originZ, int32 endX, int32 endZ)
{
    m_MoleOriginX = originX;
    m_MoleOriginZ = originZ;
    m_MoleEndX = endX;
    m_MoleEndZ = endZ;
}

void CHarbourRecord::SetMoleCell(int32 x, int32 z, const CMoleCell& cell)
{
    const int32 dx = x - m_MoleOriginX;
    const int32 dz = z - m_MoleOriginZ;
    if (dx < 0 || dz < 0 || dx >= kMoleGridSize || dz >= kMoleGridSize || x >= m_MoleEndX || z >= m_MoleEndZ)
        return;
    m_MoleCells[dz * kMoleGridSize + dx] = cell;
}

const CMoleCell& CHarbourRecord::GetMoleCell(int32 x, int32 z) const
{
    static const CMoleCell s_Empty;
    const int32 dx = x - m_MoleOriginX;
    const int32 dz = z - m_MoleOriginZ;
    if (dx < 0 || dz < 0 || dx >= kMoleGridSize || dz >= kMoleGridSize || x >= m_MoleEndX || z >= m_MoleEndZ)
        return s_Empty;
    return m_MoleCells[dz * kMoleGridSize + dx];
}

const CHarbourDock& CHarbourRecord::GetDock(int32 index) const
{
    static const CHarbourDock s_Empty;
    return index >= 0 && static_cast<size_t>(index) < m_HarbourDock.size() ? m_HarbourDock[static_cast<size_t>(index)]
                                                                             : s_Empty;
}

bool CHarbourRecord::Serialize(CInOut& ar)
{
    bool ok = ar.SerializeObjectMember("m_HarbourDock", m_HarbourDock);
    ok = ar.SerializeArrayMember("m_RegisteredShips", m_RegisteredShips) && ok;
    return ar.SerializeInt("m_HIDReserved", m_HIDReserved) && ok;
}

int32 CHarbourRecord::GetMemorySize() const
{
    return static_cast<int32>(sizeof(CHarbourRecord) + m_HarbourDock.capacity() * sizeof(CHarbourDock) +
                              m_RegisteredShips.capacity() * sizeof(int32));
}
