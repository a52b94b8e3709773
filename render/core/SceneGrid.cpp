#include "render/core/SceneGrid.h"

#include <cmath>

void CSceneGrid::EnsureLayer(int32 layer, bool collectCascades)
{
    if (layer < 0 || static_cast<size_t>(layer) < m_Layers.size())
        return;
    m_Layers.resize(static_cast<size_t>(layer) + 1);
    m_Layers[static_cast<size_t>(layer)].m_CollectCascades = collectCascades;
}

bool CSceneGrid::CellOf(const float centre[3], int32& x, int32& z)
{
    if (!std::isfinite(centre[0]) || !std::isfinite(centre[2]) || centre[0] < 0.0f || centre[2] < 0.0f)
        return false;
    const float cellX = std::floor(centre[0] / kBaseCellSize);
    const float cellZ = std::floor(centre[2] / kBaseCellSize);
    // A cell past the integer range is no place of the world (a damaged
    // command's centre); converting it would be undefined.
    constexpr float kCellLimit = 2147483648.0f;
    if (cellX >= kCellLimit || cellZ >= kCellLimit)
        return false;
    x = static_cast<int32>(cellX);
    z = static_cast<int32>(cellZ);
    return true;
}

void CSceneGrid::Insert(const float centre[3], void* object, int32 layer, const float halfExtents[3])
{
    (void)halfExtents;
    int32 x = 0;
    int32 z = 0;
    if (!object || layer < 0 || !CellOf(centre, x, z))
        return;
    m_Entries.push_back({object, layer, x, z});
    EnsureLayer(layer, false);
}

void CSceneGrid::Remove(const float centre[3], void* object, int32 layer)
{
    int32 x = 0;
    int32 z = 0;
    if (!CellOf(centre, x, z))
        return;
    for (auto entry = m_Entries.begin(); entry != m_Entries.end(); ++entry) {
        if (entry->m_Object == object && entry->m_Layer == layer && entry->m_CellX == x && entry->m_CellZ == z) {
            m_Entries.erase(entry);
            return;
        }
    }
}

void CSceneGrid::Update()
{
    for (SLayer& layer : m_Layers) {
        layer.m_Visible.clear();
        layer.m_CascadeMasks.clear();
    }
    for (const SEntry& entry : m_Entries) {
        SLayer& layer = m_Layers[static_cast<size_t>(entry.m_Layer)];
        layer.m_Visible.push_back(entry.m_Object);
        if (layer.m_CollectCascades)
            layer.m_CascadeMasks.push_back(kUnknownCascades);
    }
}

bool CSceneGrid::Contains(void* object, int32 layer) const
{
    for (const SEntry& entry : m_Entries)
        if (entry.m_Object == object && entry.m_Layer == layer)
            return true;
    return false;
}

const CSceneGrid::SLayer* CSceneGrid::GetLayer(int32 layer) const
{
    if (layer < 0 || static_cast<size_t>(layer) >= m_Layers.size())
        return nullptr;
    return &m_Layers[static_cast<size_t>(layer)];
}
