/*
 * Keeps the fog over unrevealed land and draws it. A reveal changes the chunk flags and counters
 * at once but only queues its rectangle; PreRender later stamps the queued rectangles into the
 * reveal texture, and RenderFog covers each visible chunk that lacks the revealed bit. Nothing is
 * allocated for the map until the fog is made active by a reset, a reveal or the public flag,
 * after which Initialise sizes everything from the terrain. The target, the counters and the map
 * sizes belong together and are replaced together, so a change to one must go through Initialise.
 */
#include "render/overlays/Undiscovered.h"

#include "render/core/ConstantsCache.h"
#include "render/core/EngineSettings.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/renderers/SpriteManager.h"
#include "render/resources/Buffer.h"
#include "render/resources/BufferManager.h"
#include "render/resources/Constant.h"
#include "render/resources/Shader.h"
#include "render/resources/ShaderDefines.h"
#include "render/resources/ShaderManager.h"
#include "render/resources/TextureManager.h"
#include "render/terrain/TerrainData.h"
#include "render/terrain/TerrainManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
CTextureManager* TexturesOf(CRenderEngine* engine)
{
    return engine != nullptr ? dynamic_cast<CTextureManager*>(engine->GetManager(MANAGER_TEXTURE)) : nullptr;
}

CBufferManager* BuffersOf(CRenderEngine* engine)
{
    return engine != nullptr ? dynamic_cast<CBufferManager*>(engine->GetManager(MANAGER_BUFFER)) : nullptr;
}

// One stamp: a 4 x 4 patch of (a, b, ox, oz, u, v), row by row.
const float kStampVertices[16][6] = {
    {0, 1, -1, 1, 0, 0},     {0, 1, 0, 1, 0.5f, 0},      {1, 1, 0, 1, 0.5f, 0},      {1, 1, 1, 1, 1, 0},
    {0, 1, -1, 0, 0, 0.5f},  {0, 1, 0, 0, 0.5f, 0.5f},   {1, 1, 0, 0, 0.5f, 0.5f},   {1, 1, 1, 0, 1, 0.5f},
    {0, 0, -1, 0, 0, 0.5f},  {0, 0, 0, 0, 0.5f, 0.5f},   {1, 0, 0, 0, 0.5f, 0.5f},   {1, 0, 1, 0, 1, 0.5f},
    {0, 0, -1, -1, 0, 1},    {0, 0, 0, -1, 0.5f, 1},     {1, 0, 0, -1, 0.5f, 1},     {1, 0, 1, -1, 1, 1},
};

} // namespace

CUndiscoveredManager::~CUndiscoveredManager()
{
    ReleaseAll();
}

CTerrainData* CUndiscoveredManager::Terrain() const
{
    auto* terrain = engine != nullptr ? dynamic_cast<CTerrainManager*>(engine->GetManager(MANAGER_TERRAIN)) : nullptr;
    return terrain != nullptr ? terrain->GetTerrainData() : nullptr;
}

// Registers the name again on each call and returns its index, so no index has to be stored;
// without a device or cache the result is -1.
int32 CUndiscoveredManager::Constant(const char* name, int32 type) const
{
    CConstantsCache* constants =
        engine != nullptr && engine->m_pDevice != nullptr ? engine->m_pDevice->GetConstantsCache() : nullptr;
    return constants != nullptr ? constants->RegisterConstant(name, type, 1) : -1;
}

// Assets load only where the pointer is still null, so a second call does not load them twice. The
// map's own resources are built here only if the fog was already active.
int32 CUndiscoveredManager::Init()
{
    Constant("cUndiscoveredStamp", CT_VECTOR);
    Constant("cUndiscovered", CT_VECTOR);
    Constant("tUndiscovered", CT_TEXTURE);
    if (engine != nullptr && engine->m_pDevice != nullptr)
        if (CShaderDefines* defines = engine->m_pDevice->GetShaderDefines())
            defines->AddDefine("STREAM_INSTANCING", "");
    if (CTextureManager* textures = TexturesOf(engine)) {
        if (stampTexture == nullptr)
            stampTexture = textures->LoadTexture(kStampTextureFile);
        if (whitePixel == nullptr)
            whitePixel = textures->LoadTexture(kWhitePixelFile);
    }
    if (shader == nullptr)
        if (auto* shaders = engine != nullptr ? dynamic_cast<CShaderManager*>(engine->GetManager(MANAGER_SHADER)) : nullptr)
            shader = shaders->LoadShader(kShaderFile, nullptr, true);
    LoadCoverTextures();
    if (active)
        Initialise();
    return 1;
}

