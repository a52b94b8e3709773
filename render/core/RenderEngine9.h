#pragma once
// The render engine of each back end: it makes the device, the settings and
// the few managers and renderers that depend on the graphics interface, and
// leaves every other number to the engine's own table. A back-end object
// whose start fails is deleted and the engine's own entry is used instead.

#include "platform/d3d9/D3D9.h"
#include "render/core/RenderEngine.h"

class CDirect3D9;
class CRenderTarget9;

class CRenderEngine9 : public CRenderEngine
{
public:
    ~CRenderEngine9() override;

    CDirect3D* CreateDevice() override;
    CRenderer* CreateRenderer(int32 number) override;
    CManager* CreateManager(int32 number) override;
    CEngineSettings* CreateEngineSettings() override;

    // The current frame target's surfaces, or the device's own without a
    // target; null when the device is not a Direct3D 9 one.
    IDirect3DSurface9* GetColourSurface9();
    IDirect3DTexture9* GetColourTexture9();
    IDirect3DSurface9* GetDepthSurface9();

protected:
    // The back end's class for managers 1, 2 and 30, constructed, not started.
    virtual CManager* NewBackEndManager(int32 number);
    // The back end's class for renderers 7 (by terrain render mode) and 17.
    virtual CRenderer* NewBackEndRenderer(int32 number);
    int32 GetSettingsTerrainMode() const;

private:
    // The current frame target in its Direct3D 9 form; null without one.
    CRenderTarget9* GetFrameTarget9() const;
};
