/*
 * Keeps the GPU buffers one terrain chunk is drawn with in step with that chunk's node. Build
 * works off the node's render flags and clears each flag before doing its work, while
 * GetChunkIndexBuffer picks the index list separately, from a key packed out of the drawing levels
 * of the chunk and its four neighbours. Buffers are borrowed from the terrain manager and coverage
 * textures from the splat renderer. Both are reached through the engine, so SetEngine has to come
 * before Build, and everything has to be given back before the engine pointer is cleared.
 */
#include "render/terrain/ChunkRenderData.h"

#include "render/core/RenderEngine.h"
#include "render/resources/Buffer.h"
#include "render/resources/Texture.h"
#include "render/terrain/ChunkBuffers.h"
#include "render/terrain/SplatLayers.h"
#include "render/terrain/TerrainManager.h"
#include "render/terrain/TerrainNodeTree.h"
#include "render/terrain/TerrainRenderers.h"

#include <algorithm>
#include <cstring>

namespace
{

// Sign-extends the 4-bit field at shift, since level fields may be negative: 4 stays 4, while 15
// reads as 15 - 16 = -1.
int32 SignedField(uint32 key, int32 shift)
{
    const int32 value = int32((key >> shift) & 0xFu);
    return value >= 8 ? value - 16 : value;
}

// The drawing level of a chunk: the smaller of its level of detail and its resolution.
int32 MeshLevelOf(const TerrainChunk& chunk) { return std::min(chunk.lodResolution, chunk.resolution); }

} // namespace

CChunkRenderData::~CChunkRenderData() = default;

int32 CChunkRenderData::SetEngine(CRenderEngine* engine)
{
    if (!engine)
        return 0;
    m_pEngine = engine;
    return 1;
}

CTerrainManager* CChunkRenderData::GetTerrainManager() const
{
    return m_pEngine ? dynamic_cast<CTerrainManager*>(m_pEngine->GetManager(MANAGER_TERRAIN)) : nullptr;
}

TerrainChunk* CChunkRenderData::GetChunk() const { return m_pNode ? m_pNode->chunk : nullptr; }

CVertexBuffer* CChunkRenderData::GetLevelVertexBuffer() const
{
    return m_pLevelEntry ? m_pLevelEntry->buffer : nullptr;
}

CIndexBuffer* CChunkRenderData::GetIndexBuffer() const { return m_pIndexEntry ? m_pIndexEntry->buffer : nullptr; }

int32 CChunkRenderData::GetVertexCount() const
{
    const CVertexBuffer* buffer = GetLevelVertexBuffer();
    return buffer && buffer->GetStride() > 0 ? buffer->GetSize() / buffer->GetStride() : 0;
}

int32 CChunkRenderData::GetIndexCount() const
{
    const CIndexBuffer* buffer = GetIndexBuffer();
    return buffer && buffer->GetStride() > 0 ? buffer->GetSize() / buffer->GetStride() : 0;
}

// Returns all three buffers to the terrain manager. The pointers are cleared even when no manager
// is reachable, so a later call can't give back the same entry twice.
void CChunkRenderData::DropGeometry()
{
    CTerrainManager* terrain = GetTerrainManager();
    if (terrain) {
        terrain->ReleaseChunkVertexBuffer(m_pVertexBuffer);
        terrain->ReleaseLevelVertexBuffer(m_pLevelEntry);
        terrain->ReleaseStitchedIndexBuffer(m_pIndexEntry);
    }
    m_pVertexBuffer = nullptr;
    m_pLevelEntry = nullptr;
    m_pIndexEntry = nullptr;
}

void CChunkRenderData::Release()
{
    DropGeometry();
    m_pEngine = nullptr;
    m_pTerrain = nullptr;
    m_pNode = nullptr;
    m_LodKey = kKeyStart;
}

