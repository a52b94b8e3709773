/*
 * Builds render targets from their own textures or from views borrowed from the frame, and binds
 * them on the device's target stack. Create makes the owned parts and then calls Synchronise,
 * which fills the borrowed ones; the texture and view accessors go through Synchronise too, so a
 * lookup runs once after each Create or Invalidate. Owned and borrowed pointers sit in the same
 * members and hold a reference, so ReleaseSurfaces drops them alike; only m_pActiveDepthView is
 * held without one. Bind at slot 0 and Finish belong together, with m_PushedSet carrying between
 * them whether there is a set to pop.
 */
#include "render/resources/d3d10/RenderTarget10.h"

#include "render/core/RenderEngine.h"
#include "render/device/Direct3D10.h"
#include "render/resources/d3d10/NativeReferences10.h"

using Native10::HoldShared;

CRenderTarget10::~CRenderTarget10()
{
    ReleaseSurfaces();
}

CDirect3D10* CRenderTarget10::GetDevice10() const
{
    return dynamic_cast<CDirect3D10*>(device);
}

ID3D10Device* CRenderTarget10::GetNative() const
{
    CDirect3D10* device10 = GetDevice10();
    return device10 ? device10->GetDevice() : nullptr;
}

CRenderTarget10* CRenderTarget10::GetMainTarget() const
{
    CRenderEngine* engine = device ? device->GetRenderEngine() : nullptr;
    auto* main = engine ? dynamic_cast<CRenderTarget10*>(engine->m_pFrameTarget) : nullptr;
    // The main target itself gets null here, so it takes its views from the device instead of
    // asking itself.
    return main != this ? main : nullptr;
}

CRenderTarget10::FrameViews CRenderTarget10::GetFrameViews() const
{
    FrameViews frame;
    if (CRenderTarget10* main = GetMainTarget()) {
        // The main target may borrow too, so its members are brought up to date before they are
        // read directly. The pointers in the result carry no reference; Synchronise takes one
        // through HoldShared for those it keeps.
        main->Synchronise();
        frame.m_Colour = main->m_Views.empty() ? nullptr : main->m_Views[0];
        frame.m_ColourShader = main->GetColourShaderView();
        frame.m_DepthTexture = main->m_pDepthTexture;
        frame.m_Depth = main->m_pDepthView;
        frame.m_DepthShader = main->m_pDepthShaderView;
        return frame;
    }
    CDirect3D10* device10 = GetDevice10();
    if (!device10)
        return frame;
    frame.m_Colour = device10->GetBackBufferView();
    frame.m_ColourShader = device10->GetBackBufferShaderView();
    // While multisampling the frame's depth is drawn into a colour target
    // that shaders can resolve and read.
    frame.m_DepthTexture =
        device10->IsMultisampling() ? device10->GetDepthColourTexture() : device10->GetDepthTexture();
    frame.m_Depth = device10->GetDepthStencilView();
    frame.m_DepthShader = device10->GetDepthShaderView();
    return frame;
}

void CRenderTarget10::GetFrameSize(uint32& width, uint32& height) const
{
    width = 0;
    height = 0;
    CRenderEngine* engine = device ? device->GetRenderEngine() : nullptr;
    // Only the description is needed, so unlike in GetMainTarget a target of any class will do. A
    // negative width or height counts as 0 rather than wrapping to a huge unsigned value.
    if (engine && engine->m_pFrameTarget && engine->m_pFrameTarget != this) {
        const RENDERTARGET_DESC& main = engine->m_pFrameTarget->GetDesc();
        width = static_cast<uint32>(main.Width > 0 ? main.Width : 0);
        height = static_cast<uint32>(main.Height > 0 ? main.Height : 0);
        return;
    }
    if (device)
        device->GetBackBufferSize(width, height);
}

void CRenderTarget10::OnLostDevice()
{
    // DXGI will not resize a swap chain's buffers while references to them remain. All surfaces
    // go, the target's own included, which is why the reset runs a full Create.
    if (m_Desc.Flags & (kFlagBackBuffer | kFlagDepthView | kFlagFrameDepth))
        ReleaseSurfaces();
}

void CRenderTarget10::OnResetDevice()
{
    if (m_Desc.Flags & (kFlagBackBuffer | kFlagDepthView | kFlagFrameDepth)) {
        // Create gets a copy because it takes its argument by reference while m_Desc changes under
        // it: SynchroniseDepthView rewrites the colour format.
        const RENDERTARGET_DESC description = m_Desc;
        Create(description);
    }
}

