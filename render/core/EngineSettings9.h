#pragma once
// The quality settings of the two back ends: what each device allows.

#include "render/core/EngineSettings.h"

class CDirect3D9;

class CEngineSettings9 : public CEngineSettings
{
public:
    // The smaller of requested and this device's limit for the setting; 0
    // for a number outside 0 to 21.
    int32 Validate(int32 index, int32 requested) override;
    // 0: D24S8 depth-stencil textures; 1: a vendor 0x10DE adapter that
    // renders to the colourless "NULL" format.
    bool IsSupported(int32 feature) override;

    // The device's limit of a setting number 0 to 21; without a Direct3D 9
    // device the limits of one that offers nothing optional.
    int32 GetDeviceMaximum(int32 index) const;

private:
    CDirect3D9* GetDevice9() const;
};

// The limits of the tenth version's device: fixed, but for the multisample
// setting, which follows the device's mode list.
class CEngineSettings10 : public CEngineSettings
{
public:
    // The smaller of requested and the limit (signed); 0 for a number
    // outside 0 to 21.
    int32 Validate(int32 index, int32 requested) override;
    // Features 0 and 1 always exist on this version.
    bool IsSupported(int32 feature) override { return feature == 0 || feature == 1; }

    int32 GetDeviceMaximum(int32 index) const;
};
