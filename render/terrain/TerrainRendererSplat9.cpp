#include "engine/services/FreeingObjectPool.h"
#include "render/core/EngineSettings.h"
#include "render/core/RenderEngine.h"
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

void ReleaseSet(CTextureManager* textures, const CTerrainRendererSplat9::SGroundTextureSet& set)
{
    for (CTexture* texture : {set.Diffuse, set.Normal, set.Parallax})
        if (texture && textures)
            textures->ReleaseTexture(texture);
}

} // namespace

struct CTerrainRendererSplat9::SPool
{
    CFreeingObjectPool<CChunkRenderData9> m_Objects {128};
};

CTerrainRendererSplat9::CTerrainRendererSplat9(int32 mode) : CTerrainRendererBackEnd(mode), m_pPool(new SPool) {}

CTerrainRendererSplat9::~CTerrainRendererSplat9()
{
    // The cached objects live in the pool's blocks: back before they go.
    HandBackChunkRenderData();
    m_FreeCoverage.ReleaseAll(GetEngine());
    ReleaseGroundTextureSets();
    delete m_pPool;
}

int32 CTerrainRendererSplat9::Release()
{
    const int32 result = CTerrainRendererBackEnd::Release();
    m_FreeCoverage.ReleaseAll(GetEngine());
    ReleaseGroundTextureSets();
    return result;
}

void CTerrainRendererSplat9::Refresh()
{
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
    if (!ours)
        return CTerrainRendererBackEnd::ReleaseChunkRenderData(data);
    ours->Release();
    m_pPool->m_Objects.Free(ours);
}

CTexture* CTerrainRendererSplat9::AcquireCoverageTexture()
{
    return m_FreeCoverage.Take([this]() -> CTexture* {
        CTextureManager* textures = TexturesOf(GetEngine());
        if (!textures)
            return nullptr;
        TEXTURE_DESC description;
        description.Type = 1;
        description.Width = kCoverageWidth;
        description.Height = kCoverageWidth;
        description.MipLevels = 1;
        description.ArraySize = 1;
        description.Usage = 1;
        description.Streamed = 0;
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
