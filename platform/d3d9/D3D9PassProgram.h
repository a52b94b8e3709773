#pragma once
// The layer-internal step by which the effect runtime sets its shaders: a
// linked program of the core bound for the following draws. The engine never
// calls it; tests draw with it.

#include "platform/d3d9/D3D9.h"
#include "platform/gfx/Program.h"

// Null unbinds; the caller keeps the program alive while it is bound.
HRESULT SetPassProgram(IDirect3DDevice9* device, const Platform::Gfx::CProgram* program);

// The vertex-array objects the device's draws made (a test hook).
size_t GetVertexArrayCount(IDirect3DDevice9* device);
// The sampler objects the device's draws made (a test hook).
size_t GetSamplerObjectCount(IDirect3DDevice9* device);
