/*
 * Turns a target's description into a render texture and a grid of tiles, and draws shaders over
 * them. Begin makes both when the texture is missing and activates it, Draw runs a shader's passes
 * over the grid, and End finishes the target and restores the viewport. Relative sizes are worked
 * out from the current frame, so after the device objects are released the next Begin picks up a
 * new size.
 */
#include "render/posteffects/PostEffectTarget.h"

#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/posteffects/PostEffect.h"
#include "render/resources/Buffer.h"
#include "render/resources/BufferManager.h"
#include "render/resources/Shader.h"
#include "render/resources/TextureManager.h"

#include <algorithm>
#include <vector>

namespace
{
// A positive size is taken as it is, 0 and -1 mean the full reference, and -2 or less divides it:
// against 1280, -4 gives 320 and -3 gives 426, rounded down.
int32 Resolve(int32 described, int32 reference)
{
    if (described > 0)
        return described;
    if (described >= -1)
        return reference;
    return reference / -described;
}

CTextureManager* TexturesOf(CRenderEngine* engine)
{
    return engine ? dynamic_cast<CTextureManager*>(engine->GetManager(MANAGER_TEXTURE)) : nullptr;
}

CBufferManager* BuffersOf(CRenderEngine* engine)
{
    return engine ? dynamic_cast<CBufferManager*>(engine->GetManager(MANAGER_BUFFER)) : nullptr;
}

// Rounds up, so one pixel beyond a whole tile adds another; zero pixels still give one tile, which
// keeps the divisions by the tile counts valid.
int32 TilesOver(int32 pixels)
{
    return std::max((pixels + CPostEffectTarget::kTileSize - 1) / CPostEffectTarget::kTileSize, 1);
}
} // namespace

CPostEffectTarget::CPostEffectTarget(CRenderEngine* engine, const RENDERTARGET_DESC& description, int32 mode)
    : m_Engine(engine), m_Desc(description), m_Mode(mode),
      m_FollowsScreen(description.Width <= 0 || description.Height <= 0)
{
}

CPostEffectTarget::~CPostEffectTarget()
{
    ReleaseDeviceObjects();
}

void CPostEffectTarget::GetReferenceSize(int32& width, int32& height) const
{
    width = 0;
    height = 0;
    if (!m_Engine)
        return;
    // The frame target takes precedence over the back buffer; with neither, the size stays 0 by 0.
    if (m_Engine->m_pFrameTarget) {
        width = m_Engine->m_pFrameTarget->GetDesc().Width;
        height = m_Engine->m_pFrameTarget->GetDesc().Height;
        return;
    }
    uint32 backWidth = 0;
    uint32 backHeight = 0;
    if (m_Engine->m_pDevice && m_Engine->m_pDevice->GetBackBufferSize(backWidth, backHeight)) {
        width = static_cast<int32>(backWidth);
        height = static_cast<int32>(backHeight);
    }
}

int32 CPostEffectTarget::GetWidth() const
{
    int32 width = 0;
    int32 height = 0;
    GetReferenceSize(width, height);
    return Resolve(m_Desc.Width, width);
}

int32 CPostEffectTarget::GetHeight() const
{
    int32 width = 0;
    int32 height = 0;
    GetReferenceSize(width, height);
    return Resolve(m_Desc.Height, height);
}

void CPostEffectTarget::Make()
{
    if (m_Target)
        return;
    CTextureManager* textures = TexturesOf(m_Engine);
    if (!textures)
        return;
    RENDERTARGET_DESC description = m_Desc;
    // A missing reference, or a small one divided down, can give 0, so the texture gets at least
    // one pixel each way.
    description.Width = std::max(GetWidth(), 1);
    description.Height = std::max(GetHeight(), 1);
    description.DepthFormat = m_Mode == 1 ? m_Desc.DepthFormat : 0;
    // A render target already registered under this name is taken over as it is; only otherwise is
    // one created.
    auto known = textures->RenderTargets.find(CZQString(description.Name.c_str()));
    m_Target = known != textures->RenderTargets.end() ? known->second : textures->CreateRenderTexture(description);
    m_AsTexture.m_pTarget = m_Target;
    BuildGrid();
}

void CPostEffectTarget::DestroyGrid()
{
    CBufferManager* buffers = BuffersOf(m_Engine);
    if (buffers) {
        buffers->DestroyIndexBuffer(m_IndexBuffer);
        buffers->DestroyVertexBuffer(m_VertexBuffer);
    }
    // The pointers are cleared even without a manager, so Draw sees that there is no grid.
    m_IndexBuffer = nullptr;
    m_VertexBuffer = nullptr;
}

