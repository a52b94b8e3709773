#include "render/core/RenderEngine.h"
#include "render/resources/Texture.h"
#include "render/resources/TextureManager.h"
#include "render/terrain/ChunkRenderData10.h"
#include "render/terrain/TerrainRenderers.h"

#include <new>

namespace
{

CTextureManager* TexturesOf(CRenderEngine* engine)
{
    return engine ? dynamic_cast<CTextureManager*>(engine->GetManager(MANAGER_TEXTURE)) : nullptr;
}

} // namespace

CTerrainRendererSplat10::~CTerrainRendererSplat10()
{
    // The chunk data give their weight arrays back first.
    HandBackChunkRenderData();
    m_FreeWeightArrays.ReleaseAll(GetEngine());
}

int32 CTerrainRendererSplat10::Release()
{
    const int32 result = CTerrainRendererBackEnd::Release();
    m_FreeWeightArrays.ReleaseAll(GetEngine());
    return result;
}

CChunkRenderData* CTerrainRendererSplat10::CreateChunkRenderData()
{
    auto* data = new (std::nothrow) CChunkRenderData10;
    if (data)
        data->SetEngine(GetEngine());
    return data;
}

void CTerrainRendererSplat10::ReleaseChunkRenderData(CChunkRenderData* data)
{
    if (!data)
        return;
    data->Release();
    delete data;
}

CTexture* CTerrainRendererSplat10::AcquireWeightArray()
{
    return m_FreeWeightArrays.Take([this]() -> CTexture* {
        CTextureManager* textures = TexturesOf(GetEngine());
        if (!textures)
            return nullptr;
        // Written by sub-resource updates.
        return textures->CreateUniqueTexture(WeightTextureDescription(kWeightArraySlices), nullptr);
    });
}

void CTerrainRendererSplat10::ReleaseWeightArray(CTexture* array) { m_FreeWeightArrays.Put(array); }

int32 CTerrainRendererSplat10::GetSlice(int32 array, uint16 groundTexture) const
{
    if (array < 0 || array >= 3)
        return -1;
    const auto found = m_SliceMaps[array].find(groundTexture);
    return found == m_SliceMaps[array].end() ? -1 : found->second;
}
