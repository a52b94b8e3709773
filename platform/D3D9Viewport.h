#pragma once
// The Direct3D 9 viewport record, shared by the device front and the D3DX
// projection functions.

#include "platform/PlatformTypes.h"

struct D3DVIEWPORT9
{
    DWORD X;
    DWORD Y;
    DWORD Width;
    DWORD Height;
    float MinZ;
    float MaxZ;
};
