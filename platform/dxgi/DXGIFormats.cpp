/*
 * Maps between the core's device format indices and DXGI formats, and decides from that which
 * formats a texture can have and which views may look at it. StorageOf is the centre: it tries the
 * typeless depth table first, then the reverse search, and both the view check and the byte count
 * build on its answer. Index 0 stands for no format throughout.
 */
#include "platform/dxgi/DXGIFormats.h"

#include "platform/gfx/Formats.h"

namespace DXGIFormats
{

namespace
{

constexpr DXGI_FORMAT kOfDevice[Platform::Gfx::kDeviceFormatCount] = {
    DXGI_FORMAT_UNKNOWN,        DXGI_FORMAT_D16_UNORM,          DXGI_FORMAT_D24_UNORM_S8_UINT,
    DXGI_FORMAT_D32_FLOAT,      DXGI_FORMAT_R8G8B8A8_UNORM,     DXGI_FORMAT_R8G8B8A8_UNORM,
    DXGI_FORMAT_BC1_UNORM,      DXGI_FORMAT_BC3_UNORM,          DXGI_FORMAT_A8_UNORM,
    DXGI_FORMAT_B5G6R5_UNORM,   DXGI_FORMAT_R16_FLOAT,          DXGI_FORMAT_R32_FLOAT,
    DXGI_FORMAT_R16G16_FLOAT,   DXGI_FORMAT_R32G32_FLOAT,       DXGI_FORMAT_R16G16B16A16_FLOAT,
    DXGI_FORMAT_R32G32B32A32_FLOAT, DXGI_FORMAT_A8_UNORM,       DXGI_FORMAT_R16_FLOAT,
    DXGI_FORMAT_R24_UNORM_X8_TYPELESS, DXGI_FORMAT_R8G8B8A8_UNORM, DXGI_FORMAT_R8G8_UNORM,
};

// The reverse list differs from the forward one at index 4 only.
DXGI_FORMAT ReverseEntry(uint32 index)
{
    // Without this exception R8G8B8A8_UNORM would be found at 4 instead of 5, and B8G8R8X8_UNORM
    // would not be found.
    return index == 4 ? DXGI_FORMAT_B8G8R8X8_UNORM : kOfDevice[index];
}

struct SDepthForms
{
    DXGI_FORMAT m_Typeless;
    DXGI_FORMAT m_Depth;
    DXGI_FORMAT m_Sampled;
    uint32 m_DeviceFormat;
};

// The last column must stay in step with kOfDevice, whose entries 1 to 3 are these same depth
// formats.
constexpr SDepthForms kDepthForms[] = {
    {DXGI_FORMAT_R16_TYPELESS, DXGI_FORMAT_D16_UNORM, DXGI_FORMAT_R16_UNORM, 1},
    {DXGI_FORMAT_R24G8_TYPELESS, DXGI_FORMAT_D24_UNORM_S8_UINT, DXGI_FORMAT_R24_UNORM_X8_TYPELESS, 2},
    {DXGI_FORMAT_R32_TYPELESS, DXGI_FORMAT_D32_FLOAT, DXGI_FORMAT_R32_FLOAT, 3},
};

const SDepthForms* DepthFormsOf(DXGI_FORMAT typeless)
{
    for (const SDepthForms& forms : kDepthForms)
        if (forms.m_Typeless == typeless)
            return &forms;
    return nullptr;
}

} // namespace

DXGI_FORMAT OfDeviceFormat(uint32 index)
{
    return index < Platform::Gfx::kDeviceFormatCount ? kOfDevice[index] : DXGI_FORMAT_UNKNOWN;
}

uint32 DeviceFormatOf(DXGI_FORMAT format)
{
    // Starting at 1 makes UNKNOWN, the entry at 0, answer 0. Formats listed twice give the lower
    // index: A8_UNORM sits at 8 and 16 and answers 8, so a trip through both functions can change
    // the index.
    for (uint32 index = 1; index < Platform::Gfx::kDeviceFormatCount; ++index)
        if (ReverseEntry(index) == format)
            return index;
    return 0;
}

SStorage StorageOf(DXGI_FORMAT format)
{
    // The untouched default, index 0, means that no texture can have the format.
    // R24_UNORM_X8_TYPELESS must return it early, because the search would find that format at
    // index 18.
    SStorage storage;
    if (const SDepthForms* forms = DepthFormsOf(format)) {
        storage.m_DeviceFormat = forms->m_DeviceFormat;
        storage.m_TypelessDepth = true;
        storage.m_Depth = true;
        return storage;
    }
    // R24_UNORM_X8_TYPELESS is a view format only.
    if (format == DXGI_FORMAT_R24_UNORM_X8_TYPELESS)
        return storage;
    storage.m_DeviceFormat = DeviceFormatOf(format);
    storage.m_Depth = storage.m_DeviceFormat >= 1 && storage.m_DeviceFormat <= 3;
    return storage;
}

bool IsViewCompatible(DXGI_FORMAT resource, DXGI_FORMAT view, EViewKind kind)
{
    // For a typeless resource an UNKNOWN view fails too, since it equals neither the depth nor the
    // sampled format, and a render target view is refused outright.
    const SDepthForms* forms = DepthFormsOf(resource);
    if (forms) {
        // A typeless resource needs a typed view.
        if (kind == EViewKind::DepthStencil)
            return view == forms->m_Depth;
        if (kind == EViewKind::ShaderResource)
            return view == forms->m_Sampled;
        return false;
    }
    const SStorage storage = StorageOf(resource);
    if (storage.m_DeviceFormat == 0)
        return false;
    if (view != DXGI_FORMAT_UNKNOWN && view != resource)
        return false;
    // Plain depth formats are no shader resources; colour ones no depth views.
    if (kind == EViewKind::DepthStencil)
        return storage.m_Depth;
    return !storage.m_Depth;
}

uint32 BytesOf(DXGI_FORMAT format)
{
    // Going through StorageOf gives a typeless depth format the size of its depth form, and gives
    // 0 for the view-only format.
    const SStorage storage = StorageOf(format);
    if (storage.m_DeviceFormat == 0)
        return 0;
    return Platform::Gfx::GetFormatInfo(storage.m_DeviceFormat, Platform::Gfx::EFront::D3D10).m_Bytes;
}

bool IsCompressed(DXGI_FORMAT format)
{
    return format == DXGI_FORMAT_BC1_UNORM || format == DXGI_FORMAT_BC2_UNORM || format == DXGI_FORMAT_BC3_UNORM;
}

} // namespace DXGIFormats
