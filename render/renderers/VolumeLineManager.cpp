/*
 * Settles how many constant vectors volume lines may use and publishes the number as a shader
 * define. On device type 2 it is the device's limit less 40, so 256 vectors leave 216.
 */
#include "render/renderers/VolumeLineManager.h"

#include "render/core/RenderEngine.h"
#include "render/device/Direct3D.h"
#include "render/resources/ShaderDefines.h"

#include <cstdio>

int32 CVolumeLineManager::Init()
{
    m_ConstantCount = kConstantCount;
    CDirect3D* device = engine != nullptr ? engine->m_pDevice : nullptr;
    // A device that does not know its constant vectors keeps the default.
    if (device != nullptr && device->GetDeviceType() == 2 && device->GetMaxVertexShaderConstants() > kReservedVectors9)
        m_ConstantCount = device->GetMaxVertexShaderConstants() - kReservedVectors9;
    if (CShaderDefines* defines = device != nullptr ? device->GetShaderDefines() : nullptr) {
        char value[16];
        std::snprintf(value, sizeof(value), "%d", m_ConstantCount);
        // The old define goes first, so that a repeated Init replaces the value.
        defines->RemoveDefine("VOLUMELINE_CONST_COUNT");
        defines->AddDefine("VOLUMELINE_CONST_COUNT", value);
    }
    return 1;
}
