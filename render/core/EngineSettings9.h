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

// TODO: least form (the issue "Direct3D 10 back end and resources"): every
// setting is allowed up to its maximum and no optional feature is reported,
// until the tenth version's format and capability checks come with it.
class CEngineSettings10 : public CEngineSettings
{
public:
    int32 Validate(int32 index, int32 requested) override;
};
