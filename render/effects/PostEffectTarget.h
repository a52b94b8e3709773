#pragma once
// One render target of the post-effect pool: a named description whose size
// may follow the screen and the render target made from it through the
// texture manager.
//
// TODO: least form (the issue "Post effects"): the description, Make and the
// render target the surface copy needs; the tile grid, Begin, End, Draw and
// the owner's inputs come with the post-effect chain.

#include "platform/PlatformTypes.h"
#include "render/core/RenderTarget.h"

class CRenderEngine;

class CPostEffectTarget
{
public:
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
    // taken, else a new one.
    void Make();
    // Has the texture manager destroy the render target.
    void ReleaseDeviceObjects();

    CRenderTarget* GetRenderTarget() const { return m_Target; }
    const RENDERTARGET_DESC& GetDesc() const { return m_Desc; }
    bool FollowsScreen() const { return m_FollowsScreen; }

private:
    void GetReferenceSize(int32& width, int32& height) const;

    CRenderEngine* m_Engine;
    CRenderTarget* m_Target = nullptr;
    RENDERTARGET_DESC m_Desc;
    int32 m_Mode;
    bool m_FollowsScreen;
};