int32 CUndiscoveredManager::Release()
{
    ReleaseAll();
    if (CTextureManager* textures = TexturesOf(engine)) {
        // The loop works on the addresses of the members so that it can null them as well; a later
        // Init then loads the textures again.
        for (CTexture** texture : {&stampTexture, &whitePixel, &coverTexture, &coverNormalTexture}) {
            if (*texture != nullptr)
                textures->ReleaseTexture(*texture);
            *texture = nullptr;
        }
    }
    return 1;
}

void CUndiscoveredManager::ApplySettings(int32* flags)
{
    (void)flags;
    LoadCoverTextures();
}

// Runs from Init and whenever settings are applied. The cover texture is loaded once and stays,
// while the normal map follows the setting: loaded when it turns on, released when it turns off.
void CUndiscoveredManager::LoadCoverTextures()
{
    CTextureManager* textures = TexturesOf(engine);
    if (textures == nullptr)
        return;
    if (coverTexture == nullptr)
        coverTexture = textures->LoadTexture(kCoverTextureFile);
    const CEngineSettings* settings = engine->m_pSettings;
    const bool normals = settings != nullptr && settings->IsGlobalNormalEnabled();
    if (normals && coverNormalTexture == nullptr) {
        coverNormalTexture = textures->LoadTexture(kCoverNormalFile);
    } else if (!normals && coverNormalTexture != nullptr) {
        textures->ReleaseTexture(coverNormalTexture);
        coverNormalTexture = nullptr;
    }
}

// Builds one index and one vertex buffer holding kStampBatchSize copies of the stamp patch, plus a
// dynamic buffer for the rectangles. One draw call can thus take a whole batch of stamps.
void CUndiscoveredManager::CreateStampBuffers()
{
    ReleaseStampBuffers();
    CBufferManager* buffers = BuffersOf(engine);
    if (buffers == nullptr)
        return;
    // A patch has 3 x 3 quads of two triangles each, so 9 x 6 = 54 indices. The indices are 16
    // bits wide: 1213 patches of 16 vertices end at index 19407, and a larger batch size has to
    // keep that last index within 65535.
    std::vector<uint16> indices;
    indices.reserve(size_t(kStampBatchSize) * 54);
    std::vector<float> vertices;
    vertices.reserve(size_t(kStampBatchSize) * 16 * 6);
    for (int32 n = 0; n < kStampBatchSize; ++n) {
        for (int32 r = 0; r < 3; ++r)
            for (int32 c = 0; c < 3; ++c) {
                // The top left corner of a quad, in a grid four vertices wide. For patch 1, row 2,
                // column 1 it is 8 + 1 + 16 = 25, which gives the triangles 25, 26, 30 and 25, 30,
                // 29.
                const int32 k = 4 * r + c + 16 * n;
                for (int32 i : {k, k + 1, k + 5, k, k + 5, k + 4})
                    indices.push_back(static_cast<uint16>(i));
            }
        for (const auto& vertex : kStampVertices)
            vertices.insert(vertices.end(), vertex, vertex + 6);
    }
    // Sizes are in bytes per stamp: 54 indices of 2 bytes are 108, 16 vertices of 24 bytes are
    // 384, and 16 copies of a 16-byte rectangle are 256. They must change with the patch layout.
    const BUFFER_DESC indexDesc {kStampBatchSize * 108, 2, 0};
    const BUFFER_DESC vertexDesc {kStampBatchSize * 384, 24, 0};
    const BUFFER_DESC instanceDesc {kStampBatchSize * 256, 16, kBufferDynamic};
    stampIndexBuffer = buffers->CreateIndexBuffer(indexDesc, indices.data());
    stampVertexBuffer = buffers->CreateVertexBuffer(vertexDesc, vertices.data());
    stampInstanceBuffer = buffers->CreateVertexBuffer(instanceDesc, nullptr);
}

