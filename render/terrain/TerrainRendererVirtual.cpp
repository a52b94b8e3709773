/*
 * Composes a small top-down image of the ground around the point the camera looks at, on the
 * processor, and shows it as a screen overlay before the normal splat drawing. RenderMain locks
 * the image, turns the camera's distance to the ground into a level and calls
 * ComposeVirtualTexture, which works out the visible region and passes it tile by tile to
 * ComposeVirtualTile and ComposeVirtualTileLayers. These share the region, origin, texel size and
 * bit pointer through members, so they give meaningful results only within such a call. The ground
 * texels come from processor copies that are loaded on first need and kept until release.
 */
#include "engine/services/FreeingObjectPool.h"
#include "render/config/Camera.h"
#include "render/core/RenderEngine.h"
#include "render/environment/CameraManager.h"
#include "render/output/GUIManager.h"
#include "render/resources/Texture.h"
#include "render/resources/TextureManager.h"
#include "render/resources/d3d10/Texture10.h"
#include "render/terrain/TerrainData.h"
#include "render/terrain/TerrainManager.h"
#include "render/terrain/TerrainRenderers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

CTextureManager* TexturesOf(CRenderEngine* engine)
{
    return engine ? dynamic_cast<CTextureManager*>(engine->GetManager(MANAGER_TEXTURE)) : nullptr;
}

// Shifts by more than 31 are undefined: every shift is clamped.
int32 ClampShift(int32 shift) { return std::clamp(shift, 0, 31); }

// The smallest power of two at or above the size.
float PowerOfTwoAtLeast(float size)
{
    // Written as a negated comparison so that NaN also gives 1. Above that, 768 has a logarithm of
    // about 9.58, which is rounded up to 10 and gives 1024.
    if (!(size > 1.0f))
        return 1.0f;
    return std::exp2(std::ceil(std::log2(size)));
}

// Channel 0 is the lowest byte, blue in 0xAARRGGBB, and channel 3 is alpha.
uint32 Channel(uint32 texel, int32 c) { return (texel >> (8 * c)) & 0xFFu; }

// Texel (x, z) of a mip of the side, wrapped.
uint32 WrappedTexel(const std::vector<uint32>& mip, int32 side, int32 x, int32 z)
{
    x %= side;
    z %= side;
    // The remainder keeps the sign of the dividend: with a side of 64, x = -1 stays -1 and becomes
    // 63 here.
    if (x < 0)
        x += side;
    if (z < 0)
        z += side;
    return mip[size_t(z) * size_t(side) + size_t(x)];
}

// The four texels around (u, v), wrapped, in 8-bit fractions.
uint32 BilinearTexel(const std::vector<uint32>& mip, int32 side, float u, float v)
{
    const int32 x = int32(std::floor(u));
    const int32 z = int32(std::floor(v));
    // Rounding down with floor keeps the fraction positive for negative coordinates as well: u =
    // -0.25 gives x = -1 and a fraction of 192.
    const uint32 fx = uint32((u - float(x)) * 256.0f) & 0xFFu;
    const uint32 fz = uint32((v - float(z)) * 256.0f) & 0xFFu;
    const uint32 t00 = WrappedTexel(mip, side, x, z);
    const uint32 t10 = WrappedTexel(mip, side, x + 1, z);
    const uint32 t01 = WrappedTexel(mip, side, x, z + 1);
    const uint32 t11 = WrappedTexel(mip, side, x + 1, z + 1);
    uint32 result = 0;
    for (int32 c = 0; c < 4; ++c) {
        // The four weights add up to 65536, which the shift by 16 divides out again. With fx = 64
        // and fz = 0, neighbours of 0 and 200 give 200 * 64 * 256 >> 16 = 50. The largest sum, 255
        // * 65536, fits into 32 bits.
        const uint32 value = (Channel(t00, c) * (256 - fx) * (256 - fz) + Channel(t10, c) * fx * (256 - fz) +
                              Channel(t01, c) * (256 - fx) * fz + Channel(t11, c) * fx * fz) >>
                             16;
        result |= std::min(value, 255u) << (8 * c);
    }
    return result;
}

} // namespace

struct CTerrainRendererVirtual::SPool
{
    CFreeingObjectPool<TERRAIN_TEXTURE> m_Records {128};
};

