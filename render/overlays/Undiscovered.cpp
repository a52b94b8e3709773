#include "render/overlays/Undiscovered.h"

#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/resources/TextureManager.h"
#include "render/terrain/TerrainData.h"
#include "render/terrain/TerrainManager.h"

#include <algorithm>
#include <cmath>

namespace
{
CTextureManager* TexturesOf(CRenderEngine* engine)
{
    return engine != nullptr ? dynamic_cast<CTextureManager*>(engine->GetManager(MANAGER_TEXTURE)) : nullptr;
}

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

int32 CUndiscoveredManager::Init()
{
    // TODO: the stamp and cover effects, textures and buffers are not made
    // yet; the reveal texture is cleared but not stamped (the issue "Influence
    // areas and coloured tiles, the fog over undiscovered land, and the minimap").
    if (active)
        Initialise();
    return 1;
}

int32 CUndiscoveredManager::Release()
{
    ReleaseAll();
    return 1;
}

void CUndiscoveredManager::OnDeviceReset()
{
    // The reveal texture's contents are lost with the device.
    if (active)
        Initialise();
}

void CUndiscoveredManager::ReleaseAll()
{
    counters.clear();
    if (revealTarget != nullptr) {
        if (CTextureManager* textures = TexturesOf(engine))
            textures->DestroyRenderTexture(revealTarget);
        else
            delete revealTarget;
        revealTarget = nullptr;
    }
    mapTilesX = mapTilesZ = mapChunksX = mapChunksZ = cellCount = 0;
}

void CUndiscoveredManager::Initialise()
{
    ReleaseAll();
    CTerrainData* terrain = Terrain();
    if (terrain == nullptr)
        return;
    mapTilesX = 16 * terrain->chunks.width - 2 * terrain->borderTiles;
    mapTilesZ = 16 * terrain->chunks.height - 2 * terrain->borderTiles;
    mapChunksX = terrain->chunks.width - 2 * terrain->borderChunks;
    mapChunksZ = terrain->chunks.height - 2 * terrain->borderChunks;
    cellCount = std::max(mapChunksX, 0) * std::max(mapChunksZ, 0);
    revealTargetDesc = RENDERTARGET_DESC();
    revealTargetDesc.Width = mapTilesX;
    revealTargetDesc.Height = mapTilesZ;
    revealTargetDesc.ColourFormat = 5;
    if (char* name = CreateUuidString()) {
        revealTargetDesc.Name = name;
        FreeUuidString(name);
    }
    if (CTextureManager* textures = TexturesOf(engine); textures != nullptr && mapTilesX > 0 && mapTilesZ > 0)
        revealTarget = textures->CreateRenderTexture(revealTargetDesc);
    counters.assign(static_cast<size_t>(cellCount), kCounterStart);
    Reset();
}

void CUndiscoveredManager::Reset()
{
    if (revealTarget != nullptr && engine != nullptr && engine->m_pDevice != nullptr) {
        CDirect3D* device = engine->m_pDevice;
        if (device->PushViewport() == 1) {
            if (revealTarget->Bind(0, nullptr, 0) == 1 && revealTarget->Activate() == 1)
                device->ClearColour(0);
            revealTarget->Finish();
            device->PopViewport();
        }
    }
    std::fill(counters.begin(), counters.end(), kCounterStart);
    CTerrainData* terrain = Terrain();
    if (terrain == nullptr)
        return;
    for (TerrainChunk& chunk : terrain->chunks.chunks)
        chunk.flags &= ~(kUndiscovered | kRevealed);
    const int32 border = terrain->borderChunks;
    for (int32 z = border; z < terrain->chunks.height - border; ++z)
        for (int32 x = border; x < terrain->chunks.width - border; ++x)
            terrain->chunks.At(x, z)->flags |= kUndiscovered;
}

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

void CUndiscoveredManager::RevealChunks(const UNDISCOVERED_REVEAL_RECT& r)
{
    CTerrainData* terrain = Terrain();
    if (terrain == nullptr || mapChunksX <= 0 || mapChunksZ <= 0)
        return;
    const auto mapChunk = [terrain](int32 x, int32 z) {
        return terrain->chunks.At(x + terrain->borderChunks, z + terrain->borderChunks);
    };
    // The stamp's soft margin uncovers the chunks around the rectangle.
    const auto marginChunk = [](float tiles, int32 count) {
        if (!(tiles > 0.0f))
            return 0;
        return std::min(static_cast<int32>(std::min(tiles, 1.0e9f) / 16.0f), count - 1);
    };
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
        first = origin < 0.0f ? static_cast<int32>(std::ceil(std::min(-origin, 1.0e9f))) : 0;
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
            int32& counter = counters[static_cast<size_t>(row * mapChunksX + column)];
            const bool inner = column >= 1 && column <= mapChunksX - 2 && row >= 1 && row <= mapChunksZ - 2;
            if (counter != 0 && inner)
                --counter;
            TerrainChunk* chunk = mapChunk(column, row);
            if (chunk != nullptr && counter == 0) {
                chunk->flags &= ~kUndiscovered;
                chunk->flags |= kRevealed;
            }
        }
    }
}

void CUndiscoveredManager::RevealArea(const UNDISCOVERED_REVEAL_RECT* rectangles, int32 count)
{
    ++revealCallsThisFrame;
    if (!active) {
        active = true;
        Initialise();
    }
    if (rectangles == nullptr || revealTarget == nullptr || Terrain() == nullptr)
        return;
    for (int32 i = 0; i < count; ++i) {
        const UNDISCOVERED_REVEAL_RECT& r = rectangles[i];
        // A size that is not positive or not finite reveals nothing.
        if (!(r.width > 0.0f) || !(r.depth > 0.0f) || !std::isfinite(r.width) || !std::isfinite(r.depth) ||
            !std::isfinite(r.x0) || !std::isfinite(r.z0))
            continue;
        RevealChunks(r);
    }
}

void CUndiscoveredRenderer::Render()
{
    // TODO: least form: the cover is drawn with the fog's effect (the issue
    // "Influence areas and coloured tiles, the fog over undiscovered land, and the minimap").
}
