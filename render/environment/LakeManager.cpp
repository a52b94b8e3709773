#include "render/environment/LakeManager.h"

#include "engine/base/Geometry3D.h"
#include "render/core/EngineSettings.h"
#include "render/config/Camera.h"
#include "render/core/RenderEngine.h"
#include "render/environment/CameraManager.h"
#include "render/resources/Buffer.h"
#include "render/resources/BufferManager.h"
#include "render/terrain/TerrainData.h"
#include "render/terrain/TerrainManager.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kEmptyMin = 3.4028235e38f;
constexpr float kEmptyMax = -3.4028235e38f;
// Terrain heights are asked at 1/128 tile.
constexpr int32 kFixedPerTile = 128;
// Buffers that are written once.
constexpr int32 kStaticBuffer = 2;

int32 Truncated(float value, int32 last) { return std::clamp(static_cast<int32>(value), 0, last); }

void SetBoundsEmpty(SLake& lake)
{
    lake.m_BoundsMin = D3DXVECTOR3(kEmptyMin, kEmptyMin, kEmptyMin);
    lake.m_BoundsMax = D3DXVECTOR3(kEmptyMax, kEmptyMax, kEmptyMax);
}

} // namespace

bool PointInOutline(const D3DXVECTOR2& point, const SLake& lake)
{
    const float minX = lake.m_OutlineBounds[0];
    const float minZ = lake.m_OutlineBounds[1];
    const float maxX = lake.m_OutlineBounds[2];
    const float maxZ = lake.m_OutlineBounds[3];
    // No width or no depth: the row's parameter would divide by zero.
    if (!(maxX > minX) || !(maxZ > minZ))
        return false;
    if (point.x < minX || point.x > maxX || point.y < minZ || point.y > maxZ)
        return false;
    const float tPoint = (point.x - minX) / (maxX - minX);
    const D3DXVECTOR2 rowStart(minX, point.y);
    const D3DXVECTOR2 rowEnd(maxX, point.y);
    bool inside = false;
    const size_t n = lake.m_Outline.size();
    for (size_t k = 0; k < n; ++k) {
        const D3DXVECTOR2& a = lake.m_Outline[k];
        const D3DXVECTOR2& b = lake.m_Outline[(k + 1) % n];
        D3DXVECTOR2 hit;
        float t = 0.0f;
        if (!IntersectSegments2D(&a, &b, &rowEnd, &hit, &rowStart, &t))
            continue;
        if (std::max(a.y, b.y) > hit.y && tPoint >= t)
            inside = !inside;
    }
    return inside;
}