void* CRenderTarget10::GetNativeResource()
{
    if (m_pColourShaderView && m_Desc.ColourFormat != kFormatNull && m_Desc.ColourFormat != kFormatNullMap)
        return GetColourShaderView();
    Synchronise();
    return m_pDepthShaderView;
}

int32 CRenderTarget10::ReleaseSurfaces()
{
    Native10::ReleaseAndClear(m_pColourTexture);
    Native10::ReleaseAndClear(m_pResolveSource);
    // The array keeps its size: a target used again after a loss takes the
    // frame's views into it.
    for (ID3D10RenderTargetView*& view : m_Views)
        Native10::ReleaseAndClear(view);
    Native10::ReleaseAndClear(m_pColourShaderView);
    Native10::ReleaseAndClear(m_pDepthTexture);
    Native10::ReleaseAndClear(m_pDepthView);
    Native10::ReleaseAndClear(m_pDepthShaderView);
    // Bind stored this view without a reference, so it is forgotten, not released.
    m_pActiveDepthView = nullptr;
    return 1;
}

int32 CRenderTarget10::Create(const RENDERTARGET_DESC& description)
{
    CRenderTarget::Create(description);
    // Sized before the device check, so a target has one slot, or six for a cube, even when Create
    // fails. The null entries let ReleaseSurfaces run after a cube that failed halfway.
    m_Views.assign(m_Desc.Cube ? kCubeFaces : 1u, nullptr);
    ID3D10Device* native = GetNative();
    if (!native)
        return 0;
    D3D10_TEXTURE2D_DESC desc {};
    desc.Width = static_cast<UINT>(m_Desc.Width > 0 ? m_Desc.Width : 0);
    desc.Height = static_cast<UINT>(m_Desc.Height > 0 ? m_Desc.Height : 0);
    desc.MipLevels = 1;
    desc.ArraySize = 1;
    desc.SampleDesc = DXGI_SAMPLE_DESC {1, 0};
    desc.Usage = D3D10_USAGE_DEFAULT;
    desc.BindFlags = D3D10_BIND_RENDER_TARGET | D3D10_BIND_SHADER_RESOURCE;
    if (CreateColour(native, desc) != 1)
        return 0;
    // A frame-depth target makes no depth of its own, as Synchronise borrows it. Parts made before
    // a failure stay held until ReleaseSurfaces.
    if (!(m_Desc.Flags & kFlagFrameDepth) && m_Desc.DepthFormat != 0 && CreateDepth(native, desc) != 1)
        return 0;
    // An earlier Create may have left the flag set, and Synchronise would then return at once and
    // leave the borrowed views empty.
    m_Synchronised = false;
    Synchronise();
    return 1;
}

int32 CRenderTarget10::CreateColour(ID3D10Device* native, D3D10_TEXTURE2D_DESC desc)
{
    if (m_Desc.ColourFormat == 0)
        return 1;
    desc.Format = CDirect3D10::ToDXGIFormat(m_Desc.ColourFormat);
    if (m_Desc.Cube) {
        desc.ArraySize = kCubeFaces;
        desc.MiscFlags = D3D10_RESOURCE_MISC_TEXTURECUBE;
        if (FAILED(native->CreateTexture2D(&desc, nullptr, &m_pColourTexture)) || !m_pColourTexture) {
            m_pColourTexture = nullptr;
            return 0;
        }
        for (uint32 face = 0; face < kCubeFaces; ++face) {
            D3D10_RENDER_TARGET_VIEW_DESC view {};
            view.Format = desc.Format;
            // Each view opens a single slice of the array, so face 2 draws into slice 2 alone.
            view.ViewDimension = D3D10_RTV_DIMENSION_TEXTURE2DARRAY;
            view.Texture2DArray.MipSlice = 0;
            view.Texture2DArray.FirstArraySlice = face;
            view.Texture2DArray.ArraySize = 1;
            if (FAILED(native->CreateRenderTargetView(m_pColourTexture, &view, &m_Views[face]))) {
                m_Views[face] = nullptr;
                return 0;
            }
        }
    } else if (!(m_Desc.Flags & (kFlagBackBuffer | kFlagDepthView))) {
        if (FAILED(native->CreateTexture2D(&desc, nullptr, &m_pColourTexture)) || !m_pColourTexture) {
            m_pColourTexture = nullptr;
            return 0;
        }
        if (FAILED(native->CreateRenderTargetView(m_pColourTexture, nullptr, &m_Views[0]))) {
            m_Views[0] = nullptr;
            return 0;
        }
    } else {
        // The colour comes from the frame, so there is no texture here to make a shader view of.
        return 1;
    }
    if (FAILED(native->CreateShaderResourceView(m_pColourTexture, nullptr, &m_pColourShaderView))) {
        m_pColourShaderView = nullptr;
        return 0;
    }
    return 1;
}

