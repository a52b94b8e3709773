/*
 * Draws the terrain chunks for the current render pass and lays shaders, dashed lines and rings
 * over the ground. PrepareVisibleChunks gathers the visible nodes and asks for their chunk data;
 * Render then picks the node list that belongs to the engine's pass flags, so the gathering has to
 * come first. Flat underwater nodes take a path of their own, as one sprite batch of quads or as
 * full chunks. Lines and rings sample the terrain height on the CPU and go to the volume line
 * renderer as primitives.
 */
#include "render/environment/TerrainRenderer.h"

#include "render/config/Camera.h"
#include "render/core/ConstantsCache.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/environment/CameraManager.h"
#include "render/environment/WaterManager.h"
#include "render/overlays/DebugManager.h"
#include "render/renderers/SpriteManager.h"
#include "render/renderers/VolumeLineManager.h"
#include "render/renderers/VolumeLineRenderer.h"
#include "render/resources/Buffer.h"
#include "render/resources/Constant.h"
#include "render/resources/Shader.h"
#include "render/resources/ShaderManager.h"
#include "render/resources/TextureManager.h"
#include "render/terrain/ChunkRenderData.h"
#include "render/terrain/TerrainManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Gives null for a missing engine as well as for a manager of another type, so callers need one
// test only.
template <class T>
T* EngineManager(CRenderEngine* engine, int32 number)
{
    return engine ? dynamic_cast<T*>(engine->GetManager(number)) : nullptr;
}

CCamera* ActiveCamera(CRenderEngine* engine)
{
    CCameraManager* cameras = EngineManager<CCameraManager>(engine, MANAGER_CAMERA);
    return cameras ? cameras->GetActiveCamera() : nullptr;
}

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constexpr float kTwoPi = 6.28318531f;

void SetMatrixByName(CConstantsCache& constants, const char* name, const float* value)
{
    constants.SetMatrixIfDifferent(constants.RegisterConstant(name, CT_MATRIX, 1), value);
}

void SetVectorByName(CConstantsCache& constants, const char* name, const float value[4])
{
    constants.SetVectorsIfDifferent(constants.RegisterConstant(name, CT_VECTOR, 1), value, 1);
}

// The terrain height for the line and ring ends: at whole fixed-point units.
float HeightAt(const CTerrainManager& terrain, float x, float z)
{
    // The cast cuts towards zero: x = 10.005 gives 1280.64, so the height is read at unit 1280,
    // which is x = 10.
    return terrain.GetTerrainHeightFixed(int32(x * 128.0f), int32(z * 128.0f));
}
} // namespace

CTerrainRenderer::~CTerrainRenderer()
{
    HandBackChunkRenderData();
    m_Objects.clear();
}

CTerrainManager* CTerrainRenderer::GetTerrainManager() const
{
    return EngineManager<CTerrainManager>(m_Engine, MANAGER_TERRAIN);
}

void CTerrainRenderer::HandBackChunkRenderData()
{
    if (CTerrainManager* terrain = GetTerrainManager())
        terrain->HandBackChunkRenderData(this);
}

// Takes over the record: it is released and then deleted, so the caller's pointer is dead
// afterwards.
void CTerrainRenderer::ReleaseChunkRenderData(CChunkRenderData* data)
{
    if (!data)
        return;
    data->Release();
    delete data;
}

int32 CTerrainRenderer::Init()
{
    m_Objects.clear();
    // Without a shader manager the cylinder shader is not loaded here; DrawTerrainCylinder tests
    // the pointer and returns 0 when it is null.
    if (CShaderManager* shaders = EngineManager<CShaderManager>(m_Engine, MANAGER_SHADER))
        m_pCylinderShader = shaders->LoadShader(kCylinderShaderFile, nullptr, true);
    if (CTextureManager* textures = EngineManager<CTextureManager>(m_Engine, MANAGER_TEXTURE))
        m_pNoiseTexture = textures->LoadTexture(kNoiseTextureFile);
    return 1;
}

