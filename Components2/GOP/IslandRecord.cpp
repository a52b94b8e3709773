#include "Components2/GOP/IslandRecord.h"

void CIslandRecord::Setup(const CZQString& name, const CZQString& fileName, int32 width, int32 height)
{
    m_Name = name;
    m_FileName = fileName;
    SetRect(0, 0, width, height);
    m_UsedChunks.Fill(true);
}

void CIslandRecord::SetRect(int32 x, int32 z, int32 width, int32 height)
{
    m_PositionX = x;
    m_PositionZ = z;
    m_Width = width;
    m_Height = height;
    // A partial chunk at the edge still counts as a chunk.
    m_UsedChunks.Resize((width + 15) / 16, (height + 15) / 16);
}

bool CIslandRecord::ContainsTile(const POINT& tile) const
{
    const int32 localX = tile.x - m_PositionX;
    const int32 localZ = tile.y - m_PositionZ;
    if (localX < 0 || localZ < 0 || localX >= m_Width || localZ >= m_Height)
        return false;
    return m_UsedChunks.GetBit(localX / 16, localZ / 16);
}

int32 CIslandRecord::GetExplorationStatus(int32 player) const
{
    if (player < 0 || player >= static_cast<int32>(m_ExplorationStatus.size()))
        return 0;
    return m_ExplorationStatus[static_cast<size_t>(player)];
}

void CIslandRecord::SetExplorationStatus(int32 player, int32 status)
{
    if (player < 0)
        return;
    if (player >= static_cast<int32>(m_ExplorationStatus.size()))
        m_ExplorationStatus.resize(static_cast<size_t>(player) + 1, 0);
    m_ExplorationStatus[static_cast<size_t>(player)] = status;
}

CIslandRecord* CIslandManager::FindIsland(int32 id) const
{
    auto found = m_Islands.find(id);
    return found != m_Islands.end() ? found->second : nullptr;
}

CIslandRecord* CIslandManager::CreateIsland(int32 id)
{
    if (id == -1)
        id = ++m_IslandCounter;
    if (CIslandRecord* existing = FindIsland(id))
        return existing;
    if (id > m_IslandCounter)
        m_IslandCounter = id;
    CIslandRecord* record = new CIslandRecord(id);
    m_Islands.emplace(id, record);
    return record;
}

void CIslandManager::Clear()
{
    for (auto& entry : m_Islands)
        delete entry.second;
    m_Islands.clear();
    m_IslandCounter = 0;
}

int32 CIslandManager::GetMemorySize() const
{
    int32 size = static_cast<int32>(sizeof(CIslandManager));
    for (const auto& entry : m_Islands)
        size += static_cast<int32>(sizeof(CIslandRecord)) + entry.second->GetUsedChunks().GetMemorySize();
    return size;
}
