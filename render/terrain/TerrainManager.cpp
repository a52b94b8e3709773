#include "render/terrain/TerrainManager.h"

#include <algorithm>
#include <cstring>

namespace
{
// A point of a rectangle at a resolution, as a base-resolution vertex.
std::pair<int32, int32> BaseVertex(int32 x, int32 z, int32 shift)
{
    if (shift >= 4)
        return {x >> (shift - 4), z >> (shift - 4)};
    return {x << (4 - shift), z << (4 - shift)};
}

template <class F>
void ForEachPoint(const STerrainRect& rect, F&& f)
{
    size_t index = 0;
    for (int32 z = rect.m_Z0; z <= rect.m_Z1; ++z)
        for (int32 x = rect.m_X0; x <= rect.m_X1; ++x)
            f(x, z, index++);
}
} // namespace

void STerrainOutline::SetPoints(const uint8* points, int32 count)
{
    m_Points.assign(points, points + static_cast<size_t>(std::max(count, 0)) * 24);
    if (count <= 0) {
        std::fill(std::begin(m_Bounds), std::end(m_Bounds), 0.0f);
        return;
    }
    m_Bounds[0] = m_Bounds[1] = 3.4028235e38f;
    m_Bounds[2] = m_Bounds[3] = -3.4028235e38f;
    for (int32 i = 0; i < count; ++i) {
        float point[3];
        std::memcpy(point, points + static_cast<size_t>(i) * 24, sizeof(point));
        m_Bounds[0] = std::min(m_Bounds[0], point[0]);
        m_Bounds[1] = std::min(m_Bounds[1], point[2]);
        m_Bounds[2] = std::max(m_Bounds[2], point[0]);
        m_Bounds[3] = std::max(m_Bounds[3], point[2]);
    }
}

int32 CTerrainManager::CreateTerrain(const uint8* parameters)
{
    int32 sizeX = 0;
    int32 sizeZ = 0;
    int32 border = 0;
    auto terrain = std::make_unique<TerrainData>();
    std::memcpy(&sizeX, parameters, 4);
    std::memcpy(&sizeZ, parameters + 4, 4);
    std::memcpy(&border, parameters + 8, 4);
    std::memcpy(&terrain->m_InitialHeight, parameters + 12, 4);
    std::memcpy(&terrain->m_GroundTexture, parameters + 16, 2);
    std::memcpy(&terrain->m_InnerResolution, parameters + 20, 4);
    border = std::max(border, 0);
    terrain->m_BorderTiles = border / 16;
    terrain->m_BorderVertices = border / 16 * 16;
    terrain->m_TilesX = std::max(sizeX, 0) / 16 + 2 * terrain->m_BorderTiles;
    terrain->m_TilesZ = std::max(sizeZ, 0) / 16 + 2 * terrain->m_BorderTiles;
    m_pTerrain = std::move(terrain);
    return 1;
}

void CTerrainManager::LoadTerrain(const char* file)
{
    (void)file;
    m_pTerrain.reset();
}

bool CTerrainManager::InsertTerrainPatch(const char* file, int32 rotation, int32 x, int32 z, int32& width,
                                         int32& height)
{
    (void)file;
    (void)rotation;
    (void)x;
    (void)z;
    width = height = 0;
    return false;
}

void CTerrainManager::SetTerrainTileData(int32 value, int32 x, int32 z)
{
    if (m_pTerrain)
        m_pTerrain->m_TileData[{x, z}] = value;
}

STerrainRect CTerrainManager::GetTileRect(int32 x, int32 z, int32 shift) const
{
    const int32 size = 1 << shift;
    return {x * size, z * size, x * size + size, z * size + size};
}

void CTerrainManager::RebuildTerrainRegion(int32 kind, const STerrainRect& rect)
{
    m_Rebuilds.push_back({kind, rect});
}