int32 CTerrainRenderer::Release()
{
    // Handed back before the base class releases, since the terrain manager is found through
    // m_Engine.
    HandBackChunkRenderData();
    return CRenderer::Release();
}

void CTerrainRenderer::PrepareVisibleChunks()
{
    CTerrainManager* terrain = GetTerrainManager();
    CTerrainData* data = terrain ? terrain->GetTerrainData() : nullptr;
    if (!data)
        return;
    data->CollectVisibleTerrain();
    const std::vector<CTerrainNode*>& scene = data->passNodes[CTerrainData::kSceneNodes];
    const std::vector<CTerrainNode*>& refraction = data->passNodes[CTerrainData::kRefractionNodes];
    // A node in both lists counts twice, so this is at least the number of different nodes. A
    // count of 100 raises a smaller cache to 150.
    const int32 count = int32(scene.size() + refraction.size());
    ChunkRenderCache& cache = terrain->GetChunkRenderCache();
    // Half again the need, so the cache only grows here.
    if (cache.GetCapacity() < count)
        cache.SetCapacity(count * 3 / 2);
    // The returned data is not needed here; the calls are made so that the nodes of both lists
    // have been requested before Render draws them.
    for (const std::vector<CTerrainNode*>* list : {&scene, &refraction})
        for (CTerrainNode* node : *list)
            terrain->GetChunkRenderData(node);
}

// Compares the whole flag word, not single bits, so a word with one more bit set falls through to
// list 0. The single-bit words map in two runs: 0x1000 to 0x8000 give lists 3 to 6, and 0x10000 to
// 0x80000 give 7 to 10. For example 0x4000 matches at i = 2 and gives 5, and 0x20000 matches at i
// = 1 and gives 8.
int32 CTerrainRenderer::PassListOf(uint32 passFlags)
{
    if (passFlags == 0xF040u)
        return 1;
    if (passFlags == 0xF0020u)
        return 2;
    for (int32 i = 0; i < 4; ++i) {
        if (passFlags == (0x1000u << i))
            return 3 + i;
        if (passFlags == (0x10000u << i))
            return 7 + i;
    }
    return 0;
}

void CTerrainRenderer::Render()
{
    if (!m_Engine || !m_Engine->IsRenderSwitchSet(2, 1u))
        return;
    const uint32 pass = m_Engine->GetPassFlags();
    if (!DrawsInPass(pass))
        return;
    CTerrainManager* terrain = GetTerrainManager();
    CTerrainData* data = terrain ? terrain->GetTerrainData() : nullptr;
    if (!data)
        return;
    const int32 listIndex = PassListOf(pass);
    const std::vector<CTerrainNode*>& list = data->passNodes[listIndex];
    if (!list.empty())
        DrawChunks(*data, list);

    // The flat underwater nodes have a list of their own and are considered only for lists 0 and
    // 2. With the water manager masked they are drawn as full chunks in both. Otherwise they
    // become quads: for list 2 in any case, for list 0 only when no refraction map is in use. So
    // with a refraction map the list 0 pass leaves them out.
    if (m_Engine->GetDrawParameter() == 0 && (listIndex == 0 || listIndex == 2)) {
        const std::vector<CTerrainNode*>& flat = data->passNodes[CTerrainData::kFlatUnderwaterNodes];
        const CWaterManager* water = EngineManager<CWaterManager>(m_Engine, MANAGER_WATER);
        const bool waterVisible = !m_Engine->IsManagerMasked(MANAGER_WATER);
        const bool refractionPass = water && water->UsesRefractionMap();
        if (!waterVisible) {
            if (!flat.empty())
                DrawChunks(*data, flat);
        } else if (listIndex == 2 || !refractionPass) {
            // Seen through the refraction when it is drawn; else in the main pass.
            DrawFlatQuads(flat);
        }
    }

    if (!list.empty() && m_Engine->IsRenderSwitchSet(2, 2u) && (pass & 1u))
        AddNodeBoxes(list);
}