CTerrainRendererVirtual::CTerrainRendererVirtual(int32 mode) : CTerrainRendererSplat9(mode), m_pTexturePool(new SPool) {}

CTerrainRendererVirtual::~CTerrainRendererVirtual()
{
    // The records live in the pool's blocks, so they go back before the pool is deleted.
    ReleaseTerrainTextures();
    if (CTextureManager* textures = TexturesOf(GetEngine()); textures && m_pComposition)
        textures->ReleaseTexture(m_pComposition);
    m_pComposition = nullptr;
    delete m_pTexturePool;
}

int32 CTerrainRendererVirtual::Release()
{
    // The composition texture is not released here but kept until the destructor. The emptied map
    // makes the next composition load the copies again.
    ReleaseTerrainTextures();
    return CTerrainRendererSplat9::Release();
}

void CTerrainRendererVirtual::ReleaseTerrainTextures()
{
    for (auto& [id, records] : m_TerrainTextures) {
        (void)id;
        for (TERRAIN_TEXTURE*& record : records) {
            if (!record)
                continue;
            // Emptied before going back to the pool, which frees the texel memory and leaves no
            // old sizes in the record.
            record->Mips.clear();
            record->Size = 0;
            record->MipCount = 0;
            m_pTexturePool->m_Records.Free(record);
            record = nullptr;
        }
    }
    m_TerrainTextures.clear();
}

void CTerrainRendererVirtual::LoadTerrainTextures()
{
    // Starts from an empty map, as the entries are overwritten below and records still held in
    // them would never return to the pool.
    ReleaseTerrainTextures();
    const CTerrainManager* terrain = GetTerrainManager();
    if (!terrain)
        return;
    for (const auto& [id, ground] : terrain->GetGroundTextures().GetEntries()) {
        std::array<TERRAIN_TEXTURE*, 3>& records = m_TerrainTextures[uint16(id)];
        records = {nullptr, nullptr, nullptr};
        const std::string* files[3] = {&ground.diffuseTexture, &ground.normalTexture, &ground.parallaxTexture};
        for (int32 kind = 0; kind < 3; ++kind) {
            TERRAIN_TEXTURE* record = m_pTexturePool->m_Records.Allocate();
            if (!record)
                continue;
            // Only an empty name makes this fail and leaves the entry null. A file that does not
            // load still keeps a record, with a mip count of 0, so users must check both.
            if (LoadTerrainTexture(*files[kind], *record) != 1) {
                m_pTexturePool->m_Records.Free(record);
                continue;
            }
            records[size_t(kind)] = record;
        }
    }
}

int32 CTerrainRendererVirtual::LoadTerrainTexture(const std::string& name, TERRAIN_TEXTURE& slot)
{
    // Cleared first because the early returns below leave the record as it is here, and an empty
    // record is how a failed load is recognised.
    slot.Size = 0;
    slot.MipCount = 0;
    slot.Mips.clear();
    if (name.empty())
        return 0;
    CTextureManager* textures = TexturesOf(GetEngine());
    if (!textures)
        return 1;
    // A processor-readable copy in the four-channel 8-bit format, full chain.
    TEXTURE_DESC description;
    description.Type = 1;
    description.MipLevels = -1;
    description.Usage = 8;
    description.Format = 5;
    description.Streamed = 0;
    CTexture* texture = textures->LoadTextureUnregistered(name.c_str(), description);
    if (!texture)
        return 1;
    const int32 width = texture->Current.Width;
    const int32 height = texture->Current.Height;
    // The copy is square with the shorter side, so a 256 x 128 texture is taken as 128 x 128.
    // Negative sizes become 0 and leave the record empty.
    const uint32 size = uint32(std::max(std::min(width, height), 0));
    if (size > 0) {
        slot.Size = size;
        slot.MipCount = texture->Current.MipLevels > 0 ? uint32(texture->Current.MipLevels)
                                                       : uint32(std::floor(std::log2(double(size)))) + 1;
        // Limits the count to the levels down to a side of 1: a size of 256 allows 9. Larger
        // levels would only repeat the side of 1.
        slot.MipCount = std::min(slot.MipCount, uint32(std::floor(std::log2(double(size)))) + 1);
        slot.Mips.resize(slot.MipCount);
        for (uint32 level = 0; level < slot.MipCount; ++level) {
            TEXTURE_LOCK locked;
            // The tenth front's plain lock is for writing: its copy is read through a read lock.
            auto* tenth = dynamic_cast<CTexture10*>(texture);
            const int32 result = tenth ? tenth->LockRegion(level, 0, locked, CTexture10::kRead, 0, 0, 0, 0, 0, 0, 0)
                                       : texture->Lock(level, 0, locked, nullptr);
            // The level stays an empty vector while the other levels are still read; the
            // composition checks the size before it uses one.
            if (result != 1 || !locked.Data)
                continue;
            const uint32 side = std::max(size >> level, 1u);
            std::vector<uint32>& mip = slot.Mips[level];
            mip.resize(size_t(side) * side);
            // The texture's last row first.
            for (uint32 row = 0; row < side; ++row) {
                // With a side of 4, row 0 comes from source row 3. The source is stepped by its
                // row pitch, which may be larger than the row's texels, while the copy is tightly
                // packed.
                const auto* from = static_cast<const uint8*>(locked.Data) + size_t(side - 1 - row) * size_t(locked.RowPitch);
                std::memcpy(&mip[size_t(row) * side], from, size_t(side) * 4);
            }
            texture->Unlock(level, 0);
        }
    }
    textures->ReleaseTexture(texture);
    return 1;
}

