/*
 * Implements the two kinds of water surface, both of which answer height and normal queries with a
 * flat plane at height 0 and a normal pointing straight up. The projected-grid kind hands its
 * setup and teardown to free functions that work on the object itself. The chunk kind finds its
 * shader and wave texture through the engine's managers, keeps them between Init and Destroy, and
 * gives only the texture back.
 */
#include "render/environment/OceanWater.h"

#include "render/core/RenderEngine.h"
#include "render/renderers/SharedRecords.h"
#include "render/resources/ShaderManager.h"
#include "render/resources/TextureManager.h"

namespace
{
constexpr const char* kChunkShader = "data\\system\\shaders\\fx\\waterchunk.fx";
constexpr const char* kChunkWaveTexture = "data\\graphics\\effects\\water\\waves_norm.png";

void CalmNormal(float normal[3])
{
    normal[0] = 0.0f;
    normal[1] = 1.0f;
    normal[2] = 0.0f;
}
} // namespace

void CProjectedGridOcean::Create(CRenderEngine* engine) { InitProjectedGridWater(*this, engine); }

int32 CProjectedGridOcean::Init() { return 1; }

void CProjectedGridOcean::Destroy() { ReleaseProjectedGridWater(*this); }

float CProjectedGridOcean::GetHeight(float x, float z) const
{
    (void)x;
    (void)z;
    return 0.0f;
}

void CProjectedGridOcean::GetNormal(float x, float z, float normal[3]) const
{
    (void)x;
    (void)z;
    CalmNormal(normal);
}

int32 CChunkWater::Init()
{
    auto* shaders = m_pEngine ? dynamic_cast<CShaderManager*>(m_pEngine->GetManager(MANAGER_SHADER)) : nullptr;
    // Only what is not held yet is loaded, so a repeated Init retries just the missing resource.
    if (!m_pShader && shaders)
        m_pShader = shaders->LoadShader(kChunkShader, nullptr, false);
    auto* textures = m_pEngine ? dynamic_cast<CTextureManager*>(m_pEngine->GetManager(MANAGER_TEXTURE)) : nullptr;
    if (!m_pWaveTexture && textures)
        m_pWaveTexture = textures->LoadTexture(kChunkWaveTexture);
    return 1;
}

void CChunkWater::Destroy()
{
    auto* textures = m_pEngine ? dynamic_cast<CTextureManager*>(m_pEngine->GetManager(MANAGER_TEXTURE)) : nullptr;
    if (m_pWaveTexture && textures)
        textures->ReleaseTexture(m_pWaveTexture);
    // Both pointers are cleared even without a texture manager, so the next Init asks for both
    // again.
    m_pWaveTexture = nullptr;
    m_pShader = nullptr;
}

float CChunkWater::GetHeight(float x, float z) const
{
    (void)x;
    (void)z;
    return 0.0f;
}

void CChunkWater::GetNormal(float x, float z, float normal[3]) const
{
    (void)x;
    (void)z;
    CalmNormal(normal);
}