void BuildLakeMesh(SLake& lake, const CTerrainData* terrain)
{
    lake.m_MeshVertices.clear();
    lake.m_MeshIndices.clear();
    if (!terrain || terrain->sizeX == 0.0f || terrain->sizeZ == 0.0f)
        return;
    const LakeParams& params = lake.m_Params;
    const int32 lastX = 16 * terrain->chunks.width - 2 * terrain->borderTiles - 1;
    const int32 lastZ = 16 * terrain->chunks.height - 2 * terrain->borderTiles - 1;
    if (lastX < 0 || lastZ < 0)
        return;
    const int32 x0 = Truncated(lake.m_OutlineBounds[0], lastX);
    const int32 x1 = Truncated(lake.m_OutlineBounds[2], lastX);
    const int32 z0 = Truncated(lake.m_OutlineBounds[1], lastZ);
    const int32 z1 = Truncated(lake.m_OutlineBounds[3], lastZ);
    if (x1 < x0 || z1 < z0)
        return;
    const int32 w = x1 - x0 + 1;
    const int32 h = z1 - z0 + 1;
    auto height = [terrain](int32 x, int32 z) { return terrain->GetTerrainHeightFixed(x * kFixedPerTile, z * kFixedPerTile); };

    std::vector<uint8> marked(static_cast<size_t>(w) * h, 0);
    for (int32 z = 0; z < h; ++z) {
        for (int32 x = 0; x < w; ++x) {
            const int32 tx = x0 + x;
            const int32 tz = z0 + z;
            if (!PointInOutline(D3DXVECTOR2(static_cast<float>(tx) + 0.5f, static_cast<float>(tz) + 0.5f), lake))
                continue;
            const bool wet = params.Level > height(tx, tz) || params.Level > height(tx + 1, tz) ||
                             params.Level > height(tx, tz + 1) || params.Level > height(tx + 1, tz + 1);
            marked[static_cast<size_t>(z * w + x)] = wet ? 1 : 0;
        }
    }

    SetBoundsEmpty(lake);
    // Each marked cell owns its four corners: 0 at (x + 1, z + 1), 1 at
    // (x, z + 1), 2 at (x + 1, z), 3 at (x, z).
    std::vector<uint32> corners(static_cast<size_t>(w) * h * 4, 0);
    const float depthScale = params.DepthScale != 0.0f ? params.DepthScale : 1.0f;
    for (int32 i = 0; i <= h; ++i) {
        for (int32 j = 0; j <= w; ++j) {
            const int32 tx = x0 + j;
            const int32 tz = z0 + i;
            const float ground = height(tx, tz);
            struct Share
            {
                bool present;
                int32 cx, cz, corner;
            };
            const Share shares[4] = {{j > 0 && i > 0, j - 1, i - 1, 0},
                                     {j < w && i > 0, j, i - 1, 1},
                                     {j > 0 && i < h, j - 1, i, 2},
                                     {j < w && i < h, j, i, 3}};
            for (const Share& share : shares) {
                if (!share.present || !marked[static_cast<size_t>(share.cz * w + share.cx)])
                    continue;
                corners[static_cast<size_t>((share.cz * w + share.cx) * 4 + share.corner)] =
                    static_cast<uint32>(lake.m_MeshVertices.size());
                lake.m_MeshVertices.push_back(
                    {static_cast<float>(tx), (params.Level - ground) / depthScale, static_cast<float>(tz)});
                const D3DXVECTOR3 p(static_cast<float>(tx), std::min(ground, params.Level), static_cast<float>(tz));
                lake.m_BoundsMin = D3DXVECTOR3(std::min(lake.m_BoundsMin.x, p.x), std::min(lake.m_BoundsMin.y, p.y),
                                               std::min(lake.m_BoundsMin.z, p.z));
                lake.m_BoundsMax = D3DXVECTOR3(std::max(lake.m_BoundsMax.x, p.x), std::max(lake.m_BoundsMax.y, p.y),
                                               std::max(lake.m_BoundsMax.z, p.z));
            }
        }
    }
    for (size_t cell = 0; cell < marked.size(); ++cell) {
        if (!marked[cell])
            continue;
        const uint32* c = &corners[cell * 4];
        for (int32 corner : {3, 1, 2, 1, 0, 2})
            lake.m_MeshIndices.push_back(c[corner]);
    }
}

CLakeManager::~CLakeManager()
{
    for (SLake* lake : m_InUse)
        DestroyBuffers(*lake);
}

void CLakeManager::DestroyBuffers(SLake& lake)
{
    auto* buffers = engine ? dynamic_cast<CBufferManager*>(engine->GetManager(MANAGER_BUFFER)) : nullptr;
    if (buffers) {
        buffers->DestroyVertexBuffer(lake.m_pVertices);
        buffers->DestroyIndexBuffer(lake.m_pIndices);
    }
    lake.m_pVertices = nullptr;
    lake.m_pIndices = nullptr;
}