// The pointers are nulled even when there is no buffer manager to destroy the buffers; the drawing
// code tests stampInstanceBuffer before it uses any of the three.
void CUndiscoveredManager::ReleaseStampBuffers()
{
    if (CBufferManager* buffers = BuffersOf(engine)) {
        buffers->DestroyIndexBuffer(stampIndexBuffer);
        buffers->DestroyVertexBuffer(stampVertexBuffer);
        buffers->DestroyVertexBuffer(stampInstanceBuffer);
    }
    stampIndexBuffer = nullptr;
    stampVertexBuffer = nullptr;
    stampInstanceBuffer = nullptr;
}

void CUndiscoveredManager::OnDeviceReset()
{
    // The reveal texture's contents are lost with the device.
    if (active)
        Initialise();
}

// Drops everything that depends on the map, including stamps still waiting to be drawn. Shader and
// textures do not depend on the map and stay. The sizes go to 0, which matches the emptied
// counters.
void CUndiscoveredManager::ReleaseAll()
{
    counters.clear();
    pendingStamps.clear();
    ReleaseStampBuffers();
    // The texture manager destroys the target it made; a plain delete is the fallback once that
    // manager can no longer be reached.
    if (revealTarget != nullptr) {
        if (CTextureManager* textures = TexturesOf(engine))
            textures->DestroyRenderTexture(revealTarget);
        else
            delete revealTarget;
        revealTarget = nullptr;
    }
    mapTilesX = mapTilesZ = mapChunksX = mapChunksZ = cellCount = 0;
}

// Rebuilds all map resources from the current terrain and ends with the whole map undiscovered.
// Without a terrain it leaves the released state: no target, no counters and sizes of 0.
void CUndiscoveredManager::Initialise()
{
    ReleaseAll();
    CTerrainData* terrain = Terrain();
    if (terrain == nullptr)
        return;
    // A chunk is 16 tiles wide and the border lies on both sides. With 20 chunks, a border of 32
    // tiles and of 2 chunks, the map is 320 - 64 = 256 tiles and 20 - 4 = 16 chunks wide.
    mapTilesX = 16 * terrain->chunks.width - 2 * terrain->borderTiles;
    mapTilesZ = 16 * terrain->chunks.height - 2 * terrain->borderTiles;
    mapChunksX = terrain->chunks.width - 2 * terrain->borderChunks;
    mapChunksZ = terrain->chunks.height - 2 * terrain->borderChunks;
    // Each factor is raised to 0 first, since two negative sizes would otherwise multiply to a
    // positive cell count.
    cellCount = std::max(mapChunksX, 0) * std::max(mapChunksZ, 0);
    revealTargetDesc = RENDERTARGET_DESC();
    revealTargetDesc.Width = mapTilesX;
    revealTargetDesc.Height = mapTilesZ;
    revealTargetDesc.ColourFormat = 5;
    // The name is a fresh UUID, so a rebuilt target does not share the name of the one before it.
    if (char* name = CreateUuidString()) {
        revealTargetDesc.Name = name;
        FreeUuidString(name);
    }
    if (CTextureManager* textures = TexturesOf(engine); textures != nullptr && mapTilesX > 0 && mapTilesZ > 0)
        revealTarget = textures->CreateRenderTexture(revealTargetDesc);
    CreateStampBuffers();
    counters.assign(static_cast<size_t>(cellCount), kCounterStart);
    Reset();
}

