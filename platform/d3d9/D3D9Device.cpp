/*
 * Makes the device over a window's render context and carries out its surface, target, clear, copy
 * and present calls. Create builds the context and hands over to Apply, which Reset uses too: it
 * checks the wanted parameters, makes the back buffer and sets the starting state. The bound
 * targets sit in slots, which BoundFramebuffer turns into a framebuffer just before a clear or a
 * draw. Loss is a flag in the shared core: Lose sets it, TestCooperativeLevel counts it down and a
 * successful Reset clears it; until then Clear and StretchRect accept valid calls without doing
 * them.
 */
#include "platform/d3d9/D3D9Draw.h"

#include "platform/DebugOutput.h"
#include "platform/gfx/Caps.h"
#include "platform/gfx/Framebuffer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

namespace D3D9Front
{

namespace
{

// Gives a surface to the application with a reference of its own. An empty slot writes null and
// answers D3DERR_NOTFOUND, so a caller can tell "nothing bound" from a bad pointer.
HRESULT HandOut(CSurface9* surface, IDirect3DSurface9** out)
{
    if (!out)
        return D3DERR_INVALIDCALL;
    *out = surface;
    if (!surface)
        return D3DERR_NOTFOUND;
    surface->AddRef();
    return S_OK;
}

// A rectangle of a surface in top-left pixel coordinates; null is the whole
// surface. False for an empty rectangle or one that leaves the surface.
bool ToRect(const RECT* rect, const D3DSURFACE_DESC& desc, SRect& out)
{
    if (!rect) {
        out = SRect{0, 0, int32(desc.Width), int32(desc.Height)};
        return true;
    }
    // The signs and the order of the edges are tested first, so right and bottom are known to be
    // positive when they are cast to unsigned.
    if (rect->left < 0 || rect->top < 0 || rect->right <= rect->left || rect->bottom <= rect->top ||
        uint32(rect->right) > desc.Width || uint32(rect->bottom) > desc.Height)
        return false;
    // From edges to origin and size: left 10, top 20, right 110, bottom 70 becomes 10, 20, 100,
    // 50.
    out = SRect{rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top};
    return true;
}

D3DSURFACE_DESC MakeDesc(D3DFORMAT format, DWORD usage, D3DMULTISAMPLE_TYPE type, DWORD quality, UINT width,
                         UINT height)
{
    return D3DSURFACE_DESC{format, D3DRTYPE_SURFACE, usage, D3DPOOL_DEFAULT, type, quality, width, height};
}

// Format indices 1 to 3 count as depth formats. Index 0 is not among them, which lets Apply use 0
// for "no depth surface".
bool IsDepthIndex(int32 index)
{
    return index >= 1 && index <= 3;
}

void Log(const std::string& text)
{
    Platform::OutputDebugString(("d3d9: " + text + "\n").c_str());
}

} // namespace

// m_Draw is built from the context inside m_Core, not from the parameter, which is empty after the
// move. The class therefore has to declare m_Core before m_Draw.
CDevice9::CDevice9(CDirect3D9Object& direct3D, std::shared_ptr<SDeviceCore> core)
    : m_Direct3D(direct3D), m_Core(std::move(core)), m_Draw(std::make_unique<SDrawState9>(*m_Core->m_Context))
{
    m_Direct3D.AddRef();
    // The identity ramp: 257 spreads a byte over the full 16-bit range, so 0 stays 0, 128 becomes
    // 32896 and 255 becomes 65535.
    for (int i = 0; i < 256; ++i)
        m_Gamma.red[i] = m_Gamma.green[i] = m_Gamma.blue[i] = WORD(i * 257);
}

// Returns null on failure and puts the reason in result: D3DERR_INVALIDCALL for a window the
// platform does not know, D3DERR_NOTAVAILABLE when no context can be made, otherwise whatever
// Apply answered. On success Apply has also filled the caller's parameters with the values in use.
CDevice9* CDevice9::Create(CDirect3D9Object& direct3D, HWND window, D3DPRESENT_PARAMETERS& parameters,
                           HRESULT& result)
{
    if (!Platform::GetWindowFromHandle(window)) {
        result = D3DERR_INVALIDCALL;
        return nullptr;
    }
    std::string error;
    auto core = std::make_shared<SDeviceCore>();
    core->m_Context = CContext::CreateForWindow(window, &error);
    if (!core->m_Context) {
        Log("no render context: " + error);
        result = D3DERR_NOTAVAILABLE;
        return nullptr;
    }
    CDevice9* device = new CDevice9(direct3D, std::move(core));
    // Apply compares against m_Window and looks the platform window up through it, so it has to be
    // set first.
    device->m_Window = window;
    result = device->Apply(parameters);
    if (FAILED(result)) {
        device->Release();
        return nullptr;
    }
    return device;
}

CDevice9::~CDevice9()
{
    Enter();
    // The draw state and the surfaces go while m_Core still holds the context. The surfaces that
    // show the back buffer's attachments are let go before the back buffer itself.
    m_Draw.reset();
    for (CSurface9*& target : m_Targets)
        Bind(target, nullptr);
    Bind(m_Depth, nullptr);
    Bind(m_BackBufferSurface, nullptr);
    Bind(m_AutoDepthSurface, nullptr);
    m_BackBuffer.reset();
    // Objects the application still holds keep the context until they go.
    m_Core->m_Alive = false;
    // Gives back the reference taken in the constructor. It comes last because it may destroy the
    // Direct3D object, and m_Direct3D must not be used after that.
    m_Direct3D.Release();
}

ULONG CDevice9::Release()
{
    // The count is copied because the member is gone once the object has deleted itself.
    ULONG left = --m_Refs;
    if (left == 0)
        delete this;
    return left;
}

// Asks the context whether the caller owns it. Calls such as Reset, Clear and Draw begin with this
// and leave the device untouched when it says no.
bool CDevice9::Enter()
{
    return m_Core->m_Context->CheckOwner();
}

void CDevice9::Bind(CSurface9*& slot, CSurface9* surface)
{
    RebindDeviceRef(slot, surface);
}

// Null for a null pointer, for a surface of another class and for one made by another device.
// Callers that accept null must therefore test the original pointer too, as SetRenderTarget does,
// to tell "unbind" from "not ours".
CSurface9* CDevice9::Owned(IDirect3DSurface9* surface) const
{
    CSurface9* own = dynamic_cast<CSurface9*>(surface);
    return own && &own->Core() == m_Core.get() ? own : nullptr;
}

// Works on a copy of the parameters and writes it back at the very end, so a refused call leaves
// the caller's structure as it was. Everything that can return an error comes before the first
// slot is unbound; from there on the function runs through to S_OK. Keep new checks above that
// point, or a failed Reset would leave the device without targets.
HRESULT CDevice9::Apply(D3DPRESENT_PARAMETERS& parameters)
{
    D3DPRESENT_PARAMETERS p = parameters;
    if (p.hDeviceWindow && p.hDeviceWindow != m_Window) {
        // The context belongs to the window the device was made for.
        Log("a reset cannot move the device to another window");
        return D3DERR_INVALIDCALL;
    }
    Platform::CPlatformWindow* window = Platform::GetWindowFromHandle(m_Window);
    if (!window)
        return D3DERR_INVALIDCALL;
    if (p.BackBufferFormat != D3DFMT_X8R8G8B8 && p.BackBufferFormat != D3DFMT_A8R8G8B8)
        return D3DERR_INVALIDCALL;
    // One offscreen buffer serves every count Direct3D accepts.
    if (p.BackBufferCount == 0)
        p.BackBufferCount = 1;
    if (p.BackBufferCount > 3 || p.SwapEffect != D3DSWAPEFFECT_DISCARD)
        return D3DERR_INVALIDCALL;
    DWORD levels = 0;
    // Quality levels count from 0, so with 1 level only quality 0 passes.
    if (!GetMultisampleLevels(p.BackBufferFormat, p.MultiSampleType, levels) || p.MultiSampleQuality >= levels)
        return D3DERR_INVALIDCALL;
    if (p.MultiSampleType != D3DMULTISAMPLE_NONE && (p.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER))
        return D3DERR_INVALIDCALL;
    // Stays 0 when no automatic depth surface is wanted; both the back buffer and the surface step
    // below read it that way.
    int32 depthIndex = 0;
    if (p.EnableAutoDepthStencil) {
        depthIndex = GetDeviceFormatIndex(p.AutoDepthStencilFormat);
        if (!IsDepthIndex(depthIndex) || !GetMultisampleLevels(p.AutoDepthStencilFormat, p.MultiSampleType, levels))
            return D3DERR_INVALIDCALL;
    }
    if (p.PresentationInterval != D3DPRESENT_INTERVAL_DEFAULT && p.PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE)
        return D3DERR_INVALIDCALL;
    if (p.Windowed) {
        // The window's client size is the one it has back as a window.
        if (window->IsFullscreen() && !window->SetFullscreen(false, 0, 0, 0))
            return D3DERR_INVALIDCALL;
        int32 width = 0;
        int32 height = 0;
        window->GetClientSize(width, height);
        // A zero size in windowed mode takes the client size. A negative client size becomes 0 and
        // is refused by the test after this block, as is a window with no area.
        if (p.BackBufferWidth == 0)
            p.BackBufferWidth = UINT(std::max(width, 0));
        if (p.BackBufferHeight == 0)
            p.BackBufferHeight = UINT(std::max(height, 0));
        p.FullScreen_RefreshRateInHz = 0;
    } else {
        std::vector<D3DDISPLAYMODE> modes = m_Direct3D.GetModes(p.BackBufferFormat);
        // A full-screen size must match a listed mode exactly; refresh rate 0 accepts any rate of
        // that size.
        bool listed = std::any_of(modes.begin(), modes.end(), [&](const D3DDISPLAYMODE& mode) {
            return mode.Width == p.BackBufferWidth && mode.Height == p.BackBufferHeight &&
                   (p.FullScreen_RefreshRateInHz == 0 || mode.RefreshRate == p.FullScreen_RefreshRateInHz);
        });
        if (!listed)
            return D3DERR_INVALIDCALL;
    }
    if (p.BackBufferWidth == 0 || p.BackBufferHeight == 0)
        return D3DERR_INVALIDCALL;

    // Made while the old back buffer still exists, so running out of memory here leaves the old
    // one in use.
    std::unique_ptr<CBackBuffer> back = CBackBuffer::Create(
        *m_Core->m_Context, int32(p.BackBufferWidth), int32(p.BackBufferHeight), uint32(depthIndex),
        int32(p.MultiSampleType));
    if (!back)
        return E_OUTOFMEMORY;
    // Headless windows only keep the state.
    if (!window->SetFullscreen(!p.Windowed, int32(p.BackBufferWidth), int32(p.BackBufferHeight),
                               int32(p.FullScreen_RefreshRateInHz)))
        return D3DERR_INVALIDCALL;

    // The old surfaces refer to the old back buffer, so the slots and members let go of them
    // before m_BackBuffer is replaced.
    for (CSurface9*& target : m_Targets)
        Bind(target, nullptr);
    Bind(m_Depth, nullptr);
    Bind(m_BackBufferSurface, nullptr);
    Bind(m_AutoDepthSurface, nullptr);
    m_BackBuffer = std::move(back);
    m_BackBufferSurface = new CSurface9(m_Core, ESurfaceKind::BackBuffer,
                                        MakeDesc(p.BackBufferFormat, D3DUSAGE_RENDERTARGET, p.MultiSampleType,
                                                 p.MultiSampleQuality, p.BackBufferWidth, p.BackBufferHeight),
                                        m_BackBuffer->GetColourAttachment());
    // The member holds a reference of its own besides the one the target slot takes below.
    // SetRenderTarget can then replace target 0 while GetBackBuffer still finds this surface.
    m_BackBufferSurface->AddDeviceRef();
    if (depthIndex) {
        SAttachment depth;
        depth.m_Renderbuffer = m_BackBuffer->GetDepth();
        m_AutoDepthSurface = new CSurface9(m_Core, ESurfaceKind::AutoDepth,
                                           MakeDesc(p.AutoDepthStencilFormat, D3DUSAGE_DEPTHSTENCIL,
                                                    p.MultiSampleType, p.MultiSampleQuality, p.BackBufferWidth,
                                                    p.BackBufferHeight),
                                           depth);
        m_AutoDepthSurface->AddDeviceRef();
    }
    Bind(m_Targets[0], m_BackBufferSurface);
    // Without an automatic depth surface the member is null here, and the depth slot stays empty.
    Bind(m_Depth, m_AutoDepthSurface);
    m_Viewport = D3DVIEWPORT9{0, 0, p.BackBufferWidth, p.BackBufferHeight, 0.0f, 1.0f};
    m_InScene = false;
    m_Draw->Clear();
    m_Parameters = p;
    ResetStates();
    parameters = p;
    return S_OK;
}

HRESULT CDevice9::GetDeviceCaps(D3DCAPS9* caps)
{
    if (!Enter() || !caps)
        return D3DERR_INVALIDCALL;
    const SCapsProfile& profile = GetTestHooks().m_Caps;
    const SCaps& driver = ProbeCaps();
    // Starting from zero makes every capability not filled in below read as absent.
    std::memset(caps, 0, sizeof(*caps));
    caps->DeviceType = D3DDEVTYPE_HAL;
    caps->AdapterOrdinal = D3DADAPTER_DEFAULT;
    caps->Caps2 = profile.m_FullScreenGamma ? D3DCAPS2_FULLSCREENGAMMA : 0;
    // A negative driver limit becomes 0 before the cast; cast directly, -1 would turn into
    // 4294967295.
    caps->MaxTextureWidth = DWORD(std::max(driver.m_MaxTextureSize, 0));
    caps->MaxTextureHeight = caps->MaxTextureWidth;
    caps->MaxVolumeExtent = DWORD(std::max(driver.m_Max3DTextureSize, 0));
    caps->MaxAnisotropy = profile.m_MaxAnisotropy;
    const uint32 major = IsShaderModel2() ? 2 : 3;
    caps->VertexShaderVersion = D3DVS_VERSION(major, 0);
    caps->PixelShaderVersion = D3DPS_VERSION(major, 0);
    caps->MaxVertexShaderConst = profile.m_MaxVertexShaderConst;
    // Capped by the size of m_Targets as well, in agreement with the index test in SetRenderTarget
    // and GetRenderTarget.
    caps->NumSimultaneousRTs = std::min<DWORD>(profile.m_NumSimultaneousRTs, kMaxTargets);
    return S_OK;
}

// Each poll uses up one lost call. After Lose(2) the answers are DEVICELOST, DEVICELOST and then
// DEVICENOTRESET, which repeats until a Reset succeeds.
HRESULT CDevice9::TestCooperativeLevel()
{
    if (!Enter())
        return D3DERR_INVALIDCALL;
    if (!m_Core->m_Lost)
        return S_OK;
    if (m_Core->m_LostCalls > 0) {
        --m_Core->m_LostCalls;
        return D3DERR_DEVICELOST;
    }
    return D3DERR_DEVICENOTRESET;
}

UINT CDevice9::CountApplicationDefaultPoolObjects() const
{
    return UINT(std::count_if(m_Core->m_DefaultPool.begin(), m_Core->m_DefaultPool.end(),
                              [](const CDefaultPoolObject* object) { return object->BlocksReset(); }));
}

// Held default-pool objects are tested first, so they refuse a Reset whether or not the device is
// lost. While lost calls remain it answers D3DERR_DEVICELOST without using one up; only
// TestCooperativeLevel does that. A Reset whose Apply fails leaves the lost flag as it was, and
// the application may try again.
HRESULT CDevice9::Reset(D3DPRESENT_PARAMETERS* parameters)
{
    if (!Enter() || !parameters)
        return D3DERR_INVALIDCALL;
    if (UINT held = CountApplicationDefaultPoolObjects()) {
        Log("Reset refused: the application holds " + std::to_string(held) + " default-pool objects");
        return D3DERR_INVALIDCALL;
    }
    if (m_Core->m_Lost && m_Core->m_LostCalls > 0)
        return D3DERR_DEVICELOST;
    HRESULT result = Apply(*parameters);
    if (FAILED(result))
        return result;
    m_Core->m_Lost = false;
    return S_OK;
}

HRESULT CDevice9::GetBackBuffer(UINT swapChain, UINT backBuffer, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface)
{
    if (!Enter() || swapChain != 0 || backBuffer != 0 || type != D3DBACKBUFFER_TYPE_MONO)
        return D3DERR_INVALIDCALL;
    return HandOut(m_BackBufferSurface, surface);
}

HRESULT CDevice9::GetDepthStencilSurface(IDirect3DSurface9** surface)
{
    if (!Enter())
        return D3DERR_INVALIDCALL;
    return HandOut(m_Depth, surface);
}

HRESULT CDevice9::GetRenderTarget(DWORD index, IDirect3DSurface9** surface)
{
    // The second bound keeps the index inside m_Targets even if the profile names more targets
    // than the array holds.
    if (!Enter() || index >= std::min<DWORD>(GetTestHooks().m_Caps.m_NumSimultaneousRTs, kMaxTargets))
        return D3DERR_INVALIDCALL;
    return HandOut(m_Targets[index], surface);
}

HRESULT CDevice9::SetRenderTarget(DWORD index, IDirect3DSurface9* surface)
{
    if (!Enter() || index >= std::min<DWORD>(GetTestHooks().m_Caps.m_NumSimultaneousRTs, kMaxTargets))
        return D3DERR_INVALIDCALL;
    CSurface9* own = Owned(surface);
    // A colour surface without storage is refused, except for the "NULL" format, which has none by
    // design.
    if (surface && (!own || !own->IsColour() || (!own->HasStorage() && !own->IsNullColour())))
        return D3DERR_INVALIDCALL;
    // Target 0 can be replaced but not unbound. SetViewport and the lines below take their size
    // from it.
    if (!own && index == 0)
        return D3DERR_INVALIDCALL;
    Bind(m_Targets[index], own);
    // As on Direct3D 9, a new first target takes the viewport and the
    // scissor rectangle to its size.
    if (index == 0) {
        m_Viewport = D3DVIEWPORT9{0, 0, own->Desc().Width, own->Desc().Height, 0.0f, 1.0f};
        m_Draw->m_Scissor = RECT{0, 0, LONG(own->Desc().Width), LONG(own->Desc().Height)};
    }
    return S_OK;
}

HRESULT CDevice9::SetDepthStencilSurface(IDirect3DSurface9* surface)
{
    if (!Enter())
        return D3DERR_INVALIDCALL;
    CSurface9* own = Owned(surface);
    // Null passes and unbinds the depth surface; a colour surface or one that has lost its storage
    // does not.
    if (surface && (!own || own->IsColour() || !own->HasStorage()))
        return D3DERR_INVALIDCALL;
    Bind(m_Depth, own);
    return S_OK;
}

HRESULT CDevice9::SetViewport(const D3DVIEWPORT9* viewport)
{
    if (!Enter() || !viewport || !m_Targets[0])
        return D3DERR_INVALIDCALL;
    const D3DSURFACE_DESC& target = m_Targets[0]->Desc();
    // Added in 64 bits, since X 4294967295 with width 2 would wrap to 1 in 32 bits and look as if
    // it fitted. Clear relies on this when it adds the same values in 32 bits.
    if (uint64(viewport->X) + viewport->Width > target.Width || uint64(viewport->Y) + viewport->Height > target.Height)
        return D3DERR_INVALIDCALL;
    m_Viewport = *viewport;
    return S_OK;
}

HRESULT CDevice9::GetViewport(D3DVIEWPORT9* viewport)
{
    if (!Enter() || !viewport)
        return D3DERR_INVALIDCALL;
    *viewport = m_Viewport;
    return S_OK;
}

// Gathers the bound surfaces into one attachment set, gets its framebuffer from the context's
// cache, binds it and applies the viewport. A null return has two meanings, told apart by result:
// S_OK means there is nothing to draw into, an error means the targets do not fit together.
// Callers return result unchanged in both cases.
CFramebuffer* CDevice9::BoundFramebuffer(HRESULT& result)
{
    result = D3DERR_INVALIDCALL;
    SAttachmentSet set;
    // -1 means no surface seen yet. The first one sets the count and the others must match it: a
    // 4-sample target with a 2-sample depth surface is refused.
    int32 samples = -1;
    bool attached = false;
    auto sameSamples = [&](int32 count) {
        if (samples >= 0 && samples != count)
            return false;
        samples = count;
        return true;
    };
    for (DWORD i = 0; i < kMaxTargets; ++i) {
        CSurface9* target = m_Targets[i];
        if (!target)
            continue;
        if (target->IsNullColour()) {
            // A "NULL" target adds no attachment, but its sample count still has to agree with the
            // others. It has no storage to ask, so the count comes from its description.
            if (!sameSamples(int32(target->Desc().MultiSampleType)))
                return nullptr;
            continue;
        }
        if (!target->HasStorage() || !sameSamples(target->GetSamples()))
            return nullptr;
        // The slot number is kept, so a gap between targets stays a gap in the set.
        set.m_Colour[i] = target->Attachment();
        attached = true;
    }
    if (m_Depth) {
        if (!m_Depth->HasStorage() || !sameSamples(m_Depth->GetSamples()))
            return nullptr;
        set.m_Depth = m_Depth->Attachment();
        attached = true;
    }
    if (!attached) {
        // A "NULL" target without depth: nothing to draw into.
        result = S_OK;
        return nullptr;
    }
    std::string status;
    CFramebuffer* framebuffer = m_Core->m_Context->Framebuffers().Get(set, &status);
    if (!framebuffer) {
        Log("the bound targets make no framebuffer: " + status);
        return nullptr;
    }
    CContext& context = *m_Core->m_Context;
    BindForDrawing(context, *framebuffer);
    Platform::Gfx::SetViewport(context, float(m_Viewport.X), float(m_Viewport.Y), float(m_Viewport.Width),
                               float(m_Viewport.Height), m_Viewport.MinZ, m_Viewport.MaxZ, EPixelCentres::D3D9);
    result = S_OK;
    return framebuffer;
}

// The arguments are checked before the lost test, so a wrong call fails on a lost device too,
// while a right one reports success and clears nothing. With count 0 the whole viewport is
// cleared, otherwise each rectangle in turn; a failure part way leaves the earlier ones cleared.
HRESULT CDevice9::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil)
{
    if (!Enter())
        return D3DERR_INVALIDCALL;
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !m_Depth)
        return D3DERR_INVALIDCALL;
    if (count > 0 && !rects)
        return D3DERR_INVALIDCALL;
    if (m_Core->m_Lost)
        return S_OK;
    HRESULT result = S_OK;
    CFramebuffer* framebuffer = BoundFramebuffer(result);
    if (!framebuffer)
        return result;
    // Bytes / 255 store the packed bytes exactly.
    const float value[4] = {float((colour >> 16) & 0xFF) / 255.0f, float((colour >> 8) & 0xFF) / 255.0f,
                            float(colour & 0xFF) / 255.0f, float((colour >> 24) & 0xFF) / 255.0f};
    uint32 which = 0;
    if (flags & D3DCLEAR_TARGET)
        which |= kClearColour;
    if (flags & D3DCLEAR_ZBUFFER)
        which |= kClearDepth;
    if (flags & D3DCLEAR_STENCIL)
        which |= kClearStencil;
    // Everything is clipped to the viewport and to the framebuffer (a
    // "NULL" first target leaves the depth surface's size).
    RECT limit{LONG(m_Viewport.X), LONG(m_Viewport.Y), LONG(m_Viewport.X + m_Viewport.Width),
               LONG(m_Viewport.Y + m_Viewport.Height)};
    RECT whole{0, 0, framebuffer->GetWidth(), framebuffer->GetHeight()};
    IntersectRect(&limit, &limit, &whole);
    auto clearPart = [&](const RECT& part) {
        RECT clipped;
        // A rectangle that misses the limit altogether counts as done. With a viewport of 100 by
        // 100, a rectangle from 50 to 150 on both axes is cut to 50 to 100, which gives a size of
        // 50 by 50.
        if (!IntersectRect(&clipped, &part, &limit))
            return true;
        SRect rect{clipped.left, clipped.top, clipped.right - clipped.left, clipped.bottom - clipped.top};
        return Platform::Gfx::Clear(*m_Core->m_Context, *framebuffer, &rect, value, z, stencil, which);
    };
    if (count == 0)
        return clearPart(limit) ? S_OK : D3DERR_INVALIDCALL;
    for (DWORD i = 0; i < count; ++i) {
        if (!clearPart(RECT{rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2}))
            return D3DERR_INVALIDCALL;
    }
    return S_OK;
}