const TERRAIN_TEXTURE* CTerrainRendererVirtual::GetTerrainTexture(uint16 id) const
{
    const auto found = m_TerrainTextures.find(id);
    // Entry 0 is the diffuse copy. The result is null for an unknown id as well as for a texture
    // without a diffuse name.
    return found == m_TerrainTextures.end() ? nullptr : found->second[0];
}

int32 CTerrainRendererVirtual::ComposeVirtualTexture(float originX, float originZ, float level, uint8* bits,
                                                     int32 pitch)
{
    if (m_TerrainTextures.empty())
        LoadTerrainTextures();
    const CTerrainManager* manager = GetTerrainManager();
    const CTerrainData* terrain = manager && manager->HasTerrain() ? manager->GetTerrainData() : nullptr;
    // Besides missing input, this turns away infinite and NaN values, which cannot be converted to
    // the integers needed below.
    if (!bits || !terrain || !std::isfinite(originX) || !std::isfinite(originZ) || !std::isfinite(level))
        return 0;
    m_pBits = bits;
    m_Pitch = pitch;
    // Levels past 30 would make shifts of 32 and more.
    m_Zoom = 1 << ClampShift(int32(std::ceil(level)));
    const float size = PowerOfTwoAtLeast(std::max(terrain->sizeX, terrain->sizeZ));
    const float tilesAcross = size / 16.0f;
    // The image shows one part in m_Zoom of the padded terrain size. At size 1024 and level 2.3
    // the level rounds up to 3, the zoom is 8, the region 128 units and one of the 128 texels
    // covers 1 unit.
    m_Region = size / float(m_Zoom);
    m_Texel = m_Region / float(kCompositionSize);
    const int32 n = int32(std::ceil(tilesAcross / float(m_Zoom)));
    // Tiles are 16 units wide: at size 1024 there are 64 across, and an origin of 0.25 starts at
    // tile 16.
    const int32 x0 = int32(tilesAcross * originX);
    const int32 z0 = int32(tilesAcross * originZ);
    m_OriginX = size * originX;
    m_OriginZ = size * originZ;
    const int32 tilesX = terrain->chunks.width - 2 * terrain->borderChunks;
    const int32 tilesZ = terrain->chunks.height - 2 * terrain->borderChunks;
    // The end is inclusive because an origin inside a tile makes the region touch n + 1 tiles.
    // When the origin lies on a tile edge, ComposeVirtualTile drops the extra one.
    for (int32 z = z0; z <= std::min(z0 + n, tilesZ); ++z)
        for (int32 x = x0; x <= std::min(x0 + n, tilesX); ++x)
            ComposeVirtualTile(x, z);
    return 1;
}