// Puts the fog back over the whole map: clears the reveal texture, restarts the counters and sets
// the chunk flags. The texture step is skipped when there is no target or device, but the counters
// and flags are still reset.
void CUndiscoveredManager::Reset()
{
    if (revealTarget != nullptr && engine != nullptr && engine->m_pDevice != nullptr) {
        CDirect3D* device = engine->m_pDevice;
        if (device->PushViewport() == 1) {
            if (revealTarget->Bind(0, nullptr, 0) == 1 && revealTarget->Activate() == 1)
                device->ClearColour(0);
            // Finish runs even if Bind or Activate failed, and PopViewport matches the successful
            // push above.
            revealTarget->Finish();
            device->PopViewport();
        }
    }
    std::fill(counters.begin(), counters.end(), kCounterStart);
    CTerrainData* terrain = Terrain();
    if (terrain == nullptr)
        return;
    // Both bits are cleared on all chunks, border included; the loop below then marks only the
    // chunks inside the border as undiscovered.
    for (TerrainChunk& chunk : terrain->chunks.chunks)
        chunk.flags &= ~(kUndiscovered | kRevealed);
    const int32 border = terrain->borderChunks;
    for (int32 z = border; z < terrain->chunks.height - border; ++z)
        for (int32 x = border; x < terrain->chunks.width - border; ++x)
            terrain->chunks.At(x, z)->flags |= kUndiscovered;
}

// A call with 0 does nothing. Otherwise it switches the fog on if needed, and it also retries
// Initialise when an earlier attempt left no reveal target.
void CUndiscoveredManager::Update(int32 reset)
{
    if (reset == 0)
        return;
    if (!active || revealTarget == nullptr) {
        active = true;
        Initialise();
    }
    if (counters.size() != static_cast<size_t>(cellCount))
        counters.assign(static_cast<size_t>(cellCount), kCounterStart);
    Reset();
}

// Keeps the existing reveal texture and counters when the map has the same size in tiles, and
// starts over when the size differs, is not positive or no target exists. An inactive fog is left
// alone, because it takes its sizes when it is activated.
void CUndiscoveredManager::OnTerrainChanged()
{
    if (!active)
        return;
    CTerrainData* terrain = Terrain();
    if (terrain == nullptr)
        return;
    const int32 tilesX = 16 * terrain->chunks.width - 2 * terrain->borderTiles;
    const int32 tilesZ = 16 * terrain->chunks.height - 2 * terrain->borderTiles;
    const bool sameSize = revealTargetDesc.Width == tilesX && revealTargetDesc.Height == tilesZ && tilesX > 0;
    if (!sameSize || revealTarget == nullptr)
        Initialise();
}

