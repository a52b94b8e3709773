#pragma once
// The quality settings of the two back ends: what each device allows.
//
// TODO: least forms (the issues "Direct3D 9 resources" and "Direct3D 10 back
// end and resources"): every setting is allowed up to its maximum and no
// optional feature is reported, until the devices' format and capability
// checks come with those issues.

#include "render/core/EngineSettings.h"

class CEngineSettings9 : public CEngineSettings
{
public:
    int32 Validate(int32 index, int32 requested) override;
    bool IsSupported(int32 feature) override
    {
        (void)feature;
        return false;
    }
};

class CEngineSettings10 : public CEngineSettings9
{
};