void CTerrainRendererVirtual::ComposeVirtualTile(int32 x, int32 z)
{
    const CTerrainManager* manager = GetTerrainManager();
    const CTerrainData* terrain = manager ? manager->GetTerrainData() : nullptr;
    if (!terrain || !(m_Region > 0.0f))
        return;
    // Edges are fractions of the region, 0 to 1 across the image. A tile that only touches an edge
    // covers no pixel and is dropped below.
    const float left = (16.0f * float(x) - m_OriginX) / m_Region;
    const float right = (16.0f * float(x) + 16.0f - m_OriginX) / m_Region;
    const float nearEdge = (16.0f * float(z) - m_OriginZ) / m_Region;
    const float farEdge = (16.0f * float(z) + 16.0f - m_OriginZ) / m_Region;
    if (left >= 1.0f || nearEdge >= 1.0f || right <= 0.0f || farEdge <= 0.0f)
        return;
    const float pixels = float(kCompositionSize);
    // A tile's right edge and its neighbour's left edge are the same position and round to the
    // same pixel, so tiles meet without gap or overlap.
    int32 x0 = int32(std::floor(pixels * left + 0.5f));
    int32 x1 = int32(std::floor(pixels * right + 0.5f));
    int32 z0 = int32(std::floor(pixels * nearEdge + 0.5f));
    int32 z1 = int32(std::floor(pixels * farEdge + 0.5f));
    // Must be taken before x0 is clamped. With an origin of 264 and a region of 128, tile 16
    // starts at pixel -8; its first visible pixel then lies 8 units inside the tile, and it fills
    // pixels 0 to 7.
    const float offsetX = x0 < 0 ? float(-x0) * m_Texel : 0.0f;
    const float offsetZ = z0 < 0 ? float(-z0) * m_Texel : 0.0f;
    x0 = std::max(x0, 0);
    z0 = std::max(z0, 0);
    x1 = std::min(x1, kCompositionSize);
    z1 = std::min(z1, kCompositionSize);
    // Tile numbers count playable chunks, while the chunk grid also holds the border, which is
    // added here.
    ComposeVirtualTileLayers(x + terrain->borderChunks, z + terrain->borderChunks, x0, z0, x1, z1, offsetX, offsetZ);
}

int32 CTerrainRendererVirtual::SampleWeight(const uint8* weights, float x, float z)
{
    constexpr int32 side = AlphaMap::kTileWidth;
    x = std::clamp(x, 0.0f, float(side - 1));
    z = std::clamp(z, 0.0f, float(side - 1));
    // Capped at side - 2 so that the neighbour at ix + 1 exists. At x = 16 this gives ix = 15 with
    // a fraction of 256, which takes cell 16 alone.
    const int32 ix = std::min(int32(x), side - 2);
    const int32 iz = std::min(int32(z), side - 2);
    const int32 fx = std::clamp(int32((x - float(ix)) * 256.0f), 0, 256);
    const int32 fz = std::clamp(int32((z - float(iz)) * 256.0f), 0, 256);
    const auto at = [weights](int32 cx, int32 cz) { return int32(weights[cz * side + cx]); };
    return (at(ix, iz) * (256 - fx) * (256 - fz) + at(ix + 1, iz) * fx * (256 - fz) + at(ix, iz + 1) * (256 - fx) * fz +
            at(ix + 1, iz + 1) * fx * fz) >>
           16;
}

uint32 CTerrainRendererVirtual::BlendLayerTexel(uint32 pixel, uint32 colour, int32 weight)
{
    // Texel alpha shifts the point at which a layer appears. An alpha of 255 leaves 6 * weight, so
    // a weight of 43 already covers fully; an alpha of 0 shows nothing until the weight reaches
    // 213. A weight of 255 covers at any alpha.
    const int32 w = 5 * int32(Channel(colour, 3)) + 6 * weight - 1275;
    uint32 result = pixel;
    if (w >= 255) {
        result = colour;
    } else if (w > 0) {
        result = pixel & 0xFF000000u;
        for (int32 c = 0; c < 3; ++c) {
            // With alpha 128 and weight 127, w is 640 + 762 - 1275 = 127, and a channel of 100
            // under one of 200 becomes (100 * 128 + 200 * 127) / 256 = 149.
            const uint32 mixed = (Channel(pixel, c) * uint32(255 - w) + Channel(colour, c) * uint32(w)) / 256;
            result |= mixed << (8 * c);
        }
    }
    return result | 0xFF000000u;
}