// BeginScene and EndScene only keep the flag that other calls test: Draw needs an open scene and
// Present a closed one. Scenes do not nest, so a second BeginScene is refused.
HRESULT CDevice9::BeginScene()
{
    if (!Enter() || m_InScene)
        return D3DERR_INVALIDCALL;
    m_InScene = true;
    return S_OK;
}

HRESULT CDevice9::EndScene()
{
    if (!Enter() || !m_InScene)
        return D3DERR_INVALIDCALL;
    m_InScene = false;
    return S_OK;
}

// Shows the whole back buffer in the device's own window; partial presents and other target
// windows are refused. The default interval waits for the vertical blank, and only the immediate
// one does not.
HRESULT CDevice9::Present(const RECT* sourceRect, const RECT* destRect, HWND destWindow, const void* dirtyRegion)
{
    if (!Enter() || sourceRect || destRect || destWindow || dirtyRegion || m_InScene)
        return D3DERR_INVALIDCALL;
    if (m_Core->m_Lost)
        return D3DERR_DEVICELOST;
    // Windowed presents ignore the ramp, as Direct3D 9 does.
    SGammaRamp ramp;
    const bool useRamp = !m_Parameters.Windowed && GetTestHooks().m_Caps.m_FullScreenGamma;
    if (useRamp) {
        std::copy_n(m_Gamma.red, 256, ramp.m_Red);
        std::copy_n(m_Gamma.green, 256, ramp.m_Green);
        std::copy_n(m_Gamma.blue, 256, ramp.m_Blue);
    }
    const bool vsync = m_Parameters.PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE;
    return m_BackBuffer->Present(useRamp ? &ramp : nullptr, vsync) ? S_OK : E_FAIL;
}

