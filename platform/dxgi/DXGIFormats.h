#pragma once
// The DXGI formats of the device format indices, defined once for the
// Direct3D 10 front, its back end and the image entry points.

#include "platform/dxgi/DXGI.h"

namespace DXGIFormats
{

// The DXGI format of a device format index (UNKNOWN outside 0 to 20).
DXGI_FORMAT OfDeviceFormat(uint32 index);
// The first device format index whose format is this one; 0 for none.
// B8G8R8X8_UNORM gives 4, R8G8B8A8_UNORM 5.
uint32 DeviceFormatOf(DXGI_FORMAT format);

// What a texture of the format stores: the device format index of the core,
// and whether the format is the typeless form of a depth format.
struct SStorage
{
    // 0 for a format a texture cannot have.
    uint32 m_DeviceFormat = 0;
    bool m_TypelessDepth = false;
    bool m_Depth = false;
};
SStorage StorageOf(DXGI_FORMAT format);

enum class EViewKind : uint8
{
    ShaderResource,
    RenderTarget,
    DepthStencil,
};
// Whether a view of the kind may read the resource's format as the view
// format (UNKNOWN: the resource's own); typeless depth textures are sampled
// through R16_UNORM, R24_UNORM_X8_TYPELESS or R32_FLOAT and written through
// their depth formats.
bool IsViewCompatible(DXGI_FORMAT resource, DXGI_FORMAT view, EViewKind kind);

// Bytes of a texel, or of a 4 x 4 block when compressed; 0 for unknown.
uint32 BytesOf(DXGI_FORMAT format);
bool IsCompressed(DXGI_FORMAT format);

} // namespace DXGIFormats
