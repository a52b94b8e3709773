/*
 * Names the vertex and pixel shader profiles by the front's shader model; the device is only
 * tested for null.
 */
#include "platform/d3d9/D3DX9.h"

#include "platform/d3d9/D3D9Internal.h"

LPCSTR D3DXGetVertexShaderProfile(IDirect3DDevice9* device)
{
    if (!device)
        return nullptr;
    return D3D9Front::IsShaderModel2() ? "vs_2_0" : "vs_3_0";
}

LPCSTR D3DXGetPixelShaderProfile(IDirect3DDevice9* device)
{
    if (!device)
        return nullptr;
    return D3D9Front::IsShaderModel2() ? "ps_2_0" : "ps_3_0";
}
