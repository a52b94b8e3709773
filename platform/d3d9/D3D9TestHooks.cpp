/*
 * Gives tests a way into the device and out again. Process-wide atomics carry the pending poll
 * count in and the last filter and draw count out, while the other functions cast the interface to
 * the layer's own class and work on that object. SaveSurfacePNG writes what ReadSurface returns.
 */
#include "platform/d3d9/D3D9TestHooks.h"

#include "platform/d3d9/D3D9Internal.h"
#include "platform/gfx/Framebuffer.h"
#include "platform/gfx/PNG.h"

#include <atomic>

namespace D3D9Front
{

namespace
{

std::atomic<UINT> s_QueryPendingPolls{0};
std::atomic<uint32> s_LastStretchRectFilter{D3DTEXF_NONE};
std::atomic<uint64> s_DrawCalls{0};

} // namespace

void RecordStretchRectFilter(D3DTEXTUREFILTERTYPE filter)
{
    s_LastStretchRectFilter.store(filter);
}

void RecordDrawCall()
{
    // Relaxed order is enough, as the total guards no other data.
    s_DrawCalls.fetch_add(1, std::memory_order_relaxed);
}

UINT GetQueryPendingPolls()
{
    return s_QueryPendingPolls.load();
}

} // namespace D3D9Front

using namespace D3D9Front;

HRESULT LoseDevice(IDirect3DDevice9* device, UINT lostCalls)
{
    CDevice9* own = dynamic_cast<CDevice9*>(device);
    // The cast gives null for a foreign device, so it is tested before the core is reached.
    if (!own || !own->GetCore()->m_Context->CheckOwner())
        return D3DERR_INVALIDCALL;
    own->Lose(lostCalls);
    return S_OK;
}

UINT GetDefaultPoolObjectCount(IDirect3DDevice9* device)
{
    CDevice9* own = dynamic_cast<CDevice9*>(device);
    return own ? own->CountApplicationDefaultPoolObjects() : 0;
}

HRESULT ReadSurface(IDirect3DSurface9* surface, std::vector<uint8>& bytes, UINT& width, UINT& height)
{
    CSurface9* own = dynamic_cast<CSurface9*>(surface);
    // A depth surface, or one whose storage a loss dropped, has no colour to read.
    if (!own || !own->IsUsable() || !own->IsColour() || !own->HasStorage())
        return D3DERR_INVALIDCALL;
    SAttachmentSet set;
    set.m_Colour[0] = own->Attachment();
    CContext& context = *own->Core().m_Context;
    CFramebuffer* framebuffer = context.Framebuffers().Get(set);
    const D3DSURFACE_DESC& desc = own->Desc();
    if (!framebuffer ||
        !ReadPixels(context, *framebuffer, SRect{0, 0, int32(desc.Width), int32(desc.Height)}, EFront::D3D9, bytes))
        return D3DERR_INVALIDCALL;
    // The X byte has no defined content. Pixels are B, G, R, X, so it sits at 3, 7, 11 and so on.
    if (desc.Format == D3DFMT_X8R8G8B8) {
        for (size_t i = 3; i < bytes.size(); i += 4)
            bytes[i] = 255;
    }
    width = desc.Width;
    height = desc.Height;
    return S_OK;
}

HRESULT SaveSurfacePNG(IDirect3DSurface9* surface, const std::string& path)
{
    std::vector<uint8> bytes;
    UINT width = 0;
    UINT height = 0;
    HRESULT result = ReadSurface(surface, bytes, width, height);
    if (FAILED(result))
        return result;
    return WritePNG(bytes.data(), int32(width), int32(height), EChannelOrder::BGRA, false, path) ? S_OK : E_FAIL;
}

void SetQueryPendingPolls(UINT polls)
{
    s_QueryPendingPolls.store(polls);
}

uint64 GetDrawCallCount()
{
    return D3D9Front::s_DrawCalls.load(std::memory_order_relaxed);
}

D3DTEXTUREFILTERTYPE GetLastStretchRectFilter()
{
    return static_cast<D3DTEXTUREFILTERTYPE>(s_LastStretchRectFilter.load());
}