bool CTerrainManager::SetTerrainTileAttribute(int32 value, int32 x, int32 z)
{
    if (!m_pTerrain || x < 0 || z < 0 || x >= m_pTerrain->m_TilesX || z >= m_pTerrain->m_TilesZ)
        return false;
    m_pTerrain->m_TileAttributes[{x, z}] = value;
    return true;
}

bool CTerrainManager::GetTerrainTileAttribute(int32 x, int32 z, int32& value) const
{
    if (!m_pTerrain || x < 0 || z < 0 || x >= m_pTerrain->m_TilesX || z >= m_pTerrain->m_TilesZ)
        return false;
    const auto found = m_pTerrain->m_TileAttributes.find({x, z});
    value = found == m_pTerrain->m_TileAttributes.end() ? 0 : found->second;
    return true;
}

bool CTerrainManager::GetTerrainTileResolution(int32 x, int32 z, int32& shift) const
{
    const TerrainData* t = m_pTerrain.get();
    if (!t || x < 0 || z < 0 || x >= t->m_TilesX || z >= t->m_TilesZ)
        return false;
    const bool border = x < t->m_BorderTiles || z < t->m_BorderTiles || x >= t->m_TilesX - t->m_BorderTiles ||
                        z >= t->m_TilesZ - t->m_BorderTiles;
    shift = border ? 0 : t->m_InnerResolution;
    return true;
}

bool CTerrainManager::AcceptsShiftedRect(const STerrainRect& rect, int32 shift) const
{
    const TerrainData* t = m_pTerrain.get();
    if (!t || shift < 0 || shift > 16 || rect.m_X0 < 0 || rect.m_Z0 < 0)
        return false;
    const int64_t limitX = static_cast<int64_t>(t->m_TilesX - 2 * t->m_BorderTiles) << shift;
    const int64_t limitZ = static_cast<int64_t>(t->m_TilesZ - 2 * t->m_BorderTiles) << shift;
    return rect.m_X1 <= limitX && rect.m_Z1 <= limitZ;
}

bool CTerrainManager::AcceptsVertexRect(const STerrainRect& rect) const
{
    const TerrainData* t = m_pTerrain.get();
    if (!t || rect.m_X0 < 0 || rect.m_Z0 < 0)
        return false;
    const int64_t limitX = static_cast<int64_t>(t->m_TilesX) * 16 - 2 * t->m_BorderVertices;
    const int64_t limitZ = static_cast<int64_t>(t->m_TilesZ) * 16 - 2 * t->m_BorderVertices;
    return rect.m_X1 <= limitX && rect.m_Z1 <= limitZ;
}

bool CTerrainManager::SetTerrainHeights(const float* heights, int32 shift, const STerrainRect& rect)
{
    if (!AcceptsShiftedRect(rect, shift))
        return false;
    ForEachPoint(rect, [&](int32 x, int32 z, size_t i) { m_pTerrain->m_Heights[BaseVertex(x, z, shift)] = heights[i]; });
    return true;
}

bool CTerrainManager::GetTerrainHeights(float* heights, int32 shift, const STerrainRect& rect) const
{
    if (!AcceptsShiftedRect(rect, shift))
        return false;
    ForEachPoint(rect, [&](int32 x, int32 z, size_t i) {
        const auto found = m_pTerrain->m_Heights.find(BaseVertex(x, z, shift));
        heights[i] = found == m_pTerrain->m_Heights.end() ? m_pTerrain->m_InitialHeight : found->second;
    });
    return true;
}

bool CTerrainManager::PaintTerrainTexture(uint16 texture, const uint8* weights, const STerrainRect& rect)
{
    if (!AcceptsVertexRect(rect))
        return false;
    ForEachPoint(rect, [&](int32 x, int32 z, size_t i) { m_pTerrain->m_TextureWeights[{texture, {x, z}}] = weights[i]; });
    return true;
}