void CLakeManager::SetupLake(SLake& lake, const uint8* params, int32 count, const uint8* points)
{
    DestroyBuffers(lake);
    std::memcpy(static_cast<void*>(&lake.m_Params), params, sizeof(lake.m_Params));
    lake.m_Outline.clear();
    lake.m_OutlineBounds[0] = lake.m_OutlineBounds[1] = kEmptyMin;
    lake.m_OutlineBounds[2] = lake.m_OutlineBounds[3] = kEmptyMax;
    for (int32 i = 0; i < count; ++i) {
        float xz[2];
        std::memcpy(xz, points + static_cast<size_t>(i) * sizeof(xz), sizeof(xz));
        lake.m_Outline.emplace_back(xz[0], xz[1]);
        lake.m_OutlineBounds[0] = std::min(lake.m_OutlineBounds[0], xz[0]);
        lake.m_OutlineBounds[1] = std::min(lake.m_OutlineBounds[1], xz[1]);
        lake.m_OutlineBounds[2] = std::max(lake.m_OutlineBounds[2], xz[0]);
        lake.m_OutlineBounds[3] = std::max(lake.m_OutlineBounds[3], xz[1]);
    }
    SetBoundsEmpty(lake);
    lake.m_MeshVertices.clear();
    lake.m_MeshIndices.clear();
}

SLake* CLakeManager::AddLake(const uint8* params, int32 count, const uint8* points)
{
    SLake* lake = m_Lakes.Allocate();
    SetupLake(*lake, params, count, points);
    m_InUse.push_back(lake);
    m_RebuildRequested = true;
    return lake;
}

void CLakeManager::UpdateLake(SLake* lake, const uint8* params, int32 count, const uint8* points)
{
    if (!lake)
        return;
    SetupLake(*lake, params, count, points);
    m_RebuildRequested = true;
}

void CLakeManager::RemoveLake(SLake* lake)
{
    if (!lake)
        return;
    DestroyBuffers(*lake);
    m_InUse.erase(std::remove(m_InUse.begin(), m_InUse.end(), lake), m_InUse.end());
    m_Visible.erase(std::remove(m_Visible.begin(), m_Visible.end(), lake), m_Visible.end());
    m_Lakes.Free(lake);
}

void CLakeManager::RebuildLake(SLake& lake, const CTerrainData* terrain)
{
    DestroyBuffers(lake);
    BuildLakeMesh(lake, terrain);
    auto* buffers = engine ? dynamic_cast<CBufferManager*>(engine->GetManager(MANAGER_BUFFER)) : nullptr;
    if (!buffers || lake.m_MeshVertices.empty())
        return;
    BUFFER_DESC vertices;
    vertices.Size = static_cast<int32>(lake.m_MeshVertices.size() * sizeof(LakeVertex));
    vertices.ElementSize = sizeof(LakeVertex);
    vertices.Flags = kStaticBuffer;
    lake.m_pVertices = buffers->CreateVertexBuffer(vertices, lake.m_MeshVertices.data());
    BUFFER_DESC indices;
    indices.Size = static_cast<int32>(lake.m_MeshIndices.size() * sizeof(uint32));
    indices.ElementSize = sizeof(uint32);
    indices.Flags = kStaticBuffer;
    lake.m_pIndices = buffers->CreateIndexBuffer(indices, lake.m_MeshIndices.data());
}

void CLakeManager::PreRender()
{
    const CEngineSettings* settings = engine ? engine->m_pSettings : nullptr;
    if (!settings || !settings->GetBlockB().m_B0 || !m_RebuildRequested)
        return;
    m_RebuildRequested = false;
    const auto* terrain = dynamic_cast<const CTerrainManager*>(engine->GetManager(MANAGER_TERRAIN));
    const CTerrainData* data = terrain ? terrain->GetTerrainData() : nullptr;
    for (SLake* lake : m_InUse)
        RebuildLake(*lake, data);
}

std::vector<size_t> ChooseNearestLakes(const std::vector<float>& distances)
{
    std::vector<size_t> chosen;
    float farthest = 0.0f;
    size_t farthestAt = 0;
    for (size_t i = 0; i < distances.size(); ++i) {
        const float d = distances[i];
        if (chosen.size() < CLakeManager::kMaxVisibleLakes) {
            chosen.push_back(i);
            if (d > farthest) {
                farthest = d;
                farthestAt = chosen.size() - 1;
            }
            continue;
        }
        if (d >= farthest)
            continue;
        chosen[farthestAt] = i;
        farthest = 0.0f;
        farthestAt = 0;
        for (size_t k = 0; k < chosen.size(); ++k) {
            if (distances[chosen[k]] >= farthest) {
                farthest = distances[chosen[k]];
                farthestAt = k;
            }
        }
    }
    return chosen;
}