void CPostEffectTarget::BuildGrid()
{
    DestroyGrid();
    CBufferManager* buffers = BuffersOf(m_Engine);
    if (!buffers)
        return;
    int32 width = 0;
    int32 height = 0;
    GetReferenceSize(width, height);
    m_TilesAcross = TilesOver(width);
    m_TilesDown = TilesOver(height);
    const int32 tiles = m_TilesAcross * m_TilesDown;

    // Indices row by row, vertices column by column: both walk every tile once.
    std::vector<uint16> indices;
    indices.reserve(static_cast<size_t>(tiles) * 6);
    for (int32 j = 0; j < m_TilesDown; ++j) {
        for (int32 i = 0; i < m_TilesAcross; ++i) {
            // In a grid 3 tiles across, i = 1 and j = 1 give tile 4 and first 16, so the indices
            // are 16, 17, 18, 16, 18, 19. Sixteen bits reach 16384 tiles.
            const auto first = static_cast<uint16>(4 * (i + j * m_TilesAcross));
            for (int32 corner : {0, 1, 2, 0, 2, 3})
                indices.push_back(static_cast<uint16>(first + corner));
        }
    }
    const float fx = 1.0f / static_cast<float>(m_TilesAcross);
    const float fy = 1.0f / static_cast<float>(m_TilesDown);
    std::vector<float> vertices;
    vertices.reserve(static_cast<size_t>(tiles) * 20);
    for (int32 i = 0; i < m_TilesAcross; ++i) {
        for (int32 l = 0; l < m_TilesDown; ++l) {
            const int32 corners[4][2] = {{i, l}, {i + 1, l}, {i + 1, l + 1}, {i, l + 1}};
            for (const auto& corner : corners) {
                const float u = static_cast<float>(corner[0]) * fx;
                const float v = static_cast<float>(corner[1]) * fy;
                // Texture coordinates from 0 to 1 become clip space with y flipped: u = 0.5, v = 0
                // lands at x = 0, y = 1, the middle of the top edge.
                vertices.insert(vertices.end(), {2.0f * u - 1.0f, 1.0f - 2.0f * v, 0.0f, u, v});
            }
        }
    }
    BUFFER_DESC indexDesc;
    // The bytes per tile, here and for the vertices, must match the six indices and four
    // five-float vertices written above.
    indexDesc.Size = tiles * kIndexBytesPerTile;
    indexDesc.ElementSize = 2;
    indexDesc.Flags = 1;
    m_IndexBuffer = buffers->CreateIndexBuffer(indexDesc, indices.data());
    BUFFER_DESC vertexDesc;
    vertexDesc.Size = tiles * kVertexBytesPerTile;
    vertexDesc.ElementSize = kVertexStride;
    vertexDesc.Flags = 1;
    m_VertexBuffer = buffers->CreateVertexBuffer(vertexDesc, vertices.data());
}

void CPostEffectTarget::ReleaseDeviceObjects()
{
    if (m_Target) {
        if (CTextureManager* textures = TexturesOf(m_Engine))
            textures->DestroyRenderTexture(m_Target);
        m_Target = nullptr;
        // The texture wrapper holds the same pointer and would otherwise refer to a destroyed
        // target.
        m_AsTexture.m_pTarget = nullptr;
    }
    DestroyGrid();
}

void CPostEffectTarget::Destroy()
{
    ReleaseDeviceObjects();
    m_Desc.Name.clear();
}

int32 CPostEffectTarget::Begin()
{
    if (!m_Target)
        Make();
    CDirect3D* device = m_Engine ? m_Engine->m_pDevice : nullptr;
    if (!m_Target || !device)
        return 0;
    Viewport current;
    // Saved before the target is activated, so End can bring back the caller's viewport.
    if (device->GetViewport(current))
        device->PushViewport();
    m_Target->Bind(0, m_Target, 0);
    return m_Target->Activate();
}

void CPostEffectTarget::End()
{
    if (m_Target)
        m_Target->Finish();
    CDirect3D* device = m_Engine ? m_Engine->m_pDevice : nullptr;
    // Pops whatever is on top without knowing what its Begin pushed, so the calls must pair and
    // nest.
    if (device && device->GetViewportDepth() > 0)
        device->PopViewport();
}

void CPostEffectTarget::BindOwnerInputs()
{
    if (m_Owner)
        m_Owner->BindInputs();
}

void CPostEffectTarget::Draw(int32 technique, CShader* shader)
{
    const bool ownShader = shader == nullptr;
    if (ownShader)
        shader = m_Shader;
    CDirect3D* device = m_Engine ? m_Engine->m_pDevice : nullptr;
    if (!shader || !m_IndexBuffer || !m_VertexBuffer || !device)
        return;
    const int32 passes = shader->BeginTechnique(technique);
    // Only the target's own shader gets the owner's inputs; a shader passed in has none bound
    // here.
    if (ownShader)
        BindOwnerInputs();
    if (passes > 0) {
        m_IndexBuffer->Bind();
        m_VertexBuffer->Bind(0);
        const auto indexCount = static_cast<uint32>(m_IndexBuffer->GetSize() / 2);
        const auto vertexCount = static_cast<uint32>(m_VertexBuffer->GetSize() / kVertexStride);
        for (int32 pass = 0; pass < passes; ++pass) {
            shader->BeginPass(pass, 1);
            device->DrawIndexed(PT_TRIANGLELIST, indexCount, 0, vertexCount, 0, 1, 0);
            shader->EndPass();
        }
    }
    // Reached with no passes too, so a begun technique is ended either way.
    shader->EndTechnique();
}
