#pragma once
// The back ends' post-effect managers (manager 30): the copy between
// post-effect surfaces.

#include "render/effects/PostEffectManager.h"
#include "render/resources/Texture.h"

class CRenderTarget9;

class CPostEffectManager9 : public CPostEffectManager
{
public:
    // A null argument, or one without a render target or colour surface,
    // stands for the engine's current main target, or the back buffer
    // without one. The same target on both sides copies nothing; equal
    // sizes copy with POINT filtering, others with LINEAR. 1 when copied.
    int32 CopySurface(CPostEffectTarget* source, CPostEffectTarget* destination, int32 draw = 0) override;

private:
    CRenderTarget9* ChooseTarget(CPostEffectTarget* surface) const;
};

class CPostEffectManager10 : public CPostEffectManager
{
public:
    static constexpr const char* kStretchShader = "data/system/shaders/fx/postfx_StretchRect.fx";
    static constexpr const char* kCopyResource = "POSTEFFECTMANAGER_COPY_RESOURCE";

    // The base's start, then the copy resource that mirrors the frame's
    // colour and depth; 1.
    int32 Init() override;
    // A null argument stands for the engine's current main target (the back
    // buffer without one). The same target on both sides copies nothing;
    // the device's copy is tried first, else the stretching shader draws the
    // source over a given destination when draw is set. 1 when copied.
    int32 CopySurface(CPostEffectTarget* source, CPostEffectTarget* destination, int32 draw = 0) override;

    CRenderTarget* GetCopyResource() const { return m_pCopyResource; }
    CShader* GetStretchShader() const { return m_pStretchShader; }

private:
    CRenderTarget* TargetOf(CPostEffectTarget* surface) const;

    CRenderTarget* m_pCopyResource = nullptr;
    CShader* m_pStretchShader = nullptr;
    // The source handed to the stretching shader as its texture.
    CRenderTargetAsTexture m_Source;
};
