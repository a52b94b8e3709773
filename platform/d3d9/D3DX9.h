#pragma once
// The D3DX 9 functions that need a device. The projection functions are in
// platform/D3DXMath.h with the other math.

#include "platform/d3d9/D3D9.h"

// "vs_3_0" under the "SM3" capability profile, "vs_2_0" under "SM2"; null
// without a device.
LPCSTR D3DXGetVertexShaderProfile(IDirect3DDevice9* device);
// "ps_3_0" or "ps_2_0" in the same way.
LPCSTR D3DXGetPixelShaderProfile(IDirect3DDevice9* device);
