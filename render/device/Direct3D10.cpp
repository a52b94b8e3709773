#include "render/device/Direct3D10.h"

int32 CDirect3D10::IsAvailable()
{
    return 0;
}

int32 CDirect3D10::Create(const DeviceSettings& settings, CRenderEngine* renderEngine)
{
    (void)settings;
    (void)renderEngine;
    return 0;
}