// Works in two steps. Chunks under the rectangle widened by the stamp margin lose the undiscovered
// bit at once; then each tile position of the rectangle itself counts down its chunk, and a chunk
// at 0 gets the revealed bit. Needs finite sizes and counters that match cellCount, which
// RevealArea checks first.
void CUndiscoveredManager::RevealChunks(const UNDISCOVERED_REVEAL_RECT& r)
{
    CTerrainData* terrain = Terrain();
    if (terrain == nullptr || mapChunksX <= 0 || mapChunksZ <= 0)
        return;
    // Map chunks count from the inner edge of the border, terrain chunks from the outer edge: with
    // a border of 2, map chunk 0 is terrain chunk 2.
    const auto mapChunk = [terrain](int32 x, int32 z) {
        return terrain->chunks.At(x + terrain->borderChunks, z + terrain->borderChunks);
    };
    // The stamp's soft margin uncovers the chunks around the rectangle.
    const auto marginChunk = [](float tiles, int32 count) {
        // Written as a negated test so that NaN also ends up at chunk 0.
        if (!(tiles > 0.0f))
            return 0;
        // The cap at 1.0e9 comes before the cast because converting a float beyond the int32 range
        // is undefined.
        return std::min(static_cast<int32>(std::min(tiles, 1.0e9f) / 16.0f), count - 1);
    };
    // With x0 = 40, a width of 16 and a margin of 32, the range runs from 8 to 88 tiles, so from
    // chunk 0 to chunk 5 if the map is that wide.
    const int32 cx0 = marginChunk(r.x0 - kStampMargin, mapChunksX);
    const int32 cx1 = marginChunk(r.x0 + r.width + kStampMargin, mapChunksX);
    const int32 cz0 = marginChunk(r.z0 - kStampMargin, mapChunksZ);
    const int32 cz1 = marginChunk(r.z0 + r.depth + kStampMargin, mapChunksZ);
    for (int32 z = cz0; z <= cz1; ++z)
        for (int32 x = cx0; x <= cx1; ++x)
            if (TerrainChunk* chunk = mapChunk(x, z))
                chunk->flags &= ~kUndiscovered;
    // Every whole tile offset of the rectangle, clipped to the map first so
    // that a huge rectangle costs no more than the map.
    const auto offsets = [](float origin, float size, int32 tiles, int32& first, int32& end) {
        // Skips the offsets left of the map: an origin of -3.5 starts at offset 4, which is
        // position 0.5.
        first = origin < 0.0f ? static_cast<int32>(std::ceil(std::min(-origin, 1.0e9f))) : 0;
        // The room up to the far edge limits the end: an origin of 250 with size 10 on 256 tiles
        // leaves 6, so offsets 0 to 5 reach positions 250 to 255. A rectangle wholly past the edge
        // gets room 0 and no offsets.
        const float room = static_cast<float>(tiles) - origin;
        const float last = std::min(size, std::max(room, 0.0f));
        end = static_cast<int32>(std::ceil(std::min(last, 1.0e9f)));
    };
    int32 i0, i1, j0, j1;
    offsets(r.x0, r.width, mapTilesX, i0, i1);
    offsets(r.z0, r.depth, mapTilesZ, j0, j1);
    for (int32 j = j0; j < j1; ++j) {
        const float z = r.z0 + static_cast<float>(j);
        for (int32 i = i0; i < i1; ++i) {
            const float x = r.x0 + static_cast<float>(i);
            if (x < 0.0f || z < 0.0f)
                continue;
            const int32 column = static_cast<int32>(x / 16.0f);
            const int32 row = static_cast<int32>(z / 16.0f);
            if (column >= mapChunksX || row >= mapChunksZ)
                continue;
            // Counters lie row by row: on a map 16 chunks wide, row 2, column 3 is index 35.
            int32& counter = counters[static_cast<size_t>(row * mapChunksX + column)];
            // Chunks in the outermost ring of the map do not count down, so they stay above 0,
            // never gain the revealed bit and keep their cover.
            const bool inner = column >= 1 && column <= mapChunksX - 2 && row >= 1 && row <= mapChunksZ - 2;
            // The start value of 256 is 16 x 16, one count for each tile of a chunk. Positions are
            // counted, not remembered, so overlapping rectangles each lower the counter; the test
            // for 0 stops it from going negative.
            if (counter != 0 && inner)
                --counter;
            TerrainChunk* chunk = mapChunk(column, row);
            if (chunk != nullptr && counter == 0) {
                // The revealed bit is what takes the chunk out of RenderFog.
                chunk->flags &= ~kUndiscovered;
                chunk->flags |= kRevealed;
            }
        }
    }
}

// The first reveal also activates the fog. If any resource is lacking, the whole command is
// dropped, because flags without stamps would let the chunk state and the texture drift apart.
void CUndiscoveredManager::RevealArea(const UNDISCOVERED_REVEAL_RECT* rectangles, int32 count)
{
    ++revealCallsThisFrame;
    if (!active) {
        active = true;
        Initialise();
    }
    if (rectangles == nullptr || shader == nullptr || stampInstanceBuffer == nullptr || revealTarget == nullptr ||
        Terrain() == nullptr || counters.size() != static_cast<size_t>(cellCount))
        return;
    for (int32 i = 0; i < count; ++i) {
        const UNDISCOVERED_REVEAL_RECT& r = rectangles[i];
        // A size that is not positive or not finite reveals nothing.
        if (!(r.width > 0.0f) || !(r.depth > 0.0f) || !std::isfinite(r.width) || !std::isfinite(r.depth) ||
            !std::isfinite(r.x0) || !std::isfinite(r.z0))
            continue;
        RevealChunks(r);
        // Queued by value, so the caller's array is not needed once this returns.
        pendingStamps.push_back(r);
    }
}

