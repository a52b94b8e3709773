#pragma once
// One render target of the post-effect pool: a named description whose size
// may follow the screen, the render target made from it through the texture
// manager, and a screen grid of 90-pixel tiles through which an effect's
// shader is drawn into it.

#include "platform/PlatformTypes.h"
#include "render/core/RenderTarget.h"
#include "render/resources/Texture.h"

#include <string>

class CIndexBuffer;
class CPostEffect;
class CRenderEngine;
class CShader;
class CVertexBuffer;

class CPostEffectTarget
{
public:
    static constexpr int32 kTileSize = 90;
    static constexpr int32 kIndexBytesPerTile = 12;
    static constexpr int32 kVertexBytesPerTile = 80;
    static constexpr int32 kVertexStride = 20;

    CPostEffectTarget(CRenderEngine* engine, const RENDERTARGET_DESC& description, int32 mode);
    ~CPostEffectTarget();
    CPostEffectTarget(const CPostEffectTarget&) = delete;
    CPostEffectTarget& operator=(const CPostEffectTarget&) = delete;

    // The described size against the reference size (the engine's current
    // main target, else the back buffer): 0 the reference, -n the reference
    // divided by n, a positive value itself.
    int32 GetWidth() const;
    int32 GetHeight() const;
    // Makes the render target unless one exists: the resolved size (at least
    // 1), the depth format only in mode 1, a target registered under the name
    // taken, else a new one; then the tile grid.
    void Make();
    // The tile grid over the reference size; a buffer that can not be made
    // stays null and the grid is not drawn.
    void BuildGrid();
    // The render target and both grid buffers go back to their managers.
    void ReleaseDeviceObjects();
    // Has the texture manager destroy the render target and drops the name.
    void Destroy();

    // Makes the target the current one at index 0 with its own depth and
    // the viewport over it; the activation's result, 0 without a target.
    int32 Begin();
    // The previous target and viewport back.
    void End();
    // Every pass of the technique over the grid; without a shader the
    // target's own (then the owner binds its inputs once the technique began).
    void Draw(int32 technique, CShader* shader);
    void BindOwnerInputs();

    CRenderTarget* GetRenderTarget() const { return m_Target; }
    // The render target as a texture the shared constants can bind; null
    // while it is not made.
    CTexture* GetTexture() { return m_Target ? &m_AsTexture : nullptr; }
    const RENDERTARGET_DESC& GetDesc() const { return m_Desc; }
    const std::string& GetName() const { return m_Desc.Name; }
    void SetName(const std::string& name) { m_Desc.Name = name; }
    bool FollowsScreen() const { return m_FollowsScreen; }
    int32 GetMode() const { return m_Mode; }
    void SetMode(int32 mode) { m_Mode = mode; }
    CPostEffect* GetOwner() const { return m_Owner; }
    void SetOwner(CPostEffect* owner) { m_Owner = owner; }
    bool IsDefined() const { return m_Defined; }
    void SetDefined(bool defined) { m_Defined = defined; }
    int32 GetUseCount() const { return m_UseCount; }
    void SetUseCount(int32 count) { m_UseCount = count; }
    void AddUse() { ++m_UseCount; }
    bool IsDepthRequired() const { return m_DepthRequired; }
    void SetDepthRequired(bool required) { m_DepthRequired = required; }
    CShader* GetShader() const { return m_Shader; }
    void SetShader(CShader* shader) { m_Shader = shader; }

    int32 GetTilesAcross() const { return m_TilesAcross; }
    int32 GetTilesDown() const { return m_TilesDown; }
    CIndexBuffer* GetIndexBuffer() const { return m_IndexBuffer; }
    CVertexBuffer* GetVertexBuffer() const { return m_VertexBuffer; }

private:
    void GetReferenceSize(int32& width, int32& height) const;
    void DestroyGrid();

    CRenderEngine* m_Engine;
    CRenderTarget* m_Target = nullptr;
    CRenderTargetAsTexture m_AsTexture;
    RENDERTARGET_DESC m_Desc;
    int32 m_Mode;
    CIndexBuffer* m_IndexBuffer = nullptr;
    CVertexBuffer* m_VertexBuffer = nullptr;
    int32 m_TilesAcross = 0;
    int32 m_TilesDown = 0;
    CPostEffect* m_Owner = nullptr;
    CShader* m_Shader = nullptr;
    int32 m_UseCount = 0;
    bool m_Defined = false;
    bool m_DepthRequired = false;
    bool m_FollowsScreen;
};