int32 CChunkRenderData::Build(CTerrainNode* node, CTerrainData* terrain)
{
    if (!node || !node->chunk || !terrain)
        return 0;
    m_pNode = node;
    m_pTerrain = terrain;
    // Without the flag the held buffers stay as they are, so an object taken over from another
    // chunk gets the right geometry only if its new node has the flag set.
    if (!(node->renderFlags & kGeometryChanged))
        return 1;
    node->renderFlags &= ~kGeometryChanged;
    // The index entry goes too, which makes the next GetChunkIndexBuffer fetch a list even if the
    // key comes out the same.
    DropGeometry();
    const TerrainChunk& chunk = *node->chunk;
    CTerrainManager* manager = GetTerrainManager();
    if (!manager || !chunk.HasMesh())
        return 0;
    m_pVertexBuffer = manager->AcquireChunkVertexBuffer(chunk.resolution, chunk.vertices.data());
    if (!m_pVertexBuffer)
        return 0;
    m_pLevelEntry = manager->AcquireLevelVertexBuffer(chunk.resolution);
    return m_pLevelEntry ? 1 : 0;
}

void CChunkRenderData::Reset()
{
    m_pNode = nullptr;
    m_pTerrain = nullptr;
}

// An edge can be stitched to fewer vertices but not to more, so finer neighbours are cut to the
// own level. With level 3, edge fields 15, 2, 4, 3 become 3, 2, 3, 3. Chunks that need the same
// triangles thus end up with the same key and can share one index list.
uint32 CChunkRenderData::NormalizeLodKey(uint32 key)
{
    const int32 level = SignedField(key, 0);
    for (int32 shift = 4; shift <= 16; shift += 4) {
        const uint32 field = (key >> shift) & 0xFu;
        if (field == 0xFu || level < SignedField(key, shift))
            key = (key & ~(0xFu << shift)) | ((uint32(level) & 0xFu) << shift);
    }
    if (SignedField(key, 21) < level)
        key = (key & ~0xFu) | ((key >> 21) & 0xFu);
    return key;
}

bool CChunkRenderData::ComputeLodKey(uint32& key) const
{
    if (!m_pNode || !m_pNode->chunk || !m_pTerrain)
        return false;
    const TerrainChunk& chunk = *m_pNode->chunk;
    const TerrainChunkGrid& grid = m_pTerrain->chunks;
    const int32 x = m_pNode->chunkX;
    const int32 z = m_pNode->chunkZ;
    // Clears the level only; the edge fields stay at 15, so a neighbour that is missing is later
    // taken at the own level.
    key = kKeyStart & ~0xFu;
    key |= uint32(MeshLevelOf(chunk)) & 0xFu;
    // Across x = 0, z = 0, the far x edge, the far z edge.
    const int32 neighbours[4][2] = {{x - 1, z}, {x, z - 1}, {x + 1, z}, {x, z + 1}};
    for (int32 e = 0; e < 4; ++e) {
        if (const TerrainChunk* next = grid.At(neighbours[e][0], neighbours[e][1])) {
            const int32 shift = 4 + 4 * e;
            key = (key & ~(0xFu << shift)) | ((uint32(MeshLevelOf(*next)) & 0xFu) << shift);
        }
    }
    if (chunk.orientation == 1 || chunk.orientation == 3)
        key |= 1u << 20;
    key |= (uint32(chunk.resolution) & 0xFu) << 21;
    // Level 3 on a grid of level 4, with neighbours absent, 2, 4 and 3 and the diagonal set, gives
    // 0x933233.
    key = NormalizeLodKey(key);
    return true;
}

StitchedIndexBufferEntry* CChunkRenderData::GetChunkIndexBuffer()
{
    uint32 key = 0;
    if (!ComputeLodKey(key))
        return m_pIndexEntry;
    // The entry is tested as well as the key, since DropGeometry clears the entry but leaves the
    // old key in place.
    if (m_pIndexEntry && key == m_LodKey)
        return m_pIndexEntry;
    CTerrainManager* manager = GetTerrainManager();
    if (!manager)
        return m_pIndexEntry;
    StitchedIndexBufferEntry* entry = manager->AcquireStitchedIndexBuffer(key);
    manager->ReleaseStitchedIndexBuffer(m_pIndexEntry);
    m_pIndexEntry = entry;
    // The key is stored even when no entry came back; the null entry makes the next call try
    // again.
    m_LodKey = key;
    return m_pIndexEntry;
}

