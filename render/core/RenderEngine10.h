#pragma once
// The render engine of the tenth graphics interface version: the same table
// as the ninth with the tenth version's classes.

#include "render/core/RenderEngine9.h"

class CRenderEngine10 : public CRenderEngine9
{
public:
    CDirect3D* CreateDevice() override;
    CEngineSettings* CreateEngineSettings() override;

protected:
    CManager* NewBackEndManager(int32 number) override;
    CRenderer* NewBackEndRenderer(int32 number) override;
};
