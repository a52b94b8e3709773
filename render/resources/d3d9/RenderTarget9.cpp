/*
 * Owns the colour, multisample and depth surfaces of a render target and puts them on the device.
 * Create makes the target's own surfaces; those shared with the engine's main target or the device
 * are fetched by ResolveSharedSurfaces, on creation or on the next access after a release. Bind
 * sets the surfaces for a slot, and Finish ends the pass and copies multisampled colour into the
 * texture that shaders read. Every slot holds its own reference, shared or not, so ReleaseSurfaces
 * treats them all alike.
 */
#include "render/resources/d3d9/RenderTarget9.h"

#include "render/core/RenderEngine.h"
#include "render/device/Direct3D9.h"

namespace
{
constexpr int32 kFormatNull = 16;
constexpr int32 kFormatNullMap = 17;
constexpr uint32 kCubeFaces = 6;

template <typename T> void ReleaseNative(T*& object)
{
    if (object)
        object->Release();
    object = nullptr;
}

// Holds a surface shared with another owner in place of a slot's own.
void HoldShared(IDirect3DSurface9*& slot, IDirect3DSurface9* shared)
{
    // The new reference is taken before the old one is dropped, so a slot that already holds this
    // very surface cannot destroy it in between.
    if (shared)
        shared->AddRef();
    ReleaseNative(slot);
    slot = shared;
}
} // namespace

CRenderTarget9::~CRenderTarget9()
{
    ReleaseSurfaces();
}

CDirect3D9* CRenderTarget9::GetDevice9() const
{
    return dynamic_cast<CDirect3D9*>(device);
}

CRenderTarget9* CRenderTarget9::GetMainTarget() const
{
    CRenderEngine* engine = device ? device->GetRenderEngine() : nullptr;
    auto* main = engine ? dynamic_cast<CRenderTarget9*>(engine->m_pFrameTarget) : nullptr;
    // The main target gets null for itself. That ends the recursion in ResolveSharedSurfaces and
    // sends it to the device's own surfaces instead.
    return main != this ? main : nullptr;
}

void CRenderTarget9::OnLostDevice()
{
    // Direct3D 9 refuses to reset while default-pool resources or back buffer references are held,
    // so the shared surfaces have to go as well.
    ReleaseSurfaces();
}

void CRenderTarget9::OnResetDevice()
{
    // A copy, so that the reference given to Create does not alias m_Desc.
    const RENDERTARGET_DESC description = m_Desc;
    Create(description);
}

void* CRenderTarget9::GetNativeResource()
{
    // For the two null formats shaders get the depth texture. Format 17 does have a colour
    // texture, made in CreateSurfaces, but it is passed over here.
    if (!m_pColourTexture || m_Desc.ColourFormat == kFormatNull || m_Desc.ColourFormat == kFormatNullMap)
        return m_pDepthTexture;
    return m_pColourTexture;
}

int32 CRenderTarget9::ReleaseSurfaces()
{
    for (IDirect3DSurface9*& surface : m_ColourSurfaces)
        ReleaseNative(surface);
    ReleaseNative(m_pColourTexture);
    ReleaseNative(m_pMultisampleSurface);
    ReleaseNative(m_pDepthSurface);
    ReleaseNative(m_pDepthTexture);
    // Clearing the flag makes the next access fetch the shared surfaces again instead of trusting
    // the emptied slots.
    m_Resolved = false;
    return 1;
}

int32 CRenderTarget9::Create(const RENDERTARGET_DESC& description)
{
    CRenderTarget::Create(description);
    m_ColourSurfaces.assign(m_Desc.Cube ? kCubeFaces : 1u, nullptr);
    if (CreateSurfaces() != 1)
        return 0;
    m_Resolved = false;
    ResolveSharedSurfaces();
    return 1;
}