HRESULT CDevice9::CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                     DWORD quality, BOOL lockable, IDirect3DSurface9** surface, void** sharedHandle)
{
    if (!Enter() || !surface || sharedHandle)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    const int32 index = GetDeviceFormatIndex(format);
    DWORD levels = 0;
    // Quality must lie below the level count the format reports for this sample type, and a
    // lockable target must be single-sampled.
    if (width == 0 || height == 0 || !IsFormatUsable(index, D3DUSAGE_RENDERTARGET) ||
        !GetMultisampleLevels(format, multiSample, levels) || quality >= levels ||
        (lockable && multiSample != D3DMULTISAMPLE_NONE))
        return D3DERR_INVALIDCALL;
    // Stays null for the "NULL" format: such a surface has a description but no pixels, and
    // BoundFramebuffer skips it when it gathers attachments.
    std::unique_ptr<CRenderbuffer> storage;
    if (format != D3DFMT_NULL) {
        storage = CRenderbuffer::Create(*m_Core->m_Context, uint32(index), EFront::D3D9, int32(width), int32(height),
                                        int32(multiSample));
        if (!storage)
            return E_OUTOFMEMORY;
    }
    CSurface9* made =
        new CSurface9(m_Core, ESurfaceKind::RenderTarget,
                      MakeDesc(format, D3DUSAGE_RENDERTARGET, multiSample, quality, width, height), std::move(storage));
    made->AddRef();
    *surface = made;
    return S_OK;
}

