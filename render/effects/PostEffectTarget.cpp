/*
 * Keeps a render target whose size may be described relative to the screen. The description stays
 * as it was given; Make resolves it against the current reference size and finds or creates the
 * target, and ReleaseDeviceObjects drops it so that a later Make can resolve the size anew.
 */
#include "render/effects/PostEffectTarget.h"

#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/resources/TextureManager.h"

#include <algorithm>

namespace
{
// With a reference of 1280, 256 gives 256, 0 and -1 give 1280, and -4 gives 320. The division
// truncates: -4 against 1366 gives 341.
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
} // namespace

// One relative dimension is enough to make the whole target follow the screen.
CPostEffectTarget::CPostEffectTarget(CRenderEngine* engine, const RENDERTARGET_DESC& description, int32 mode)
    : m_Engine(engine), m_Desc(description), m_Mode(mode),
      m_FollowsScreen(description.Width <= 0 || description.Height <= 0)
{
}

CPostEffectTarget::~CPostEffectTarget()
{
    ReleaseDeviceObjects();
}

// The frame target wins over the back buffer. Without either both sizes stay 0, and relative
// dimensions then resolve to 0.
void CPostEffectTarget::GetReferenceSize(int32& width, int32& height) const
{
    width = 0;
    height = 0;
    if (!m_Engine)
        return;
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
    // Works on a copy, because writing the resolved size into m_Desc would lose the relative one.
    // The lower bound of 1 matters for small references: -4 against 2 gives 0.
    RENDERTARGET_DESC description = m_Desc;
    description.Width = std::max(GetWidth(), 1);
    description.Height = std::max(GetHeight(), 1);
    description.DepthFormat = m_Mode == 1 ? m_Desc.DepthFormat : 0;
    auto known = textures->RenderTargets.find(CZQString(description.Name.c_str()));
    // A target found under the name is taken as it is; the size resolved above only counts for a
    // new one.
    m_Target = known != textures->RenderTargets.end() ? known->second : textures->CreateRenderTexture(description);
}

void CPostEffectTarget::ReleaseDeviceObjects()
{
    if (!m_Target)
        return;
    if (CTextureManager* textures = TexturesOf(m_Engine))
        textures->DestroyRenderTexture(m_Target);
    m_Target = nullptr;
}