void CTerrainRenderer::DrawFlatQuads(const std::vector<CTerrainNode*>& nodes)
{
    m_FlatQuads.clear();
    for (const CTerrainNode* node : nodes) {
        if (!node)
            continue;
        // One sprite is the node's minimum corner and a zero, 4 floats in all, so 3 nodes give 12
        // floats and a chunk count of 3.
        m_FlatQuads.insert(m_FlatQuads.end(), {node->boxMin.x, node->boxMin.y, node->boxMin.z, 0.0f});
    }
    if (m_FlatQuads.empty())
        return;
    CSpriteManager* sprites = EngineManager<CSpriteManager>(m_Engine, MANAGER_SPRITE);
    CTerrainManager* terrain = GetTerrainManager();
    CShader* shader = terrain ? terrain->GetSplatShader() : nullptr;
    if (!sprites || !shader)
        return;
    SPRITE_CHUNK chunk;
    chunk.Count = int32(m_FlatQuads.size() / 4);
    // The chunk points into the member buffer, which must not grow or be cleared before
    // RenderBatch has returned.
    chunk.Data = m_FlatQuads.data();
    SPRITE_BATCH batch;
    batch.Shader = shader;
    batch.Technique = kFlatQuadTechnique;
    batch.FloatsPerSprite = 4;
    batch.Chunks = &chunk;
    batch.ChunkCount = 1;
    sprites->RenderBatch(&batch, false);
}

void CTerrainRenderer::AddNodeBoxes(const std::vector<CTerrainNode*>& nodes)
{
    CDebugManager* debug = EngineManager<CDebugManager>(m_Engine, MANAGER_DEBUG);
    if (!debug)
        return;
    for (const CTerrainNode* node : nodes) {
        if (!node)
            continue;
        // The shape record, then the half extents.
        DEBUG_SHAPE_PARAMS placement;
        // The box ends at the node's highest height, not at boxMax.y. With a bottom of 2 and a top
        // of 10 the centre is at 6 and the half height is 4.
        const float bottom = node->boxMin.y;
        const float top = node->highestHeight;
        placement.m_Position[0] = (node->boxMin.x + node->boxMax.x) * 0.5f;
        placement.m_Position[1] = (bottom + top) * 0.5f;
        placement.m_Position[2] = (node->boxMin.z + node->boxMax.z) * 0.5f;
        const float half[3] = {(node->boxMax.x - node->boxMin.x) * 0.5f, (top - bottom) * 0.5f,
                               (node->boxMax.z - node->boxMin.z) * 0.5f};
        // A byte array, so that the three half extents follow the shape record directly, with no
        // gap between them.
        uint8 record[sizeof(DEBUG_SHAPE_PARAMS) + sizeof(half)];
        std::memcpy(record, &placement, sizeof(placement));
        std::memcpy(record + sizeof(placement), half, sizeof(half));
        debug->AddBox(record, 1);
    }
}