int32 CTerrainRendererVirtual::ComposeVirtualTileLayers(int32 chunkX, int32 chunkZ, int32 x0, int32 z0, int32 x1,
                                                        int32 z1, float offsetX, float offsetZ)
{
    const CTerrainManager* manager = GetTerrainManager();
    const CTerrainData* terrain = manager ? manager->GetTerrainData() : nullptr;
    const TerrainChunk* chunk = terrain ? terrain->chunks.At(chunkX, chunkZ) : nullptr;
    // The bit pointer is set only during a composition, so a call outside one does nothing. Empty
    // rectangles from tiles narrower than a pixel also end here.
    if (!chunk || !m_pBits || x0 >= x1 || z0 >= z1)
        return 1;
    if (!BuildSplatLayers(m_Layers, *manager, *chunk) || m_Layers.empty())
        return 1;
    const float scale = manager->GetGroundTextures().GetTextureScale();
    for (size_t i = 0; i < m_Layers.size(); ++i) {
        const SplatLayer& layer = m_Layers[i];
        const TERRAIN_TEXTURE* record = GetTerrainTexture(layer.textureId);
        // The width check matters because SampleWeight indexes with a fixed row length of
        // AlphaMap::kTileWidth and knows nothing of the real size.
        if (!record || record->MipCount == 0 || record->Mips.empty() || !layer.weights.Bytes ||
            layer.weights.Width != AlphaMap::kTileWidth)
            continue;
        // Texels per ground-texture repeat at this zoom; at least one.
        int32 o = std::max(int32(scale / m_Texel), 1);
        const int32 a = int32(std::floor(std::log2(float(o)) + 0.5f));
        const int32 b = int32(std::floor(std::log2(float(record->Size)) + 0.5f)) - a;
        // Picks the mip whose side is nearest to one repeat in the image. A 256 texture with 9
        // mips and 64 texels per repeat has a = 6 and so mip 2, whose side is 64.
        int32 mip = int32(record->MipCount) - a - 1;
        float step = 1.0f;
        float coordinateScale = 1.0f;
        bool bilinear = false;
        // The repeat is larger than the texture, so mip 0 is magnified. For a 64 texture with 7
        // mips and 256 texels per repeat, mip is -2 and b is -2: each pixel advances a quarter
        // texel, and filtering smooths the steps.
        if (mip < 0) {
            mip = 0;
            bilinear = true;
            coordinateScale = 1.0f / float(1u << ClampShift(-b));
            step = coordinateScale;
            o >>= ClampShift(-b);
        } else if (mip >= int32(record->MipCount)) {
            mip = int32(record->MipCount) - 1;
            coordinateScale = 1.0f / float(1u << ClampShift(b));
            step = coordinateScale;
            o <<= ClampShift(b);
        }
        const std::vector<uint32>& image = record->Mips[size_t(mip)];
        const int32 side = int32(std::max(record->Size >> mip, 1u));
        // A far camera can leave no texel per repeat: the layer is left out.
        if (o <= 0 || image.size() < size_t(side) * size_t(side))
            continue;
        const float u0 = offsetX * float(o) / scale * coordinateScale;
        const float v0 = offsetZ * float(o) / scale * coordinateScale;
        for (int32 z = z0; z < z1; ++z) {
            auto* row = reinterpret_cast<uint32*>(m_pBits + size_t(z) * size_t(m_Pitch));
            const float v = v0 + float(z - z0) * step;
            const float wz = offsetZ + float(z - z0) * m_Texel;
            for (int32 x = x0; x < x1; ++x) {
                const float u = u0 + float(x - x0) * step;
                const uint32 colour = bilinear ? BilinearTexel(image, side, u, v)
                                               : WrappedTexel(image, side, int32(u) % o, int32(v) % o);
                // The first layer replaces the pixel without looking at its weights; later ones
                // blend over the result, so the layer order must be kept.
                if (i == 0) {
                    row[x] = colour;
                    continue;
                }
                // The weights are spaced one world unit apart, 17 over a 16 unit tile, so the
                // position inside the tile serves directly as weight coordinate.
                const float wx = offsetX + float(x - x0) * m_Texel;
                row[x] = BlendLayerTexel(row[x], colour, SampleWeight(layer.weights.Bytes.get(), wx, wz));
            }
        }
    }
    return 1;
}

