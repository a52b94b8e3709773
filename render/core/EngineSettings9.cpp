/*
 * Answers which quality settings and features each back end's device allows. GetDeviceMaximum
 * finds the limit of a setting, from a fixed table or from the device, and Validate lowers a
 * request to it. The base class calls Validate and IsSupported while it applies a record, so the
 * device should exist by then; without one the answers fall back to low fixed values.
 */
#include "render/core/EngineSettings9.h"

#include "render/core/RenderEngine.h"
#include "render/device/Direct3D9.h"

#include <algorithm>
#include <bit>

namespace
{
constexpr uint32 kVendorWithNullTargets = 0x10DE;
// The fixed limits; the rows the device decides hold -1.
constexpr int32 kFixedMaxima[CEngineSettings::kSettingCount] = {-1, -1, 1, 1, 2, -1, 2, 2, -1, 2, 2,
                                                                2,  1,  1, -1, 0, 1, 2, 2, 1, 0, 0};

} // namespace

// Null without an engine, without a device, or when the device is of another interface version;
// callers have to test for it.
CDirect3D9* CEngineSettings9::GetDevice9() const
{
    return m_Engine ? dynamic_cast<CDirect3D9*>(m_Engine->m_pDevice) : nullptr;
}

int32 CEngineSettings9::GetDeviceMaximum(int32 index) const
{
    if (index < 0 || index >= kSettingCount)
        return 0;
    // Only settings 0, 1, 5, 8 and 14 hold -1 and go on to the device. A limit of 0, as for
    // settings 15, 20 and 21, is a real answer that keeps the setting off.
    if (kFixedMaxima[index] >= 0)
        return kFixedMaxima[index];
    CDirect3D9* device = GetDevice9();
    // The format must be both renderable and filterable; settings 1 and 5 depend on it.
    const bool floatTargets =
        device && device->IsFormatSupported(D3DUSAGE_RENDERTARGET | D3DUSAGE_QUERY_FILTER, D3DFMT_A32B32G32R32F);
    switch (index) {
    case 0: {
        // The setting is an index into the mode list, so five modes give a limit of 4.
        const size_t options = device ? device->GetMultisampleModes().size() : 0;
        return options > 1 ? static_cast<int32>(options - 1) : 0;
    }
    case 1:
        return floatTargets ? 4 : 2;
    case 5:
        return floatTargets ? 1 : 0;
    case 8:
        return device && device->GetShaderModel() > 2 ? 2 : 1;
    // An anisotropy of 16 has a bit width of 5 and gives 4. Zero is tested first, because its bit
    // width of 0 would give -1.
    case 14:
        // The truncated base-2 logarithm.
        return device && device->GetCaps().MaxAnisotropy > 0
                   ? static_cast<int32>(std::bit_width(device->GetCaps().MaxAnisotropy)) - 1
                   : 0;
    default:
        return 0;
    }
}

// Lowers but never raises: a negative request comes back unchanged.
int32 CEngineSettings9::Validate(int32 index, int32 requested)
{
    if (index < 0 || index >= kSettingCount)
        return 0;
    return std::min(requested, GetDeviceMaximum(index));
}

bool CEngineSettings9::IsSupported(int32 feature)
{
    CDirect3D9* device = GetDevice9();
    if (!device)
        return false;
    switch (feature) {
    case 0:
        return device->IsFormatSupported(D3DUSAGE_DEPTHSTENCIL, D3DFMT_D24S8) != 0;
    case 1:
        return device->GetAdapterIdentifier().VendorId == kVendorWithNullTargets &&
               device->IsFormatSupported(D3DUSAGE_RENDERTARGET, D3DFMT_NULL) != 0;
    default:
        return false;
    }
}

int32 CEngineSettings10::GetDeviceMaximum(int32 index) const
{
    // Equal to the shared maxima except for entry 0, which is a placeholder, as that limit is read
    // from the mode list below.
    static constexpr int32 kMaxima[kSettingCount] = {0, 4, 1, 1, 2, 1, 2, 2, 2, 2, 2,
                                                     2, 1, 1, 4, 1, 1, 2, 2, 1, 1, 1};
    if (index < 0 || index >= kSettingCount)
        return 0;
    if (index != 0)
        return kMaxima[index];
    const size_t options = m_Engine && m_Engine->m_pDevice ? m_Engine->m_pDevice->GetMultisampleModes().size() : 0;
    return options > 1 ? static_cast<int32>(options - 1) : 0;
}

int32 CEngineSettings10::Validate(int32 index, int32 requested)
{
    if (index < 0 || index >= kSettingCount)
        return 0;
    return std::min(requested, GetDeviceMaximum(index));
}