// Makes the surfaces this target owns and leaves the slots of shared ones null. On failure it
// returns 0 at once; whatever was already made stays in the members until ReleaseSurfaces.
int32 CRenderTarget9::CreateSurfaces()
{
    CDirect3D9* device9 = GetDevice9();
    IDirect3DDevice9* native = device9 ? device9->GetDevice() : nullptr;
    if (!native)
        return 0;
    // Negative sizes become 0 before the cast; -1 would otherwise turn into 4294967295.
    const auto width = static_cast<UINT>(m_Desc.Width > 0 ? m_Desc.Width : 0);
    const auto height = static_cast<UINT>(m_Desc.Height > 0 ? m_Desc.Height : 0);
    const D3DFORMAT colour = CDirect3D9::ToD3DFormat(m_Desc.ColourFormat);
    if (m_Desc.Cube) {
        if (m_Desc.ColourFormat != 0) {
            IDirect3DCubeTexture9* cube = nullptr;
            // A cube's edge comes from the width alone. Each face surface fetched below carries
            // its own reference, separate from the texture's.
            if (FAILED(native->CreateCubeTexture(width, 1, D3DUSAGE_RENDERTARGET, colour, D3DPOOL_DEFAULT, &cube,
                                                 nullptr)))
                return 0;
            m_pColourTexture = cube;
            for (uint32 face = 0; face < kCubeFaces; ++face) {
                if (FAILED(cube->GetCubeMapSurface(static_cast<D3DCUBEMAP_FACES>(face), 0, &m_ColourSurfaces[face])))
                    return 0;
            }
        }
    } else if (!(m_Desc.Flags & (kFlagMainColour | kFlagNoColour)) && m_Desc.ColourFormat != 0) {
        // Evicting managed resources frees video memory for the default-pool allocations that
        // follow.
        native->EvictManagedResources();
        const D3DPRESENT_PARAMETERS& parameters = device9->GetPresentParameters();
        // The sample type and quality follow the present parameters because a main-scene target
        // borrows its depth surface, and Direct3D 9 needs colour and depth to agree on
        // multisampling.
        if ((m_Desc.Flags & kFlagMainScene) && parameters.MultiSampleType != D3DMULTISAMPLE_NONE &&
            FAILED(native->CreateRenderTarget(width, height, colour, parameters.MultiSampleType,
                                              parameters.MultiSampleQuality, FALSE, &m_pMultisampleSurface,
                                              nullptr)))
            return 0;
        if (m_Desc.ColourFormat == kFormatNull) {
            // The colourless format makes no texture on the device, only a
            // render-target surface; shaders get the depth texture anyway.
            if (FAILED(native->CreateRenderTarget(width, height, colour, D3DMULTISAMPLE_NONE, 0, FALSE,
                                                  &m_ColourSurfaces[0], nullptr)))
                return 0;
        } else {
            IDirect3DTexture9* texture = nullptr;
            if (FAILED(native->CreateTexture(width, height, 1, D3DUSAGE_RENDERTARGET, colour, D3DPOOL_DEFAULT,
                                             &texture, nullptr)))
                return 0;
            m_pColourTexture = texture;
            if (FAILED(texture->GetSurfaceLevel(0, &m_ColourSurfaces[0])))
                return 0;
        }
    }
    // Main-scene targets make no depth of their own; ResolveSharedSurfaces supplies it.
    if (!(m_Desc.Flags & kFlagMainScene) && m_Desc.DepthFormat != 0) {
        native->EvictManagedResources();
        const D3DFORMAT depth = CDirect3D9::ToD3DFormat(m_Desc.DepthFormat);
        // A depth format usable as a texture gives shaders something to read. Otherwise a plain
        // surface serves for depth testing and m_pDepthTexture stays null.
        if (device9->IsFormatSupported(D3DUSAGE_DEPTHSTENCIL, depth)) {
            if (FAILED(native->CreateTexture(width, height, 1, D3DUSAGE_DEPTHSTENCIL, depth, D3DPOOL_DEFAULT,
                                             &m_pDepthTexture, nullptr)) ||
                FAILED(m_pDepthTexture->GetSurfaceLevel(0, &m_pDepthSurface)))
                return 0;
        } else if (FAILED(native->CreateDepthStencilSurface(width, height, depth, D3DMULTISAMPLE_NONE, 0, FALSE,
                                                            &m_pDepthSurface, nullptr))) {
            return 0;
        }
    }
    return 1;
}