int32 CTerrainRenderer::DrawShaderOnTerrain(CShader* shader, int32 technique, float minX, float minZ, float maxX,
                                            float maxZ)
{
    CTerrainManager* terrain = GetTerrainManager();
    CTerrainData* data = terrain ? terrain->GetTerrainData() : nullptr;
    // Only missing terrain data or a null shader gives 0. The later exits return 1 even when
    // nothing was drawn, so 1 does not prove that a chunk was touched.
    if (!data || !shader)
        return 0;
    if (data->visibleNodes.empty())
        return 1;
    CDirect3D* device = m_Engine->m_pDevice;
    CConstantsCache* constants = device ? device->GetConstantsCache() : nullptr;
    CCamera* camera = ActiveCamera(m_Engine);
    if (!constants || !camera)
        return 1;
    SetMatrixByName(*constants, "cMtxWorldViewProj", &camera->GetViewProjection()._11);
    SetMatrixByName(*constants, "cMtxWorld", kIdentity);
    // One open corner is enough to switch the test off: with minX and minZ both at -kNoBox the
    // maximum is ignored, and every visible node is considered.
    const bool noBox = (minX == -kNoBox && minZ == -kNoBox) || (maxX == kNoBox && maxZ == kNoBox);
    const int32 passes = shader->BeginTechnique(technique);
    for (int32 pass = 0; pass < passes; ++pass) {
        if (!shader->BeginPass(pass, 0))
            continue;
        for (CTerrainNode* node : data->visibleNodes) {
            // The comparison includes the edges: a node from x = 16 to 32 is still drawn for a
            // maxX of 16.
            if (!noBox && !(node->boxMin.x <= maxX && node->boxMin.z <= maxZ && node->boxMax.x >= minX &&
                            node->boxMax.z >= minZ))
                continue;
            CChunkRenderData* chunk = terrain->GetChunkRenderData(node);
            // The declaration is the technique's: the level's stream, then the chunk's.
            if (!chunk || !chunk->GetLevelVertexBuffer() || !chunk->GetVertexBuffer() || !chunk->GetChunkIndexBuffer() ||
                !chunk->GetIndexBuffer())
                continue;
            chunk->GetLevelVertexBuffer()->Bind(0);
            chunk->GetVertexBuffer()->Bind(1);
            chunk->GetIndexBuffer()->Bind();
            // These constants change per chunk while the pass is already open, so CommitConstants
            // has to run before the draw; if it fails, the chunk is left out.
            const float chunkData0[4] = {node->boxMin.x, node->boxMin.z, data->sizeX, data->sizeZ};
            SetVectorByName(*constants, "cTrnChunkData0", chunkData0);
            // Three values only: the fourth component keeps what the constant already holds.
            SetLeadingComponents(*constants, "cTrnChunkData1", {node->boxMin.x, node->boxMin.z, 16.0f});
            if (shader->CommitConstants())
                device->DrawIndexed(PT_TRIANGLELIST, uint32(chunk->GetIndexCount()), 0,
                                    uint32(chunk->GetVertexCount()), 0, 1, 0);
        }
        shader->EndPass();
    }
    shader->EndTechnique();
    return 1;
}

void CTerrainRenderer::SetLeadingComponents(CConstantsCache& constants, const char* name,
                                            std::initializer_list<float> values)
{
    SetLeadingComponents(constants, constants.RegisterConstant(name, CT_VECTOR, 1), values);
}