bool CTerrainManager::SetTerrainTextureIds(const uint16* ids, const STerrainRect& rect)
{
    if (!AcceptsVertexRect(rect))
        return false;
    ForEachPoint(rect, [&](int32 x, int32 z, size_t i) {
        uint16 id = 0;
        std::memcpy(&id, reinterpret_cast<const uint8*>(ids) + i * 2, 2);
        m_pTerrain->m_TextureIds[{x, z}] = id;
    });
    return true;
}

bool CTerrainManager::GetTerrainTextureWeights(uint16 texture, uint8* weights, const STerrainRect& rect) const
{
    if (!AcceptsVertexRect(rect))
        return false;
    ForEachPoint(rect, [&](int32 x, int32 z, size_t i) {
        const auto found = m_pTerrain->m_TextureWeights.find({texture, {x, z}});
        if (found != m_pTerrain->m_TextureWeights.end())
            weights[i] = found->second;
        else
            weights[i] = texture == m_pTerrain->m_GroundTexture && texture != 0xFFFF ? 255 : 0;
    });
    return true;
}

bool CTerrainManager::GetTerrainTextureIds(uint16* ids, const STerrainRect& rect) const
{
    if (!AcceptsVertexRect(rect))
        return false;
    ForEachPoint(rect, [&](int32 x, int32 z, size_t i) {
        const auto found = m_pTerrain->m_TextureIds.find({x, z});
        const uint16 id = found == m_pTerrain->m_TextureIds.end() ? m_pTerrain->m_GroundTexture : found->second;
        std::memcpy(reinterpret_cast<uint8*>(ids) + i * 2, &id, 2);
    });
    return true;
}

bool CTerrainManager::GetTerrainTextureLists(std::vector<std::vector<uint32>>& lists, const STerrainRect& rect) const
{
    if (!AcceptsVertexRect(rect))
        return false;
    // TODO: the entries of a point's list are the terrain issue's; the least
    // form knows none, so every list is empty.
    lists.assign(static_cast<size_t>(rect.m_X1 - rect.m_X0 + 1) * static_cast<size_t>(rect.m_Z1 - rect.m_Z0 + 1), {});
    return true;
}

int32 CTerrainManager::ToFixed(float world)
{
    const float fixed = world * 128.0f;
    if (!(fixed > -2147483520.0f))
        return fixed != fixed ? 0 : -2147483647 - 1;
    if (fixed >= 2147483520.0f)
        return 2147483647;
    return static_cast<int32>(fixed);
}

float CTerrainManager::GetTerrainHeightFixed(int32 x, int32 z) const
{
    const TerrainData* t = m_pTerrain.get();
    if (!t || x < 0 || z < 0 || x / 128 >= t->m_TilesX * 16 || z / 128 >= t->m_TilesZ * 16)
        return -4.0f;
    // TODO: the least form answers the flat initial height; the interpolated
    // height of the set vertices comes with the terrain issue.
    return t->m_InitialHeight;
}

void CTerrainManager::GetTerrainNormalFixed(int32 x, int32 z, float normal[3]) const
{
    (void)x;
    (void)z;
    // TODO: the flat terrain's normal; the mesh normal comes with the terrain issue.
    normal[0] = 0.0f;
    normal[1] = 1.0f;
    normal[2] = 0.0f;
}

bool CTerrainManager::IntersectTerrainRay(const float origin[3], const float direction[3], float hit[3]) const
{
    (void)origin;
    (void)direction;
    hit[0] = hit[1] = hit[2] = 3.4028235e38f;
    // TODO: no terrain mesh to test against before the terrain issue: no hit.
    return false;
}

STerrainOutline* CTerrainManager::TakeOutline()
{
    m_Outlines.push_back(std::make_unique<STerrainOutline>());
    return m_Outlines.back().get();
}

void CTerrainManager::ReturnOutline(STerrainOutline* outline)
{
    m_Outlines.erase(std::remove_if(m_Outlines.begin(), m_Outlines.end(),
                                    [outline](const std::unique_ptr<STerrainOutline>& o) { return o.get() == outline; }),
                     m_Outlines.end());
}
