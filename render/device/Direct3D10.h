#pragma once
// The device on the tenth graphics interface version.
//
// TODO: least form (the issue "Direct3D 10 back end and resources", on the
// Direct3D 10 and DXGI fronts): the interface is never available and no
// device is created, so the automatic choice gives the ninth version.

#include "render/device/Direct3D.h"

class CDirect3D10 : public CDirect3D
{
public:
    // Whether the Direct3D 10 back end can run here: not yet (0).
    static int32 IsAvailable();

    int32 GetDeviceType() const override { return 3; }
    // No device can be made yet: 0.
    int32 Create(const DeviceSettings& settings, CRenderEngine* renderEngine) override;
    // Never usable: no device exists.
    int32 CheckDevice() override { return 2; }
};