void CTerrainRendererVirtual::RenderMain(CTerrainData& terrain, const std::vector<CTerrainNode*>& nodes)
{
    CRenderEngine* engine = GetEngine();
    CTextureManager* textures = TexturesOf(engine);
    // Made on first use; if creation fails it is tried again at the next call, and only the
    // overlay is missing meanwhile.
    if (!m_pComposition && textures) {
        TEXTURE_DESC description;
        description.Type = 1;
        description.Width = kCompositionSize;
        description.Height = kCompositionSize;
        description.MipLevels = 1;
        description.Usage = 4;
        description.Format = 5;
        description.Streamed = 0;
        m_pComposition = textures->CreateUniqueTexture(description, nullptr);
    }
    TEXTURE_LOCK locked;
    // A device that refuses the lock costs the overlay for this call, not the terrain drawing at
    // the end.
    if (m_pComposition && m_pComposition->Lock(0, 0, locked, nullptr) == 1 && locked.Data) {
        auto* cameras = engine ? dynamic_cast<CCameraManager*>(engine->GetManager(MANAGER_CAMERA)) : nullptr;
        const CCamera* camera = cameras ? cameras->GetActiveCamera() : nullptr;
        const CTerrainManager* manager = GetTerrainManager();
        float hit[3];
        // The view direction, or towards the target before the camera's first update.
        float direction[3] = {0.0f, 0.0f, 0.0f};
        if (camera) {
            std::memcpy(direction, camera->GetDirection(), sizeof(direction));
            if (direction[0] == 0.0f && direction[1] == 0.0f && direction[2] == 0.0f)
                for (int32 i = 0; i < 3; ++i)
                    direction[i] = camera->GetTarget()[i] - camera->GetPosition()[i];
        }
        if (camera && manager && manager->HasTerrain() &&
            manager->IntersectTerrainRay(camera->GetPosition(), direction, hit)) {
            const float* eye = camera->GetPosition();
            const float size = PowerOfTwoAtLeast(std::max(terrain.sizeX, terrain.sizeZ));
            const float distance = std::hypot(hit[0] - eye[0], hit[1] - eye[1], hit[2] - eye[2]);
            if (distance > 0.0f) {
                // Nearer ground gives a higher level and a smaller region. At size 1024 and
                // distance 200 the level is log2(10.24), about 3.36. A distance of 0 is excluded
                // above because it would divide by zero.
                const float level = std::log2(size / (distance * 0.5f));
                // Moves the origin back from the hit point. For level 3.36 this is 0.25 / 8, or 32
                // units at size 1024, while the composition rounds up to zoom 16 and a region of
                // 64 units, so the hit point lies in the middle.
                const float w = 0.25f / std::exp2(std::trunc(level));
                ComposeVirtualTexture(hit[0] / size - w, hit[2] / size - w, level, static_cast<uint8*>(locked.Data),
                                      locked.RowPitch);
            }
        }
        // Unlocked whether or not anything was composed, and before the texture is drawn. The
        // pointer is valid only under the lock, so it is cleared with it.
        m_pComposition->Unlock(0, 0);
        m_pBits = nullptr;
        if (auto* gui = engine ? dynamic_cast<CGUIManager*>(engine->GetManager(MANAGER_GUI)) : nullptr) {
            gui->BeginBatch(nullptr, m_pComposition, nullptr, nullptr, 8, 0xFFFFFFFFu);
            // Half an overlay pixel in texture coordinates: one of the 256 pixels spans 1/256 of
            // the image.
            constexpr float t = 1.0f / 512.0f;
            // The image's rows run with +z, upwards on screen: the vertical axis reversed.
            const float corners[4][4] = {{0.0f, 0.0f, t, 1.0f + t},
                                         {0.0f, kOverlaySize, t, t},
                                         {kOverlaySize, 0.0f, 1.0f + t, 1.0f + t},
                                         {kOverlaySize, kOverlaySize, 1.0f + t, t}};
            for (const auto& corner : corners) {
                SGUIScreenVertex vertex;
                vertex.X = corner[0];
                vertex.Y = corner[1];
                vertex.Colour = 0xFFFFFFFFu;
                vertex.U0 = vertex.U1 = corner[2];
                vertex.V0 = vertex.V1 = corner[3];
                gui->AddScreenVertex(vertex);
            }
        }
    }
    // The ground itself is drawn in any case, independent of the overlay.
    CTerrainRendererSplat9::RenderMain(terrain, nodes);
}
