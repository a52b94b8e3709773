/*
 * Draws the terrain chunk by chunk as a base layer with further ground layers blended over it, and
 * manages the textures this needs. RenderMain runs the base technique and then the layer technique
 * over the same chunk list; for each chunk the drawing comes back to DrawChunkLayers, which picks
 * the layers and has SetLayerTextures bind their textures before each draw. Ground texture sets
 * are loaded per ground texture id and shared by the chunks. Chunk data come from an object pool
 * and coverage textures from an idle list, so both are reused rather than made again for each
 * chunk.
 */
#include "engine/services/FreeingObjectPool.h"
#include "render/core/ConstantsCache.h"
#include "render/core/EngineSettings.h"
#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/resources/Constant.h"
#include "render/resources/Texture.h"
#include "render/resources/TextureManager.h"
#include "render/terrain/ChunkRenderData.h"
#include "render/terrain/TerrainManager.h"
#include "render/terrain/TerrainRenderers.h"

namespace
{

CTextureManager* TexturesOf(CRenderEngine* engine)
{
    return engine ? dynamic_cast<CTextureManager*>(engine->GetManager(MANAGER_TEXTURE)) : nullptr;
}

// Null members are skipped, so a set with only its diffuse texture loaded can be passed as it is.
void ReleaseSet(CTextureManager* textures, const CTerrainRendererSplat9::SGroundTextureSet& set)
{
    for (CTexture* texture : {set.Diffuse, set.Normal, set.Parallax})
        if (texture && textures)
            textures->ReleaseTexture(texture);
}

} // namespace

// Defined here so that the header needs only a forward declaration and not the pool template.
struct CTerrainRendererSplat9::SPool
{
    CFreeingObjectPool<CChunkRenderData9> m_Objects {128};
};

CTerrainRendererSplat9::CTerrainRendererSplat9(int32 mode) : CTerrainRendererSplat(mode), m_pPool(new SPool) {}

CTerrainRendererSplat9::~CTerrainRendererSplat9()
{
    // The cached objects live in the pool's blocks: back before they go.
    HandBackChunkRenderData();
    // Runs after the chunk data are handed back, so that coverage textures they return to the idle
    // list are released too.
    m_FreeCoverage.ReleaseAll(GetEngine());
    ReleaseGroundTextureSets();
    delete m_pPool;
}

int32 CTerrainRendererSplat9::Release()
{
    // The base goes first: the idle list must be emptied only once chunk data have had their
    // chance to put coverage textures back on it.
    const int32 result = CTerrainRendererSplat::Release();
    m_FreeCoverage.ReleaseAll(GetEngine());
    ReleaseGroundTextureSets();
    return result;
}

void CTerrainRendererSplat9::Refresh()
{
    // The old sets must go first. Loading keeps the set of an id already held, so without this a
    // changed normal or parallax setting would not reach existing entries.
    ReleaseGroundTextureSets();
    LoadGroundTextureSets();
}

void CTerrainRendererSplat9::LoadGroundTextureSets()
{
    CRenderEngine* engine = GetEngine();
    CTextureManager* textures = TexturesOf(engine);
    const CTerrainManager* terrain = GetTerrainManager();
    if (!textures || !terrain)
        return;
    const CEngineSettings* settings = engine->m_pSettings;
    const bool normals = settings && settings->IsGlobalNormalEnabled();
    const bool parallax = settings && settings->IsGlobalParallaxEnabled();
    auto load = [textures](const std::string& file) {
        return file.empty() ? nullptr : textures->LoadTexture(file.c_str());
    };
    for (const auto& [id, record] : terrain->GetGroundTextures().GetEntries()) {
        // With a terrain level of 1, for example, records of mapping profile 0 and 1 are loaded
        // and those of profile 2 are left out.
        if (int32(record.mappingProfile) > terrain->GetTerrainLevel())
            continue;
        SGroundTextureSet set;
        // Without its diffuse texture a ground texture gets no set.
        set.Diffuse = load(record.diffuseTexture);
        if (!set.Diffuse)
            continue;
        if (normals)
            set.Normal = load(record.normalTexture);
        if (parallax)
            set.Parallax = load(record.parallaxTexture);
        // When the id already has a set, emplace keeps the old one. The textures just loaded are
        // then released, so that each successful load stays matched by one release.
        if (!m_GroundTextureSets.emplace(uint16(id), set).second)
            ReleaseSet(textures, set);
    }
}