void CUndiscoveredManager::PreRender()
{
    // The device draws only inside the frame's scene: the stamps of the
    // commands wait for it.
    if (!pendingStamps.empty())
        DrawPendingStamps();
}

// Draws all queued rectangles into the reveal texture, with the viewport pushed before and popped
// after.
void CUndiscoveredManager::DrawPendingStamps()
{
    CDirect3D* device = engine != nullptr ? engine->m_pDevice : nullptr;
    std::vector<UNDISCOVERED_REVEAL_RECT> stamps;
    // The queue is emptied before the checks, so stamps that cannot be drawn now are dropped and
    // not tried again next frame.
    stamps.swap(pendingStamps);
    if (device == nullptr || shader == nullptr || stampInstanceBuffer == nullptr || revealTarget == nullptr ||
        device->PushViewport() != 1)
        return;
    if (revealTarget->Bind(0, nullptr, 0) != 1 || revealTarget->Activate() != 1) {
        // The viewport is already pushed at this point, so this exit has to finish the target and
        // pop it as well.
        revealTarget->Finish();
        device->PopViewport();
        return;
    }
    Viewport viewport;
    // Leaves a rim of one texel untouched: on 256 tiles the stamps reach texels 1 to 254, and 0
    // and 255 keep their cleared value.
    viewport.X = 1;
    viewport.Y = 1;
    viewport.Width = static_cast<uint32>(std::max(mapTilesX - 2, 0));
    viewport.Height = static_cast<uint32>(std::max(mapTilesZ - 2, 0));
    device->SetViewport(viewport);
    if (CConstantsCache* constants = device->GetConstantsCache()) {
        // Neither division can be by zero, since a reveal target is only created when both tile
        // counts are positive.
        const float stamp[4] = {1.0f / static_cast<float>(mapTilesX), 1.0f / static_cast<float>(mapTilesZ),
                                static_cast<float>(kStampMargin), 0.0f};
        constants->SetVectorsIfDifferent(Constant("cUndiscoveredStamp", CT_VECTOR), stamp, 1);
        constants->SetTexture(kConstantTexture0, stampTexture);
    }
    stampIndexBuffer->Bind();
    // 3000 stamps go out as batches of 1213, 1213 and 574.
    for (size_t first = 0; first < stamps.size(); first += kStampBatchSize) {
        const int32 count = static_cast<int32>(std::min(stamps.size() - first, size_t(kStampBatchSize)));
        // Each batch writes from the start of the same buffer, so it has to be drawn before the
        // next one locks it.
        auto* queued = static_cast<float*>(stampInstanceBuffer->Lock(0, 0));
        if (queued == nullptr)
            break;
        // The rectangle stands in each of the stamp's 16 vertices.
        for (int32 n = 0; n < count; ++n)
            for (int32 v = 0; v < 16; ++v)
                std::memcpy(queued + (size_t(n) * 16 + size_t(v)) * 4, &stamps[first + size_t(n)], 16);
        stampInstanceBuffer->Unlock();
        DrawStamps(count);
    }
    revealTarget->Finish();
    device->PopViewport();
}

// Draws the first count patches of the static buffers with the rectangles just written. The caller
// must have bound the index buffer and the target and checked shader, device and buffers.
void CUndiscoveredManager::DrawStamps(int32 count)
{
    CDirect3D* device = engine->m_pDevice;
    const int32 passes = shader->BeginTechnique(kStampTechnique);
    for (int32 pass = 0; pass < passes; ++pass) {
        if (shader->BeginPass(pass, 1) != 1)
            continue;
        // Both streams advance per vertex, patch corner in the first and rectangle in the second,
        // which is why the rectangle is repeated 16 times instead of being stepped per instance.
        CVertexBuffer* streams[2] = {stampVertexBuffer, stampInstanceBuffer};
        device->SetVertexBuffers(streams, 2, 0);
        // Two stamps take 108 indices and 32 vertices.
        device->DrawIndexed(PT_TRIANGLELIST, 54u * static_cast<uint32>(count), 0, 16u * static_cast<uint32>(count), 0,
                            1, 0);
        shader->EndPass();
    }
    shader->EndTechnique();
    // Counts stamps, not draw calls, so a technique with several passes does not raise it further.
    m_StampsDrawn += count;
}