// Follows CreateRenderTarget, but every format accepted here gets storage. The unnamed flag,
// discard in Direct3D 9, has no effect.
HRESULT CDevice9::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                            DWORD quality, BOOL, IDirect3DSurface9** surface, void** sharedHandle)
{
    if (!Enter() || !surface || sharedHandle)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    const int32 index = GetDeviceFormatIndex(format);
    DWORD levels = 0;
    if (width == 0 || height == 0 || !IsFormatUsable(index, D3DUSAGE_DEPTHSTENCIL) ||
        !GetMultisampleLevels(format, multiSample, levels) || quality >= levels)
        return D3DERR_INVALIDCALL;
    std::unique_ptr<CRenderbuffer> storage = CRenderbuffer::Create(*m_Core->m_Context, uint32(index), EFront::D3D9,
                                                                   int32(width), int32(height), int32(multiSample));
    if (!storage)
        return E_OUTOFMEMORY;
    CSurface9* made =
        new CSurface9(m_Core, ESurfaceKind::DepthStencil,
                      MakeDesc(format, D3DUSAGE_DEPTHSTENCIL, multiSample, quality, width, height), std::move(storage));
    made->AddRef();
    *surface = made;
    return S_OK;
}

// Copies between two different colour surfaces of this device. The rules on rectangles and samples
// are applied before the lost test, so a lost device refuses the same calls as a working one.
HRESULT CDevice9::StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* dest,
                              const RECT* destRect, D3DTEXTUREFILTERTYPE filter)
{
    if (!Enter())
        return D3DERR_INVALIDCALL;
    CSurface9* from = Owned(source);
    CSurface9* to = Owned(dest);
    if (!from || !to || from == to || !from->IsColour() || !to->IsColour() || from->IsNullColour() ||
        to->IsNullColour() || filter > D3DTEXF_LINEAR)
        return D3DERR_INVALIDCALL;
    SRect fromRect;
    SRect toRect;
    if (!ToRect(sourceRect, from->Desc(), fromRect) || !ToRect(destRect, to->Desc(), toRect))
        return D3DERR_INVALIDCALL;
    // A multisampled source is resolved, which copies without stretching; a
    // multisampled destination takes no copy.
    if (to->Desc().MultiSampleType != D3DMULTISAMPLE_NONE ||
        (from->Desc().MultiSampleType != D3DMULTISAMPLE_NONE &&
         (fromRect.m_Width != toRect.m_Width || fromRect.m_Height != toRect.m_Height)))
        return D3DERR_INVALIDCALL;
    // This has to come before the storage test: a loss drops storage, and the test would turn a
    // call that should pass quietly into an error.
    if (m_Core->m_Lost) {
        RecordStretchRectFilter(filter);
        return S_OK;
    }
    if (!from->HasStorage() || !to->HasStorage())
        return D3DERR_INVALIDCALL;
    CFramebufferCache& cache = m_Core->m_Context->Framebuffers();
    SAttachmentSet fromSet;
    // Each surface is put alone into slot 0 of its own set, whatever slot it is bound to for
    // drawing. The device's bound targets are not changed here.
    fromSet.m_Colour[0] = from->Attachment();
    SAttachmentSet toSet;
    toSet.m_Colour[0] = to->Attachment();
    CFramebuffer* fromFramebuffer = cache.Get(fromSet);
    CFramebuffer* toFramebuffer = cache.Get(toSet);
    if (!fromFramebuffer || !toFramebuffer ||
        !Blit(*m_Core->m_Context, *fromFramebuffer, fromRect, *toFramebuffer, toRect, filter == D3DTEXF_LINEAR))
        return D3DERR_INVALIDCALL;
    RecordStretchRectFilter(filter);
    return S_OK;
}