void CTerrainRendererSplat9::ReleaseGroundTextureSets()
{
    CTextureManager* textures = TexturesOf(GetEngine());
    for (const auto& [id, set] : m_GroundTextureSets) {
        (void)id;
        ReleaseSet(textures, set);
    }
    // The map must not outlive the release of its textures, since SetLayerTextures would bind the
    // pointers it still held.
    m_GroundTextureSets.clear();
}

void CIdleTextureList::ReleaseAll(CRenderEngine* engine)
{
    CTextureManager* textures = TexturesOf(engine);
    for (CTexture* texture : m_Textures)
        if (textures)
            textures->ReleaseTexture(texture);
    m_Textures.clear();
}

CChunkRenderData* CTerrainRendererSplat9::CreateChunkRenderData()
{
    CChunkRenderData9* data = m_pPool->m_Objects.Allocate();
    if (data)
        data->SetEngine(GetEngine());
    return data;
}

void CTerrainRendererSplat9::ReleaseChunkRenderData(CChunkRenderData* data)
{
    auto* ours = dynamic_cast<CChunkRenderData9*>(data);
    // Data of another type did not come from this pool and must not be freed into it, so the base
    // class deals with it.
    if (!ours)
        return CTerrainRendererSplat::ReleaseChunkRenderData(data);
    // Released while still owned here; after Free the pool may hand the same object to another
    // chunk.
    ours->Release();
    m_pPool->m_Objects.Free(ours);
}

CTexture* CTerrainRendererSplat9::AcquireCoverageTexture()
{
    // The lambda runs only when the idle list is empty. A reused texture still holds the weights
    // of its previous chunk, so whoever takes it has to write it before drawing.
    return m_FreeCoverage.Take([this]() -> CTexture* {
        CTextureManager* textures = TexturesOf(GetEngine());
        if (!textures)
            return nullptr;
        TEXTURE_DESC description = WeightTextureDescription(1);
        // A device without the one-byte format takes the next wider one.
        for (const int32 format : {kCoverageFormat, kCoverageFormat16, kCoverageFormat32}) {
            description.Format = format;
            if (CTexture* texture = textures->CreateUniqueTexture(description, nullptr))
                return texture;
        }
        return nullptr;
    });
}

void CTerrainRendererSplat9::ReleaseCoverageTexture(CTexture* texture) { m_FreeCoverage.Put(texture); }

int32 CTerrainRendererSplat9::Init()
{
    if (CTerrainRendererSplat::Init() != 1)
        return 0;
    CRenderEngine* engine = GetEngine();
    CConstantsCache* constants = engine && engine->m_pDevice ? engine->m_pDevice->GetConstantsCache() : nullptr;
    // Without a device the index stays -1, and SetLayerTextures registers the constant on first
    // use instead.
    if (constants)
        m_SplatConstant = constants->RegisterConstant("cSplat", CT_VECTOR, 1);
    return 1;
}

void CTerrainRendererSplat9::RenderMain(CTerrainData& terrain, const std::vector<CTerrainNode*>& nodes)
{
    // The base pass covers the whole list before any further layer is drawn, because those layers
    // are laid over what it has put down.
    DrawChunkList(terrain, nodes, kBaseTechnique, true, true);
    DrawChunkList(terrain, nodes, kLayerTechnique, false, true);
}