// Overwrites the first components and keeps the rest: a present {1, 2, 3, 4} with the values {9,
// 8} becomes {9, 8, 3, 4}. Without a present value the rest is zero, and values beyond the fourth
// are ignored.
void CTerrainRenderer::SetLeadingComponents(CConstantsCache& constants, int32 index,
                                            std::initializer_list<float> values)
{
    float vector[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (const CConstant* present = constants.GetConstant(index); present && present->GetFloats())
        std::memcpy(vector, present->GetFloats(), sizeof(vector));
    size_t i = 0;
    for (const float value : values)
        if (i < 4)
            vector[i++] = value;
    constants.SetVectorsIfDifferent(index, vector, 1);
}

// Walks the line from its last point to its first and writes each dash as two ends on the terrain.
// The running offset is the centre of the next dash, measured from the start of the current
// segment. With dash 4, gap 2 and a first segment of length 10, the centres are 2 and 8, which
// gives the dashes 0 to 4 and 6 to 10. Returns the number of dashes; the vector is emptied even
// when the input is refused.
int32 CollectTerrainDashes(const STerrainLineDesc& line, const float* points, int32 count, const float planes[6][4],
                           const std::function<float(float x, float z)>& height, std::vector<float>& dashes)
{
    dashes.clear();
    const float period = line.DashLength + line.GapLength;
    // A pattern that does not advance would never leave its segment.
    if (!points || count < 2 || !(line.DashLength > 0.0f) || !(period > 0.0f))
        return 0;
    const float halfDash = line.DashLength * 0.5f;
    auto end = [&](float x, float z) {
        // An end lies 0.1 above the ground but never below 0.4: a height of 5 gives 5.1, a height
        // of 0.1 gives 0.4.
        dashes.insert(dashes.end(), {x, std::max(height(x, z) + 0.1f, 0.4f), z, 0.0f});
    };
    float offset = halfDash;
    for (int32 k = count - 1; k >= 1; --k) {
        const float ax = points[2 * k], az = points[2 * k + 1];
        const float bx = points[2 * (k - 1)], bz = points[2 * (k - 1) + 1];
        const float dx = bx - ax, dz = bz - az;
        const float length = std::sqrt(dx * dx + dz * dz);
        // Doubled points are skipped with the offset unchanged; the divisions and the fmod below
        // need a length above zero.
        if (length == 0.0f)
            continue;
        // The segment at the terrain's heights of its ends, clipped to the planes.
        const float ay = height(ax, az), by = height(bx, bz);
        // t0 and t1 bound the part of the segment inside all planes, where a distance of zero or
        // more is inside. With da = -2 and db = 6 the segment enters at -2 / -8 = 0.25. Both ends
        // outside one plane set t0 to 2, which is above t1 and ends the loop.
        float t0 = 0.0f, t1 = 1.0f;
        for (int32 p = 0; p < 6 && t0 <= t1; ++p) {
            const float* plane = planes[p];
            const float da = plane[0] * ax + plane[1] * ay + plane[2] * az + plane[3];
            const float db = plane[0] * bx + plane[1] * by + plane[2] * bz + plane[3];
            if (da < 0.0f && db < 0.0f)
                t0 = 2.0f;
            else if (da < 0.0f)
                t0 = std::max(t0, da / (da - db));
            else if (db < 0.0f)
                t1 = std::min(t1, da / (da - db));
        }
        if (t0 > t1) {
            // Steps over the unseen segment in whole periods at once, so the pattern does not
            // shift when the view changes. With offset 2, length 10 and period 6 this adds two
            // periods and gives 14, just as the loop below would.
            if (offset < length)
                offset += std::ceil((length - offset) / period) * period;
        } else {
            const float from = t0 * length, to = t1 * length;
            for (; offset < length; offset += period) {
                // Only the centre is tested, and the dash is then written whole, not cut at the
                // plane. The caller therefore has to widen the planes.
                if (offset < from || offset > to)
                    continue;
                // Measured from point k towards point k - 1; the line ends at point 0.
                const float s0 = offset - halfDash;
                const float s1 = k == 1 ? std::min(offset + halfDash, length) : offset + halfDash;
                end(ax + dx * (s0 / length), az + dz * (s0 / length));
                end(ax + dx * (s1 / length), az + dz * (s1 / length));
            }
        }
        // Rebases the centre to the next segment: 14 after a segment of length 10 becomes 4.
        offset = std::fmod(offset, length);
    }
    // Two ends of 4 floats make 8 floats per dash.
    return int32(dashes.size() / 8);
}

int32 CTerrainRenderer::DrawTerrainLine(const STerrainLineDesc& line, const float* points, int32 count,
                                        CTexture* texture)
{
    CTerrainManager* terrain = GetTerrainManager();
    CCamera* camera = ActiveCamera(m_Engine);
    if (!terrain || !terrain->HasTerrain() || !camera || !points || count < 2)
        return 0;
    // The frustum widened so that a dash crossing its edge is kept whole.
    camera->UpdateFrustum();
    float planes[6][4];
    // A copy, so that the widening leaves the camera's own frustum as it is.
    std::memcpy(planes, camera->GetFrustum(), sizeof(planes));
    const float pad = 3.0f * std::max(line.Width, line.DashLength + line.GapLength) + 5.0f;
    // The plane normals need not have unit length, so the pad is scaled by the normal's length to
    // move each plane outwards by that distance. Width 2, dash 4 and gap 2 give a pad of 3 * 6 + 5
    // = 23.
    for (float* plane : planes)
        plane[3] += pad * std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
    // m_Engine needs no null test here, because the terrain manager above was found through it.
    auto* lines = dynamic_cast<CVolumeLineRenderer*>(m_Engine->GetRenderer(RENDERER_VOLUMELINE));
    auto* manager = EngineManager<CVolumeLineManager>(m_Engine, MANAGER_VOLUMELINE);
    if (!lines || !manager)
        return 0;
    // The manager's scratch buffer is shared; CollectTerrainDashes clears it first, so contents
    // from an earlier use are lost.
    std::vector<float>& segments = manager->GetScratchSegments();
    const int32 dashes = CollectTerrainDashes(
        line, points, count, planes, [terrain](float x, float z) { return HeightAt(*terrain, x, z); }, segments);
    if (dashes == 0)
        return 0;
    VOLUMELINE_DESC description;
    description.Format = 0;
    description.Flags = VOLUMELINE_DECAL | VOLUMELINE_IGNORE_WATER_Z | (texture ? VOLUMELINE_TEXTURED : 0);
    std::copy(line.Colour, line.Colour + 4, description.Colour);
    description.Width = line.Width;
    description.Value = line.Width * 0.1f;
    description.DepthOffset = 0.002f;
    description.Texture0 = texture;
    return lines->AddPrimitives(description, segments.data(), dashes, 0, nullptr, 0, -1, 0);
}

// Takes the largest power of two not above four times the radius, held between 8 and 64. Radius 5
// gives 20 and so 16 segments; radius 1 gives 4, raised to 8; radius 100 gives 256, cut to 64. The
// shift is capped at 30 so that it fits an int32, and a radius of zero or less ends at 8.
int32 CTerrainRenderer::CylinderSegments(float radius)
{
    const float log = std::log2(4.0f * radius);
    const int32 n = log > 0.0f ? (1 << std::min(int32(std::floor(log)), 30)) : 0;
    return std::clamp(n, 8, 64);
}

int32 CTerrainRenderer::DrawTerrainCylinder(const STerrainCylinder& cylinder, CTexture* texture)
{
    CTerrainManager* terrain = GetTerrainManager();
    // Written as a negated comparison so that a NaN radius is refused along with zero and negative
    // ones.
    if (!m_pCylinderShader || m_pCylinderShader->GetPassCount(0) <= 0 || !(cylinder.Radius > 0.0f) || !terrain ||
        !terrain->HasTerrain())
        return 0;
    CCamera* camera = ActiveCamera(m_Engine);
    // A rough test that reads no terrain heights: the sphere sits at the fixed height 4 and is
    // enlarged by the band height and 10.
    if (!camera ||
        camera->ClassifySphere(D3DXVECTOR3(cylinder.X, 4.0f, cylinder.Z),
                               cylinder.Radius + cylinder.BandHeight + 10.0f) == CCamera::kOutside)
        return 0;
    const int32 n = CylinderSegments(cylinder.Radius);
    m_CylinderVertices.clear();
    // Starting at -1 gives n + 1 points, the first and last at the same place on the circle, which
    // closes the ring. The fourth float is the arc length. Radius 5 with 16 segments gives 17
    // points running from about -1.96 to 29.45, one circumference apart.
    for (int32 i = -1; i < n; ++i) {
        const float angle = float(i) * kTwoPi / float(n);
        const float x = cylinder.X + cylinder.Radius * std::cos(angle);
        const float z = cylinder.Z + cylinder.Radius * std::sin(angle);
        // Ground below zero is lifted to 0, so the ring does not sink beneath that height.
        const float height = std::max(HeightAt(*terrain, x, z), 0.0f);
        m_CylinderVertices.insert(m_CylinderVertices.end(), {x, height, z, angle * cylinder.Radius});
    }
    auto* lines = dynamic_cast<CVolumeLineRenderer*>(m_Engine->GetRenderer(RENDERER_VOLUMELINE));
    if (!lines)
        return 0;
    VOLUMELINE_DESC description;
    description.Format = 0;
    description.Flags = 0;
    std::copy(cylinder.Colour, cylinder.Colour + 4, description.Colour);
    description.Width = cylinder.BandHeight;
    description.Value = 0.0f;
    description.DepthOffset = 0.0f;
    description.Texture0 = texture;
    description.Texture1 = m_pNoiseTexture;
    // Technique 1 samples the given texture along the band.
    return lines->AddPrimitives(description, m_CylinderVertices.data(), n + 1, 0, m_pCylinderShader,
                                texture ? 1 : 0, 16, 1);
}