CChunkRenderData9::~CChunkRenderData9() = default;

void CChunkRenderData9::GiveBackCoverage()
{
    auto* renderer =
        m_pEngine ? dynamic_cast<CTerrainRendererSplat9*>(m_pEngine->GetRenderer(RENDERER_TERRAIN)) : nullptr;
    for (const SLayer& layer : m_Layers)
        if (renderer)
            renderer->ReleaseCoverageTexture(layer.Coverage);
    m_Layers.clear();
}

void CChunkRenderData9::Release()
{
    GiveBackCoverage();
    CChunkRenderData::Release();
}

int32 CChunkRenderData9::Build(CTerrainNode* node, CTerrainData* terrain)
{
    if (!CChunkRenderData::Build(node, terrain))
        return 0;
    if (node->renderFlags & kTexturesChanged) {
        node->renderFlags &= ~kTexturesChanged;
        RebuildSplatCoverage(*node->chunk);
    }
    return 1;
}

void CChunkRenderData9::Reset()
{
    GiveBackCoverage();
    CChunkRenderData::Reset();
}

int32 CChunkRenderData9::RebuildSplatCoverage(const TerrainChunk& chunk)
{
    // The old textures go back first so this rebuild can use them again; each early return below
    // therefore leaves the object without layers.
    GiveBackCoverage();
    // Shared by every chunk; the render thread alone rebuilds coverage.
    static std::vector<SplatLayer> scratch;
    CTerrainManager* terrain = GetTerrainManager();
    if (!terrain || !terrain->HasTerrain() || BuildSplatLayers(scratch, *terrain, chunk) != 1)
        return 0;
    auto* renderer =
        m_pEngine ? dynamic_cast<CTerrainRendererSplat9*>(m_pEngine->GetRenderer(RENDERER_TERRAIN)) : nullptr;
    if (!renderer)
        return 0;
    m_Layers.reserve(scratch.size());
    constexpr int32 width = AlphaMap::kTileWidth;
    for (const SplatLayer& entry : scratch) {
        // A grid of another side (a map of another writer) would be read past its end.
        if (entry.weights.Bytes && entry.weights.Width != width)
            continue;
        CTexture* texture = renderer->AcquireCoverageTexture();
        if (!texture)
            continue;
        TEXTURE_LOCK locked;
        if (texture->Lock(0, 0, locked, nullptr) != 1 || !locked.Data) {
            renderer->ReleaseCoverageTexture(texture);
            continue;
        }
        const uint8* weights = entry.weights.Bytes.get();
        auto* rows = static_cast<uint8*>(locked.Data);
        for (int32 row = 0; row < width; ++row) {
            // The locked rows may be padded, so each one starts at a multiple of RowPitch, not of
            // the 17 texels.
            uint8* out = rows + size_t(row) * size_t(locked.RowPitch);
            for (int32 column = 0; column < width; ++column) {
                // A layer without weight bytes is still kept, with coverage 0 throughout.
                const uint32 weight = weights ? weights[row * width + column] : 0;
                // The weight in the texel's top byte, whatever its size.
                if (texture->Current.Format == CTerrainRendererSplat9::kCoverageFormat) {
                    out[column] = uint8(weight);
                } else if (texture->Current.Format == CTerrainRendererSplat9::kCoverageFormat16) {
                    const uint16 texel = uint16(weight << 8);
                    std::memcpy(out + 2 * column, &texel, sizeof(texel));
                } else {
                    // Any other format is written as 4 bytes a texel. A weight of 200 becomes 0xC8
                    // in the one-byte format, 0xC800 at 16 bits and 0xC8000000 here.
                    const uint32 texel = weight << 24;
                    std::memcpy(out + 4 * column, &texel, sizeof(texel));
                }
            }
        }
        texture->Unlock(0, 0);
        m_Layers.push_back(SLayer {entry.textureId, texture});
    }
    return 1;
}