// Needs neither an active fog nor a reveal target: without a terrain the map size is given as 1 x
// 1, and without a target the white pixel takes the place of the reveal texture.
void CUndiscoveredManager::SetShaderConstants()
{
    CDirect3D* device = engine != nullptr ? engine->m_pDevice : nullptr;
    CConstantsCache* constants = device != nullptr ? device->GetConstantsCache() : nullptr;
    if (constants == nullptr)
        return;
    const bool terrain = Terrain() != nullptr;
    const float fog[4] = {terrain ? static_cast<float>(mapTilesX) : 1.0f, terrain ? static_cast<float>(mapTilesZ) : 1.0f,
                          16.0f, 0.0f};
    constants->SetVectorsIfDifferent(Constant("cUndiscovered", CT_VECTOR), fog, 1);
    // Set on each call because Initialise may have replaced the target since the last one.
    revealTexture.m_pTarget = revealTarget;
    constants->SetTexture(Constant("tUndiscovered", CT_TEXTURE), revealTarget != nullptr ? &revealTexture : whitePixel);
}

// Gathers one sprite per visible chunk still to be covered and sends them as a single batch. The
// constants are set before the test for an empty list, so they are up to date even when nothing is
// covered.
void CUndiscoveredManager::RenderFog()
{
    CTerrainData* terrain = Terrain();
    if (terrain == nullptr || !active || shader == nullptr || revealTarget == nullptr)
        return;
    SetShaderConstants();
    coverInstances.clear();
    coverInstances.reserve(terrain->visibleNodes.size() * 4);
    for (const CTerrainNode* node : terrain->visibleNodes) {
        // Only the revealed bit counts here. A chunk that merely lost its undiscovered bit through
        // the stamp margin still gets a cover.
        if (node->chunk == nullptr || (node->chunk->flags & kRevealed))
            continue;
        coverInstances.insert(coverInstances.end(), {node->boxMin.x, 0.0f, node->boxMin.z, 1.0f});
    }
    auto* sprites = dynamic_cast<CSpriteManager*>(engine->GetManager(MANAGER_SPRITE));
    if (coverInstances.empty() || sprites == nullptr)
        return;
    // Points into coverInstances, so the vector must not change before RenderBatch returns. Four
    // floats make a sprite: 12 floats are 3 covers.
    const SPRITE_CHUNK chunk {static_cast<int32>(coverInstances.size() / 4), coverInstances.data()};
    SPRITE_BATCH batch;
    batch.Shader = shader;
    batch.SpriteTexture = coverTexture;
    batch.NormalTexture = coverNormalTexture;
    batch.Technique = kCoverTechnique;
    batch.FloatsPerSprite = 4;
    batch.Chunks = &chunk;
    batch.ChunkCount = 1;
    sprites->RenderBatch(&batch, false);
    m_CoversDrawn += chunk.Count;
}

void CUndiscoveredRenderer::Render()
{
    // The fog is drawn only in passes with bit 0 set, so other passes leave it out.
    if (m_Engine == nullptr || !(m_Engine->GetPassFlags() & 1u))
        return;
    auto* fog = dynamic_cast<CUndiscoveredManager*>(m_Engine->GetManager(MANAGER_UNDISCOVERED));
    auto* terrain = dynamic_cast<CTerrainManager*>(m_Engine->GetManager(MANAGER_TERRAIN));
    const CTerrainData* data = terrain != nullptr ? terrain->GetTerrainData() : nullptr;
    if (fog != nullptr && data != nullptr && !data->visibleNodes.empty())
        fog->RenderFog();
}