int32 CRenderTarget10::CreateDepth(ID3D10Device* native, D3D10_TEXTURE2D_DESC desc)
{
    // A plain two-dimensional texture also under a cube: a depth texture
    // with the cube's flag and one slice is no valid description.
    desc.ArraySize = 1;
    desc.MiscFlags = 0;
    // Depth writing and shader reading need different formats on the same memory. A typeless
    // texture allows both, and the two views below each name their own.
    desc.Format = CDirect3D10::ToTypelessDepthFormat(m_Desc.DepthFormat);
    desc.BindFlags = D3D10_BIND_DEPTH_STENCIL | D3D10_BIND_SHADER_RESOURCE;
    if (FAILED(native->CreateTexture2D(&desc, nullptr, &m_pDepthTexture)) || !m_pDepthTexture) {
        m_pDepthTexture = nullptr;
        return 0;
    }
    D3D10_DEPTH_STENCIL_VIEW_DESC view {};
    view.Format = CDirect3D10::ToDXGIFormat(m_Desc.DepthFormat);
    view.ViewDimension = D3D10_DSV_DIMENSION_TEXTURE2D;
    view.Texture2D.MipSlice = 0;
    if (FAILED(native->CreateDepthStencilView(m_pDepthTexture, &view, &m_pDepthView))) {
        m_pDepthView = nullptr;
        return 0;
    }
    D3D10_SHADER_RESOURCE_VIEW_DESC shaderView {};
    shaderView.Format = CDirect3D10::ToDepthShaderFormat(m_Desc.DepthFormat);
    shaderView.ViewDimension = D3D10_SRV_DIMENSION_TEXTURE2D;
    shaderView.Texture2D.MostDetailedMip = 0;
    shaderView.Texture2D.MipLevels = 1;
    if (FAILED(native->CreateShaderResourceView(m_pDepthTexture, &shaderView, &m_pDepthShaderView))) {
        m_pDepthShaderView = nullptr;
        return 0;
    }
    return 1;
}

void CRenderTarget10::Synchronise()
{
    if (m_Synchronised)
        return;
    // Set before the lookup, so a lookup that finds nothing also counts and is not repeated until
    // Invalidate or Create.
    m_Synchronised = true;
    const uint32 borrowed = m_Desc.Flags & (kFlagBackBuffer | kFlagDepthView | kFlagFrameDepth);
    if (!borrowed)
        return;
    const FrameViews frame = GetFrameViews();
    // The back buffer wins over the depth view when both flags are set, while frame depth combines
    // with either: flags 5 borrow colour and depth, flags 3 only the back buffer.
    if (m_Desc.Flags & kFlagBackBuffer) {
        if (m_Views.empty())
            m_Views.assign(1, nullptr);
        if (frame.m_Colour != m_Views[0] || frame.m_ColourShader != m_pColourShaderView) {
            HoldShared(m_Views[0], frame.m_Colour);
            HoldShared(m_pColourShaderView, frame.m_ColourShader);
        }
    } else if (m_Desc.Flags & kFlagDepthView) {
        SynchroniseDepthView(frame);
    }
    if ((m_Desc.Flags & kFlagFrameDepth) && frame.m_DepthTexture != m_pDepthTexture) {
        HoldShared(m_pDepthTexture, frame.m_DepthTexture);
        HoldShared(m_pDepthView, frame.m_Depth);
        HoldShared(m_pDepthShaderView, frame.m_DepthShader);
    }
}