HRESULT CDevice9::CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** query)
{
    if (!Enter())
        return D3DERR_INVALIDCALL;
    if (type != D3DQUERYTYPE_EVENT)
        return D3DERR_NOTAVAILABLE;
    // A null out-pointer only asks whether the type is supported.
    if (!query)
        return S_OK;
    CQuery9* made = new CQuery9(m_Core);
    made->AddRef();
    *query = made;
    return S_OK;
}

// Only stores the ramp. Present reads it at the next full-screen present, so a new ramp shows from
// then on.
void CDevice9::SetGammaRamp(UINT swapChain, DWORD, const D3DGAMMARAMP* ramp)
{
    if (!Enter() || swapChain != 0 || !ramp)
        return;
    m_Gamma = *ramp;
}

void CDevice9::GetGammaRamp(UINT swapChain, D3DGAMMARAMP* ramp)
{
    if (!Enter() || swapChain != 0 || !ramp)
        return;
    *ramp = m_Gamma;
}

UINT CDevice9::GetAvailableTextureMem()
{
    if (!Enter())
        return 0;
    // The result has 32 bits, so larger amounts are cut to the maximum: 6 GB reads as 4294967295
    // instead of wrapping to 2 GB.
    return UINT(std::min<uint64>(GetTestHooks().m_Adapter.m_TextureMemory, std::numeric_limits<UINT>::max()));
}

HRESULT CDevice9::EvictManagedResources()
{
    return Enter() ? S_OK : D3DERR_INVALIDCALL;
}

// Puts the device into the lost state for lostCalls polls of TestCooperativeLevel. The
// default-pool objects lose their storage but stay alive and registered, so the ones that block a
// reset still have to be released by the application before Reset succeeds.
void CDevice9::Lose(UINT lostCalls)
{
    m_Core->m_Lost = true;
    m_Core->m_LostCalls = lostCalls;
    for (CDefaultPoolObject* object : m_Core->m_DefaultPool)
        object->DropStorage();
}

} // namespace D3D9Front