void CRenderTarget9::ResolveSharedSurfaces()
{
    if (m_Resolved)
        return;
    // Set before the work, so a nested call returns immediately.
    m_Resolved = true;
    CDirect3D9* device9 = GetDevice9();
    CRenderTarget9* main = GetMainTarget();
    // The main target resolves first, so the surfaces borrowed from it below are already in place.
    if (main)
        main->ResolveSharedSurfaces();
    if ((m_Desc.Flags & kFlagMainColour) && !m_ColourSurfaces.empty()) {
        IDirect3DSurface9* shared = main ? main->GetColourSurface(0)
                                         : (device9 ? device9->GetBackBufferSurface() : nullptr);
        HoldShared(m_ColourSurfaces[0], shared);
    }
    if (m_Desc.Flags & kFlagMainScene) {
        ReleaseNative(m_pDepthTexture);
        IDirect3DSurface9* shared = main ? main->GetDepthSurface()
                                         : (device9 ? device9->GetDepthStencilSurface() : nullptr);
        HoldShared(m_pDepthSurface, shared);
    }
}

IDirect3DSurface9* CRenderTarget9::GetColourSurface(uint32 face)
{
    ResolveSharedSurfaces();
    return face < m_ColourSurfaces.size() ? m_ColourSurfaces[face] : nullptr;
}

IDirect3DSurface9* CRenderTarget9::GetDepthSurface()
{
    ResolveSharedSurfaces();
    return m_pDepthSurface;
}

int32 CRenderTarget9::Bind(int32 index, CRenderTarget* depthSource, int32 face)
{
    BoundIndex = index;
    ResolveSharedSurfaces();
    auto* depthTarget = dynamic_cast<CRenderTarget9*>(depthSource);
    // A given depth target replaces this target's own depth even when its surface is null. The own
    // depth is used when there is no source or it is of another class.
    IDirect3DSurface9* depth = depthTarget ? depthTarget->GetDepthSurface() : m_pDepthSurface;
    IDirect3DSurface9* colour = nullptr;
    if (m_Desc.Cube) {
        // A face outside 0 to 5 leaves the device's targets untouched, yet the result is still 1.
        if (face < 0 || face >= static_cast<int32>(kCubeFaces))
            return 1;
        colour = m_ColourSurfaces[static_cast<size_t>(face)];
    } else if (UsesMultisampleSurface()) {
        colour = m_pMultisampleSurface;
    } else {
        colour = m_ColourSurfaces.empty() ? nullptr : m_ColourSurfaces[0];
    }
    if (CDirect3D9* device9 = GetDevice9())
        device9->BindRenderTarget(colour, static_cast<uint32>(index), depth);
    return 1;
}

int32 CRenderTarget9::Finish()
{
    ResolveSharedSurfaces();
    CDirect3D9* device9 = GetDevice9();
    if (!device9)
        return 1;
    // Slot 0 alone pops the device's targets; finishing a target bound to slot 1, for instance,
    // skips this.
    if (BoundIndex == 0)
        device9->PopRenderTargets();
    IDirect3DDevice9* native = device9->GetDevice();
    // A multisampled surface cannot be sampled as a texture, so its contents are resolved into
    // level 0 of the colour texture.
    if (native && UsesMultisampleSurface() && !m_ColourSurfaces.empty() && m_ColourSurfaces[0])
        native->StretchRect(m_pMultisampleSurface, nullptr, m_ColourSurfaces[0], nullptr, D3DTEXF_LINEAR);
    return 1;
}
