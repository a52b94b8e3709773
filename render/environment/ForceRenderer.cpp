/*
 * Collects sprite records for the current frame and draws them as one batch in the force-map pass.
 * PrepareObjects empties the list, AppendSprites fills it, and Render passes it to the sprite
 * manager; Init must have loaded the shader first.
 */
#include "render/environment/ForceRenderer.h"

#include "render/core/RenderEngine.h"
#include "render/environment/ForceManager.h"
#include "render/resources/ShaderManager.h"
#include "render/resources/TextureManager.h"

namespace {
constexpr const char* kForceShader = "data/system/shaders/fx/units_force_p3.fx";
constexpr const char* kForceTexture = "data\\graphics\\effects\\environment\\unit_force.png";
constexpr int32 kFloatsPerSprite = 4;
} // namespace

int32 CForceRenderer::Init()
{
    CRenderer::Init();
    m_Batch = SPRITE_BATCH();
    m_Batch.Technique = 0;
    m_Batch.FloatsPerSprite = kFloatsPerSprite;
    m_Batch.Mode = 1;
    auto* shaders = m_Engine ? dynamic_cast<CShaderManager*>(m_Engine->GetManager(MANAGER_SHADER)) : nullptr;
    if (shaders)
        m_Batch.Shader = shaders->LoadShader(kForceShader, nullptr, false);
    auto* textures = m_Engine ? dynamic_cast<CTextureManager*>(m_Engine->GetManager(MANAGER_TEXTURE)) : nullptr;
    if (textures)
        m_Batch.SpriteTexture = textures->LoadTexture(kForceTexture);
    return 1;
}

void CForceRenderer::PrepareObjects()
{
    CRenderer::PrepareObjects();
    // Clearing keeps the vector's capacity, so later frames can refill it without allocating.
    m_Sprites.clear();
}

void CForceRenderer::AppendSprites(const float* records, int32 count)
{
    if (!records || count <= 0)
        return;
    // The count is in sprites, not floats: 3 sprites copy 12 floats. The cast widens it before the
    // multiplication.
    m_Sprites.insert(m_Sprites.end(), records, records + static_cast<size_t>(count) * kFloatsPerSprite);
}

void CForceRenderer::Render()
{
    if (!m_Engine || !(m_Engine->GetPassFlags() & kForceMapPass) || m_Sprites.empty())
        return;
    auto* sprites = dynamic_cast<CSpriteManager*>(m_Engine->GetManager(MANAGER_SPRITE));
    if (!sprites || !m_Batch.Shader)
        return;
    m_Chunk.Count = static_cast<int32>(m_Sprites.size() / kFloatsPerSprite);
    // Points into the vector's own storage, so nothing may be appended until the batch is drawn.
    m_Chunk.Data = m_Sprites.data();
    m_Batch.Chunks = &m_Chunk;
    m_Batch.ChunkCount = 1;
    sprites->RenderBatch(&m_Batch, false);
    // The batch is detached from the chunk, so between draws GetBatch shows no sprite data.
    m_Batch.Chunks = nullptr;
    m_Batch.ChunkCount = 0;
    ++m_Draws;
}