void CRenderTarget10::SynchroniseDepthView(const FrameViews& frame)
{
    const bool multisampling = device && device->IsMultisampling();
    // m_pResolveSource is held only beside a finished resolved copy. Turning multisampling on
    // finds it null and turning it off finds it set, so both rebuild the view.
    const bool current = multisampling
                             ? m_pResolveSource != nullptr && m_pResolveSource == frame.m_DepthTexture
                             : m_pResolveSource == nullptr && m_pColourShaderView == frame.m_DepthShader;
    if (current)
        return;
    Native10::ReleaseAndClear(m_pColourTexture);
    Native10::ReleaseAndClear(m_pResolveSource);
    Native10::ReleaseAndClear(m_pColourShaderView);
    m_Desc.ColourFormat = multisampling ? kFormat32F : kFormatR24X8;
    if (!multisampling) {
        HoldShared(m_pColourShaderView, frame.m_DepthShader);
        return;
    }
    ID3D10Device* native = GetNative();
    if (!native || !frame.m_DepthTexture)
        return;
    uint32 width = 0;
    uint32 height = 0;
    GetFrameSize(width, height);
    D3D10_TEXTURE2D_DESC desc {};
    desc.Width = width;
    desc.Height = height;
    desc.MipLevels = 1;
    desc.ArraySize = 1;
    desc.Format = DXGI_FORMAT_R32_FLOAT;
    desc.SampleDesc = DXGI_SAMPLE_DESC {1, 0};
    desc.Usage = D3D10_USAGE_DEFAULT;
    desc.BindFlags = D3D10_BIND_SHADER_RESOURCE;
    if (FAILED(native->CreateTexture2D(&desc, nullptr, &m_pColourTexture)) || !m_pColourTexture) {
        m_pColourTexture = nullptr;
        return;
    }
    if (FAILED(native->CreateShaderResourceView(m_pColourTexture, nullptr, &m_pColourShaderView))) {
        m_pColourShaderView = nullptr;
        return;
    }
    // Taken last: after a failure above it stays null, so Resolve does nothing and the next lookup
    // tries again.
    HoldShared(m_pResolveSource, frame.m_DepthTexture);
}

void CRenderTarget10::Resolve()
{
    if (!(m_Desc.Flags & kFlagDepthView) || !device || !device->IsMultisampling() || !m_pColourTexture ||
        !m_pResolveSource)
        return;
    if (ID3D10Device* native = GetNative())
        native->ResolveSubresource(m_pColourTexture, 0, m_pResolveSource, 0, DXGI_FORMAT_R32_FLOAT);
}

ID3D10RenderTargetView* CRenderTarget10::GetRenderTargetView(uint32 face)
{
    Synchronise();
    return face < m_Views.size() ? m_Views[face] : nullptr;
}

ID3D10ShaderResourceView* CRenderTarget10::GetColourShaderView()
{
    // Synchronise goes first, as it may make the texture and take the source that Resolve uses.
    // The copy is made again on every call, so the view shows the depth drawn so far.
    Synchronise();
    Resolve();
    return m_pColourShaderView;
}

ID3D10Texture2D* CRenderTarget10::GetColourTexture()
{
    Synchronise();
    return m_pColourTexture;
}

ID3D10Texture2D* CRenderTarget10::GetDepthTexture()
{
    Synchronise();
    return m_pDepthTexture;
}

ID3D10DepthStencilView* CRenderTarget10::GetDepthView()
{
    Synchronise();
    return m_pDepthView;
}

ID3D10ShaderResourceView* CRenderTarget10::GetDepthShaderView()
{
    Synchronise();
    return m_pDepthShaderView;
}

int32 CRenderTarget10::Bind(int32 index, CRenderTarget* depthSource, int32 face)
{
    BoundIndex = index;
    Synchronise();
    auto* depthTarget = dynamic_cast<CRenderTarget10*>(depthSource);
    // A depth source of another class fails the cast and counts as none.
    m_pActiveDepthView = depthTarget ? depthTarget->GetDepthView() : m_pDepthView;
    ID3D10RenderTargetView* view = nullptr;
    if (m_Desc.Cube) {
        if (face < 0 || face >= static_cast<int32>(kCubeFaces))
            return 1;
        view = m_Views[static_cast<size_t>(face)];
    } else {
        view = m_Views.empty() ? nullptr : m_Views[0];
    }
    m_PushedSet = false;
    if (CDirect3D10* device10 = GetDevice10(); device10 && index >= 0) {
        // Whether a set was pushed is read from the count: 1 before and 2 after means yes, 1 and 1
        // means no. Slots above 0 leave the flag false, so their targets pop nothing in Finish.
        const uint32 before = device10->GetTargetSetsInUse();
        device10->BindRenderTarget(view, static_cast<uint32>(index), m_pActiveDepthView);
        m_PushedSet = index == 0 && device10->GetTargetSetsInUse() > before;
    }
    return 1;
}

int32 CRenderTarget10::Finish()
{
    Synchronise();
    CDirect3D10* device10 = GetDevice10();
    // A bind that pushed no set (no view to bind) pops none: the set below
    // belongs to another target.
    if (device10 && BoundIndex == 0 && m_PushedSet)
        device10->PopRenderTargets();
    // Cleared so that a second Finish without a new bind cannot pop another target's set.
    m_PushedSet = false;
    return 1;
}
