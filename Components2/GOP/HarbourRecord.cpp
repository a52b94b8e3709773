#include "Components2/GOP/HarbourRecord.h"

#include "Components2/GOP/GOPManager.h"

#include <algorithm>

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

void CHarbourRecord::RegisterShip(int32 hid)
{
    if (std::find(m_RegisteredShips.begin(), m_RegisteredShips.end(), hid) == m_RegisteredShips.end())
        m_RegisteredShips.push_back(hid);
}

bool CHarbourRecord::AssignDock(int32 hid, CFixedVector2& position, int64& direction)
{
    CGOPManager* manager = CGOPManager::GetInstance();
    while (!m_RegisteredShips.empty() && m_RegisteredShips.front() != hid &&
           (!manager || !manager->FindObject(m_RegisteredShips.front())))
        m_RegisteredShips.erase(m_RegisteredShips.begin());
    if (m_RegisteredShips.empty() || m_RegisteredShips.front() != hid)
        return false;
    m_DockOccupants.resize(m_HarbourDock.size(), 0);
    for (size_t i = 0; i < m_HarbourDock.size(); ++i) {
        if (!m_HarbourDock[i].m_bEnabled || (m_DockOccupants[i] != 0 && m_DockOccupants[i] != hid))
            continue;
        m_DockOccupants[i] = hid;
        position = m_HarbourDock[i].m_ptPosition;
        direction = m_HarbourDock[i].m_Direction;
        m_RegisteredShips.erase(m_RegisteredShips.begin());
        return true;
    }
    return false;
}

void CHarbourRecord::UnregisterShip(int32 hid)
{
    m_RegisteredShips.erase(std::remove(m_RegisteredShips.begin(), m_RegisteredShips.end(), hid),
                            m_RegisteredShips.end());
}

bool CHarbourRecord::ReleaseDock(int32 hid)
{
    bool released = false;
    for (int32& occupant : m_DockOccupants)
        if (occupant == hid) {
            occupant = 0;
            released = true;
        }
    return released;
}

bool CHarbourRecord::HasEnabledDock() const
{
    return std::any_of(m_HarbourDock.begin(), m_HarbourDock.end(),
                       [](const CHarbourDock& dock) { return dock.m_bEnabled; });
}

int32 CHarbourRecord::GetDockOccupant(int32 index) const
{
    return index >= 0 && index < static_cast<int32>(m_DockOccupants.size()) ? m_DockOccupants[index] : 0;
}