void CTerrainRendererSplat9::RenderReflection(CTerrainData& terrain, const std::vector<CTerrainNode*>& nodes)
{
    DrawChunkList(terrain, nodes, kReflectionTechnique, true, true);
}

void CTerrainRendererSplat9::RenderTechnique(CTerrainData& terrain, const std::vector<CTerrainNode*>& nodes,
                                             int32 technique)
{
    // Draws base layers only and binds no layer textures, so the technique works with whatever
    // textures are already bound.
    DrawChunkList(terrain, nodes, technique, true, false);
}

int32 CTerrainRendererSplat9::DrawChunkLayers(CChunkRenderData& data, CShader& shader, int32 vertexCount,
                                              int32 indexCount, bool baseOnly, bool setTextures)
{
    auto* ours = dynamic_cast<CChunkRenderData9*>(&data);
    if (!ours || ours->GetLayers().empty())
        return 0;
    const std::vector<CChunkRenderData9::SLayer>& layers = ours->GetLayers();
    auto draw = [&](const CChunkRenderData9::SLayer& layer) {
        if (setTextures)
            SetLayerTextures(layer);
        DrawIndexedChunk(shader, vertexCount, indexCount);
    };
    if (baseOnly) {
        draw(layers.front());
        return 1;
    }
    const CTerrainManager* terrain = GetTerrainManager();
    // Starts at 1 because layer 0 belongs to the base pass. A chunk with three layers gets one
    // draw there and up to two here.
    for (size_t i = 1; i < layers.size(); ++i) {
        const GroundTexture* record = terrain ? terrain->GetGroundTextures().Find(layers[i].TextureId) : nullptr;
        // Bit 0 of the flags hides a ground texture. An id with no record is not treated as hidden
        // and is still drawn.
        if (record && (record->flags & 1))
            continue;
        draw(layers[i]);
    }
    return 1;
}

void CTerrainRendererSplat9::SetLayerTextures(const CChunkRenderData9::SLayer& layer)
{
    CRenderEngine* engine = GetEngine();
    const CTerrainManager* terrain = GetTerrainManager();
    CConstantsCache* constants = engine && engine->m_pDevice ? engine->m_pDevice->GetConstantsCache() : nullptr;
    if (!terrain || !constants || !terrain->GetSplatShader())
        return;
    const GroundTexture* record = terrain->GetGroundTextures().Find(layer.TextureId);
    // All three conditions are needed, so a record with bit 1 set still counts as uncoloured while
    // the terrain has no coloured splats.
    const bool coloured = terrain->GetColoredSplatCount() > 0 && record && (record->flags & 2);
    if (m_SplatConstant < 0)
        m_SplatConstant = constants->RegisterConstant("cSplat", CT_VECTOR, 1);
    SetLeadingComponents(*constants, m_SplatConstant, {coloured ? 1.0f : 0.0f});
    auto bind = [constants](const char* name, CTexture* texture) {
        constants->SetTexture(constants->RegisterConstant(name, CT_TEXTURE, 1), texture);
    };
    const auto found = m_GroundTextureSets.find(layer.TextureId);
    // An id without a set, such as one above the terrain level, leaves the ground constants as the
    // previous layer set them; the coverage below is still bound.
    if (found != m_GroundTextureSets.end()) {
        const SGroundTextureSet& set = found->second;
        if (!set.Diffuse)
            return;
        bind("cTexture3", set.Diffuse);
        const CEngineSettings* settings = engine->m_pSettings;
        // A setting that is off leaves its constant as it is.
        if (settings && settings->IsGlobalNormalEnabled())
            bind("cTexture4", set.Normal ? set.Normal : terrain->GetDefaultNormalTexture());
        if (settings && settings->IsGlobalParallaxEnabled())
            bind("cTexture5", set.Parallax ? set.Parallax : terrain->GetDefaultParallaxTexture());
    }
    // The base layer may carry no coverage, in which case the constant is left alone.
    if (layer.Coverage)
        bind("cTexture2", layer.Coverage);
}
