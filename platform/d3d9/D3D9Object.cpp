/*
 * Answers an application's questions about adapters, formats, multisampling and display modes, and
 * creates the device. The answers come from the capability and adapter profiles in GetTestHooks,
 * and from the platform's mode list when there is a display. A D3DFORMAT is first turned into its
 * index in kFormats, because the profiles name formats by that index. Direct3DCreate9 makes the
 * reference-counted object whose methods put the questions to the helpers above them.
 */
#include "platform/d3d9/D3D9Internal.h"

#include "platform/DebugOutput.h"
#include "platform/gfx/Caps.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace D3D9Front
{

namespace
{

// Device format index to Direct3D 9 format; 0 and 18 have none, 17 is R16F
// again.
constexpr D3DFORMAT kFormats[kDeviceFormatCount] = {
    D3DFMT_UNKNOWN,       D3DFMT_D16,     D3DFMT_D24S8,   D3DFMT_D32,         D3DFMT_X8R8G8B8,     D3DFMT_A8R8G8B8,
    D3DFMT_DXT1,          D3DFMT_DXT5,    D3DFMT_A8,      D3DFMT_R5G6B5,      D3DFMT_R16F,         D3DFMT_R32F,
    D3DFMT_G16R16F,       D3DFMT_G32R32F, D3DFMT_A16B16G16R16F, D3DFMT_A32B32G32R32F, D3DFMT_NULL, D3DFMT_R16F,
    D3DFMT_UNKNOWN,       D3DFMT_A1R5G5B5, D3DFMT_A8L8,
};

// Indices 1 to 3 are D16, D24S8 and D32 in kFormats, so reordering that table breaks this test.
bool IsDepthIndex(int32 index)
{
    return index >= 1 && index <= 3;
}

// The cast needs an index of 0 or more; IsFormatUsable turns negative ones away before it gets
// here.
bool IsRefused(const std::vector<uint32>& refused, int32 index)
{
    return std::find(refused.begin(), refused.end(), uint32(index)) != refused.end();
}

bool IsBackBufferFormat(D3DFORMAT format)
{
    return format == D3DFMT_X8R8G8B8 || format == D3DFMT_A8R8G8B8;
}

// Text longer than the buffer is cut, and the result still ends in a zero. The text goes in as an
// argument, so a percent sign in it is not read as a format.
void CopyText(char* out, size_t size, const std::string& text)
{
    std::snprintf(out, size, "%s", text.c_str());
}

} // namespace

bool IsShaderModel2()
{
    return GetTestHooks().m_Caps.m_ShaderModel == "SM2";
}

// The usage picks one of three tests: depth-stencil first, then render target, then plain texture.
// With both target bits set, just the depth test runs. For example, D24S8 is index 2 and passes as
// a depth surface unless 2 is in m_RefusedDepthStencilFormats.
bool IsFormatUsable(int32 index, DWORD usage)
{
    // GetDeviceFormatIndex gives -1 for a format outside the table; the unsigned casts below would
    // turn that into 4294967295.
    if (index < 0)
        return false;
    const SFormatInfo& info = GetFormatInfo(uint32(index), EFront::D3D9);
    const SCapsProfile& caps = GetTestHooks().m_Caps;
    if (usage & D3DUSAGE_DEPTHSTENCIL) {
        if (!IsDepthIndex(index) || IsRefused(caps.m_RefusedDepthStencilFormats, index))
            return false;
    } else if (usage & D3DUSAGE_RENDERTARGET) {
        // A null colour format passes as a target without being renderable, yet the texture branch
        // below refuses it.
        if (!(info.m_NullColour || (info.m_Colour && info.m_Renderable)) ||
            IsRefused(caps.m_RefusedRenderTargetFormats, index))
            return false;
    } else if (!info.m_Valid || info.m_NullColour || IsRefused(caps.m_RefusedTextureFormats, index)) {
        // Every colour format and the three depth formats are textures.
        return false;
    }
    return !(usage & D3DUSAGE_QUERY_FILTER) || info.m_Filterable;
}

// Sets levels to 0 on each failing path, so a caller may read it whatever the result. X8R8G8B8
// with four samples goes from index 4 to 5 and then needs a profile entry with format 5, 4 samples
// and at least one quality level.
bool GetMultisampleLevels(D3DFORMAT format, D3DMULTISAMPLE_TYPE type, DWORD& levels)
{
    levels = 0;
    // No multisampling is offered with one level before the format is looked at, so this holds for
    // unknown formats too.
    if (type == D3DMULTISAMPLE_NONE) {
        levels = 1;
        return true;
    }
    // From 2 to 16 the type's value is the sample count; 1 is the non-maskable type, which is not
    // offered.
    if (type < 2 || type > 16)
        return false;
    int32 index = GetDeviceFormatIndex(format);
    // The two 32-bit colour formats share the probed colour storage.
    if (index == 4)
        index = 5;
    for (const SMultisampleLevel& entry : GetTestHooks().m_Adapter.m_Multisample) {
        if (int32(entry.m_FormatIndex) == index && entry.m_Samples == uint32(type) && entry.m_QualityLevels > 0) {
            levels = entry.m_QualityLevels;
            return true;
        }
    }
    return false;
}

ULONG CDirect3D9Object::Release()
{
    // The count is kept in a local because m_Refs is gone once the object deletes itself.
    ULONG left = --m_Refs;
    if (left == 0)
        delete this;
    return left;
}

UINT CDirect3D9Object::GetAdapterCount()
{
    return GetTestHooks().m_Adapter.m_ExtraAdapter.empty() ? 1 : 2;
}

HRESULT CDirect3D9Object::GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* identifier)
{
    if (adapter >= GetAdapterCount() || !identifier)
        return D3DERR_INVALIDCALL;
    const SAdapterProfile& profile = GetTestHooks().m_Adapter;
    // Fields not filled in below read as zero.
    std::memset(identifier, 0, sizeof(*identifier));
    // Both adapters are the one GL device; the second only has the name a
    // performance tool gives its adapter.
    CopyText(identifier->Driver, sizeof(identifier->Driver), ProbeCaps().m_Version);
    CopyText(identifier->Description, sizeof(identifier->Description),
             adapter == 0 ? profile.m_Description : profile.m_ExtraAdapter);
    identifier->VendorId = profile.m_VendorId;
    identifier->DeviceId = profile.m_DeviceId;
    return S_OK;
}

