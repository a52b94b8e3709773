/*
 * Keeps a render target's adjusted description and derives from it the copy decision, the memory
 * estimate and the viewport.
 */
#include "render/core/RenderTarget.h"

#include "render/device/Direct3D.h"

int32 CRenderTarget::Create(const RENDERTARGET_DESC& description)
{
    ReleaseSurfaces();
    CopyDesc(description, m_Desc);
    // With both bits set, bit 1 is dropped: flags 3 become 1, so GetMemorySize leaves out the
    // colour but counts the depth.
    if ((m_Desc.Flags & 3u) == 3u)
        m_Desc.Flags &= ~2u;
    if (m_Desc.Cube) {
        m_Desc.Height = m_Desc.Width;
        m_Desc.Flags = 0;
    }
    return 1;
}

bool CRenderTarget::NeedsColourCopy()
{
    if (m_Desc.Flags & 1u)
        return true;
    // With no device the target counts as not multisampled, so bit 1 alone asks for the copy.
    return (m_Desc.Flags & 2u) && !(device && device->IsMultisampling());
}

int32 CRenderTarget::Bind(int32 index, CRenderTarget* depthSource, int32 face)
{
    (void)depthSource;
    (void)face;
    BoundIndex = index;
    return 1;
}

int32 CRenderTarget::Activate()
{
    if (!device)
        return 0;
    ++device->m_SetCallCounters[SC_RENDER_TARGET];
    return device->SetViewportRect(static_cast<uint32>(m_Desc.Width), static_cast<uint32>(m_Desc.Height), 0, 0);
}

int32 CRenderTarget::GetMemorySize() const
{
    int32 bytes = 0;
    const float pixels = static_cast<float>(m_Desc.Width) * static_cast<float>(m_Desc.Height);
    if (!(m_Desc.Flags & 1u))
        bytes += static_cast<int32>(GetDeviceFormat(m_Desc.ColourFormat).m_BytesPerPixel9 * pixels);
    if (!(m_Desc.Flags & 2u))
        bytes += static_cast<int32>(GetDeviceFormat(m_Desc.DepthFormat).m_BytesPerPixel9 * pixels);
    return bytes;
}
