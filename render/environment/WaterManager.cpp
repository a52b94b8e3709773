#include "render/environment/WaterManager.h"

#include "render/core/RenderEngine.h"
#include "render/renderers/SharedRecords.h"
#include "render/resources/Buffer.h"
#include "render/resources/BufferManager.h"
#include "render/resources/TextureManager.h"

void CWaterManager::ReleaseProjectedGridResources(ProjectedGridWater& water)
{
    CRenderEngine* engine = water.Engine;
    auto* textures = engine ? dynamic_cast<CTextureManager*>(engine->GetManager(MANAGER_TEXTURE)) : nullptr;
    auto* buffers = engine ? dynamic_cast<CBufferManager*>(engine->GetManager(MANAGER_BUFFER)) : nullptr;
    for (CTexture*& texture : water.Textures) {
        if (texture && textures) {
            textures->ReleaseTexture(texture);
            texture = nullptr;
        }
    }
    for (CRenderTarget*& target : water.GridTargets) {
        if (target && textures) {
            textures->DestroyRenderTexture(target);
            target = nullptr;
        }
    }
    for (CBuffer*& buffer : water.Buffers) {
        if (!buffer || !buffers)
            continue;
        if (auto* indices = dynamic_cast<CIndexBuffer*>(buffer))
            buffers->DestroyIndexBuffer(indices);
        else if (auto* vertices = dynamic_cast<CVertexBuffer*>(buffer))
            buffers->DestroyVertexBuffer(vertices);
        buffer = nullptr;
    }
    for (int32 i = 0; i < 2; ++i) {
        delete[] water.Arrays[i];
        water.Arrays[i] = nullptr;
        water.Counts[i] = 0;
    }
    water.GridRecords.clear();
}