// Device type, adapter format and resource type have no part in the answer, so a format gets the
// same one for a flat, cube or volume texture.
HRESULT CDirect3D9Object::CheckDeviceFormat(UINT adapter, D3DDEVTYPE, D3DFORMAT, DWORD usage, D3DRESOURCETYPE,
                                            D3DFORMAT format)
{
    if (adapter >= GetAdapterCount())
        return D3DERR_INVALIDCALL;
    return IsFormatUsable(GetDeviceFormatIndex(format), usage) ? S_OK : D3DERR_NOTAVAILABLE;
}

HRESULT CDirect3D9Object::CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE, D3DFORMAT format, BOOL,
                                                     D3DMULTISAMPLE_TYPE type, DWORD* qualityLevels)
{
    if (adapter >= GetAdapterCount())
        return D3DERR_INVALIDCALL;
    DWORD levels = 0;
    bool offered = GetMultisampleLevels(format, type, levels);
    // The count is optional. It is set to 0 when the type is not offered, but left untouched for a
    // bad adapter.
    if (qualityLevels)
        *qualityLevels = offered ? levels : 0;
    return offered ? S_OK : D3DERR_NOTAVAILABLE;
}

// Builds the list anew on each call and stamps the asked format into each mode. A format that no
// back buffer can have gives an empty list, hence a count of 0.
std::vector<D3DDISPLAYMODE> CDirect3D9Object::GetModes(D3DFORMAT format) const
{
    std::vector<D3DDISPLAYMODE> modes;
    if (!IsBackBufferFormat(format))
        return modes;
    if (!Platform::IsHeadlessEnvironment()) {
        std::vector<Platform::SDisplayModeInfo> display;
        Platform::GetDisplayModes(display);
        for (const Platform::SDisplayModeInfo& mode : display)
            modes.push_back({UINT(mode.m_Width), UINT(mode.m_Height), UINT(mode.m_RefreshRate), format});
        return modes;
    }
    for (const SDisplayMode& mode : GetTestHooks().m_DisplayModes)
        modes.push_back({mode.m_Width, mode.m_Height, mode.m_RefreshRate, format});
    return modes;
}

UINT CDirect3D9Object::GetAdapterModeCount(UINT adapter, D3DFORMAT format)
{
    if (adapter >= GetAdapterCount())
        return 0;
    return UINT(GetModes(format).size());
}

HRESULT CDirect3D9Object::EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* displayMode)
{
    if (adapter >= GetAdapterCount() || !displayMode)
        return D3DERR_INVALIDCALL;
    std::vector<D3DDISPLAYMODE> modes = GetModes(format);
    // The list may have changed since the caller counted it, so the index is checked against the
    // fresh one.
    if (mode >= modes.size())
        return D3DERR_INVALIDCALL;
    *displayMode = modes[mode];
    return S_OK;
}

HRESULT CDirect3D9Object::CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow, DWORD,
                                       D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device)
{
    // The output is cleared before the other arguments are checked, so a refused call leaves null
    // there and not an old pointer.
    if (!device)
        return D3DERR_INVALIDCALL;
    *device = nullptr;
    if (adapter >= GetAdapterCount() || !parameters ||
        (deviceType != D3DDEVTYPE_HAL && deviceType != D3DDEVTYPE_REF))
        return D3DERR_INVALIDCALL;
    // HAL and REF make the same device; the behaviour flags change nothing
    // (the device never takes multithread protection).
    HWND window = parameters->hDeviceWindow ? parameters->hDeviceWindow : focusWindow;
    HRESULT result = S_OK;
    *device = CDevice9::Create(*this, window, *parameters, result);
    return result;
}

} // namespace D3D9Front

// The first match wins: R16F gives 10 although 17 holds it too, and D3DFMT_UNKNOWN gives 0, not
// -1. An index taken through GetD3D9Format and back can therefore change, as 17 becomes 10.
int32 GetDeviceFormatIndex(D3DFORMAT format)
{
    for (uint32 index = 0; index < D3D9Front::kDeviceFormatCount; ++index) {
        if (D3D9Front::kFormats[index] == format)
            return int32(index);
    }
    return -1;
}

D3DFORMAT GetD3D9Format(uint32 formatIndex)
{
    return formatIndex < D3D9Front::kDeviceFormatCount ? D3D9Front::kFormats[formatIndex] : D3DFMT_UNKNOWN;
}

IDirect3D9* Direct3DCreate9(UINT sdkVersion)
{
    if (sdkVersion != D3D_SDK_VERSION)
        return nullptr;
    std::vector<std::string> missing;
    if (!Platform::Gfx::IsFrontAvailable(Platform::Gfx::EFront::D3D9, &missing))
        return nullptr;
    return new D3D9Front::CDirect3D9Object();
}