void CLakeManager::BeginFrame()
{
    const CEngineSettings* settings = engine ? engine->m_pSettings : nullptr;
    if (!settings || !settings->GetBlockB().m_B0)
        return;
    m_Visible.clear();
    auto* cameras = dynamic_cast<CCameraManager*>(engine->GetManager(MANAGER_CAMERA));
    CCamera* camera = cameras ? cameras->GetActiveCamera() : nullptr;
    const auto* terrain = dynamic_cast<const CTerrainManager*>(engine->GetManager(MANAGER_TERRAIN));
    if (!camera || !terrain || !terrain->GetTerrainData())
        return;
    const D3DXVECTOR3 eye(camera->GetPosition()[0], camera->GetPosition()[1], camera->GetPosition()[2]);
    std::vector<SLake*> candidates;
    std::vector<float> distances;
    for (SLake* lake : m_InUse) {
        // A lake without a mesh has empty bounds and nothing to mirror.
        if (lake->m_BoundsMin.x > lake->m_BoundsMax.x)
            continue;
        if (camera->ClassifyAabb(lake->m_BoundsMin, lake->m_BoundsMax) == kBoxOutside ||
            !(eye.y > lake->m_Params.Level))
            continue;
        const D3DXVECTOR3 reference(lake->m_Params.ReferenceX, lake->m_Params.Level, lake->m_Params.ReferenceZ);
        const D3DXVECTOR3 offset = eye - reference;
        candidates.push_back(lake);
        distances.push_back(std::sqrt(offset.x * offset.x + offset.y * offset.y + offset.z * offset.z));
    }
    for (size_t at : ChooseNearestLakes(distances))
        m_Visible.push_back(candidates[at]);
    switch (m_Visible.size()) {
    case 0:
        break;
    case 1:
        m_ViewRects[0] = {0.0f, 1.0f, 0.0f, 1.0f};
        break;
    case 2:
        m_ViewRects[0] = {0.0f, 1.0f, 0.0f, 0.5f};
        m_ViewRects[1] = {0.0f, 1.0f, 0.5f, 1.0f};
        break;
    default:
        m_ViewRects[0] = {0.0f, 0.5f, 0.0f, 0.5f};
        m_ViewRects[1] = {0.5f, 1.0f, 0.0f, 0.5f};
        m_ViewRects[2] = {0.0f, 0.5f, 0.5f, 1.0f};
        m_ViewRects[3] = {0.5f, 1.0f, 0.5f, 1.0f};
        break;
    }
    for (size_t i = 0; i < m_Visible.size(); ++i)
        m_MirroredEyes[i] = D3DXVECTOR3(eye.x, 2.0f * m_Visible[i]->m_Params.Level - eye.y, eye.z);
}

bool CLakeManager::BoxTouchesVisibleLake(int32 visible, const D3DXVECTOR3& minimum, const D3DXVECTOR3& maximum) const
{
    if (visible < 0 || static_cast<size_t>(visible) >= m_Visible.size())
        return false;
    const SLake& lake = *m_Visible[static_cast<size_t>(visible)];
    return minimum.x <= lake.m_BoundsMax.x && maximum.x >= lake.m_BoundsMin.x && minimum.y <= lake.m_BoundsMax.y &&
           maximum.y >= lake.m_BoundsMin.y && minimum.z <= lake.m_BoundsMax.z && maximum.z >= lake.m_BoundsMin.z;
}

bool CLakeManager::SphereTouchesVisibleLake(int32 visible, const D3DXVECTOR3& centre, float radius) const
{
    const D3DXVECTOR3 extent(radius, radius, radius);
    return BoxTouchesVisibleLake(visible, centre - extent, centre + extent);
}
